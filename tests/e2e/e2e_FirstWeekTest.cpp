// A player's first week, played only by pointer input on the real windows of the booted game: the
// guide and the training battle, buying and merging up to gun 6, stage battles with a multiplier,
// a declined and a taken revive and a chest, the gun viewer's attachments, the shop, the tasks, a
// quit and a second start three hours later, sign-in on three server days, the lucky wheel, both
// leaderboards and a challenge at stage 10. After every step the record, its save file, the
// server's copy and the texts on screen must tell the same story.

#include "tests/support/GameWorld.h"
#include "tests/support/PointerRows.h"
#include "tests/support/ScriptedPlayer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "activities/task/PlayerTaskProxy.h"
#include "activities/daily/LuckyWin.h"
#include "activities/store/PrivilegeItem.h"
#include "activities/rank/RankBhvr.h"
#include "activities/rank/RankItem.h"
#include "activities/rank/RankWin.h"
#include "engine/core/Time.h"
#include "activities/daily/SignWin.h"
#include "hall/videos/OfflineWin.h"
#include "engine/data/DateTime.h"
#include "activities/store/ShopBhvr.h"
#include "activities/store/ShopItem.h"
#include "activities/store/ShopWin.h"
#include "activities/task/TaskItem.h"
#include "battle/modes/PlayerBattleProxy.h"
#include "collection/economy/PlayerPrivilegeProxy.h"
#include "engine/ui/canvas/CanvasGroup.h"
#include "engine/ui/widgets/LoopScrollRect.h"
#include "battle/windows/OpenTreasureChestBhvr.h"
#include "battle/windows/OpenTreasureChestWin.h"
#include "collection/economy/BagItem.h"
#include "collection/economy/PlayerMixProxy.h"
#include "collection/pendant/PlayerPendantProxy.h"
#include "data/config/AppConst.h"
#include "data/config/GameConfigManager.h"
#include "data/config/TaskData.h"
#include "data/player/ClientDataManager.h"
#include "data/player/GameDB.h"
#include "data/player/PlayerBaseProxy.h"
#include "data/player/PlayerKVProxy.h"
#include "data/player/PlayerSimpleData.h"
#include "engine/core/Application.h"
#include "engine/core/RandomSource.h"
#include "engine/core/SeededRandom.h"
#include "engine/core/GameObject.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/ui/text/Text.h"
#include "framework/util/NativeUtil.h"
#include "framework/util/StorageUtil.h"
#include "framework/util/StringUtil.h"
#include "framework/ui/PanelManager.h"
#include "framework/ui/ViewLayer.h"
#include "engine/ui/layout/RectTransform.h"
#include "engine/core/Transform.h"
#include "server/GameServer.h"
#include "tests/support/WorldQueries.h"

namespace {

using gametest::Rec;
using gametest::TextAt;
using gametest::WindowShown;
namespace fs = std::filesystem;
using gametest::GameWorld;
using gametest::OpenViews;
using gametest::ScriptedPlayer;
using gametest::VideoAnswer;
using Json = nlohmann::json;

PlayerBaseProxy& Base()
{
    return *GameDB::Instance().PlayerBaseProxy;
}
PlayerMixProxy& Mix()
{
    return *GameDB::Instance().PlayerMixProxy;
}
PlayerPendantProxy& Pendants()
{
    return *GameDB::Instance().PlayerPendantProxy;
}

std::string Lifted(const char* name)
{
    return std::string("Guide/TargetBox/") + name;
}

/// The shown views of every layer but the base one, for failure messages.
constexpr const char* kEquipButton = "SelectGun/PendantView/PendantEquipView/EquipButton";

/// A text of the player's own row on a board (1 challenge, 2 stage).
std::string SelfRankText(int board, const char* part)
{
    RankBhvr* view = PanelManager::Instance()->GetWindow<RankWin>()->mUIResView();
    RankItem* row = view ? (board == 1 ? view->_selfTraceInfo.Get() : view->_selfLevelInfo.Get()) : nullptr;
    engine::Transform* t = row ? row->transform()->Find(part) : nullptr;
    engine::Text* text = t ? t->gameObject()->GetComponent<engine::Text>() : nullptr;
    return text ? text->text() : std::string("<missing self row>");
}

std::string BagCell(int i)
{
    return "Hall/GunBag/BagContainer/Bag" + std::to_string(i);
}

/// The gun levels of the 12 slots (0 for an empty or locked slot) in the saved bag text
/// "Index,GunId,BirthTime,Unlocked|...".
std::vector<uint32_t> BagLevelsOfText(const std::string& text)
{
    std::vector<uint32_t> levels(12, 0);
    std::stringstream all(text);
    std::string item;
    while (std::getline(all, item, '|')) {
        std::stringstream fields(item);
        std::string index, gun;
        if (!std::getline(fields, index, ',') || !std::getline(fields, gun, ',')) continue;
        const int i = std::atoi(index.c_str());
        if (i >= 0 && i < 12) levels[i] = static_cast<uint32_t>(std::atoi(gun.c_str()));
    }
    return levels;
}

std::vector<uint32_t> BagLevelsLive()
{
    std::vector<uint32_t> levels(12, 0);
    for (int i = 0; i < 12; ++i) {
        const BagItem* slot = Mix().GetBagByIndex(i);
        levels[i] = slot ? slot->GunId() : 0;
    }
    return levels;
}

std::string Levels(const std::vector<uint32_t>& levels)
{
    std::string s;
    for (uint32_t l : levels) s += std::to_string(l) + " ";
    return s;
}

std::string Str(const Json& rec, const char* key)
{
    if (!rec.is_object() || !rec.contains(key) || rec[key].is_null()) return "";
    return rec[key].is_string() ? rec[key].get<std::string>() : rec[key].dump();
}

/// Gold spent since it was made: the fall of the gold with the output earned meanwhile (the
/// all-time total) added back.
struct Spent {
    engine::Decimal gold = Base().RealGold();
    engine::Decimal total = Base().TotalGold();
    engine::Decimal operator()() const { return gold + (Base().TotalGold() - total) - Base().RealGold(); }
};

/// What the four witnesses agree on after a step.
struct Story {
    std::string gold;
    uint64_t diamonds = 0;
    uint32_t stage = 0;
    std::vector<uint32_t> bag;
    std::string equipped;
    std::string pendants;
    std::string dailyDone;
    std::string achieveDone;
};

class FirstWeek : public ::testing::Test {
protected:
    void SetUp() override
    {
        mName = "week-" + std::to_string(::getpid());
        std::error_code ec;
        fs::remove_all(Folder(), ec);
    }
    void TearDown() override
    {
        world.reset();
        engine::RandomSource::SetCrypto(nullptr);
        std::error_code ec;
        fs::remove_all(Folder(), ec);
    }
    fs::path Folder() const { return fs::temp_directory_path() / "lumo-world" / mName; }

