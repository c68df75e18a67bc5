// The lumo_server program's own peak memory while eight addresses at once send the largest bodies
// the peer reads (a million values each, signed): it stays about what checking one of them costs,
// far below what the bodies would cost held together, and another address's LOGINs are answered
// 200 meanwhile, many for each body.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "data/player/JsonLimits.h"
#include "tests/server/PeerProcess.h"
#include "tests/server/RawConnection.h"
#include "tests/server/TestClient.h"

using servertest::Json;
using servertest::RawConnection;
using servertest::TestClient;

namespace {

using Clock = std::chrono::steady_clock;

// A body sent back (503) is sent again until it is answered; only a peer that never lets the body
// in hand go misses this, however slowly a loaded machine checks the bodies.
constexpr std::chrono::seconds kBodiesTime{600};
// LOGINs answered per body while the bodies are in hand. Checking one body costs hundreds of times
// what a LOGIN costs, on any machine at any load; LOGINs that waited for the checks would each get
// about one check's time, a handful of answers in all.
constexpr int kLoginsPerBody = 5;

// A signed LOGIN whose data holds lists of one-key objects up to the caps: every object costs a
// container, its key and its value while the body is checked.
std::string LargestLogin(const std::string& device, int64_t timestamp)
{
    constexpr std::size_t kPerList = JsonLimits::kMaxArrayElements / 2;
    constexpr std::size_t kLists = JsonLimits::kMaxValues / (2 * kPerList) - 1;
    std::string list = "[";
    std::string signedList;
    for (std::size_t i = 0; i < kPerList; ++i) {
        list += i == 0 ? "{\"a\":0}" : ",{\"a\":0}";
        signedList += i == 0 ? "a=0" : "&a=0";
    }
    list += "]";
    std::string lists = "[";
    std::string signedLists;
    for (std::size_t i = 0; i < kLists; ++i) {
        lists += (i == 0 ? "" : ",") + list;
        signedLists += (i == 0 ? "" : "&") + signedList;
    }
    lists += "]";
    const std::string ts = std::to_string(timestamp);
    const std::string signature = servertest::HmacSha1Hex(
        servertest::kTestKey, "action=LOGIN&data=token=" + device + "&x=" + signedLists + "&timestamp=" + ts);
    return "{\"op\":\"LOGIN\",\"data\":{\"token\":\"" + device + "\",\"x\":" + lists + "},\"timestamp\":\"" + ts +
           "\",\"signature\":\"" + signature + "\"}";
}

// What one program held at its peak while `count` addresses at once sent the largest bodies, and
// what the LOGINs of another address saw meanwhile.
struct Through {
    long baseKiB = 0, peakKiB = 0;
    int answered = 0, meanwhile = 0, failed = 0;
    double worst = 0;
    std::string refusal;
};

Through LargestBodiesFrom(int count)
{
    Through seen;
    servertest::PeerProcess peer;
    // One heap for all its threads: each thread's heap of its own keeps what it freed for a time,
    // and how much of it is resident at the peak moves with how the machine's load orders the
    // threads (233-406 MB seen for the same eight bodies). With one heap, what is freed is used
    // again, so the peak is what the program holds at once, whatever the load.
    peer.extraEnv = {"MALLOC_ARENA_MAX=1"};
    if (!peer.Start()) {
        seen.refusal = "the program did not start";
        return seen;
    }
    seen.baseKiB = peer.RssKiB();
    std::vector<std::string> bodies;
    for (int a = 0; a < count; ++a) {
        bodies.push_back(LargestLogin("device-large-" + std::to_string(a), servertest::NowSeconds()));
    }
    std::atomic<int> answered{0};
    std::mutex refusalMutex;
    std::vector<std::thread> senders;
    const auto bodiesEnd = Clock::now() + kBodiesTime;
    for (int a = 0; a < count; ++a) {
        senders.emplace_back([&, a] {
            const std::string& body = bodies[static_cast<std::size_t>(a)];
            // A body that finds another in hand is sent back (503) to be sent again.
            while (Clock::now() < bodiesEnd) {
                RawConnection connection(peer.port(), ("127.0.0." + std::to_string(2 + a)).c_str());
                connection.Send(
                    "POST /server/ HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                    "Content-Length: " +
                    std::to_string(body.size()) + "\r\n\r\n");
                connection.Send(body);
                const std::string reply = connection.ReadReply(std::chrono::seconds(60));
                if (reply.find("\"code\":200") != std::string::npos) {
                    ++answered;
                    return;
                }
                if (reply.find(" 503 ") == std::string::npos) {
                    std::lock_guard<std::mutex> lock(refusalMutex);
                    if (seen.refusal.empty()) seen.refusal = reply.empty() ? "no reply" : reply.substr(0, 300);
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        });
    }
    // Another address logs in meanwhile, each time on a fresh connection; what counts is how many
    // are answered before the last body is, not how long each took.
    int logins = 0;
    while (answered < count && logins < 400) {
        TestClient client(peer.port(), "/server/", "device-bystander-" + std::to_string(logins++ % 8));
        const auto start = Clock::now();
        seen.failed += client.Login().value("code", 0) != 200;
        seen.worst = std::max(seen.worst, std::chrono::duration<double>(Clock::now() - start).count());
        seen.meanwhile += answered < count ? 1 : 0;
    }
    for (auto& sender : senders) sender.join();
    seen.answered = answered;
    seen.peakKiB = peer.PeakKiB();
    return seen;
}

TEST(PeerMemoryTest, LargestBodiesFromEightAddressesCostAboutOneBodysCheck)
{
    constexpr int kAddresses = 8;
    // What checking one such body costs the program, alone, then eight sent at once: one at a time,
    // the eight cost about one check (and the bodies waiting, 3.6 MB each); held together, eight.
    const Through one = LargestBodiesFrom(1);
    ASSERT_EQ(one.answered, 1) << "first refused: " << one.refusal;
    const Through eight = LargestBodiesFrom(kAddresses);
    const double oneCheck = static_cast<double>(one.peakKiB - one.baseKiB);
    const double eightAtOnce = static_cast<double>(eight.peakKiB - eight.baseKiB);
    std::printf(
        "peak resident memory over the program's own before them: %.0f MB through one largest body, %.0f MB "
        "through %d at once (%.2f times); %d LOGINs answered while bodies were in hand (the longest %.3f s)\n",
        oneCheck / 1024.0, eightAtOnce / 1024.0, kAddresses, eightAtOnce / oneCheck, eight.meanwhile, eight.worst);
    EXPECT_EQ(eight.answered, kAddresses) << "first refused: " << eight.refusal;
    EXPECT_EQ(eight.failed, 0);
    EXPECT_GE(eight.meanwhile, kLoginsPerBody * kAddresses) << "the LOGINs waited for the bodies' checks";
    // Two checks at once would cost twice one; the bodies waiting add about a third of one.
    EXPECT_LT(eightAtOnce, 1.75 * oneCheck) << "more than one body was checked at a time";
}

}  // namespace
