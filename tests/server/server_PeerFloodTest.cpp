// One address, or a group of them, floods the peer (slow bodies, signed requests of made-up devices,
// header drips from many connections, kept replies, bodies in flight, connection slots) while
// another logs in and uploads as a real client would: every one of its requests is answered 200
// within a second. The time limits are the peer's own settings, shortened here; the flood sizes
// shrink under the sanitizers, and there the bound on each answer is wider (every call there costs
// many times more), still far below what a refused or unanswered request shows.

#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "server/GameServer.h"
#include "tests/server/RawConnection.h"
#include "tests/server/TestClient.h"

using servertest::Json;
using servertest::RawConnection;
using servertest::TestClient;

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

#ifndef PEER_FLOOD_SCALE
#define PEER_FLOOD_SCALE 1
#endif
// Fewer connections and requests where every call costs many times more (the sanitizers).
constexpr int kScale = PEER_FLOOD_SCALE;
// What another client may wait for one answer while a flood runs: a second, judged where the test
// runs alone in the normal build; under the sanitizers the times are printed only.
constexpr std::chrono::milliseconds kAnswerBound{1000};
constexpr bool kJudgeAnswerTime = kScale == 1;
// A record field long enough that a LOGIN reply carrying it is kept whole (up to 16 KiB).
const std::string kLoginFiller(15 * 1024 + 512, 'k');
// The body of the other client's uploads.
const std::string kUploadFiller(64 * 1024, 'u');

/// Connections the peer still holds: two sends apart (the first after a close may still succeed).
int OpenCount(std::vector<RawConnection>& connections)
{
    for (auto& c : connections) c.Send("X");
    std::this_thread::sleep_for(200ms);
    int open = 0;
    for (auto& c : connections) open += c.Send("X") ? 1 : 0;
    return open;
}

class PeerFloodTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mOptions.signKey = servertest::kTestKey;
        mOptions.threads = 8;
        mOptions.headerTime = 1500ms;
        mOptions.bodyTime = 2000ms;
        mOptions.requestSilenceSeconds = 2;
    }
    void Start() { ASSERT_TRUE(mServer.Start(mOptions)) << mServer.LastError(); }

    /// Runs the attack on its own thread while other machines (127.0.1.x) log in, each time on a fresh
    /// connection, until the attack ends (at least `logins` times); every LOGIN must be 200 within a
    /// second (judged in the normal build).
    void LoginsStayAnsweredDuring(const std::function<void(const std::atomic<bool>& stop)>& attack, int logins,
                                  std::chrono::milliseconds lead = 300ms)
    {
        std::atomic<bool> stop{false};
        std::atomic<bool> done{false};
        std::thread flood([&] {
            attack(stop);
            done = true;
        });
        std::this_thread::sleep_for(lead);  // the attack takes hold first (not a wait on the peer)
        int answered = 0, slow = 0, count = 0;
        double worst = 0;
        for (; count < logins || (!done && count < 50 * logins); ++count) {
            TestClient client(mServer.port(), "/server/", "device-bystander-" + std::to_string(count % 20));
            // Players of many machines: each address keeps its own share of the peer's kept replies.
            client.ConnectFrom("127.0.1." + std::to_string(count % 20 + 1));
            const auto start = Clock::now();
            const Json reply = client.Login();
            const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            worst = std::max(worst, seconds);
            answered += reply.value("code", 0) == 200 ? 1 : 0;
            slow += seconds >= std::chrono::duration<double>(kAnswerBound).count() ? 1 : 0;
            if (answered != count + 1 && answered + 3 < count) break;  // failing already
        }
        stop = true;
        flood.join();
        std::printf("%d of %d LOGINs answered 200 during the flood, %d took 1 s or more (worst %.3f s)\n", answered,
                    count, slow, worst);
        EXPECT_EQ(answered, count);
        if (kJudgeAnswerTime) {
            EXPECT_EQ(slow, 0);
        }
    }

    /// Runs the attack on its own thread; once it holds what it takes (it sets `held`, or a minute
    /// passed), another machine (127.0.1.1) sends `rounds` rounds, `pace` apart, of a LOGIN on a
    /// fresh connection and an UPLOAD of 64 KiB behind it. Every one must be answered 200 within
    /// the bound.
    void OthersStayAnsweredDuring(const std::function<void(const std::atomic<bool>& stop, std::atomic<bool>& held)>& attack,
                                  int rounds, std::chrono::milliseconds pace = 100ms)
    {
        {
            TestClient other = Other();
            ASSERT_EQ(other.Login().value("code", 0), 200);
            ASSERT_EQ(other.Send("CREATE", {{"Uid", 0}, {"CharLevel", 5}, {"CharName", "other"}}).value("code", 0), 200);
        }
        std::atomic<bool> stop{false};
        std::atomic<bool> held{false};
        std::thread flood([&] { attack(stop, held); });
        const auto waitEnd = Clock::now() + 60s;
        while (!held && Clock::now() < waitEnd) std::this_thread::sleep_for(20ms);
        int answered = 0, slow = 0, count = 0;
        double worst = 0;
        std::string firstRefusal;
        for (int round = 0; round < rounds; ++round) {
            TestClient other = Other();
            for (int step = 0; step < 2; ++step, ++count) {
                const auto start = Clock::now();
                Json reply;
                if (step == 0) {
                    // A nonce of its own: a new signature every round.
                    reply = other.Send("LOGIN", {{"nonce", round}});
                    if (reply.value("code", 0) == 200) other.SetSession(reply["data"].value("token", ""));
                } else {
                    reply = other.Send("UPLOAD", {{"Uid", 0}, {"CharLevel", 5}, {"KV", kUploadFiller + std::to_string(round)}});
                }
                const auto took = Clock::now() - start;
                worst = std::max(worst, std::chrono::duration<double>(took).count());
                answered += reply.value("code", 0) == 200 ? 1 : 0;
                slow += took >= kAnswerBound ? 1 : 0;
                if (reply.value("code", 0) != 200 && firstRefusal.empty()) firstRefusal = reply.dump().substr(0, 200);
            }
            if (answered + 4 < count) break;  // failing already
            std::this_thread::sleep_for(pace);
        }
        stop = true;
        flood.join();
        std::printf("%d of %d LOGINs and 64 KiB UPLOADs of another address answered 200 during the flood, %d took "
                    "%.1f s or more (worst %.3f s)\n",
                    answered, count, slow, std::chrono::duration<double>(kAnswerBound).count(), worst);
        EXPECT_EQ(answered, count) << "first refused: " << firstRefusal;
        if (kJudgeAnswerTime) {
            EXPECT_EQ(slow, 0);
        }
    }

    TestClient Other()
    {
        TestClient other(mServer.port(), "/server/", "device-other");
        other.ConnectFrom("127.0.1.1");
        return other;
    }

    server::GameServer::Options mOptions;
    server::GameServer mServer;
};

