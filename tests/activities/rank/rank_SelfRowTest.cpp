// The leaderboards' own row over the booted hall: the player in the top 50, then pushed out of it
// by other players at the peer, and board numbers too long for 64 bits from a server that sends
// them (a relay in front of the peer rewrites its replies).

#include "tests/support/GameWorld.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "activities/rank/RankItem.h"
#include "activities/rank/RankWin.h"
#include "data/net/ServerDef.h"
#include "engine/core/GameObject.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/settings/Settings.h"
#include "engine/ui/text/Text.h"
#include "framework/services/EventManger.h"
#include "framework/services/EventName.h"
#include "framework/ui/PanelManager.h"
#include "server/GameServer.h"
#include "tests/activities/task/task_Support.h"
#include "tests/server/TestClient.h"
#include "tests/support/LocalServer.h"

namespace {

using Json = nlohmann::ordered_json;

RankWin& Win()
{
    return *PanelManager::Instance()->GetWindow<RankWin>();
}

/// The self row of a board as "rank | name | score".
std::string SelfRow(int board)
{
    RankBhvr* view = Win().mUIResView();
    RankItem* row = view ? (board == 1 ? view->_selfTraceInfo.Get() : view->_selfLevelInfo.Get()) : nullptr;
    if (!row) return "<no self row>";
    auto text = [](engine::Text* t) { return t ? t->text() : std::string("?"); };
    return text(row->_indexNum.Get()) + " | " + text(row->_name.Get()) + " | " + text(row->_infoWords.Get());
}

/// Players "rank-seed-<from..to>" at the peer, each with the score its function gives on board 1.
void Seed(gametest::GameWorld& world, int from, int to, const std::function<int64_t(int)>& score)
{
    for (int i = from; i <= to; ++i) {
        servertest::TestClient client(world.peer()->port(), "/server/", "rank-seed-" + std::to_string(i));
        ASSERT_EQ(client.Login().value("code", 0), 200);
        ASSERT_EQ(
            client.Send("CREATE", {{"Uid", 0}, {"CharName", "玩家" + std::to_string(i)}, {"CharLevel", 5}}).value("code", 0),
            200);
        ASSERT_EQ(client.Send("UPDATE_RANK", {{"rankScore", score(i)}, {"rankType", 1}}).value("code", 0), 200);
    }
}

std::string CountdownText()
{
    engine::GameObject* object = gametest::GameWorld::Find("Rank/Panel/_refreshTime");
    engine::Text* text = object ? object->GetComponent<engine::Text>() : nullptr;
    return text ? text->text() : std::string();
}

void Open(gametest::GameWorld& world)
{
    PanelManager::Instance()->GetWindowByName("RankWin")->Show();
    ASSERT_TRUE(world.RunUntil([] { return Win().IsActive() && Win().isCanHide(); }, 300, "the leaderboards"));
    world.RunFrames(60);
}

/// An HTTP server in front of the peer that hands every request on and lets a test rewrite the
/// GET_RANK replies on their way back.
class Relay {
public:
    Relay(int peerPort, std::function<void(Json&)> rewrite) : mRewrite(std::move(rewrite))
    {
        mLocal.http.Post("/server/", [this, peerPort](const httplib::Request& req, httplib::Response& res) {
            httplib::Client peer("127.0.0.1", peerPort);
            const auto answer = peer.Post("/server/", req.body, "application/json");
            if (!answer) {
                res.status = 502;
                return;
            }
            std::string body = answer->body;
            const Json request = Json::parse(req.body, nullptr, false);
            if (request.is_object() && request.value("op", "") == "GET_RANK") {
                Json reply = Json::parse(body, nullptr, false);
                if (reply.is_object()) {
                    mRewrite(reply);
                    body = reply.dump();
                }
            }
            res.set_content(body, "application/json");
        });
        mLocal.Listen();
    }
    std::string Url() const { return mLocal.Url("/server/"); }

private:
    std::function<void(Json&)> mRewrite;
    gametest::LocalServer mLocal;
};

TEST(RankSelfRow, ThePlayerPushedOutOfTheTopFiftyShowsDashesOnBothTabs)
{
    gametest::GameWorld world;
    tasktest::SeedRecord([](PlayerSimpleData& r) { r.GuideStep = 5; });
    ASSERT_NO_FATAL_FAILURE(Seed(world, 1, 60, [](int i) { return 1000 * i; }));
    ASSERT_TRUE(world.BootToHall());
    world.RunFrames(30);  // the login and the book's uploads
    EventManger::Instance().Trigger(EventName::EVENT_CHALLENGE_SCORE, {engine::Value(45500u)});
    world.RunFrames(10);
    Open(world);
    const std::string inTop = SelfRow(1);
    ASSERT_EQ(inTop.substr(0, 5), "16 | ") << inTop;
    ASSERT_NE(inTop.find(" | 45500 分"), std::string::npos) << inTop;

    // Forty better players arrive; the next refresh (after the half-hour countdown) has the player 56th.
    ASSERT_NO_FATAL_FAILURE(Seed(world, 61, 100, [](int i) { return 50000 + 100 * i; }));
    world.host().SetFrameTime(0.5);
    ASSERT_TRUE(world.RunUntil([] { return CountdownText() == " 00:01"; }, 4000, "the last second"));
    ASSERT_TRUE(world.RunUntil([] { return CountdownText() == " 30:00"; }, 12, "the next refresh"));
    world.host().SetFrameTime(1.0 / 60.0);
    world.RunFrames(30);
    EXPECT_EQ(SelfRow(1), "- | - - | - 分");
    ASSERT_TRUE(world.Tap("Rank/Panel/Tabs/_toggleTrace2"));
    world.RunFrames(3);
    const std::string stage = SelfRow(2);  // alone on the stage board
    EXPECT_EQ(stage.substr(0, 4), "1 | ") << stage;
    EXPECT_NE(stage.find(" | 1 关"), std::string::npos) << stage;
    ASSERT_TRUE(world.Tap("Rank/Panel/Tabs/_toggleTrace1"));
    world.RunFrames(3);
    EXPECT_EQ(SelfRow(1), "- | - - | - 分");
}

TEST(RankSelfRow, NumbersBeyondSixtyFourBitsSaturateAndTheBoardIsStillDrawn)
{
    gametest::GameWorld world;
    tasktest::SeedRecord([](PlayerSimpleData& r) { r.GuideStep = 5; });
    ASSERT_NO_FATAL_FAILURE(Seed(world, 1, 3, [](int i) { return 1000 * i; }));
    Relay relay(world.peer()->port(), [](Json& reply) {
        if (!reply.contains("data") || !reply["data"].is_object()) return;
        Json& data = reply["data"];
        data["rank"] = "9999999999999999999";  // 19 digits, past the largest 64-bit number
        if (data.contains("infos") && !data["infos"].empty()) {
            data["infos"][0]["score"] = "123456789012345678901234";
            data["infos"][0]["rank"] = 1;
        }
        if (data.contains("infos") && data["infos"].size() > 1) data["infos"][1]["score"] = 1e30;
    });
    engine::Settings::Global().Set("ServerURL_Dis_Belvane", relay.Url());
    ServerDef::ResetForTests();
    ASSERT_TRUE(world.BootToHall());
    world.RunFrames(30);
    Open(world);
    ASSERT_EQ(RankWin::GetItemInfo(1, 1).CharName, "玩家3");
    EXPECT_EQ(RankWin::GetItemInfo(1, 1).score, INT64_MAX);
    EXPECT_EQ(RankWin::GetItemInfo(1, 2).score, INT64_MAX);
    EXPECT_EQ(RankWin::GetItemInfo(1, 3).score, 1000);
    EXPECT_EQ(SelfRow(1), "- | - - | - 分");
}

}  // namespace
