#pragma once

// The booted game for the battle windows' tests: readers of the shown texts and windows.

#include "tests/support/EventRecorder.h"
#include "tests/support/GameWorld.h"
#include "tests/support/ScriptedPlayer.h"

#include <cstdint>
#include <string>

#include "battle/modes/PlayerBattleProxy.h"
#include "data/player/ClientDataManager.h"
#include "data/player/GameDB.h"
#include "data/player/PlayerBaseProxy.h"
#include "data/player/PlayerSimpleData.h"
#include "engine/core/GameObject.h"
#include "engine/ui/text/Text.h"
#include "framework/ui/PanelManager.h"
#include "tests/support/WorldQueries.h"

namespace battle_windows_test {

using gametest::Rec;
using gametest::TextAt;
using gametest::WindowShown;
using gametest::GameWorld;

inline PlayerBaseProxy& Base()
{
    return *GameDB::Instance().PlayerBaseProxy;
}
inline PlayerBattleProxy& Battle()
{
    return *GameDB::Instance().PlayerBattleProxy;
}

template <class W>
W* Win()
{
    return PanelManager::Instance()->GetWindow<W>();
}

inline int Count(const gametest::EventRecorder& r)
{
    return static_cast<int>(r.calls.size());
}

/// Puts the record at a stage and taps the hall's battle button; true once the battle is on.
inline bool StartStageFromHall(GameWorld& world, uint32_t stage)
{
    Rec().Stage = stage;
    return world.Tap("Hall/BattleButton") && gametest::ScriptedPlayer::InBattle();
}

}  // namespace battle_windows_test
