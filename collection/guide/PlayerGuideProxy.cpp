/*
 * Keeps the progress of the tutorial guides and the places of the UI targets a step borrows.
 * ActiveGuideStep records each target's parent and sibling index, then asks the overlay to show;
 * PlayerDoGuideStep reports the step, advances it and puts the targets back. The normal step lives
 * in the player record and is sent to the server on each change, while the attachment step is text
 * in the key-value store. The weak destroy hint goes straight to the overlay and uses none of the
 * recorded targets.
 */
#include "collection/guide/PlayerGuideProxy.h"

#include "collection/HallHooks.h"
#include "collection/pendant/PlayerPendantProxy.h"
#include "data/config/AppConst.h"
#include "data/net/ServerDB.h"
#include "data/player/ClientDataManager.h"
#include "data/player/GameDB.h"
#include "data/player/PlayerKVProxy.h"
#include "data/player/PlayerSimpleData.h"
#include "engine/ui/layout/RectTransform.h"
#include "framework/util/CastUtil.h"
#include "framework/services/EventManger.h"
#include "framework/services/EventName.h"
#include "sdk/analytics/Fennick.h"
#include "sdk/analytics/PlayerAnalysisProxy.h"

namespace {

// Null before the game database exists, so callers test the result.
std::shared_ptr<PlayerKVProxy> KV()
{
    return GameDB::HasInstance() ? GameDB::Instance().PlayerKVProxy : nullptr;
}

/// The member name of a first-run or challenge guide step, as the publisher events name it.
const char* NormalStepName(int step)
{
    // The step number is the index, so the order of the names matters: 3 gives MixSameGun, and 6
    // gives empty text.
    static const char* const kNames[] = {"None", "ToStage", "ClickCallGun", "MixSameGun", "ToChallenge", "Finish"};
    return step >= 0 && step <= 5 ? kNames[step] : "";
}

/// The member name of an attachment guide step.
const char* MountingsStepName(int step)
{
    static const char* const kNames[] = {"None",       "ClickSwitchGun", "ClickSwitchEquipPendant", "ClickFirstPendant",
                                         "ClickEquip", "Finish"};
    return step >= 0 && step <= 5 ? kNames[step] : "";
}

}  // namespace

PlayerGuideProxy::~PlayerGuideProxy() = default;

void PlayerGuideProxy::Init()
{
    mData = ClientDataManager::Instance().SimpleData;
}

void PlayerGuideProxy::Uninit()
{
    // Targets go back while their parents are still recorded; an idle proxy leaves the overlay
    // alone.
    if (IsInGuide || !mTargets.empty()) RestoreTarget();
    IsInGuide = false;
    IsInDestroyGuide = false;
    mData.reset();
}

bool PlayerGuideProxy::IsCurrentStep(GuideType type, int step) const
{
    switch (type) {
    case GuideType::Mountings: return step == CurMountingsGuideStep();
    case GuideType::Normal: return step == CurNormalGuideStep();
    // Other guide types have no stored step, so any step of theirs counts as current.
    default: return true;
    }
}

void PlayerGuideProxy::ActiveGuideStep(GuideType type, int step, const std::vector<engine::RectTransform*>& targets,
                                       bool isForce, bool isPlayMove)
{
    // A request for a step already done, or not yet reached, changes nothing.
    if (!IsCurrentStep(type, step)) return;
    IsInGuide = true;
    // The earlier targets must be back before the new ones are recorded. A target still lifted
    // would otherwise be recorded with the overlay's box as its parent and never return to its own
    // place.
    if (!mTargets.empty()) RestoreTarget();
    for (engine::RectTransform* target : targets) {
        mTargets.emplace_back(target);
        // A null target still gets an entry, which keeps the three lists the same length for the
        // shared index in RestoreTarget. A parent that is no RectTransform is stored as null, and
        // its target is then skipped there.
        engine::RectTransform* parent = target ? dynamic_cast<engine::RectTransform*>(target->parent()) : nullptr;
        mTargetParents.emplace_back(parent);
        mTargetIndexs.push_back(target ? target->GetSiblingIndex() : 0);
    }
    // Comes after the recording, because a forced show may move the targets under the overlay at
    // once.
    HallHooks::ShowGuide(targets, isForce, isPlayMove);
}

void PlayerGuideProxy::PlayerDoGuideStep(GuideType type, int step)
{
    // Makes a repeated completion harmless for the two stored guides: the first call moves the
    // step on, so the second no longer matches.
    if (!IsCurrentStep(type, step)) return;
    IsInGuide = false;
    if (auto analysis = PlayerAnalysisProxy::Get()) analysis->AnalysisTutorialStep(static_cast<int>(type), step);
    if (type == GuideType::Mountings) {
        // Read before the step advances, so the event names the step just completed.
        const int done = CurMountingsGuideStep();
        Fennick::TriggerGuide("2", done, MountingsStepName(done));
        SetCurMountingsGuideStep(done + 1);
    } else if (type == GuideType::Normal && mData) {
        const int done = CurNormalGuideStep();
        Fennick::TriggerGuide("1", done, NormalStepName(done));
        SetCurNormalGuideStep(done + 1);
        // Raised after the new step is stored, so a handler that asks IsInitGuideFinish already
        // gets true.
        if (done == static_cast<int>(NormalGuideStep::MixSameGun)) {
            EventManger::Instance().Trigger(EventName::EVENT_INIT_GUIDE_FINISH);
        }
    }
    RestoreTarget();
}

