#pragma once

// The window world of dialogs_World.h drawing through offscreen GL, for golden pictures of views:
// screenshots compared with the committed pictures in tests/framework/golden by RGB with a
// tolerance (GAME_UPDATE_GOLDEN=1 rewrites them).

#include "dialogs_World.h"
#include "tests/engine/render/GoldenImage.h"

#include "engine/render/GLBackend.h"
#include "engine/render/Renderer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <string>

namespace dialogstest {

// A scaled copy of the 640 x 1200 reference canvas (same aspect ratio).
inline constexpr int kGoldenWidth = 480, kGoldenHeight = 900;

/// RGB at a point given in reference-canvas units from the centre (y up).
inline glm::ivec3 AtCanvas(const goldentest::Shot& shot, float x, float y)
{
    const float scale = static_cast<float>(shot.width) / 640.0f;
    const int px = static_cast<int>(shot.width * 0.5f + x * scale);
    const int pyFromTop = static_cast<int>(shot.height * 0.5f - y * scale);
    const size_t i = (static_cast<size_t>(pyFromTop) * shot.width + px) * 4;
    return {shot.rgba[i], shot.rgba[i + 1], shot.rgba[i + 2]};
}

/// A dialog world drawing through offscreen GL; hasGl is false where GL is not available.
struct GoldenWorld : DialogWorld {
    std::string renderer;
    bool hasGl = false;
    std::string error;
    GoldenWorld() : DialogWorld(kGoldenWidth, kGoldenHeight)
    {
        engine::Renderer::ResetState();
        auto gl = engine::GLBackend::CreateOffscreen(kGoldenWidth, kGoldenHeight, error);
        if (!gl) {
            return;
        }
        renderer = gl->rendererName();
        engine::Renderer::SetBackend(std::move(gl));
        hasGl = true;
    }
    ~GoldenWorld() { engine::Renderer::ResetState(); }

    /// Captures the screen and compares it with the golden picture name (or rewrites it); the
    /// pixels stay in shot for spot checks.
    void Check(const std::string& name, goldentest::Shot& shot)
    {
        const std::string file = name + ".png";
        const std::string golden = (std::filesystem::path(GAME_SOURCE_DIR) / "tests/framework/golden" / file).string();
        const std::string out = (std::filesystem::current_path() / ("actual_" + file)).string();
        ASSERT_NO_FATAL_FAILURE(goldentest::CaptureAndCompare(golden, out, renderer, kGoldenWidth, kGoldenHeight, shot));
        if (shot.rewritten) {
            std::cout << "golden picture " << name << " rewritten from " << renderer << "\n";
        }
    }
};

}  // namespace dialogstest

/// Skips a golden test where offscreen GL is unavailable, and fails when the world did not start.
#define REQUIRE_GL(world)                                              \
    if (!(world).hasGl) {                                              \
        GTEST_SKIP() << "offscreen GL unavailable: " << (world).error; \
    }                                                                  \
    ASSERT_TRUE((world).ready)
