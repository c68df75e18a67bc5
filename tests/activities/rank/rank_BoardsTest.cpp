// The leaderboards over the booted hall with the peer: players seeded through the peer's own
// protocol, both boards with medals, units and the player's own row, the 30-minute countdown, the
// boards kept between openings, every failure notice, names, bad replies, and dragging a list.

#include "tests/support/GameWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "activities/rank/RankItem.h"
#include "activities/rank/RankWin.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/ui/widgets/LoopScrollRect.h"
#include "engine/ui/text/Text.h"
#include "framework/services/EventManger.h"
#include "framework/services/EventName.h"
#include "framework/services/Log.h"
#include "framework/ui/PanelManager.h"
#include "server/GameServer.h"
#include "tests/activities/task/task_Support.h"
#include "tests/server/TestClient.h"
#include "tests/support/WorldQueries.h"

namespace {

using gametest::TextAt;
using gametest::Shown;
using Json = nlohmann::ordered_json;

RankWin& Win()
{
    return *PanelManager::Instance()->GetWindow<RankWin>();
}

/// A self row's texts ("_indexNum", "_name", "_infoWords"); the row names itself after its rank.
std::string SelfText(int board, const char* part)
{
    RankBhvr* view = PanelManager::Instance()->GetWindow<RankWin>()->mUIResView();
    RankItem* row = view ? (board == 1 ? view->_selfTraceInfo.Get() : view->_selfLevelInfo.Get()) : nullptr;
    engine::Transform* t = row ? row->transform()->Find(part) : nullptr;
    engine::Text* text = t ? t->gameObject()->GetComponent<engine::Text>() : nullptr;
    return text ? text->text() : std::string("<missing self row>");
}

engine::LoopVerticalScrollRect* List(const char* name)
{
    engine::GameObject* object = gametest::GameWorld::Find(std::string("Rank/Panel/") + name);
    return object ? object->GetComponent<engine::LoopVerticalScrollRect>() : nullptr;
}

/// The row at a list position (from 0) of a board's list, "" when it is not in view.
std::string RowAt(const char* list, int index)
{
    engine::LoopVerticalScrollRect* loop = List(list);
    if (!loop) return "";
    for (const auto& [i, cell] : loop->visibleCells()) {
        if (i == index && cell) return std::string("Rank/Panel/") + list + "/Content/" + cell->name();
    }
    return "";
}

/// Counts the board replies the window receives (its debug line per reply).
struct ReplyCount {
    int replies = 0;
    ReplyCount()
    {
        Log::SetSink([this](LogType, const std::string& line, const engine::Object*) {
            if (line.find("RefreshRank success: ") != std::string::npos) ++replies;
        });
    }
    ~ReplyCount() { Log::SetSink(nullptr); }
};

class Boards : public ::testing::Test {
protected:
    /// Boots with the peer; players i = 1..count hold score 1000 i on board 1 and stage 100 + i on board 2.
    void Start(int count, const std::function<std::string(int)>& name = {})
    {
        world = std::make_unique<gametest::GameWorld>();
        tasktest::SeedRecord([](PlayerSimpleData& r) { r.GuideStep = 5; });
        for (int i = 1; i <= count; ++i) {
            servertest::TestClient client(world->peer()->port(), "/server/", "rank-seed-" + std::to_string(i));
            ASSERT_EQ(client.Login().value("code", 0), 200);
            const std::string who = name ? name(i) : "玩家" + std::to_string(i);
            ASSERT_EQ(client.Send("CREATE", {{"Uid", 0}, {"CharName", who}, {"CharLevel", 5}, {"Stage", 100 + i}})
                          .value("code", 0),
                      200);
            ASSERT_EQ(client.Send("UPDATE_RANK", {{"rankScore", 1000 * i}, {"rankType", 1}}).value("code", 0), 200);
            ASSERT_EQ(client.Send("UPDATE_RANK", {{"rankScore", 100 + i}, {"rankType", 2}}).value("code", 0), 200);
        }
        ASSERT_TRUE(world->BootToHall());
        world->RunFrames(30);  // the login and the book's uploads
    }
    /// Opens the window as the hall's button does and waits for both replies.
    void Open()
    {
        PanelManager::Instance()->GetWindowByName("RankWin")->Show();
        ASSERT_TRUE(world->RunUntil([] { return Win().IsActive() && Win().isCanHide(); }, 300, "the leaderboards"));
        world->RunFrames(60);
    }
    void Close()
    {
        Win().Hide();
        ASSERT_TRUE(world->RunUntil([] { return !Win().IsBindUI(); }, 300, "the close"));
    }
    void TearDown() override { world.reset(); }

    std::unique_ptr<gametest::GameWorld> world;
};

}  // namespace

