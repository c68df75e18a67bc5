// The lumo_server program's memory after 100,000 made-up devices that log in once and never come
// back: once a session's lifetime has passed on the program's own clock (moved a day on by a clock
// shift loaded into it), it is back near what it held before them.

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/server/PeerProcess.h"
#include "tests/server/TestClient.h"

using servertest::Json;
using servertest::TestClient;

namespace {

// A file of one 64-bit count of seconds, mapped by the program's clock shift and by the test.
class ClockShift {
public:
    ClockShift() : mPath(std::filesystem::temp_directory_path() / ("peer_clock_" + std::to_string(::getpid())))
    {
        const int fd = ::open(mPath.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
        const int64_t zero = 0;
        if (fd >= 0 && ::write(fd, &zero, sizeof(zero)) == sizeof(zero)) {
            void* mapped = ::mmap(nullptr, sizeof(int64_t), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
            if (mapped != MAP_FAILED) mShift = static_cast<volatile int64_t*>(mapped);
        }
        if (fd >= 0) ::close(fd);
    }
    ~ClockShift()
    {
        if (mShift != nullptr) ::munmap(const_cast<int64_t*>(mShift), sizeof(int64_t));
        std::error_code ec;
        std::filesystem::remove(mPath, ec);
    }
    bool ok() const { return mShift != nullptr; }
    std::vector<std::string> Env() const
    {
        return {"LD_PRELOAD=" + std::string(PEER_CLOCK_SHIFT_LIBRARY), "PEER_CLOCK_SHIFT_FILE=" + mPath.string()};
    }
    void Set(int64_t seconds) { *mShift = seconds; }
    int64_t seconds() const { return *mShift; }

private:
    std::filesystem::path mPath;
    volatile int64_t* mShift = nullptr;
};

// A LOGIN stamped on the program's clock.
Json LoginAt(TestClient& client, int64_t shift)
{
    servertest::Tamper onPeerClock;
    onPeerClock.timestamp = std::to_string(servertest::NowSeconds() + shift);
    return client.Send("LOGIN", Json::object(), onPeerClock);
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
    const int64_t later = 24 * 3600 + 700;
    clock.Set(later);
    long back = 0;
    for (int i = 0; i < 60; ++i) {
        TestClient next(peer.port(), "/server/", "device-next-" + std::to_string(i));
        const Json reply = LoginAt(next, later);
        ASSERT_EQ(reply.value("code", 0), 200) << reply.dump() << " (is the clock shift loaded?)";
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        back = peer.RssKiB();
        if (back - before < (after - before) / 5) break;
    }
    std::printf("resident memory: %.1f MiB before the devices, %.1f MiB after 100,000 of them, %.1f MiB a day later\n",
                before / 1024.0, after / 1024.0, back / 1024.0);
    EXPECT_GT(after - before, 32 * 1024) << "the devices cost the program memory";
    EXPECT_LT(back - before, (after - before) / 5) << "what the devices held was not given back";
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
