/*
 * Fills an existing RenderWorld with a fixed scene whose textures are computed from small
 * functions, so no image files are loaded for it. BuildSampleScene sets fog and light, places the
 * meshes, advances the particles, then lays the UI over the world through a second camera. It adds
 * objects without clearing old ones, so call it once per RenderWorld. The golden tests sample
 * pixels at several of these positions, so moving or recolouring things means changing those
 * checks and the golden picture too.
 */
#pragma once
// The sample scene shared by the golden image test and the benchmarks' GL variant: a lit box in
// fog, a particle burst, and a UI panel with Latin and Chinese text, a filled and a sliced image.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "RenderFixture.h"
#include "engine/render/scene/ParticleSystemRenderer.h"
#include "engine/ui/widgets/Image.h"
#include "engine/gfx/Sprite.h"
#include "engine/ui/text/Text.h"

namespace rendertest {

/// A w x h texture from a per-pixel function (x, y from the bottom left).
template <class F>
std::shared_ptr<Texture2D> MakeTexture(int w, int h, F f)
{
    auto t = std::make_shared<Texture2D>(w, h);
    // Rows are stored bottom first: in a 24 px wide texture, (3, 2) lands at index 2 * 24 + 3 =
    // 51.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) t->pixels()[static_cast<size_t>(y * w + x)] = f(x, y);
    t->Apply();
    return t;
}

/// A 24 px frame sliced 6 px in: a dark 2 px border, a light rim, then `inside`.
inline std::shared_ptr<Sprite> FrameSprite(Color32 inside)
{
    auto tex = MakeTexture(24, 24, [inside](int x, int y) {
        // Distance to the nearest side, 0 on the outermost pixels: (3, 20) gives min(3, 20, 20, 3)
        // = 3, which is in the rim.
        int edge = std::min(std::min(x, y), std::min(23 - x, 23 - y));
        if (edge < 2) return Color32{30, 40, 70, 255};
        if (edge < 6) return Color32{230, 200, 90, 255};
        return inside;
    });
    // The 6 px slice borders match the `edge < 6` limit above, so stretching the middle touches
    // only `inside` pixels; change both together.
    return Sprite::Create(tex, Rect{0, 0, 24, 24}, {0.5f, 0.5f}, 100.0f, glm::vec4(6, 6, 6, 6));
}

inline std::shared_ptr<Material> Coloured(const char* shader, const Color& c)
{
    auto m = BuiltinShader::CreateMaterial(shader);
    m->SetColor(c);
    return m;
}

/// Builds the scene; particles are simulated to a fixed moment so every run looks the same.
inline void BuildSampleScene()
{
    RenderSettings::SetFog(true);
    // The same colour as the world camera's background, so distant things fade into the sky. The
    // golden test expects it there as red 0.72 * 255 = 184 and blue 0.82 * 255 = 209.
    RenderSettings::SetFogColor(Color{0.72f, 0.76f, 0.82f, 1});
    // Box stands about 6 units from the camera, just past the start, and FarBox about 17, around
    // the end, so the picture covers both ends of the fog.
    RenderSettings::SetFogStartDistance(4.0f);
    RenderSettings::SetFogEndDistance(16.0f);
    RenderSettings::SetAmbientLight(Color{0.3f, 0.3f, 0.32f, 1});

    // Leaves out the UI layer, which the canvas's own camera draws. The golden test takes the
    // first of all cameras as this one.
    Camera* world = RenderWorld::MakeCamera("Main Camera", {0, 2.2f, -6}, 0, ~(1u << kUiLayer));
    world->transform()->SetEulerAngles({14, 0, 0});
    auto* clear = world->gameObject()->AddComponent<CameraClear>();
    clear->clearFlags = CameraClearFlags::SolidColor;
    clear->backgroundColor = Color{0.72f, 0.76f, 0.82f, 1};

    auto* sun = GameObject::Create("Sun")->AddComponent<Light>();
    sun->transform()->SetEulerAngles({50, -30, 0});
    sun->intensity = 1.0f;

    RenderWorld::MakeMesh("Floor", PrimitiveType::Plane, {0, 0, 5},
                          Coloured(BuiltinShader::kLit, Color{0.55f, 0.6f, 0.5f, 1}))
        ->transform()
        ->SetLocalScale({3, 1, 3});
    auto* box = RenderWorld::MakeMesh("Box", PrimitiveType::Cube, {0.4f, 0.75f, 0},
                                      Coloured(BuiltinShader::kLit, Color{0.95f, 0.55f, 0.15f, 1}));
    // Half of 1.5 is 0.75, the height of its centre, so the box would rest on the floor at y = 0.
    box->transform()->SetLocalScale({1.5f, 1.5f, 1.5f});
    box->transform()->SetEulerAngles({0, 35, 0});
    RenderWorld::MakeMesh("FarBox", PrimitiveType::Cube, {-2.5f, 1.0f, 11},
                          Coloured(BuiltinShader::kLit, Color{0.2f, 0.3f, 0.9f, 1}))
        ->transform()
        ->SetLocalScale({2, 2, 2});
    // The golden test projects this centre to the screen and expects pure black there, fog or not.
    RenderWorld::MakeMesh("Silhouette", PrimitiveType::Sphere, {2.3f, 1.0f, 2}, BuiltinShader::BlackMaskMaterial());

    GameObject* fx = GameObject::Create("Burst");
    fx->transform()->SetPosition({-1.6f, 1.6f, 0.5f});
    auto* ps = fx->AddComponent<ParticleSystem>();
    ps->main.playOnAwake = false;
    ps->main.loop = false;
    ps->main.startLifetime = 2.0f;
    ps->main.startSpeed = ParticleSystem::MinMax(1.5f, 2.5f);
    ps->main.startSize = 0.35f;
    ps->main.gravityModifier = 0.2f;
    // No steady stream: the particles come from the single burst of 40 at time 0.
    ps->emission.rateOverTime = 0;
    ps->emission.bursts = {{0.0f, 40, 1, 0.01f}};
    ps->shape.shapeType = ParticleSystem::ShapeType::Sphere;
    ps->shape.radius = 0.1f;
    ps->colorOverLifetime.enabled = true;
    ps->colorOverLifetime.color.keys = {{0.0f, Color{1, 0.95f, 0.3f, 1}}, {1.0f, Color{1, 0.2f, 0.1f, 0}}};
    fx->AddComponent<ParticleSystemRenderer>();
    ps->Play();
    // Must follow Play. At 0.45 s of a 2 s lifetime the particles are 0.225 of the way from the
    // yellow key to the transparent red one, so they are partly faded.
    ps->Simulate(0.45f);

    Canvas* canvas = RenderWorld::MakeUiCanvas();
    // Clearing only depth keeps the world's colours under the UI while its depth values no longer
    // hide the panel.
    canvas->worldCamera->gameObject()->AddComponent<CameraClear>()->clearFlags = CameraClearFlags::Depth;
    Transform* root = canvas->transform();

    auto* panel = UiRect(root, "Panel", 0, -330, 560, 380)->gameObject()->AddComponent<Image>();
    panel->SetSprite(FrameSprite(Color32{40, 70, 140, 210}));  // translucent blue inside
    panel->SetType(Image::Type::Sliced);

    // Children of the panel are placed from its centre: this line spans y 80 to 140 and the title
    // 0 to 60, within the panel's 190 either way.
    auto* latin = UiRect(panel->transform(), "Score", -40, 110, 420, 60)->gameObject()->AddComponent<Text>();
    latin->SetFontSize(40);
    latin->SetText("Score 12,580");
    auto* chinese = UiRect(panel->transform(), "Title", -40, 30, 420, 60)->gameObject()->AddComponent<Text>();
    chinese->SetFontSize(44);
    chinese->SetColor(Color{1.0f, 0.9f, 0.4f, 1});
    chinese->SetText("开始游戏 第3关");

    auto disc = MakeTexture(64, 64, [](int x, int y) {
        float dx = x - 31.5f, dy = y - 31.5f;
        float d = std::sqrt(dx * dx + dy * dy);
        // White, so the image's colour alone decides the tint. The half-transparent ring from 30
        // to 32 softens the edge; the corner pixel, about 44.5 from the centre, is clear.
        return Color32{255, 255, 255, static_cast<uint8_t>(d < 30 ? 255 : (d < 32 ? 128 : 0))};
    });
    auto discSprite = Sprite::Create(disc, Rect{0, 0, 64, 64});
    auto* ring = UiRect(panel->transform(), "Timer", 200, 60, 110, 110)->gameObject()->AddComponent<Image>();
    ring->SetSprite(discSprite);
    ring->SetType(Image::Type::Filled);
    ring->SetFillMethod(Image::FillMethod::Radial360);
    // 0.65 of a full turn shows 234 degrees of the disc.
    ring->SetFillAmount(0.65f);
    ring->SetColor(Color{0.3f, 0.9f, 0.4f, 1});

    auto* bar = UiRect(panel->transform(), "Bar", 0, -100, 480, 40)->gameObject()->AddComponent<Image>();
    bar->SetSprite(discSprite);
    bar->SetType(Image::Type::Filled);
    bar->SetFillMethod(Image::FillMethod::Horizontal);
    // 0.4 of the 480 wide rectangle shows 192 units.
    bar->SetFillAmount(0.4f);
    bar->SetColor(Color{0.9f, 0.3f, 0.3f, 1});

    auto colourful = MakeTexture(8, 8, [](int x, int y) {
        // With 8 pixels the largest value is 7 * 32 = 224; a ninth would give 256 and wrap to 0.
        // Near the middle red is 96 to 128 against blue 200, more than the difference of 40 the
        // golden test asks for.
        return Color32{static_cast<uint8_t>(x * 32), static_cast<uint8_t>(y * 32), 200, 255};
    });
    auto* locked = UiRect(root, "LockedIcon", 220, 420, 120, 120)->gameObject()->AddComponent<Image>();
    locked->SetSprite(Sprite::Create(colourful, Rect{0, 0, 8, 8}));
    // Both icons use the same texture, so the grey comes from this material alone.
    locked->SetMaterial(BuiltinShader::UiGrayMaterial());
    auto* open = UiRect(root, "OpenIcon", 80, 420, 120, 120)->gameObject()->AddComponent<Image>();
    open->SetSprite(Sprite::Create(colourful, Rect{0, 0, 8, 8}));
}

}  // namespace rendertest
