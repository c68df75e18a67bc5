// A server that answers the LOGIN with an object of half a million keys (a hostile or broken
// server, 6 MB, under the client's size cap): the game refuses the reply at once and reaches the
// hall as it does without a server, instead of freezing its start-up while it builds the object.

#include "tests/support/GameWorld.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "data/net/ServerDef.h"
#include "engine/settings/Settings.h"

namespace {

TEST(HostileReply, ALoginReplyOfHalfAMillionKeysIsRefusedAndTheHallIsReached)
{
    std::string wide = "{\"code\":200,\"data\":{\"uid\":10001";
    for (int i = 0; i < 500000; ++i) wide += ",\"k" + std::to_string(i) + "\":1";
    wide += "}}";
    httplib::Server http;
    std::atomic<int> logins{0};
    http.Post("/server/", [&](const httplib::Request&, httplib::Response& res) {
        ++logins;
        res.set_content(wide, "application/json");
    });
    const int port = http.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { http.listen_after_bind(); });
    while (!http.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

    {
        gametest::GameWorld world(gametest::WithoutPeer());
        engine::Settings::Global().Set("ServerURL_Dis_Belvane", "http://127.0.0.1:" + std::to_string(port) + "/server/");
        ServerDef::ResetForTests();
        const auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(world.BootToHall());
        std::printf("hall reached %.2f s after the start, %d LOGIN replies of %zu bytes refused\n",
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), logins.load(),
                    wide.size());
        EXPECT_GE(logins.load(), 1);
    }
    http.stop();
    serving.join();
}

}  // namespace