    /// A start of the game on this device at a local time (UTC+8); the peer's clock is set to the
    /// game's.
    void Start(int year, int month, int day, int hour, int minute)
    {
        gametest::WorldOptions options;
        options.seed = 4;  // the week's draws: stage 2's battle brings a chest
        options.dataName = mName;
        options.year = year;
        options.month = month;
        options.day = day;
        options.hour = hour;
        options.minute = minute;
        world = std::make_unique<GameWorld>(options);
        // The task book draws each day's tasks from the cryptographic source, which the world's
        // seed does not reach: unpinned, one run in seven drew a day whose first claim pays ten
        // minutes of output, and the top bar's written figures were off by that gold. Each start
        // goes on with the week's one sequence (a world's reset puts the built-in source back).
        engine::RandomSource::SetCrypto(&mDraws);
        player = std::make_unique<ScriptedPlayer>(*world);
        ServerClockDaysOn(0);
    }

    /// The peer's clock a number of days after the game's.
    void ServerClockDaysOn(int days)
    {
        const int64_t game = (world->host().utcNowTicks() - engine::DateTime::UnixEpochTicks) / 10'000'000;
        world->peer()->SetClockOffset(
            std::chrono::seconds(game + 86400LL * days - static_cast<int64_t>(std::time(nullptr))));
        // A new second of the game's clock: a repeated signed request would get the first reply.
        world->RunSeconds(1.1);
    }

    /// The saved record ("PlayerData" of "player.data"), read with the world's key.
    Json SavedRecord()
    {
        const StorageReadResult read = StorageUtil::Read(ClientDataManager::FileName);
        if (read.status != StorageReadStatus::Ok) return nullptr;
        const Json doc = Json::parse(read.text, nullptr, false);
        return doc.is_object() && doc.contains("PlayerData") ? doc["PlayerData"] : Json();
    }

    /// Steps out of the game (the phone's home key) so that it saves and uploads, reads the four
    /// witnesses while nothing moves, compares them and comes back. In the hall only. The top
    /// bar's texts are the step's own figures, written down: the week is the same every run.
    Story Agree(const char* step, const char* goldText, const std::string& diamondText)
    {
        SCOPED_TRACE(step);
        Story story;
        // The top bar rolls to a new amount; the story is told once it stands, that is once it
        // shows the amount as the game writes it. What it shows is checked below against the
        // figures written down.
        EXPECT_TRUE(world->RunUntil(
            [] {
                return TextAt("TopPlayerInfo/PlayerBaseView/Gold/GoldText") ==
                           StringUtil::FormatNumberToString(Base().RealGold()) &&
                       TextAt("TopPlayerInfo/PlayerBaseView/Diamond/DiamondText") ==
                           StringUtil::FormatNumberToString(engine::Decimal(static_cast<int64_t>(Base().RealDiamond())));
            },
            600, "the gold and diamonds on the top bar"));
        world->host().Pause();
        world->RunFrames(1);  // the upload of the pause reaches the peer
        const Json saved = SavedRecord();
        const auto stored = world->peer()->PlayerRecordJson(NativeUtil::GetDeviceId());
        EXPECT_TRUE(saved.is_object()) << "the save file reads";
        EXPECT_TRUE(stored.has_value()) << "the server has the record";
        const Json peer = stored ? Json::parse(*stored, nullptr, false) : Json();

        story.gold = Base().RealGold().ToString();
        story.diamonds = Base().RealDiamond();
        story.stage = Rec().Stage;
        story.bag = BagLevelsLive();
        story.equipped = Pendants().GetEquipPendantStr().Value();
        story.pendants = Pendants().TotalDataToString();
        story.dailyDone = Rec().DailyTaskDoneList.Value();
        story.achieveDone = Rec().AchieveTaskDoneList.Value();

        EXPECT_EQ(Rec().GoldStr, story.gold) << "the record's gold";
        EXPECT_EQ(BagLevelsOfText(Rec().BagItemsStr), story.bag) << "the record's bag " << Rec().BagItemsStr;
        EXPECT_EQ(Rec().Gem, story.diamonds);
        for (const auto& [who, rec] : std::map<std::string, const Json*>{{"save file", &saved}, {"server", &peer}}) {
            SCOPED_TRACE(who);
            EXPECT_EQ(Str(*rec, "GoldStr"), story.gold);
            EXPECT_EQ(Str(*rec, "Gem"), std::to_string(story.diamonds));
            EXPECT_EQ(Str(*rec, "Stage"), std::to_string(story.stage));
            EXPECT_EQ(Levels(BagLevelsOfText(Str(*rec, "BagItemsStr"))), Levels(story.bag));
            EXPECT_EQ(Str(*rec, "EquipPendantIdList"), story.equipped);
            EXPECT_EQ(Str(*rec, "TotalPendantIdList"), Rec().TotalPendantIdList.Value());
            EXPECT_EQ(Str(*rec, "DailyTaskDoneList"), story.dailyDone);
            EXPECT_EQ(Str(*rec, "AchieveTaskDoneList"), story.achieveDone);
            EXPECT_EQ(Str(*rec, "TaskTotalData"), Rec().TaskTotalData.Value());
        }
        // The screen: the top bar, the battle button's stage and the board's cells.
        EXPECT_EQ(TextAt("TopPlayerInfo/PlayerBaseView/Gold/GoldText"), goldText) << "gold " << story.gold;
        EXPECT_EQ(TextAt("TopPlayerInfo/PlayerBaseView/Diamond/DiamondText"), diamondText) << "diamonds " << story.diamonds;
        EXPECT_NE(TextAt("Hall/BattleButton/StageText").find(std::to_string(story.stage)), std::string::npos)
            << TextAt("Hall/BattleButton/StageText");
        for (int i = 0; i < 12; ++i) {
            if (story.bag[i] == 0 || !Mix().GetBagByIndex(i)->IsHavePlainGun()) continue;  // a box shows no level
            EXPECT_EQ(TextAt(BagCell(i) + "/LevelBg/Level"), std::to_string(story.bag[i])) << "cell " << i;
        }
        world->host().Resume();
        world->RunFrames(2);
        return story;
    }

    /// Waits for the button at path to take touches and taps it.
    bool TapWhenReady(const std::string& path, int maxFrames = 600)
    {
        if (!world->RunUntil([&] { return ScriptedPlayer::Touchable(path); }, maxFrames, path)) {
            ADD_FAILURE() << "open: " << OpenViews();
            return false;
        }
        return world->Tap(path);
    }

