#pragma once

#include <gtest/gtest.h>

#include "engine/anim/AnimTypes.h"
#include "engine/core/Runtime.h"
#include "engine/core/TypeRegistry.h"
#include "engine/tween/Tweens.h"

/// A clean runtime and tween manager for each test, and frames of a fixed length.
class TweenFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::RegisterCoreTypes();
        engine::RegisterAnimTypes();
        engine::Runtime::Reset();
        engine::TweenManager::KillAll();
        engine::TweenManager::Tick(0, 0);
    }
    void TearDown() override
    {
        engine::TweenManager::KillAll();
        engine::Runtime::Reset();
    }
    static void Frames(int n, double dt)
    {
        for (int i = 0; i < n; ++i) engine::Runtime::Frame(dt);
    }
};