TEST_F(Boards, FiftyRowsWithMedalsUnitsAndThePlayersOwnRow)
{
    ASSERT_NO_FATAL_FAILURE(Start(60));
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_NE(List("_scrollTraceRect"), nullptr);
    EXPECT_EQ(List("_scrollTraceRect")->totalCount(), 50);
    const std::string first = RowAt("_scrollTraceRect", 0);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(TextAt(first + "/_infoWords"), "60000 分");
    EXPECT_EQ(TextAt(first + "/_name"), "玩家60");
    EXPECT_TRUE(Shown(first + "/_topIndexPic"));
    EXPECT_FALSE(Shown(first + "/_indexNum"));
    EXPECT_TRUE(Shown(RowAt("_scrollTraceRect", 2) + "/_topIndexPic"));
    const std::string fourth = RowAt("_scrollTraceRect", 3);
    EXPECT_FALSE(Shown(fourth + "/_topIndexPic"));
    EXPECT_EQ(TextAt(fourth + "/_indexNum"), "4");
    // The player's own row: outside the top 50.
    EXPECT_EQ(SelfText(1, "_indexNum"), "-");
    EXPECT_EQ(SelfText(1, "_name"), "- -");
    EXPECT_EQ(SelfText(1, "_infoWords"), "- 分");

    ASSERT_TRUE(world->Tap("Rank/Panel/Tabs/_toggleTrace2"));
    world->RunFrames(2);
    EXPECT_EQ(RankWin::GetBoardType(), 2);
    EXPECT_TRUE(Shown("Rank/Panel/_scrollLevelRect"));
    EXPECT_FALSE(Shown("Rank/Panel/_scrollTraceRect"));
    EXPECT_EQ(TextAt(RowAt("_scrollLevelRect", 0) + "/_infoWords"), "160 关");
    EXPECT_TRUE(Shown("Rank/Panel/Tabs/_toggleTrace2/Background/Highlight"));
    EXPECT_FALSE(Shown("Rank/Panel/Tabs/_toggleTrace1/Background/Highlight"));

    // Dragging the list up brings later rows into view.
    const std::string before = RowAt("_scrollLevelRect", 0);
    ASSERT_TRUE(world->Drag(RowAt("_scrollLevelRect", 5), RowAt("_scrollLevelRect", 0), 10));
    world->RunFrames(30);
    int firstShown = 1000;
    ASSERT_NE(List("_scrollLevelRect"), nullptr);
    for (const auto& [i, cell] : List("_scrollLevelRect")->visibleCells()) firstShown = std::min(firstShown, i);
    EXPECT_GT(firstShown, 0);
    EXPECT_FALSE(before.empty());
}

TEST_F(Boards, ANewBestScoreShowsItsRankAfterTheCountdownAndReopeningSendsNothing)
{
    ASSERT_NO_FATAL_FAILURE(Start(60));
    world->host().SetFrameTime(0.25);  // a quarter second a frame: the half hour runs in 7,200 frames
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_EQ(SelfText(1, "_indexNum"), "-");
    EventManger::Instance().Trigger(EventName::EVENT_CHALLENGE_SCORE, {engine::Value(45500u)});
    world->RunFrames(4);

    ReplyCount count;
    ASSERT_NO_FATAL_FAILURE(Close());
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_EQ(count.replies, 0);  // the kept boards, no request
    EXPECT_EQ(SelfText(1, "_indexNum"), "-");

    // At 1,799 s the countdown reads one second; then both boards come again.
    ASSERT_TRUE(world->RunUntil([] { return TextAt("Rank/Panel/_refreshTime") == " 00:01"; }, 8000, "the last second"));
    ASSERT_TRUE(world->RunUntil([&] { return count.replies >= 2; }, 40, "the refresh"));
    // The next tick starts the new half hour.
    ASSERT_TRUE(world->RunUntil([] { return TextAt("Rank/Panel/_refreshTime") == " 30:00"; }, 12, "30:00"));
    EXPECT_EQ(SelfText(1, "_indexNum"), "16");
    EXPECT_EQ(SelfText(1, "_infoWords"), "45500 分");
}