    /// Takes the pop-ups a merge or a reward opens over the hall by their plain buttons (no
    /// video): the new gun, the level-up, the common reward. True when one was taken.
    bool TakePopUps()
    {
        for (const char* button : {"GunUnlock/Panel/SingleBtn", "LevelUp/Panel/GetButton", "CommonReward/Panel/GetButton"}) {
            if (ScriptedPlayer::Touchable(button)) {
                EXPECT_TRUE(world->Tap(button));
                world->RunSeconds(0.6);
                return true;
            }
        }
        return false;
    }

    /// The hall's battle button into a stage battle; a powerful-bullet offer after a lost stage
    /// is turned down by its close button.
    bool EnterStage()
    {
        if (!TapWhenReady("Hall/BattleButton")) return false;
        if (!world->RunUntil([] { return ScriptedPlayer::InBattle() || WindowShown("BattleAssistanceWin"); }, 300,
                             "the battle window")) {
            ADD_FAILURE() << "open: " << OpenViews();
            return false;
        }
        if (WindowShown("BattleAssistanceWin")) {
            if (!TapWhenReady("BattleAssistance/Panel/CloseButton")) return false;
            if (!world->RunUntil([] { return !WindowShown("BattleAssistanceWin"); }, 300, "the offer closed")) return false;
        }
        return world->RunUntil([] { return ScriptedPlayer::InBattle(); }, 300, "the battle under way");
    }

    /// Back in the hall with the battle over and the pop-ups of the return taken.
    bool BackInHall()
    {
        const bool home = world->RunUntil(
            [] { return WindowShown("HallWin") && !GameDB::Instance().PlayerBattleProxy->IsInBattle(); }, 3000, "the hall");
        Settle();
        return home;
    }

    /// A second for the pop-ups a change opens, then they are taken.
    void Settle()
    {
        world->RunSeconds(1.0);
        while (TakePopUps()) {
        }
    }

    /// After a won battle: a chest shot in it is opened by a video and collected; true when one was.
    bool TakeChest()
    {
        // (or the success window gone by itself after a forced multiplier video)
        if (!world->RunUntil(
                [] {
                    return WindowShown("OpenTreasureChestWin") ||
                           ScriptedPlayer::Touchable("BattleSuccess/Panel/CloseBtn") || !WindowShown("BattleSuccessWin");
                },
                900, "the chest or the success window's buttons"))
            return false;
        if (!WindowShown("OpenTreasureChestWin")) return false;
        world->video().Push(VideoAnswer::Success);
        auto* chest = PanelManager::Instance()->GetWindow<OpenTreasureChestWin>();
        EXPECT_TRUE(world->RunUntil([&] { return chest->mUIResView() && chest->mUIResView()->GetCanClickReward(); }, 600,
                                    "the chest ready"));
        EXPECT_TRUE(TapWhenReady("OpenTreasureChest/Panel/GetButton"));
        EXPECT_TRUE(TapWhenReady("CommonReward/Panel/GetButton"));
        return true;
    }

    /// The viewer's box tab, its video and the pop-up's collect.
    bool OpenPendantBox()
    {
        const uint64_t before = Pendants().GetTotalPendantNum();
        if (!TapWhenReady("SelectGun/Tabs/BoxPendantToggle")) return false;
        world->video().Push(VideoAnswer::Success);
        if (!TapWhenReady("SelectGun/PendantBoxView/GetObj/GetButton")) return false;
        if (!TapWhenReady("CommonReward/Panel/GetButton", 900)) return false;
        world->RunSeconds(1.0);
        EXPECT_GT(Pendants().GetTotalPendantNum(), before) << "the box paid";
        return true;
    }

    /// Taps an object where it is on the screen.
    bool TapObject(engine::GameObject* object, int settle = 6) { return gametest::TapObject(*world, object, settle); }

    /// The row showing index in a looping list, brought into full view by thumb drags.
    template <class Row>
    Row* RowAt(engine::LoopScrollRect* list, int index)
    {
        return gametest::RowAt<Row>(*world, list, index);
    }

    /// Two cells holding plain guns of one level, or false.
    static bool FindPair(int& from, int& to)
    {
        for (int a = 0; a < 12; ++a) {
            const BagItem* x = Mix().GetBagByIndex(a);
            if (!x || !x->IsHavePlainGun()) continue;
            for (int b = a + 1; b < 12; ++b) {
                const BagItem* y = Mix().GetBagByIndex(b);
                if (y && y->IsHavePlainGun() && y->GunId() == x->GunId()) {
                    from = b;
                    to = a;
                    return true;
                }
            }
        }
        return false;
    }

    static uint32_t BestGun()
    {
        uint32_t best = 0;
        for (uint32_t l : BagLevelsLive()) best = std::max(best, l);
        return best;
    }

