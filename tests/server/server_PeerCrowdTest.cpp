// Crowds at a phone game's scale: hundreds of addresses holding the peer's connection slots or its
// bodies in flight while a player from another address plays with the game's own 5 s time-out, and
// a hundred players behind one address (a carrier's shared address), each on its own connection.
// Every client connects from a loopback address of its own, as the other machines would; the peer
// runs with its own times (a header's 10 s, a body's rate), as it does in the field.

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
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
// Fewer rounds where every call costs many times more (the sanitizers); the crowds keep their size,
// which is what makes them a crowd.
constexpr int kScale = PEER_FLOOD_SCALE;
// The game gives up on a request after this long and sends it again later.
constexpr auto kGameTimeout = 5s;

/// The loopback address of crowd member `i` (127.0.10.1 on, 200 to a block).
std::string CrowdAddress(int i)
{
    return "127.0." + std::to_string(10 + i / 200) + "." + std::to_string(1 + i % 200);
}

/// The descriptors a test of thousands of connections needs (both ends are in this process).
void RaiseDescriptorLimit()
{
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }
}

double Seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

/// Many addresses, each opening `each` connections that drip their headers a byte a second (inside
/// any silence allowance) and that open again 200 ms after the peer closes them, for as long as
/// the crowd runs: one thread drives them all, non-blocking.
class DripCrowd {
public:
    DripCrowd(int port, int addresses, int each) : mPort(port)
    {
        for (int a = 0; a < addresses; ++a) {
            for (int i = 0; i < each; ++i) mDrips.push_back(Drip{CrowdAddress(a)});
        }
    }

    void Run(const std::atomic<bool>& stop)
    {
        auto nextDrip = Clock::now() + 1s;
        std::vector<pollfd> waits;
        std::vector<std::size_t> which;
        while (!stop) {
            const auto now = Clock::now();
            int up = 0;
            for (Drip& d : mDrips) {
                if (d.fd < 0 && now >= d.retry) Open(d, now);
                up += d.up ? 1 : 0;
            }
            mUp = up;
            mAttempted = true;
            waits.clear();
            which.clear();
            for (std::size_t i = 0; i < mDrips.size(); ++i) {
                if (mDrips[i].fd < 0) continue;
                waits.push_back(pollfd{mDrips[i].fd, static_cast<short>(mDrips[i].up ? POLLIN : POLLOUT), 0});
                which.push_back(i);
            }
            if (::poll(waits.data(), waits.size(), 100) < 0) continue;
            for (std::size_t k = 0; k < waits.size(); ++k) {
                if (waits[k].revents == 0) continue;
                Drip& d = mDrips[which[k]];
                if (!d.up) {
                    int error = 0;
                    socklen_t length = sizeof(error);
                    if (::getsockopt(d.fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) {
                        Close(d, Clock::now());
                        continue;
                    }
                    d.up = true;
                    ++mConnects;
                    if (!SendAll(d.fd, "POST /server/ HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Drip: ")) Close(d, Clock::now());
                    continue;
                }
                char buffer[4096];
                const ssize_t got = ::recv(d.fd, buffer, sizeof(buffer), MSG_DONTWAIT);
                if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) Close(d, Clock::now());
            }
            if (Clock::now() >= nextDrip) {
                nextDrip = Clock::now() + 1s;
                for (Drip& d : mDrips) {
                    if (d.up && !SendAll(d.fd, "x")) Close(d, Clock::now());
                }
            }
        }
        for (Drip& d : mDrips) {
            if (d.fd >= 0) ::close(d.fd);
            d.fd = -1;
        }
    }

    /// Connections that were open at the last look, and connects that succeeded in all.
    int up() const { return mUp; }
    long connects() const { return mConnects; }
    /// Every connection has been tried once.
    bool attempted() const { return mAttempted; }

private:
    struct Drip {
        std::string from;
        int fd = -1;
        bool up = false;
        Clock::time_point retry{};
    };

    void Open(Drip& d, Clock::time_point now)
    {
        d.fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (d.fd < 0) {
            d.retry = now + 200ms;
            return;
        }
        sockaddr_in source{};
        source.sin_family = AF_INET;
        inet_pton(AF_INET, d.from.c_str(), &source.sin_addr);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(mPort));
        inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
        if (::bind(d.fd, reinterpret_cast<sockaddr*>(&source), sizeof(source)) != 0 ||
            (::connect(d.fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 && errno != EINPROGRESS)) {
            Close(d, now);
        }
    }

    static void Close(Drip& d, Clock::time_point now)
    {
        ::close(d.fd);
        d.fd = -1;
        d.up = false;
        d.retry = now + 200ms;
    }