TEST_F(Boards, AReplyDrawsItsOwnBoardWhateverTabIsShownAndShortBoardsFillTenRows)
{
    ASSERT_NO_FATAL_FAILURE(Start(3, [](int i) { return i == 2 ? std::string("小傻子") : "玩家" + std::to_string(i); }));
    RankWin::_rankTypeSelected = 2;  // the last visit ended on the stage board
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_TRUE(Shown("Rank/Panel/_scrollLevelRect"));
    ASSERT_TRUE(world->Tap("Rank/Panel/Tabs/_toggleTrace1"));
    world->RunFrames(2);
    // Board 1's rows, drawn while board 2 was selected, show board 1.
    ASSERT_NE(List("_scrollTraceRect"), nullptr);
    EXPECT_EQ(List("_scrollTraceRect")->totalCount(), 10);
    EXPECT_EQ(TextAt(RowAt("_scrollTraceRect", 0) + "/_infoWords"), "3000 分");
    EXPECT_EQ(TextAt(RowAt("_scrollTraceRect", 1) + "/_name"), "小**");
    // Rows 4 to 10 (list positions 3 to 9; the board holds only the three): dashes and the unit.
    // The list builds the cells in view only: drag it up for the last rows.
    for (int i = 3; i < 10; ++i) {
        if (RowAt("_scrollTraceRect", i).empty()) {
            ASSERT_TRUE(world->Drag(RowAt("_scrollTraceRect", i - 1), RowAt("_scrollTraceRect", 0), 12));
            world->RunSeconds(1.0);
        }
        const std::string row = RowAt("_scrollTraceRect", i);
        ASSERT_FALSE(row.empty()) << i;
        EXPECT_EQ(TextAt(row + "/_indexNum"), "-") << i;
        EXPECT_EQ(TextAt(row + "/_name"), "- -") << i;
        EXPECT_EQ(TextAt(row + "/_infoWords"), "- 分") << i;
    }
}

TEST_F(Boards, FailuresShowTheirNotices)
{
    ASSERT_NO_FATAL_FAILURE(Start(3));
    world->peer()->SetMaintenance(true);
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_EQ(TextAt("Rank/Panel/_outLine"), "服务器维护中，请稍后再来");
    ASSERT_NO_FATAL_FAILURE(Close());

    world->peer()->SetMaintenance(false);
    world->peer()->DropSessions();
    ASSERT_NO_FATAL_FAILURE(Open());
    // 205: the notice, and the list of the selected board shown.
    EXPECT_EQ(TextAt("Rank/Panel/_outLine"), "排行榜暂时无法获取");
    EXPECT_TRUE(Shown("Rank/Panel/_scrollTraceRect"));
    ASSERT_NO_FATAL_FAILURE(Close());

    world->peer()->Stop();
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_EQ(TextAt("Rank/Panel/_outLine"), "网络连接失败，请稍后再试");
    EXPECT_FALSE(Shown("Rank/Panel/_scrollTraceRect"));
}

TEST(BoardReplies, BadEntriesAreSkippedAndNumbersMayComeAsText)
{
    const Json reply = Json::parse(R"({"code":200,"data":{"rank":"2","infos":[
        {"CharName":"甲","rank":"1","score":"9000000000"},
        {"CharName":"乙","rank":2,"score":500},
        {"CharName":"丙","score":400},
        {"CharName":"丁","rank":"x","score":300},
        {"CharName":"戊","rank":0,"score":300},
        {"CharName":"己","rank":1.5,"score":300},
        {"rank":5,"score":300},
        {"CharName":"庚","rank":2,"score":"450"},
        7]}})");
    std::map<int, RankWin::STUInfo> board;
    int entries = 0;
    EXPECT_EQ(RankWin::ReadBoard(reply, board, entries), 2);
    EXPECT_EQ(entries, 9);
    ASSERT_EQ(board.size(), 2u);
    EXPECT_EQ(board[1].score, 9000000000LL);
    EXPECT_EQ(board[2].CharName, "庚");  // the later of two entries with one rank
    EXPECT_EQ(board[2].score, 450);

    board.clear();
    EXPECT_EQ(RankWin::ReadBoard(Json::parse(R"({"code":200,"data":{"rank":3,"infos":{"a":1}}})"), board, entries), 3);
    EXPECT_TRUE(board.empty());
    EXPECT_EQ(entries, 0);

    EXPECT_EQ(RankItem::ClipName("短名字"), "短名字");
    EXPECT_EQ(RankItem::ClipName("abcdefghijklmnopqrstuvwxyz"), "abcdefghijklmn\u2026");
    EXPECT_EQ(RankItem::ClipName("一二三四五六七八九十"), "一二三四五六七\u2026");
}

TEST_F(Boards, RankNumbersShrinkAsTheyGrow)
{
    ASSERT_NO_FATAL_FAILURE(Start(0));
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_NE(Win().mUIResView(), nullptr);
    RankItem* self = Win().mUIResView()->_selfTraceInfo.Get();
    ASSERT_NE(self, nullptr);
    engine::Text* number = self->_indexNum.Get();
    ASSERT_NE(number, nullptr);
    const struct {
        int rank;
        int font;
        const char* text;
    } cases[] = {{99, 26, "99"}, {100, 22, "100"}, {9999, 18, "9999"}, {10000, 12, "9999+"}, {150000, 12, "9999+"}};
    for (const auto& c : cases) {
        RankWin::_infoDic1[c.rank] = RankWin::STUInfo{"某人", c.rank, 10};
        self->UpdateInfo(1, c.rank);
        EXPECT_EQ(number->fontSize(), c.font) << c.rank;
        EXPECT_EQ(number->text(), c.text) << c.rank;
    }
}
