// One address, or a group of them, floods the peer (slow bodies, signed requests of made-up devices,
// header drips from many connections, kept replies, bodies in flight, connection slots) while
// another logs in and uploads as a real client would: every one of its requests is answered 200,
// none after waiting for what the flood holds. The flood sizes shrink under the sanitizers. Where
// the peer's own times let a flood's hold go (its header and body times), the test runs once with
// those times far out of reach, to see the others served beside the hold, and once with them short,
// to see the hold let go at its time.

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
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
// What another client may wait for one answer while a flood runs. A starved one waits for what the
// flood holds to be let go, and while the others ask the peer's times let nothing go: they are
// kHoldTime then, past the others' own time-out (60 s), and a flood that takes its hold again does
// so until the others are done. The soonest a waiting connection is taken in is the peer's next
// wake, the idle time (15 s) of a kept-alive connection answered before. So a starved request is
// refused, meets its time-out or takes 15 s or more; an answered one takes milliseconds: 4.6 s at
// worst was seen under the sanitizers at the lowest priority on one core beside a busy loop (a
// bound of a second failed there, and in the normal build beside four). Judged in every build.
constexpr std::chrono::seconds kStarvedBound{10};
constexpr std::chrono::seconds kHoldTime{120};
// A wait for the peer to do what it must (let go at its time): only a broken rule or a hung peer
// misses it.
constexpr std::chrono::seconds kHung{60};
// A flood taking its hold is work of the test's own, which a loaded machine slows many times over.
constexpr std::chrono::seconds kSetUpTime{300};
// A record field long enough that a LOGIN reply carrying it is kept whole (up to 16 KiB).
const std::string kLoginFiller(15 * 1024 + 512, 'k');
// The body of the other client's uploads.
const std::string kUploadFiller(64 * 1024, 'u');

/// Connections the peer still holds: two sends apart (the first after a close may still succeed).
int OpenCount(std::vector<RawConnection>& connections, std::size_t from = 0, std::size_t to = SIZE_MAX)
{
    to = std::min(to, connections.size());
    for (std::size_t i = from; i < to; ++i) connections[i].Send("X");
    std::this_thread::sleep_for(200ms);
    int open = 0;
    for (std::size_t i = from; i < to; ++i) open += connections[i].Send("X") ? 1 : 0;
    return open;
}