    static bool SendAll(int fd, std::string_view bytes)
    {
        while (!bytes.empty()) {
            const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (sent <= 0) return false;
            bytes.remove_prefix(static_cast<std::size_t>(sent));
        }
        return true;
    }

    int mPort;
    std::vector<Drip> mDrips;
    std::atomic<int> mUp{0};
    std::atomic<long> mConnects{0};
    std::atomic<bool> mAttempted{false};
};

class PeerCrowdTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RaiseDescriptorLimit();
        mOptions.signKey = servertest::kTestKey;
    }
    void Start() { ASSERT_TRUE(mServer.Start(mOptions)) << mServer.LastError(); }

    /// A player of another machine (127.0.1.1) with the game's time-out, on a fresh connection.
    TestClient Player()
    {
        TestClient player(mServer.port(), "/server/", "device-player");
        player.ConnectFrom("127.0.1.1");
        player.SetTimeout(kGameTimeout);
        return player;
    }

    /// While the crowd runs (started by `crowd`, which returns once it holds what it takes), the
    /// player plays `rounds` rounds `pace` apart, each on a fresh connection (a new slot, a new
    /// body): a LOGIN with a nonce of its own, then an UPLOAD of 64 KiB. Every one must be answered
    /// 200 within the game's time-out, as the game sees it.
    void PlayerAnsweredDuring(const std::function<void()>& crowd, int rounds, std::chrono::milliseconds pace)
    {
        {
            TestClient player = Player();
            ASSERT_EQ(player.Login().value("code", 0), 200);
            ASSERT_EQ(player.Send("CREATE", {{"Uid", 0}, {"CharLevel", 5}, {"CharName", "player"}}).value("code", 0), 200);
        }
        crowd();
        const std::string filler(64 * 1024, 'u');
        int answered = 0, count = 0;
        double worst = 0;
        std::string firstFailure;
        for (int round = 0; round < rounds; ++round) {
            TestClient player = Player();
            for (int step = 0; step < 2; ++step, ++count) {
                const auto start = Clock::now();
                Json reply;
                if (step == 0) {
                    reply = player.Send("LOGIN", {{"nonce", round}});
                    if (reply.value("code", 0) == 200) player.SetSession(reply["data"].value("token", ""));
                } else {
                    reply = player.Send("UPLOAD", {{"Uid", 0}, {"CharLevel", 5}, {"KV", filler + std::to_string(round)}});
                }
                const double took = Seconds(Clock::now() - start);
                worst = std::max(worst, took);
                const bool ok = reply.value("code", 0) == 200 && took < Seconds(kGameTimeout);
                answered += ok ? 1 : 0;
                if (!ok && firstFailure.empty()) {
                    firstFailure = "round " + std::to_string(round) + " after " + std::to_string(took) +
                                   " s: " + reply.dump().substr(0, 160);
                }
            }
            if (answered + 6 < count) break;  // failing already
            std::this_thread::sleep_for(pace);
        }
        std::printf("the player of another address: %d of %d answered 200 within %lld s (worst %.3f s)\n", answered, count,
                    static_cast<long long>(kGameTimeout.count()), worst);
        EXPECT_EQ(answered, count) << "first failed: " << firstFailure;
    }

    server::GameServer::Options mOptions;
    server::GameServer mServer;
};

TEST_F(PeerCrowdTest, ThreeHundredAddressesDrippingHeadersLeaveASlotForAPlayer)
{
    Start();
    // 31 connections an address, 9,300 in all against 4,000 slots, each taken again as soon as it
    // is let go: the slots stay full through the whole run.
    DripCrowd crowd(mServer.port(), 300, 31);
    std::atomic<bool> stop{false};
    std::thread drips;
    PlayerAnsweredDuring(
        [&] {
            drips = std::thread([&] { crowd.Run(stop); });
            while (!crowd.attempted()) std::this_thread::sleep_for(50ms);
            // Until the crowd's first headers run out of time, the slots it took are its own.
            std::this_thread::sleep_for(3s);
        },
        // Rounds spanning the header time (10 s) twice: slots let go are taken again meanwhile.
        std::max(4, 12 / kScale), 2000ms);
    std::printf("the crowd: %d connections open at the end, %ld connects in all\n", crowd.up(), crowd.connects());
    stop = true;
    if (drips.joinable()) drips.join();
}

