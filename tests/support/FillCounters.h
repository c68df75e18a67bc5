#pragma once
// The pixels a GL frame shades, as benchmark counters in screens of the frame's size. The frame
// counted is a fixed one (the last warm-up frame of a bench screen): a frame after the timed ones
// would show what the scene reached after however many iterations the library chose to run, and
// two runs would not compare.
#include <benchmark/benchmark.h>

#include "engine/render/backend/GLBackend.h"
#include "engine/render/scene/Renderer.h"

namespace gametest {

/// Runs frame() with the GL backend's fill count on and returns what it counted; empty (and
/// nothing run) off GL.
template <typename Frame>
engine::FillCount CountFill(Frame frame)
{
    auto* gl = dynamic_cast<engine::GLBackend*>(&engine::Renderer::backend());
    if (!gl) return {};
    gl->SetCountFill(true);
    frame();
    gl->SetCountFill(false);
    return gl->lastFill();
}

inline void ReportFill(benchmark::State& state, int width, int height, const engine::FillCount& f)
{
    const double screen = static_cast<double>(width) * height;
    state.counters["fill_screens"] = f.shaded() / screen;
    state.counters["blended_screens"] = f.blended / screen;
    state.counters["mesh_screens"] = f.meshes / screen;
    state.counters["clear_screens"] = f.clears / screen;
    state.counters["draws"] = static_cast<double>(f.draws);
}

}  // namespace gametest