    std::string mName;
    /// The week's draws of the day: the same every run.
    engine::SeededRandom mDraws{1};
    std::unique_ptr<GameWorld> world;
    std::unique_ptr<ScriptedPlayer> player;
};

/// The top bar after a step: its gold text and the diamonds but for the claimed task's, which
/// the task book's draw of the day (pinned for the week) chooses (under a thousand, the text is the plain number).
struct TopBar {
    const char* gold;
    uint64_t diamonds;
};

// The top bar after each stage won from 4 on, and after each of the three days signed.
const std::map<uint32_t, TopBar> kAfterStage = {
    {4, {"59.8K", 53}}, {5, {"185.6K", 55}}, {6, {"1.2M", 195}}, {7, {"1.4M", 197}}, {8, {"1.9M", 199}}, {9, {"4.5M", 207}},
};
const TopBar kAfterSignDay[] = {{"1.1M", 73}, {"1.1M", 173}, {"1.1M", 173}};

TEST_F(FirstWeek, PlayedThroughTheWindows)
{
    // 1. The first start: the hand on the battle button, the training battle, the guided buy and
    // the guided merge.
    Start(2024, 3, 10, 12, 0);
    ASSERT_TRUE(world->BootToHall());
    ASSERT_EQ(Rec().GuideStep, 1);
    ASSERT_TRUE(world->RunUntil([] { return GameWorld::Find(Lifted("BattleButton")) != nullptr; }, 120,
                                "the battle button lifted into the overlay"));
    ASSERT_TRUE(world->Tap(Lifted("BattleButton")));
    ASSERT_TRUE(player->PlayBattle());
    ASSERT_TRUE(player->LeaveResult());
    ASSERT_TRUE(
        world->RunUntil([] { return GameWorld::Find(Lifted("CallButton")) != nullptr; }, 300, "the buy button lifted"));
    ASSERT_TRUE(world->Tap(Lifted("CallButton")));
    ASSERT_TRUE(world->RunUntil([] { return GameWorld::Find(Lifted("Bag1")) != nullptr; }, 120, "the merge lesson"));
    ASSERT_TRUE(world->Drag(Lifted("Bag1"), Lifted("Bag0")));
    world->RunSeconds(1.0);
    ASSERT_EQ(Rec().GuideStep, 4);
    {
        const Story s = Agree("the first start", "10K", "2");
        EXPECT_EQ(s.stage, 2u);
        EXPECT_EQ(s.bag[0], 2u);
        EXPECT_EQ(s.diamonds, 2u);
    }

    // 2. Buys and merges on the board up to gun 6.
    for (int round = 0; round < 400 && BestGun() < 6; ++round) {
        if (TakePopUps()) continue;
        int from = 0, to = 0;
        if (FindPair(from, to)) {
            ASSERT_TRUE(world->Drag(BagCell(from), BagCell(to)));
            world->RunSeconds(0.6);
            continue;
        }
        const engine::Decimal before = Base().RealGold();
        ASSERT_TRUE(world->Tap("Hall/GunBag/CallButton"));
        world->RunSeconds(0.5);
        if (Base().RealGold() == before) world->RunSeconds(5.0);  // nothing bought: wait for the income
    }
    ASSERT_EQ(BestGun(), 6u);
    Settle();
    {
        const Story s = Agree("gun 6", "6.4K", "27");
        EXPECT_EQ(Levels(s.bag), "6 0 0 0 0 0 0 0 0 0 0 0 ");
        EXPECT_EQ(s.stage, 2u);
    }

    // 3. Stage 2 won and its reward multiplied by a video: 1,600 gold and 2 diamonds, ten times
    // more on top.
    {
        ASSERT_TRUE(EnterStage());
        ASSERT_TRUE(player->PlayBattle());
        ASSERT_TRUE(world->RunUntil([] { return WindowShown("BattleSuccessWin"); }, 300, "the success window"));
        EXPECT_EQ(TextAt("BattleSuccess/Panel/StageText"), "第2关");
        EXPECT_EQ(TextAt("BattleSuccess/Panel/RewardList/Row0/Amount"), "x1.6K");
        const engine::Decimal won = Base().RealGold();
        const uint64_t wonDiamonds = Base().RealDiamond();
        ASSERT_TRUE(world->RunUntil([&] { return Base().RealGold() == won + engine::Decimal(1600); }, 300, "+1,600"));
        EXPECT_EQ(Base().RealDiamond(), wonDiamonds + 2);
        // This battle's chest comes first.
        EXPECT_TRUE(TakeChest());
        ASSERT_TRUE(world->RunUntil([] { return !WindowShown("OpenTreasureChestWin") && !WindowShown("CommonRewardWin"); },
                                    600, "the chest's windows closed"));
        world->RunSeconds(0.5);
        const engine::Decimal gold = Base().RealGold();
        const uint64_t diamonds = Base().RealDiamond();
        world->video().Push(VideoAnswer::Success);
        ASSERT_TRUE(TapWhenReady("BattleSuccess/Panel/Multiple/DoubleRewardBtn"));
        ASSERT_TRUE(world->RunUntil([&] { return Base().RealGold() == gold + engine::Decimal(16000); }, 900,
                                    "+16,000 after the video"));
        EXPECT_EQ(Base().RealDiamond(), diamonds + 20);
        ASSERT_TRUE(BackInHall());
        const Story s = Agree("stage 2 won with the multiplier", "26K", "49");
        EXPECT_EQ(s.stage, 3u);
        EXPECT_EQ(s.diamonds, diamonds + 20);
    }
    // Stage 3 lost: the clock runs out and the revive is turned down.
    {
        const std::string goldBefore = Base().RealGold().ToString();
        ASSERT_TRUE(EnterStage());
        ASSERT_TRUE(player->IdleUntil([] { return WindowShown("BattleReviveWin"); }, 30000, "the revive offer"));
        // Turned down by letting its five seconds run out.
        EXPECT_EQ(TextAt("BattleRevive/Panel/TimeText"), "5");
        ASSERT_TRUE(world->RunUntil([] { return WindowShown("BattleLevelFailedWin"); }, 900, "the failure window"));
        EXPECT_EQ(TextAt("BattleLevelFailed/Panel/StageText"), "第3关");
        ASSERT_TRUE(player->LeaveResult());
        ASSERT_TRUE(BackInHall());
        const Story s = Agree("stage 3 lost", "26.1K", "49");
        EXPECT_EQ(s.stage, 3u);
    }
    // Stage 3 again: the clock runs out, a video revives, and the stage is won.
    {
        ASSERT_TRUE(EnterStage());
        ASSERT_TRUE(player->IdleUntil([] { return WindowShown("BattleReviveWin"); }, 30000, "the revive offer"));
        world->video().Push(VideoAnswer::Success);
        ASSERT_TRUE(TapWhenReady("BattleRevive/Panel/ReviveBtn"));
        ASSERT_TRUE(world->RunUntil([] { return !WindowShown("BattleReviveWin"); }, 900, "the revive"));
        ASSERT_TRUE(player->PlayBattle());
        ASSERT_TRUE(world->RunUntil([] { return WindowShown("BattleSuccessWin"); }, 300, "the success window"));
        EXPECT_EQ(TextAt("BattleSuccess/Panel/StageText"), "第3关");
        TakeChest();
        ASSERT_TRUE(player->LeaveResult());
        ASSERT_TRUE(BackInHall());
        const Story s = Agree("stage 3 won after a revive", "34.2K", "51");
        EXPECT_EQ(s.stage, 4u);
    }
    // Stages 4 and 5, with the chest of the first battle that shows one.
    int chests = 0;
    for (uint32_t stage : {4u, 5u}) {
        SCOPED_TRACE(stage);
        ASSERT_TRUE(EnterStage());
        ASSERT_TRUE(player->PlayBattle());
        ASSERT_TRUE(world->RunUntil([] { return WindowShown("BattleSuccessWin"); }, 300, "the success window"));
        const uint64_t pendants = Pendants().GetTotalPendantNum();
        const engine::Decimal gold = Base().RealGold();
        const uint64_t diamonds = Base().RealDiamond();
        if (TakeChest()) {
            ++chests;
            world->RunSeconds(1.0);
            // The week's draw: stage 5 brings the chest, and it holds gold. Since the success
            // window opened: the stage's own 2 diamonds and its gold with the chest's, 125,450 in
            // all, and no attachment.
            EXPECT_EQ(stage, 5u) << "the chest's stage";
            EXPECT_EQ((Base().RealGold() - gold).ToString(), "125450") << "the stage's and the chest's gold";
            EXPECT_EQ(Base().RealDiamond() - diamonds, 2u) << "the stage's diamonds only";
            EXPECT_EQ(Pendants().GetTotalPendantNum() - pendants, 0u) << "no attachment";
        }
        ASSERT_TRUE(player->LeaveResult());
        ASSERT_TRUE(BackInHall());
        const Story s = Agree("a stage won", kAfterStage.at(stage).gold, std::to_string(kAfterStage.at(stage).diamonds));
        EXPECT_EQ(s.stage, stage + 1);
    }
    EXPECT_GE(chests, 1);

    // 4. The gun viewer: the levels switch, a box of attachments by video, the guide's equip, and
    // three alike composed into one piece of the next colour.
    ASSERT_EQ(Pendants().GetTotalPendantNum(), 0u);
    ASSERT_TRUE(TapWhenReady("Hall/SwitchGunButton"));
    ASSERT_TRUE(world->RunUntil([] { return WindowShown("SelectGunWin"); }, 300, "the gun viewer"));
    world->RunSeconds(0.5);
    EXPECT_EQ(TextAt("SelectGun/GunPropertyView/LevelBadge/LevelText"), "6");
    EXPECT_EQ(TextAt("SelectGun/GunPropertyView/GunNameText"), "寒霜手枪");
    ASSERT_TRUE(TapWhenReady("SelectGun/SwitchLeftButton"));
    world->RunSeconds(0.5);
    EXPECT_EQ(TextAt("SelectGun/GunPropertyView/LevelBadge/LevelText"), "5");
    EXPECT_EQ(TextAt("SelectGun/GunPropertyView/GunNameText"), "赤焰手枪");
    ASSERT_TRUE(TapWhenReady("SelectGun/SwitchRightButton"));
    world->RunSeconds(0.5);
    EXPECT_EQ(TextAt("SelectGun/GunPropertyView/LevelBadge/LevelText"), "6");

    ASSERT_TRUE(OpenPendantBox());
    const uint64_t firstBox = Pendants().GetTotalPendantNum();
    EXPECT_GT(firstBox, 0u);
    // The first pieces start the attachment guide: the equip tab, the first cell, its equip.
    ASSERT_TRUE(TapWhenReady(Lifted("EquipPendantToggle")));
    ASSERT_TRUE(TapWhenReady(Lifted("CellPendantItem 0")));
    const uint32_t first = Pendants().EquipViewList().at(0);
    ASSERT_TRUE(world->RunUntil([] { return GameWorld::Find(Lifted("EquipButton")) != nullptr; }, 120, "the equip lifted"));
    ASSERT_TRUE(TapWhenReady(Lifted("EquipButton")));
    world->RunSeconds(0.5);
    EXPECT_EQ(GameDB::Instance().PlayerKVProxy->Get("MGS"), "5");
    EXPECT_TRUE(Pendants().CheckPendantIdIsEquiped(first));
    EXPECT_EQ(Pendants().GetPendantNum(first), 1u) << "an equipped piece stays in the inventory";

    // More boxes, one every four minutes, until three pieces are alike.
    auto threeAlike = [] {
        std::stringstream all(Pendants().TotalDataToString());
        std::string part;
        while (std::getline(all, part, '|')) {
            const uint32_t id = static_cast<uint32_t>(std::atoi(part.c_str()));
            if (id != 0 && Pendants().GetPendantNum(id) >= 3) return id;
        }
        return 0u;
    };
    for (int box = 0; box < 12 && threeAlike() == 0; ++box) {
        ASSERT_TRUE(world->RunSeconds(241.0));
        ASSERT_TRUE(OpenPendantBox());
    }
    const uint32_t alike = threeAlike();
    ASSERT_NE(alike, 0u) << Pendants().TotalDataToString();
    const uint64_t pieces = Pendants().GetTotalPendantNum();
    ASSERT_TRUE(TapWhenReady("SelectGun/Tabs/ComposePendantToggle"));
    world->RunSeconds(0.3);
    int chosen = 0;
    const std::vector<uint32_t> list = Pendants().ComposeViewList();
    for (size_t i = 0; i < list.size() && chosen < 3; ++i) {
        if (list[i] != alike) continue;
        ASSERT_TRUE(TapWhenReady("SelectGun/PendantView/PendantScroll/Content/CellPendantItem " + std::to_string(i)));
        ++chosen;
    }
    ASSERT_EQ(chosen, 3);
    const uint32_t made = Pendants().GetComposePendantID(alike);
    const uint32_t madeBefore = Pendants().GetPendantNum(made);
    const uint32_t alikeBefore = Pendants().GetPendantNum(alike);
    ASSERT_TRUE(TapWhenReady("SelectGun/PendantView/PendantComposeView/ComposeButton"));
    ASSERT_TRUE(TapWhenReady("MessagePendantCompose/Panel/ConfirmButton"));
    world->RunSeconds(0.7);
    EXPECT_EQ(Pendants().GetPendantNum(alike), alikeBefore - 3);
    EXPECT_EQ(Pendants().GetPendantNum(made), madeBefore + 1);
    EXPECT_EQ(Pendants().GetTotalPendantNum(), pieces - 2);
    EXPECT_EQ(made, alike + 1) << "the next colour of the same part";
    if (alike == first) {
        EXPECT_TRUE(Pendants().CheckPendantIdIsEquiped(made)) << "the equipped piece was composed";
    }
    // The equip slots on screen show what is equipped.
    ASSERT_TRUE(TapWhenReady("SelectGun/Tabs/EquipPendantToggle"));
    world->RunSeconds(0.3);
    const std::vector<uint32_t> slots = Pendants().GetCurEquipPendantList();
    for (size_t i = 0; i < slots.size(); ++i) {
        engine::GameObject* icon =
            GameWorld::Find("SelectGun/PendantView/PendantCurEquipView/Slot" + std::to_string(i) + "/Icon");
        EXPECT_EQ(icon != nullptr, slots[i] != 0) << "slot " << i;
    }
    ASSERT_TRUE(TapWhenReady("SelectGun/CloseButton"));
    ASSERT_TRUE(world->RunUntil([] { return !WindowShown("SelectGunWin") && WindowShown("HallWin"); }, 300, "the hall"));
    Settle();
    {
        const Story s = Agree("the gun viewer", "240.2K", "55");
        EXPECT_EQ(s.pendants, Pendants().TotalDataToString());
    }
    // 5. The shop: a gun bought with gold, then the first tier of more output. The supply drops
    // have filled the board meanwhile: the pairs are merged first to make room.
    {
        for (int i = 0, from = 0, to = 0; i < 12 && FindPair(from, to); ++i) {
            ASSERT_TRUE(world->Drag(BagCell(from), BagCell(to)));
            world->RunSeconds(0.6);
        }
        Settle();
        ASSERT_TRUE(TapWhenReady("Hall/ShopButton"));
        ASSERT_TRUE(world->RunUntil([] { return WindowShown("ShopWin"); }, 300, "the shop"));
        world->RunSeconds(1.0);
        ShopBhvr* view = PanelManager::Instance()->GetWindow<ShopWin>()->mUIResView();
        ASSERT_NE(view, nullptr);
        ShopItem* row = RowAt<ShopItem>(view->ShopScroll.Get(), 3 - 1);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->Level->text(), "3");
        const std::string cost = row->CostText->text();
        Spent spent;
        const std::vector<uint32_t> bag = BagLevelsLive();
        ASSERT_TRUE(TapObject(row->BuyButton->gameObject(), 30));
        EXPECT_EQ(cost, "1K") << "the price of gun 3, 1,010";
        EXPECT_EQ(spent().ToString(), "1010") << "the shown price was paid";
        int threes = 0;
        for (int i = 0; i < 12; ++i) threes += (BagLevelsLive()[i] == 3 && bag[i] != 3) ? 1 : 0;
        EXPECT_EQ(threes, 1) << "a gun 3 in the bag: " << Levels(BagLevelsLive());

        ASSERT_TRUE(TapObject(view->PrivilegeToggle->gameObject()));
        world->RunSeconds(0.5);
        PlayerPrivilegeProxy& privilege = *GameDB::Instance().PlayerPrivilegeProxy;
        PrivilegeItem* tier = nullptr;
        for (int index = 0; index < privilege.GetDataCount(); ++index) {
            if (privilege.GetDataByIndex(index)->id == 101) tier = RowAt<PrivilegeItem>(view->PrivilegeScroll.Get(), index);
        }
        ASSERT_NE(tier, nullptr);
        ASSERT_EQ(tier->BuyGroup->alpha, 1.0f) << "open to buy";
        Spent paid;
        ASSERT_TRUE(TapObject(tier->BuyButton->gameObject(), 30));
        EXPECT_EQ(Rec().PrivilegeOutputUpId, 101);
        EXPECT_EQ(paid(), engine::Decimal(61500));
        ASSERT_TRUE(TapWhenReady("Shop/Panel/CloseBtn"));
        ASSERT_TRUE(world->RunUntil([] { return !WindowShown("ShopWin"); }, 300, "the shop closed"));
        Settle();
        const Story s = Agree("the shop", "178.1K", "73");
        EXPECT_EQ(Str(Json::parse(*world->peer()->PlayerRecordJson(NativeUtil::GetDeviceId())), "PrivilegeOutputUpId"),
                  "101");
    }

