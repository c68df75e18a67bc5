#pragma once

// The window world of dialogs_World.h drawing through offscreen GL, for golden pictures of views:
// screenshots compared with the committed pictures in tests/framework/golden by RGB with a
// tolerance (GAME_UPDATE_GOLDEN=1 rewrites them).

#include "dialogs_World.h"
#include "tests/support/GoldenScreen.h"

#include "engine/render/scene/Renderer.h"

#include <gtest/gtest.h>

#include <string>

namespace dialogstest {

// A scaled copy of the 640 x 1200 reference canvas (same aspect ratio).
inline constexpr int kGoldenWidth = goldentest::kScreenWidth, kGoldenHeight = goldentest::kScreenHeight;

using goldentest::AtCanvas;

/// A dialog world drawing through offscreen GL; hasGl is false where GL is not available.
struct GoldenWorld : DialogWorld {
    std::string renderer;
    bool hasGl = false;
    std::string error;
    GoldenWorld() : DialogWorld(kGoldenWidth, kGoldenHeight) { hasGl = goldentest::InstallOffscreenGl(renderer, error); }
    ~GoldenWorld() { engine::Renderer::ResetState(); }

    /// Captures the screen and compares it with the golden picture name (or rewrites it); the
    /// pixels stay in shot for spot checks.
    void Check(const std::string& name, goldentest::Shot& shot)
    {
        ASSERT_NO_FATAL_FAILURE(goldentest::CheckGolden("framework", name, renderer, shot));
    }
};

}  // namespace dialogstest

/// Skips a golden test where offscreen GL is unavailable, and fails when the world did not start.
#define REQUIRE_GL(world)                                              \
    if (!(world).hasGl) {                                              \
        GTEST_SKIP() << "offscreen GL unavailable: " << (world).error; \
    }                                                                  \
    ASSERT_TRUE((world).ready)
