// One address floods the peer (slow bodies, signed requests of made-up devices, header drips from
// many connections) while another logs in as a real client would: every
// one of its LOGINs is answered 200 within a second. The time limits are the peer's own settings,
// shortened here; the flood sizes shrink under the sanitizers.

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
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
    /// second.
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
            slow += seconds >= 1.0 ? 1 : 0;
            if (answered != count + 1 && answered + 3 < count) break;  // failing already
        }
        stop = true;
        flood.join();
        std::printf("%d of %d LOGINs answered 200 during the flood, %d took 1 s or more (worst %.3f s)\n", answered,
                    count, slow, worst);
        EXPECT_EQ(answered, count);
        EXPECT_EQ(slow, 0);
    }

    server::GameServer::Options mOptions;
    server::GameServer mServer;
};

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
    mOptions.replyCacheBytes = 256 * 1024;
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
    EXPECT_LE(open, 8 * (4000 / 64));
    EXPECT_EQ(stillOpen, 0);
}

} // namespace
