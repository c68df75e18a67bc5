#pragma once

// Screenshots against committed golden pictures: compared by RGB with a tolerance, rewritten
// instead when GAME_UPDATE_GOLDEN=1 (look at the new pictures before committing them).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/render/ImageFile.h"
#include "engine/render/Renderer.h"

namespace goldentest {

struct Diff {
    double meanAbs = 0;
    double badFraction = 0;  // pixels off by more than the tolerance in some channel
};

inline Diff Compare(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int tolerance) {
    Diff d;
    size_t bad = 0;
    const size_t n = a.size() / 4;
    double sum = 0;
    for (size_t i = 0; i < n; ++i) {
        int worst = 0;
        for (int c = 0; c < 3; ++c) {  // RGB only
            const int diff = std::abs(int(a[i * 4 + c]) - int(b[i * 4 + c]));
            sum += diff;
            worst = std::max(worst, diff);
        }
        bad += worst > tolerance;
    }
    d.meanAbs = sum / (n * 3.0);
    d.badFraction = static_cast<double>(bad) / n;
    return d;
}

/// The captured screen, its rows from the top down.
struct Shot {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    bool rewritten = false;  // the golden picture was rewritten from it

    /// The RGB of the pixel at a screen point (x, y from the bottom left, as cameras and canvases
    /// give them).
    glm::ivec3 At(glm::vec2 screen) const {
        const size_t row = static_cast<size_t>(height - 1 - static_cast<int>(screen.y));
        const size_t i = (row * width + static_cast<size_t>(screen.x)) * 4;
        return glm::ivec3(rgba[i], rgba[i + 1], rgba[i + 2]);
    }
};

/// Captures the screen into `actualPath` and compares it with `goldenPath` (or rewrites that).
/// Use with ASSERT_NO_FATAL_FAILURE.
inline void CaptureAndCompare(const std::string& goldenPath, const std::string& actualPath, const std::string& renderer,
                              int width, int height, Shot& shot) {
    std::string error;
    ASSERT_TRUE(engine::Renderer::CaptureScreenshot(actualPath, &error)) << error;
    ASSERT_TRUE(engine::ImageFile::ReadRgba(actualPath, shot.width, shot.height, shot.rgba));
    ASSERT_EQ(shot.width, width);
    ASSERT_EQ(shot.height, height);
    if (const char* update = std::getenv("GAME_UPDATE_GOLDEN"); update && std::string(update) == "1") {
        std::filesystem::copy_file(actualPath, goldenPath, std::filesystem::copy_options::overwrite_existing);
        shot.rewritten = true;
        return;
    }
    int gw = 0, gh = 0;
    std::vector<uint8_t> golden;
    ASSERT_TRUE(engine::ImageFile::ReadRgba(goldenPath, gw, gh, golden)) << "missing " << goldenPath;
    ASSERT_EQ(gw, shot.width);
    ASSERT_EQ(gh, shot.height);
    const Diff d = Compare(shot.rgba, golden, 24);
    EXPECT_LT(d.meanAbs, 1.5) << "see " << actualPath << " (renderer " << renderer << ")";
    EXPECT_LT(d.badFraction, 0.005) << "see " << actualPath << " (renderer " << renderer << ")";
}

}  // namespace goldentest