    // 6. The task window: the first claimable task is claimed.
    uint64_t taskDiamonds = 0;
    {
        ASSERT_TRUE(TapWhenReady("Hall/TaskButton"));
        ASSERT_TRUE(world->RunUntil([] { return WindowShown("TaskWin"); }, 300, "the task window"));
        world->RunSeconds(1.0);
        PlayerTaskProxy& book = *GameDB::Instance().PlayerTaskProxy;
        std::string claim;
        uint32_t id = 0;
        for (const char* list : {"DailyScroll", "AchievementScroll"}) {
            if (std::string(list) == "AchievementScroll") {
                ASSERT_TRUE(TapWhenReady("Task/Panel/Tabs/AchievementToggle"));
                world->RunSeconds(0.5);
            }
            engine::GameObject* scroll = GameWorld::Find(std::string("Task/Panel/") + list);
            auto* loop = scroll ? scroll->GetComponent<engine::LoopVerticalScrollRect>() : nullptr;
            ASSERT_NE(loop, nullptr) << list;
            for (const auto& [index, cell] : loop->visibleCells()) {
                TaskItem* item = cell ? cell->GetComponent<TaskItem>() : nullptr;
                if (item && book.GetTaskStateById(item->mTaskId) == 1) {
                    claim = std::string("Task/Panel/") + list + "/Content/" + cell->name();
                    id = item->mTaskId;
                    break;
                }
            }
            if (!claim.empty()) break;
        }
        ASSERT_FALSE(claim.empty()) << "a task to claim";
        const uint64_t diamonds = Base().RealDiamond();
        ASSERT_TRUE(TapWhenReady(claim + "/ReceiveBtn"));
        world->RunSeconds(3.0);
        EXPECT_EQ(book.GetTaskStateById(id), 2u);
        // Its row, wherever the list put it now, says so.
        {
            const std::string list = claim.substr(0, claim.find("/Content/"));
            auto* loop = GameWorld::Find(list)->GetComponent<engine::LoopVerticalScrollRect>();
            std::string row;
            for (const auto& [index, cell] : loop->visibleCells()) {
                TaskItem* item = cell ? cell->GetComponent<TaskItem>() : nullptr;
                if (item && item->mTaskId == id) row = list + "/Content/" + cell->name();
            }
            ASSERT_FALSE(row.empty()) << "the claimed row in view";
            EXPECT_NE(GameWorld::Find(row + "/ReceivedText"), nullptr);
            engine::GameObject* button = GameWorld::Find(row + "/ReceiveBtn");
            auto* group = button ? button->GetComponent<engine::CanvasGroup>() : nullptr;
            EXPECT_TRUE(!group || group->alpha == 0.0f) << "no receive button on a claimed row";
        }
        // The task's diamonds from its table row, paid once.
        const Configs::TaskData* row = GameConfigManager::Instance().CfgTask->Item(static_cast<long long>(id));
        ASSERT_NE(row, nullptr);
        uint64_t owed = 0;
        for (size_t i = 0; i < row->rewards.size() && i < row->num.size(); ++i) {
            if (static_cast<uint32_t>(row->rewards[i]) == AppConst::DiamondId) owed += static_cast<uint64_t>(row->num[i]);
        }
        EXPECT_GT(owed, 0u) << "a daily task pays diamonds";
        EXPECT_EQ(Base().RealDiamond(), diamonds + owed) << "task " << id;
        taskDiamonds = owed;
        while (TakePopUps()) {
        }
        ASSERT_TRUE(TapWhenReady("Task/Panel/CloseButton"));
        ASSERT_TRUE(world->RunUntil([] { return !WindowShown("TaskWin"); }, 300, "the task window closed"));
        Settle();
        const Story s = Agree("a task claimed", "178.8K", std::to_string(73 + taskDiamonds));
        EXPECT_NE((s.dailyDone + "|" + s.achieveDone).find(std::to_string(id)), std::string::npos)
            << s.dailyDone << " / " << s.achieveDone;
    }

