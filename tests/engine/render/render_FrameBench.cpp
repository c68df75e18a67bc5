// Frame cost of a hall-like screen (1,000 UI graphics) and a battle-like one (200 meshes, three
// particle systems), on the null backend and on offscreen GL. Time is the wall time of a whole
// frame (the GL ones wait for the GPU with glFinish); CPU is the main thread's share of it.
// On the software driver the main thread shades vertices and sorts triangles into tiles, and
// LP_NUM_THREADS worker threads (one per core unless set) fill the tiles: the GL figures follow
// how busy the machine's other cores are, so compare them run against run on a quiet machine.
#include <sys/resource.h>

#include <benchmark/benchmark.h>

#include "RenderFixture.h"
#include "SampleScene.h"
#include "engine/render/backend/GLBackend.h"
#include "engine/render/scene/Mesh.h"
#include "engine/render/scene/RenderFrame.h"

using namespace rendertest;

namespace {
void BuildHall()
{
    Transform* root = RenderWorld::MakeUiCanvas()->transform();
    auto tex = MakeTexture(32, 32, [](int x, int y) { return Color32{uint8_t(x * 8), uint8_t(y * 8), 128, 255}; });
    auto sprite = Sprite::Create(tex, Rect{0, 0, 32, 32}, {0.5f, 0.5f}, 100.0f, glm::vec4(8, 8, 8, 8));
    // 100 cells, each a sliced frame, an icon, a fill bar, a label and six plain pieces.
    for (int i = 0; i < 100; ++i) {
        float x = -270.0f + (i % 10) * 60.0f, y = -540.0f + (i / 10) * 110.0f;
        RectTransform* cell = UiRect(root, "Cell", x, y, 56, 100);
        auto* frame = cell->gameObject()->AddComponent<Image>();
        frame->SetSprite(sprite);
        frame->SetType(Image::Type::Sliced);
        UiRect(cell, "Icon", 0, 10, 40, 40)->gameObject()->AddComponent<Image>()->SetSprite(sprite);
        auto* bar = UiRect(cell, "Bar", 0, -30, 50, 8)->gameObject()->AddComponent<Image>();
        bar->SetSprite(sprite);
        bar->SetType(Image::Type::Filled);
        bar->SetFillMethod(Image::FillMethod::Horizontal);
        bar->SetFillAmount(0.5f);
        auto* label = UiRect(cell, "Label", 0, 38, 56, 20)->gameObject()->AddComponent<Text>();
        label->SetFontSize(14);
        label->SetText("Lv." + std::to_string(i));
        for (int k = 0; k < 6; ++k) UiRect(cell, "Dot", -20.0f + k * 8, -44, 6, 6)->gameObject()->AddComponent<Image>();
    }
}

void BuildBattle()
{
    RenderSettings::SetFog(true);
    RenderSettings::SetFogEndDistance(60);
    Camera* cam = RenderWorld::MakeCamera("Main Camera", {0, 3, -12}, 0);
    cam->transform()->SetEulerAngles({10, 0, 0});
    GameObject::Create("Sun")->AddComponent<Light>()->transform()->SetEulerAngles({50, -30, 0});
    auto lit = Coloured(BuiltinShader::kLit, Color{0.8f, 0.6f, 0.4f, 1});
    const PrimitiveType kinds[] = {PrimitiveType::Cube, PrimitiveType::Sphere, PrimitiveType::Cylinder,
                                   PrimitiveType::Capsule};
    for (int i = 0; i < 200; ++i)
        RenderWorld::MakeMesh("Target", kinds[i % 4], {(i % 20) * 1.5f - 15.0f, 0.5f, (i / 20) * 3.0f}, lit);
    for (int s = 0; s < 3; ++s) {
        auto* ps = GameObject::Create("FX")->AddComponent<ParticleSystem>();
        ps->transform()->SetPosition({s * 4.0f - 4.0f, 1, 2});
        ps->main.startLifetime = 1.5f;
        ps->emission.rateOverTime = 100;
        ps->shape.shapeType = ParticleSystem::ShapeType::Sphere;
        ps->Simulate(1.5f);
    }
}

/// CPU seconds of the whole process so far (all threads: the driver's fill threads too).
double ProcessCpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

/// Vertices the last frame handed to the backend: every mesh instance's and every sprite's.
double VerticesSubmitted()
{
    size_t n = 0;
    const RenderFrame& f = Renderer::lastFrame();
    for (const CameraPass& p : f.passes) {
        for (const auto* draws : {&p.opaque, &p.blended})
            for (const MeshDraw& d : *draws)
                if (d.mesh) n += d.mesh->vertices().size();
        n += p.particles.vertices.size();
        for (const SpriteList& c : p.canvases) n += c.vertices.size();
    }
    for (const SpriteList& c : f.overlays) n += c.vertices.size();
    return static_cast<double>(n);
}

template <void (*Build)()>
void Run(benchmark::State& state, bool gl)
{
    RenderWorld w(640, 1200);
    if (gl) {
        std::string error;
        auto backend = GLBackend::CreateOffscreen(640, 1200, error);
        if (!backend) {
            state.SkipWithError(("offscreen GL unavailable: " + error).c_str());
            return;
        }
        Renderer::SetBackend(std::move(backend));
    }
    Build();
    Runtime::Frame(1.0 / 60.0);
    Renderer::RenderNow();
    const double cpuBefore = ProcessCpuSeconds();
    for (auto _ : state) {
        Runtime::Frame(1.0 / 60.0);  // particles move, canvases lay out
        Renderer::RenderNow();
        // Wait for the GPU so the figure is the whole frame, not just the submission; a read-back
        // of the screen would add its own copy to the figure.
        if (gl) Renderer::backend().Finish();
    }
    // The whole process's CPU per frame does not depend on how busy the other cores are.
    if (state.iterations() > 0)
        state.counters["process_cpu_us"] = (ProcessCpuSeconds() - cpuBefore) * 1e6 / static_cast<double>(state.iterations());
    state.counters["vertices"] = VerticesSubmitted();
}

// The renderer's own share: building the frame from laid-out canvases and live particles.
template <void (*Build)()>
void BuildOnly(benchmark::State& state)
{
    RenderWorld w(640, 1200);
    Build();
    Runtime::Frame(1.0 / 60.0);
    Renderer::RenderNow();
    RenderFrame frame;
    for (auto _ : state) {
        Renderer::BuildFrame(frame, 640, 1200);
        benchmark::DoNotOptimize(frame.passes.data());
    }
}

void BM_HallBuildOnly_Null(benchmark::State& s)
{
    BuildOnly<BuildHall>(s);
}
void BM_BattleBuildOnly_Null(benchmark::State& s)
{
    BuildOnly<BuildBattle>(s);
}
void BM_HallFrame_Null(benchmark::State& s)
{
    Run<BuildHall>(s, false);
}
void BM_HallFrame_GL(benchmark::State& s)
{
    Run<BuildHall>(s, true);
}
void BM_BattleFrame_Null(benchmark::State& s)
{
    Run<BuildBattle>(s, false);
}
void BM_BattleFrame_GL(benchmark::State& s)
{
    Run<BuildBattle>(s, true);
}
}  // namespace

BENCHMARK(BM_HallBuildOnly_Null)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BattleBuildOnly_Null)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HallFrame_Null)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HallFrame_GL)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BattleFrame_Null)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BattleFrame_GL)->Unit(benchmark::kMicrosecond);
