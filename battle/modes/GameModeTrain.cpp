/*
 * Drives the training stages through the companion's trainStage, which selects the group to spawn
 * and what the player may do. SUB_LEVEL_BEGIN finds the new group and sets the aim, fire and clock
 * state; the end of the group's entrance or the hiding of a hint then lifts the locks of stages 2
 * to 4. Destroying the last target clears the field and moves to the next stage, while a failure
 * clears it and keeps the stage.
 */
#include "battle/modes/GameModeTrain.h"

#include "battle/targets/FailGameTarget.h"
#include "battle/targets/HitTarget.h"
#include "battle/targets/HitTargetGroup.h"
#include "battle/targets/ObstacleTarget.h"
#include "engine/core/GameObject.h"
#include "framework/services/EventManger.h"
#include "framework/services/GameEvent.h"

namespace {

using Imp = GameModeTrain::ImpObject;

using Binding = GameModeCompanion<Imp>::Binding;

// These are bound when the mode is created, whereas the input and hint handlers below wait for the
// component's Start and are removed in its OnDestroy.
const Binding kBindings[] = {
    {GameEvent::SUB_LEVEL_BEGIN, &Imp::OnSubLevelBegin},
    {GameEvent::TARGET_DESTROY, &Imp::OnTargetDestroy},
};

const Binding kStartBindings[] = {
    {GameEvent::ON_MOUSE_DOWN, &Imp::OnMouseDown},
    {GameEvent::ON_MOUSE_UP, &Imp::OnMouseUp},
    {GameEvent::GAME_TRAIN_HIDE_UI, &Imp::OnHideUI},
};

}  // namespace

GameModeTrain::GameModeTrain()
{
    mCompanion.Create(this, static_cast<float>(INIT_TIME), kBindings);
}

void GameModeTrain::Dispose()
{
    mCompanion.Dispose();
    GameModeBase::Dispose();
}

std::string GameModeTrain::GetHitTargetType(int)
{
    ImpObject* imp = mCompanion.Get();
    return imp && imp->trainStage >= 5 ? "boss" : "normal";
}

std::string GameModeTrain::GetHitTargetGroupType(int)
{
    ImpObject* imp = mCompanion.Get();
    // SceneControl puts "hit_group_" in front, so stage 3 loads from
    // "hit_group_train/target_group_3". Without a companion the first stage's group is used.
    return "train/target_group_" + std::to_string(imp ? imp->trainStage : 1);
}

bool GameModeTrain::IsAllowFire()
{
    ImpObject* imp = mCompanion.Get();
    return imp && imp->isAllowFire;
}

bool GameModeTrain::IsAllowAim()
{
    ImpObject* imp = mCompanion.Get();
    return imp && (imp->isAllowAim || imp->isAllowFire);
}

float GameModeTrain::GetHitTargetHP(HitTarget* target)
{
    // At gameLevel 1 the factor is 1.1, which makes an obstacle's health below 3.3.
    return TypeFactor(target) * (0.1f * static_cast<float>(gameLevel) + 1.0f);
}

float GameModeTrain::GetHitObstacleHP()
{
    return 3.0f * (0.1f * static_cast<float>(gameLevel) + 1.0f);
}

void GameModeTrain::OnGameFail()
{
    if (ImpObject* imp = mCompanion.Get()) imp->Failed();
}

// ---- companion ----

void Imp::Start()
{
    EventManger& bus = EventManger::Instance();
    for (const Binding& b : kStartBindings) bus.Register(b.name, EventFunc(this, b.method));
    mRegistered = true;
}

void Imp::OnDestroy()
{
    // mRegistered skips the removal when Start never ran, and the HasInstance check avoids asking
    // for an event bus that is already gone.
    if (mRegistered && EventManger::HasInstance()) {
        EventManger& bus = EventManger::Instance();
        for (const Binding& b : kStartBindings) bus.Unregister(b.name, EventFunc(this, b.method));
        mRegistered = false;
    }
    if (HitTargetGroup* group = currentTargetGroup.Get()) {
        group->RemoveAnimationEnd(EventFunc(this, &Imp::OnGroupAnimationEnd));
    }
    GameModeImpOf::OnDestroy();
}

