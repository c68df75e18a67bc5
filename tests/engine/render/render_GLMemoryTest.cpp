// What the GL backend keeps out of memory without changing a pixel: pictures read from files give
// their pixel copy up once the driver holds them, and the frame gets its depth buffer only once
// something drawn on it tests depth.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <unistd.h>

#include "SampleScene.h"
#include "engine/render/batch/CanvasBatcher.h"
#include "engine/render/backend/GLBackend.h"
#include "engine/render/backend/ImageFile.h"
#include "engine/render/scene/RenderFrame.h"

using namespace rendertest;

namespace {
constexpr int kWidth = 240, kHeight = 450;

/// A frame of one opaque quad over all of it showing tex.
RenderFrame PictureFrame(const std::shared_ptr<Texture2D>& tex)
{
    RenderFrame frame;
    frame.width = kWidth;
    frame.height = kHeight;
    SpriteList quad;
    quad.screenSpace = true;
    const glm::vec2 corners[] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
    for (const glm::vec2& p : corners) {
        SpriteVertex v;
        v.position = glm::vec3(p, 0.0f);
        v.color = Color32{255, 255, 255, 255};
        v.uv = (p + 1.0f) * 0.5f;
        quad.vertices.push_back(v);
    }
    quad.indices = {0, 1, 2, 0, 2, 3};
    SpriteBatch batch;
    batch.indexCount = 6;
    batch.texture = tex;
    quad.batches.push_back(batch);
    frame.overlays.push_back(quad);
    return frame;
}

/// RGB at a height given as a share of the frame from its top, in the middle column.
glm::ivec3 AtHeight(const std::vector<uint8_t>& px, int w, int h, float fromTop)
{
    const size_t i = (static_cast<size_t>(fromTop * h) * w + w / 2) * 4;
    return {px[i], px[i + 1], px[i + 2]};
}
}  // namespace

TEST(RenderGlMemory, APictureFromAFileIsDrawnWholeAfterItsPixelCopyIsGone)
{
    // Three stripes, top to bottom blue, green, red, on a picture taller than one upload band and
    // with stripe edges off the band edges: every band must land in its own rows.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("gl-memory-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const int w = 1024, h = 300;
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = y >= 200 ? 255 : 0;
            p[1] = y >= 100 && y < 200 ? 255 : 0;
            p[2] = y < 100 ? 255 : 0;
            p[3] = 255;
        }
    const std::string file = (dir / "stripes.png").string();
    ASSERT_TRUE(ImageFile::WritePng(file, w, h, rgba));
    std::string error;
    auto fromFile = ImageFile::Load(file, error);
    ASSERT_TRUE(fromFile) << error;
    // The same picture made at run time has no file to read it from again, and one read from the
    // file and changed since (its bottom stripe turned white) no longer matches it: both keep
    // their pixels.
    auto made = MakeTexture(w, h, [&](int x, int y) { return fromFile->pixels()[static_cast<size_t>(y) * w + x]; });
    auto changed = ImageFile::Load(file, error);
    ASSERT_TRUE(changed) << error;
    std::fill_n(changed->pixels().begin(), 100 * w, Color32{255, 255, 255, 255});  // rows go bottom-up
    changed->Apply();

    struct Case {
        const char* name;
        std::shared_ptr<Texture2D> texture;
        bool released;
        glm::ivec3 bottom;
    };
    const Case cases[] = {
        {"read from a file", fromFile, true, {255, 0, 0}},
        {"made at run time", made, false, {255, 0, 0}},
        {"changed since read", changed, false, {255, 255, 255}},
    };
    for (const Case& c : cases) {
        // Each context uploads on its own: the second one reads a given-up picture from its file.
        for (int context = 0; context < 2; ++context) {
            auto gl = GLBackend::CreateOffscreen(kWidth, kHeight, error);
            if (!gl) GTEST_SKIP() << "offscreen GL unavailable: " << error;
            gl->Execute(PictureFrame(c.texture));
            int pw = 0, ph = 0;
            std::vector<uint8_t> px;
            ASSERT_TRUE(gl->ReadPixels(pw, ph, px));
            const std::string where = std::string(c.name) + ", context " + std::to_string(context);
            EXPECT_EQ(AtHeight(px, pw, ph, 1.0f / 6), glm::ivec3(0, 0, 255)) << where;
            EXPECT_EQ(AtHeight(px, pw, ph, 0.5f), glm::ivec3(0, 255, 0)) << where;
            EXPECT_EQ(AtHeight(px, pw, ph, 5.0f / 6), c.bottom) << where;
            EXPECT_EQ(c.texture->pixelsReleased(), c.released) << where;
            EXPECT_EQ(c.texture->hasPixels(), !c.released) << where;
            EXPECT_EQ(c.texture->width(), w) << where;
            // Canvases still hand the given-up picture over, rather than nothing (drawn white).
            EXPECT_EQ(CanvasBatcher::WithPixels(c.texture, nullptr), c.texture) << where;
        }
    }
    std::filesystem::remove_all(dir);
}

TEST(RenderGlMemory, DepthArrivesWithTheFirstFrameThatTestsIt)
{
    // A first frame of nothing that tests depth leaves the frame without a depth buffer; the
    // next one draws a near red box and a far green one behind it, nearest first (opaque draws
    // go front to back), so without depth the far box would paint over the near one.
    RenderWorld w(kWidth, kHeight);
    std::string error;
    auto gl = GLBackend::CreateOffscreen(kWidth, kHeight, error);
    if (!gl) GTEST_SKIP() << "offscreen GL unavailable: " << error;
    GLBackend* backend = gl.get();
    Renderer::SetBackend(std::move(gl));
    Camera* cam = RenderWorld::MakeCamera("Cam", {0, 0, -10}, 0);
    auto* clear = cam->gameObject()->AddComponent<CameraClear>();
    clear->clearFlags = CameraClearFlags::SolidColor;
    clear->backgroundColor = Color::black();
    Renderer::RenderNow();

    RenderWorld::MakeMesh("Near", PrimitiveType::Cube, {0, 0, 0}, Coloured(BuiltinShader::kUnlitColor, Color{1, 0, 0, 1}));
    RenderWorld::MakeMesh("Far", PrimitiveType::Cube, {0, 0, 3}, Coloured(BuiltinShader::kUnlitColor, Color{0, 1, 0, 1}))
        ->transform()
        ->SetLocalScale({3, 3, 3});
    Renderer::RenderNow();
    int pw = 0, ph = 0;
    std::vector<uint8_t> px;
    ASSERT_TRUE(backend->ReadPixels(pw, ph, px));
    auto at = [&](const glm::vec3& world) {
        glm::vec3 s = cam->WorldToScreenPoint(world);
        size_t i = (static_cast<size_t>(ph - 1 - static_cast<int>(s.y)) * pw + static_cast<int>(s.x)) * 4;
        return glm::ivec3(px[i], px[i + 1], px[i + 2]);
    };
    EXPECT_EQ(at({0, 0, 0}), glm::ivec3(255, 0, 0));
    EXPECT_EQ(at({1.2f, 1.2f, 0}), glm::ivec3(0, 255, 0));  // past the near box, on the far one
}
