// The lumo_server program's own peak memory while eight addresses at once send the largest bodies
// the peer reads (a million values each, signed): it stays far below what the bodies would cost
// held together, and another address's LOGINs are answered 200 within a second meanwhile.

#include <atomic>
#include <chrono>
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

TEST(PeerMemoryTest, LargestBodiesFromEightAddressesStayUnder400MB)
{
    servertest::PeerProcess peer;
    ASSERT_TRUE(peer.Start());
    constexpr int kAddresses = 8;
    std::vector<std::string> bodies;
    for (int a = 0; a < kAddresses; ++a) {
        bodies.push_back(LargestLogin("device-large-" + std::to_string(a), servertest::NowSeconds()));
    }
    std::atomic<int> answered{0};
    std::vector<std::thread> senders;
    for (int a = 0; a < kAddresses; ++a) {
        senders.emplace_back([&, a] {
            const std::string& body = bodies[static_cast<std::size_t>(a)];
            // A body that finds another in hand is sent back (503) to be sent again.
            for (int attempt = 0; attempt < 600; ++attempt) {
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
                if (reply.find(" 503 ") == std::string::npos) return;
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        });
    }
    // Another address logs in meanwhile, each time on a fresh connection.
    int logins = 0, slow = 0, failed = 0;
    while (answered < kAddresses && logins < 400) {
        TestClient client(peer.port(), "/server/", "device-bystander-" + std::to_string(logins++ % 8));
        const auto start = Clock::now();
        failed += client.Login().value("code", 0) != 200;
        slow += Clock::now() - start >= std::chrono::seconds(1);
    }
    for (auto& sender : senders) sender.join();
    const double peakMb = static_cast<double>(peer.PeakKiB()) / 1024.0;
    std::printf("peak resident memory %.0f MB through %d bodies of %zu bytes; %d LOGINs meanwhile\n", peakMb,
                kAddresses, bodies[0].size(), logins);
    EXPECT_EQ(answered, kAddresses);
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(slow, 0);
    // One body is checked at a time; what the bodies waiting meanwhile hold moves the peak with how
    // their reads interleave (328 MB seen on a loaded machine, under 300 MB on a quiet one).
    EXPECT_LT(peakMb, 400.0);
}

} // namespace
