// Targets on their own: the broken model at half health, death and debris, obstacles by their
// template health, chests, fail targets' warning, drop window and loss events, groups.

#include "tests/battle/support/BattleWorld.h"

#include "battle/modes/GameModeChallenge.h"
#include "battle/targets/FailGameTargetInterface.h"
#include "battle/modes/GameModeLevel.h"
#include "engine/platform/Screen.h"
#include "engine/anim/Animator.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Template.h"

namespace {

using battle_test::BattleWorld;
using battle_test::Json;

// Damages battle targets one hit at a time and checks which of their models shows, which events go
// out and in what order. SetUp starts a player, fills the battle record and builds a level mode
// for stage 2 before a target exists, and the health figures in the tests rest on that setup.
// Place puts a model under the shared group and runs one frame, Hit sends it damage, and a test
// then reads the component and the recorded events. A second fixture near the end sends hit events
// straight to the ink overlay, with no target involved.
class TargetTest : public BattleWorld {
protected:
    void SetUp() override
    {
        BattleWorld::SetUp();
        WriteWorld();
        StartNewPlayer();
        Battle().InitBattleData(std::make_shared<BattleConfig>(GamePlayType::Stage, GameModeType::Level));
        mLevel = std::make_unique<GameModeLevel>(2);
        mGroup = engine::GameObject::Create("Group");
        mGroup->AddComponent<HitTargetGroup>();
    }
    void TearDown() override
    {
        // The mode was built on top of the world from BattleWorld::SetUp, so it goes before that
        // world is torn down.
        mLevel.reset();
        BattleWorld::TearDown();
    }
    /// A model of a folder placed in the group, started.
    engine::GameObject* Place(const std::string& path, const std::string& type = "normal")
    {
        // A path that does not load is recorded as a failure naming the path, and Place then
        // returns null.
        auto tpl = engine::Resources::Load<engine::Template>(path);
        EXPECT_NE(tpl, nullptr) << path;
        engine::GameObject* go = tpl ? engine::Instantiate(*tpl, mGroup->transform(), false) : nullptr;
        // The director names the type before the target's first frame.
        if (auto* target = go ? go->GetComponent<HitTarget>() : nullptr) target->SetTargetType(type);
        // This frame lets the new components start, so callers can read health and active models
        // as soon as Place returns.
        mHost->Step();
        return go;
    }
    // The message starts at the struck part and climbs through its parents, so a test hits the
    // visible child model while the component that keeps the health sits above it. The arguments
    // are the damage and the place of the hit, here the part's own position.
    static void Hit(engine::GameObject* part, float damage)
    {
        part->SendMessageUpwards("OnHit", {damage, part->transform()->position()});
    }
    std::unique_ptr<GameModeLevel> mLevel;
    engine::GameObject* mGroup = nullptr;
};

// Each case gets a fresh target, because damage and the switch of models carry over from hit to
// hit.
TEST_F(TargetTest, HalfHealthShowsTheBrokenModelAndDeathTheDebris)
{
    struct Case {
        std::vector<float> hits;  // as fractions of the start health
        bool broken, intact, debris, dead;
    };
    // With 3.1403 health, a hit of 0.5 takes about 1.570 and leaves exactly half, which already
    // counts as broken, while 0.49 leaves 51 percent and changes nothing. In the last row the
    // second hit brings the health to zero and the third lands on a dead target, which must not
    // report its death again.
    const Case cases[] = {
        {{0.5f}, true, false, false, false},        // exactly half switches
        {{0.5f, 0.1f}, true, false, false, false},  // already at half: stays broken
        {{0.49f}, false, true, false, false},       // above half keeps the intact model
        {{1.0f}, false, false, true, true},         // full to zero in one hit: broken ends hidden
        {{0.5f, 0.5f, 0.5f}, false, false, true, true},
    };
    for (const Case& c : cases) {
        engine::GameObject* go = Place("hit_target_normal/hit_target_1");
        auto* target = go->GetComponent<HitTarget>();
        const float full = target->_maxHP;
        EXPECT_NEAR(full, 3.1403f, 1e-3f);
        auto& destroyed = Listen(GameEvent::TARGET_DESTROY);
        // Comparing against the count from before the hits keeps deaths of earlier cases out of
        // this one.
        const size_t before = destroyed.Count();
        // The part is chosen anew for each hit: once the broken model has replaced the intact one,
        // the damage has to go through the broken one.
        for (float f : c.hits)
            Hit(target->hitTarget->activeSelf() ? target->hitTarget.Get() : target->brokenTarget.Get(), f * full);
        SCOPED_TRACE(c.hits.size());
        EXPECT_EQ(target->brokenTarget->activeSelf(), c.broken);
        EXPECT_EQ(target->hitTarget->activeSelf(), c.intact);
        EXPECT_EQ(target->smashTarget->activeSelf(), c.debris);
        EXPECT_EQ(target->dead(), c.dead);
        EXPECT_EQ(destroyed.Count() - before, c.dead ? 1u : 0u) << "once per target";
        // Without a parent the debris no longer moves or vanishes together with the target it came
        // from.
        if (c.dead) {
            EXPECT_EQ(target->smashTarget->transform()->parent(), nullptr) << "debris stays where it fell";
        }
        engine::Object::Destroy(go);
        mHost->Step();
    }
}

TEST_F(TargetTest, ObstaclesTakeTheModesHealthOnlyWhenTheirTemplateHasSome)
{
    // Writes an obstacle prefab with the given HP and places it. The root has id 1, and R(2), R(3)
    // and R(4) point the component's fields at the children with those ids, so the numbers in both
    // places must match. The damaged box starts inactive.
    auto variant = [&](const std::string& name, float hp) {
        Json o = Obj(name,
                     Json::array({{{"type", "ObstacleTarget"},
                                   {"fields",
                                    {{"HP", hp},
                                     {"damagedHP", 15},
                                     {"normalObject", R(2)},
                                     {"damagedObject", R(3)},
                                     {"smashedObject", R(4)}}}}}),
                     Json::array({Box("Normal", 2, "HitTarget"), Box("Damaged", 3, "HitTarget", false), Debris(4)}));
        o["id"] = 1;
        WriteFile("Obstacle/" + name + ".prefab.json", o);
        return Place("Obstacle/" + name)->GetComponent<ObstacleTarget>();
    };
    ObstacleTarget* breakable = variant("obstacle_7", 25.0f);
    // The template's 25 only says that the obstacle can be worn down; the health itself comes from
    // the mode and replaces it.
    EXPECT_NEAR(breakable->HP, 4.4604f, 1e-3f);
    // 4.4604 - 2.3 leaves 2.1604, just under the half of 2.2302. The next hit of 3.0 is more than
    // what is left.
    Hit(breakable->normalObject.Get(), 2.3f);
    EXPECT_TRUE(breakable->damaged()) << "at half its health the damaged model shows";
    EXPECT_TRUE(breakable->damagedObject->activeSelf());
    Hit(breakable->damagedObject.Get(), 3.0f);
    EXPECT_TRUE(breakable->dead());
    EXPECT_TRUE(breakable->smashedObject->activeSelf());

    // Zero is not replaced by the mode's health, so even 0.01 damage is enough to break it.
    ObstacleTarget* brittle = variant("obstacle_8", 0.0f);
    EXPECT_EQ(brittle->HP, 0.0f);
    Hit(brittle->normalObject.Get(), 0.01f);
    EXPECT_TRUE(brittle->dead()) << "HP 0 breaks at the first hit";

    // A negative HP marks an obstacle that cannot be broken: 5 hits of 1000 neither kill it nor
    // change the stored -1.
    ObstacleTarget* wall = variant("obstacle_9", -1.0f);
    for (int i = 0; i < 5; ++i) Hit(wall->normalObject.Get(), 1000.0f);
    EXPECT_FALSE(wall->dead());
    EXPECT_EQ(wall->HP, -1.0f) << "negative health is never touched";
}

TEST_F(TargetTest, AChestRaisesOnlyItsOwnEvent)
{
    auto& chest = Listen(GameEvent::DESTROY_TARGET_BOX);
    auto& destroyed = Listen(GameEvent::TARGET_DESTROY);
    auto& normal = Listen(GameEvent::DESTROY_TARGET_NORMAL);
    engine::GameObject* go = Place("chesttarget/chesttarget_1");
    auto* box = go->GetComponent<BoxTarget>();
    EXPECT_NEAR(box->_maxHP, 3.1403f, 1e-3f) << "2 x f + 0.5 at stage 2";
    EXPECT_EQ(engine::GameObject::FindObjectsOfType<HitTarget>().size(), 0u) << "a chest is no hit target";
    // 100 is far above the 3.1403 health, so this single hit opens the chest.
    Hit(box->hitTarget.Get(), 100.0f);
    // The check stops the test here if no event came, because the next line reads the first
    // recorded call.
    ASSERT_EQ(chest.Count(), 1u);
    // The event carries the position of the chest's root, not that of the box that was hit.
    EXPECT_EQ(engine::ArgVec3(chest.calls[0], 0), go->transform()->position());
    EXPECT_FALSE(box->ParticleSystemObj->activeSelf());
    EXPECT_EQ(destroyed.Count(), 0u);
    EXPECT_EQ(normal.Count(), 0u);
}

TEST_F(TargetTest, FailTargetWarnsDropsQuickHitsAndThenFailsTheBattleInOrder)
{
    engine::GameObject* go = Place("Xtarget/Xtarget_1");
    auto* fail = go->GetComponent<FailGameTarget>();
    // The five handlers share this list, which is what makes the order between different events
    // visible; separate counters would lose it.
    std::vector<std::string> order;
    int tag = 300;
    for (const char* name : {GameEvent::HIT_FAIL_GAME_TARGET, GameEvent::GAME_DESTROY_FAILED_TARGET,
                             GameEvent::GAME_FAILED_FAIL_TARGET, GameEvent::GAME_FAILED, GameEvent::GAME_TIME_PAUSE}) {
        std::string n = name;
        // The name is captured by value because n ends with each turn of the loop. An event with
        // arguments is stored with its first number, so a warning reads "HIT_FAIL_GAME_TARGET 1"
        // and the destroying hit, sent without arguments, only the bare name.
        EventManger::Instance().Register(name, EventFunc::Keyed(this, tag++, [&order, n](const engine::Args& a) {
                                             order.push_back(a.empty() ? n : n + " " + std::to_string(engine::ArgInt(a, 0)));
                                         }));
    }
    Hit(fail->normalObject.Get(), 1.0f);
    EXPECT_EQ(order, (std::vector<std::string>{"HIT_FAIL_GAME_TARGET 1"}));
    EXPECT_TRUE(fail->damagedObject->activeSelf());
    mHost->StepSeconds(0.5);
    Hit(fail->damagedObject.Get(), 1.0f);
    EXPECT_EQ(fail->Count(), 1) << "a second hit within 0.8 s is dropped";
    // Now 0.9 s have passed since the first hit, but only 0.4 s since the dropped one. That this
    // hit counts shows that a dropped hit does not restart the 0.8 s window.
    mHost->StepSeconds(0.4);
    Hit(fail->damagedObject.Get(), 1.0f);
    EXPECT_TRUE(fail->dead());
    EXPECT_EQ(order,
              (std::vector<std::string>{"HIT_FAIL_GAME_TARGET 1", "GAME_DESTROY_FAILED_TARGET", "HIT_FAIL_GAME_TARGET",
                                        "GAME_FAILED_FAIL_TARGET", "GAME_FAILED", "GAME_TIME_PAUSE"}));
    // A full second rules out the 0.8 s window as the reason for the silence, leaving the death
    // itself.
    mHost->StepSeconds(1.0);
    Hit(fail->smashedObject.Get(), 1.0f);
    EXPECT_EQ(order.size(), 6u) << "a dead fail target stays quiet";
}

TEST_F(TargetTest, InStageBattlesFailTargetsIgnoreHitsOnceTheSubLevelEnded)
{
    engine::GameObject* stageFail = Place("Xtarget/Xtarget_1");
    auto& warned = Listen(GameEvent::HIT_FAIL_GAME_TARGET);
    EventManger::Instance().Trigger(GameEvent::SUB_LEVEL_FINISH, {true});
    Hit(stageFail->GetComponent<FailGameTarget>()->normalObject.Get(), 1.0f);
    EXPECT_EQ(warned.Count(), 0u);
    // A challenge's fail targets never listen for the end of a sub-level.
    Battle().InitBattleData(std::make_shared<BattleConfig>(GamePlayType::Challenge, GameModeType::Challenge));
    // The second target is placed after the record has changed to a challenge, so it starts under
    // the challenge's rules while the first one started under the stage's.
    engine::GameObject* challengeFail = Place("Xtarget/Xtarget_1");
    EventManger::Instance().Trigger(GameEvent::SUB_LEVEL_FINISH, {true});
    Hit(challengeFail->GetComponent<FailGameTarget>()->normalObject.Get(), 1.0f);
    EXPECT_EQ(warned.Count(), 1u);
}

TEST_F(TargetTest, InTheFinalSubLevelAFailTargetHitWaitsForTheFrameEnd)
{
    engine::GameObject* go = Place("Xtarget/Xtarget_1");
    auto* fail = go->GetComponent<FailGameTarget>();
    auto& warned = Listen(GameEvent::HIT_FAIL_GAME_TARGET);
    // With this flag set, a hit is held back until the frame has run instead of being handled
    // inside Hit.
    Battle().isFinalLevelStage = true;
    Hit(fail->normalObject.Get(), 1.0f);
    EXPECT_EQ(warned.Count(), 0u) << "not yet";
    mHost->Step();
    EXPECT_EQ(warned.Count(), 1u);
    // The last target died in the same frame: the sub-level's end comes first and the hit is lost.
    mHost->StepSeconds(1.0);
    Hit(fail->damagedObject.Get(), 1.0f);
    EventManger::Instance().Trigger(GameEvent::SUB_LEVEL_FINISH, {true});
    mHost->Step();
    EXPECT_EQ(warned.Count(), 1u);
    // This would have been the second counted hit and so the deadly one; the finished sub-level
    // saves the battle from failing.
    EXPECT_FALSE(fail->dead());
}

TEST_F(TargetTest, GroupsReportTheirEntranceAndCanStartPaused)
{
    int ended = 0;
    struct Counter {
        int* n;
        void Ended() { ++*n; }
    } counter{&ended};
    engine::GameObject* plain = engine::GameObject::Create("Plain");
    auto* group = plain->AddComponent<HitTargetGroup>();
    // The callback is added before the first frame, since that is when a group without an animator
    // reports its end. It holds the address of counter, which in turn writes to ended.
    group->AddAnimationEnd(EventFunc(&counter, &Counter::Ended));
    EXPECT_FALSE(group->animEnd());
    mHost->Step();
    EXPECT_TRUE(group->animEnd()) << "without an animator the entrance ends at the first frame";
    EXPECT_EQ(ended, 1);

    engine::GameObject* animated = engine::GameObject::Create("Animated");
    auto* animator = animated->AddComponent<engine::Animator>();
    auto* paused = animated->AddComponent<HitTargetGroup>();
    paused->StopPlayAnim();
    mHost->Step();
    EXPECT_FALSE(animator->enabled()) << "a pause asked before the first frame holds";
    // A paused entrance has not ended, so the group must not report it as done even though its
    // first frame has passed.
    EXPECT_FALSE(paused->animEnd());
    paused->StartPlayAnim();
    // Resuming switches the animator on inside the call, with no frame needed in between.
    EXPECT_TRUE(animator->enabled());
}

}  // namespace

