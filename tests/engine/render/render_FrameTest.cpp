// What the renderer decides on the null backend: cameras, layers, clears, materials, fog, canvases.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "RenderFixture.h"
#include <filesystem>

#include "engine/render/batch/CanvasBatcher.h"
#include "engine/render/batch/GlyphAtlas.h"
#include "engine/render/backend/ImageFile.h"
#include "engine/resources/ResourceFolder.h"
#include "engine/resources/Resources.h"
#include "engine/render/backend/NullBackend.h"
#include "engine/render/scene/RenderFrame.h"
#include "engine/render/scene/SkinnedMeshRenderer.h"
#include "engine/render/scene/SceneRenderSettings.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/layout/CanvasScaler.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/widgets/RectMask2D.h"
#include "engine/ui/layout/RectTransform.h"
#include "engine/gfx/Sprite.h"
#include "engine/gfx/Texture2D.h"
#include "engine/ui/text/Text.h"

using namespace rendertest;

namespace {
const RenderFrame& Frame()
{
    Renderer::RenderNow();
    return Renderer::lastFrame();
}
}  // namespace

TEST(RenderCameras, DrawnByDepthWithTheirLayersAndDefaultClears)
{
    RenderWorld w;
    const int weaponLayer = 8;
    Camera* overlay = RenderWorld::MakeCamera("Weapon", {0, 0, -5}, 5, 1u << weaponLayer);
    Camera* world = RenderWorld::MakeCamera("World", {0, 0, -5}, -1, ~(1u << weaponLayer));
    (void)overlay;
    (void)world;
    RenderWorld::MakeMesh("Box", PrimitiveType::Cube, {0, 0, 0});
    RenderWorld::MakeMesh("Gun", PrimitiveType::Cylinder, {0, 0, 1}, nullptr, weaponLayer);

    const RenderFrame& f = Frame();
    ASSERT_EQ(f.passes.size(), 2u);
    // The lowest depth draws first and clears the screen; the overlay keeps it and clears depth.
    EXPECT_EQ(f.passes[0].clear, CameraClearFlags::SolidColor);
    EXPECT_EQ(f.passes[1].clear, CameraClearFlags::Depth);
    ASSERT_EQ(f.passes[0].opaque.size(), 1u);
    ASSERT_EQ(f.passes[1].opaque.size(), 1u);
    EXPECT_EQ(f.passes[0].opaque[0].mesh, PrimitiveMesh::Get(PrimitiveType::Cube));
    EXPECT_EQ(f.passes[1].opaque[0].mesh, PrimitiveMesh::Get(PrimitiveType::Cylinder));

    // Explicit clear settings win over the defaults; a disabled camera draws nothing.
    auto* cc = world->gameObject()->AddComponent<CameraClear>();
    cc->clearFlags = CameraClearFlags::Nothing;
    overlay->SetEnabled(false);
    const RenderFrame& g = Frame();
    ASSERT_EQ(g.passes.size(), 1u);
    EXPECT_EQ(g.passes[0].clear, CameraClearFlags::Nothing);
}

TEST(RenderCameras, ProjectionAgreesWithScreenConversions)
{
    // Drawing and picking must agree: a world point projected with the pass matrices lands on the
    // pixel Camera::WorldToScreenPoint names, for both projections and a partial viewport.
    struct Case {
        bool ortho;
        Rect rect;
        glm::vec3 camPos, camEuler, point;
    } cases[] = {
        {false, {0, 0, 1, 1}, {0, 1, -10}, {0, 0, 0}, {1.5f, 0.5f, 3}},
        {false, {0.5f, 0.25f, 0.5f, 0.5f}, {2, 0, -4}, {10, 30, 0}, {0, 1, 2}},
        {true, {0, 0, 1, 1}, {0, 0, -10}, {0, 0, 0}, {-2, 3, 5}},
        {true, {0.1f, 0.1f, 0.8f, 0.4f}, {0, 5, 0}, {90, 0, 0}, {1, 0, 2}},
    };
    for (const Case& c : cases) {
        RenderWorld w;
        Camera* cam = RenderWorld::MakeCamera("Cam", c.camPos, 0);
        cam->orthographic = c.ortho;
        cam->rect = c.rect;
        cam->transform()->SetEulerAngles(c.camEuler);
        const RenderFrame& f = Frame();
        ASSERT_EQ(f.passes.size(), 1u);
        const CameraPass& p = f.passes[0];
        glm::vec4 clip = p.projection * p.view * glm::vec4(c.point, 1.0f);
        glm::vec2 ndc = glm::vec2(clip) / clip.w;
        glm::vec2 px{p.viewport.x + (ndc.x + 1) * 0.5f * p.viewport.width,
                     p.viewport.y + (ndc.y + 1) * 0.5f * p.viewport.height};
        glm::vec3 expected = cam->WorldToScreenPoint(c.point);
        EXPECT_NEAR(px.x, expected.x, 0.5f) << "ortho " << c.ortho;
        EXPECT_NEAR(px.y, expected.y, 0.5f) << "ortho " << c.ortho;
        // And the ray through that pixel passes the point.
        Ray ray = cam->ScreenPointToRay(px);
        glm::vec3 toPoint = c.point - ray.origin;
        float along = glm::dot(toPoint, ray.direction);
        EXPECT_LT(glm::length(toPoint - ray.direction * along), 0.05f);
    }
}

