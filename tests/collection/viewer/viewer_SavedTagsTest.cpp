// The gun viewer over saved texts a writer of ours never made, and the attachment box's video
// answered after the viewer was closed: every "new" tag can be tapped away, and the box's timing
// is kept with its grant.

#include "data/player/PlayerKVProxy.h"
#include "viewer_Fixture.h"

#include "engine/platform/HeadlessHost.h"
#include "framework/util/CastUtil.h"
#include "engine/settings/Settings.h"
#include "framework/util/DateTimeUtil.h"
#include "framework/ui/PanelManager.h"

namespace {

using namespace viewer_test;

std::string Kv(const char* key)
{
    return GameDB::Instance().PlayerKVProxy->Get(key);
}

TEST_F(ViewerTest, BadPartsOfTheSavedNewEffectTagsLeaveNoTagThatATapCannotClear)
{
    struct Case {
        const char* saved;
        const char* afterTap;
    };
    // Not a number, empty parts: only 200002 is tagged.
    for (const Case c : {Case{"x|200002", ""}, Case{"200002||", ""}, Case{"-1|200002|200002", ""}}) {
        SCOPED_TRACE(c.saved);
        Seed seed;
        seed.unlockedFx = "200001|200002";
        Boot(seed);
        GameDB::Instance().PlayerKVProxy->Set("NGEU", c.saved);
        OpenViewer();
        EXPECT_TRUE(Shown("SelectGun/GunFireButton/GunFireNewTag"));
        ASSERT_TRUE(world->Tap("SelectGun/GunFireButton"));
        ASSERT_TRUE(world->RunUntil([] { return EffectCell(200002) != nullptr; }, 300, "the picker's rows"));
        ASSERT_TRUE(world->Tap(PathOf(EffectCell(200002)->gameObject())));
        EXPECT_EQ(Kv("NGEU"), c.afterTap);
        EXPECT_FALSE(Shown("SelectGun/GunFireButton/GunFireNewTag"));
        ASSERT_TRUE(world->Tap("SelectFire/Panel/CloseButton"));
        ASSERT_TRUE(world->Tap("SelectGun/CloseButton"));
        ASSERT_TRUE(world->RunUntil([] { return !Viewer()->IsBindUI(); }, 300, "the viewer closes"));
        EXPECT_FALSE(Shown("Hall/SwitchGunButton/NewGunEffectTag"));
        world.reset();
    }
}

TEST_F(ViewerTest, ABoxVideoAnsweredAfterTheViewerClosedStillStartsTheBoxCountdown)
{
    gametest::WorldOptions options = gametest::WithoutPeer();
    options.hour = 10;
    world = std::make_unique<gametest::GameWorld>(options);
    ASSERT_TRUE(world->BootToHall());
    SeedPlayer(*world, Seed{});
    GameDB::Instance().PlayerKVProxy->Set("MGS", "5");  // the attachment guide is done
    OpenViewer();
    ASSERT_TRUE(world->Tap("SelectGun/Tabs/BoxPendantToggle"));
    ASSERT_TRUE(Shown("SelectGun/PendantBoxView/GetObj"));
    const uint64_t before = Pendants().GetTotalPendantNum();

    // The video answers 12 s later: the 10 s watchdog gives the screen back and the viewer closes.
    engine::Settings::Global().Set("VideoAnswer", "success@12");
    ASSERT_TRUE(world->Tap("SelectGun/PendantBoxView/GetObj/GetButton"));
    world->RunSeconds(10.5);
    ASSERT_TRUE(world->Tap("SelectGun/CloseButton"));
    ASSERT_TRUE(world->RunUntil([] { return !Viewer()->IsBindUI(); }, 300, "the viewer closes"));
    ASSERT_TRUE(world->RunUntil([] { return Shown("CommonReward/Panel/GetButton"); }, 300, "the box's pop-up"));
    ASSERT_TRUE(world->Tap("CommonReward/Panel/GetButton"));
    world->RunSeconds(1.0);
    ASSERT_GT(Pendants().GetTotalPendantNum(), before) << "the late answer grants the box";
    EXPECT_EQ(Kv("PBODC"), "1");
    const double next = CastUtil::ParseDouble(Kv("PBNGT"), 0.0);
    EXPECT_NEAR(next - DateTimeUtil::GetTimeNow(), 240.0, 5.0);

    // Opened again: the box counts down instead of offering a second one at once.
    OpenViewer();
    ASSERT_TRUE(world->Tap("SelectGun/Tabs/BoxPendantToggle"));
    EXPECT_TRUE(Shown("SelectGun/PendantBoxView/CountdownObj"));
    EXPECT_FALSE(Shown("SelectGun/PendantBoxView/GetObj"));
}

}  // namespace
