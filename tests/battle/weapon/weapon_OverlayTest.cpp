// The battle overlays: crosshair arms per weapon type, their spread and colour, the reload dial;
// flying words by state and their pool; flying gold credited to the battle record; the black fade.

#include "weapon_Fixture.h"

#include "battle/modes/BattleGoldFly.h"
#include "battle/scene/BattleSwitchScene.h"
#include "battle/modes/BattleWordFly.h"
#include "battle/weapon/FrontSight.h"
#include "battle/modes/PlayerBattleProxy.h"
#include "collection/economy/PlayerMixProxy.h"
#include "data/player/ItemType.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/canvas/CanvasGroup.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/layout/RectTransform.h"
#include "engine/ui/text/Text.h"
#include "framework/pools/ObjectPoolManager.h"

namespace {

using weapon_test::WeaponTest;

// Answers the equipped gun from a plain public field, so a test picks the gun without real player
// data. The default of 1 matches the table key "1" that the gold test adds.
class TestMix : public PlayerMixProxy {
public:
    uint32_t gun = 1;
    uint32_t GetCurEquipGun() const override { return gun; }
};

// Fixture for the overlay tests. It builds small views in code on top of the weapon fixture's host
// and control, so each test knows the exact sizes it measures against.
class OverlayTest : public WeaponTest {
protected:
    void SetUp() override
    {
        WeaponTest::SetUp();
        engine::TweenManager::Install();
        Step();
    }
    void TearDown() override
    {
        // GameDB is a singleton and outlives the test, so proxies put there must be dropped here
        // or the next test would read this one's gun and battle record.
        GameDB::Instance().PlayerBattleProxy.reset();
        GameDB::Instance().PlayerMixProxy.reset();
        WeaponTest::TearDown();
    }

    // The RectTransform becomes the object's own transform, which is why RectOf can cast
    // transform() back to it. Children are therefore parented through go->transform() only after
    // this returns.
    static engine::GameObject* UiObject(const std::string& name, engine::Transform* parent, glm::vec2 size = {20, 20})
    {
        engine::GameObject* go = engine::GameObject::Create(name, parent);
        auto* r = go->AddComponent<engine::RectTransform>();
        r->SetSizeDelta(size);
        return go;
    }