    // 7. A quit, and a second start three hours later: the offline gold through the hall-entry
    // queue, two hours at most.
    const Story atQuit = Agree("before the quit", "178.8K", std::to_string(73 + taskDiamonds));
    const engine::Decimal goldAtQuit = Base().RealGold();
    const engine::DateTime quitAt = engine::DateTime::Now();
    world->host().Quit();
    world.reset();
    {
        const engine::DateTime later = quitAt.AddHours(3.0 + 1.0 / 60.0);
        Start(later.Year(), later.Month(), later.Day(), later.Hour(), later.Minute());
        ASSERT_TRUE(world->BootToHall());
        auto* offline = PanelManager::Instance()->GetWindow<OfflineWin>();
        ASSERT_TRUE(world->RunUntil([&] { return offline->IsActive() && offline->IsPaid(); }, 900, "the offline pop-up"));
        // Two hours of the board left at the quit (67 gold a second), paid once.
        const engine::Decimal reward(static_cast<int64_t>(482400));
        EXPECT_EQ(offline->mRewardValue.ToString(), reward.ToString());
        EXPECT_EQ(Base().RealGold().ToString(), (goldAtQuit + reward).ToString())
            << "gold at the quit " << goldAtQuit.ToString();
        world->RunSeconds(0.5);
        EXPECT_EQ(TextAt("Offline/Panel/OfflineTimeText"), "02:00:00");
        EXPECT_EQ(TextAt("Offline/Panel/OfflineRewardText"), "482.4K");
        // Everything else came back as it was left.
        EXPECT_EQ(Base().RealDiamond(), atQuit.diamonds);
        EXPECT_EQ(Rec().Stage, atQuit.stage);
        EXPECT_EQ(Levels(BagLevelsLive()), Levels(atQuit.bag));
        EXPECT_EQ(Pendants().GetEquipPendantStr().Value(), atQuit.equipped);
        EXPECT_EQ(Pendants().TotalDataToString(), atQuit.pendants);
        EXPECT_EQ(Rec().DailyTaskDoneList.Value(), atQuit.dailyDone);
        ASSERT_TRUE(TapWhenReady("Offline/Panel/CloseButton"));
        ASSERT_TRUE(world->RunUntil([&] { return !offline->IsActive(); }, 300, "the offline pop-up closed"));
    }

