// What one game leaves in the process-wide state of each module is gone when the next game starts
// in the same process: the resets each module registers run between worlds, whoever added the
// static.

#include "tests/support/GameWorld.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "activities/daily/SignWin.h"
#include "app/startup/Main.h"
#include "battle/weapon/WeaponCameraControl.h"
#include "collection/board/FlyEffect.h"
#include "data/player/ClientDataManager.h"
#include "engine/core/Time.h"
#include "framework/util/LanguageUtil.h"
#include "hall/widgets/GetAnimation.h"
#include "sdk/AdTools.h"
#include "sdk/analytics/Fennick.h"
#include "sdk/mi/MiManager.h"
#include "sdk/video/MultipleRollingBtn.h"

namespace {

/// One static of a module: how the first game leaves it, and whether it is at its start value.
struct Leftover {
    std::string what;
    // Runs inside the first world after it has reached the hall.
    std::function<void(gametest::GameWorld&)> leave;  // empty: booting the game to the hall changes it
    // Read twice: it must be false at the end of the first game and true at the start of the next.
    std::function<bool()> atStart;
};

// Lists one static per row, named by module so that a failure says whose reset is missing. To
// cover a new static, add a row with a check that a played game turns false; rows run in order in
// the same world, so a `leave` step sees what earlier rows did.
std::vector<Leftover> Leftovers()
{
    return {
        {"engine: the time scale a slow motion set", [](gametest::GameWorld&) { engine::Time::SetTimeScale(0.25f); },
         [] { return engine::Time::timeScale() == 1.0f; }},
        {"framework: the language table", {}, [] { return !LanguageUtil::HasTable(); }},
        {"data: the player record", {}, [] { return ClientDataManager::Instance().SimpleData == nullptr; }},
        {"sdk: the banner the shop asked for",
         [](gametest::GameWorld& world) {
             world.FinishFirstRunGuide();
             // ASSERT_TRUE returns only from this lambda. The test goes on to the row's atStart
             // check.
             ASSERT_TRUE(world.Tap("Hall/ShopButton"));
             world.RunFrames(30);
         },
         [] { return !AdTools::_isBannerShow && AdTools::_savedShowedBannerType == EBannerType::Any; }},
        {"sdk: the video adapter's load state", {}, [] { return MiManager::Item == nullptr; }},
        {"sdk: the play time of the analytics", [](gametest::GameWorld&) { Fennick::TriggerGameTime(1); },
         [] { return Fennick::mCurGameTime == 0; }},
        {"sdk: the multiplier strip of the last roll",
         [](gametest::GameWorld&) { MultipleRollingBtn::GetRandomMultipleNum(EVideoType::StageReward); },
         [] { return MultipleRollingBtn::RandomMultipleList.empty(); }},
        {"collection: where the gold fly lands", {}, [] { return FlyEffect::GoldPosition == glm::vec3(0.0f); }},
        {"battle: the aim's hit flag", [](gametest::GameWorld&) { WeaponCameraControl::ShowHitFlag(); },
         [] { return WeaponCameraControl::showHitFlagTime == -1.0f; }},
        {"hall: where the coin burst lands", {}, [] { return GetAnimation::GoldTarget() == glm::vec3(0.0f); }},
        {"activities: the sign-in's server time", {}, [] { return !SignWin::_serverTime.has_value(); }},
        {"app: the start-up's hooks a test replaced", [](gametest::GameWorld&) { Main::SetHooks({}); },
         [] { return static_cast<bool>(Main::Hooks().gameDBInit); }},
    };
}

TEST(StaticResets, WhatAGameLeavesInEveryModuleIsBackAtItsStartInTheNextGame)
{
    const std::vector<Leftover> rows = Leftovers();
    {
        // The inner block destroys the first world before the next one is built, as two games
        // played one after the other would.
        gametest::GameWorld first;
        ASSERT_TRUE(first.BootToHall());
        first.RunSeconds(1.0);
        for (const Leftover& row : rows) {
            // An empty std::function throws when called, so rows that rely on booting alone are
            // skipped here.
            if (row.leave) row.leave(first);
            // Without this check a row whose static never changed would pass the second loop
            // without proving anything.
            EXPECT_FALSE(row.atStart()) << row.what << ": the first game does not change it";
        }
    }
    // Constructed but not booted: booting to the hall would itself change several of these
    // statics, such as the language table.
    gametest::GameWorld next;
    for (const Leftover& row : rows) EXPECT_TRUE(row.atStart()) << row.what << " is left from the first game";
}

}  // namespace
