#include <benchmark/benchmark.h>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTypes.h"

using namespace engine;

// One UI frame with 1,000 images in a grid: layout, a pointer press and release, meshes and draw list.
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
    brt->SetLayout({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto* grid = box->AddComponent<GridLayoutGroup>();
    grid->cellSize = {20, 20};
    grid->spacing = {1, 1};
    for (int i = 0; i < 1000; ++i) {
        GameObject* go = GameObject::Create("c", box->transform());
        go->AddComponent<RectTransform>();
        go->AddComponent<Image>()->SetColor({1, 0, 0, 1});
        if (i % 10 == 0) go->AddComponent<Button>();
    }
    Runtime::Frame(1.0 / 60.0);
    bool down = true;
    for (auto _ : state) {
        Input::PushPointerEvent({down ? PointerEvent::Kind::Down : PointerEvent::Kind::Up, 0, {100, 1100}});
        down = !down;
        Runtime::Frame(1.0 / 60.0);
    }
    benchmark::DoNotOptimize(cgo->GetComponent<Canvas>()->drawList().items.size());
    Runtime::Reset();
}
BENCHMARK(BM_UiFrame1000Graphics)->Unit(benchmark::kMicrosecond);
