/*
 * Compares the vertical acceleration with the previous frame's and turns a large enough rise into
 * a delayed sort event.
 */
#include "hall/widgets/ShakeSortBag.h"

#include "engine/core/Input.h"
#include "framework/util/DateTimeUtil.h"
#include "framework/services/EventManger.h"
#include "framework/services/EventName.h"
#include "framework/services/TimerManager.h"
#include "framework/sound/SoundManager.h"
#include "framework/sound/Vibrator.h"

void ShakeSortBag::Update()
{
    const float y = engine::Input::acceleration().y;
    const float d = y - old_y;
    old_y = y;
    new_y = y;
    d_y = d;
    // Only a rise counts: -0.5 to 0.7 is a change of 1.2 and passes, while the same drop does not.
    if (!(d > kShakeJump)) return;
    const double now = DateTimeUtil::GetTimeNow();
    if (!(now - mPrevShakeTime > kSpacingSeconds)) return;
    SoundManager* sound = SoundManager::InstanceIfAlive();
    if (sound && sound->CanPlayShakeEffect()) Vibrator::Vibrate(kVibrateMilliseconds);
    // Moved only by accepted shakes, so rejected ones don't prolong the wait.
    mPrevShakeTime = now;
    // No owner: a shake taken just before the hall hides still sorts the board.
    TimerManager::Instance()->Register(kSortDelaySeconds, [] {
        if (EventManger::HasInstance()) EventManger::Instance().Trigger(EventName::EVENT_SHAKE_SORT_BAG, {});
    });
}