TEST(RenderMaterials, ReplaceableMaterialsPerSubMeshAndBlending)
{
    RenderWorld w;
    RenderWorld::MakeCamera("Cam", {0, 0, -10}, 0);
    auto mesh = PrimitiveMesh::Build(PrimitiveType::Cube);
    const auto n = static_cast<uint32_t>(mesh->triangles().size());
    mesh->SetSubMeshes({{0, 12}, {12, 12}, {24, n - 24}});
    GameObject* go = GameObject::Create("Gun");
    go->AddComponent<MeshFilter>()->SetSharedMesh(mesh);
    auto* r = go->AddComponent<MeshRenderer>();
    auto body = BuiltinShader::CreateMaterial(BuiltinShader::kLit);
    auto glass = BuiltinShader::CreateMaterial(BuiltinShader::kTransparent);
    r->SetSharedMaterials({body, glass});  // the third sub-mesh reuses the last material

    const RenderFrame& f = Frame();
    ASSERT_EQ(f.passes[0].opaque.size(), 1u);
    ASSERT_EQ(f.passes[0].blended.size(), 2u);
    EXPECT_EQ(f.passes[0].opaque[0].shader, ShaderKind::Lit);
    EXPECT_EQ(f.passes[0].blended[0].shader, ShaderKind::Transparent);

    // A locked gun swaps every material for the black silhouette.
    r->SetSharedMaterials({BuiltinShader::BlackMaskMaterial(), BuiltinShader::BlackMaskMaterial()});
    const RenderFrame& g = Frame();
    ASSERT_EQ(g.passes[0].opaque.size(), 3u);
    for (const auto& d : g.passes[0].opaque) EXPECT_EQ(d.shader, ShaderKind::BlackMask);

    // A model's own mesh renderer takes black materials the same way (locked preview).
    GameObject* model = GameObject::Create("Gun_UI");
    auto* skinned = model->AddComponent<SkinnedMeshRenderer>();
    skinned->sharedMesh = PrimitiveMesh::Get(PrimitiveType::Capsule);
    skinned->SetSharedMaterials({std::make_shared<Material>(*BuiltinShader::BlackMaskMaterial())});
    const RenderFrame& h = Frame();
    ASSERT_EQ(h.passes[0].opaque.size(), 4u);
    EXPECT_EQ(h.passes[0].opaque.back().mesh, PrimitiveMesh::Get(PrimitiveType::Capsule));
    EXPECT_EQ(h.passes[0].opaque.back().shader, ShaderKind::BlackMask);
    Object::DestroyImmediate(model);

    // Instanced materials leave the shared one alone, also after the shared list was replaced.
    r->material();
    r->SetSharedMaterials({body});
    r->material()->SetColor(Color{1, 0, 0, 1});
    EXPECT_EQ(body->color(), Color::white());
    EXPECT_EQ(Frame().passes[0].opaque[0].color, (Color{1, 0, 0, 1}));
}