TEST_F(PeerCrowdTest, TwoHundredPlayersBehindOneAddressKeepTheirSlotsBesideADripFlood)
{
    // Half the slots, the same crowd (300 addresses dripping 31 headers each, 9,300 against 2,000):
    // lighter on descriptors, as full. Two hundred phones behind one carrier address log in first,
    // then play at the game's pace (a save every 10 to 30 s, the first within 10 s) with its 5 s
    // time-out, each on its own kept-alive connection, sending again at once what got no answer.
    mOptions.connectionSlots = 2000;
    Start();
    constexpr int kPlayers = 200;
    const std::string carrier = "127.0.9.1";
    std::vector<std::unique_ptr<TestClient>> phones;
    for (int p = 0; p < kPlayers; ++p) {
        phones.push_back(std::make_unique<TestClient>(mServer.port(), "/server/", "device-phone-" + std::to_string(p)));
        phones.back()->ConnectFrom(carrier);
        phones.back()->SetTimeout(kGameTimeout);
    }
    struct Save {
        int tries = 0;
        double took = 0;  // from its first try to its answer
        bool answered = false;
    };
    std::vector<std::vector<Save>> saves(kPlayers);
    std::atomic<bool> stop{false}, play{false};
    std::vector<std::thread> players;
    std::atomic<int> ready{0}, playing{0}, saved{0};
    for (int p = 0; p < kPlayers; ++p) {
        players.emplace_back([&, p] {
            TestClient& phone = *phones[static_cast<std::size_t>(p)];
            const bool in =
                phone.Login().value("code", 0) == 200 &&
                phone.Send("CREATE", {{"Uid", 0}, {"CharLevel", 1}, {"CharName", "phone"}}).value("code", 0) == 200;
            ++ready;
            if (!in) return;
            ++playing;
            while (!play && !stop) std::this_thread::sleep_for(20ms);
            // Each phone its own pace, the same every run.
            unsigned seed = 7919u * static_cast<unsigned>(p + 1);
            auto next = [&seed](int from, int to) {
                seed = seed * 1103515245u + 12345u;
                return std::chrono::milliseconds(from + static_cast<int>((seed >> 8) % static_cast<unsigned>(to - from)));
            };
            auto due = Clock::now() + next(0, 10000);
            for (int level = 2; !stop; ++level) {
                while (Clock::now() < due && !stop) std::this_thread::sleep_for(50ms);
                if (stop) break;
                Save save;
                const auto first = Clock::now();
                while (!save.answered && save.tries < 100 && Clock::now() - first < 20s) {
                    ++save.tries;
                    save.answered = phone.Send("UPLOAD", {{"Uid", 0}, {"CharLevel", level}}).value("code", 0) == 200;
                }
                save.took = Seconds(Clock::now() - first);
                saves[static_cast<std::size_t>(p)].push_back(save);
                if (saves[static_cast<std::size_t>(p)].size() == 1) ++saved;
                due = Clock::now() + next(10000, 30000);
            }
        });
    }
    DripCrowd crowd(mServer.port(), 300, 31);
    std::thread drips;
    PlayerAnsweredDuring(
        [&] {
            while (ready < kPlayers) std::this_thread::sleep_for(50ms);
            drips = std::thread([&] { crowd.Run(stop); });
            while (!crowd.attempted()) std::this_thread::sleep_for(50ms);
            // The crowd holds every slot it can take before the phones play.
            std::this_thread::sleep_for(3s);
            play = true;
        },
        // Rounds spanning the header time (10 s) and the idle allowance (15 s) twice over.
        std::max(4, 15 / kScale), 2000ms);
    // Every phone makes its first save within 10 s of play, however few rounds the other had.
    for (const auto end = Clock::now() + 60s; saved < playing && Clock::now() < end;) std::this_thread::sleep_for(100ms);
    stop = true;
    for (auto& t : players) t.join();
    if (drips.joinable()) drips.join();
    int count = 0, first = 0, withinTwo = 0, unanswered = 0, most = 0;
    std::vector<double> took;
    for (const auto& phone : saves) {
        for (const Save& save : phone) {
            ++count;
            first += save.answered && save.tries == 1 ? 1 : 0;
            withinTwo += save.answered && save.tries <= 2 ? 1 : 0;
            unanswered += save.answered ? 0 : 1;
            most = std::max(most, save.tries);
            if (save.answered) took.push_back(save.took);
        }
    }
    std::sort(took.begin(), took.end());
    const double p90 = took.empty() ? 0 : took[took.size() * 9 / 10];
    const double worst = took.empty() ? 0 : took.back();
    std::printf(
        "%d saves of %d phones behind one address: %d answered at the first try, %d within two, %d never; "
        "at most %d tries; the answered, first try to answer p90 %.3f s, max %.3f s; the crowd: %ld connects\n",
        count, kPlayers, first, withinTwo, unanswered, most, p90, worst, crowd.connects());
    EXPECT_GE(count, kPlayers) << "the phones did not play";
    EXPECT_GE(withinTwo * 100, count * 99) << "fewer than 99% answered within two tries";
    EXPECT_EQ(unanswered, 0);
    EXPECT_LT(worst, Seconds(kGameTimeout)) << "a save answered later than the game's time-out from its first try";
}

