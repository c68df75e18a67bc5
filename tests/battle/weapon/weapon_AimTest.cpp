// Aiming: drags on every platform and density, the screen edges, the battle start and the pause,
// the punch offset, the hit flag, the aim assist on moving targets and the auto aim's pull.

#include "weapon_Fixture.h"

#include <cmath>

#include "battle/weapon/BattleCloseAutoAim.h"
#include "battle/weapon/WeaponAimAssist.h"
#include "battle/weapon/WeaponAutoAim.h"
#include "engine/core/Application.h"
#include "framework/services/EventName.h"

namespace {

using weapon_test::WeaponTest;

// Moves the aim point by drags, pointer events, assist and auto aim, and compares it with figures
// worked out by hand. The aim point, the pressed flag and the hit flag's time are static state of
// WeaponCameraControl, so components added by a test work on the same values that the test sets
// and reads. The figures rest on a 640 x 1200 screen with its centre at 320, 600, on 320 dpi
// unless a test changes it, and on 60 frames a second. Components do their work in Step, while
// direct calls and the events for pause and options take effect at once.
class AimTest : public WeaponTest {
protected:
    void SetUp() override
    {
        WeaponTest::SetUp();
        Step();  // the camera component's first frame
    }
    void TearDown() override
    {
        // Platform and density are set through static calls and would carry over into the next
        // test, whose expected pixels count on 320 dpi.
        engine::Application::SetPlatform(engine::RuntimePlatform::LinuxPlayer);
        engine::Screen::SetDpi(320.0f);
        WeaponTest::TearDown();
    }
    /// The world point at a screen position and depth.
    glm::vec3 WorldAt(float x, float y, float depth) const { return mCamera->ScreenToWorldPoint({x, y, depth}); }
};

// The drag is scaled by 96 / dpi and keeps its sign on both axes: 480 px at 480 dpi give 96, and
// 160 px at 320 dpi give 48. The platform changes nothing, which the first two rows show with
// equal numbers.
TEST_F(AimTest, AFingerMovingUpRaisesTheAimByPixelsTimes96OverDpiOnEveryPlatform)
{
    struct Case {
        engine::RuntimePlatform platform;
        float dpi, dx, dy, expectX, expectY;
    };
    const std::vector<Case> cases = {
        {engine::RuntimePlatform::Android, 480.0f, 0.0f, 480.0f, 0.0f, 96.0f},
        {engine::RuntimePlatform::LinuxPlayer, 480.0f, 0.0f, 480.0f, 0.0f, 96.0f},
        {engine::RuntimePlatform::Android, 96.0f, 96.0f, -96.0f, 96.0f, -96.0f},
        {engine::RuntimePlatform::WindowsPlayer, 96.0f, -48.0f, 96.0f, -48.0f, 96.0f},
        {engine::RuntimePlatform::IPhonePlayer, 320.0f, 160.0f, 32.0f, 48.0f, 9.6f},
    };
    for (const Case& c : cases) {
        engine::Application::SetPlatform(c.platform);
        engine::Screen::SetDpi(c.dpi);
        // The aim point is static and drags add to it, so each case starts again from the centre.
        WeaponCameraControl::centerX = 320.0f;
        WeaponCameraControl::centerY = 600.0f;
        mControl->AimByDrag({c.dx, c.dy});
        EXPECT_NEAR(WeaponCameraControl::centerX - 320.0f, c.expectX, 1e-3f) << static_cast<int>(c.platform);
        EXPECT_NEAR(WeaponCameraControl::centerY - 600.0f, c.expectY, 1e-3f) << static_cast<int>(c.platform);
    }
}

TEST_F(AimTest, TheRealPointerAimsAndTellsDownAndUpWhileTheModeAllowsAiming)
{
    std::vector<std::string> seen;
    auto& ev = EventManger::Instance();
    ev.Register(GameEvent::ON_MOUSE_DOWN, EventFunc::Keyed(this, 1, [&](const engine::Args&) { seen.push_back("down"); }));
    ev.Register(GameEvent::ON_MOUSE_UP, EventFunc::Keyed(this, 2, [&](const engine::Args&) { seen.push_back("up"); }));
    EventManger::Instance().Trigger(GameEvent::GAME_START, {engine::Value(1), engine::Value(2)});
    EXPECT_FLOAT_EQ(WeaponCameraControl::centerX, 320.0f);
    EXPECT_FLOAT_EQ(WeaponCameraControl::centerY, 600.0f);

    mHost->PointerDown({100.0f, 100.0f});
    // A frame runs after each pointer change, so the control sees the press and the two moves one
    // by one.
    Step();
    EXPECT_TRUE(WeaponCameraControl::IsMouseDown());
    mHost->PointerMove({100.0f, 132.0f});  // 32 px up at 320 dpi: 9.6 px
    Step();
    mHost->PointerMove({164.0f, 132.0f});  // 64 px right: 19.2 px
    Step();
    EXPECT_NEAR(WeaponCameraControl::centerY, 609.6f, 1e-3f);
    EXPECT_NEAR(WeaponCameraControl::centerX, 339.2f, 1e-3f);
    mMode->allowAim = false;
    // This move of 368 px would raise the aim by 110.4 px if it counted.
    mHost->PointerMove({164.0f, 500.0f});
    Step();
    EXPECT_NEAR(WeaponCameraControl::centerY, 609.6f, 1e-3f);  // drags ignored
    // The release is still told while aiming is not allowed; otherwise the control would go on
    // believing that the finger is down.
    mHost->PointerUp({164.0f, 500.0f});
    Step();
    EXPECT_FALSE(WeaponCameraControl::IsMouseDown());
    EXPECT_EQ(seen, (std::vector<std::string>{"down", "up"}));
}

TEST_F(AimTest, TheAimPointStaysOnTheScreenAndLeavesTheEdgeAtOnce)
{
    // At 96 dpi one finger pixel is one aim pixel, so the drags below can be read directly as aim
    // positions.
    engine::Screen::SetDpi(96.0f);
    mControl->AimByDrag({-5000.0f, 5000.0f});
    EXPECT_FLOAT_EQ(WeaponCameraControl::centerX, 0.0f);
    EXPECT_FLOAT_EQ(WeaponCameraControl::centerY, 1200.0f);
    // The part of the drag beyond the edge is not stored: 10 px back give 10 and 1190 at once,
    // without first working off the thousands of pixels of overshoot.
    mControl->AimByDrag({10.0f, -10.0f});
    EXPECT_FLOAT_EQ(WeaponCameraControl::centerX, 10.0f);
    EXPECT_FLOAT_EQ(WeaponCameraControl::centerY, 1190.0f);
    // AddAim is held to the same borders: 10 + 1000 stops at the width of 640, and 1190 - 5000
    // stops at 0.
    mControl->AddAim(1000.0f, -5000.0f);
    EXPECT_FLOAT_EQ(WeaponCameraControl::centerX, 640.0f);
    EXPECT_FLOAT_EQ(WeaponCameraControl::centerY, 0.0f);
}

TEST_F(AimTest, AScreenThatChangesSizeKeepsTheAimOnTheSameSpotOfThePicture)
{
    // The desktop window resized mid-battle: the aim stays where it was on the picture, so the
    // crosshair neither jumps nor leaves the screen.
    EventManger::Instance().Trigger(GameEvent::GAME_START, {engine::Value(1), engine::Value(2)});
    WeaponCameraControl::centerX = 160.0f;
    WeaponCameraControl::centerY = 900.0f;
    // The position is kept as a share of each side: 160 of 640 is a quarter, so 175 of 700, and
    // 900 of 1200 is three quarters, so 525 of 700.
    engine::Screen::SetSize(700, 700);
    Step();
    EXPECT_NEAR(WeaponCameraControl::centerX, 175.0f, 1e-3f);
    EXPECT_NEAR(WeaponCameraControl::centerY, 525.0f, 1e-3f);
    // Going back must give the old numbers again, and it also leaves the screen at the size the
    // other tests count on.
    engine::Screen::SetSize(640, 1200);
    Step();
    EXPECT_NEAR(WeaponCameraControl::centerX, 160.0f, 1e-3f);
    EXPECT_NEAR(WeaponCameraControl::centerY, 900.0f, 1e-3f);
}

TEST_F(AimTest, APauseDisablesTouchesAndFreezesTheHitFlag)
{
    WeaponCameraControl::ShowHitFlag();
    Step(6);  // 0.1 s
    const float alpha = mControl->ShowHitFlagAlpha();
    EventManger::Instance().Trigger(GameEvent::GAME_PAUSE, {engine::Value(true)});
    EXPECT_FALSE(mControl->enabled());
    mHost->PointerDown({100.0f, 100.0f});
    Step();
    EXPECT_FALSE(WeaponCameraControl::IsMouseDown());
    // Half a second is long enough to notice a running flag: its alpha would have dropped from
    // about 1 to about 0.82.
    Step(30);
    EXPECT_FLOAT_EQ(mControl->ShowHitFlagAlpha(), alpha);
    // The finger is lifted before the pause ends, so the control does not wake up with a touch
    // still held.
    mHost->PointerUp({100.0f, 100.0f});
    Step();
    EventManger::Instance().Trigger(GameEvent::GAME_PAUSE, {engine::Value(false)});
    EXPECT_TRUE(mControl->enabled());
}

// With a fade-out of 3 s the alpha is e / 0.1 up to 0.1 s and (3 - e) / 2.9 after it: at 1.55 s
// that is 1.45 / 2.9 = 0.5. From 3 s on it is -1, meaning that no flag is shown.
TEST_F(AimTest, TheHitFlagRisesForATenthThenFadesUntilItsFadeOut)
{
    struct Case {
        float e, alpha;
    };
    const std::vector<Case> cases = {{0.0f, 0.0f},  {0.05f, 0.5f},    {0.1f, 1.0f},
                                     {1.55f, 0.5f}, {2.99f, 0.0034f}, {3.0f, -1.0f}};
    for (const Case& c : cases) EXPECT_NEAR(WeaponCameraControl::HitFlagAlphaAt(c.e, 3.0f), c.alpha, 1e-3f) << c.e;

    Step(60);  // game time well above 0
    WeaponCameraControl::ShowHitFlag();
    Step(3);  // 0.05 s
    EXPECT_NEAR(mControl->ShowHitFlagAlpha(), 0.5f, 1e-3f);
    // Together with the 3 frames before, this makes 183 frames or 3.05 s, just past the fade-out.
    // The start time is then cleared to -1 as well.
    Step(180);
    EXPECT_FLOAT_EQ(mControl->ShowHitFlagAlpha(), -1.0f);
    EXPECT_FLOAT_EQ(WeaponCameraControl::showHitFlagTime, -1.0f);
}

TEST_F(AimTest, ThePunchAngleRaisesTheAimPointByItsScreenHeight)
{
    // An angle this small is treated as no punch at all, so the offset is exactly 0.
    mControl->SetPunchViewAngle(0.0005f);
    EXPECT_FLOAT_EQ(WeaponCameraControl::kickBackPunchAngle, 0.0f);
    mControl->SetPunchViewAngle(3.0f);
    // 600 px from the centre line to the edge span tan(30 degrees).
    const float expected = 600.0f * std::tan(glm::radians(3.0f)) / std::tan(glm::radians(30.0f));
    // 600 x 0.0524 / 0.5774 is about 54.5 px, so GetCenterY gives about 654.5 and the ratio
    // becomes about 0.545.
    EXPECT_NEAR(WeaponCameraControl::kickBackPunchAngle, expected, 0.5f);
    EXPECT_NEAR(WeaponCameraControl::GetCenterY(), 600.0f + expected, 0.5f);
    // The rays rise with it.
    EXPECT_GT(WeaponCameraControl::getAimDir().y, 0.05f);
    EXPECT_NEAR(WeaponCameraControl::getAimRatio().y, (600.0f + expected) / 1200.0f, 1e-3f);
}

TEST_F(AimTest, TheCrosshairSpreadIsTheSpreadAngleInPixels)
{
    // The third value is the current spread, and it alone sets the size here: 2 degrees give about
    // 36.3 px by the same projection as the punch offset.
    WeaponCameraControl::SetAccuracy(2.0f, 0.5f, 2.0f);
    const float expected = 600.0f * std::tan(glm::radians(2.0f)) / std::tan(glm::radians(30.0f));
    EXPECT_NEAR(mControl->ComputeCrossHairSpread(), expected, 0.5f);
    mHost->PointerDown({10.0f, 10.0f});
    Step();
    // ComputeCrossHairSpread works the value out on the spot, while CrossHairSpread returns the
    // one stored by the last frame, hence the Step before it.
    EXPECT_NEAR(mControl->CrossHairSpread(), expected, 0.5f);
    mHost->PointerUp({10.0f, 10.0f});
    Step();
}

// Guards against refreshing the spread only when the finger moves. As the current angle goes from
// 2.45 over 1.6 to 0.8 degrees, the crosshair has to shrink from about 44.5 over 29.0 to 14.5 px.
TEST_F(AimTest, TheSpreadFollowsTheGunEveryFrameWhileTheFingerIsHeldStill)
{
    WeaponCameraControl::SetAccuracy(2.45f, 0.8f, 2.45f);
    mHost->PointerDown({320.0f, 600.0f});
    Step();
    EXPECT_NEAR(mControl->CrossHairSpread(), 600.0f * std::tan(glm::radians(2.45f)) / std::tan(glm::radians(30.0f)), 0.5f);
    // The finger stays where it is; the gun narrows its spread while it fires.
    for (float current : {1.6f, 0.8f}) {
        WeaponCameraControl::SetAccuracy(2.45f, 0.8f, current);
        Step();
        EXPECT_NEAR(mControl->CrossHairSpread(), 600.0f * std::tan(glm::radians(current)) / std::tan(glm::radians(30.0f)),
                    0.5f)
            << current;
    }
    mHost->PointerUp({320.0f, 600.0f});
    Step();
    // Without any touch at all, too.
    WeaponCameraControl::SetAccuracy(2.45f, 0.8f, 2.0f);
    Step();
    EXPECT_NEAR(mControl->CrossHairSpread(), 600.0f * std::tan(glm::radians(2.0f)) / std::tan(glm::radians(30.0f)), 0.5f);
}

TEST_F(AimTest, TheAssistDragsTheAimAlongWithAMovingTargetUnderTheFinger)
{
    mControl->gameObject()->AddComponent<WeaponAimAssist>();
    const glm::vec3 start = WorldAt(320.0f, 600.0f, 10.0f);
    HitTarget* t = Target<HitTarget>("mover", start.z, false, glm::vec3(6.0f));
    Step();
    // The flag is set directly instead of through the pointer, so no drag can add to the aim and
    // any movement comes from the assist.
    WeaponCameraControl::isMouseDown = true;
    // Not yet moving: the aim stays.
    t->transform()->SetPosition(start + glm::vec3(0.5f, 0.0f, 0.0f));
    Step();
    EXPECT_FLOAT_EQ(WeaponCameraControl::centerX, 320.0f);
    t->transform()->SetPosition(start + glm::vec3(1.5f, 0.0f, 0.0f));
    Step(2);  // the target notices its move, then the assist starts following from here
    // The reference is taken after the assist has begun to follow, because the aim keeps its
    // distance to the target from then on and is not pulled onto its middle.
    const float x0 = WeaponCameraControl::centerX;
    const float screen0 = mCamera->WorldToScreenPoint(t->transform()->position()).x;
    t->transform()->SetPosition(start + glm::vec3(1.8f, 0.0f, 0.0f));
    Step();
    const float screen1 = mCamera->WorldToScreenPoint(t->transform()->position()).x;
    // The aim moves by as many pixels as the target does on the screen, not by its distance in the
    // world.
    EXPECT_NEAR(WeaponCameraControl::centerX - x0, screen1 - screen0, 0.01f);
    // Finger up: no following.
    WeaponCameraControl::isMouseDown = false;
    const float x1 = WeaponCameraControl::centerX;
    t->transform()->SetPosition(start + glm::vec3(2.0f, 0.0f, 0.0f));
    Step();
    EXPECT_FLOAT_EQ(WeaponCameraControl::centerX, x1);
}

// The range is one inch, so 320 px at the 320 dpi asserted first; a different density would make
// the distances below wrong.
TEST_F(AimTest, AutoAimPullsOnlyWithinOneInchAndEasesOntoTheTarget)
{
    ASSERT_FLOAT_EQ(engine::Screen::dpi(), 320.0f);
    WeaponAutoAim* aim = mControl->gameObject()->AddComponent<WeaponAutoAim>();
    HitTarget* far = Target<HitTarget>("far", 10.0f);
    far->transform()->SetPosition(WorldAt(320.0f + 330.0f, 600.0f, 10.0f));
    Step();
    // The target list is filled when a sub-level begins, so the target must have had its frame
    // before this event. Calling FindTarget then saves waiting for the selection that runs once a
    // second.
    EventManger::Instance().Trigger(GameEvent::SUB_LEVEL_BEGIN, {engine::Value(0)});
    aim->FindTarget();
    // Choosing and pulling are separate: the nearest target is selected even at 330 px, but the
    // aim does not move towards it.
    EXPECT_EQ(aim->aimTarget(), far);
    Step(10);
    EXPECT_FLOAT_EQ(WeaponCameraControl::centerX, 320.0f);  // 330 px is beyond 320 px

    HitTarget* near = Target<HitTarget>("near", 10.0f);
    near->transform()->SetPosition(WorldAt(320.0f + 160.0f, 600.0f, 10.0f));
    Step();
    // A new sub-level begins so that the list takes in the nearer target too.
    EventManger::Instance().Trigger(GameEvent::SUB_LEVEL_BEGIN, {engine::Value(1)});
    aim->FindTarget();
    EXPECT_EQ(aim->aimTarget(), near);
    Step();
    // At half the range: 0.5 x approachSpeed x 320 px per second.
    EXPECT_NEAR(WeaponCameraControl::centerX - 320.0f, 0.5f * 320.0f * static_cast<float>(kDt), 0.05f);
    float last = WeaponCameraControl::centerX;
    float lastStep = last - 320.0f;
    for (int i = 0; i < 600; ++i) {
        Step();
        const float stepNow = WeaponCameraControl::centerX - last;
        EXPECT_LE(stepNow, lastStep + 1e-4f);                     // slower as it gets closer
        EXPECT_LE(WeaponCameraControl::centerX, 480.0f + 1e-3f);  // never past the target
        lastStep = stepNow;
        last = WeaponCameraControl::centerX;
    }
    EXPECT_GT(WeaponCameraControl::centerX, 470.0f);

    // Aiming not allowed: no pull.
    WeaponCameraControl::centerX = 320.0f;
    // The aim was put back to 160 px from the target, well inside the range, so only the mode can
    // be holding the pull back.
    mMode->allowAim = false;
    Step(10);
    EXPECT_FLOAT_EQ(WeaponCameraControl::centerX, 320.0f);
}

TEST_F(AimTest, AutoAimTakesTheFirstListedOnEqualDistanceAndSkipsDeadTargets)
{
    WeaponAutoAim* aim = mControl->gameObject()->AddComponent<WeaponAutoAim>();
    HitTarget* a = Target<HitTarget>("a", 10.0f);
    HitTarget* b = Target<HitTarget>("b", 10.0f);
    HitTarget* c = Target<HitTarget>("c", 10.0f);
    a->transform()->SetPosition(WorldAt(320.0f - 100.0f, 600.0f, 10.0f));
    b->transform()->SetPosition(WorldAt(320.0f + 100.0f, 600.0f, 10.0f));
    // c is 50 px from the aim while a and b are 100 px away on either side, so c wins by distance,
    // and once it is dead the order in the list decides between the other two.
    c->transform()->SetPosition(WorldAt(320.0f, 600.0f + 50.0f, 10.0f));
    Step();
    EventManger::Instance().Trigger(GameEvent::SUB_LEVEL_BEGIN, {engine::Value(0)});
    aim->FindTarget();
    EXPECT_EQ(aim->aimTarget(), c);
    c->SetDead(true);
    aim->FindTarget();
    EXPECT_EQ(aim->aimTarget(), a);
    // The selection runs by itself every second.
    a->SetDead(true);
    // 61 frames are just over one second, enough for one selection without a call to FindTarget.
    Step(61);
    EXPECT_EQ(aim->aimTarget(), b);
    EventManger::Instance().Trigger(GameEvent::LEVEL_FINISH, {});
    EXPECT_EQ(aim->aimTarget(), nullptr);
    // Searching again shows that the list is empty too; otherwise b, which is still alive, would
    // be found once more.
    aim->FindTarget();
    EXPECT_EQ(aim->aimTarget(), nullptr);  // the list went too
}

TEST_F(AimTest, TheOptionEventSwitchesBetweenAssistAndAutoAim)
{
    WeaponAimAssist* assist = mControl->gameObject()->AddComponent<WeaponAimAssist>();
    WeaponAutoAim* autoAim = mControl->gameObject()->AddComponent<WeaponAutoAim>();
    Step();
    auto& ev = EventManger::Instance();
    ev.Trigger(GameEvent::GAME_SET_OPTION, {engine::Value(true)});
    EXPECT_FALSE(assist->enabled());
    EXPECT_TRUE(autoAim->enabled());
    // An event without arguments counts as the option being off, which brings the assist back.
    // Exactly one of the two is enabled after either event, so they do not both move the aim.
    ev.Trigger(GameEvent::GAME_SET_OPTION, {});
    EXPECT_TRUE(assist->enabled());
    EXPECT_FALSE(autoAim->enabled());

    int closes = 0;
    ev.Register(EventName::EVENT_CLOSE_AUTOAIM, EventFunc::Keyed(this, 3, [&](const engine::Args&) { ++closes; }));
    engine::PointerEventData e;
    // The handler is called directly, without a pointer going through the screen, and one press
    // must send the closing event once.
    engine::GameObject::Create("close")->AddComponent<BattleCloseAutoAim>()->OnPointerDown(e);
    EXPECT_EQ(closes, 1);
}

}  // namespace
