/*
 * Runs a numbered stage: it hands out health values that grow with the level and decides when the
 * player may aim or fire. The mode owns a companion object whose handlers are bound to game events
 * through one table, while the mode itself listens only for the end of a level. Events change the
 * companion's flags and clock, and the mode's queries read those flags back, answering false when
 * there is no companion. After a lost stage, the first sub-level is held until the reload offer is
 * answered.
 */
#include "battle/modes/GameModeLevel.h"

#include <algorithm>
#include <cmath>

#include "battle/targets/HitTarget.h"
#include "battle/targets/HitTargetGroup.h"
#include "battle/modes/PlayerBattleProxy.h"
#include "data/player/GameDB.h"
#include "engine/core/GameObject.h"
#include "framework/services/EventManger.h"
#include "framework/services/GameEvent.h"

namespace {

using Imp = GameModeLevel::ImpObject;

// The component's handlers registered with the mode; disposal removes exactly these.
const GameModeCompanion<Imp>::Binding kBindings[] = {
    {GameEvent::SUB_LEVEL_BEGIN, &Imp::OnSubLevelBegin},
    {GameEvent::TARGET_DESTROY, &Imp::OnTargetDestroy},
    {GameEvent::GAME_CONTINUE, &Imp::OnGameContinue},
    {GameEvent::GAME_TIME_PAUSE, &Imp::GamePause},
    {GameEvent::GAME_DESTROY_FAILED_TARGET, &Imp::OnDestroyFailedTarget},
    // Heard from the mode's creation on: the offer opens on the first "SUB_LEVEL_BEGIN", which
    // comes before the component's first frame, and may be answered at once.
    {GameEvent::EVENT_RELOAD_POWERFUL_BULLET.c_str(), &Imp::ContinueGameFromPowerfulBullet},
    {GameEvent::EVENT_CANCLE_REALOD_POWERFUL_BULLET.c_str(), &Imp::ContinueGameFromPowerfulBullet},
};

}  // namespace

GameModeLevel::GameModeLevel(int level) : gameLevel(level)
{
    mCompanion.Create(this, static_cast<float>(INIT_TIME), kBindings);
    EventManger::Instance().Register(GameEvent::LEVEL_FINISH, EventFunc(this, &GameModeLevel::OnLevelFinish));
}

GameModeLevel::~GameModeLevel()
{
    Unregister();
}

// Reached from both Dispose and the destructor. When Unbind reports that nothing was bound, the
// early return keeps LEVEL_FINISH from being unregistered a second time.
void GameModeLevel::Unregister()
{
    // The mode's own handler goes with the companion's table, once.
    if (!mCompanion.Unbind()) return;
    EventManger::Instance().Unregister(GameEvent::LEVEL_FINISH, EventFunc(this, &GameModeLevel::OnLevelFinish));
}

void GameModeLevel::Dispose()
{
    Unregister();
    mCompanion.Dispose();
    GameModeBase::Dispose();
}

std::string GameModeLevel::GetHitTargetType(int phase)
{
    // Phases count from 0, so 0 to 3 are normal and the fifth sub-level, phase 4, is the boss.
    return phase <= 3 ? "normal" : "boss";
}

bool GameModeLevel::IsAllowFire()
{
    ImpObject* imp = mCompanion.Get();
    return imp && imp->isAllowFire;
}

bool GameModeLevel::IsAllowAim()
{
    ImpObject* imp = mCompanion.Get();
    return imp && (imp->isAllowFire || imp->isAllowAim);
}

float GameModeLevel::Difficulty(int level)
{
    // Level 1 gives c = 0 and a factor of 1. Level 11 gives c = 10, so 1.0155^10 (about 1.166)
    // times 4 is about 4.67.
    const int c = std::min(level, 1140) - 1;
    const float steps = static_cast<float>(c);
    return std::pow(1.0155f, steps) * (0.3f * steps + 1.0f);
}

float GameModeLevel::GetHitTargetHP(HitTarget* target)
{
    return TypeFactor(target) * Difficulty(gameLevel);
}

float GameModeLevel::GetHitObstacleHP()
{
    return 3.0f * Difficulty(gameLevel);
}

float GameModeLevel::ComputeBoxTargetHP(BoxTarget*)
{
    return 2.0f * Difficulty(gameLevel);
}

void GameModeLevel::OnLevelFinish(const engine::Args&)
{
    ++gameLevel;
}

// ---- companion ----

void Imp::OnSubLevelBegin(const engine::Args& args)
{
    targetCount = CountLiveTargets();
    // Only phase 0 rewinds the clock; later sub-levels go on spending the same time.
    if (engine::ArgInt(args, 0) == 0) gameTime = 0.0f;
    // After a fail target was destroyed the clock stays stopped until OnGameContinue clears the
    // flag.
    isGameTiming = !isDestroyFailedTarget;
    ReportClockOnce();
    if (!isBeginSubLevel) return;
    auto battle = GameDB::HasInstance() ? GameDB::Instance().PlayerBattleProxy : nullptr;
    if (!battle || !battle->isPrevGameLevelFail) return;
    isBeginSubLevel = false;
    // An answer that came first (the offer opens on the same event) leaves nothing to wait for.
    if (mAnswered) return;
    for (HitTargetGroup* group : engine::GameObject::FindObjectsOfType<HitTargetGroup>()) {
        if (!group->dead()) group->StopPlayAnim();
    }
    isAllowFire = false;
    isAllowAim = false;
    isGameTiming = false;
}

void Imp::ContinueGameFromPowerfulBullet(const engine::Args&)
{
    mAnswered = true;
    for (HitTargetGroup* group : engine::GameObject::FindObjectsOfType<HitTargetGroup>()) {
        if (!group->dead()) group->StartPlayAnim();
    }
    isAllowFire = true;
    isAllowAim = true;
    isGameTiming = true;
}

void Imp::OnTargetDestroy(const engine::Args& args)
{
    // The count was taken at SUB_LEVEL_BEGIN, so the sub-level ends when the last target counted
    // there is gone.
    --targetCount;
    if (targetCount >= 1) return;
    EndSubLevel(engine::ArgObject<HitTarget>(args, 0));
    Success();
}

void Imp::OnGameContinue(const engine::Args&)
{
    isDestroyFailedTarget = false;
    ContinueClock(static_cast<float>(GameModeLevel::REVIVE_TIME));
}

void Imp::OnDestroyFailedTarget(const engine::Args&)
{
    isDestroyFailedTarget = true;
}
