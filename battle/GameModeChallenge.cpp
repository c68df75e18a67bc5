/*
 * Runs the timed challenge as a pair: the mode works out target types, hit points and score, while
 * a companion component on a "GameMode" object keeps the clock and the target count and receives
 * the events. A kill is scored and counted down; the last one ends the sub-level. A finished level
 * first adds time, then raises the level and asks the director for the next one. The two point at
 * each other, so teardown from either side cuts the link.
 */
#include "battle/GameModeChallenge.h"

#include <cmath>

#include "battle/HitTarget.h"
#include "battle/SceneControl.h"
#include "data/config/WeaponData.h"
#include "engine/core/GameObject.h"
#include "framework/EventManger.h"
#include "framework/GameEvent.h"
#include "framework/Log.h"

namespace {

using Imp = GameModeChallenge::ImpObject;

struct Binding {
    const char* name;
    void (Imp::*method)(const engine::Args&);
};

// The constructor and Unregister both walk this table, so an event added here is also taken off
// the bus again.
const Binding kBindings[] = {
    {GameEvent::SUB_LEVEL_BEGIN, &Imp::OnSubLevelBegin},
    {GameEvent::TARGET_DESTROY, &Imp::OnTargetDestroy},
    {GameEvent::LEVEL_FINISH, &Imp::OnLevelFinish},
    {GameEvent::GAME_CONTINUE, &Imp::OnGameContinue},
    {GameEvent::GAME_TIME_PAUSE, &Imp::GamePause},
};

}  // namespace

GameModeChallenge::GameModeChallenge()
{
    engine::GameObject* go = engine::GameObject::Create("GameMode");
    ImpObject* imp = go->AddComponent<ImpObject>();
    imp->gameMode = this;
    imp->totalTime = static_cast<float>(INIT_TIME);
    mImp = engine::Ref<ImpObject>(imp);
    // The plain address is kept beside the Ref because Unregister has to build the same EventFunc
    // even when the Ref no longer yields the component.
    mImpKey = imp;
    EventManger& bus = EventManger::Instance();
    for (const Binding& b : kBindings) bus.Register(b.name, EventFunc(imp, b.method));
    // gameLevel starts at 1, so a startLevelCount of 5 gives _fixLevel 4 and a first level at
    // Difficulty(5). Without a row both values stay 0.
    if (const Configs::WeaponData* row = EquippedGunRow()) {
        _weaponLevel = row->id;
        _fixLevel = row->startLevelCount - 1;
    }
}

GameModeChallenge::~GameModeChallenge()
{
    Unregister();
    if (ImpObject* imp = mImp.Get()) imp->gameMode = nullptr;
}

void GameModeChallenge::Unregister()
{
    // Dispose, the destructor and the companion's OnDestroy can all lead here; the events are
    // taken off once.
    if (mDisposed) return;
    mDisposed = true;
    if (!EventManger::HasInstance()) return;
    EventManger& bus = EventManger::Instance();
    for (const Binding& b : kBindings) bus.Unregister(b.name, EventFunc(mImpKey, b.method));
}

void GameModeChallenge::Dispose()
{
    Unregister();
    if (ImpObject* imp = mImp.Get()) {
        // Cleared before Destroy, so the companion's OnDestroy does not call Dispose a second
        // time.
        imp->gameMode = nullptr;
        engine::Object::Destroy(imp->gameObject());
    }
    GameModeBase::Dispose();
}

float GameModeChallenge::GetBeginCameraDelay()
{
    SceneControl* director = SceneControl::instance();
    return director ? director->beginCameraDelay : 0.0f;
}

std::string GameModeChallenge::GetHitTargetType(int phase)
{
    switch (phase) {
    case 0: return "normal";
    case 1: return "bonus";
    case 2: return "normal";
    case 3: return "boss";
    default: return "invalid";
    }
}

float GameModeChallenge::Difficulty(int L)
{
    const float l = static_cast<float>(L);
    // Level 1 gives 1 x 1 = 1, level 2 gives 1.19 x 7 = 8.33, level 3 gives 1.4161 x 13 = 18.41.
    return std::pow(1.19f, l - 1.0f) * (6.0f * l - 5.0f);
}

float GameModeChallenge::GetHitTargetHP(HitTarget* target)
{
    return TypeFactor(target) * Difficulty(_fixLevel + gameLevel);
}

float GameModeChallenge::GetHitObstacleHP()
{
    return 3.0f * Difficulty(_fixLevel + gameLevel);
}

int64_t GameModeChallenge::GetTargetScore(HitTarget* target)
{
    // A _fixLevel of 0 counts as 1; otherwise the first level would score nothing. With
    // _weaponLevel 3, _fixLevel 4 and gameLevel 2, b is 3 x (4 + 2 - 1) = 15: 30 points for a
    // normal target or a null one, 15 for a bonus, 150 for other types.
    const int32_t a = _fixLevel == 0 ? 1 : _fixLevel;
    const int32_t b = _weaponLevel * (a + gameLevel - 1);
    const std::string type = target ? target->targetType() : "normal";
    int32_t points = 10 * b;
    if (type == "normal") points = 2 * b;
    else if (type == "bonus") points = b;
    return static_cast<int64_t>(points);
}

void GameModeChallenge::OnDestroyTarget(HitTarget* target)
{
    const int64_t points = GetTargetScore(target);
    gameScore += points;
    EventManger::Instance().Trigger(GameEvent::GAME_SCORE, {points, gameScore});
}

void GameModeChallenge::OnLevelFinish()
{
    ++gameLevel;
    Log::Debug("OnLevelFinish:" + std::to_string(gameLevel));
    if (SceneControl* director = SceneControl::instance()) director->StartNextLevel();
}

// ---- companion ----

void Imp::OnDestroy()
{
    if (gameMode) gameMode->Dispose();
}

void Imp::OnSubLevelBegin(const engine::Args&)
{
    targetCount = CountLiveTargets();
    isGameTiming = true;
}

void Imp::OnTargetDestroy(const engine::Args& args)
{
    HitTarget* target = engine::ArgObject<HitTarget>(args, 0);
    if (gameMode) gameMode->OnDestroyTarget(target);
    --targetCount;
    if (targetCount >= 1) return;
    EndSubLevel(target);
    Success();
}

void Imp::AddTime()
{
    totalTime += static_cast<float>(GameModeChallenge::ADD_TIME);
    // Caps the time left by moving the elapsed time forward, not by cutting the total. With 3 s
    // gone of 60, the total becomes 65; 65 is over 58, so gameTime jumps to 10 and 55 s are left.
    if (totalTime > gameTime + static_cast<float>(GameModeChallenge::MAX_TIME)) {
        gameTime = totalTime - static_cast<float>(GameModeChallenge::MAX_TIME);
    }
    EventManger::Instance().Trigger(GameEvent::GAME_TIME, {std::floor(gameTime), totalTime});
}

void Imp::OnLevelFinish(const engine::Args&)
{
    AddTime();
    if (gameMode) gameMode->OnLevelFinish();
}

void Imp::OnGameContinue(const engine::Args&)
{
    ContinueClock(static_cast<float>(GameModeChallenge::REVIVE_TIME));
}
