/*
 * Runs the battle clock: Update counts elapsed time up, reports new whole seconds and calls Failed
 * at the limit. The end of a sub-level stops the clock, and it stays stopped until a derived
 * companion or a revive sets isGameTiming again.
 */
#include "battle/modes/GameModeImp.h"

#include <cmath>

#include "battle/targets/HitTarget.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "framework/services/EventManger.h"
#include "framework/services/GameEvent.h"

void GameModeImp::Update()
{
    if (!isGameTiming) return;
    gameTime += engine::Time::deltaTime();
    NotifyGameTime();
    if (gameTime >= totalTime) {
        // Cleared before the call, so running out is handled once and an override of Failed can
        // restart the clock.
        isGameTiming = false;
        Failed();
    }
}

void GameModeImp::NotifyGameTime()
{
    if (std::floor(gameTime) == notifyTime) return;
    // Capped at the limit: if a long frame carries the clock from 44.9 to 46.1 of 45 seconds, 45
    // is reported.
    notifyTime = std::floor(std::min(gameTime, totalTime));
    isClockReported = true;
    EventManger::Instance().Trigger(GameEvent::GAME_TIME, {notifyTime, totalTime});
}

void GameModeImp::ReportClockOnce()
{
    if (isClockReported) return;
    isClockReported = true;
    EventManger::Instance().Trigger(GameEvent::GAME_TIME, {std::floor(std::min(gameTime, totalTime)), totalTime});
}

void GameModeImp::GamePause(const engine::Args&)
{
    isGameTiming = false;
}

int GameModeImp::CountLiveTargets()
{
    int live = 0;
    for (HitTarget* target : engine::GameObject::FindObjectsOfType<HitTarget>()) {
        if (!target->dead()) ++live;
    }
    return live;
}

void GameModeImp::Failed()
{
    EventManger::Instance().Trigger(GameEvent::GAME_FAILED);
}

void GameModeImp::ContinueClock(float reviveTime)
{
    totalTime += reviveTime;
    isGameTiming = true;
    // Dropping the fraction gives the whole revive time: stopped at 45.02 of 45, with 15 seconds
    // added, the clock resumes at 45 of 60.
    gameTime = std::floor(gameTime);
    EventManger::Instance().Trigger(GameEvent::GAME_TIME, {notifyTime, totalTime});
}

void GameModeImp::AddClockTime(float addTime, float maxTime)
{
    totalTime += addTime;
    // The surplus is removed by moving elapsed time forward, not by lowering the total: at 8 of 65
    // with maxTime 55, 57 seconds would remain, so gameTime becomes 10.
    if (totalTime > gameTime + maxTime) gameTime = totalTime - maxTime;
    EventManger::Instance().Trigger(GameEvent::GAME_TIME, {std::floor(gameTime), totalTime});
}

void GameModeImp::EndSubLevel(HitTarget* last)
{
    if (last) last->EnableSlowMotion();
    // The clock keeps its fraction: sub-levels cleared within a second still use up their time,
    // and the shown and reported seconds are the clock floored.
    isGameTiming = false;
}

void GameModeImp::Success()
{
    EventManger::Instance().Trigger(GameEvent::SUB_LEVEL_FINISH, {true});
}
