#pragma once
// Shared steps of the sign-in tests in the booted game with the in-process peer: the server's
// clock set through the peer, and the calendar opened and closed as the player does.

#include "tests/support/GameWorld.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>

#include "activities/SignWin.h"
#include "engine/data/DateTime.h"
#include "server/GameServer.h"

namespace signtest {

/// The peer's clock at a UTC moment. A new second of the game's clock follows: the peer answers a
/// repeated signed request with its first reply, and the next time request must not look like
/// the last one.
inline void SetServerClock(gametest::GameWorld& world, const engine::DateTime& utc)
{
    const int64_t target = (utc.Ticks() - engine::DateTime::UnixEpochTicks) / 10'000'000;
    world.peer()->SetClockOffset(std::chrono::seconds(target - static_cast<int64_t>(std::time(nullptr))));
    world.RunSeconds(1.1);
}

/// Opens the calendar as the hall does and waits for the server's time and the opening.
inline void OpenCalendar(gametest::GameWorld& world, SignWin& win)
{
    win.Show();
    ASSERT_TRUE(world.RunUntil([&] { return win.IsActive() && win.IsCanSign(); }, 300, "the calendar and its time"));
    world.RunSeconds(0.5);
}

/// The close button: it takes the day's base sign-in while one is open.
inline void CloseCalendar(gametest::GameWorld& world, SignWin& win)
{
    ASSERT_TRUE(world.Tap("Sign/Panel/CloseButton"));
    ASSERT_TRUE(world.RunUntil([&] { return !win.IsBindUI(); }, 200, "the calendar closes"));
}

}  // namespace signtest