TEST(RenderMaterials, ShaderNamesMapToPrograms)
{
    struct Case {
        const char* name;
        bool mesh;
        ShaderKind kind;
    } cases[] = {
        {"UISprites/DefaultGray", false, ShaderKind::UiGray},
        {"UI/Default", false, ShaderKind::UiDefault},
        {"Unlit/Color", true, ShaderKind::Unlit},
        {"Unlit/Texture", true, ShaderKind::Unlit},
        {"Standard", true, ShaderKind::Lit},
        {"Mobile/Diffuse", true, ShaderKind::Lit},
        {"Unlit/Transparent", true, ShaderKind::Transparent},
        {"Unlit/BlackMask", true, ShaderKind::BlackMask},
        {"Particles/Additive", false, ShaderKind::ParticleAdd},
        {"Particles/Alpha Blended", false, ShaderKind::Particle},
        {"Whatever/Unknown", false, ShaderKind::UiDefault},
    };
    for (const Case& c : cases) EXPECT_EQ(BuiltinShader::KindOf(c.name, c.mesh), c.kind) << c.name;
    EXPECT_EQ(BuiltinShader::UiGrayMaterial()->materialName(), "DefaultGray");
}

TEST(RenderObjects, OnlyActiveEnabledRenderersAndTransparentBackToFront)
{
    RenderWorld w;
    RenderWorld::MakeCamera("Cam", {0, 0, -10}, 0);
    auto glass = BuiltinShader::CreateMaterial(BuiltinShader::kTransparent);
    RenderWorld::MakeMesh("Near", PrimitiveType::Quad, {0, 0, 0}, glass);
    RenderWorld::MakeMesh("Far", PrimitiveType::Quad, {0, 0, 5}, glass);
    MeshRenderer* hidden = RenderWorld::MakeMesh("Hidden", PrimitiveType::Cube, {0, 0, 0});
    MeshRenderer* off = RenderWorld::MakeMesh("Off", PrimitiveType::Cube, {0, 0, 0});
    MeshRenderer* gone = RenderWorld::MakeMesh("Gone", PrimitiveType::Cube, {0, 0, 0});
    hidden->gameObject()->SetActive(false);
    off->SetEnabled(false);
    Object::DestroyImmediate(gone->gameObject());

    const RenderFrame& f = Frame();
    EXPECT_TRUE(f.passes[0].opaque.empty());
    ASSERT_EQ(f.passes[0].blended.size(), 2u);
    EXPECT_GT(f.passes[0].blended[0].viewDepth, f.passes[0].blended[1].viewDepth);  // far one first

    hidden->gameObject()->SetActive(true);
    off->SetEnabled(true);
    EXPECT_EQ(Frame().passes[0].opaque.size(), 2u);
}

