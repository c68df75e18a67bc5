// A server that answers code 205 ("log in again") to every command: the whole game, booted to the
// hall on the injected clock, logs in again without a storm. The first 205 after a command that
// succeeded logs in at once, a 205 while a re-login is on its way joins it, and after a re-login
// succeeded the next ones wait a back-off that doubles from 1 s to 60 s.

#include "tests/support/GameWorld.h"

#include "NetTestEnv.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

#include "data/net/ServerDB.h"
#include "data/net/ServerDef.h"
#include "engine/core/Time.h"
#include "engine/settings/Settings.h"

namespace {

/// LOGIN gets a player and a new token; every other command gets `otherCode`.
class ScriptedPeer {
public:
    ScriptedPeer()
    {
        mLocal.http.Post("/server/", [this](const httplib::Request& req, httplib::Response& res) {
            const bool login = req.body.find("\"op\":\"LOGIN\"") != std::string::npos;
            if (login) {
                ++mLogins;
                res.set_content(
                    R"({"code":200,"msg":"ok","data":{"uid":10001,"token":"t)" + std::to_string(mLogins.load()) + R"("}})",
                    "application/json");
            } else {
                ++mOthers;
                res.set_content(R"({"code":)" + std::to_string(otherCode.load()) + "}", "application/json");
            }
        });
        mLocal.Listen();
    }
    std::string Url() const { return mLocal.Url("/server/"); }
    int Logins() const { return mLogins.load(); }
    int Others() const { return mOthers.load(); }

    std::atomic<int> otherCode{205};

private:
    std::atomic<int> mLogins{0};
    std::atomic<int> mOthers{0};
    nettest::LocalServer mLocal;
};

/// A world whose server link goes to the scripted peer, and the game time of every LOGIN sent.
struct PacedWorld {
    PacedWorld() : world(gametest::WithoutPeer())
    {
        engine::Settings::Global().Set("ServerURL_Dis_Belvane", peer.Url());
        ServerDef::ResetForTests();
        world.SetAfterFrame([this] {
            while (static_cast<int>(loginTimes.size()) < peer.Logins()) loginTimes.push_back(engine::Time::timeAsDouble());
        });
    }
    /// Runs until the game time reaches `until` or more LOGINs than `cap` went out (a storm ends early).
    void RunTo(double until, int cap)
    {
        world.RunUntil([&] { return engine::Time::timeAsDouble() >= until || peer.Logins() > cap; }, 200000);
    }

    ScriptedPeer peer;
    gametest::GameWorld world;
    std::vector<double> loginTimes;
};

TEST(ReloginPace, AServerAnswering205ToEverythingGetsAtMostTenLoginsInTheFirstMinute)
{
    PacedWorld w;
    ASSERT_TRUE(w.world.BootToHall());
    w.RunTo(60.0, 10);
    std::printf("%d LOGINs and %d other commands in the first minute\n", w.peer.Logins(), w.peer.Others());
    ASSERT_LE(w.peer.Logins(), 10);
    // 205 still logs in again: the start's LOGIN, one at once, then the back-off's 1, 2, 4, 8 and 16 s.
    ASSERT_GE(w.loginTimes.size(), 7u);
    const double steps[] = {1.0, 2.0, 4.0, 8.0, 16.0};
    for (size_t i = 0; i < std::size(steps); ++i) {
        EXPECT_NEAR(w.loginTimes[i + 2] - w.loginTimes[i + 1], steps[i], 0.35) << "gap after re-login " << i + 1;
    }
    // Later ones come no closer than a minute apart.
    w.RunTo(300.0, 40);
    for (size_t i = 8; i < w.loginTimes.size(); ++i) {
        EXPECT_GE(w.loginTimes[i] - w.loginTimes[i - 1], 59.5) << "re-login " << i;
    }
    EXPECT_LE(w.peer.Logins(), 12);
}

TEST(ReloginPace, ACommandAnsweredWithout205ResetsTheBackOffAndA205ThenLogsInAtOnce)
{
    PacedWorld w;
    ASSERT_TRUE(w.world.BootToHall());
    w.RunTo(20.0, 10);
    const int backedOff = w.peer.Logins();
    // The server recovers: the re-login the back-off waits for succeeds and its ranks get 200.
    w.peer.otherCode = 200;
    w.RunTo(60.0, 20);
    const int recovered = w.peer.Logins();
    EXPECT_EQ(recovered, backedOff + 1) << "the waiting re-login, then no more";
    // The next 205s: the first logs in at once, the one beside it joins that re-login.
    w.peer.otherCode = 205;
    ServerDB::SendGetServerTime(nullptr, nullptr);
    ServerDB::SendGetRank(2, nullptr, nullptr);
    w.world.RunFrames(3);
    EXPECT_EQ(w.peer.Logins(), recovered + 1);
}

}  // namespace
