// Challenge and gold battles through the battle window in the booted game: a challenge revived
// twice by video and ended by its third time-out, a declined challenge revive, and a gold level
// with its single banner, no revive and one reward row.

#include "tests/battle/windows/windows_Support.h"

#include <gtest/gtest.h>

#include <map>

#include "battle/scene/BattleSwitchScene.h"
#include "battle/targets/HitTarget.h"
#include "battle/windows/BattleSuccessWin.h"
#include "battle/windows/BattleWin.h"
#include "data/player/PlayerKVProxy.h"
#include "engine/core/Time.h"
#include "engine/ui/widgets/Image.h"
#include "framework/services/EventName.h"
#include "framework/services/GameEvent.h"
#include "sdk/video/PlayerVideoProxy.h"

namespace {

using namespace battle_windows_test;
using gametest::EventRecorder;
using gametest::ScriptedPlayer;
using gametest::VideoAnswer;

/// The kills of a challenge as they happen, each scored by hand from the shipped rules for gun 1
/// (level 1, no fixed level): 2 L for a normal target, L for a bonus, 10 L for a boss, L being
/// the game level (1, one more after every finished level).
struct KillLog {
    KillLog()
    {
        auto& bus = EventManger::Instance();
        bus.Register(GameEvent::DESTROY_TARGET_NORMAL, EventFunc::Keyed(&tag, 0, [this](const engine::Args&) { Add(2); }));
        bus.Register(GameEvent::DESTROY_TARGET_BONUS, EventFunc::Keyed(&tag, 1, [this](const engine::Args&) { Add(1); }));
        bus.Register(GameEvent::DESTROY_TARGET_BOSS, EventFunc::Keyed(&tag, 2, [this](const engine::Args&) { Add(10); }));
        bus.Register(GameEvent::LEVEL_FINISH, EventFunc::Keyed(&tag, 3, [this](const engine::Args&) { ++level; }));
    }
    ~KillLog()
    {
        if (!EventManger::HasInstance()) return;
        auto& bus = EventManger::Instance();
        bus.Unregister(GameEvent::DESTROY_TARGET_NORMAL, EventFunc::Keyed(&tag, 0, {}));
        bus.Unregister(GameEvent::DESTROY_TARGET_BONUS, EventFunc::Keyed(&tag, 1, {}));
        bus.Unregister(GameEvent::DESTROY_TARGET_BOSS, EventFunc::Keyed(&tag, 2, {}));
        bus.Unregister(GameEvent::LEVEL_FINISH, EventFunc::Keyed(&tag, 3, {}));
    }
    void Add(int64_t perLevel)
    {
        score += perLevel * level;
        ++kills;
    }
    int64_t score = 0;
    int64_t level = 1;
    int kills = 0;
    int tag = 0;
};

class ModeBattle : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(world.BootToHall());
        world.FinishFirstRunGuide();
    }

    /// Enters the day's free challenge by the hall's challenge button; revives, when given, is
    /// then written as today's revive count.
    void StartChallenge(uint32_t stage, const std::string& revives = "")
    {
        Rec().Stage = stage;
        ASSERT_TRUE(world.Tap("Hall/TrainButton"));
        ASSERT_TRUE(world.RunUntil([] { return ScriptedPlayer::InBattle(); }, 600, "the challenge"));
        if (!revives.empty()) PlayerKVProxy::CurrentSet("CR", revives);
    }

    /// Shoots for a few seconds, then lets the clock run out until the revive offer or a result.
    bool PlayToTimeOut(double shootSeconds)
    {
        const float until = engine::Time::time() + static_cast<float>(shootSeconds);
        return player.PlayBattle(60000, [until] { return engine::Time::time() > until; });
    }

    GameWorld world;
    ScriptedPlayer player{world};
};