/// Waits until the peer holds none of the connections (false when some are still held after
/// kHung); what it closes, it closes at its time, however late that comes on a loaded machine.
bool AllClosed(std::vector<RawConnection>& connections)
{
    const auto end = Clock::now() + kHung;
    while (OpenCount(connections) > 0) {
        if (Clock::now() > end) return false;
    }
    return true;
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
    /// A fresh peer with the options as they are now (the flood before it is let go with the old one).
    void Restart()
    {
        mServer.Stop();
        Start();
    }
    /// The peer's times out of reach of the test: nothing a flood holds is let go by them.
    void HoldOutOfReach()
    {
        mOptions.headerTime = kHoldTime;
        mOptions.bodyTime = kHoldTime;
        mOptions.requestSilenceSeconds = static_cast<unsigned>(kHoldTime.count());
    }

    /// Runs the attack on its own thread; once it holds what it takes (it sets `held`) other machines
    /// (127.0.1.x) log in, each time on a fresh connection, until the attack ends (at least `logins`
    /// times); every LOGIN must be 200 within kStarvedBound.
    void LoginsStayAnsweredDuring(const std::function<void(const std::atomic<bool>& stop, std::atomic<bool>& held)>& attack,
                                  int logins)
    {
        std::atomic<bool> stop{false};
        std::atomic<bool> done{false};
        std::atomic<bool> held{false};
        std::thread flood([&] {
            attack(stop, held);
            held = true;
            done = true;
        });
        const bool tookHold = WaitHeld(held);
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
            slow += seconds >= std::chrono::duration<double>(kStarvedBound).count() ? 1 : 0;
            if (answered != count + 1 && answered + 3 < count) break;  // failing already
        }
        stop = true;
        flood.join();
        std::printf("%d of %d LOGINs answered 200 during the flood, %d took %lld s or more (worst %.3f s)\n", answered,
                    count, slow, static_cast<long long>(kStarvedBound.count()), worst);
        EXPECT_TRUE(tookHold) << "the flood did not take hold within " << kSetUpTime.count() << " s";
        EXPECT_EQ(answered, count);
        EXPECT_EQ(slow, 0) << "starved: waited for what the flood held";
    }

    /// Waits until the attack holds what it takes (false when it did not within kSetUpTime).
    static bool WaitHeld(const std::atomic<bool>& held)
    {
        const auto end = Clock::now() + kSetUpTime;
        while (!held && Clock::now() < end) std::this_thread::sleep_for(20ms);
        return held;
    }

    /// Runs the attack on its own thread; once it holds what it takes (it sets `held`), another
    /// machine (127.0.1.1) sends `rounds` rounds, `pace` apart, of a LOGIN on a fresh connection and
    /// an UPLOAD of 64 KiB behind it. Every one must be answered 200 within kStarvedBound.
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
        std::thread flood([&] {
            attack(stop, held);
            held = true;
        });
        const bool tookHold = WaitHeld(held);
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
                    reply =
                        other.Send("UPLOAD", {{"Uid", 0}, {"CharLevel", 5}, {"KV", kUploadFiller + std::to_string(round)}});
                }
                const auto took = Clock::now() - start;
                worst = std::max(worst, std::chrono::duration<double>(took).count());
                answered += reply.value("code", 0) == 200 ? 1 : 0;
                slow += took >= kStarvedBound ? 1 : 0;
                if (reply.value("code", 0) != 200 && firstRefusal.empty()) firstRefusal = reply.dump().substr(0, 200);
            }
            if (answered + 4 < count) break;  // failing already
            std::this_thread::sleep_for(pace);
        }
        stop = true;
        flood.join();
        std::printf(
            "%d of %d LOGINs and 64 KiB UPLOADs of another address answered 200 during the flood, %d took "
            "%lld s or more (worst %.3f s)\n",
            answered, count, slow, static_cast<long long>(kStarvedBound.count()), worst);
        EXPECT_TRUE(tookHold) << "the flood did not take hold within " << kSetUpTime.count() << " s";
        EXPECT_EQ(answered, count) << "first refused: " << firstRefusal;
        EXPECT_EQ(slow, 0) << "starved: waited for what the flood held";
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
    // Five bodies that hold 32 MiB less 64 bytes between them, kept alive by a chunk extension
    // dripped a byte at a time: each byte is read by the server's HTTP layer alone.
    const std::size_t each = (32u * 1024 * 1024 - 64) / 5;
    const std::string chunk = "40000\r\n" + std::string(256 * 1024, ' ') + "\r\n";
    char size[32];
    std::snprintf(size, sizeof(size), "%zx\r\n", each - 25 * 256 * 1024);
    const std::string rest = size + std::string(each - 25 * 256 * 1024, ' ') + "\r\n";
    std::vector<RawConnection> bodies;
    auto openBodies = [&] {
        bodies.clear();
        for (int i = 0; i < 5; ++i) {
            bodies.emplace_back(mServer.port(), "127.0.0.2");
            bodies.back().Send("POST /server/ HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n\r\n");
            for (int k = 0; k < 25; ++k) bodies.back().Send(chunk);
            bodies.back().Send(rest);
            bodies.back().Send("1;");
        }
    };
    auto drip = [&](const std::atomic<bool>& stop) {
        while (!stop) {
            for (auto& c : bodies) c.Send("x");
            std::this_thread::sleep_for(200ms);
        }
    };
    // Beside them, held as long as the others ask, the others' LOGINs are answered.
    HoldOutOfReach();
    Start();
    LoginsStayAnsweredDuring(
        [&](const std::atomic<bool>& stop, std::atomic<bool>& held) {
            openBodies();
            held = true;
            drip(stop);
        },
        10);
    // With a body time of 2 s (and no silence to close them), the whole request has its time,
    // whatever bytes keep coming: the count's own sends drip them.
    mOptions.bodyTime = 2000ms;
    Restart();
    openBodies();
    EXPECT_TRUE(AllClosed(bodies)) << OpenCount(bodies) << " bodies held " << kHung.count() << " s past their time";
}