    /// A crosshair view: parent, sight root with a dot and four arms of 30 x 10 (above and below
    /// turned upright, as the shipped view has them), a hit marker, a dial.
    FrontSight* Sight(int weaponType)
    {
        // Everything hangs under this one object, the FrontSight's holder included, so destroying
        // it removes the whole view and leaves the FrontSight pointer dangling.
        engine::GameObject* parent = UiObject("Parent", nullptr, {640, 1200});
        engine::GameObject* root = UiObject("Sight", parent->transform());
        root->AddComponent<engine::CanvasGroup>();
        engine::GameObject* dial = UiObject("Dial", parent->transform());
        dial->AddComponent<engine::CanvasGroup>();
        engine::GameObject* holder = UiObject("FS", parent->transform());
        // The holder stays inactive until every reference below is assigned, so the sight first
        // becomes active with a complete view.
        holder->SetActive(false);
        FrontSight* fs = holder->AddComponent<FrontSight>();
        fs->ParentObject = parent;
        fs->FSObject = root;
        fs->ReloadView = dial;
        fs->FSPoint = UiObject("Dot", root->transform())->AddComponent<engine::Image>();
        for (int i = 0; i < 4; ++i) {
            engine::GameObject* arm = UiObject("Arm" + std::to_string(i), root->transform(), {30, 10});
            // Arms 0 and 2 are the ones above and below, 1 and 3 the right and left ones. Turned
            // by 90 degrees, a 30 x 10 arm stands 10 wide and 30 tall, its long side along its
            // axis.
            if (i % 2 == 0) arm->transform()->SetLocalEulerAngles({0, 0, 90});
            fs->FSCrossList.emplace_back(arm->AddComponent<engine::Image>());
        }
        fs->FSLockList.emplace_back(UiObject("Lock", root->transform())->AddComponent<engine::Image>());
        fs->FillItem = UiObject("Fill", dial->transform())->AddComponent<engine::Image>();
        holder->SetActive(true);
        // Shaping by hand makes the type count at once, so a test may check the arms before any
        // frame has run.
        fs->ShapeArms(weaponType);
        return fs;
    }
    static engine::RectTransform* RectOf(const engine::Ref<engine::Image>& img)
    {
        return dynamic_cast<engine::RectTransform*>(img->transform());
    }
};

// No frame is stepped here: the checks read what ShapeArms alone did. The base distance is half
// the arm's depth along its axis. Types 1 and 2 lie flat, so it is half the width, 35 / 2 = 17.5;
// types 3, 4 and 6 are turned, so it is half the height, as 26 / 2 = 13. Types 5 and 7 keep the
// view's own arms and get 30 / 2 = 15.
TEST_F(OverlayTest, CrosshairArmsByWeaponType)
{
    struct Case {
        int type;
        bool sideOnly;
        glm::vec2 size;
        float base;
    };
    const std::vector<Case> cases = {{1, true, {35, 21}, 17.5f}, {2, true, {35, 21}, 17.5f},  {3, false, {41, 26}, 13.0f},
                                     {4, false, {65, 19}, 9.5f}, {6, false, {65, 60}, 30.0f}, {5, false, {30, 10}, 15.0f},
                                     {7, false, {30, 10}, 15.0f}};
    for (const Case& c : cases) {
        FrontSight* fs = Sight(c.type);
        // Sight gives the arms no CanvasGroup, so an arm without one counts as shown; hiding shows
        // up as a group with alpha 0, not as an inactive object.
        auto hidden = [&](int i) {
            auto* g = fs->FSCrossList[static_cast<size_t>(i)]->GetComponent<engine::CanvasGroup>();
            return g && g->alpha == 0.0f;
        };
        EXPECT_EQ(hidden(0), c.sideOnly) << c.type;
        EXPECT_EQ(hidden(2), c.sideOnly) << c.type;
        EXPECT_FALSE(hidden(1));
        EXPECT_FALSE(hidden(3));
        EXPECT_EQ(RectOf(fs->FSCrossList[1])->sizeDelta(), c.size) << c.type;
        EXPECT_FLOAT_EQ(fs->baseDistance(), c.base) << c.type;
        if (c.type == 3) {
            // At 270 degrees the right arm's height lies along the horizontal axis, and at 180 the
            // lower arm is upside down, so the same edge of the picture faces the centre on both.
            EXPECT_NEAR(RectOf(fs->FSCrossList[1])->localEulerAngles().z, 270.0f, 1e-3f);
            EXPECT_NEAR(RectOf(fs->FSCrossList[2])->localEulerAngles().z, 180.0f, 1e-3f);
        }
        engine::Object::DestroyImmediate(fs->ParentObject.Get());  // the whole view
    }
}

TEST_F(OverlayTest, ArmsSitAtSpreadPlusBaseAndTurnRedWhileTheTriggerIsHeld)
{
    FrontSight* fs = Sight(5);  // the view's own arms: 30 x 10, base distance 15
    WeaponCameraControl::SetAccuracy(2.0f, 0.5f, 2.0f);
    mHost->PointerDown({10, 10});  // the spread is refreshed on touches
    Step();
    const float d = mControl->CrossHairSpread() + 15.0f;
    // Guards the position checks: with a spread near zero they would pass on the base distance
    // alone.
    EXPECT_GT(mControl->CrossHairSpread(), 10.0f);
    EXPECT_NEAR(glm::length(RectOf(fs->FSCrossList[0])->localPosition() - glm::vec3(0, d, 0)), 0.0f, 1e-3f);
    EXPECT_NEAR(glm::length(RectOf(fs->FSCrossList[1])->localPosition() - glm::vec3(d, 0, 0)), 0.0f, 1e-3f);
    EXPECT_NEAR(glm::length(RectOf(fs->FSCrossList[2])->localPosition() - glm::vec3(0, -d, 0)), 0.0f, 1e-3f);
    EXPECT_NEAR(glm::length(RectOf(fs->FSCrossList[3])->localPosition() - glm::vec3(-d, 0, 0)), 0.0f, 1e-3f);
    // Green tells the two colours apart: it is 1 at rest and drops to 0 in the red of a held
    // trigger.
    EXPECT_EQ(fs->FSPoint->color().g, 1.0f);
    WeaponCameraControl::isTriggerDown = true;
    Step();
    // (the frame's own gun would clear the flag: there is none here)
    EXPECT_EQ(fs->FSPoint->color().r, 1.0f);
    EXPECT_EQ(fs->FSPoint->color().g, 0.0f);
    EXPECT_EQ(fs->FSCrossList[2]->color().g, 0.0f);
    // The sight follows the aim point (a screen-space parent centred on the screen).
    const float x0 = fs->FSObject->transform()->localPosition().x;
    WeaponCameraControl::centerX += 40.0f;
    Step();
    EXPECT_NEAR(fs->FSObject->transform()->localPosition().x - x0, 40.0f, 1e-3f);
    // Compared with the sight's old x, not the dial's own, so this also proves that the dial sits
    // at the same x as the sight.
    EXPECT_NEAR(fs->ReloadView->transform()->localPosition().x - x0, 40.0f, 1e-3f);
    mHost->PointerUp({10, 10});
    Step();
}

TEST_F(OverlayTest, TurnedArmsOpenOutwardFromTheSpreadOnTheirAxes)
{
    // Measured from the drawn rectangles, not the positions: whatever the turn, an arm's drawn
    // box is centred on its axis, reaches in to the spread, and is as deep as twice the base.
    // The gun of the type is equipped, since the sight shapes its arms again at its start.
    struct Case {
        int type;
        // Types 3, 4 and 6 read as in the table of the first arm test, since their height runs
        // along the axis. Types 1 and 5 have the numbers swapped: a flat 35 x 21 arm is 21 across
        // and 35 along.
        glm::vec2 size;  // across and along the arm's axis
        std::vector<size_t> shown;
    };
    const std::vector<Case> cases = {{3, {41, 26}, {0, 1, 2, 3}},
                                     {4, {65, 19}, {0, 1, 2, 3}},
                                     {6, {65, 60}, {0, 1, 2, 3}},
                                     {1, {21, 35}, {1, 3}},
                                     {5, {10, 30}, {0, 1, 2, 3}}};
    // Each row's id, key and weapon type are the same number, so equipping gun 3 gives a sight of
    // type 3.
    auto table = std::make_shared<Configs::CfgWeapon>();
    for (const Case& c : cases) {
        Configs::WeaponData row = weapon_test::Row();
        row.id = c.type;
        row.weaponType = c.type;
        table->Add(std::to_string(c.type), row);
    }
    GameConfigManager::Instance().CfgWeapon = table;
    auto mix = std::make_shared<TestMix>();
    GameDB::Instance().PlayerMixProxy = mix;
    WeaponCameraControl::SetAccuracy(2.0f, 0.5f, 2.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Must be set before the view is built and stepped; otherwise the sight's start would
        // shape the arms for the previous case's gun.
        mix->gun = static_cast<uint32_t>(c.type);
        FrontSight* fs = Sight(c.type);
        mHost->PointerDown({10, 10});  // the spread is refreshed on touches
        Step();
        const float spread = mControl->CrossHairSpread();
        ASSERT_GT(spread, 10.0f);
        EXPECT_FLOAT_EQ(fs->baseDistance(), c.size.y * 0.5f);
        const glm::vec3 centre = fs->FSObject->transform()->position();
        // Outward directions in arm order: up, right, down, left.
        const glm::vec2 out[4] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
        for (size_t i : c.shown) {
            SCOPED_TRACE(i);
            glm::vec3 wc[4];
            RectOf(fs->FSCrossList[i])->GetWorldCorners(wc);
            // Starting from extremes and taking the minimum and maximum over all four corners
            // gives the drawn box whatever corner the turn puts first.
            glm::vec2 lo(1e9f), hi(-1e9f);
            for (const glm::vec3& w : wc) {
                lo = glm::min(lo, glm::vec2(w - centre));
                hi = glm::max(hi, glm::vec2(w - centre));
            }
            // Swapping x and y gives the perpendicular axis. Its sign may come out negative, which
            // does no harm: the offset is compared with 0 and the extent uses the absolute value.
            const glm::vec2 across(out[i].y, out[i].x);
            const glm::vec2 mid = (lo + hi) * 0.5f, extent = hi - lo;
            EXPECT_NEAR(glm::dot(mid, across), 0.0f, 1e-3f);
            // A centre at spread plus half the depth puts the inner edge on the spread itself.
            // With a spread of 12, a type 3 arm is centred at 12 + 13 = 25 and runs from 12 to 38.
            EXPECT_NEAR(glm::dot(mid, out[i]), spread + c.size.y * 0.5f, 1e-3f);
            EXPECT_NEAR(glm::dot(extent, glm::abs(out[i])), c.size.y, 1e-3f);
            EXPECT_NEAR(glm::dot(extent, glm::abs(across)), c.size.x, 1e-3f);
        }
        // The touch is lifted so that the next case's PointerDown is a new one and refreshes the
        // spread again.
        mHost->PointerUp({10, 10});
        Step();
        engine::Object::DestroyImmediate(fs->ParentObject.Get());
    }
}

// Two events drive the view: WEAPON_RELOAD carries the duration, swaps the sight for the dial and
// starts the fill, while only WEAPON_RELOAD_FINISH brings the sight back. Running out of time is
// not enough.
TEST_F(OverlayTest, TheReloadDialFillsOverTheReloadAndTheSightReturnsAtTheFinish)
{
    FrontSight* fs = Sight(5);
    auto* sight = fs->FSObject->GetComponent<engine::CanvasGroup>();
    auto* dial = fs->ReloadView->GetComponent<engine::CanvasGroup>();
    EXPECT_FLOAT_EQ(dial->alpha, 0.0f);
    Step(30);
    EventManger::Instance().Trigger(GameEvent::WEAPON_RELOAD, {engine::Value(1.5f)});
    Step(15);  // 0.25 s
    EXPECT_FLOAT_EQ(dial->alpha, 1.0f);
    EXPECT_FLOAT_EQ(sight->alpha, 0.0f);
    Step(30);  // 0.75 s
    // 45 frames make 0.75 s of 1.5 s, so half full. One frame adds 1/90, about 0.011, so the
    // tolerance allows for two frames of offset.
    EXPECT_NEAR(fs->FillItem->fillAmount(), 0.5f, 0.03f);
    Step(50);  // past 1.5 s: the dial keeps its last fill, the sight stays hidden
    EXPECT_GT(fs->FillItem->fillAmount(), 0.95f);
    // The value -1 marks that no reload is being timed any more.
    EXPECT_FLOAT_EQ(fs->showReloadTime(), -1.0f);
    EXPECT_FLOAT_EQ(sight->alpha, 0.0f);
    EventManger::Instance().Trigger(GameEvent::WEAPON_RELOAD_FINISH, {});
    Step(6);
    // After 6 frames, 0.1 s, the sight is still fading in; by 16 frames it is fully back. This
    // tells a fade from a jump.
    EXPECT_LT(sight->alpha, 1.0f);
    Step(10);
    EXPECT_FLOAT_EQ(sight->alpha, 1.0f);
    EXPECT_FLOAT_EQ(dial->alpha, 0.0f);
}

// States 3, 7, 8 and 11 map to one fixed word, the state plus 15, and 1, 12 and -1 give word 1.
// Only states 0 and 2 depend on the seed.
TEST_F(OverlayTest, WordNumbersByState)
{
    struct Case {
        int state, lo, hi;
    };
    const std::vector<Case> cases = {{0, 1, 15},  {2, 9, 15},   {1, 1, 1},  {3, 18, 18}, {7, 22, 22},
                                     {8, 23, 23}, {11, 26, 26}, {12, 1, 1}, {-1, 1, 1}};
    for (const Case& c : cases) {
        std::set<int> seen;
        // The set is ordered, so its first and last entries are the range. The size checks below
        // then prove there are no gaps: 15 values from 1 to 15, 7 from 9 to 15.
        for (uint32_t seed = 0; seed < 400; ++seed) seen.insert(BattleWordFly::WordNumberOf(c.state, seed));
        EXPECT_EQ(*seen.begin(), c.lo) << c.state;
        EXPECT_EQ(*seen.rbegin(), c.hi) << c.state;
        if (c.state == 0) {
            EXPECT_EQ(seen.size(), 15u);
        }
        if (c.state == 2) {
            EXPECT_EQ(seen.size(), 7u);
        }  // never words 1 to 8
    }
}

TEST_F(OverlayTest, AWordFliesOnceAndGoesBackToItsPoolWithItsEndAction)
{
    engine::GameObject* tpl = UiObject("Word", nullptr);
    tpl->SetActive(false);
    auto* text = UiObject("Text", tpl->transform())->AddComponent<engine::Text>();
    std::string error;
    // FlyGold does not loop and lasts 0.5 s, or 30 frames. The two runs of 20 frames below
    // therefore look once before its end and once after.
    auto ctrl = engine::AnimatorController::FromText(
        R"({"layers": [{"name": "Base", "defaultState": "Idle", "states": [
            {"name": "Idle", "clip": {"name": "idle", "length": 1, "loop": true}},
            {"name": "FlyGold", "clip": {"name": "fly", "length": 0.5}}]}]})",
        error);
    ASSERT_TRUE(ctrl) << error;
    tpl->AddComponent<engine::Animator>()->SetController(ctrl);
    tpl->AddComponent<BattleWordFly>()->word = text;
    ObjectPoolManager::Instance()->CreatePool(BattleWordFly::PoolName, 2, 4, tpl);

    // Pool copies are made by serialising the template: give them the controller made in code.
    auto get = [&] {
        engine::GameObject* g = ObjectPoolManager::Instance()->Get(BattleWordFly::PoolName);
        if (g) g->GetComponent<engine::Animator>()->SetController(ctrl);
        return g;
    };
    engine::GameObject* go = get();
    ASSERT_NE(go, nullptr);
    BattleWordFly* w = go->GetComponent<BattleWordFly>();
    w->SetData(3);
    EXPECT_EQ(w->word->text(), "KEY_HitText_18");  // no language table here: the key itself
    int ended = 0;
    // The end action adds the argument registered with it, so a count of 1 proves both that it ran
    // once and that its arguments reached it.
    w->RegOverCB([&](const engine::Args& a) { ended += engine::ArgInt(a, 0); }, {engine::Value(1)});
    w->PlayAni();
    Step(20);
    EXPECT_TRUE(go->activeSelf());
    EXPECT_EQ(ended, 0);
    Step(20);
    EXPECT_FALSE(go->activeSelf());
    EXPECT_EQ(ended, 1);

    // Finished early: back at once, the end action never runs.
    go = get();
    w = go->GetComponent<BattleWordFly>();
    w->SetData(0);
    // Adding 10 makes a wrong call visible: the count would become 11 instead of staying at 1.
    w->RegOverCB([&](const engine::Args&) { ended += 10; }, {});
    w->PlayAni();
    Step();
    w->SetOver();
    EXPECT_FALSE(go->activeSelf());
    EXPECT_EQ(ended, 1);
    EXPECT_GE(w->wordNumber(), 1);
    EXPECT_LE(w->wordNumber(), 15);
}

