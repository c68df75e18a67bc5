// The box tab's red dot follows the box the moment it changes: it goes as soon as a box is opened,
// not at the next tick of the viewer's one-second check.

#include "viewer_Fixture.h"

#include "tests/support/GameWorld.h"

namespace {

using namespace viewer_test;

class ViewerBoxDot : public ViewerTest {};

TEST_F(ViewerBoxDot, GoesTheFrameTheBoxIsOpened)
{
    ASSERT_NO_FATAL_FAILURE(Boot(Seed{}));
    ASSERT_NO_FATAL_FAILURE(OpenViewer());
    const char* dot = "SelectGun/Tabs/BoxPendantToggle/PendantBoxRedObj";
    ASSERT_TRUE(Shown(dot));
    ASSERT_TRUE(world->Tap("SelectGun/Tabs/BoxPendantToggle"));
    world->video().Push(gametest::VideoAnswer::Success);
    ASSERT_TRUE(world->Tap("SelectGun/PendantBoxView/GetObj/GetButton"));
    ASSERT_TRUE(world->RunUntil([] { return Shown("SelectGun/PendantBoxView/CountdownObj"); }, 900, "the countdown"));
    EXPECT_FALSE(Shown(dot)) << "the dot still shows over the box's countdown";
}

}  // namespace