/// The descriptors a test of thousands of connections needs (both ends are in this process).
void RaiseDescriptorLimit()
{
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }
}

TEST_F(PeerFloodTest, SlowChunkedBodiesOfOneAddressHoldOnlyItsShareAndTheirTime)
{
    Start();
    // Five bodies that hold 32 MiB less 64 bytes between them, kept alive by a chunk extension
    // dripped a byte at a time: each byte is read by the server's HTTP layer alone.
    const std::size_t each = (32u * 1024 * 1024 - 64) / 5;
    const std::string chunk = "40000\r\n" + std::string(256 * 1024, ' ') + "\r\n";
    char size[32];
    std::snprintf(size, sizeof(size), "%zx\r\n", each - 25 * 256 * 1024);
    const std::string rest = size + std::string(each - 25 * 256 * 1024, ' ') + "\r\n";
    std::vector<RawConnection> bodies;
    LoginsStayAnsweredDuring(
        [&](const std::atomic<bool>& stop) {
            for (int i = 0; i < 5; ++i) {
                bodies.emplace_back(mServer.port(), "127.0.0.2");
                bodies.back().Send("POST /server/ HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n\r\n");
                for (int k = 0; k < 25; ++k) bodies.back().Send(chunk);
                bodies.back().Send(rest);
                bodies.back().Send("1;");
            }
            while (!stop) {
                for (auto& c : bodies) c.Send("x");
                std::this_thread::sleep_for(200ms);
            }
        },
        10);
    // The whole request has its time, whatever bytes keep coming.
    std::this_thread::sleep_for(mOptions.bodyTime);
    EXPECT_EQ(OpenCount(bodies), 0);
}

