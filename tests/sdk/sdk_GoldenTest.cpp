// The golden picture of the simulated rewarded video over an open message box, through offscreen
// GL. GAME_UPDATE_GOLDEN=1 rewrites the picture.

#include "tests/engine/render/GoldenImage.h"
#include "tests/framework/dialogs_World.h"

#include "engine/bridge/VideoStandIn.h"
#include "engine/render/GLBackend.h"
#include "engine/render/Renderer.h"
#include "framework/ui/UITools.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <string>

namespace {

using dialogstest::DialogWorld;

TEST(StandInGolden, TheVideoPictureCoversAnOpenWindow)
{
    constexpr int kWidth = 480, kHeight = 900;
    DialogWorld world(kWidth, kHeight);
    engine::Renderer::ResetState();
    std::string error;
    auto gl = engine::GLBackend::CreateOffscreen(kWidth, kHeight, error);
    if (!gl) {
        GTEST_SKIP() << "offscreen GL unavailable: " << error;
    }
    const std::string renderer = gl->rendererName();
    engine::Renderer::SetBackend(std::move(gl));
    ASSERT_TRUE(world.ready);
    UITools::ShowMsgCloseTwoBtn("MsgBuy", [] {}, [] {}, "购买", "再想想");
    DialogWorld::Frames(30);
    // A fixed countdown that does not run out while the picture is taken.
    engine::VideoStandIn picture(30.0, nullptr);
    DialogWorld::Frames(2);

    const std::string golden = GAME_SOURCE_DIR "/tests/sdk/golden/video_stand_in.png";
    const std::string out = (std::filesystem::current_path() / "actual_video_stand_in.png").string();
    goldentest::Shot shot;
    ASSERT_NO_FATAL_FAILURE(goldentest::CaptureAndCompare(golden, out, renderer, kWidth, kHeight, shot));
    if (shot.rewritten) std::cout << "golden picture video_stand_in rewritten from " << renderer << "\n";
    // Independent of the picture: the dark panel over the box, the red close button at the top right.
    auto at = [&](int px, int pyFromTop) {
        const size_t i = (static_cast<size_t>(pyFromTop) * kWidth + px) * 4;
        return glm::ivec3(shot.rgba[i], shot.rgba[i + 1], shot.rgba[i + 2]);
    };
    const glm::ivec3 dark = at(20, kHeight - 20);
    EXPECT_LT(dark.r + dark.g + dark.b, 60);
    const glm::ivec3 close = at(kWidth - 78, 26);
    EXPECT_GT(close.r, close.g + 80);
    engine::Renderer::ResetState();
}

}  // namespace
