#pragma once
// Shared steps of the sign-in tests in the booted game with the in-process peer: the server's
// clock set through the peer, and the calendar opened and closed as the player does.

#include "tests/support/GameWorld.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <memory>

#include "activities/daily/SignWin.h"
#include "data/net/NetSender.h"
#include "data/player/ClientDataManager.h"
#include "data/player/PlayerSimpleData.h"
#include "engine/data/DateTime.h"
#include "framework/ui/PanelManager.h"
#include "server/GameServer.h"

namespace signtest {

/// Boots a world into the hall past the first-run guide and waits for the login; the calendar's
/// controller is put in `win`. The best gun is 5 (gold price 20,500), which the gold rewards multiply.
inline void BootToHall(std::unique_ptr<gametest::GameWorld>& world, const gametest::WorldOptions& options, SignWin*& win)
{
    world = std::make_unique<gametest::GameWorld>(options);
    ASSERT_TRUE(world->BootToHall());
    world->FinishFirstRunGuide();
    ASSERT_TRUE(world->RunUntil([] { return NetSender::LoginState == NetSender::SenderLoginState::LoginSuccess; }, 600,
                                "the login"));
    win = PanelManager::Instance()->GetWindow<SignWin>();
    ASSERT_NE(win, nullptr);
    ClientDataManager::Instance().SimpleData->MyGunMaxLevel = 5;
}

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