TEST_F(PeerCrowdTest, TwoHundredFiftySixAddressesHoldingBodiesLeaveRoomForAPlayer)
{
    Start();
    // Each address holds a body of 128 KiB (a 256th of the bodies in flight: together they fill
    // them), kept alive by a chunk extension dripped a byte at a time, and sends it again as soon
    // as the peer lets it go (its data rate closes it within seconds).
    constexpr int kAddresses = 256;
    const std::string chunk = "20000\r\n" + std::string(128 * 1024, ' ') + "\r\n";
    std::atomic<bool> stop{false};
    std::atomic<int> started{0};
    std::atomic<long> bodies{0};
    std::vector<std::thread> crowd;
    auto hold = [&](int a) {
        const std::string from = CrowdAddress(a);
        bool first = true;
        while (!stop) {
            RawConnection body(mServer.port(), from.c_str());
            bool open = body.Send("POST /server/ HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n\r\n") &&
                        body.Send(chunk) && body.Send("1;");
            ++bodies;
            if (first) {
                first = false;
                ++started;
            }
            while (open && !stop) {
                std::this_thread::sleep_for(200ms);
                open = body.Send("x");
            }
            std::this_thread::sleep_for(50ms);
        }
    };
    PlayerAnsweredDuring(
        [&] {
            for (int a = 0; a < kAddresses; ++a) crowd.emplace_back(hold, a);
            while (started < kAddresses) std::this_thread::sleep_for(50ms);
            std::this_thread::sleep_for(1s);
        },
        std::max(5, 20 / kScale), 500ms);
    stop = true;
    for (auto& t : crowd) t.join();
    std::printf("the crowd sent %ld bodies\n", bodies.load());
}

TEST_F(PeerCrowdTest, AHundredPlayersBehindOneAddressEachPlayOnTheirOwnConnection)
{
    Start();
    // A carrier's shared address: a hundred phones log in at once, each keeping its own connection,
    // then play (a CREATE, then an UPLOAD a second) with the game's time-out.
    constexpr int kPlayers = 100;
    constexpr int kUploads = 3;
    std::atomic<int> loggedIn{0}, answered{0};
    std::atomic<bool> go{false};
    std::vector<double> loginTook(kPlayers, -1);
    std::vector<std::string> failures(kPlayers);
    std::vector<std::thread> players;
    for (int p = 0; p < kPlayers; ++p) {
        players.emplace_back([&, p] {
            TestClient player(mServer.port(), "/server/", "device-carrier-" + std::to_string(p));
            player.ConnectFrom("127.0.9.1");
            player.SetTimeout(kGameTimeout);
            while (!go) std::this_thread::yield();
            const auto start = Clock::now();
            const Json login = player.Login();
            loginTook[p] = Seconds(Clock::now() - start);
            if (login.value("code", 0) != 200) {
                failures[p] = "LOGIN: " + login.dump().substr(0, 120);
                return;
            }
            ++loggedIn;
            Json reply = player.Send("CREATE", {{"Uid", 0}, {"CharLevel", 1}, {"CharName", "p" + std::to_string(p)}});
            answered += reply.value("code", 0) == 200 ? 1 : 0;
            for (int u = 0; u < kUploads; ++u) {
                std::this_thread::sleep_for(1s);
                reply = player.Send("UPLOAD", {{"Uid", 0}, {"CharLevel", 2 + u}});
                answered += reply.value("code", 0) == 200 ? 1 : 0;
                if (reply.value("code", 0) != 200 && failures[p].empty())
                    failures[p] = "UPLOAD: " + reply.dump().substr(0, 120);
            }
        });
    }
    const auto start = Clock::now();
    go = true;
    for (auto& t : players) t.join();
    const double worstLogin = *std::max_element(loginTook.begin(), loginTook.end());
    std::printf(
        "%d of %d players behind one address logged in (worst %.3f s), %d of %d later requests answered 200, "
        "in %.1f s\n",
        loggedIn.load(), kPlayers, worstLogin, answered.load(), kPlayers * (1 + kUploads), Seconds(Clock::now() - start));
    const auto failed = std::find_if(failures.begin(), failures.end(), [](const std::string& f) { return !f.empty(); });
    EXPECT_EQ(loggedIn, kPlayers) << (failed != failures.end() ? *failed : "");
    EXPECT_EQ(answered, kPlayers * (1 + kUploads)) << (failed != failures.end() ? *failed : "");
    EXPECT_LT(worstLogin, 10.0) << "all log in within 10 s";
}

}  // namespace
