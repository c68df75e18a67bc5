// Offscreen GL renders of the sample scene and of a model shown through a render texture in a
// window, against the committed golden pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <glm/gtc/matrix_transform.hpp>

#include "GoldenImage.h"
#include "SampleScene.h"
#include "engine/render/backend/GLBackend.h"
#include "engine/render/backend/ImageFile.h"
#include "engine/render/scene/PrimitiveMesh.h"
#include "engine/render/scene/RenderFrame.h"
#include "engine/gfx/RenderTexture.h"
#include "engine/ui/widgets/RawImage.h"
#include "tests/support/BuildPaths.h"

using namespace rendertest;

namespace {
constexpr int kWidth = 480, kHeight = 900;
const std::string kGolden = buildpaths::Source("tests/engine/render/golden/sample_scene.png").string();

/// A clean world on the test's frame with an offscreen GL backend in the renderer; the test is
/// skipped where there is no GL.
class GlWorld : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        auto gl = GLBackend::CreateOffscreen(kWidth, kHeight, error);
        if (!gl) GTEST_SKIP() << "offscreen GL unavailable: " << error;
        backend = gl.get();
        Renderer::SetBackend(std::move(gl));
    }
    /// Captures the screen into `<name>_actual.png` and compares it with the golden `goldenPath`
    /// (skips the test when GAME_UPDATE_GOLDEN rewrote that instead).
    void MatchGolden(const std::string& goldenPath, const char* name, goldentest::Shot& shot)
    {
        const std::string out = (std::filesystem::current_path() / (std::string(name) + "_actual.png")).string();
        const std::string renderer = backend->rendererName();
        ASSERT_NO_FATAL_FAILURE(goldentest::CaptureAndCompare(goldenPath, out, renderer, kWidth, kHeight, shot));
        if (shot.rewritten) GTEST_SKIP() << "golden picture rewritten from " << renderer;
    }
    /// The last frame, read back (all black, and a failure, when it cannot be read).
    goldentest::Shot ReadBack()
    {
        goldentest::Shot shot;
        if (!backend->ReadPixels(shot.width, shot.height, shot.rgba)) {
            ADD_FAILURE() << "the frame could not be read back";
            shot.width = kWidth;
            shot.height = kHeight;
            shot.rgba.assign(static_cast<size_t>(kWidth) * kHeight * 4, 0);
        }
        return shot;
    }

    RenderWorld world{kWidth, kHeight};
    GLBackend* backend = nullptr;
};
using RenderGolden = GlWorld;
using RenderGl = GlWorld;

}  // namespace

TEST_F(RenderGolden, SampleSceneMatchesTheGoldenPicture)
{
    BuildSampleScene();
    goldentest::Shot shot;
    ASSERT_NO_FATAL_FAILURE(MatchGolden(kGolden, "sample_scene", shot));
}

TEST_F(RenderGolden, PixelsShowWhatTheSceneHolds)
{
    // Independent of the golden file: spot checks that catch a blank or garbled frame.
    BuildSampleScene();
    Renderer::RenderNow();
    const goldentest::Shot px = ReadBack();
    // Sky: the fog colour the camera clears to.
    glm::ivec3 sky = px.At({10, px.height - 10});
    EXPECT_NEAR(sky.r, 184, 3);
    EXPECT_NEAR(sky.b, 209, 3);
    // The black silhouette sphere is black.
    Camera* cam = Camera::allCameras().front();
    EXPECT_EQ(px.At(glm::vec2(cam->WorldToScreenPoint({2.3f, 1.0f, 2}))), glm::ivec3(0, 0, 0));
    // The orange box is lit: orange, brighter in red than blue.
    glm::ivec3 box = px.At(glm::vec2(cam->WorldToScreenPoint({0.4f, 0.75f, -0.3f})));
    EXPECT_GT(box.r, box.b + 60);
    // The grey copy of the icon has equal channels; the coloured one does not.
    Canvas* canvas = Canvas::rootCanvases().front();
    glm::ivec3 grey = px.At(canvas->CanvasToScreen({220, 420})), colour = px.At(canvas->CanvasToScreen({80, 420}));
    EXPECT_NEAR(grey.r, grey.g, 2);
    EXPECT_NEAR(grey.g, grey.b, 2);
    EXPECT_GT(std::abs(colour.b - colour.r), 40);
}

