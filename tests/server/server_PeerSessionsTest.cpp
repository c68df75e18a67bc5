// The lumo_server program's memory after 100,000 made-up devices that log in once and never come
// back: once a session's lifetime has passed on the program's own clock (moved a day on by a clock
// shift loaded into it), it is back near what it held before them, though a player who logged in
// before them kept playing all day; and no request after the step waits for that sweep.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>

#include <gtest/gtest.h>

#include "tests/server/ClockShift.h"
#include "tests/server/PeerProcess.h"
#include "tests/server/RawConnection.h"
#include "tests/server/TestClient.h"

using servertest::ClockShift;
using servertest::Json;
using servertest::RawConnection;
using servertest::TestClient;

namespace {

// Seconds the program counts a player as lately served from an address after serving it.
constexpr int64_t RecentPlayersLife = 601;

// A request stamped on the program's clock.
Json SendAt(TestClient& client, int64_t shift, const std::string& op, Json data = Json::object())
{
    servertest::Tamper onPeerClock;
    onPeerClock.timestamp = std::to_string(servertest::NowSeconds() + shift);
    return client.Send(op, std::move(data), onPeerClock);
}

Json LoginAt(TestClient& client, int64_t shift)
{
    return SendAt(client, shift, "LOGIN");
}

TEST(PeerSessionsTest, MadeUpDevicesThatNeverComeBackLeaveWithinASessionsLifetime)
{
    ClockShift clock;
    ASSERT_TRUE(clock.ok());
    servertest::PeerProcess peer;
    peer.extraEnv = clock.Env();
    ASSERT_TRUE(peer.Start());
    // What it holds once it has served a little, before the devices come.
    for (int i = 0; i < 200; ++i) {
        TestClient warm(peer.port(), "/server/", "device-warm-" + std::to_string(i));
        ASSERT_EQ(warm.Login().value("code", 0), 200);
    }
    // Players who log in before the devices (their tokens the first by use) and keep playing all
    // day long: their use must not keep the idle ones behind them.
    std::vector<std::unique_ptr<TestClient>> stayers;
    for (int i = 0; i < 8; ++i) {
        stayers.push_back(std::make_unique<TestClient>(peer.port(), "/server/", "device-stayer-" + std::to_string(i)));
        ASSERT_EQ(stayers.back()->Login().value("code", 0), 200);
        ASSERT_EQ(stayers.back()->Send("CREATE", {{"Uid", 0}, {"CharLevel", 1}}).value("code", 0), 200);
    }
    TestClient& stayer = *stayers.front();
    const long before = peer.RssKiB();
    // 100,000 made-up devices from a hundred addresses (each within its new-player quota), one
    // LOGIN each, never to be seen again.
    constexpr int kAddresses = 100, kPerAddress = 1000, kSenders = 16;
    std::atomic<int> next{0}, answered{0};
    std::vector<std::thread> senders;
    for (int s = 0; s < kSenders; ++s) {
        senders.emplace_back([&] {
            for (int i = next++; i < kAddresses * kPerAddress; i = next++) {
                const int a = i / kPerAddress;
                TestClient device(peer.port(), "/server/", "made-up-device-" + std::to_string(i));
                device.ConnectFrom("127.4." + std::to_string(a / 200) + "." + std::to_string(1 + a % 200));
                answered += device.Login().value("code", 0) == 200 ? 1 : 0;
            }
        });
    }
    for (auto& sender : senders) sender.join();
    const long after = peer.RssKiB();
    ASSERT_EQ(answered, kAddresses * kPerAddress);
    // A day and a bit later on the program's clock (a session lives a day unused; a kept reply
    // ten minutes): the next players log in, and the program gives back what the devices held.
    // The stayers save every six hours or so of the program's clock through the day.
    for (const int64_t shift : {6 * 3600, 12 * 3600, 18 * 3600, 23 * 3600}) {
        clock.Set(shift);
        for (auto& player : stayers) {
            const Json saved = SendAt(*player, shift, "UPLOAD", {{"Uid", 0}, {"CharLevel", 2}});
            ASSERT_EQ(saved.value("code", 0), 200) << saved.dump() << " (is the clock shift loaded?)";
        }
    }
    // The stayers play on for a second, a request each every 10 ms, each timed: before the step (nothing to
    // sweep), then just after it, when the whole day's devices are found idle and swept. Half the
    // requests ask the server's time, half save. Judged beside the same second before, on the same
    // machine at the same load: the slowest few of each second (any one request may meet a moment
    // of the machine's own).
    using Clock = std::chrono::steady_clock;
    int saves = 3;
    const auto aBusySecond = [&](int64_t shift) {
        std::vector<std::vector<double>> took(stayers.size());
        std::atomic<int> refused{0};
        std::vector<std::thread> eight;
        const auto until = Clock::now() + std::chrono::seconds(1);
        ++saves;
        for (std::size_t i = 0; i < stayers.size(); ++i) {
            eight.emplace_back([&, i] {
                auto next = Clock::now();
                for (int n = 0; next < until; ++n, next += std::chrono::milliseconds(10)) {
                    std::this_thread::sleep_until(next);
                    const auto start = Clock::now();
                    const Json reply =
                        n % 2 == 0 ? SendAt(*stayers[i], shift, "GET_SERVER_TIME")
                                   : SendAt(*stayers[i], shift, "UPLOAD", {{"Uid", 0}, {"CharLevel", saves}, {"Gem", n}});
                    took[i].push_back(std::chrono::duration<double>(Clock::now() - start).count());
                    next = std::max(next, Clock::now() - std::chrono::milliseconds(10));
                    refused += reply.value("code", 0) == 200 ? 0 : 1;
                }
            });
        }
        for (auto& thread : eight) thread.join();
        EXPECT_EQ(refused, 0) << "at " << shift;
        std::vector<double> all;
        for (const auto& one : took) all.insert(all.end(), one.begin(), one.end());
        std::sort(all.begin(), all.end());
        return all;
    };
    // The slowest but a hundredth.
    const auto slow = [](const std::vector<double>& took) { return took[took.size() * 99 / 100]; };
    const std::vector<double> before23h = aBusySecond(23 * 3600);
    const int64_t later = 24 * 3600 + 700;
    clock.Set(later);
    const std::vector<double> afterStep = aBusySecond(later);
    long back = 0;
    for (int i = 0; i < 60; ++i) {
        TestClient next(peer.port(), "/server/", "device-next-" + std::to_string(i));
        const Json reply = LoginAt(next, later);
        ASSERT_EQ(reply.value("code", 0), 200) << reply.dump();
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        back = peer.RssKiB();
        if (back - before < (after - before) / 5) break;
    }
    const Json stillThere = SendAt(stayer, later, "UPLOAD", {{"Uid", 0}, {"CharLevel", 3}});
    std::printf(
        "resident memory: %.1f MiB before the devices, %.1f MiB after 100,000 of them, %.1f MiB a day later; "
        "eight players' busy second: %zu requests, the slowest but a hundredth %.3f s (slowest %.3f s) before "
        "the step, %zu requests, %.3f s (%.3f s) just after it\n",
        before / 1024.0, after / 1024.0, back / 1024.0, before23h.size(), slow(before23h), before23h.back(),
        afterStep.size(), slow(afterStep), afterStep.back());
    EXPECT_GT(after - before, 32 * 1024) << "the devices cost the program memory";
    EXPECT_LT(back - before, (after - before) / 5) << "what the devices held was not given back";
    EXPECT_EQ(stillThere.value("code", 0), 200) << "the stayer's session went: " << stillThere.dump();
    // The sweep of a whole day's devices took seconds in the path of the first requests, each
    // after the other; in slices on threads of their own, the requests waiting let in between, no
    // request waits for more than a slice.
    EXPECT_LT(slow(afterStep), std::max(0.05, 4 * slow(before23h))) << "requests after the step waited for the sweep";
}

// How many of these connections the program has closed so far (each looked at for a moment).
std::size_t ClosedOf(std::vector<RawConnection>& connections)
{
    std::size_t closed = 0;
    for (auto& connection : connections) {
        closed += connection.ClosedByPeer(std::chrono::milliseconds(2)) ? 1 : 0;
    }
    return closed;
}

TEST(PeerSessionsTest, ACarriersPlayersWeighInTheSlotsForAKeptReplysLifeOnly)
{
    // 576 open files give the program 160 connection slots.
    constexpr std::size_t kSlots = 160, kPlayers = 8, kCarrierIdle = 100;
    ClockShift clock;
    ASSERT_TRUE(clock.ok());
    servertest::PeerProcess peer;
    peer.extraEnv = clock.Env();
    peer.fileLimit = 576;
    ASSERT_TRUE(peer.Start());
    const std::string switchFile = "GET /web/config/android-1.0.5.json HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    const auto answered = [](const std::string& reply) { return reply.rfind("HTTP/1.1 200", 0) == 0; };
    // A carrier's eight players log in, each on a connection of its own kept alive, beside a
    // hundred more of its kept-alive connections: 108 slots for eight players, 13.5 each.
    const char* carrier = "127.6.0.1";
    std::vector<RawConnection> carrierHeld;
    for (std::size_t i = 0; i < kPlayers + kCarrierIdle; ++i) {
        carrierHeld.emplace_back(peer.port(), carrier);
        std::string request = switchFile;
        if (i < kPlayers) {
            const std::string login =
                TestClient(peer.port(), "/server/", "device-carrier-" + std::to_string(i)).Sign("LOGIN");
            request = "POST /server/ HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\nContent-Length: " +
                      std::to_string(login.size()) + "\r\n\r\n" + login;
        }
        ASSERT_TRUE(carrierHeld.back().Send(request));
        const std::string reply = carrierHeld.back().ReadReply(std::chrono::seconds(10));
        ASSERT_TRUE(answered(reply)) << i << ": " << reply.substr(0, 120);
        if (i < kPlayers) {
            ASSERT_NE(reply.find("\"code\":200"), std::string::npos) << reply.substr(0, 200);
        }
    }
    // Another address drips headers on every slot left: 52 for no player.
    const char* dripper = "127.6.0.2";
    std::vector<RawConnection> drips;
    for (std::size_t i = carrierHeld.size(); i < kSlots; ++i) {
        drips.emplace_back(peer.port(), dripper);
        ASSERT_TRUE(drips.back().Send("POST /server/ HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Drip: "));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_EQ(ClosedOf(carrierHeld) + ClosedOf(drips), 0u) << "the slots are not as many as counted";
    // A newcomer finds the slots full: the dripper holds the most per player and gives way.
    RawConnection first(peer.port(), "127.6.0.3");
    ASSERT_TRUE(first.Send(switchFile));
    EXPECT_TRUE(answered(first.ReadReply(std::chrono::seconds(10)))) << "the first newcomer was not served";
    EXPECT_EQ(ClosedOf(drips), 1u) << "the dripper did not give way";
    EXPECT_EQ(ClosedOf(carrierHeld), 0u) << "the carrier gave way while its players weighed";
    // The drips go on dripping, a byte now and then: a connection silent for 5 s is closed by the
    // program anyway.
    const auto drip = [&] {
        for (auto& one : drips) one.Send("1");
    };
    drip();
    // A kept reply's life later on the program's clock, its players not served since, the carrier
    // is one address among others: its 108 slots are now the most, and one of them gives way.
    clock.Set(RecentPlayersLife + 1);
    // The program's timer forgets them at its next tick, each second or so.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    drip();
    RawConnection second(peer.port(), "127.6.0.4");
    ASSERT_TRUE(second.Send(switchFile));
    EXPECT_TRUE(answered(second.ReadReply(std::chrono::seconds(10)))) << "the second newcomer was not served";
    EXPECT_EQ(ClosedOf(carrierHeld), 1u) << "the carrier's players still weighed a kept reply's life later";
    EXPECT_EQ(ClosedOf(drips), 1u) << "the dripper gave way again";
}

TEST(PeerSessionsTest, AClockSetBackTakesNoNewPlayersFromAnAddress)
{
    ClockShift clock;
    ASSERT_TRUE(clock.ok());
    servertest::PeerProcess peer;
    peer.extraEnv = clock.Env();
    ASSERT_TRUE(peer.Start());
    TestClient first(peer.port(), "/server/", "device-before-the-step");
    first.ConnectFrom("127.5.0.1");
    ASSERT_EQ(first.Login().value("code", 0), 200);
    // The machine's clock is set back an hour (a time server's correction, a wrong clock put
    // right): the address has made one player of its thousand, and may still make the next.
    const int64_t back = -3600;
    clock.Set(back);
    TestClient second(peer.port(), "/server/", "device-after-the-step");
    second.ConnectFrom("127.5.0.1");
    const Json reply = LoginAt(second, back);
    EXPECT_EQ(reply.value("code", 0), 200) << reply.dump();
}

TEST(PeerSessionsTest, AFileSizeLimitRefusesWritesAndLeavesTheProgramRunning)
{
    // An operator's `ulimit -f`: the program inherits a limit its database soon passes, with
    // the signal that limit sends at its default, as a shell would start it.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit limited = saved;
    limited.rlim_cur = 256 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    servertest::PeerProcess peer;
    const bool started = peer.Start();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ASSERT_TRUE(started);
    TestClient player(peer.port(), "/server/", "device-size-limit");
    ASSERT_EQ(player.Login().value("code", 0), 200);
    ASSERT_EQ(
        player.Send("CREATE", {{"Uid", 0}, {"CharLevel", 1}, {"CharName", "limit"}, {"GoldStr", "0"}}).value("code", 0),
        200);
    int refused = 0;
    for (int n = 1; n <= 400 && refused == 0; ++n) {
        const Json reply = player.Send("UPLOAD", {{"Uid", 0}, {"Gem", n}, {"GoldStr", std::to_string(n) + "000"}});
        ASSERT_FALSE(reply.contains("transport")) << "upload " << n << ": " << reply.dump();
        if (reply.value("code", 0) != 200) {
            ++refused;
            EXPECT_EQ(reply.value("code", 0), 500) << reply.dump();
        }
    }
    EXPECT_EQ(refused, 1) << "the database never passed the limit";
    const Json time = player.Send("GET_SERVER_TIME");
    EXPECT_EQ(time.value("code", 0), 200) << time.dump();
}

}  // namespace
