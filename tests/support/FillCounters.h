#pragma once
// The pixels a GL frame shades, as benchmark counters in screens of the frame's size: one more
// frame, counted and not timed, after the timed ones.
#include <benchmark/benchmark.h>

#include "engine/render/backend/GLBackend.h"
#include "engine/render/scene/Renderer.h"

namespace gametest {

template <typename Frame>
void AddFillCounters(benchmark::State& state, int width, int height, Frame frame)
{
    auto* gl = dynamic_cast<engine::GLBackend*>(&engine::Renderer::backend());
    if (!gl) return;
    gl->SetCountFill(true);
    frame();
    gl->SetCountFill(false);
    const engine::FillCount& f = gl->lastFill();
    const double screen = static_cast<double>(width) * height;
    state.counters["fill_screens"] = f.shaded() / screen;
    state.counters["blended_screens"] = f.blended / screen;
    state.counters["mesh_screens"] = f.meshes / screen;
    state.counters["clear_screens"] = f.clears / screen;
    state.counters["draws"] = static_cast<double>(f.draws);
}

}  // namespace gametest