namespace {
const std::string kWindowGolden = buildpaths::Source("tests/engine/render/golden/model_in_window.png").string();
constexpr int kPreviewLayer = 9;

struct WindowScene {
    RawImage* view = nullptr;
    Image* dialog = nullptr;
    Canvas* canvas = nullptr;
};

/// A model drawn by a camera into a texture, shown by a raw image inside a window, with a dialog
/// above part of it.
WindowScene BuildModelInWindow()
{
    WindowScene s;
    RenderSettings::SetAmbientLight(Color{0.35f, 0.35f, 0.38f, 1});
    auto* sun = GameObject::Create("Sun")->AddComponent<Light>();
    sun->transform()->SetEulerAngles({40, -40, 0});

    // The model: a body, a barrel and a scope, on a layer only the preview camera sees.
    auto part = [](const char* name, PrimitiveType t, glm::vec3 pos, glm::vec3 scale, glm::vec3 euler, Color c) {
        MeshRenderer* r = RenderWorld::MakeMesh(name, t, pos, Coloured(BuiltinShader::kLit, c), kPreviewLayer);
        r->transform()->SetLocalScale(scale);
        r->transform()->SetEulerAngles(euler);
    };
    part("Body", PrimitiveType::Cube, {0, 0, 0}, {2.2f, 0.7f, 0.6f}, {0, 0, 0}, Color{0.95f, 0.55f, 0.15f, 1});
    part("Grip", PrimitiveType::Cube, {-0.6f, -0.65f, 0}, {0.45f, 0.9f, 0.5f}, {0, 0, -15}, Color{0.35f, 0.25f, 0.2f, 1});
    part("Barrel", PrimitiveType::Cylinder, {1.6f, 0.1f, 0}, {0.25f, 0.6f, 0.25f}, {0, 0, 90},
         Color{0.55f, 0.58f, 0.62f, 1});
    part("Scope", PrimitiveType::Capsule, {0.1f, 0.55f, 0}, {0.3f, 0.45f, 0.3f}, {0, 0, 90}, Color{0.2f, 0.5f, 0.9f, 1});

    Camera* preview = RenderWorld::MakeCamera("PreviewCamera", {0, 0.3f, -5.5f}, 5, 1u << kPreviewLayer);
    preview->transform()->SetEulerAngles({5, -20, 0});
    preview->transform()->SetPosition({1.9f, 0.8f, -5.2f});
    preview->fieldOfView = 40;
    preview->targetTexture = std::make_shared<RenderTexture>(320, 240);

    s.canvas = RenderWorld::MakeUiCanvas();
    auto* clear = s.canvas->worldCamera->gameObject()->AddComponent<CameraClear>();
    clear->clearFlags = CameraClearFlags::SolidColor;
    clear->backgroundColor = Color{0.12f, 0.14f, 0.2f, 1};
    Transform* root = s.canvas->transform();

    auto* window = UiRect(root, "GunWindow", 0, 150, 600, 520)->gameObject()->AddComponent<Image>();
    window->SetSprite(FrameSprite(Color32{60, 90, 150, 255}));
    window->SetType(Image::Type::Sliced);
    auto* title = UiRect(window->transform(), "Title", 0, 210, 500, 60)->gameObject()->AddComponent<Text>();
    title->SetFontSize(40);
    title->SetText("Gun 火焰步枪");
    s.view = UiRect(window->transform(), "ModelView", 0, -30, 560, 420)->gameObject()->AddComponent<RawImage>();
    s.view->SetTexture(preview->targetTexture);

    auto dialogTex = MakeTexture(24, 24, [](int x, int y) {
        int edge = std::min(std::min(x, y), std::min(23 - x, 23 - y));
        if (edge < 3) return Color32{250, 250, 250, 255};
        return Color32{40, 110, 60, 255};
    });
    s.dialog = UiRect(root, "Dialog", 115, -40, 330, 280)->gameObject()->AddComponent<Image>();
    s.dialog->SetSprite(Sprite::Create(dialogTex, Rect{0, 0, 24, 24}, {0.5f, 0.5f}, 100.0f, glm::vec4(6, 6, 6, 6)));
    s.dialog->SetType(Image::Type::Sliced);
    auto* ask = UiRect(s.dialog->transform(), "Ask", 0, 30, 300, 60)->gameObject()->AddComponent<Text>();
    ask->SetFontSize(34);
    ask->SetText("Equip this gun?");
    auto* ok = UiRect(s.dialog->transform(), "Ok", 0, -60, 300, 60)->gameObject()->AddComponent<Text>();
    ok->SetFontSize(36);
    ok->SetColor(Color{1.0f, 0.9f, 0.4f, 1});
    ok->SetText("确定");
    return s;
}
}  // namespace

TEST_F(RenderGolden, ModelInAWindowUnderADialogMatchesTheGoldenPicture)
{
    WindowScene s = BuildModelInWindow();
    goldentest::Shot shot;
    ASSERT_NO_FATAL_FAILURE(MatchGolden(kWindowGolden, "model_in_window", shot));
    if (shot.rewritten) return;  // skipped

    // Spot checks independent of the file: the model shows inside the window, the window's own
    // colour shows where the texture is empty, and the dialog covers the model.
    auto at = [&](glm::vec2 canvasPoint) { return shot.At(s.canvas->CanvasToScreen(canvasPoint)); };
    glm::ivec3 empty = at({-250, 300});  // window inside, top-left corner of the view, no model
    EXPECT_NEAR(empty.r, 60, 4);
    EXPECT_NEAR(empty.g, 90, 4);
    EXPECT_NEAR(empty.b, 150, 4);
    glm::ivec3 body = at({-100, 87});  // the lit orange body, left of the dialog
    EXPECT_GT(body.r, 150);
    EXPECT_GT(body.r, body.b + 100);
    glm::ivec3 dialog = at({170, 75});  // the dialog's inside, over the barrel
    EXPECT_NEAR(dialog.r, 40, 4);
    EXPECT_NEAR(dialog.g, 110, 4);
    EXPECT_NEAR(dialog.b, 60, 4);
}

TEST(RenderTarget, TextureCameraDrawsOnTheNullBackendToo)
{
    RenderWorld w(kWidth, kHeight);
    BuildModelInWindow();
    Renderer::RenderNow();
    Renderer::RenderNow();
    const RenderFrame& f = Renderer::lastFrame();
    ASSERT_EQ(f.passes.size(), 2u);
    EXPECT_NE(f.passes[0].target, nullptr);
    EXPECT_EQ(f.passes[0].opaque.size(), 4u);
    std::string error;
    EXPECT_FALSE(Renderer::CaptureScreenshot("unused.png", &error));
}

