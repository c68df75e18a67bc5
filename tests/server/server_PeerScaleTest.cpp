// The peer at a phone game's scale: hundreds of addresses filling the replies kept for repeats stop
// no one else, and everyone is answered again within seconds of the flood's end; a hundred players
// behind one carrier address, at the game's pace, are all answered for longer than a kept reply
// lives, while made-up devices from one address are refused alone; thirty behind one router, a
// request a second each, are all answered (these two on the lumo_server program with its clock run
// fast, so that minutes of it take seconds). Every client judges its replies as the game does: a
// reply later than the game's 5 s is as good as none.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "server/GameServer.h"
#include "tests/server/ClockShift.h"
#include "tests/server/PeerProcess.h"
#include "tests/server/TestClient.h"

using servertest::Json;
using servertest::TestClient;

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The game gives up on a reply after 5 s.
constexpr auto kGameTimeOut = 5s;
// A record field long enough that a LOGIN reply carrying it is kept whole (about 16 KiB).
const std::string kLoginFiller(15 * 1024 + 512, 'k');

int Code(const Json& reply)
{
    return reply.value("code", -1);
}

// What one client saw: its requests, those answered 200 within the game's time-out, the slowest,
// and the first that was not.
struct Seen {
    int sent = 0;
    int answered = 0;
    double worst = 0;
    std::string firstMiss;

    void Add(const Json& reply, Clock::duration took)
    {
        ++sent;
        const double seconds = std::chrono::duration<double>(took).count();
        worst = std::max(worst, seconds);
        if (Code(reply) == 200 && took < kGameTimeOut) {
            ++answered;
        } else if (firstMiss.empty()) {
            firstMiss = "after " + std::to_string(seconds) + " s: " + reply.dump().substr(0, 160);
        }
    }
};

Json Timed(Seen& seen, const std::function<Json()>& request)
{
    const auto start = Clock::now();
    Json reply = request();
    seen.Add(reply, Clock::now() - start);
    return reply;
}

class PeerScaleTest : public ::testing::Test {
protected:
    void SetUp() override { mOptions.signKey = servertest::kTestKey; }
    void Start() { ASSERT_TRUE(mServer.Start(mOptions)) << mServer.LastError(); }
    std::unique_ptr<TestClient> Client(const std::string& device, const std::string& address)
    {
        auto client = std::make_unique<TestClient>(mServer.port(), "/server/", device);
        client->ConnectFrom(address);
        return client;
    }

    server::GameServer::Options mOptions;
    server::GameServer mServer;
};