TEST_F(OverlayTest, FlyingGoldAndDiamondsAreCreditedExactlyAsShown)
{
    auto table = std::make_shared<Configs::CfgWeapon>();
    Configs::WeaponData row = weapon_test::Row();
    // Gold is a multiple of this value. With 100, the amounts run from 5600 to 6100 in steps of
    // 100, which makes the six texts counted below.
    row.offline = engine::Decimal(100);
    table->Add("1", row);
    GameConfigManager::Instance().CfgWeapon = table;
    GameDB::Instance().PlayerMixProxy = std::make_shared<TestMix>();
    auto record = std::make_shared<PlayerBattleProxy>();
    GameDB::Instance().PlayerBattleProxy = record;

    engine::GameObject* go = UiObject("Gold", nullptr);
    auto* fly = go->AddComponent<BattleGoldFly>();
    fly->num = UiObject("Num", go->transform())->AddComponent<engine::Text>();
    engine::Decimal total;
    std::set<std::string> amounts;
    for (int i = 0; i < 60; ++i) {
        fly->SetData(static_cast<int>(ItemType::Gold));
        const engine::Decimal a = fly->amount();
        EXPECT_GE(a, engine::Decimal(5600));
        EXPECT_LE(a, engine::Decimal(6100));
        engine::Decimal rest;
        ASSERT_TRUE(engine::Decimal::TryRemainder(a, engine::Decimal(100), rest));
        EXPECT_EQ(rest, engine::Decimal::Zero);
        total = total + a;
        // Checked right after SetData with no frame stepped: the credit is made when the amount is
        // drawn, not when the flight ends.
        EXPECT_EQ(record->BattleGold, total);
        amounts.insert(fly->num->text());
    }
    EXPECT_EQ(amounts.size(), 6u);  // "+5.6K" ... "+6.1K"
    EXPECT_TRUE(amounts.count("+5.6K"));

    uint32_t diamonds = 0;
    std::set<int> seen;
    for (int i = 0; i < 100; ++i) {
        // The same component is reused, so each SetData must replace the amount; the running sum
        // would drift if an old one were carried over.
        fly->SetData(static_cast<int>(ItemType::Diamond));
        const int n = static_cast<int>(fly->amount().ToDouble());
        seen.insert(n);
        diamonds += static_cast<uint32_t>(n);
        EXPECT_EQ(record->BattleDiamond, diamonds);
    }
    EXPECT_EQ(*seen.begin(), 2);
    EXPECT_EQ(*seen.rbegin(), 10);
    EXPECT_EQ(record->BattleGold, total);  // diamonds add no gold

    // A type that is neither gold nor diamond clears the amount left by the last diamond and
    // leaves the diamond count alone.
    fly->SetData(static_cast<int>(ItemType::Exp));
    EXPECT_EQ(fly->amount(), engine::Decimal::Zero);
    EXPECT_EQ(record->BattleDiamond, diamonds);
}

// The time given covers the whole fade, half of it up and half down. With 1 s, alpha is 0.5 after
// 15 frames, 1 after 30 and 0 again after 60.
TEST_F(OverlayTest, TheSceneSwitchFadeIsBlackAtHalfTimeAndClearAtTheEnd)
{
    engine::GameObject* go = UiObject("Black", nullptr);
    auto* fade = go->AddComponent<BattleSwitchScene>();
    fade->image = go->AddComponent<engine::Image>();
    fade->PlaySwitch(1.0f);
    EXPECT_FLOAT_EQ(fade->switchTime, 1.0f);
    Step(15);
    EXPECT_NEAR(fade->image->color().a, 0.5f, 0.03f);
    Step(15);
    EXPECT_NEAR(fade->image->color().a, 1.0f, 1e-4f);
    Step(30);
    EXPECT_NEAR(fade->image->color().a, 0.0f, 1e-4f);
    // The fade's routine must have ended by itself, not merely reached a clear image.
    EXPECT_EQ(fade->routineCount(), 0);
}

}  // namespace