    // 8. Sign-in on three server days: the first from the queue, the next two by the hall's button
    // with the server's clock a day on each time.
    auto* sign = PanelManager::Instance()->GetWindow<SignWin>();
    for (int day = 0; day < 3; ++day) {
        SCOPED_TRACE("sign-in day " + std::to_string(day + 1));
        const uint32_t signature = Rec().Signature;
        const engine::Decimal gold = Base().RealGold();
        const uint64_t diamonds = Base().RealDiamond();
        const double speedUp = Rec().SpeedUpRemainingSecond;
        const int videos = world->video().calls();
        if (day > 0) {
            ServerClockDaysOn(day);
            ASSERT_TRUE(TapWhenReady("Hall/SignButton"));
        }
        // Signable once the server's time came, or signed already by the video it played as it opened.
        ASSERT_TRUE(world->RunUntil([&] { return sign->IsActive() && (sign->IsCanSign() || Rec().Signature != signature); },
                                    900, "the calendar and its time"));
        world->RunSeconds(0.5);
        if (ScriptedPlayer::Touchable("Sign/Panel/SignBtn")) {
            ASSERT_TRUE(world->Tap("Sign/Panel/SignBtn"));
            world->RunSeconds(0.5);
        }
        ASSERT_TRUE(TapWhenReady("Sign/Panel/CloseButton"));
        ASSERT_TRUE(world->RunUntil([&] { return !sign->IsBindUI(); }, 300, "the calendar closes"));
        Settle();
        EXPECT_EQ(Rec().Signature, signature + 1) << "one more day signed";
        // Declined videos before make the calendar play its video as it opens: five shares.
        const int shares = world->video().calls() > videos ? 5 : 1;
        // The calendar's first three days: gold, 20 diamonds, a speed-up.
        if (day == 0) {
            EXPECT_GT(Base().RealGold(), gold);
        } else if (day == 1) {
            EXPECT_EQ(Base().RealDiamond(), diamonds + 20 * shares)
                << "the second day's 20 diamonds, " << shares << " shares";
        } else {
            EXPECT_GT(Rec().SpeedUpRemainingSecond, speedUp) << "the third day's speed-up";
        }
        const Story s =
            Agree("a day signed", kAfterSignDay[day].gold, std::to_string(kAfterSignDay[day].diamonds + taskDiamonds));
        EXPECT_EQ(Str(Json::parse(*world->peer()->PlayerRecordJson(NativeUtil::GetDeviceId())), "Signature"),
                  std::to_string(Rec().Signature));
    }

    // 9. The lucky wheel: a draw by video, its prize confirmed.
    {
        auto* lucky = PanelManager::Instance()->GetWindow<LuckyWin>();
        ASSERT_TRUE(TapWhenReady("Hall/LuckyButton"));
        ASSERT_TRUE(world->RunUntil([&] { return lucky->IsActive(); }, 300, "the wheel"));
        world->RunSeconds(0.5);
        const uint32_t draws = Rec().LuckDraw;
        world->video().Push(VideoAnswer::Success);
        ASSERT_TRUE(TapWhenReady("Lucky/Panel/FreeVideoBtn"));
        ASSERT_TRUE(world->RunUntil([&] { return lucky->IsSpinning(); }, 600, "the spin"));
        EXPECT_EQ(Rec().LuckDraw, draws - 1);
        const engine::Decimal gold = Base().RealGold();
        const uint64_t diamonds = Base().RealDiamond();
        const uint64_t pendants = Pendants().GetTotalPendantNum();
        // The week's draw lands on 2,000 gold.
        ASSERT_TRUE(LuckyWin::_sGettedLuckDraw.has_value());
        EXPECT_EQ(LuckyWin::_sGettedLuckDraw->rewards, static_cast<int32_t>(AppConst::GoldId)) << "the prize's item";
        EXPECT_EQ(LuckyWin::_sGettedLuckDraw->num, 2000) << "the prize's amount";
        ASSERT_TRUE(TapWhenReady("ReceiveLucky/Panel/ConfirmButton", 900));
        world->RunSeconds(1.0);
        // The 2,000 and the board's output meanwhile.
        EXPECT_EQ((Base().RealGold() - gold).ToString(), "2861") << "the prize's gold";
        EXPECT_EQ(Base().RealDiamond() - diamonds, 0u) << "the prize's diamonds";
        EXPECT_EQ(Pendants().GetTotalPendantNum() - pendants, 0u) << "the prize's attachments";
        ASSERT_TRUE(TapWhenReady("Lucky/Panel/CloseButton"));
        ASSERT_TRUE(world->RunUntil([&] { return !lucky->IsBindUI(); }, 300, "the wheel closes"));
        Settle();
        Agree("the wheel", "1.1M", std::to_string(173 + taskDiamonds));
    }