TEST_F(ModeBattle, AChallengeRevivedTwiceEndsInTheSuccessWindowWithItsScore)
{
    EventRecorder score(EventName::EVENT_CHALLENGE_SCORE);
    EventRecorder scores(GameEvent::GAME_SCORE);
    EventRecorder banner(GameEvent::PREPARE_TARGET_BOSS);
    KillLog log;
    StartChallenge(10, "x1");  // a count that is no number reads as 0
    EXPECT_FALSE(GameWorld::Find("Battle/Stage")) << "a challenge shows its score, not the stage";
    EXPECT_EQ(TextAt("Battle/ScoreObj/TotleScore"), "0");
    for (int revive = 1; revive <= 2; ++revive) {
        ASSERT_TRUE(PlayToTimeOut(revive == 1 ? 8.0 : 2.0));
        ASSERT_TRUE(WindowShown("BattleReviveWin")) << "revive " << revive;
        // The score's roll has ended: plain digits of the sum of the kills.
        EXPECT_EQ(TextAt("Battle/ScoreObj/TotleScore"), std::to_string(log.score)) << "revive " << revive;
        world.video().Push(VideoAnswer::Success);
        ASSERT_TRUE(world.RunUntil([] { return ScriptedPlayer::Touchable("BattleRevive/Panel/ReviveBtn"); }, 60));
        ASSERT_TRUE(world.Tap("BattleRevive/Panel/ReviveBtn"));
        ASSERT_TRUE(world.RunUntil([] { return !WindowShown("BattleReviveWin"); }, 600, "the revive"));
        EXPECT_EQ(PlayerKVProxy::CurrentGet("CR"), std::to_string(revive));
        ASSERT_TRUE(world.RunUntil([] { return TextAt("Battle/TimePlusText") == "+15"; }, 120, "+15"))
            << TextAt("Battle/TimePlusText");
    }
    ASSERT_TRUE(PlayToTimeOut(0.0));
    ASSERT_TRUE(world.RunUntil([] { return WindowShown("BattleSuccessWin"); }, 240, "the success window"));
    EXPECT_FALSE(WindowShown("BattleReviveWin")) << "two revives per challenge";
    ASSERT_EQ(Count(score), 1);
    const uint32_t total = engine::ArgUInt(score.calls[0], 0);
    ASSERT_FALSE(scores.calls.empty());
    EXPECT_EQ(total, static_cast<uint32_t>(engine::ArgInt64(scores.calls.back(), 1)));
    EXPECT_GT(log.kills, 0);
    EXPECT_EQ(total, static_cast<uint32_t>(log.score)) << log.kills << " kills up to level " << log.level;
    EXPECT_EQ(TextAt("BattleSuccess/Panel/StageText"), "得分 " + std::to_string(total));
    EXPECT_EQ(Rec().Stage, 10u) << "a challenge leaves the stage alone";
    ASSERT_TRUE(player.LeaveResult());
    EXPECT_EQ(Count(score), 1);
}

TEST_F(ModeBattle, ADeclinedChallengeReviveGivesTheSuccessWindowAndOneScore)
{
    EventRecorder score(EventName::EVENT_CHALLENGE_SCORE);
    Rec().CharLevel = 3;
    Battle().isPrevGameLevelFail = true;  // a lost level before: the offer is for level battles only
    StartChallenge(10);
    world.RunFrames(30);
    EXPECT_FALSE(WindowShown("BattleAssistanceWin"));
    const int declined = PlayerVideoProxy::Get()->DidNotWatchVideoCnt();
    ASSERT_TRUE(PlayToTimeOut(3.0));
    ASSERT_TRUE(WindowShown("BattleReviveWin"));
    ASSERT_TRUE(world.RunUntil([] { return WindowShown("BattleSuccessWin"); }, 600, "the success window after 5 s"));
    EXPECT_EQ(Count(score), 1);
    EXPECT_EQ(PlayerVideoProxy::Get()->DidNotWatchVideoCnt(), declined + 1);
    EXPECT_EQ(PlayerKVProxy::CurrentGet("CR"), "0") << "the entry's count, no revive added";
}

TEST_F(ModeBattle, TheStyleSwitchBetweenLevelsFadesToBlackAndBackInASecond)
{
    EventRecorder fade(GameEvent::PREPARE_SWITCH_SCENE);
    StartChallenge(10);
    for (int i = 0; i < 40000 && fade.calls.empty() && ScriptedPlayer::InBattle(); ++i) ASSERT_TRUE(player.PlayFrames(1));
    ASSERT_EQ(Count(fade), 1) << "the first level was not finished";
    engine::Image* black = GameWorld::Find("Battle/BlackImage")->GetComponent<engine::Image>();
    const float started = engine::Time::time();
    auto blackAt = [&](float seconds) {
        world.RunUntil([&] { return engine::Time::time() - started >= seconds - 1e-4f; }, 600);
        return black->color().a;
    };
    EXPECT_NEAR(blackAt(0.25f), 0.5f, 0.08f);
    EXPECT_GT(blackAt(0.5f), 0.95f) << "black by half a second";
    EXPECT_NEAR(blackAt(0.75f), 0.5f, 0.08f);
    EXPECT_LT(blackAt(1.0f), 0.05f) << "clear again by a second";
    world.RunSeconds(0.5);
    EXPECT_EQ(black->color().a, 0.0f);
}