TEST_F(PeerScaleTest, TwoHundredFiftySixAddressesFillingTheKeptRepliesStopNoOne)
{
    Start();
    // Each address makes four players with records of about 16 KiB (every LOGIN reply is kept
    // whole) and sends signed LOGINs of them with new nonces and timestamps at the far end of the
    // window (kept ten minutes), as fast as they are answered: far more than the whole holds.
    constexpr int kAddresses = 256, kPlayers = 4;
    constexpr auto kFlood = 45s;
    std::vector<std::vector<std::unique_ptr<TestClient>>> flooders(kAddresses);
    for (int a = 0; a < kAddresses; ++a) {
        const std::string address = "127.2." + std::to_string(a / 200) + "." + std::to_string(1 + a % 200);
        for (int p = 0; p < kPlayers; ++p) {
            flooders[a].push_back(Client("flood-" + std::to_string(a) + "-" + std::to_string(p), address));
            TestClient& player = *flooders[a].back();
            ASSERT_EQ(Code(player.Login()), 200);
            ASSERT_EQ(Code(player.Send("CREATE", {{"Uid", 0}, {"CharLevel", 5}, {"KV", kLoginFiller}})), 200);
        }
    }
    // A known player of another address, with a record as large, and more of other addresses who
    // come back only once the flood is over.
    auto known = Client("device-known", "127.0.1.1");
    ASSERT_EQ(Code(known->Login()), 200);
    ASSERT_EQ(Code(known->Send("CREATE", {{"Uid", 0}, {"CharLevel", 5}, {"KV", kLoginFiller}})), 200);
    std::vector<std::unique_ptr<TestClient>> returning;
    for (int p = 0; p < 16; ++p) {
        returning.push_back(Client("device-returning-" + std::to_string(p), "127.0.1." + std::to_string(10 + p)));
        ASSERT_EQ(Code(returning.back()->Login()), 200);
        ASSERT_EQ(Code(returning.back()->Send("CREATE", {{"Uid", 0}, {"CharLevel", 5}, {"KV", kLoginFiller}})), 200);
    }

    std::atomic<bool> stop{false};
    std::atomic<long> accepted{0}, refused{0};
    std::vector<std::thread> flood;
    for (int a = 0; a < kAddresses; ++a) {
        flood.emplace_back([&, a] {
            for (int nonce = 0; !stop; ++nonce) {
                for (auto& player : flooders[a]) {
                    servertest::Tamper late;
                    late.timestamp = std::to_string(servertest::NowSeconds() + 295);
                    const int code = Code(player->Send("LOGIN", {{"nonce", nonce}}, late));
                    (code == 200 ? accepted : refused)++;
                }
            }
        });
    }
    // Meanwhile the known player saves every second and logs in anew every fifth (within its
    // share), and a new player of a third address logs in and makes its record every second.
    Seen knownSeen, newSeen;
    const auto floodEnd = Clock::now() + kFlood;
    for (int round = 0; Clock::now() < floodEnd; ++round) {
        const auto next = Clock::now() + 1s;
        if (round % 5 == 0) {
            Timed(knownSeen, [&] {
                Json reply = known->Send("LOGIN", {{"nonce", round}});
                if (Code(reply) == 200) known->SetSession(reply["data"].value("token", ""));
                return reply;
            });
        }
        Timed(knownSeen, [&] { return known->Send("UPLOAD", {{"Uid", 0}, {"CharLevel", 5 + round % 3}}); });
        auto newcomer = Client("device-new-" + std::to_string(round), "127.0.1.2");
        Timed(newSeen, [&] { return newcomer->Login(); });
        Timed(newSeen, [&] { return newcomer->Send("CREATE", {{"Uid", 0}, {"CharLevel", 1}}); });
        std::this_thread::sleep_until(next);
    }
    stop = true;
    for (auto& thread : flood) thread.join();
    const auto stopped = Clock::now();
    std::printf(
        "during the flood (%ld LOGINs of its players accepted, %ld refused): known player %d of %d answered "
        "within 5 s (worst %.3f s), new players %d of %d (worst %.3f s)\n",
        accepted.load(), refused.load(), knownSeen.answered, knownSeen.sent, knownSeen.worst, newSeen.answered, newSeen.sent,
        newSeen.worst);
    EXPECT_GT(refused.load() + accepted.load(), 0);
    EXPECT_EQ(knownSeen.answered, knownSeen.sent) << knownSeen.firstMiss;
    EXPECT_EQ(newSeen.answered, newSeen.sent) << newSeen.firstMiss;

    // Once it stops, everyone is answered again within 10 s: players who come back, the known one,
    // new ones (the flood's own players hold their shares until their entries expire). A round is
    // everyone once; from the first round all answered, every later one must be too.
    double firstAllAnswered = -1;
    int rounds = 0;
    std::string stillRefused, refusedAgain;
    for (int round = 0; rounds < 3 && Clock::now() < stopped + 30s; ++round) {
        Seen all;
        for (auto& player : returning) Timed(all, [&] { return player->Send("LOGIN", {{"after", round}}); });
        Timed(all, [&] { return known->Send("UPLOAD", {{"Uid", 0}, {"CharLevel", 4 + round % 2}}); });
        auto newcomer = Client("device-after-" + std::to_string(round), "127.0.1.3");
        Timed(all, [&] { return newcomer->Login(); });
        const bool everyone = all.answered == all.sent;
        if (firstAllAnswered < 0 && everyone) {
            firstAllAnswered = std::chrono::duration<double>(Clock::now() - stopped).count();
        }
        if (firstAllAnswered >= 0) {
            ++rounds;
            if (!everyone && refusedAgain.empty()) refusedAgain = all.firstMiss;
        } else {
            stillRefused = all.firstMiss;
        }
        std::this_thread::sleep_for(500ms);
    }
    std::printf("after the flood: everyone answered %.1f s after it stopped\n", firstAllAnswered);
    EXPECT_GE(firstAllAnswered, 0) << "still refused 30 s after the flood: " << stillRefused;
    EXPECT_LT(firstAllAnswered, 10.0) << stillRefused;
    EXPECT_TRUE(refusedAgain.empty()) << "refused again after all were answered: " << refusedAgain;
}

