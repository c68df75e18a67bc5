#include "battle/windows/BattleBhvr.h"

#include "framework/util/DateTimeUtil.h"
#include "framework/services/EventManger.h"
#include "framework/services/GameEvent.h"

void BattleBhvr::OnTargetDestroy()
{
    // Kills are grouped by physics step, not by wall-clock second: a shot that fells three targets
    // just before a second turns over still counts as one triple.
    _lastDestroyTime = DateTimeUtil::GetTimeNow();
    ++_lastDestroyNum;
    if (mWaitingStep) return;
    mWaitingStep = true;
    StartRoutine(ReportAfterStep());
}

engine::Routine BattleBhvr::ReportAfterStep()
{
    co_await engine::FixedStep{};
    mWaitingStep = false;
    const int kills = _lastDestroyNum;
    _lastDestroyNum = 0;
    if (kills > 1) {
        ++mReports;
        EventManger::Instance().Trigger(GameEvent::GAME_MULTIPLE_HIT, {engine::Value(kills)});
    }
}

void BattleBhvr::RemoveAllListen()
{
    if (engine::Button* b = OptionButton.Get()) b->onClick.RemoveAllListeners();
    if (engine::Button* b = AutoButton.Get()) b->onClick.RemoveAllListeners();
}