void PlayerGuideProxy::JumpGuideStep(GuideType type)
{
    // Only moves the stored step: no analytics, no finish event, and targets on show stay where
    // they are.
    if (type == GuideType::Mountings) {
        SetCurMountingsGuideStep(CurMountingsGuideStep() + 1);
    } else if (type == GuideType::Normal && mData) {
        SetCurNormalGuideStep(CurNormalGuideStep() + 1);
    }
}

void PlayerGuideProxy::ResetMoutingsStep()
{
    SetCurMountingsGuideStep(static_cast<int>(MountingsGuideStep::ClickSwitchGun));
}

void PlayerGuideProxy::RestoreTarget()
{
    // A target the overlay lifted goes back under its parent at its place (it never moved on the
    // screen, so it keeps its world position); one that never moved is left as it is.
    for (size_t i = 0; i < mTargets.size(); ++i) {
        engine::RectTransform* target = mTargets[i].Get();
        engine::RectTransform* parent = mTargetParents[i].Get();
        // Skips targets or parents that no longer resolve.
        if (!target || !parent) continue;
        // The parent comes first, since a sibling index counts among the children of the current
        // parent.
        if (target->parent() != parent) target->SetParent(parent, true);
        if (target->GetSiblingIndex() != mTargetIndexs[i]) target->SetSiblingIndex(mTargetIndexs[i]);
    }
    mTargets.clear();
    mTargetParents.clear();
    mTargetIndexs.clear();
    // Last on purpose: hiding the overlay destroys its view, and with it any target still lifted
    // into it.
    HallHooks::RestoreTarget();
}

void PlayerGuideProxy::ShowToDestroyWeakGuide(const std::vector<engine::RectTransform*>& targets)
{
    // Kept apart from IsInGuide, so the hint does not count as a guide step.
    IsInDestroyGuide = true;
    // Not forced: nothing is lifted, the hand moves from the gun's cell to the destroy button.
    HallHooks::ShowGuide(targets, false, true);
}

void PlayerGuideProxy::HideToDestroyWeakGuide()
{
    IsInDestroyGuide = false;
    HallHooks::RestoreDestroyGuide();
}

bool PlayerGuideProxy::IsInitGuideFinish() const
{
    // Without a record the step reads as 0, so the guide counts as unfinished.
    return CurNormalGuideStep() > static_cast<int>(NormalGuideStep::MixSameGun);
}

bool PlayerGuideProxy::IsInChallengeGuide() const
{
    // Holds at exactly the unlock stage; on a later stage it is false even if the step is still
    // ToChallenge.
    return mData && mData->Stage == static_cast<uint32_t>(AppConst::ChallengeUnlockStage) &&
           mData->GuideStep == static_cast<int>(NormalGuideStep::ToChallenge);
}

bool PlayerGuideProxy::IsCanIntoMountingsGuide() const
{
    auto pendant = GameDB::HasInstance() ? GameDB::Instance().PlayerPendantProxy : nullptr;
    if (!pendant) return false;
    // All three must hold: the total list has something, nothing is equipped, and the guide has
    // not reached Finish. Equipping one attachment is enough to turn it false.
    return !pendant->CheckTotalPendantListIsEmpty() &&
           CurMountingsGuideStep() != static_cast<int>(MountingsGuideStep::Finish) &&
           pendant->CheckEquipPendantListIsEmpty();
}

int PlayerGuideProxy::CurNormalGuideStep() const
{
    return mData ? mData->GuideStep : 0;
}

void PlayerGuideProxy::SetCurNormalGuideStep(int step)
{
    if (!mData) return;
    mData->GuideStep = step;
    // Each change is sent at once, including those made by JumpGuideStep.
    ServerDB::SendGuide();
}

int PlayerGuideProxy::CurMountingsGuideStep() const
{
    auto kv = KV();
    const std::string text = kv ? kv->Get(PlayerKVProxy::KVKey::MoutingsGuideStep) : std::string();
    // With nothing stored the guide starts at step 1, not at 0, which is None.
    return text.empty() ? 1 : CastUtil::ParseInt(text, 1);
}

void PlayerGuideProxy::SetCurMountingsGuideStep(int step)
{
    // Without the store the change is dropped, and the step goes on reading as 1.
    if (auto kv = KV()) kv->Set(PlayerKVProxy::KVKey::MoutingsGuideStep, std::to_string(step));
}
