#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/player/DataInterface.h"
#include "engine/core/Ref.h"

namespace engine {
class RectTransform;
}
class PlayerSimpleData;

/// The guide kinds: the first-run and challenge guide, and the attachment guide.
enum class GuideType : int { Normal = 1, Mountings = 2 };
/// Steps of the first-run guide (1-3) and the challenge guide (4).
enum class NormalGuideStep : int { None = 0, ToStage = 1, ClickCallGun = 2, MixSameGun = 3, ToChallenge = 4, Finish = 5 };
/// Steps of the attachment guide.
enum class MountingsGuideStep : int {
    None = 0,
    ClickSwitchGun = 1,
    ClickSwitchEquipPendant = 2,
    ClickFirstPendant = 3,
    ClickEquip = 4,
    Finish = 5
};

/// The record side of the tutorial: the first-run step lives in the player record (uploaded at
/// every change), the attachment step in the key-value store ("MGS"). Views call ActiveGuideStep
/// and PlayerDoGuideStep at every chance; both act only on the guide's current step. The
/// overlay is reached through the hall's hook table.
class PlayerGuideProxy : public DataInterface {
public:
    PlayerGuideProxy() = default;
    ~PlayerGuideProxy() override;
    PlayerGuideProxy(const PlayerGuideProxy&) = delete;
    PlayerGuideProxy& operator=(const PlayerGuideProxy&) = delete;

    /// Takes the record.
    void Init() override;
    /// Puts an active step's targets back first, then drops the record.
    void Uninit() override;

    /// A step has been shown and not completed yet.
    bool IsInGuide = false;
    /// The weak destroy hint is shown.
    bool IsInDestroyGuide = false;

    /// The step is that guide's current one (any other guide type: true).
    bool IsCurrentStep(GuideType type, int step) const;
    /// Shows the step over its targets when it is current, recording where each target sits.
    void ActiveGuideStep(GuideType type, int step, const std::vector<engine::RectTransform*>& targets, bool isForce,
                         bool isPlayMove);
    /// Completes the step when it is current: advances that guide by one (the first-run step is
    /// uploaded; finishing the merge step raises EVENT_INIT_GUIDE_FINISH), then restores the targets.
    void PlayerDoGuideStep(GuideType type, int step);
    /// Skips one step without reports (the first-run step is uploaded).
    void JumpGuideStep(GuideType type);
    /// The attachment guide back to its first step.
    void ResetMoutingsStep();
    /// Puts recorded targets back where they were, hides the overlay and forgets them.
    void RestoreTarget();
    /// The weak hint from a gun to the destroy button (touches pass through).
    void ShowToDestroyWeakGuide(const std::vector<engine::RectTransform*>& targets);
    /// Removes the weak hint.
    void HideToDestroyWeakGuide();

    /// The first-run guide is finished (step above 3).
    bool IsInitGuideFinish() const;
    /// The challenge guide is due: the stage is the challenge's unlock stage and the step is 4.
    bool IsInChallengeGuide() const;
    /// Attachments owned, none equipped, and the attachment guide not finished.
    bool IsCanIntoMountingsGuide() const;
    /// The first-run guide's step (0 without a record).
    int CurNormalGuideStep() const;
    /// Writes the first-run step and uploads it.
    void SetCurNormalGuideStep(int step);
    /// The attachment step; missing or empty reads as 1.
    int CurMountingsGuideStep() const;
    /// Stores the attachment step.
    void SetCurMountingsGuideStep(int step);
    bool IsNormalAllFinish() const { return CurNormalGuideStep() == 5; }
    bool IsMoutingsAllFinish() const { return CurMountingsGuideStep() == 5; }

    /// Targets of the active step (tests, the overlay).
    const std::vector<engine::Ref<engine::RectTransform>>& Targets() const { return mTargets; }

private:
    std::shared_ptr<PlayerSimpleData> mData;
    std::vector<engine::Ref<engine::RectTransform>> mTargets;
    std::vector<engine::Ref<engine::RectTransform>> mTargetParents;
    std::vector<int> mTargetIndexs;
};
