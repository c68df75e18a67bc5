#pragma once

// Golden pictures of whole screens: the offscreen GL backend on a 480 x 900 screen, the check
// against tests/<area>/golden/<name>.png (GAME_UPDATE_GOLDEN=1 rewrites it instead) and the pixel
// look-ups the spot checks use. Needs only the engine, so the view tests share it too.

#include "tests/engine/render/GoldenImage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/backend/GLBackend.h"
#include "engine/render/scene/Renderer.h"
#include "engine/ui/text/Text.h"
#include "tests/support/BuildPaths.h"

namespace goldentest {

// A scaled copy of the 640 x 1200 reference canvas (same aspect ratio).
inline constexpr int kScreenWidth = 480, kScreenHeight = 900;

/// Resets the renderer and installs an offscreen GL backend of the golden size; false (with error)
/// where GL is unavailable, leaving the renderer headless.
inline bool InstallOffscreenGl(std::string& renderer, std::string& error)
{
    engine::Renderer::ResetState();
    auto gl = engine::GLBackend::CreateOffscreen(kScreenWidth, kScreenHeight, error);
    if (!gl) {
        return false;
    }
    renderer = gl->rendererName();
    engine::Renderer::SetBackend(std::move(gl));
    return true;
}

/// Captures the screen and compares it with tests/<area>/golden/<name>.png (or rewrites that);
/// the pixels stay in shot for spot checks. Use with ASSERT_NO_FATAL_FAILURE.
inline void CheckGolden(const std::string& area, const std::string& name, const std::string& renderer, Shot& shot)
{
    const std::string file = name + ".png";
    const std::string golden = (buildpaths::Source("tests") / area / "golden" / file).string();
    const std::string out = (std::filesystem::current_path() / ("actual_" + file)).string();
    ASSERT_NO_FATAL_FAILURE(CaptureAndCompare(golden, out, renderer, kScreenWidth, kScreenHeight, shot));
    if (shot.rewritten) {
        std::cout << "golden picture " << name << " rewritten from " << renderer << "\n";
    }
}

/// RGB at a point given in reference-canvas units from the centre (y up).
inline glm::ivec3 AtCanvas(const Shot& shot, float x, float y)
{
    const float scale = static_cast<float>(shot.width) / 640.0f;
    const int px = static_cast<int>(shot.width * 0.5f + x * scale);
    const int pyFromTop = static_cast<int>(shot.height * 0.5f - y * scale);
    const size_t i = (static_cast<size_t>(pyFromTop) * shot.width + px) * 4;
    return {shot.rgba[i], shot.rgba[i + 1], shot.rgba[i + 2]};
}

/// RGB at a point given in reference-canvas units from the top-left corner (y down).
inline glm::ivec3 AtTopLeft(const Shot& shot, float x, float y)
{
    const float scale = static_cast<float>(shot.width) / 640.0f;
    const size_t i = (static_cast<size_t>(y * scale) * shot.width + static_cast<size_t>(x * scale)) * 4;
    return {shot.rgba[i], shot.rgba[i + 1], shot.rgba[i + 2]};
}

/// The texts a pictured window shows: those of the active Text components under its view, in
/// hierarchy order, so a case can say what the picture must read.
inline std::vector<std::string> TextsOf(const engine::GameObject& view)
{
    std::vector<std::string> out;
    for (const engine::Text* text : view.GetComponentsInChildren<engine::Text>()) {
        if (text->enabled()) out.push_back(text->text());
    }
    return out;
}

}  // namespace goldentest
