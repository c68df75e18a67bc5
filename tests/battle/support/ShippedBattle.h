#pragma once

// The shipped game scene on the headless host for the battle benchmarks: a new player at a stage
// with the shipped content, the scene loaded as an endless challenge (every loss revived at once),
// then the challenge started as the battle window starts it.

#include "tests/support/HeadlessGame.h"

#include <memory>
#include <string>

#include "battle/modes/BattleConfig.h"
#include "battle/modes/PlayerBattleProxy.h"
#include "battle/scene/SceneControl.h"
#include "battle/weapon/WeaponCameraControl.h"
#include "engine/physics/Physics.h"
#include "engine/resources/SceneManager.h"
#include "framework/services/GameEvent.h"

namespace battle_test {

class ShippedBattle {
public:
    explicit ShippedBattle(const std::string& name, engine::HeadlessOptions options = {}) : mGame(name, options) {}
    ~ShippedBattle() { WeaponCameraControl::ResetStatics(); }
    ShippedBattle(const ShippedBattle&) = delete;
    ShippedBattle& operator=(const ShippedBattle&) = delete;

    /// The shipped content and a new player at a stage, holding a gun unless gun is 0.
    void StartPlayer(uint32_t stage, uint32_t gun = 0)
    {
        mStage = stage;
        gametest::HeadlessGame::UseShippedContent();
        engine::Physics::ResetSettings();
        WeaponCameraControl::ResetStatics();
        PlayerSimpleData& rec = gametest::HeadlessGame::NewPlayer();
        rec.Stage = stage;
        if (gun != 0) rec.CurEquipId = gun;
        gametest::HeadlessGame::StartPlayer();
    }

    /// Loads the game scene and runs until its styles are in place; false when it did not load.
    bool LoadGameScene()
    {
        engine::SceneManager::LoadSceneImmediate("game_scene");
        bool loaded = false;
        EventManger& bus = EventManger::Instance();
        bus.Register(GameEvent::GAME_SCENE_LOADED,
                     EventFunc::Keyed(this, 1, [&loaded](const engine::Args&) { loaded = true; }));
        bus.Register(GameEvent::GAME_FAILED, EventFunc::Keyed(this, 2, [](const engine::Args&) {
                         EventManger::Instance().Trigger(GameEvent::GAME_CONTINUE);
                     }));
        for (int i = 0; i < 900 && !loaded; ++i) host().Step();
        bus.Unregister(GameEvent::GAME_SCENE_LOADED, EventFunc::Keyed(this, 1, {}));
        return loaded && SceneControl::instance();
    }

    /// The challenge's record and "GAME_START", then 30 frames for its first group to come in.
    void StartChallenge()
    {
        GameDB::Instance().PlayerBattleProxy->InitBattleData(
            std::make_shared<BattleConfig>(GamePlayType::Challenge, GameModeType::Challenge));
        EventManger::Instance().Trigger(GameEvent::GAME_START,
                                        {static_cast<int>(GameModeType::Challenge), static_cast<int>(mStage)});
        host().Step(30);
    }

    engine::HeadlessHost& host() { return mGame.host(); }

private:
    gametest::HeadlessGame mGame;
    uint32_t mStage = 1;
};

}  // namespace battle_test
