#pragma once

// The booted game drawing through offscreen GL, for golden pictures of the hall and what opens
// over it: the test world, the GL backend and the golden screen size, and the picture check.

#include "tests/support/GameWorld.h"
#include "tests/support/GoldenScreen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/platform/Screen.h"
#include "engine/render/scene/Renderer.h"

namespace goldentest {

using gametest::WithoutPeer;  // the pictures need only the local game

/// The test world with the offscreen GL backend on the golden screen; hasGl is false (with
/// error) where GL is unavailable. Booting is left to the test.
class GoldenHall {
public:
    explicit GoldenHall(gametest::WorldOptions options = WithoutPeer())
        : mWorld(std::make_unique<gametest::GameWorld>(std::move(options)))
    {
        // The world resets the screen as it starts, so the size is set after it.
        hasGl = InstallOffscreenGl(renderer, error);
        if (hasGl) {
            engine::Screen::SetSize(kScreenWidth, kScreenHeight);
        }
    }
    ~GoldenHall()
    {
        mWorld.reset();
        engine::Renderer::ResetState();
    }
    GoldenHall(const GoldenHall&) = delete;
    GoldenHall& operator=(const GoldenHall&) = delete;

    /// The game world the pictures are taken of.
    gametest::GameWorld& World() { return *mWorld; }

    /// Compares the screen with tests/<area>/golden/<name>.png (see CheckGolden).
    void Check(const std::string& area, const std::string& name, Shot& shot)
    {
        ASSERT_NO_FATAL_FAILURE(CheckGolden(area, name, renderer, shot));
    }

    std::string renderer;
    std::string error;
    bool hasGl = false;

private:
    std::unique_ptr<gametest::GameWorld> mWorld;
};

/// A fixture on a GoldenHall booted to the hall; skips where GL is unavailable. A derived SetUp
/// calls this one first and returns when IsSkipped() or HasFatalFailure().
class GoldenHallTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        hall = std::make_unique<GoldenHall>();
        if (!hall->hasGl) {
            GTEST_SKIP() << "offscreen GL unavailable: " << hall->error;
        }
        world = &hall->World();
        ASSERT_TRUE(world->BootToHall());
    }
    void TearDown() override
    {
        world = nullptr;
        hall.reset();
    }

    std::unique_ptr<GoldenHall> hall;
    gametest::GameWorld* world = nullptr;
};

}  // namespace goldentest

/// Skips a golden test where offscreen GL is unavailable.
#define REQUIRE_GOLDEN_GL(hall)                                       \
    if (!(hall).hasGl) {                                              \
        GTEST_SKIP() << "offscreen GL unavailable: " << (hall).error; \
    }
