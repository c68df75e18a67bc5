#include <benchmark/benchmark.h>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Screen.h"
#include "engine/render/scene/Renderer.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/canvas/CanvasGroup.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/layout/CanvasScaler.h"
#include "engine/ui/layout/GridLayoutGroup.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/layout/RectTransform.h"
#include "engine/ui/canvas/UiTypes.h"

using namespace engine;

namespace {

// A window-style pop animation on UI properties, looping so every frame evaluates it.
const char* kPanelController = R"({
  "layers": [{"defaultState": "Open", "states": [
    {"name": "Open", "clip": {"name": "panel_open", "loop": true, "length": 0.5,
       "curves": [{"path": "", "type": "CanvasGroup", "property": "alpha",
                   "keys": [{"time": 0, "value": 0}, {"time": 0.5, "value": 1}]},
                  {"path": "", "property": "localScale", "interpolation": "smooth",
                   "keys": [{"time": 0, "value": [0.8, 0.8, 1]}, {"time": 0.5, "value": [1, 1, 1]}]}]}}]}]
})";

enum class Change { PressRelease, Nothing, MoveGrid };

// A 640 x 1200 screen-space canvas with 1,000 20 x 20 images in a grid (one in ten a button) and
// `panels` animated panels on top; optionally the renderer on the null backend draws each frame.
struct UiScene {
    GameObject* canvas = nullptr;
    RectTransform* grid = nullptr;
    UiScene(int panels, bool render)
    {
        RegisterUiTypes();
        Runtime::Reset();
        Renderer::ResetState();
        Screen::SetSize(640, 1200);
        canvas = GameObject::Create("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<CanvasScaler>();
        GameObject* box = GameObject::Create("Grid", canvas->transform());
        grid = box->AddComponent<RectTransform>();
        grid->SetLayout({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        auto* layout = box->AddComponent<GridLayoutGroup>();
        layout->cellSize = {20, 20};
        layout->spacing = {1, 1};
        for (int i = 0; i < 1000; ++i) {
            GameObject* go = GameObject::Create("c", box->transform());
            go->AddComponent<RectTransform>();
            go->AddComponent<Image>()->SetColor({1, 0, 0, 1});
            if (i % 10 == 0) go->AddComponent<Button>();
        }
        std::string error;
        static auto panelController = AnimatorController::FromText(kPanelController, error);
        for (int i = 0; i < panels; ++i) {
            GameObject* panel = GameObject::Create("panel" + std::to_string(i), canvas->transform());
            panel->AddComponent<RectTransform>();
            panel->AddComponent<CanvasGroup>();
            panel->AddComponent<Image>();
            panel->AddComponent<Animator>()->SetController(panelController);
        }
        if (render) Renderer::Install();
        Runtime::Frame(1.0 / 60.0);
        Runtime::Frame(1.0 / 60.0);
    }
    ~UiScene()
    {
        Renderer::ResetState();
        Runtime::Reset();
    }
};

void RunFrames(benchmark::State& state, UiScene& scene, Change change)
{
    bool down = true;
    float dx = 1.0f;
    const uint64_t rebuilds = Canvas::rebuildCount(), passes = Canvas::layoutPassCount();
    for (auto _ : state) {
        switch (change) {
        case Change::PressRelease:
            Input::PushPointerEvent({down ? PointerEvent::Kind::Down : PointerEvent::Kind::Up, 0, {100, 1100}});
            down = !down;
            break;
        case Change::Nothing: break;
        case Change::MoveGrid:
            // Every graphic moves: every canvas-space vertex is written again.
            scene.grid->SetLocalPosition(scene.grid->localPosition() + glm::vec3(dx, 0, 0));
            dx = -dx;
            break;
        }
        Runtime::Frame(1.0 / 60.0);
    }
    benchmark::DoNotOptimize(scene.canvas->GetComponent<Canvas>()->drawList().items.size());
    state.counters["rebuilds"] =
        benchmark::Counter(static_cast<double>(Canvas::rebuildCount() - rebuilds), benchmark::Counter::kAvgIterations);
    state.counters["layouts"] =
        benchmark::Counter(static_cast<double>(Canvas::layoutPassCount() - passes), benchmark::Counter::kAvgIterations);
}

}  // namespace

// The baseline: the same 1,000 quads (corners through the canvas matrix, colour, uv, six indices)
// written into one vertex buffer, as a hand-made renderer would each frame.
static void BM_RawQuads1000(benchmark::State& state)
{
    std::vector<glm::vec2> quads;
    for (int i = 0; i < 1000; ++i)
        quads.push_back({static_cast<float>(i % 30) * 21.0f - 310.0f, 590.0f - static_cast<float>(i / 30) * 21.0f});
    const glm::mat4 m(1.0f);
    std::vector<UIVertex> vertices(4000);
    std::vector<uint32_t> indices(6000);
    const Color32 red{255, 0, 0, 255};
    const glm::vec2 uvs[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    const uint32_t order[6] = {0, 1, 2, 2, 3, 0};
    for (auto _ : state) {
        UIVertex* v = vertices.data();
        uint32_t* idx = indices.data();
        uint32_t base = 0;
        for (const glm::vec2& q : quads) {
            const glm::vec2 corners[4] = {{q.x, q.y - 20}, {q.x, q.y}, {q.x + 20, q.y}, {q.x + 20, q.y - 20}};
            for (int c = 0; c < 4; ++c) {
                const glm::vec2 p = corners[c];
                *v++ = {{m[0][0] * p.x + m[1][0] * p.y + m[3][0], m[0][1] * p.x + m[1][1] * p.y + m[3][1],
                         m[0][2] * p.x + m[1][2] * p.y + m[3][2]},
                        red,
                        uvs[c]};
            }
            for (uint32_t k : order) *idx++ = base + k;
            base += 4;
        }
        benchmark::DoNotOptimize(vertices.data());
        benchmark::DoNotOptimize(indices.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RawQuads1000)->Unit(benchmark::kMicrosecond);

// One UI frame with 1,000 images (and 0 or 20 animated panels): a pointer press or release,
// animators, and whatever layout, lists and batches that calls for; arg 2: renderer on.
static void BM_UiFrame1000Graphics(benchmark::State& state)
{
    UiScene scene(static_cast<int>(state.range(0)), state.range(1) != 0);
    RunFrames(state, scene, Change::PressRelease);
}
BENCHMARK(BM_UiFrame1000Graphics)->Args({0, 0})->Args({20, 0})->Args({0, 1})->Args({20, 1})->Unit(benchmark::kMicrosecond);

// A frame where nothing changed: no layout, no rebuild.
static void BM_UiFrameStatic1000(benchmark::State& state)
{
    UiScene scene(0, state.range(0) != 0);
    RunFrames(state, scene, Change::Nothing);
}
BENCHMARK(BM_UiFrameStatic1000)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The worst case: the grid moves, so all 1,000 graphics are mapped to canvas space and batched again.
static void BM_UiFrame1000AllMoved(benchmark::State& state)
{
    UiScene scene(0, state.range(0) != 0);
    RunFrames(state, scene, Change::MoveGrid);
}
BENCHMARK(BM_UiFrame1000AllMoved)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