    // 10. Both leaderboards: the player alone on the stage board with the stage, nothing yet on
    // the challenge board.
    {
        auto* rank = PanelManager::Instance()->GetWindow<RankWin>();
        ASSERT_TRUE(TapWhenReady("Hall/RankButton"));
        ASSERT_TRUE(world->RunUntil([&] { return rank->IsActive() && rank->isCanHide(); }, 600, "the leaderboards"));
        world->RunSeconds(1.0);
        EXPECT_EQ(SelfRankText(1, "_infoWords"), "- 分");
        ASSERT_TRUE(TapWhenReady("Rank/Panel/Tabs/_toggleTrace2"));
        world->RunSeconds(0.5);
        EXPECT_TRUE(GameWorld::Find("Rank/Panel/_scrollLevelRect") != nullptr);
        EXPECT_EQ(SelfRankText(2, "_indexNum"), "1");
        EXPECT_EQ(SelfRankText(2, "_infoWords"), std::to_string(Rec().Stage) + " 关");
        EXPECT_EQ(world->peer()->RankScore(NativeUtil::GetDeviceId(), 2).value_or(-1), static_cast<int64_t>(Rec().Stage));
        ASSERT_TRUE(TapWhenReady("Rank/Panel/Tabs/_toggleTrace1"));
        world->RunSeconds(0.5);
        EXPECT_TRUE(GameWorld::Find("Rank/Panel/_scrollTraceRect") != nullptr);
        ASSERT_TRUE(TapWhenReady("Rank/Panel/_closeBtn"));
        ASSERT_TRUE(world->RunUntil([&] { return !rank->IsBindUI(); }, 300, "the leaderboards closed"));
        Settle();
        Agree("the leaderboards", "1.1M", std::to_string(173 + taskDiamonds));
    }

    // 11. Stages 6 to 9 played to reach the challenge at stage 10: the hand on the challenge
    // button, a challenge with one revive by video and a second offer left to run out.
    for (uint32_t stage = Rec().Stage; stage < 10; ++stage) {
        SCOPED_TRACE(stage);
        ASSERT_TRUE(EnterStage());
        ASSERT_TRUE(player->PlayBattle());
        if (WindowShown("BattleReviveWin")) {
            world->video().Push(VideoAnswer::Success);
            ASSERT_TRUE(TapWhenReady("BattleRevive/Panel/ReviveBtn"));
            ASSERT_TRUE(world->RunUntil([] { return !WindowShown("BattleReviveWin"); }, 900, "the revive"));
            ASSERT_TRUE(player->PlayBattle());
        }
        ASSERT_TRUE(world->RunUntil([] { return WindowShown("BattleSuccessWin"); }, 300, "the success window"));
        TakeChest();
        // A forced multiplier video's reward leaves by itself once the chest is done.
        if (WindowShown("BattleSuccessWin")) {
            ASSERT_TRUE(player->LeaveResult());
        }
        ASSERT_TRUE(BackInHall());
        const Story s = Agree("a stage won on the way to 10", kAfterStage.at(stage).gold,
                              std::to_string(kAfterStage.at(stage).diamonds + taskDiamonds));
        EXPECT_EQ(s.stage, stage + 1);
    }
    {
        ASSERT_EQ(Rec().Stage, 10u);
        ASSERT_TRUE(world->RunUntil([] { return GameWorld::Find(Lifted("TrainButton")) != nullptr; }, 300,
                                    "the hand on the challenge button"));
        ASSERT_TRUE(world->Tap(Lifted("TrainButton")));
        EXPECT_EQ(Rec().GuideStep, 5);
        // The guided tap is the button's own: today's free challenge starts.
        ASSERT_TRUE(world->RunUntil([] { return ScriptedPlayer::InBattle(); }, 600, "the challenge"));
        EXPECT_EQ(GameWorld::Find("Battle/Stage"), nullptr) << "a challenge shows its score";
        // Shooting for eight seconds, then the clock runs out.
        const float until = engine::Time::time() + 8.0f;
        ASSERT_TRUE(player->PlayBattle(60000, [until] { return engine::Time::time() > until; }));
        ASSERT_TRUE(WindowShown("BattleReviveWin"));
        world->video().Push(VideoAnswer::Success);
        ASSERT_TRUE(TapWhenReady("BattleRevive/Panel/ReviveBtn"));
        ASSERT_TRUE(world->RunUntil([] { return !WindowShown("BattleReviveWin"); }, 900, "the revive"));
        ASSERT_TRUE(world->RunUntil([] { return TextAt("Battle/TimePlusText") == "+15"; }, 120, "+15"));
        const float more = engine::Time::time() + 2.0f;
        ASSERT_TRUE(player->PlayBattle(60000, [more] { return engine::Time::time() > more; }));
        // The second offer is left to run out.
        EXPECT_TRUE(WindowShown("BattleReviveWin"));
        ASSERT_TRUE(world->RunUntil([] { return WindowShown("BattleSuccessWin"); }, 900, "the success window"));
        EXPECT_EQ(PlayerKVProxy::CurrentGet("CR"), "1") << "one revive taken today";
        const std::string score = TextAt("Battle/ScoreObj/TotleScore");
        EXPECT_EQ(TextAt("BattleSuccess/Panel/StageText"), "得分 " + score);
        ASSERT_TRUE(player->LeaveResult());
        ASSERT_TRUE(BackInHall());
        const Story s = Agree("the challenge", "4.5M", std::to_string(207 + taskDiamonds));
        EXPECT_EQ(s.stage, 10u) << "a challenge leaves the stage alone";
        EXPECT_EQ(std::to_string(world->peer()->RankScore(NativeUtil::GetDeviceId(), 1).value_or(-1)), score)
            << "the challenge board";
    }
}

}  // namespace
