// Offscreen GL pictures of the gun viewer: the equipped level with its model, a locked level's
// silhouette, compose with three chosen, the success pop-up, the box countdown and the picker.
// GAME_UPDATE_GOLDEN=1 rewrites them (look at them before committing).

#include "tests/support/GoldenHall.h"
#include "viewer_Fixture.h"

#include "engine/data/NumberText.h"
#include "framework/DateTimeUtil.h"

namespace {

using namespace viewer_test;

// A picture-only run through six viewer states: SetUp waits for the base hall, seeds the player,
// opens the viewer and gives it half a second, then each test taps its way to one state and
// compares it with the stored picture of that name. The texts on screen are not compared
// separately, so a changed label shows up as a picture difference.
class ViewerGolden : public goldentest::GoldenHallTest {
protected:
    void SetUp() override
    {
        goldentest::GoldenHallTest::SetUp();
        // Without a usable hall there is nothing to seed, and a skip in the base does not end this
        // function by itself.
        if (IsSkipped() || HasFatalFailure()) return;
        Seed seed;
        seed.bag = Bag({12});
        seed.equipPendants = "300013|300025|300033|0|300053|0";
        seed.totalPendants = "300013_1|300025_1|300033_1|300053_1|300011_4|300062_2";
        SeedPlayer(*world, seed);
        ASSERT_NO_FATAL_FAILURE(OpenViewer(*world));
        world->RunSeconds(0.5);
    }
    void Shot(const std::string& name)
    {
        goldentest::Shot shot;
        ASSERT_NO_FATAL_FAILURE(hall->Check("collection", name, shot));
    }
};

TEST_F(ViewerGolden, EquippedLevelWithItsModel)
{
    Shot("viewer_level12");
}

TEST_F(ViewerGolden, LockedLevelIsASilhouette)
{
    // Seven steps from the seeded level 12 reach 19, above the best level.
    for (int i = 0; i < 7; ++i) ASSERT_TRUE(world->Tap("SelectGun/SwitchRightButton"));
    world->RunSeconds(0.3);
    Shot("viewer_level19_locked");
}

TEST_F(ViewerGolden, ComposeWithThreeChosen)
{
    ASSERT_TRUE(world->Tap("SelectGun/Tabs/ComposePendantToggle"));
    // The first three cells must be copies of one piece for the compose to work; 300011, with
    // four, is the id that can supply them.
    for (int i : {0, 1, 2}) {
        ASSERT_TRUE(world->Tap("SelectGun/PendantView/PendantScroll/Content/CellPendantItem " + std::to_string(i)));
    }
    world->RunSeconds(0.3);
    Shot("viewer_compose_three");
}

TEST_F(ViewerGolden, TheSuccessPopupOverTheViewer)
{
    ASSERT_TRUE(world->Tap("SelectGun/Tabs/ComposePendantToggle"));
    for (int i : {0, 1, 2}) {
        ASSERT_TRUE(world->Tap("SelectGun/PendantView/PendantScroll/Content/CellPendantItem " + std::to_string(i)));
    }
    ASSERT_TRUE(world->Tap("SelectGun/PendantView/PendantComposeView/ComposeButton"));
    world->RunSeconds(1.0);
    Shot("viewer_compose_success");
}

TEST_F(ViewerGolden, TheBoxCountdown)
{
    // Saved before the tab is opened, so the box is already waiting when its view appears. The 200
    // s keep the countdown far from its end during the 0.3 s run.
    GameDB::Instance().PlayerKVProxy->Set("PBNGT", engine::DoubleToString(DateTimeUtil::GetTimeNow() + 200));
    ASSERT_TRUE(world->Tap("SelectGun/Tabs/BoxPendantToggle"));
    world->RunSeconds(0.3);
    Shot("viewer_box_countdown");
}

TEST_F(ViewerGolden, TheMuzzleEffectPicker)
{
    Mix().SetUnlockWeaEff("200002");
    ASSERT_TRUE(world->Tap("SelectGun/GunFireButton"));
    world->RunSeconds(1.0);
    Shot("viewer_picker");
}

}  // namespace