TEST_F(RenderGl, InstancedCulledAndDoubleSidedDrawsShowTheirOwnColours)
{
    Camera* cam = RenderWorld::MakeCamera("Cam", {0, 0, -10}, 0);
    auto* clear = cam->gameObject()->AddComponent<CameraClear>();
    clear->clearFlags = CameraClearFlags::SolidColor;
    clear->backgroundColor = Color::black();
    // Unlit, so the picture shows each draw's colour as it is.
    const Color colours[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}};
    const glm::vec3 spots[] = {{-1.5f, 2.5f, 0}, {1.5f, 2.5f, 0}, {-1.5f, 0, 0}, {1.5f, 0, 0}};
    for (int i = 0; i < 4; ++i)  // one mesh, four colours: a single instanced draw
        RenderWorld::MakeMesh("Box", PrimitiveType::Cube, spots[i], Coloured(BuiltinShader::kUnlitColor, colours[i]));
    // Mirrored: its winding turns around, so culling must turn with it, or the inside of its far
    // face shows, facing away from the light (lit by the ambient light only).
    GameObject::Create("Sun")->AddComponent<Light>();  // shines along +Z, away from the camera
    RenderWorld::MakeMesh("Mirrored", PrimitiveType::Cube, {0, -2.5f, 0}, Coloured(BuiltinShader::kLit, Color{1, 0, 1, 1}))
        ->transform()
        ->SetLocalScale({-1.2f, 1.2f, 1.2f});
    // A quad turned away from the camera: open, so still drawn from behind.
    auto* back = RenderWorld::MakeMesh("Back", PrimitiveType::Quad, {0, -4.6f, 0},
                                       Coloured(BuiltinShader::kUnlitColor, Color{0, 1, 1, 1}));
    back->transform()->SetEulerAngles({0, 180, 0});
    back->transform()->SetLocalScale({2, 1, 1});
    Renderer::RenderNow();
    const goldentest::Shot px = ReadBack();
    auto at = [&](const glm::vec3& world) { return px.At(glm::vec2(cam->WorldToScreenPoint(world))); };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(at(spots[i]), glm::ivec3(colours[i].r * 255, colours[i].g * 255, colours[i].b * 255)) << i;
    glm::ivec3 mirrored = at({0, -2.5f, 0});
    EXPECT_GT(mirrored.r, 200);
    EXPECT_GT(mirrored.b, 200);
    EXPECT_LT(mirrored.g, 10);
    EXPECT_EQ(at({0, -4.6f, 0}), glm::ivec3(0, 255, 255));
    EXPECT_EQ(at({0, 1.25f, 0}), glm::ivec3(0, 0, 0));  // between the boxes
}

TEST_F(RenderGl, PlainQuadsBesideTextsKeepTheirColour)
{
    // Plain quads after a text are drawn with the text's atlas: they must still show their colour.
    Canvas* canvas = RenderWorld::MakeUiCanvas();
    Transform* root = canvas->transform();
    const glm::vec2 spots[] = {{-200, 0}, {0, 0}, {200, 0}};
    const Color colours[] = {{0.2f, 0.4f, 0.6f, 1}, {0.9f, 0.1f, 0.5f, 1}, {0.3f, 0.8f, 0.2f, 1}};
    for (int i = 0; i < 3; ++i) {
        auto* label = UiRect(root, "Label", spots[i].x, spots[i].y + 200, 180, 60)->gameObject()->AddComponent<Text>();
        label->SetFontSize(30);
        label->SetText("Lv." + std::to_string(i));
        UiRect(root, "Plain", spots[i].x, spots[i].y, 120, 120)->gameObject()->AddComponent<Image>()->SetColor(colours[i]);
    }
    Renderer::RenderNow();
    const goldentest::Shot px = ReadBack();
    for (int i = 0; i < 3; ++i) {
        const glm::ivec3 c = px.At(canvas->CanvasToScreen(spots[i]));
        EXPECT_NEAR(c.r, colours[i].r * 255, 1.5) << i;
        EXPECT_NEAR(c.g, colours[i].g * 255, 1.5) << i;
        EXPECT_NEAR(c.b, colours[i].b * 255, 1.5) << i;
    }
}

namespace {
/// A flat quad over x0..x1, y0..y1 of the frame (-1..1 each way) in one colour.
SpriteList FlatQuad(float x0, float y0, float x1, float y1, Color32 colour)
{
    SpriteList quad;
    quad.screenSpace = true;
    const glm::vec2 corners[] = {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
    for (const glm::vec2& p : corners) {
        SpriteVertex v;
        v.position = glm::vec3(p, 0.0f);
        v.color = colour;
        quad.vertices.push_back(v);
    }
    quad.indices = {0, 1, 2, 0, 2, 3};
    SpriteBatch batch;
    batch.indexCount = 6;
    quad.batches.push_back(batch);
    return quad;
}

/// A frame of the test's size with one screen pass clearing to red.
RenderFrame RedFrame()
{
    RenderFrame frame;
    frame.width = kWidth;
    frame.height = kHeight;
    CameraPass pass;
    pass.viewport = Rect{0, 0, static_cast<float>(kWidth), static_cast<float>(kHeight)};
    pass.clear = CameraClearFlags::SolidColor;
    pass.background = Color{1, 0, 0, 1};
    frame.passes.push_back(pass);
    return frame;
}
}  // namespace

TEST_F(RenderGl, OnlyAnOpaqueQuadOverTheWholeFrameHidesWhatIsUnderIt)
{
    // Whatever lies under an opaque full-frame quad is skipped; a see-through or partial quad
    // must still show the red pass under it.
    struct Case {
        const char* name;
        uint8_t alpha;
        float right;  ///< the quad's right edge, -1..1 across the frame
        int centreRed, rightRed;
    };
    const Case cases[] = {
        {"opaque over all", 255, 1.0f, 0, 0},
        {"see-through over all", 128, 1.0f, 127, 127},
        {"opaque over the left half", 255, 0.0f, 0, 255},
    };
    for (const Case& c : cases) {
        RenderFrame frame = RedFrame();
        frame.overlays.push_back(FlatQuad(-1, -1, c.right, 1, Color32{0, 0, 255, c.alpha}));
        backend->Execute(frame);
        const goldentest::Shot px = ReadBack();
        const glm::ivec3 centre = px.At({kWidth / 4, kHeight / 2}), right = px.At({kWidth * 3 / 4, kHeight / 2});
        EXPECT_NEAR(centre.r, c.centreRed, 2) << c.name;
        EXPECT_NEAR(right.r, c.rightRed, 2) << c.name;
        EXPECT_NEAR(centre.b, c.alpha == 255 ? 255 : 128, 2) << c.name;
    }
}

namespace {
/// A screen pass clearing to red with an unlit green quad over the whole frame at depth z.
CameraPass GreenPass(int w, int h, CameraClearFlags clear, float z)
{
    CameraPass pass;
    pass.viewport = Rect{0, 0, static_cast<float>(w), static_cast<float>(h)};
    pass.clear = clear;
    pass.background = Color{1, 0, 0, 1};
    MeshDraw d;
    d.mesh = PrimitiveMesh::Get(PrimitiveType::Quad);
    d.indexCount = static_cast<uint32_t>(d.mesh->triangles().size());
    d.model = glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, z)) * glm::scale(glm::mat4(1.0f), glm::vec3(2.5f, 2.5f, 1));
    d.shader = ShaderKind::Unlit;
    d.color = Color{0, 1, 0, 1};
    pass.opaque.push_back(d);
    return pass;
}
}  // namespace

