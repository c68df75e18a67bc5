#pragma once

// Screenshots against committed golden pictures: compared by RGB, tile by tile, rewritten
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

#include "engine/render/backend/ImageFile.h"
#include "engine/render/scene/Renderer.h"

namespace goldentest {

/// How far a picture is from its golden one. The driver's rounding moves single pixels at edges;
/// a wrong digit or a missing icon changes a block, so pictures are judged per 16 x 16 tile.
struct Diff {
    static constexpr int kTile = 16;
    /// A pixel is changed when some RGB channel differs by more than this.
    static constexpr int kTolerance = 24;
    /// A tile fails with more changed pixels than this (3 % of its 256).
    static constexpr int kTileChangedPixels = 8;

    double meanAbs = 0;
    double badFraction = 0;              // pixels off by more than the tolerance in some channel
    int worstTileChanged = 0;            // changed pixels of the worst tile
    int worstTileX = 0, worstTileY = 0;  // its top-left pixel, from the top

    bool Matches() const { return meanAbs < 1.5 && badFraction < 0.005 && worstTileChanged <= kTileChangedPixels; }
    std::string Text() const
    {
        return "mean " + std::to_string(meanAbs) + ", changed " + std::to_string(badFraction * 100.0) + " %, worst tile " +
               std::to_string(worstTileChanged) + " px at (" + std::to_string(worstTileX) + ", " +
               std::to_string(worstTileY) + ")";
    }
};

/// Compares two RGBA pictures of width x height pixels by RGB.
inline Diff Compare(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int width, int height)
{
    Diff d;
    const int tilesX = (width + Diff::kTile - 1) / Diff::kTile;
    const int tilesY = (height + Diff::kTile - 1) / Diff::kTile;
    std::vector<int> tiles(static_cast<size_t>(tilesX) * tilesY, 0);
    size_t bad = 0;
    double sum = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const size_t i = (static_cast<size_t>(y) * width + x) * 4;
            int worst = 0;
            for (int c = 0; c < 3; ++c) {  // RGB only
                const int diff = std::abs(int(a[i + c]) - int(b[i + c]));
                sum += diff;
                worst = std::max(worst, diff);
            }
            if (worst > Diff::kTolerance) {
                ++bad;
                ++tiles[static_cast<size_t>(y / Diff::kTile) * tilesX + x / Diff::kTile];
            }
        }
    }
    const size_t n = static_cast<size_t>(width) * height;
    d.meanAbs = n ? sum / (n * 3.0) : 0.0;
    d.badFraction = n ? static_cast<double>(bad) / n : 0.0;
    for (int ty = 0; ty < tilesY; ++ty) {
        for (int tx = 0; tx < tilesX; ++tx) {
            const int changed = tiles[static_cast<size_t>(ty) * tilesX + tx];
            if (changed > d.worstTileChanged) {
                d.worstTileChanged = changed;
                d.worstTileX = tx * Diff::kTile;
                d.worstTileY = ty * Diff::kTile;
            }
        }
    }
    return d;
}

/// Compares a captured picture (rows from the top) with a golden PNG; false when it cannot be read.
inline bool CompareWithFile(const std::vector<uint8_t>& rgba, int width, int height, const std::string& goldenPath,
                            Diff& out)
{
    int gw = 0, gh = 0;
    std::vector<uint8_t> golden;
    if (!engine::ImageFile::ReadRgba(goldenPath, gw, gh, golden) || gw != width || gh != height) return false;
    out = Compare(rgba, golden, width, height);
    return true;
}

/// The captured screen, its rows from the top down.
struct Shot {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    bool rewritten = false;  // the golden picture was rewritten from it

    /// The RGB of the pixel at a screen point (x, y from the bottom left, as cameras and canvases
    /// give them).
    glm::ivec3 At(glm::vec2 screen) const
    {
        const size_t row = static_cast<size_t>(height - 1 - static_cast<int>(screen.y));
        const size_t i = (row * width + static_cast<size_t>(screen.x)) * 4;
        return glm::ivec3(rgba[i], rgba[i + 1], rgba[i + 2]);
    }
};

/// Captures the screen into `actualPath` and compares it with `goldenPath` (or rewrites that).
/// Use with ASSERT_NO_FATAL_FAILURE.
inline void CaptureAndCompare(const std::string& goldenPath, const std::string& actualPath, const std::string& renderer,
                              int width, int height, Shot& shot)
{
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
    const Diff d = Compare(shot.rgba, golden, shot.width, shot.height);
    EXPECT_TRUE(d.Matches()) << d.Text() << "; see " << actualPath << " (renderer " << renderer << ")";
}

}  // namespace goldentest
