// Offscreen GL renders of the sample scene against the committed golden picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "GoldenImage.h"
#include "SampleScene.h"
#include "engine/render/GLBackend.h"
#include "engine/render/ImageFile.h"

using namespace rendertest;

namespace {
constexpr int kWidth = 480, kHeight = 900;
const std::string kGolden = std::string(GAME_SOURCE_DIR) + "/tests/engine/render/golden/sample_scene.png";

}  // namespace

TEST(RenderGolden, SampleSceneMatchesTheGoldenPicture) {
    RenderWorld w(kWidth, kHeight);
    std::string error;
    auto gl = GLBackend::CreateOffscreen(kWidth, kHeight, error);
    if (!gl) GTEST_SKIP() << "offscreen GL unavailable: " << error;
    std::string rendererName = gl->rendererName();
    Renderer::SetBackend(std::move(gl));
    BuildSampleScene();

    const std::string out = (std::filesystem::current_path() / "sample_scene_actual.png").string();
    goldentest::Shot shot;
    ASSERT_NO_FATAL_FAILURE(goldentest::CaptureAndCompare(kGolden, out, rendererName, kWidth, kHeight, shot));
    if (shot.rewritten) GTEST_SKIP() << "golden picture rewritten from " << rendererName;
}

TEST(RenderGolden, PixelsShowWhatTheSceneHolds) {
    // Independent of the golden file: spot checks that catch a blank or garbled frame.
    RenderWorld w(kWidth, kHeight);
    std::string error;
    auto gl = GLBackend::CreateOffscreen(kWidth, kHeight, error);
    if (!gl) GTEST_SKIP() << "offscreen GL unavailable: " << error;
    GLBackend* backend = gl.get();
    Renderer::SetBackend(std::move(gl));
    BuildSampleScene();
    Renderer::RenderNow();
    int pw = 0, ph = 0;
    std::vector<uint8_t> px;
    ASSERT_TRUE(backend->ReadPixels(pw, ph, px));
    auto at = [&](int x, int yFromBottom) {
        size_t i = (static_cast<size_t>(ph - 1 - yFromBottom) * pw + x) * 4;
        return glm::ivec3(px[i], px[i + 1], px[i + 2]);
    };
    // Sky: the fog colour the camera clears to.
    glm::ivec3 sky = at(10, ph - 10);
    EXPECT_NEAR(sky.r, 184, 3);
    EXPECT_NEAR(sky.b, 209, 3);
    // The black silhouette sphere is black.
    Camera* cam = Camera::allCameras().front();
    glm::vec3 s = cam->WorldToScreenPoint({2.3f, 1.0f, 2});
    EXPECT_EQ(at(int(s.x), int(s.y)), glm::ivec3(0, 0, 0));
    // The orange box is lit: orange, brighter in red than blue.
    glm::vec3 b = cam->WorldToScreenPoint({0.4f, 0.75f, -0.3f});
    glm::ivec3 box = at(int(b.x), int(b.y));
    EXPECT_GT(box.r, box.b + 60);
    // The grey copy of the icon has equal channels; the coloured one does not.
    Canvas* canvas = Canvas::rootCanvases().front();
    glm::vec2 lockedPx = canvas->CanvasToScreen({220, 420});
    glm::vec2 openPx = canvas->CanvasToScreen({80, 420});
    glm::ivec3 grey = at(int(lockedPx.x), int(lockedPx.y)), colour = at(int(openPx.x), int(openPx.y));
    EXPECT_NEAR(grey.r, grey.g, 2);
    EXPECT_NEAR(grey.g, grey.b, 2);
    EXPECT_GT(std::abs(colour.b - colour.r), 40);
}
