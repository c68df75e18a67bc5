// Offscreen GL picture of the reward pop-up an opened attachment box shows over the gun viewer,
// with its extra-attachment row: the piece's picture with its colour's gem, the count and the video
// button inside the row. GAME_UPDATE_GOLDEN=1 rewrites it (look at it before committing).

#include "tests/support/GoldenHall.h"
#include "viewer_Fixture.h"

namespace {

using namespace viewer_test;

class ViewerBoxReward : public goldentest::GoldenHallTest {};

TEST_F(ViewerBoxReward, TheExtraAttachmentRow)
{
    SeedPlayer(*world, Seed{});
    ASSERT_NO_FATAL_FAILURE(OpenViewer(*world));
    ASSERT_TRUE(world->Tap("SelectGun/Tabs/BoxPendantToggle"));
    world->video().Push(gametest::VideoAnswer::Success);
    ASSERT_TRUE(world->Tap("SelectGun/PendantBoxView/GetObj/GetButton"));
    ASSERT_TRUE(world->RunUntil([] { return Shown("CommonReward/Panel/MountingsExtraObj"); }, 900, "the extra row"));
    world->RunSeconds(2.5);
    goldentest::Shot shot;
    ASSERT_NO_FATAL_FAILURE(hall->Check("collection", "viewer_box_reward", shot));
}

}  // namespace