TEST_F(PeerFloodTest, SignedQueriesOfMadeUpDevicesLeaveTheRepliesOfPlayers)
{
    // Small, yet each bystander address's share (a 128th) holds its LOGINs of the longest flood.
    mOptions.replyCacheBytes = 16 * 1024 * 1024;
    Start();
    // Queries change nothing and need no kept reply; a record change of no known player is not kept either.
    LoginsStayAnsweredDuring(
        [&](const std::atomic<bool>& stop) {
            for (int i = 0; i < 4000 / kScale && !stop; ++i) {
                TestClient fake(mServer.port(), "/server/", "made-up-" + std::to_string(i));
                fake.Send(i % 2 == 0 ? "GET_SERVER_TIME" : "UPLOAD", {{"Uid", 0}, {"CharLevel", 1}});
            }
        },
        10, 2000ms / kScale);
    // A player who fills its own share is the one refused.
    TestClient heavy(mServer.port(), "/server/", "device-heavy");
    ASSERT_EQ(heavy.Login().value("code", 0), 200);
    int busy = 0;
    for (int i = 0; i < 400 && busy == 0; ++i) {
        busy += heavy.Send("SYSLOG", {{"logType", "t"}, {"n", i}}).value("code", 0) == 503;
    }
    EXPECT_EQ(busy, 1) << "the player's share is full";
    EXPECT_EQ(TestClient(mServer.port(), "/server/", "device-light").Login().value("code", 0), 200);
}

TEST_F(PeerFloodTest, HeaderDripsFromEightAddressesLeaveTheSlotsOfOthers)
{
    Start();
    std::vector<RawConnection> drips;
    LoginsStayAnsweredDuring(
        [&](const std::atomic<bool>& stop) {
            for (int a = 0; a < 8; ++a) {
                const std::string from = "127.0.0." + std::to_string(2 + a);
                for (int i = 0; i < 512 / kScale; ++i) {
                    drips.emplace_back(mServer.port(), from.c_str());
                    drips.back().Send("POST /server/ HTTP/1.1\r\n");
                }
            }
            while (!stop) {
                for (auto& c : drips) c.Send("X");
                std::this_thread::sleep_for(300ms);
            }
        },
        10, 1000ms);
    // A header not complete within its time is closed, however it drips.
    const int open = OpenCount(drips);
    std::this_thread::sleep_for(mOptions.headerTime);
    const int stillOpen = OpenCount(drips);
    std::printf("%d of %zu dripping connections were held, %d after the header time\n", open, drips.size(), stillOpen);
    EXPECT_LE(open, 8 * (4000 / 128));
    EXPECT_EQ(stillOpen, 0);
}

TEST_F(PeerFloodTest, SixteenAddressesFillingTheirKeptRepliesLeaveTheRepliesOfOthers)
{
    mOptions.replyCacheBytes = 128u * 1024 * 1024 / kScale;
    Start();
    // Each address makes six players with records of about 16 KiB, so that every LOGIN reply is
    // kept whole, and sends signed LOGINs of them with new nonces and timestamps at the far end of
    // the window (their replies are kept ten minutes) until its share is refused again and again;
    // then a few a second keep it full.
    constexpr int kAddresses = 16, kPlayers = 6;
    std::vector<std::vector<std::unique_ptr<TestClient>>> players(kAddresses);
    for (int a = 0; a < kAddresses; ++a) {
        for (int p = 0; p < kPlayers; ++p) {
            players[a].push_back(std::make_unique<TestClient>(mServer.port(), "/server/",
                                                              "filler-" + std::to_string(a) + "-" + std::to_string(p)));
            TestClient& player = *players[a].back();
            player.ConnectFrom("127.0.0." + std::to_string(2 + a));
            ASSERT_EQ(player.Login().value("code", 0), 200);
            ASSERT_EQ(player.Send("CREATE", {{"Uid", 0}, {"CharLevel", 5}, {"KV", kLoginFiller}}).value("code", 0), 200);
        }
    }
    // Far more than any address's share could hold (a sixteenth of the whole in LOGINs of 16 KiB).
    const int cap = static_cast<int>(mOptions.replyCacheBytes / 16 / (16 * 1024)) * 3;
    std::atomic<int> accepted{0}, full{0};
    OthersStayAnsweredDuring(
        [&](const std::atomic<bool>& stop, std::atomic<bool>& held) {
            std::vector<std::thread> addresses;
            for (int a = 0; a < kAddresses; ++a) {
                addresses.emplace_back([&, a] {
                    int busy = 0, sent = 0;
                    bool isFull = false;
                    while (!stop) {
                        for (auto& player : players[a]) {
                            servertest::Tamper late;
                            late.timestamp = std::to_string(servertest::NowSeconds() + 295);
                            const int code = player->Send("LOGIN", {{"nonce", sent++}}, late).value("code", 0);
                            accepted += code == 200 ? 1 : 0;
                            busy = code == 503 ? busy + 1 : 0;
                        }
                        if (!isFull && (busy >= 2 * kPlayers || sent >= cap)) {
                            isFull = true;
                            held = ++full == kAddresses;
                        }
                        if (isFull) std::this_thread::sleep_for(1000ms);
                    }
                });
            }
            for (auto& address : addresses) address.join();
        },
        40 / kScale);
    std::printf("%d LOGINs of the 16 addresses were accepted\n", accepted.load());
}