void Imp::OnSubLevelBegin(const engine::Args&)
{
    targetCount = CountLiveTargets();
    currentTargetGroup = engine::Ref<HitTargetGroup>();
    for (HitTargetGroup* group : engine::GameObject::FindObjectsOfType<HitTargetGroup>()) {
        // If several live groups are found, the last one in the search order is kept.
        if (!group->dead()) currentTargetGroup = engine::Ref<HitTargetGroup>(group);
    }
    EventManger::Instance().Trigger(GameEvent::GAME_TRAIN_STAGE, {trainStage});
    isAllowFire = true;
    isAllowAim = true;
    HitTargetGroup* group = currentTargetGroup.Get();
    switch (trainStage) {
    case 2:
        isAllowFire = false;  // aim only until the group stands
        break;
    case 3:
    case 4:
        isAllowFire = false;
        isAllowAim = false;
        if (group) group->StopPlayAnim();
        if (trainStage == 4) isGameTiming = false;
        // The hint follows one second after the freeze. Group, aim and fire then stay locked until
        // OnHideUI releases them.
        StartRoutine(TargetAnimationEndLater());
        break;
    case 5: RestartClock(); break;
    default: break;
    }
    // Settled after the stage's permissions, so an entrance that already ended still frees the
    // gun in stage 2 instead of being undone by them.
    if (group) {
        if (group->animEnd()) {
            OnGroupAnimationEnd();
        } else {
            group->AddAnimationEnd(EventFunc(this, &Imp::OnGroupAnimationEnd));
        }
    }
}

engine::Routine Imp::TargetAnimationEndLater()
{
    co_await engine::Seconds{1.0};
    OnTargetAnimationEnd();
}

void Imp::OnGroupAnimationEnd()
{
    // The handler is attached in every stage, but only stage 2 waits for the entrance before it
    // allows firing.
    if (trainStage != 2) return;
    isAllowFire = true;
    EventManger::Instance().Trigger(GameEvent::GAME_TRAIN_SHOW_UI, {2, true});
}

void Imp::OnTargetAnimationEnd()
{
    // The stage is read when the second has passed, not when the routine was started.
    if (trainStage != 3 && trainStage != 4) return;
    EventManger::Instance().Trigger(GameEvent::GAME_TRAIN_SHOW_UI, {trainStage});
}

void Imp::OnMouseDown(const engine::Args&)
{
    if (trainStage == 1 || trainStage == 2) EventManger::Instance().Trigger(GameEvent::GAME_TRAIN_SHOW_UI, {trainStage});
}

void Imp::OnMouseUp(const engine::Args&)
{
    if (trainStage == 1 || trainStage == 2) EventManger::Instance().Trigger(GameEvent::GAME_TRAIN_HIDE_UI, {trainStage});
}

void Imp::OnHideUI(const engine::Args&)
{
    // OnMouseUp raises the same event in stages 1 and 2, and this object hears it too; the check
    // keeps that from touching locks or the clock.
    if (trainStage != 3 && trainStage != 4) return;
    isAllowFire = true;
    isAllowAim = true;
    if (HitTargetGroup* group = currentTargetGroup.Get()) group->StartPlayAnim();
    if (trainStage == 4) RestartClock();
}

void Imp::RestartClock()
{
    gameTime = 0.0f;
    notifyTime = -1.0f;
    isGameTiming = true;
    NotifyGameTime();
}

void Imp::OnTargetDestroy(const engine::Args& args)
{
    --targetCount;
    if (targetCount >= 1) return;
    EndSubLevel(engine::ArgObject<HitTarget>(args, 0));
    // Clearing comes first, then the stage rises, then success is reported, so the next spawn
    // already reads the new trainStage for its group folder and target type.
    ClearStage();
    ++trainStage;
    Success();
}

// The false argument makes SceneControl::AdvanceCamera stay on the same node, and trainStage is
// unchanged, so the same stage is spawned again.
void Imp::Failed()
{
    ClearStage();
    EventManger::Instance().Trigger(GameEvent::SUB_LEVEL_FINISH, {false});
}

void Imp::ClearStage()
{
    // The callback has to be removed before currentTargetGroup is emptied below, since that
    // reference is the only way back to the group it was added to.
    if (HitTargetGroup* group = currentTargetGroup.Get()) {
        group->RemoveAnimationEnd(EventFunc(this, &Imp::OnGroupAnimationEnd));
    }
    isAllowFire = false;
    currentTargetGroup = engine::Ref<HitTargetGroup>();
    for (HitTarget* t : engine::GameObject::FindObjectsOfType<HitTarget>()) t->SetDead(true);
    for (FailGameTarget* t : engine::GameObject::FindObjectsOfType<FailGameTarget>()) t->SetDead(true);
    for (ObstacleTarget* t : engine::GameObject::FindObjectsOfType<ObstacleTarget>()) t->SetDead(true);
    for (HitTargetGroup* g : engine::GameObject::FindObjectsOfType<HitTargetGroup>()) g->SetDead(true);
}
