// The director's choices and moves: styles by stage, paths, the group filter and no-repeat rule,
// chest groups, empty folders, the assistance hold, disposal; the camera moves and slow motion.

#include "tests/battle/support/BattleWorld.h"

#include "battle/modes/GameModeChallenge.h"
#include "battle/modes/GameModeLevel.h"
#include "battle/scene/SceneStyle.h"
#include "engine/render/scene/RenderSettings.h"
#include "engine/resources/Template.h"

namespace {

using battle_test::BattleWorld;
using battle_test::Json;
using battle_test::WorldShape;

/// Always the same raw number: one low enough that every chest roll passes (0.0625 < 0.2) and
/// odd, so the ranges built on it never reject it forever.
class FixedRandom : public engine::RandomSource {
public:
    explicit FixedRandom(uint32_t v) : mV(v) {}
    uint32_t NextUInt() override { return mV; }

private:
    uint32_t mV;
};

class DirectorTest : public BattleWorld {};

TEST_F(DirectorTest, StylesOpenUpWithTheStageAndASwitchChangesOnlyWhenItCan)
{
    WriteWorld();
    ASSERT_TRUE(BootScene(9));
    ASSERT_EQ(Director().Styles().size(), 8u);
    for (int i = 0; i < 20; ++i) {
        // With a single style open there is nothing else to choose, so the no-repeat rule must
        // give way instead of searching forever.
        Director().SwitchSceneStyle();
        EXPECT_EQ(Director().CurrentStyle(), 0) << "stages below 10 have one style, kept on a second choice";
    }
    EXPECT_TRUE(engine::RenderSettings::fog());
    EXPECT_FLOAT_EQ(engine::RenderSettings::fogStartDistance(), 10.0f) << "the chosen style's fog";
    // Changed on the live record without a new boot: SwitchSceneStyle reads the stage at each
    // call. Stage 10 opens a second style, so the switches below have to alternate between 0 and
    // 1.
    ClientDataManager::Instance().SimpleData->Stage = 10;
    int last = Director().CurrentStyle();
    for (int i = 0; i < 20; ++i) {
        Director().SwitchSceneStyle();
        EXPECT_LT(Director().CurrentStyle(), 2);
        EXPECT_NE(Director().CurrentStyle(), last);
        last = Director().CurrentStyle();
    }
    ClientDataManager::Instance().SimpleData->Stage = 70;
    std::set<int> seen;
    // With eight styles and no repeats there are seven choices per switch. If they are equally
    // likely, the chance of missing a given style 200 times is (6/7)^200, far below one in a
    // billion.
    for (int i = 0; i < 200; ++i) {
        Director().SwitchSceneStyle();
        seen.insert(Director().CurrentStyle());
    }
    EXPECT_EQ(seen.size(), 8u);
}

TEST_F(DirectorTest, ANewPathNeverRepeatsTheCurrentOneUnlessItIsTheOnlyOne)
{
    WorldShape shape;
    // Two paths are the smallest number at which a switch can avoid the current one, so each
    // switch has to land on the other.
    shape.pathsPerStyle = 2;
    WriteWorld(shape);
    ASSERT_TRUE(BootScene(5));
    for (int i = 0; i < 20; ++i) {
        const int before = Director().CurrentPath();
        Director().SwitchCameraPath();
        EXPECT_NE(Director().CurrentPath(), before);
        // The counter goes back to -1, one before the first node, although the camera already
        // stands at node 0.
        EXPECT_EQ(Director().PathNode(), -1);
        const glm::vec3 at = WeaponCameraControl::instance()->transform()->position();
        EXPECT_LT(glm::length(at - NodePos(1, Director().CurrentPath(), 0)), 1e-4f) << "the camera jumps to node 0";
    }
}

TEST_F(DirectorTest, LevelBattlesFilterGroupsByTheirNumberAndNeverRepeatOne)
{
    WriteWorld();
    auto all = [] { return engine::Resources::LoadAll<engine::Template>("hit_group_normal"); };
    // The stages sit on both sides of each limit: up to 10 only groups numbered to 10 are allowed,
    // up to 20 those to 20, and at 21 the world's highest group, 24, comes through.
    const std::pair<uint32_t, int> cases[] = {{10, 10}, {11, 20}, {20, 20}, {21, 24}};
    for (const auto& [stage, highest] : cases) {
        ASSERT_TRUE(BootScene(stage));
        StartBattle(GamePlayType::Stage, GameModeType::Level);
        int top = 0;
        for (const auto& tpl : Director().FilterTargetGroup(all())) {
            int n = 0;
            // The filter works on the number in the template's name, so a name without one stops
            // the test here instead of counting as 0.
            ASSERT_TRUE(SceneControl::NumberAfter(tpl->name(), "target_group_", n));
            top = std::max(top, n);
        }
        EXPECT_EQ(top, highest) << "game level " << stage;
        // Destroy takes effect during the following frame, hence the Step. Only then is the
        // database closed, so that the next BootScene starts from nothing.
        engine::Object::Destroy(Director().gameObject());
        mHost->Step();
        GameDB::Instance().Uninit();
    }
    ASSERT_TRUE(BootScene(3));
    StartBattle(GamePlayType::Stage, GameModeType::Level);
    auto two = all();
    // With only two templates left, a pick that avoids the previous one must alternate, so a
    // repeat would soon show in 30 rounds.
    two.resize(2);
    std::string last;
    for (int i = 0; i < 30; ++i) {
        const std::string name = Director().GetHitTargetGroupTemplate(two)->name();
        EXPECT_NE(name, last);
        last = name;
    }
    EXPECT_EQ(Director().GetHitTargetGroupTemplate({two[0]})->name(), two[0]->name()) << "a single one is taken";
}

TEST_F(DirectorTest, OneChestGroupPerLevelBattleAtMostAndTheSubLevelStillClears)
{
    WriteWorld();
    ASSERT_TRUE(BootScene(2));
    // 0x10000001 divided by 2^32 is just over 0.0625, which is under the 0.2 a chest needs.
    FixedRandom zero(0x10000001u);
    // Replaces the game's random source until the end of the test. The fixed source is declared
    // first, so it outlives the scope that uses it.
    engine::ScopedRandomSource scoped(engine::ScopedRandomSource::Which::Game, zero);
    auto& finished = Listen(GameEvent::SUB_LEVEL_FINISH);
    StartBattle(GamePlayType::Stage, GameModeType::Level);
    ASSERT_NE(Director().CurrentBoxTargetGroup(), nullptr) << "a roll of 0.0625 passes the 20 % chance";
    ASSERT_EQ(engine::GameObject::FindObjectsOfType<BoxTarget>().size(), 1u);
    std::set<BoxTarget*> chests;
    // The predicate also gathers the chests on each call. The set compares addresses only, so a
    // chest may be destroyed meanwhile, and a second one would raise the size to 2. The limit is
    // 2400 frames, 40 seconds at 60 frames per second.
    ASSERT_TRUE(RunShooting(
        [&] {
            for (BoxTarget* box : engine::GameObject::FindObjectsOfType<BoxTarget>()) chests.insert(box);
            return finished.Count() >= 3;
        },
        60 * 40));
    EXPECT_EQ(chests.size(), 1u) << "every roll passed, yet one chest group per battle";
    EXPECT_EQ(finished.calls.size(), 3u) << "a standing chest does not hold up the sub-level";
    EXPECT_EQ(engine::GameObject::FindObjectsOfType<BoxTarget>().size(), 0u) << "removed at the next node, never again";
}

TEST_F(DirectorTest, NoChestGroupsInTrainingChallengesOrGold)
{
    WriteWorld();
    // The same roll that brings a chest in a level battle, so its absence here comes from the mode
    // and not from luck.
    FixedRandom zero(0x10000001u);
    engine::ScopedRandomSource scoped(engine::ScopedRandomSource::Which::Game, zero);
    // Stage 1 in Level mode is the training case; the other two use stage 12 and differ only in
    // mode.
    const std::pair<uint32_t, GameModeType> cases[] = {
        {1, GameModeType::Level}, {12, GameModeType::Challenge}, {12, GameModeType::Gold}};
    for (const auto& [stage, mode] : cases) {
        ASSERT_TRUE(BootScene(stage));
        StartBattle(mode == GameModeType::Challenge ? GamePlayType::Challenge : GamePlayType::Stage, mode);
        // The condition is never met, so the battle runs its full 360 frames, about six seconds.
        // Running out is the intention, and the result is not checked.
        RunShooting([&] { return false; }, 60 * 6);
        EXPECT_EQ(engine::GameObject::FindObjectsOfType<BoxTarget>().size(), 0u) << static_cast<int>(mode);
        engine::Object::Destroy(Director().gameObject());
        mHost->Step();
        GameDB::Instance().Uninit();
    }
}

TEST_F(DirectorTest, AnEmptyFolderIsLoggedAndTheBattleGoesOnWithoutIt)
{
    WorldShape shape;
    // Leaves hit_group_boss without a single template. The boss is the fifth sub-level, so the
    // four before it have to play normally first.
    shape.bossGroups = 0;
    WriteWorld(shape);
    ASSERT_TRUE(BootScene(2));
    auto& begun = Listen(GameEvent::SUB_LEVEL_BEGIN);
    StartBattle(GamePlayType::Stage, GameModeType::Level);
    ASSERT_TRUE(RunShooting([&] { return begun.Count() == 5; }, 60 * 60));
    // The fifth begin event comes before the group is looked up, so the test gives it another
    // second before reading the log.
    mHost->StepSeconds(1.0);
    EXPECT_TRUE(std::any_of(mErrors.begin(), mErrors.end(), [](const std::string& line) {
        return line.ends_with("invalid target:hit_group_boss");
    })) << ::testing::PrintToString(mErrors);
    // No group is made and none is left over from the sub-level before, so code that uses
    // CurrentTargetGroup must expect null.
    EXPECT_EQ(Director().CurrentTargetGroup(), nullptr);
}

TEST_F(DirectorTest, TheModeGoesWithTheDirector)
{
    WriteWorld();
    ASSERT_TRUE(BootScene(2));
    StartBattle(GamePlayType::Stage, GameModeType::Level);
    ASSERT_NE(GameModeBase::instance(), nullptr);
    engine::Object::Destroy(Director().gameObject());
    // The destruction, and with it the disposal of the mode, is carried out in this frame; the
    // checks below would be too early without it.
    mHost->Step();
    EXPECT_EQ(SceneControl::instance(), nullptr);
    EXPECT_EQ(GameModeBase::instance(), nullptr) << "a disposed mode is no longer current";
    EXPECT_EQ(engine::GameObject::Find("GameMode"), nullptr);
    // Only the director and the mode hear these (the test's stand-in listens to none of them);
    // the gun and the task book (which counts destroyed targets for the whole run) hear that one.
    for (const char* name : {GameEvent::PREVIEW_WEAPON, GameEvent::LEVEL_FINISH, GameEvent::GAME_TIME_PAUSE,
                             GameEvent::GAME_DESTROY_FAILED_TARGET, GameEvent::TARGET_DESTROY}) {
        EXPECT_EQ(EventManger::Instance().HandlerCount(name), name == GameEvent::TARGET_DESTROY ? 2 : 0) << name;
    }
}

TEST_F(DirectorTest, AfterALostStageTheFirstSubLevelHoldsUntilTheAssistanceAnswers)
{
    // Accepting the powerful bullets and declining them must both end the wait, so the whole scene
    // is built again for each answer.
    for (const char* answer :
         {GameEvent::EVENT_RELOAD_POWERFUL_BULLET.c_str(), GameEvent::EVENT_CANCLE_REALOD_POWERFUL_BULLET.c_str()}) {
        WriteWorld();
        ASSERT_TRUE(BootScene(2));
        // Set before the battle starts, because the first sub-level decides on the hold as it
        // begins.
        Battle().isPrevGameLevelFail = true;
        StartBattle(GamePlayType::Stage, GameModeType::Level);
        ASSERT_TRUE(Run([&] { return mRunning; }, 120));
        auto* level = dynamic_cast<GameModeLevel*>(GameModeBase::instance());
        ASSERT_NE(level, nullptr);
        EXPECT_FALSE(level->IsAllowFire());
        EXPECT_FALSE(level->IsAllowAim());
        EXPECT_TRUE(Director().CurrentTargetGroup()->IsStopPlayAnim());
        mHost->StepSeconds(3.0);
        // Exactly zero after three seconds: the timer has not started at all, so the player loses
        // no time while the offer is open.
        EXPECT_EQ(level->imp()->gameTime, 0.0f) << "the clock waits too";
        EventManger::Instance().Trigger(answer);
        // No frame is stepped between the trigger and this check: the release happens inside the
        // event call.
        EXPECT_TRUE(level->IsAllowFire()) << answer;
        EXPECT_FALSE(Director().CurrentTargetGroup()->IsStopPlayAnim());
        mHost->StepSeconds(1.0);
        // One second was stepped; 0.9 leaves room for a few frames before the clock picks up.
        EXPECT_GT(level->imp()->gameTime, 0.9f);
        engine::Object::Destroy(Director().gameObject());
        mHost->Step();
        GameDB::Instance().Uninit();
    }
}

TEST_F(DirectorTest, AnAnswerBeforeTheHoldBeginsSkipsIt)
{
    WriteWorld();
    ASSERT_TRUE(BootScene(2));
    Battle().isPrevGameLevelFail = true;
    // The battle window listens before the mode exists and opens the offer on the same event;
    // an offer answered at once arrives before the mode's own handler.
    EventManger::Instance().Register(GameEvent::SUB_LEVEL_BEGIN, EventFunc::Keyed(this, 77, [](const engine::Args&) {
                                         EventManger::Instance().Trigger(GameEvent::EVENT_CANCLE_REALOD_POWERFUL_BULLET);
                                     }));
    StartBattle(GamePlayType::Stage, GameModeType::Level);
    ASSERT_TRUE(Run([&] { return mRunning; }, 120));
    auto* level = dynamic_cast<GameModeLevel*>(GameModeBase::instance());
    // If the early answer were forgotten, the hold would begin with no further answer to come, and
    // firing would stay blocked.
    EXPECT_TRUE(level->IsAllowFire());
    EXPECT_TRUE(level->imp()->isGameTiming);
}

TEST_F(DirectorTest, TheTestWeaponSwitchShowsTheTemplateGunAndStartsAChallenge)
{
    WriteWorld();
    // The same scene with the director's test switch on.
    std::ifstream in(mRes / "battle_world.scene.json");
    Json scene = Json::parse(in);
    // The director is the first component of the first object in the written scene. The assignment
    // replaces that component's whole fields object, so a change in the scene's order or fields
    // has to be followed here.
    scene["objects"][0]["components"][0]["fields"] = {{"testWeapon", true}};
    WriteFile("battle_world.scene.json", scene);
    // Both recorders must exist before BootScene, since the director raises these events while the
    // scene starts.
    auto& preview = Listen(GameEvent::PREVIEW_WEAPON);
    auto& start = Listen(GameEvent::GAME_START);
    ASSERT_TRUE(BootScene(3));
    ASSERT_EQ(preview.Count(), 1u);
    EXPECT_TRUE(preview.calls[0].empty()) << "[] asks for the template gun";
    ASSERT_EQ(start.Count(), 1u);
    ASSERT_EQ(start.calls[0].size(), 1u);
    // The only argument is the game type, 2, which the last check shows to start a challenge.
    EXPECT_EQ(engine::ArgInt(start.calls[0], 0), 2);
    ASSERT_TRUE(Run([&] { return mRunning; }, 120));
    EXPECT_NE(dynamic_cast<GameModeChallenge*>(GameModeBase::instance()), nullptr);
}

TEST_F(DirectorTest, CameraMovesWaitTheirDelayAndFinishOnTheirFrame)
{
    WriteWorld();
    ASSERT_TRUE(BootScene(2));
    WeaponCameraControl* camera = WeaponCameraControl::instance();
    ASSERT_NE(camera, nullptr);
    struct Case {
        float totalTime;
        double arrives;  // seconds after the call
    };
    // -1: sub-level delay 1 s + duration 2 s; 0: this frame's end; 0.001: the move delay, then one frame.
    const Case cases[] = {{-1.0f, 3.0}, {0.0f, 0.0}, {0.001f, 1.0}};
    for (const Case& c : cases) {
        const glm::vec3 start = camera->transform()->position();
        // The goal is relative to where the last case left the camera, so each case really travels
        // ten units.
        const glm::vec3 goal = start + glm::vec3(0.0f, 0.0f, 10.0f);
        const float called = engine::Time::time();
        float arrived = -1.0f;
        bool movingSeen = false;
        WeaponCameraControl::MoveTo(goal, glm::quat(1, 0, 0, 0), c.totalTime, [&] { arrived = engine::Time::time(); });
        for (int i = 0; i < 60 * 5 && arrived < 0.0f; ++i) {
            mHost->Step();
            movingSeen = movingSeen || WeaponCameraControl::IsMoving();
        }
        SCOPED_TRACE(c.totalTime);
        ASSERT_GE(arrived, 0.0f);
        // The tolerance is a frame and a half, 0.025 s, since an arrival can only be noticed on a
        // frame.
        EXPECT_NEAR(arrived - called, c.arrives, 1.5 / 60.0);
        EXPECT_LT(glm::length(camera->transform()->position() - goal), 1e-4f);
        EXPECT_FALSE(WeaponCameraControl::IsMoving());
        // Only the long move is sure to be seen under way from outside; the one with time 0 is
        // over within the frame that carries it out.
        if (c.totalTime < 0.0f) {
            EXPECT_TRUE(movingSeen);
        }
    }
}

TEST_F(DirectorTest, SlowMotionDipsHoldsAndReturnsAndNeverLiftsAPause)
{
    WriteWorld();
    ASSERT_TRUE(BootScene(2));
    engine::GameObject* go = engine::GameObject::Create("Dip");
    auto* target = go->AddComponent<HitTarget>();
    // Lets the new component go through its first frame before the slow motion is asked for.
    mHost->Step();
    target->EnableSlowMotion();
    std::vector<float> scales;
    for (int i = 0; i < 150; ++i) {
        mHost->Step();
        scales.push_back(engine::Time::timeScale());
    }
    // 0.5 s (30 frames) down to 0.5, held 0.5 s of game time (60 frames at half speed), 0.5 s back.
    EXPECT_NEAR(scales[14], 0.75f, 0.02f);
    EXPECT_FLOAT_EQ(scales[30], 0.5f);
    EXPECT_FLOAT_EQ(scales[85], 0.5f);
    EXPECT_NEAR(scales[105], 0.75f, 0.03f);
    EXPECT_FLOAT_EQ(scales.back(), 1.0f);

    target->EnableSlowMotion();
    // Ten frames are a third of the way down, so the pause falls while the dip is still changing
    // the time scale.
    mHost->Step(10);
    EventManger::Instance().Trigger(GameEvent::GAME_PAUSE, {true});
    // 200 frames are longer than the whole dip of about 120, so a dip that kept writing its scale
    // during the pause would be caught on some frame.
    for (int i = 0; i < 200; ++i) {
        mHost->Step();
        ASSERT_EQ(engine::Time::timeScale(), 0.0f) << "frame " << i;
    }
    EventManger::Instance().Trigger(GameEvent::GAME_PAUSE, {false});
    // Again more than a full dip, so whatever remained of it is over and the scale is back at
    // exactly 1.
    mHost->Step(200);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f) << "the dip finishes after the pause";
}

}  // namespace
