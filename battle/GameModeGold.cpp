/*
 * Runs the gold battle with the same split as the challenge: the mode answers questions about
 * difficulty, and its companion component counts targets, keeps the clock and receives the events.
 * It borrows the challenge's difficulty curve but applies no factor per target type, and a kill
 * only lowers the count, adding no score. Clearing the last target ends the sub-level, and a
 * finished level adds time before the next is started.
 */
#include "battle/GameModeGold.h"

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

using Imp = GameModeGold::ImpObject;

struct Binding {
    const char* name;
    void (Imp::*method)(const engine::Args&);
};

const Binding kBindings[] = {
    {GameEvent::SUB_LEVEL_BEGIN, &Imp::OnSubLevelBegin},
    {GameEvent::TARGET_DESTROY, &Imp::OnTargetDestroy},
    {GameEvent::LEVEL_FINISH, &Imp::OnLevelFinish},
    {GameEvent::GAME_CONTINUE, &Imp::OnGameContinue},
    {GameEvent::GAME_TIME_PAUSE, &Imp::GamePause},
};

}  // namespace

GameModeGold::GameModeGold()
{
    engine::GameObject* go = engine::GameObject::Create("GameMode");
    ImpObject* imp = go->AddComponent<ImpObject>();
    imp->gameMode = this;
    imp->totalTime = static_cast<float>(INIT_TIME);
    mImp = engine::Ref<ImpObject>(imp);
    // Serves as the key for taking the handlers off the bus, which must work even after the
    // component is gone.
    mImpKey = imp;
    EventManger& bus = EventManger::Instance();
    for (const Binding& b : kBindings) bus.Register(b.name, EventFunc(imp, b.method));
    // With a startLevelCount of 5 the first level is at Difficulty(6), where the challenge starts
    // at Difficulty(5). Without a row both values stay 0.
    if (const Configs::WeaponData* row = EquippedGunRow()) {
        _weaponLevel = row->id;
        // One level above the challenge for the same gun.
        _fixLevel = row->startLevelCount;
    }
}

GameModeGold::~GameModeGold()
{
    Unregister();
    // The object may outlive the mode here, so its back pointer is cut and its OnDestroy finds
    // nothing to dispose.
    if (ImpObject* imp = mImp.Get()) imp->gameMode = nullptr;
}

void GameModeGold::Unregister()
{
    if (mDisposed) return;
    mDisposed = true;
    if (!EventManger::HasInstance()) return;
    EventManger& bus = EventManger::Instance();
    for (const Binding& b : kBindings) bus.Unregister(b.name, EventFunc(mImpKey, b.method));
}

void GameModeGold::Dispose()
{
    Unregister();
    if (ImpObject* imp = mImp.Get()) {
        // Cutting the link before Destroy keeps OnDestroy from entering Dispose again.
        imp->gameMode = nullptr;
        engine::Object::Destroy(imp->gameObject());
    }
    GameModeBase::Dispose();
}

float GameModeGold::GetBeginCameraDelay()
{
    SceneControl* director = SceneControl::instance();
    return director ? director->beginCameraDelay : 0.0f;
}

// The target is not looked at, so null is accepted and all targets of a level get equal hit
// points.
float GameModeGold::GetHitTargetHP(HitTarget* target)
{
    (void)target;
    return GameModeChallenge::Difficulty(_fixLevel + gameLevel);
}

float GameModeGold::GetHitObstacleHP()
{
    return 3.0f * GameModeChallenge::Difficulty(_fixLevel + gameLevel);
}

void GameModeGold::OnLevelFinish()
{
    // Raised before the director is called, so hit points asked for while it sets up the level
    // already use the new number.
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
    --targetCount;
    if (targetCount >= 1) return;
    // Gold groups follow each other on the same node at once: dropping the fraction of every
    // group cleared within a second would stop the 30 s from ever running out.
    EndSubLevel(target, true);
    Success();
}

void Imp::AddTime()
{
    totalTime += static_cast<float>(GameModeGold::ADD_TIME);
    // With 4 s gone of 55, the total becomes 60; 60 is over 59, so gameTime moves to 5 and 55 s
    // are left.
    if (totalTime > gameTime + static_cast<float>(GameModeGold::MAX_TIME)) {
        gameTime = totalTime - static_cast<float>(GameModeGold::MAX_TIME);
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
    ContinueClock(static_cast<float>(GameModeGold::REVIVE_TIME));
}