TEST_F(RenderGl, ThePassUnderOpaquePanelsDrawsOnlyInTheGapTheyLeave)
{
    // The 3D pass shows green; blue panels lie over it. Where a panel is opaque the pass may be
    // cut away, but everything it shows through (a gap, a see-through panel) must stay green.
    backend->SetCountFill(true);
    struct Panel {
        float x0, y0, x1, y1;
        uint8_t alpha;
    };
    struct Case {
        const char* name;
        std::vector<Panel> panels;
        std::vector<glm::vec2> green;  ///< spots (0..1 of the frame) where the pass shows
    };
    const Case cases[] = {
        {"opaque bottom half", {{-1, -1, 1, 0, 255}}, {{0.5f, 0.75f}}},
        // A scaled canvas puts the edges a rounding error off the pixel grid.
        {"bottom half, edges a hair inside the frame", {{-0.99999f, -0.99999f, 0.99999f, 0.00001f, 255}}, {{0.5f, 0.75f}}},
        {"see-through top over the gap", {{-1, -1, 1, 0, 255}, {-1, 0, 1, 1, 128}}, {{0.5f, 0.75f}}},
        {"a hole between four panels",
         {{-1, -1, 1, -0.5f, 255}, {-1, 0.5f, 1, 1, 255}, {-1, -1, -0.5f, 1, 255}, {0.5f, -1, 1, 1, 255}},
         {{0.5f, 0.5f}, {0.3f, 0.3f}, {0.7f, 0.7f}}},
        {"opaque over all but a corner", {{-1, -1, 1, 0.5f, 255}, {-1, -1, 0.5f, 1, 255}}, {{0.9f, 0.9f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RenderFrame frame;
        frame.width = kWidth;
        frame.height = kHeight;
        frame.passes.push_back(GreenPass(kWidth, kHeight, CameraClearFlags::SolidColor, 0.5f));
        for (const Panel& p : c.panels)
            frame.overlays.push_back(FlatQuad(p.x0, p.y0, p.x1, p.y1, Color32{0, 0, 255, p.alpha}));
        // The frame before left other pixels: a cut pass must not show them.
        backend->Execute(RenderFrame{kWidth, kHeight, {}, {FlatQuad(-1, -1, 1, 1, Color32{255, 255, 255, 255})}});
        backend->Execute(frame);
        const goldentest::Shot px = ReadBack();
        for (const glm::vec2& at : c.green) {
            const glm::ivec3 g = px.At({at.x * kWidth, at.y * kHeight});
            EXPECT_EQ(g.r, 0) << at.x << "," << at.y;
            EXPECT_GT(g.g, 100) << at.x << "," << at.y;
        }
        // Under the opaque panels only their blue shows.
        for (const Panel& p : c.panels) {
            if (p.alpha != 255) continue;
            const glm::vec2 mid((p.x0 + p.x1) * 0.25f + 0.5f, (p.y0 + p.y1) * 0.25f + 0.5f);
            EXPECT_EQ(px.At({mid.x * kWidth, mid.y * kHeight}), glm::ivec3(0, 0, 255));
        }
        EXPECT_LT(backend->lastFill().clears, 1.0 * kWidth * kHeight);
    }
}

TEST_F(RenderGl, AFrameUnderAnOpaqueCoverIsNotClearedAtAll)
{
    // A full-screen window over the 3D scene: its opaque quad writes every pixel, so neither the
    // frame nor the scene's pass clears anything; a see-through one still lets the scene show.
    backend->SetCountFill(true);
    for (const uint8_t alpha : {uint8_t{255}, uint8_t{128}}) {
        SCOPED_TRACE(static_cast<int>(alpha));
        backend->Execute(RenderFrame{kWidth, kHeight, {}, {FlatQuad(-1, -1, 1, 1, Color32{255, 255, 255, 255})}});
        RenderFrame frame{kWidth,
                          kHeight,
                          {GreenPass(kWidth, kHeight, CameraClearFlags::SolidColor, 0.5f)},
                          {FlatQuad(-1, -1, 1, 1, Color32{0, 0, 255, alpha})}};
        backend->Execute(frame);
        const goldentest::Shot px = ReadBack();
        for (const glm::vec2 at :
             {glm::vec2{1, 1}, glm::vec2{kWidth / 2.0f, kHeight / 2.0f}, glm::vec2{kWidth - 1.0f, kHeight - 1.0f}}) {
            const glm::ivec3 c = px.At(at);
            if (alpha == 255) {
                EXPECT_EQ(c, glm::ivec3(0, 0, 255)) << at.x << "," << at.y;
            } else {
                EXPECT_NEAR(c.g, 127, 2) << at.x << "," << at.y;
                EXPECT_NEAR(c.b, 128, 2) << at.x << "," << at.y;
            }
        }
        if (alpha == 255) EXPECT_EQ(backend->lastFill().clears, 0.0);
        else EXPECT_GE(backend->lastFill().clears, 1.0 * kWidth * kHeight);
    }
}

TEST_F(RenderGl, AFlatPassStillClearsTheDepthALaterPassTestsWithoutClearing)
{
    // A frame whose near quad leaves depth close to the eye, then a frame whose first pass draws
    // no depth and whose second keeps the depth it finds: the far quad must show.
    backend->SetCountFill(true);
    RenderFrame nearFrame{kWidth, kHeight, {GreenPass(kWidth, kHeight, CameraClearFlags::SolidColor, -0.9f)}, {}};
    backend->Execute(nearFrame);
    CameraPass flat;
    flat.viewport = Rect{0, 0, static_cast<float>(kWidth), static_cast<float>(kHeight)};
    flat.clear = CameraClearFlags::SolidColor;
    flat.background = Color{1, 0, 0, 1};
    CameraPass far = GreenPass(kWidth, kHeight, CameraClearFlags::Nothing, 0.9f);
    RenderFrame frame{kWidth, kHeight, {flat, far}, {}};
    backend->Execute(frame);
    const goldentest::Shot px = ReadBack();
    EXPECT_EQ(px.At({kWidth / 2, kHeight / 2}), glm::ivec3(0, 255, 0));
}

TEST_F(RenderGl, APassOverTheLastOnesClearedDepthDrawsInFrontWithoutClearingItAgain)
{
    // A scene pass clears and draws a green wall; a gun pass over it clears only depth and draws
    // a blue quad behind the wall (in depth) with a yellow one nearer over part of it, and maybe
    // a see-through white dot half over the blue. The gun shows in front of the wall and keeps its
    // own order. Where the scene cleared the gun's whole box, the gun needs no depth clear of its
    // own; where it did not, the depth a frame before left must not hide the gun.
    backend->SetCountFill(true);
    auto quad = [](float x, float y, float half, float z, Color colour) {
        MeshDraw d;
        d.mesh = PrimitiveMesh::Get(PrimitiveType::Quad);
        d.indexCount = static_cast<uint32_t>(d.mesh->triangles().size());
        d.model = glm::translate(glm::mat4(1.0f), glm::vec3(x, y, z)) *
                  glm::scale(glm::mat4(1.0f), glm::vec3(half * 2, half * 2, 1));
        d.shader = ShaderKind::Unlit;
        d.color = colour;
        return d;
    };
    struct Case {
        const char* what;
        float sceneHeight;  ///< of the scene camera's viewport, from the bottom
        bool dot;           ///< the gun pass also has a see-through particle
        double clears;      ///< screens of clears the frame may take at most
    };
    const Case cases[] = {{"the scene over the whole frame", 1.0f, false, 1.0},
                          {"a see-through dot in the gun's pass", 1.0f, true, 1.0},
                          {"the scene in the lower half", 0.5f, false, 1.7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The frame before leaves depth near the eye everywhere.
        backend->Execute(
            RenderFrame{kWidth, kHeight, {GreenPass(kWidth, kHeight, CameraClearFlags::SolidColor, -0.9f)}, {}});
        CameraPass scene = GreenPass(kWidth, kHeight, CameraClearFlags::SolidColor, 0.5f);
        scene.viewport.height = kHeight * c.sceneHeight;
        CameraPass gun;
        gun.viewport = Rect{0, 0, static_cast<float>(kWidth), static_cast<float>(kHeight)};
        gun.clear = CameraClearFlags::Depth;
        gun.opaque.push_back(quad(0.25f, -0.5f, 0.2f, 0.2f, Color{1, 1, 0, 1}));
        gun.opaque.push_back(quad(0.0f, -0.5f, 0.4f, 0.9f, Color{0, 0, 1, 1}));
        if (c.dot) {
            // Over the blue quad's left edge: in front of the blue, and over the wall beside it.
            SpriteList dot = FlatQuad(-0.5f, -0.6f, -0.3f, -0.4f, Color32{255, 255, 255, 128});
            for (SpriteVertex& v : dot.vertices) v.position.z = 0.7f;  // behind the wall, before the blue
            dot.depthTest = true;
            gun.particles = dot;
        }
        backend->Execute(RenderFrame{kWidth, kHeight, {scene, gun}, {}});
        const goldentest::Shot px = ReadBack();
        EXPECT_EQ(px.At({kWidth * 0.35f, kHeight * 0.25f}), glm::ivec3(0, 0, 255)) << "the gun behind the wall";
        EXPECT_EQ(px.At({kWidth * 0.62f, kHeight * 0.25f}), glm::ivec3(255, 255, 0)) << "the gun's own order";
        EXPECT_EQ(px.At({kWidth * 0.05f, kHeight * 0.05f}), glm::ivec3(0, 255, 0));
        if (c.dot) {
            const glm::ivec3 overBlue = px.At({kWidth * 0.33f, kHeight * 0.25f});
            const glm::ivec3 overWall = px.At({kWidth * 0.27f, kHeight * 0.25f});
            EXPECT_NEAR(overBlue.r, 128, 2) << "the dot over the gun";
            EXPECT_NEAR(overBlue.b, 255, 2);
            EXPECT_NEAR(overWall.r, 128, 2) << "the dot over the wall";
            EXPECT_NEAR(overWall.g, 255, 2);
        }
        EXPECT_LE(backend->lastFill().clears, c.clears * kWidth * kHeight + 1);
    }
}

TEST_F(RenderGl, AnOpaqueStretchOfABatchDrawsUnblendedAndTheSeeThroughRestStillBlends)
{
    // One batch: an opaque blue backdrop over the left 60%, then a half see-through green bar
    // over the right half, over a red clear. Each must keep its own blending and the order.
    RenderFrame frame = RedFrame();
    SpriteList list = FlatQuad(-1, -1, 0.2f, 1, Color32{0, 0, 255, 255});
    const SpriteList bar = FlatQuad(0, -1, 1, 1, Color32{0, 255, 0, 128});
    for (uint32_t i : bar.indices) list.indices.push_back(i + 4);
    list.vertices.insert(list.vertices.end(), bar.vertices.begin(), bar.vertices.end());
    list.batches[0].indexCount = 12;
    frame.overlays.push_back(list);
    backend->Execute(frame);
    const goldentest::Shot px = ReadBack();
    EXPECT_EQ(px.At({kWidth * 0.2f, kHeight / 2}), glm::ivec3(0, 0, 255));
    const glm::ivec3 overBlue = px.At({kWidth * 0.55f, kHeight / 2}), overRed = px.At({kWidth * 0.9f, kHeight / 2});
    EXPECT_NEAR(overBlue.g, 128, 2);
    EXPECT_NEAR(overBlue.b, 127, 2);
    EXPECT_NEAR(overRed.r, 127, 2);
    EXPECT_NEAR(overRed.g, 128, 2);
}

TEST_F(RenderGl, AQuadSamplingOneColourOfItsPictureDrawsThatColourAndOthersKeepTheirTexels)
{
    // A 16 x 16 picture: a one-colour centre (texels 4..11) inside a border of another colour,
    // and a two-colour strip in the top rows. Big quads over parts of it, tinted half grey.
    auto tex = std::make_shared<Texture2D>(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            Color32 c{200, 40, 40, 255};                                                 // border
            if (x >= 3 && x <= 12 && y >= 3 && y <= 12) c = Color32{40, 200, 120, 255};  // centre
            if (y >= 14) c = x < 8 ? Color32{250, 250, 0, 255} : Color32{0, 0, 250, 255};
            tex->pixels()[static_cast<size_t>(y * 16 + x)] = c;
        }
    tex->Apply();
    auto quad = [&](float x0, float y0, float x1, float y1, glm::vec4 uv) {
        SpriteList l = FlatQuad(x0, y0, x1, y1, Color32{128, 128, 128, 255});
        const glm::vec2 uvs[] = {{uv.x, uv.y}, {uv.x, uv.w}, {uv.z, uv.w}, {uv.z, uv.y}};
        for (int k = 0; k < 4; ++k) l.vertices[k].uv = uvs[k];
        l.batches[0].texture = tex;
        return l;
    };
    RenderFrame frame;
    frame.width = kWidth;
    frame.height = kHeight;
    const float c0 = 4.5f / 16, c1 = 11.5f / 16;
    frame.overlays.push_back(quad(-1, 0, 0, 1, {c0, c0, c1, c1}));                       // the centre only
    frame.overlays.push_back(quad(0, 0, 1, 1, {0, 0, 1, 1}));                            // the whole picture
    frame.overlays.push_back(quad(-1, -1, 1, 0, {0.1f, 14.5f / 16, 0.9f, 15.5f / 16}));  // the strip
    for (int i = 0; i < 2; ++i) {  // the second frame draws after the picture gave its pixels up
        SCOPED_TRACE(i);
        backend->Execute(frame);
        const goldentest::Shot px = ReadBack();
        auto near = [](glm::ivec3 a, glm::ivec3 b) {
            return std::abs(a.r - b.r) <= 2 && std::abs(a.g - b.g) <= 2 && std::abs(a.b - b.b) <= 2;
        };
        const glm::ivec3 centre(20, 100, 60), border(100, 20, 20);
        EXPECT_TRUE(near(px.At({kWidth * 0.1f, kHeight * 0.55f}), centre));
        EXPECT_TRUE(near(px.At({kWidth * 0.4f, kHeight * 0.95f}), centre));
        EXPECT_TRUE(near(px.At({kWidth * 0.51f, kHeight * 0.51f}), border)) << "the whole picture shows its border";
        EXPECT_TRUE(near(px.At({kWidth * 0.75f, kHeight * 0.75f}), centre));
        EXPECT_TRUE(near(px.At({kWidth * 0.1f, kHeight * 0.25f}), glm::ivec3(125, 125, 0))) << "the strip's left half";
        EXPECT_TRUE(near(px.At({kWidth * 0.9f, kHeight * 0.25f}), glm::ivec3(0, 0, 125))) << "the strip's right half";
    }
}

TEST_F(RenderGl, APassClearingOnlyDepthClearsItWhereverItsModelReaches)
{
    // The scene leaves near depth over the whole frame; the pass above clears depth and draws a
    // far quad: the quad must show all over, the scene around it. The scene's clear reached the
    // whole frame, so the pass above draws its model first and clears nothing of its own (where
    // it must clear, its clear is cut to its box: see the test before).
    backend->SetCountFill(true);
    struct Case {
        float x0, y0, x1, y1;  // the quad, in the -1..1 frame
        const char* what;
    };
    for (const Case& c : {Case{-0.3f, -0.5f, 0.5f, 0.1f, "small quad"}, Case{-0.8f, -0.9f, 0.8f, 0.3f, "large quad"}}) {
        SCOPED_TRACE(c.what);
        CameraPass scene = GreenPass(kWidth, kHeight, CameraClearFlags::SolidColor, -0.5f);
        CameraPass gun = GreenPass(kWidth, kHeight, CameraClearFlags::Depth, 0.9f);
        gun.opaque[0].model = glm::translate(glm::mat4(1.0f), glm::vec3((c.x0 + c.x1) * 0.5f, (c.y0 + c.y1) * 0.5f, 0.9f)) *
                              glm::scale(glm::mat4(1.0f), glm::vec3(c.x1 - c.x0, c.y1 - c.y0, 1));
        gun.opaque[0].color = Color{0, 0, 1, 1};
        RenderFrame frame{kWidth, kHeight, {scene, gun}, {}};
        backend->Execute(frame);
        const goldentest::Shot px = ReadBack();
        const float inset = 0.02f;
        for (const glm::vec2& at : {glm::vec2((c.x0 + c.x1) * 0.5f, (c.y0 + c.y1) * 0.5f),
                                    glm::vec2(c.x0 + inset, c.y0 + inset), glm::vec2(c.x1 - inset, c.y1 - inset)}) {
            const glm::vec2 p((at.x * 0.5f + 0.5f) * kWidth, (at.y * 0.5f + 0.5f) * kHeight);
            EXPECT_EQ(px.At(p), glm::ivec3(0, 0, 255)) << at.x << "," << at.y;
        }
        EXPECT_EQ(px.At({kWidth * 0.1f, kHeight * 0.9f}), glm::ivec3(0, 255, 0));
        EXPECT_EQ(px.At({kWidth * 0.95f, kHeight * 0.02f}), glm::ivec3(0, 255, 0));
        EXPECT_LE(backend->lastFill().clears, 1.0 * kWidth * kHeight) << "the scene's cleared depth was cleared again";
    }
}

namespace {
struct Quad {
    float x0, y0, x1, y1;
    Color32 colour;
};
/// One screen canvas of plain quads in the order given, each its own batch.
SpriteList PlainCanvas(const std::vector<Quad>& quads)
{
    SpriteList list;
    list.screenSpace = true;
    for (const Quad& q : quads) {
        const auto base = static_cast<uint32_t>(list.vertices.size());
        for (const glm::vec2& p :
             {glm::vec2{q.x0, q.y0}, glm::vec2{q.x0, q.y1}, glm::vec2{q.x1, q.y1}, glm::vec2{q.x1, q.y0}}) {
            SpriteVertex v;
            v.position = glm::vec3(p, 0.0f);
            v.color = q.colour;
            list.vertices.push_back(v);
        }
        SpriteBatch batch;
        batch.firstIndex = static_cast<uint32_t>(list.indices.size());
        batch.indexCount = 6;
        for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) list.indices.push_back(base + k);
        list.batches.push_back(batch);
    }
    return list;
}
}  // namespace

TEST_F(RenderGl, AScreenDimIsNotShadedUnderTheOpaquePanelDrawnOverIt)
{
    // A pop-up's dim over the whole screen, then its opaque panel: the panel replaces the dim's
    // pixels, so they need not be shaded. Every pixel must still be either dimmed once or the
    // panel's, with panel edges off the pixel grid too, and a see-through panel or one drawn
    // before the dim leaves the dim whole.
    backend->SetCountFill(true);
    const Color32 dim{0, 0, 0, 128}, blue{0, 0, 255, 255};
    struct Case {
        const char* name;
        std::vector<Quad> quads;  ///< over a white frame
        double panelScreens;      ///< the opaque panel's share of the frame over the dim, 0 if none
    };
    const Case cases[] = {
        {"panel in the middle", {{-1, -1, 1, 1, dim}, {-0.5f, -0.4f, 0.5f, 0.4f, blue}}, 0.2},
        {"edges off the pixel grid", {{-1, -1, 1, 1, dim}, {-0.4913f, -0.3071f, 0.5537f, 0.4429f, blue}}, 0.0},
        {"panel past the dim's edge", {{-1, -0.5f, 1, 1, dim}, {-0.5f, -1, 0.5f, 0.0f, blue}}, 0.0},
        {"a caption between",
         {{-1, -1, 1, 1, dim}, {-0.2f, -0.1f, 0.2f, 0.1f, Color32{255, 0, 0, 255}}, {-0.5f, -0.4f, 0.5f, 0.4f, blue}},
         0.2},  // wholly under the panel: not drawn either
        {"see-through panel", {{-1, -1, 1, 1, dim}, {-0.5f, -0.4f, 0.5f, 0.4f, Color32{0, 0, 255, 128}}}, 0.0},
        {"panel under the dim", {{-0.5f, -0.4f, 0.5f, 0.4f, blue}, {-1, -1, 1, 1, dim}}, 0.0},
    };
    const double screen = static_cast<double>(kWidth) * kHeight;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The white frame under it all is a list of its own, the dim's canvas the next.
        RenderFrame frame{kWidth, kHeight, {}, {FlatQuad(-1, -1, 1, 1, Color32{255, 255, 255, 255}), PlainCanvas(c.quads)}};
        backend->Execute(frame);
        const goldentest::Shot px = ReadBack();
        // Each pixel as the quads blended one after another over white give it at its centre.
        int wrong = 0;
        for (int y = 0; y < kHeight && wrong < 5; ++y)
            for (int x = 0; x < kWidth && wrong < 5; ++x) {
                const glm::vec2 ndc((x + 0.5f) / kWidth * 2 - 1, (y + 0.5f) / kHeight * 2 - 1);
                glm::vec3 want(255.0f);
                for (const Quad& q : c.quads) {
                    if (ndc.x < q.x0 || ndc.x >= q.x1 || ndc.y < q.y0 || ndc.y >= q.y1) continue;
                    const float a = q.colour.a / 255.0f;
                    want = glm::vec3(q.colour.r, q.colour.g, q.colour.b) * a + want * (1 - a);
                }
                const glm::ivec3 got = px.At({static_cast<float>(x), static_cast<float>(y)});
                if (std::abs(got.r - want.r) > 2 || std::abs(got.g - want.g) > 2 || std::abs(got.b - want.b) > 2) {
                    ADD_FAILURE() << "pixel " << x << "," << y << " is " << got.r << "," << got.g << "," << got.b << ", not "
                                  << want.r << "," << want.g << "," << want.b;
                    ++wrong;
                }
            }
        if (c.panelScreens > 0) {
            // The white frame and the panel: the dim is folded into the frame under it.
            EXPECT_LE(backend->lastFill().shaded(), (1.0 + c.panelScreens + 0.01) * screen)
                << "the dim was shaded under the panel";
        }
    }
}

TEST_F(RenderGl, AScreenDimIsFoldedIntoEverythingUnderItWithTheSamePixels)
{
    // A black see-through dim over the whole frame is not drawn: what lies under it is drawn with
    // its colour scaled instead. Under it here: cleared colour, lit, fogged and masked models,
    // particles, texts, a grey picture, and a model drawn into a render texture that a window
    // shows; over it a panel that must keep its own colour. Each pixel must come out as the frame
    // without the dim, dimmed; a dim that is not black is drawn as before.
    backend->SetCountFill(true);
    struct Case {
        const char* name;
        bool window;  ///< the model in a window, else the sample scene
        Color32 dim;
        bool folded;
    };
    const Case cases[] = {
        {"sample scene", false, Color32{0, 0, 0, 150}, true},
        {"model in a window", true, Color32{0, 0, 0, 96}, true},
        {"grey dim", false, Color32{60, 60, 60, 150}, false},
    };
    const double screen = static_cast<double>(kWidth) * kHeight;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Runtime::Reset();
        RenderSettings::ResetState();
        Canvas* canvas = nullptr;
        if (c.window) {
            canvas = BuildModelInWindow().canvas;
        } else {
            BuildSampleScene();
            canvas = RenderWorld::MakeUiCanvas();
            canvas->worldCamera->gameObject()->AddComponent<CameraClear>()->clearFlags = CameraClearFlags::Depth;
        }
        // Two frames, so the render texture shows what its camera drew.
        Renderer::RenderNow();
        Renderer::RenderNow();
        const double bare = backend->lastFill().shaded();
        const goldentest::Shot under = ReadBack();
        auto* dim = UiRect(canvas->transform(), "Dim", 0, 0, 3000, 3000)->gameObject()->AddComponent<Image>();
        dim->SetColor(Color{c.dim.r / 255.0f, c.dim.g / 255.0f, c.dim.b / 255.0f, c.dim.a / 255.0f});
        auto* panel = UiRect(canvas->transform(), "Over", 0, 0, 100, 80)->gameObject()->AddComponent<Image>();
        panel->SetColor(Color{0.2f, 0.9f, 0.3f, 1});
        Renderer::RenderNow();
        Renderer::RenderNow();
        const goldentest::Shot dimmed = ReadBack();
        if (c.folded) EXPECT_LE(backend->lastFill().shaded(), bare + 0.02 * screen) << "the dim was drawn";
        else EXPECT_GE(backend->lastFill().shaded(), bare + 0.9 * screen) << "a grey dim must be drawn";
        const float a = c.dim.a / 255.0f;
        const glm::vec2 centre = canvas->CanvasToScreen({0, 0});
        int wrong = 0;
        for (int y = 0; y < kHeight && wrong < 5; ++y)
            for (int x = 0; x < kWidth && wrong < 5; ++x) {
                const glm::vec2 at(static_cast<float>(x), static_cast<float>(y));
                if (std::abs(at.x + 0.5f - centre.x) < 60 && std::abs(at.y + 0.5f - centre.y) < 50) continue;  // the panel
                const glm::vec3 want = glm::vec3(under.At(at)) * (1 - a) + glm::vec3(c.dim.r, c.dim.g, c.dim.b) * a;
                const glm::ivec3 got = dimmed.At(at);
                // Each blended step rounds on its own: under several layers a pixel may come out a
                // couple of steps from the one rounding of the dim drawn over it.
                if (std::abs(got.r - want.r) > 3 || std::abs(got.g - want.g) > 3 || std::abs(got.b - want.b) > 3) {
                    ADD_FAILURE() << "pixel " << x << "," << y << " is " << got.r << "," << got.g << "," << got.b << ", not "
                                  << want.r << "," << want.g << "," << want.b;
                    ++wrong;
                }
            }
        EXPECT_EQ(dimmed.At(centre), glm::ivec3(51, 230, 77)) << "the panel over the dim was dimmed";
    }
}

TEST_F(RenderGl, APictureStretchedUnderAnOpaquePanelIsNotShadedThereAndShowsTheSameAround)
{
    // A board's see-through frame picture stretched over most of the screen, an opaque panel over
    // part of it later in the same canvas: the picture's pixels under the panel need no shading,
    // and everywhere else it must sample just what it sampled whole (the frame drawn without the
    // panel shows it).
    backend->SetCountFill(true);
    auto tex = std::make_shared<Texture2D>(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            tex->pixels()[static_cast<size_t>(y * 16 + x)] =
                Color32{static_cast<uint8_t>(x * 16), static_cast<uint8_t>(y * 16), static_cast<uint8_t>((x + y) * 8),
                        static_cast<uint8_t>(x == 0 || y == 0 ? 0 : 200)};
    tex->Apply();
    const Color32 blue{0, 0, 255, 255};
    struct Case {
        const char* name;
        glm::vec4 picture, uv, panel;
    };
    const Case cases[] = {
        {"panel inside", {-0.9f, -0.7f, 0.9f, 0.8f}, {0, 0, 1, 1}, {-0.43f, -0.31f, 0.57f, 0.47f}},
        {"panel over the top edge", {-0.9f, -0.7f, 0.9f, 0.5f}, {0.1f, 0.2f, 0.8f, 0.9f}, {-0.6f, 0.1f, 0.7f, 0.9f}},
    };
    const double screen = static_cast<double>(kWidth) * kHeight;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto canvas = [&](bool panel) {
            std::vector<Quad> quads{{c.picture.x, c.picture.y, c.picture.z, c.picture.w, Color32{255, 255, 255, 230}}};
            if (panel) quads.push_back({c.panel.x, c.panel.y, c.panel.z, c.panel.w, blue});
            SpriteList l = PlainCanvas(quads);
            const glm::vec2 uvs[] = {{c.uv.x, c.uv.y}, {c.uv.x, c.uv.w}, {c.uv.z, c.uv.w}, {c.uv.z, c.uv.y}};
            for (int k = 0; k < 4; ++k) l.vertices[k].uv = uvs[k];
            l.batches[0].texture = tex;
            return RenderFrame{kWidth, kHeight, {}, {FlatQuad(-1, -1, 1, 1, Color32{255, 255, 255, 255}), l}};
        };
        backend->Execute(canvas(false));
        const double alone = backend->lastFill().shaded();
        const goldentest::Shot whole = ReadBack();
        backend->Execute(canvas(true));
        const goldentest::Shot cut = ReadBack();
        const glm::vec4 on(std::max(c.panel.x, c.picture.x), std::max(c.panel.y, c.picture.y),
                           std::min(c.panel.z, c.picture.z), std::min(c.panel.w, c.picture.w));
        const double hidden = (on.z - on.x) * (on.w - on.y) / 4 * screen;
        EXPECT_LE(backend->lastFill().shaded(),
                  alone + (c.panel.z - c.panel.x) * (c.panel.w - c.panel.y) / 4 * screen - hidden + 0.005 * screen)
            << "the picture was shaded under the panel";
        int wrong = 0;
        for (int y = 0; y < kHeight && wrong < 5; ++y)
            for (int x = 0; x < kWidth && wrong < 5; ++x) {
                const glm::vec2 ndc((x + 0.5f) / kWidth * 2 - 1, (y + 0.5f) / kHeight * 2 - 1);
                const bool under = ndc.x >= c.panel.x && ndc.x < c.panel.z && ndc.y >= c.panel.y && ndc.y < c.panel.w;
                const glm::vec2 at(static_cast<float>(x), static_cast<float>(y));
                const glm::ivec3 want = under ? glm::ivec3(0, 0, 255) : whole.At(at), got = cut.At(at);
                if (std::abs(got.r - want.r) > 1 || std::abs(got.g - want.g) > 1 || std::abs(got.b - want.b) > 1) {
                    ADD_FAILURE() << "pixel " << x << "," << y << " is " << got.r << "," << got.g << "," << got.b << ", not "
                                  << want.r << "," << want.g << "," << want.b;
                    ++wrong;
                }
            }
    }
}