/// The gold amounts flown in a gold battle, one per bonus kill, read after the window's own
/// handler: what each fly added to the battle's gold and the text it shows.
struct GoldLog {
    GoldLog()
    {
        EventManger::Instance().Register(
            GameEvent::DESTROY_TARGET_BONUS, EventFunc::Keyed(&tag, 0, [this](const engine::Args&) {
                const engine::Decimal now = Battle().BattleGold;
                added.push_back(now - last);
                last = now;
                engine::Transform* parent = GameWorld::Find("Battle/Play/FlyGoldParent")->transform();
                engine::Transform* newest = parent->childCount() > 0 ? parent->GetChild(parent->childCount() - 1) : nullptr;
                auto* text = newest ? newest->gameObject()->GetComponentInChildren<engine::Text>() : nullptr;
                shown.push_back(text ? text->text() : "<none>");
                flying.push_back(parent->childCount());
            }));
    }
    ~GoldLog()
    {
        if (EventManger::HasInstance())
            EventManger::Instance().Unregister(GameEvent::DESTROY_TARGET_BONUS, EventFunc::Keyed(&tag, 0, {}));
    }
    std::vector<engine::Decimal> added;
    std::vector<std::string> shown;
    std::vector<int> flying;
    engine::Decimal last;
    int tag = 0;
};

TEST_F(ModeBattle, AGoldLevelShowsOneBannerNeverRevivesAndPaysItsGoldInOneRow)
{
    EventRecorder bonus(GameEvent::START_TARGET_BONUS);
    EventRecorder stage(EventName::EVENT_STAGE_SUCCESS);
    Rec().Stage = 11;
    PlayerKVProxy::CurrentSet("ICLIGM", "1");
    ASSERT_TRUE(Base().IsGoldModeLevel());
    ASSERT_TRUE(world.Tap("Hall/BattleButton"));
    ASSERT_TRUE(ScriptedPlayer::InBattle());
    GoldLog gold;
    EXPECT_FALSE(GameWorld::Find("Battle/StageObject")) << "no sub-level dots";
    ASSERT_TRUE(world.RunUntil([&] { return Count(bonus) >= 1; }, 600, "the gold banner"));
    EXPECT_EQ(TextAt("Battle/Play/PrepareBossObject/Banner/BossPrepareText"), "金币目标出现！");
    // Gun 1 at stage 11: every gold target starts with 8.83.
    ASSERT_TRUE(world.RunUntil([] { return !engine::GameObject::FindObjectsOfType<HitTarget>().empty(); }, 600));
    world.RunFrames(2);
    for (HitTarget* t : engine::GameObject::FindObjectsOfType<HitTarget>()) {
        EXPECT_NEAR(t->_maxHP, 8.83f, 0.005f) << t->gameObject()->name();
    }
    ASSERT_TRUE(player.PlayBattle());
    EXPECT_FALSE(WindowShown("BattleReviveWin"));
    ASSERT_TRUE(world.RunUntil([] { return WindowShown("BattleSuccessWin"); }, 240, "the success window"));
    // One fly per kill, each 5 (the gun's offline gold) times 56 to 61, in the short number form.
    const std::map<std::string, int> flies = {{"+280", 280}, {"+285", 285}, {"+290", 290},
                                              {"+295", 295}, {"+300", 300}, {"+305", 305}};
    ASSERT_FALSE(gold.added.empty());
    engine::Decimal sum;
    for (size_t i = 0; i < gold.added.size(); ++i) {
        const auto fly = flies.find(gold.shown[i]);
        ASSERT_NE(fly, flies.end()) << "kill " << i << " shows " << gold.shown[i];
        EXPECT_EQ(gold.added[i], engine::Decimal(fly->second)) << "kill " << i;
        sum = sum + gold.added[i];
    }
    EXPECT_EQ(Battle().BattleGold, sum);
    EXPECT_FALSE(GameWorld::Find("BattleSuccess/Panel/RewardList/Row1"));
    EXPECT_EQ(GameWorld::Find("BattleSuccess/Panel/RewardList/Row0")->transform()->localPosition().y, -20.0f);
    ASSERT_EQ(Count(stage), 1);
    EXPECT_EQ(engine::ArgUInt(stage.calls[0], 0), 12u);
    ASSERT_TRUE(player.LeaveResult());
    EXPECT_EQ(Rec().Stage, 12u);
    EXPECT_EQ(PlayerKVProxy::CurrentGet("ICLIGM"), "0");
    EXPECT_EQ(PlayerKVProxy::CurrentGet("RGMP"), "-1");
}

}  // namespace