TEST(RenderFog, LinearFactorAndSceneSettings)
{
    RenderWorld w;
    RenderSettings::SetFog(true);
    RenderSettings::SetFogStartDistance(10);
    RenderSettings::SetFogEndDistance(30);
    struct Case {
        float distance, factor;
    } cases[] = {{0, 0}, {10, 0}, {20, 0.5f}, {30, 1}, {100, 1}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(RenderSettings::FogFactor(c.distance), c.factor) << c.distance;
    // A start at or past the end is a wall of fog at the start, not a division by zero.
    RenderSettings::SetFogEndDistance(10);
    EXPECT_EQ(RenderSettings::FogFactor(9.9f), 0.0f);
    EXPECT_EQ(RenderSettings::FogFactor(10.0f), 1.0f);
    RenderSettings::SetFog(false);
    EXPECT_EQ(RenderSettings::FogFactor(50), 0.0f);

    // A scene's settings component turns fog on for every camera pass.
    RenderWorld::MakeCamera("Cam", {0, 0, -10}, 0);
    auto* s = GameObject::Create("Settings")->AddComponent<SceneRenderSettings>();
    s->fog = true;
    s->fogColor = Color{0.8f, 0.8f, 0.9f, 1};
    s->fogStartDistance = 5;
    s->fogEndDistance = 40;
    s->Apply();
    const RenderFrame& f = Frame();
    ASSERT_EQ(f.passes.size(), 1u);
    EXPECT_TRUE(f.passes[0].fog.enabled);
    EXPECT_FLOAT_EQ(f.passes[0].fog.end, 40);
    EXPECT_EQ(f.passes[0].fog.color, (Color{0.8f, 0.8f, 0.9f, 1}));
}

TEST(RenderLight, BrightestDirectionalLightAndAmbient)
{
    RenderWorld w;
    RenderWorld::MakeCamera("Cam", {0, 0, -10}, 0);
    EXPECT_FALSE(Frame().passes[0].light.enabled);
    auto* dim = GameObject::Create("Dim")->AddComponent<Light>();
    dim->intensity = 0.3f;
    auto* sun = GameObject::Create("Sun")->AddComponent<Light>();
    sun->intensity = 1.2f;
    sun->transform()->SetEulerAngles({90, 0, 0});  // pointing straight down
    RenderSettings::SetAmbientLight(Color{0.1f, 0.2f, 0.3f, 1});
    const LightState& l = Frame().passes[0].light;
    ASSERT_TRUE(l.enabled);
    EXPECT_FLOAT_EQ(l.intensity, 1.2f);
    EXPECT_NEAR(l.direction.y, -1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(l.ambient.b, 0.3f);
}

namespace {
struct CanvasWorld : RenderWorld {
    Canvas* canvas = nullptr;
    Camera* uiCamera = nullptr;
    explicit CanvasWorld(int w = 640, int h = 1200) : RenderWorld(w, h)
    {
        canvas = MakeUiCanvas();
        uiCamera = canvas->worldCamera.Get();
    }
    Image* AddImage(const std::string& name, float x, float y, float w, float h)
    {
        return UiRect(canvas->transform(), name, x, y, w, h)->gameObject()->AddComponent<Image>();
    }
    Text* AddLabel(float y, float w, float h, int fontSize, const std::string& text)
    {
        auto* label = UiRect(canvas->transform(), "Label", 0, y, w, h)->gameObject()->AddComponent<Text>();
        label->SetFontSize(fontSize);
        label->SetText(text);
        return label;
    }
};
}  // namespace

TEST(RenderCanvas, ScreenCanvasGoesWithItsCameraOrOnTop)
{
    CanvasWorld w;
    w.AddImage("Panel", 0, 0, 200, 100);
    const RenderFrame& f = Frame();
    ASSERT_EQ(f.passes.size(), 1u);
    ASSERT_EQ(f.passes[0].canvases.size(), 1u);
    EXPECT_TRUE(f.overlays.empty());
    // Canvas space maps onto screen pixels: the panel's corner at (-100, -50) is pixel (220, 550).
    const SpriteList& sl = f.passes[0].canvases[0];
    ASSERT_FALSE(sl.vertices.empty());
    glm::vec4 clip = sl.viewProjection * glm::vec4(-100, -50, 0, 1);
    EXPECT_NEAR((clip.x + 1) * 0.5f * 640, 220, 0.01f);
    EXPECT_NEAR((clip.y + 1) * 0.5f * 1200, 550, 0.01f);

    // Without its camera the canvas is still drawn, over everything.
    w.uiCamera->SetEnabled(false);
    const RenderFrame& g = Frame();
    EXPECT_TRUE(g.passes.empty());
    EXPECT_EQ(g.overlays.size(), 1u);
}

TEST(RenderCanvas, AnUnchangedCanvasHandsOnItsKeptBatchesWithoutCopyingThem)
{
    // A hall at rest: the same canvas frame after frame, once with the window's unchanged-frame
    // skipping (two frames in turn) and once without. Its batches are the kept ones, not copied
    // again each frame, and a change still shows in the next frame.
    for (const bool skipping : {false, true}) {
        SCOPED_TRACE(skipping ? "unchanged frames skipped" : "every frame drawn");
        CanvasWorld w;
        Renderer::Install();
        Renderer::SetSkipUnchangedFrames(skipping);
        Image* panel = w.AddImage("Panel", 0, 0, 200, 100);
        for (int i = 0; i < 12; ++i) w.AddImage("Icon" + std::to_string(i), -150.0f + i * 25.0f, 200, 20, 20);
        for (int i = 0; i < 4; ++i) Runtime::Frame(1.0 / 60);
        const uint64_t copies = CanvasBatcher::keptCopies();
        for (int i = 0; i < 30; ++i) Runtime::Frame(1.0 / 60);
        EXPECT_EQ(CanvasBatcher::keptCopies(), copies) << "kept batches copied for a canvas that did not change";
        ASSERT_EQ(Renderer::lastFrame().passes.size(), 1u);
        ASSERT_EQ(Renderer::lastFrame().passes[0].canvases.size(), 1u);
        EXPECT_EQ(Renderer::lastFrame().passes[0].canvases[0].vertices.size(), 13u * 4u);

        panel->SetColor(Color(0, 1, 0, 1));
        Runtime::Frame(1.0 / 60);
        const SpriteList& now = Renderer::lastFrame().passes[0].canvases[0];
        ASSERT_FALSE(now.vertices.empty());
        EXPECT_EQ(now.vertices[0].color.g, 255);
        EXPECT_EQ(now.vertices[0].color.r, 0);
        Renderer::SetSkipUnchangedFrames(false);
    }
}

TEST(RenderCanvas, BatchesMergeUntilTextureOrClipChanges)
{
    CanvasWorld w;
    auto tex = std::make_shared<Texture2D>(4, 4);
    auto sprite = Sprite::Create(tex, Rect{0, 0, 4, 4});
    for (int i = 0; i < 3; ++i) w.AddImage("Plain" + std::to_string(i), i * 10.0f, 0, 8, 8);
    w.AddImage("Pic", 0, 50, 8, 8)->SetSprite(sprite);
    w.AddImage("Pic2", 10, 50, 8, 8)->SetSprite(sprite);
    // A clipped group breaks the run even with the same texture.
    GameObject* maskGo = GameObject::Create("Mask", w.canvas->transform());
    maskGo->SetLayer(5);
    maskGo->AddComponent<RectTransform>()->SetLayout({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -100}, {20, 20});
    maskGo->AddComponent<RectMask2D>();
    GameObject* inner = GameObject::Create("Inner", maskGo->transform());
    inner->SetLayer(5);
    inner->AddComponent<RectTransform>()->SetLayout({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {40, 40});
    inner->AddComponent<Image>()->SetSprite(sprite);

    const RenderFrame& f = Frame();
    ASSERT_EQ(f.passes.size(), 1u);
    ASSERT_EQ(f.passes[0].canvases.size(), 1u);
    const auto& batches = f.passes[0].canvases[0].batches;
    ASSERT_EQ(batches.size(), 3u);
    EXPECT_EQ(batches[0].texture, nullptr);
    EXPECT_EQ(batches[0].indexCount, 18u);
    EXPECT_EQ(batches[1].texture, tex);
    EXPECT_EQ(batches[1].indexCount, 12u);
    EXPECT_TRUE(batches[2].clipped);
    EXPECT_FLOAT_EQ(batches[2].clipRect.width, 20);
}

TEST(RenderCanvas, SideBySideCellsDrawOneBatchPerTextureButStackedItemsKeepTheirOrder)
{
    CanvasWorld w;
    auto tex = std::make_shared<Texture2D>(4, 4);
    auto sprite = Sprite::Create(tex, Rect{0, 0, 4, 4});
    // Three cells, each a picture with a plain badge on it: the pictures go first as one batch,
    // then the badges, since no cell overlaps another.
    for (int i = 0; i < 3; ++i) {
        w.AddImage("Pic" + std::to_string(i), i * 40.0f, 0, 30, 30)->SetSprite(sprite);
        w.AddImage("Badge" + std::to_string(i), i * 40.0f, 0, 10, 10);
    }
    {
        const SpriteList& sl = Frame().passes.at(0).canvases.at(0);
        ASSERT_EQ(sl.batches.size(), 2u);
        EXPECT_EQ(sl.batches[0].texture, tex);
        EXPECT_EQ(sl.batches[0].indexCount, 18u);
        EXPECT_EQ(sl.batches[1].texture, nullptr);
        EXPECT_EQ(sl.batches[1].firstIndex, 18u);
        EXPECT_EQ(sl.batches[1].indexCount, 18u);
    }
    // A picture over the last badge must stay over it: it cannot join the first batch.
    w.AddImage("Cover", 80, 0, 20, 20)->SetSprite(sprite);
    const SpriteList& sl = Frame().passes.at(0).canvases.at(0);
    ASSERT_EQ(sl.batches.size(), 3u);
    EXPECT_EQ(sl.batches[0].texture, tex);
    EXPECT_EQ(sl.batches[1].texture, nullptr);
    EXPECT_EQ(sl.batches[2].texture, tex);
    EXPECT_EQ(sl.batches[2].indexCount, 6u);
}

TEST(RenderCanvas, AMaskedListsCellsGatherIntoOneBatchPerLayerThoughEachCellEndsOnItsFirstTexture)
{
    // Each cell of a list under a mask: a frame, an icon on it and a badge on the icon's corner,
    // the badge of the frame's own texture. A cell's badge and the next cell's frame come one
    // after the other in one texture; neither that pair nor the badges may chain the cells into
    // a batch of their own each: frames, then icons, then badges.
    CanvasWorld w;
    auto frameTex = std::make_shared<Texture2D>(4, 4);
    auto iconTex = std::make_shared<Texture2D>(4, 4);
    auto frame = Sprite::Create(frameTex, Rect{0, 0, 4, 4});
    auto icon = Sprite::Create(iconTex, Rect{0, 0, 4, 4});
    GameObject* maskGo = GameObject::Create("Mask", w.canvas->transform());
    maskGo->SetLayer(5);
    maskGo->AddComponent<RectTransform>()->SetLayout({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 200});
    maskGo->AddComponent<RectMask2D>();
    constexpr int kCells = 6;
    for (int i = 0; i < kCells; ++i) {
        const float x = -250.0f + i * 100.0f;
        UiRect(maskGo->transform(), "Frame", x, 0, 80, 80)->gameObject()->AddComponent<Image>()->SetSprite(frame);
        UiRect(maskGo->transform(), "Icon", x, 0, 60, 60)->gameObject()->AddComponent<Image>()->SetSprite(icon);
        UiRect(maskGo->transform(), "Badge", x + 30, 30, 20, 20)->gameObject()->AddComponent<Image>()->SetSprite(frame);
    }
    const SpriteList& sl = Frame().passes.at(0).canvases.at(0);
    ASSERT_EQ(sl.batches.size(), 3u);
    const std::shared_ptr<Texture2D> order[3] = {frameTex, iconTex, frameTex};
    for (size_t b = 0; b < 3; ++b) {
        SCOPED_TRACE(b);
        EXPECT_EQ(sl.batches[b].texture, order[b]);
        EXPECT_EQ(sl.batches[b].indexCount, 6u * kCells);
        EXPECT_TRUE(sl.batches[b].clipped);
    }
    // The badges are the last batch: the quads of that batch sit at the cells' top-right corners.
    for (uint32_t k = sl.batches[2].firstIndex; k < sl.batches[2].firstIndex + sl.batches[2].indexCount; ++k)
        EXPECT_GE(sl.vertices[sl.indices[k]].position.y, 20.0f - 0.01f);
}

TEST(RenderCanvas, GrayMaterialAndTextGlyphsFromTheAtlas)
{
    CanvasWorld w(320, 600);  // half the design size: glyphs are rasterised at half size too
    Image* img = w.AddImage("Locked", 0, 0, 50, 50);
    img->SetMaterial(BuiltinShader::UiGrayMaterial());
    w.AddLabel(100, 300, 60, 24, "Go 开始");

    const RenderFrame& f = Frame();
    ASSERT_EQ(f.passes.size(), 1u);
    const SpriteList& sl = f.passes[0].canvases[0];
    ASSERT_EQ(sl.batches.size(), 2u);
    EXPECT_EQ(sl.batches[0].shader, ShaderKind::UiGray);
    const SpriteBatch& tb = sl.batches[1];
    ASSERT_TRUE(tb.texture);
    EXPECT_EQ(tb.texture->path(), "GlyphAtlas");
    // Every glyph corner samples inside the atlas, and each glyph covers some ink.
    ASSERT_GE(tb.indexCount, 6u * 4u);  // G, o, 开, 始 (the space may draw nothing)
    for (uint32_t i = tb.firstIndex; i < tb.firstIndex + tb.indexCount; ++i) {
        const glm::vec2 uv = sl.vertices[sl.indices[i]].uv;
        EXPECT_GE(uv.x, 0.0f);
        EXPECT_LE(uv.x, 1.0f);
        EXPECT_GE(uv.y, 0.0f);
        EXPECT_LE(uv.y, 1.0f);
    }
    // Each glyph quad spans exactly its glyph's atlas box (corner order and shared corners must
    // not matter).
    const GlyphRun& run = w.canvas->drawList().glyphRuns.at(0);
    const uint32_t quads = tb.indexCount / 6;
    ASSERT_EQ(quads % run.glyphs.size(), 0u);
    for (uint32_t q = 0; q < quads; ++q) {
        const auto& g = run.glyphs[q % run.glyphs.size()];
        const int rasterSize = run.pixelSize / 2;
        const auto& e = GlyphAtlas::Shared().Get(run.fontFiles[static_cast<size_t>(g.font)], rasterSize, g.codepoint);
        if (!e.valid) continue;
        glm::vec2 lo{2.0f}, hi{-1.0f};
        for (uint32_t k = 0; k < 6; ++k) {
            glm::vec2 uv = sl.vertices[sl.indices[tb.firstIndex + q * 6 + k]].uv;
            lo = glm::min(lo, uv);
            hi = glm::max(hi, uv);
        }
        EXPECT_NEAR(lo.x, e.uv.x, 1e-6f) << q;
        EXPECT_NEAR(lo.y, e.uv.y, 1e-6f) << q;
        EXPECT_NEAR(hi.x, e.uv.z, 1e-6f) << q;
        EXPECT_NEAR(hi.y, e.uv.w, 1e-6f) << q;
    }
    EXPECT_GE(GlyphAtlas::Shared().glyphCount(), 4u);
    int inked = 0;
    for (const auto& px : tb.texture->pixels()) inked += px.a > 128;
    EXPECT_GT(inked, 30);
}

// A small atlas grows as text arrives: glyphs keep their texels, the canvas that made it grow is
// built again so none of its quads samples an old place, and full at its largest size it starts
// over in a new texture.
TEST(RenderCanvas, GlyphAtlasGrowsKeepingGlyphsAndStartsOverWhenFullAtItsLargest)
{
    CanvasWorld w(640, 1200);
    w.AddLabel(0, 600, 300, 20, "ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz 0123456789");
    Frame();
    const CanvasDrawList& list = w.canvas->drawList();
    ASSERT_FALSE(list.glyphRuns.empty());
    const GlyphRun& run = list.glyphRuns[0];
    const std::string& font = run.fontFiles.at(0);
    const int rasterSize = static_cast<int>(std::lround(run.pixelSize * list.scaleFactor));

    GlyphAtlas atlas(512, 32);
    SpriteList out;
    CanvasBatcher::Build(list, atlas, out);
    ASSERT_GT(atlas.size(), 64);  // the line does not fit in 32 or 64 texels a side
    EXPECT_EQ(1 << atlas.resets(), atlas.size() / 32) << "grown each time, never started over";
    ASSERT_EQ(out.batches.size(), 1u);
    EXPECT_EQ(out.batches[0].texture, atlas.texture());
    // Every quad spans its glyph's box as the grown atlas has it.
    const SpriteBatch& b = out.batches[0];
    for (uint32_t q = 0; q < b.indexCount / 6; ++q) {
        const auto& g = run.glyphs[q % run.glyphs.size()];
        const GlyphAtlas::Entry& e = atlas.Get(font, rasterSize, g.codepoint);
        if (!e.valid) continue;
        glm::vec2 lo{2.0f}, hi{-1.0f};
        for (uint32_t k = 0; k < 6; ++k) {
            const glm::vec2 uv = out.vertices[out.indices[b.firstIndex + q * 6 + k]].uv;
            lo = glm::min(lo, uv);
            hi = glm::max(hi, uv);
        }
        EXPECT_EQ(glm::vec4(lo, hi), e.uv) << "glyph " << q;
    }

    // A glyph placed before a growth keeps its texels where they were.
    GlyphAtlas growing(128, 32);
    const glm::vec4 first = growing.Get(font, rasterSize, U'W').uv * 32.0f;
    auto texel = [&](const GlyphAtlas& a, glm::vec4 box, int dx, int dy) {
        const int x = static_cast<int>(box.x) + dx, y = static_cast<int>(box.y) + dy;
        return a.texture()->pixels()[static_cast<size_t>(y * a.size() + x)].a;
    };
    std::vector<uint8_t> before;
    for (int dy = 0; dy < static_cast<int>(first.w - first.y); ++dy)
        for (int dx = 0; dx < static_cast<int>(first.z - first.x); ++dx) before.push_back(texel(growing, first, dx, dy));
    for (char32_t c = U'a'; c <= U'z' && growing.size() < 128; ++c) growing.Get(font, rasterSize, c);
    ASSERT_EQ(growing.size(), 128);
    EXPECT_EQ(growing.Get(font, rasterSize, U'W').uv * 128.0f, first);
    std::vector<uint8_t> after;
    for (int dy = 0; dy < static_cast<int>(first.w - first.y); ++dy)
        for (int dx = 0; dx < static_cast<int>(first.z - first.x); ++dx) after.push_back(texel(growing, first, dx, dy));
    EXPECT_EQ(after, before);

    // Full at 128: it starts over small, in a texture of its own.
    const std::shared_ptr<Texture2D> full = growing.texture();
    const int resets = growing.resets();
    for (int size = 30; size < 60 && growing.resets() == resets; ++size)
        for (char32_t c = U'A'; c <= U'Z' && growing.resets() == resets; ++c) growing.Get(font, size, c);
    EXPECT_EQ(growing.resets(), resets + 1);
    EXPECT_NE(growing.texture(), full);
    EXPECT_LT(growing.size(), 128);
    EXPECT_EQ(growing.glyphCount(), 1u);  // only the glyph that did not fit
}

TEST(RenderCanvas, SpriteFromAPngFileIsDrawnWithItsPixels)
{
    CanvasWorld w;
    namespace fs = std::filesystem;
    fs::path root = fs::temp_directory_path() / "render_sprite_test";
    fs::remove_all(root);
    fs::create_directories(root / "ui");
    // 2 x 2: red, green on the top row; blue, white below.
    std::vector<uint8_t> rgba{255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    ASSERT_TRUE(ImageFile::WritePng((root / "ui/icon.png").string(), 2, 2, rgba));
    auto oldRoot = ResourceFolder::root();
    ResourceFolder::SetRoot(root);
    Resources::ClearCache();
    auto sprite = Resources::Load<Sprite>("ui/icon");
    ASSERT_TRUE(sprite);
    w.AddImage("Icon", 0, 0, 64, 64)->SetSprite(sprite);
    const RenderFrame& f = Frame();
    ASSERT_EQ(f.passes.at(0).canvases.size(), 1u);
    const auto& tex = f.passes[0].canvases[0].batches.at(0).texture;
    ASSERT_TRUE(tex);
    ASSERT_TRUE(tex->hasPixels());
    ASSERT_EQ(tex->width(), 2);
    // Rows are stored from the bottom: pixel (0, 0) is the blue one.
    EXPECT_EQ(tex->pixels()[0], (Color32{0, 0, 255, 255}));
    EXPECT_EQ(tex->pixels()[3], (Color32{0, 255, 0, 255}));
    Resources::ClearCache();
    ResourceFolder::SetRoot(oldRoot);
    fs::remove_all(root);
}

TEST(RenderScreenshot, NullBackendSaysWhyThereIsNoPicture)
{
    RenderWorld w;
    std::string error;
    EXPECT_FALSE(Renderer::CaptureScreenshot("/tmp/never-written.png", &error));
    EXPECT_NE(error.find("null"), std::string::npos);
}

TEST(RenderInstall, RenderPhaseDrawsEachFrame)
{
    RenderWorld w;
    auto backend = std::make_unique<NullBackend>();
    NullBackend* nb = backend.get();
    Renderer::SetBackend(std::move(backend));
    Renderer::Install();
    Renderer::Install();  // twice is once
    RenderWorld::MakeCamera("Cam", {0, 0, -10}, 0);
    RenderWorld::MakeMesh("Box", PrimitiveType::Cube, {0, 0, 0});
    for (int i = 0; i < 3; ++i) Runtime::Frame(1.0 / 60.0);
    EXPECT_EQ(nb->frames(), 3u);
    EXPECT_EQ(nb->lastTriangles(), 12u);
}
