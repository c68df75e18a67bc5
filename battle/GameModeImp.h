#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Value.h"

class HitTarget;

/// What the four modes' per-frame companions share: the live-target count and the battle clock
/// ("GAME_TIME" each new whole second, "GAME_FAILED" when the time is used up).
class GameModeImp : public engine::Behaviour {
public:
    static constexpr uint32_t kHooks = engine::Hook::Update;

    int targetCount = 0;
    float gameTime = 0.0f;
    float notifyTime = 0.0f;
    float totalTime = 0.0f;
    bool isGameTiming = false;

    /// Raises "GAME_TIME" [elapsed whole seconds, total] when the whole second changed.
    void NotifyGameTime();
    /// "GAME_TIME_PAUSE": the clock stops.
    void GamePause(const engine::Args& args);
    /// Live hit targets of the active scene objects.
    static int CountLiveTargets();

protected:
    void Update() override;
    /// The time is used up: "GAME_FAILED" (training repeats its stage instead).
    virtual void Failed();
    /// A revive: revive seconds more, the clock on again from its whole second.
    void ContinueClock(float reviveTime);
    /// The last target of the sub-level died: its slow motion, the clock stopped (on its whole
    /// second unless keepFraction).
    void EndSubLevel(HitTarget* last, bool keepFraction = false);
    /// Raises "SUB_LEVEL_FINISH" [true].
    void Success();
};