namespace {

class OverlayTest : public battle_test::BattleWorld {};

TEST_F(OverlayTest, InkBlotsCycleThroughTheSlotsInsideTheirSquareAndTheDestroyingHitShowsNothing)
{
    StartNewPlayer();
    engine::GameObject* root = engine::GameObject::Create("Overlay");
    // The root stays inactive while the ink list is filled, so the overlay is first enabled with
    // its three holders already in place.
    root->SetActive(false);
    auto* overlay = root->AddComponent<FailGameTargetInterface>();
    std::vector<engine::GameObject*> holders;
    for (int i = 0; i < 3; ++i) {
        engine::GameObject* holder = engine::GameObject::Create("Ink" + std::to_string(i), root->transform());
        holders.push_back(holder);
        overlay->inkObjectList.emplace_back(holder);
    }
    root->SetActive(true);
    mHost->Step();
    const float r = overlay->inkPosRadius;
    EXPECT_FLOAT_EQ(r, static_cast<float>(engine::Screen::width()) * 0.25f);
    std::vector<int> slots;
    // Parking the holders at 10000 puts them well outside the square, so a holder found within the
    // radius must have been moved by the event just sent.
    const glm::vec3 far(1.0e4f);
    for (int i = 0; i < 4; ++i) {
        for (engine::GameObject* h : holders) h->transform()->SetLocalPosition(far);
        EventManger::Instance().Trigger(GameEvent::HIT_FAIL_GAME_TARGET, {4});
        slots.push_back(overlay->InkImageNum());
        const glm::vec3 p = holders[static_cast<size_t>(overlay->InkImageNum())]->transform()->localPosition();
        EXPECT_LE(std::abs(p.x), r);
        EXPECT_LE(std::abs(p.y), r);
    }
    // The number starts at 0 and advances before it is used, so the first blot goes to slot 1;
    // after slot 2 it wraps round to 0.
    EXPECT_EQ(slots, (std::vector<int>{1, 2, 0, 1}));
    for (engine::GameObject* h : holders) h->transform()->SetLocalPosition(far);
    // A hit without arguments is what a fail target sends when it is destroyed. Neither it nor
    // kind 1 may advance the slot or move a holder.
    EventManger::Instance().Trigger(GameEvent::HIT_FAIL_GAME_TARGET);
    EventManger::Instance().Trigger(GameEvent::HIT_FAIL_GAME_TARGET, {1});
    EXPECT_EQ(overlay->InkImageNum(), 1) << "only kind 4 blots";
    for (engine::GameObject* h : holders) EXPECT_EQ(h->transform()->localPosition(), far);
    root->SetActive(false);
    root->SetActive(true);
    EXPECT_EQ(overlay->InkImageNum(), 0) << "enabling starts over";
}

}  // namespace
