// Offscreen GL renders of the sample scene against the committed golden picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "SampleScene.h"
#include "engine/render/GLBackend.h"
#include "engine/render/ImageFile.h"

using namespace rendertest;

namespace {
constexpr int kWidth = 480, kHeight = 900;
const std::string kGolden = std::string(GAME_SOURCE_DIR) + "/tests/engine/render/golden/sample_scene.png";

struct Diff {
    double meanAbs = 0;
    double badFraction = 0;  // pixels off by more than the tolerance in some channel
};

Diff Compare(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int tolerance) {
    Diff d;
    size_t bad = 0, n = a.size() / 4;
    double sum = 0;
    for (size_t i = 0; i < n; ++i) {
        int worst = 0;
        for (int c = 0; c < 3; ++c) {  // RGB only
            int diff = std::abs(int(a[i * 4 + c]) - int(b[i * 4 + c]));
            sum += diff;
            worst = std::max(worst, diff);
        }
        bad += worst > tolerance;
    }
    d.meanAbs = sum / (n * 3.0);
    d.badFraction = static_cast<double>(bad) / n;
    return d;
}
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
    ASSERT_TRUE(Renderer::CaptureScreenshot(out, &error)) << error;
    int aw = 0, ah = 0, gw = 0, gh = 0;
    std::vector<uint8_t> actual, golden;
    ASSERT_TRUE(ImageFile::ReadRgba(out, aw, ah, actual));
    EXPECT_EQ(aw, kWidth);
    EXPECT_EQ(ah, kHeight);

    if (const char* u = std::getenv("GAME_UPDATE_GOLDEN"); u && std::string(u) == "1") {
        std::filesystem::copy_file(out, kGolden, std::filesystem::copy_options::overwrite_existing);
        GTEST_SKIP() << "golden picture rewritten from " << rendererName;
    }
    ASSERT_TRUE(ImageFile::ReadRgba(kGolden, gw, gh, golden)) << "missing " << kGolden;
    ASSERT_EQ(gw, aw);
    ASSERT_EQ(gh, ah);
    Diff d = Compare(actual, golden, 24);
    EXPECT_LT(d.meanAbs, 1.5) << "see " << out << " (renderer " << rendererName << ")";
    EXPECT_LT(d.badFraction, 0.005) << "see " << out << " (renderer " << rendererName << ")";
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