// The lumo_server program with its clock run fast (a clock shift loaded into it): the players'
// waits of minutes on its clock take seconds of the test's, while the connections' own timers
// (on the monotonic clock) and every reply's time are as they are.
class PeerScaleClockTest : public ::testing::Test {
protected:
    void Start()
    {
        ASSERT_TRUE(mShift.ok());
        mPeer.extraEnv = mShift.Env();
        ASSERT_TRUE(mPeer.Start());
    }
    std::unique_ptr<TestClient> Client(const std::string& device, const std::string& address)
    {
        auto client = std::make_unique<TestClient>(mPeer.port(), "/server/", device);
        client->ConnectFrom(address);
        return client;
    }
    // A request stamped on the program's clock, as the game signs with the server's time.
    static Json SendAt(TestClient& client, int64_t stamp, const std::string& op, Json data = Json::object())
    {
        servertest::Tamper onPeerClock;
        onPeerClock.timestamp = std::to_string(stamp);
        return client.Send(op, std::move(data), onPeerClock);
    }

    servertest::ClockShift mShift;
    servertest::PeerProcess mPeer;
};

TEST_F(PeerScaleClockTest, AHundredPlayersBehindOneAddressAreAnsweredLongerThanAKeptReplyLives)
{
    Start();
    // One carrier address: a hundred players log in together, make their records and then save
    // every 10 to 30 s of the program's clock, as the game does, for longer than a kept reply lives
    // (601 s): the program's clock runs 21 times as fast as the test's.
    constexpr int kPlayers = 100;
    constexpr int64_t kPlay = 660;
    const std::string carrier = "127.0.3.1";
    std::mutex seenMutex;
    Seen seen;
    std::vector<double> loginTimes;
    std::atomic<bool> stop{false};
    const auto start = Clock::now();
    const int64_t playStart = mShift.Now();
    servertest::FastClock clock(mShift, 50ms);
    // Meanwhile another address makes up devices, one LOGIN each, until its new-player quota is
    // refused and on: 429 for it alone.
    std::atomic<int> made{0}, tooMany{0}, otherCodes{0};
    std::thread madeUp([&] {
        for (int i = 0; !stop; ++i) {
            auto fake = Client("made-up-" + std::to_string(i), "127.0.3.2");
            const int code = Code(SendAt(*fake, clock.Now(), "LOGIN"));
            (code == 200 ? made : code == 429 ? tooMany : otherCodes)++;
            std::this_thread::sleep_for(code == 429 ? 200ms : 5ms);
        }
    });
    std::vector<std::thread> players;
    for (int p = 0; p < kPlayers; ++p) {
        players.emplace_back([&, p] {
            std::mt19937 random(static_cast<unsigned>(p));
            const std::string device = "carrier-player-" + std::to_string(p);
            // The peer closes a connection idle for 15 s, less than the game waits between saves:
            // each request on a connection of its own, as the game's link opens them.
            const auto connection = [&](const std::string& session) {
                auto client = Client(device, carrier);
                client->SetSession(session);
                return client;
            };
            Seen mine;
            std::string session;
            Timed(mine, [&] {
                auto client = connection("");
                Json reply = SendAt(*client, clock.Now(), "LOGIN");
                session = reply["data"].value("token", "");
                return reply;
            });
            {
                std::lock_guard lock(seenMutex);
                loginTimes.push_back(std::chrono::duration<double>(Clock::now() - start).count());
            }
            Timed(mine, [&] {
                return SendAt(*connection(session), clock.Now(), "CREATE", {{"Uid", 0}, {"CharLevel", 1}, {"GoldStr", "0"}});
            });
            for (int save = 1; !stop; ++save) {
                clock.WaitUntil(clock.Now() + 10 + static_cast<int64_t>(random() % 21), stop);
                if (stop) break;
                Timed(mine, [&] {
                    return SendAt(*connection(session), clock.Now(), "UPLOAD",
                                  {{"Uid", 0}, {"CharLevel", 1 + save % 50}, {"GoldStr", std::to_string(save * 10)}});
                });
            }
            std::lock_guard lock(seenMutex);
            seen.sent += mine.sent;
            seen.answered += mine.answered;
            seen.worst = std::max(seen.worst, mine.worst);
            if (seen.firstMiss.empty()) seen.firstMiss = mine.firstMiss;
        });
    }
    const std::atomic<bool> never{false};
    clock.WaitUntil(playStart + kPlay, never);
    const int64_t played = clock.Now() - playStart;
    stop = true;
    for (auto& player : players) player.join();
    madeUp.join();
    const double lastLogin = loginTimes.empty() ? -1 : *std::max_element(loginTimes.begin(), loginTimes.end());
    std::printf(
        "%d players behind one address for %lld s of the program's clock (%.0f s of the test's): %d of %d requests "
        "answered within 5 s (worst %.3f s), all logged in %.2f s after the start; made-up devices of another "
        "address: %d made, %d refused 429, %d other\n",
        kPlayers, static_cast<long long>(played), std::chrono::duration<double>(Clock::now() - start).count(), seen.answered,
        seen.sent, seen.worst, lastLogin, made.load(), tooMany.load(), otherCodes.load());
    EXPECT_EQ(loginTimes.size(), static_cast<std::size_t>(kPlayers));
    EXPECT_LT(lastLogin, 10.0);
    EXPECT_GT(seen.sent, kPlayers * 2 + kPlayers * 660 / 30);
    EXPECT_EQ(seen.answered, seen.sent) << seen.firstMiss;
    // Its quota (1000 an hour of the program's clock, refilled as it goes) and no more.
    EXPECT_GE(made.load(), 1000);
    EXPECT_LT(made.load(), 1000 + 1000 * 700 / 3600);
    EXPECT_GT(tooMany.load(), 0);
    EXPECT_EQ(otherCodes.load(), 0);
}

