// The golden picture of the simulated rewarded video over an open message box, through offscreen
// GL. GAME_UPDATE_GOLDEN=1 rewrites the picture.

#include "tests/framework/ui/dialogs_World.h"
#include "tests/support/GoldenScreen.h"

#include "engine/bridge/VideoStandIn.h"
#include "engine/render/scene/Renderer.h"
#include "framework/ui/UITools.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using dialogstest::DialogWorld;

TEST(StandInGolden, TheVideoPictureCoversAnOpenWindow)
{
    using goldentest::kScreenHeight;
    using goldentest::kScreenWidth;
    DialogWorld world(kScreenWidth, kScreenHeight);
    std::string renderer, error;
    if (!goldentest::InstallOffscreenGl(renderer, error)) {
        GTEST_SKIP() << "offscreen GL unavailable: " << error;
    }
    ASSERT_TRUE(world.ready);
    UITools::ShowMsgCloseTwoBtn(
        "MsgBuy", [] {}, [] {}, "购买", "再想想");
    DialogWorld::Frames(30);
    // A fixed countdown that does not run out while the picture is taken.
    engine::VideoStandIn picture(30.0, nullptr);
    DialogWorld::Frames(2);

    goldentest::Shot shot;
    ASSERT_NO_FATAL_FAILURE(goldentest::CheckGolden("sdk", "video_stand_in", renderer, shot));
    // Independent of the picture: the dark panel over the box, the red close button at the top right.
    auto at = [&](int px, int pyFromTop) {
        const size_t i = (static_cast<size_t>(pyFromTop) * kScreenWidth + px) * 4;
        return glm::ivec3(shot.rgba[i], shot.rgba[i + 1], shot.rgba[i + 2]);
    };
    const glm::ivec3 dark = at(20, kScreenHeight - 20);
    EXPECT_LT(dark.r + dark.g + dark.b, 60);
    const glm::ivec3 close = at(kScreenWidth - 78, 26);
    EXPECT_GT(close.r, close.g + 80);
    engine::Renderer::ResetState();
}

}  // namespace