TEST_F(PeerFloodTest, SignedQueriesOfMadeUpDevicesLeaveTheRepliesOfPlayers)
{
    // Small, yet each bystander address's share (a 128th) holds its LOGINs of the longest flood.
    mOptions.replyCacheBytes = 16 * 1024 * 1024;
    Start();
    // Queries change nothing and need no kept reply; a record change of no known player is not kept
    // either. The others log in through the second half of the flood.
    LoginsStayAnsweredDuring(
        [&](const std::atomic<bool>& stop, std::atomic<bool>& held) {
            for (int i = 0; i < 4000 / kScale && !stop; ++i) {
                if (i == 2000 / kScale) held = true;
                TestClient fake(mServer.port(), "/server/", "made-up-" + std::to_string(i));
                fake.Send(i % 2 == 0 ? "GET_SERVER_TIME" : "UPLOAD", {{"Uid", 0}, {"CharLevel", 1}});
            }
        },
        10);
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
    std::vector<RawConnection> drips;
    auto openDrips = [&] {
        drips.clear();
        for (int a = 0; a < 8; ++a) {
            const std::string from = "127.0.0." + std::to_string(2 + a);
            for (int i = 0; i < 512 / kScale; ++i) {
                drips.emplace_back(mServer.port(), from.c_str());
                drips.back().Send("POST /server/ HTTP/1.1\r\n");
            }
        }
    };
    // Held as long as the others ask: the slots fill up (8 x 512 is more than 4000), and from then
    // on a new connection takes the slot of the address holding the most.
    HoldOutOfReach();
    Start();
    LoginsStayAnsweredDuring(
        [&](const std::atomic<bool>& stop, std::atomic<bool>& held) {
            openDrips();
            held = true;
            while (!stop) {
                for (auto& c : drips) c.Send("X");
                std::this_thread::sleep_for(300ms);
            }
        },
        10);
    // Each address of the eight holds as many as the others, give or take one move.
    int open = 0, most = 0, least = 1 << 30;
    const std::size_t each = drips.size() / 8;
    for (std::size_t a = 0; a < 8; ++a) {
        const int held = OpenCount(drips, a * each, (a + 1) * each);
        open += held;
        most = std::max(most, held);
        least = std::min(least, held);
    }
    std::printf("%d of %zu dripping connections were held, %d to %d an address\n", open, drips.size(), least, most);
    EXPECT_GT(open, 0) << "the drips were let go before the header time";
    EXPECT_LE(open, 4000);
    EXPECT_LE(most - least, 2) << "the address holding the most did not give way";
    // With a header time of 1.5 s (and no silence to close them), a header not complete within its
    // time is closed, however it drips: the count's own sends drip them.
    mOptions.headerTime = 1500ms;
    Restart();
    openDrips();
    EXPECT_TRUE(AllClosed(drips)) << OpenCount(drips) << " drips held " << kHung.count() << " s past their time";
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
    // Chunked bodies of the largest size allowed, kept alive by a chunk extension dripped a byte
    // at a time: that byte is read by the server's HTTP layer, not the body's. The bodies are let
    // go at their time and sent again at once, as long as the flood runs.
    constexpr int kAddresses = 16;
    const std::string chunk = "40000\r\n" + std::string(256 * 1024, ' ') + "\r\n";
    std::atomic<int> started{0};
    auto flood = [&](const std::atomic<bool>& stop, std::atomic<bool>& held) {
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
    };
    // Held as long as the others ask: their bodies find room beside the largest ones.
    HoldOutOfReach();
    Start();
    OthersStayAnsweredDuring(flood, 40, 200ms);
    // With a body time of 4 s the bodies are let go and sent again while the others ask: rounds
    // that span the bodies' time twice, so that room let go is room found again.
    mOptions.bodyTime = 4000ms;
    Restart();
    started = 0;
    OthersStayAnsweredDuring(flood, 40, 200ms);
}

TEST_F(PeerFloodTest, SixtyFourAddressesHoldingTheirSlotsLeaveSlotsForOthers)
{
    RaiseDescriptorLimit();
    // The drips must outlast the test: the peer's times are out of reach here.
    HoldOutOfReach();
    Start();
    // Every address of the group opens a 64th of the slots (3968 in all) and drips their headers.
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
    // Eight other machines, eight connections each at once, each asking for the switch file, all
    // asked before any reply is read: each needs a slot of its own at the same time.
    const std::string get = "GET /web/config/android-1.0.5.json HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    const auto start = Clock::now();
    std::vector<RawConnection> others;
    for (int a = 0; a < 8; ++a) {
        const std::string from = "127.0.1." + std::to_string(1 + a);
        for (auto& c : RawConnection::ConnectAtOnce(mServer.port(), 8, 60s, from.c_str())) others.push_back(std::move(c));
    }
    int asked = 0;
    for (auto& c : others) asked += c.ok() && c.Send(get) ? 1 : 0;
    int answered = 0;
    for (auto& c : others) answered += c.ReadReply(60s).rfind("HTTP/1.1 200", 0) == 0 ? 1 : 0;
    const auto took = Clock::now() - start;
    // The others took the slots they needed from the group, the rest of the group's stayed (the peer
    // takes them in at its own pace, a loaded machine's too).
    const auto end = Clock::now() + kHung;
    int held = OpenCount(drips);
    while (held > 4000 - 64 && Clock::now() < end) held = OpenCount(drips);
    stop = true;
    drip.join();
    std::printf("%zu connections of 64 addresses, %d held; 64 of 8 other addresses: %d answered in %.3f s\n", drips.size(),
                held, answered, std::chrono::duration<double>(took).count());
    EXPECT_LE(held, 4000 - 64);
    EXPECT_EQ(asked, 64);
    EXPECT_EQ(answered, 64);
    // Starved, the last would wait in the listen queue for the peer's next wake (see kStarvedBound).
    EXPECT_LT(took, kStarvedBound) << "starved: waited for slots the drips held";
}

}  // namespace