TEST_F(PeerScaleClockTest, ThirtyPlayersBehindOneAddressAtARequestASecondAreAllAnswered)
{
    Start();
    // Players behind one router, each saving about once a second of the program's clock for two
    // and a half minutes of it (run eight times as fast as the test's): together they keep far
    // more than one player may, each well within its own share.
    constexpr int kPlayers = 30;
    constexpr int64_t kPlay = 150;
    std::mutex seenMutex;
    Seen seen;
    std::vector<std::unique_ptr<TestClient>> clients;
    std::vector<std::string> sessions;
    for (int p = 0; p < kPlayers; ++p) {
        clients.push_back(Client("router-player-" + std::to_string(p), "127.0.3.3"));
        const Json login = SendAt(*clients.back(), mShift.Now(), "LOGIN");
        ASSERT_EQ(Code(login), 200) << login.dump();
        clients.back()->SetSession(login["data"].value("token", ""));
    }
    const std::atomic<bool> stop{false};
    servertest::FastClock clock(mShift, 125ms);
    const int64_t end = clock.Now() + kPlay;
    std::vector<std::thread> players;
    for (int p = 0; p < kPlayers; ++p) {
        players.emplace_back([&, p] {
            TestClient& player = *clients[static_cast<std::size_t>(p)];
            Seen mine;
            Timed(mine, [&] {
                return SendAt(player, clock.Now(), "CREATE", {{"Uid", 0}, {"CharLevel", 1}, {"GoldStr", "0"}});
            });
            for (int save = 1; clock.Now() < end; ++save) {
                const int64_t next = clock.Now() + 1;
                Timed(mine, [&] {
                    return SendAt(player, clock.Now(), "UPLOAD",
                                  {{"Uid", 0}, {"CharLevel", 1 + save % 50}, {"GoldStr", std::to_string(save * 10)}});
                });
                clock.WaitUntil(next, stop);
            }
            std::lock_guard lock(seenMutex);
            seen.sent += mine.sent;
            seen.answered += mine.answered;
            seen.worst = std::max(seen.worst, mine.worst);
            if (seen.firstMiss.empty()) seen.firstMiss = mine.firstMiss;
        });
    }
    for (auto& player : players) player.join();
    std::printf("%d players behind one address, a request a second: %d of %d answered within 5 s (worst %.3f s)\n", kPlayers,
                seen.answered, seen.sent, seen.worst);
    EXPECT_GT(seen.sent, kPlayers * 100);
    EXPECT_EQ(seen.answered, seen.sent) << seen.firstMiss;
}

}  // namespace