TEST_F(PeerFloodTest, SixteenAddressesHoldingTheirLargestBodiesLeaveRoomForOthers)
{
    // The bodies are let go at their time and sent again at once, as long as the flood runs.
    mOptions.bodyTime = 4000ms;
    mOptions.requestSilenceSeconds = 5;
    Start();
    // Chunked bodies of the largest size allowed, kept alive by a chunk extension dripped a byte
    // at a time: that byte is read by the server's HTTP layer, not the body's.
    constexpr int kAddresses = 16;
    const std::string chunk = "40000\r\n" + std::string(256 * 1024, ' ') + "\r\n";
    std::atomic<int> started{0};
    OthersStayAnsweredDuring(
        [&](const std::atomic<bool>& stop, std::atomic<bool>& held) {
            std::vector<std::thread> addresses;
            for (int a = 0; a < kAddresses; ++a) {
                addresses.emplace_back([&, a] {
                    const std::string from = "127.0.0." + std::to_string(2 + a);
                    bool first = true;
                    while (!stop) {
                        RawConnection body(mServer.port(), from.c_str());
                        bool open = body.Send("POST /server/ HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n\r\n");
                        for (int k = 0; k < 32 && open && !stop; ++k) open = body.Send(chunk);
                        open = open && body.Send("1;");
                        if (first) {
                            first = false;
                            held = ++started == kAddresses;
                        }
                        while (open && !stop) {
                            std::this_thread::sleep_for(200ms);
                            open = body.Send("x");
                        }
                        std::this_thread::sleep_for(50ms);
                    }
                });
            }
            for (auto& address : addresses) address.join();
        },
        // Rounds that span the bodies' time, so that they are sent again meanwhile.
        40, 200ms);
}

TEST_F(PeerFloodTest, SixtyFourAddressesHoldingTheirSlotsLeaveSlotsForOthers)
{
    RaiseDescriptorLimit();
    // The drips must outlast the test: the header time is long here.
    mOptions.headerTime = 30000ms;
    mOptions.requestSilenceSeconds = 5;
    Start();
    // Every address of the group opens as many connections as one address was ever given (a 64th
    // of the slots) and drips their headers.
    std::vector<RawConnection> drips;
    for (int a = 0; a < 64; ++a) {
        const std::string from = "127.0.2." + std::to_string(1 + a);
        for (auto& c : RawConnection::ConnectAtOnce(mServer.port(), 4000 / 64, 60s, from.c_str())) {
            if (c.ok() && c.Send("POST /server/ HTTP/1.1\r\n")) drips.push_back(std::move(c));
        }
    }
    std::atomic<bool> stop{false};
    std::thread drip([&] {
        while (!stop) {
            for (auto& c : drips) c.Send("X");
            for (int i = 0; i < 5 && !stop; ++i) std::this_thread::sleep_for(100ms);
        }
    });
    std::this_thread::sleep_for(1000ms);  // the peer takes them in first (not a wait on the peer)
    // Eight other machines, eight connections each at once, each asking for the switch file.
    const std::string get = "GET /web/config/android-1.0.5.json HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    const auto start = Clock::now();
    std::vector<RawConnection> others;
    for (int a = 0; a < 8; ++a) {
        const std::string from = "127.0.1." + std::to_string(1 + a);
        for (auto& c : RawConnection::ConnectAtOnce(mServer.port(), 8, 60s, from.c_str())) others.push_back(std::move(c));
    }
    int answered = 0;
    for (auto& c : others) {
        answered += c.ok() && c.Send(get) && c.ReadReply(60s).rfind("HTTP/1.1 200", 0) == 0 ? 1 : 0;
    }
    const auto took = Clock::now() - start;
    stop = true;
    drip.join();
    std::printf("%zu connections of 64 addresses held; 64 of 8 other addresses: %d answered in %.3f s\n",
                drips.size(), answered, std::chrono::duration<double>(took).count());
    EXPECT_EQ(answered, 64);
    if (kJudgeAnswerTime) {
        EXPECT_LT(took, kAnswerBound);
    }
}

} // namespace
