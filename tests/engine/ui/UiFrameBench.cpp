/*
 * Measures the cost of a whole runtime frame over a filled canvas. The scene is built once per run
 * and settled with one untimed frame, and then each iteration pushes one pointer event and runs
 * one frame. Differences in the canvas's rebuild and layout counters are reported beside the time,
 * which shows whether a change in speed comes from more work per frame.
 */
#include <benchmark/benchmark.h>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTypes.h"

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

}  // namespace

// One UI frame with 1,000 images in a grid (and optionally 20 animated panels): layout, a pointer
// press and release, animators, meshes and draw list.
static void BM_UiFrame1000Graphics(benchmark::State& state) {
    RegisterUiTypes();
    Runtime::Reset();
    Screen::SetSize(640, 1200);
    GameObject* cgo = GameObject::Create("Canvas");
    cgo->AddComponent<RectTransform>();
    cgo->AddComponent<Canvas>();
    cgo->AddComponent<CanvasScaler>();
    GameObject* box = GameObject::Create("Grid", cgo->transform());
    auto* brt = box->AddComponent<RectTransform>();
    // Anchors at opposite corners with zero offset and size make the grid fill the canvas.
    brt->SetLayout({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto* grid = box->AddComponent<GridLayoutGroup>();
    grid->cellSize = {20, 20};
    grid->spacing = {1, 1};
    for (int i = 0; i < 1000; ++i) {
        GameObject* go = GameObject::Create("c", box->transform());
        go->AddComponent<RectTransform>();
        go->AddComponent<Image>()->SetColor({1, 0, 0, 1});
        // Every tenth image is also a button, 100 in all.
        if (i % 10 == 0) go->AddComponent<Button>();
    }
    std::string error;
    // Static, so the JSON is parsed once even though the library may call this function several
    // times.
    static auto panelController = AnimatorController::FromText(kPanelController, error);
    // The benchmark argument sets the number of animated panels.
    for (int i = 0; i < state.range(0); ++i) {
        GameObject* panel = GameObject::Create("panel" + std::to_string(i), cgo->transform());
        panel->AddComponent<RectTransform>();
        panel->AddComponent<CanvasGroup>();
        panel->AddComponent<Image>();
        panel->AddComponent<Animator>()->SetController(panelController);
    }
    // Takes the first layout and mesh building out of the measurement. The counters are read after
    // it for the same reason.
    Runtime::Frame(1.0 / 60.0);
    bool down = true;
    uint64_t rebuilds = Canvas::rebuildCount(), passes = Canvas::layoutPassCount();
    for (auto _ : state) {
        // Press and release take turns, so a full click spans two iterations.
        Input::PushPointerEvent({down ? PointerEvent::Kind::Down : PointerEvent::Kind::Up, 0, {100, 1100}});
        down = !down;
        Runtime::Frame(1.0 / 60.0);
    }
    // The counters run on across frames, so the starting value is subtracted, and kAvgIterations
    // divides the rest by the number of iterations.
    state.counters["rebuilds"] = benchmark::Counter(static_cast<double>(Canvas::rebuildCount() - rebuilds), benchmark::Counter::kAvgIterations);
    state.counters["layouts"] = benchmark::Counter(static_cast<double>(Canvas::layoutPassCount() - passes), benchmark::Counter::kAvgIterations);
    benchmark::DoNotOptimize(cgo->GetComponent<Canvas>()->drawList().items.size());
    Runtime::Reset();
}
// Runs once without animated panels and once with 20, so the difference shows what the panels
// cost.
BENCHMARK(BM_UiFrame1000Graphics)->Arg(0)->Arg(20)->Unit(benchmark::kMicrosecond);
