#pragma once

#include <cstdint>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/canvas/CanvasGroup.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/layout/RectTransform.h"
#include "engine/ui/widgets/Slider.h"
#include "engine/ui/text/Text.h"
#include "framework/ui/UIBehavior.h"

/// The battle screen: time, stage or score, sub-level dots, the aim tip, flying words and gold,
/// the boss banner, the chest pick-up, the black style fade and the locked auto-aim option. It
/// also counts the kills of one physics step for the multi-hit word.
class BattleBhvr : public UIBehavior {
public:
    engine::Ref<engine::Button> OptionButton;
    engine::Ref<engine::Text> Stage;
    engine::Ref<engine::GameObject> ScoreObj;
    engine::Ref<engine::Text> TotleScore;
    engine::Ref<engine::Text> Time;
    engine::Ref<engine::CanvasGroup> TimeCanvasGroup;
    engine::Ref<engine::Text> TimePlusText;
    engine::Ref<engine::CanvasGroup> TimePlusCanvasGroup;
    engine::Ref<engine::GameObject> StageObject;
    std::vector<engine::Ref<engine::GameObject>> StageList;
    /// The crosshair; words and gold rise from its place.
    engine::Ref<engine::GameObject> FSObject;
    engine::Ref<engine::GameObject> WordFlyTemplate;
    engine::Ref<engine::GameObject> GoldFlyTemplate;
    engine::Ref<engine::GameObject> FlyWordObjParent;
    engine::Ref<engine::GameObject> FlyGoldParent;
    engine::Ref<engine::GameObject> PrepareBossObject;
    engine::Ref<engine::Text> BossPrepareText;
    engine::Ref<engine::Image> BlackImage;
    engine::Ref<engine::Animator> AimTipAnimator;
    engine::Ref<engine::CanvasGroup> AimTipCanvasGroup;
    engine::Ref<engine::Text> AimTipText;
    engine::Ref<engine::CanvasGroup> TreasureChest;
    engine::Ref<engine::RectTransform> TreasureChestTransform;
    engine::Ref<engine::RectTransform> TreasureChestTargetTransform;
    engine::Ref<engine::RectTransform> ParentRectTransform;
    engine::Ref<engine::Button> AutoButton;
    engine::Ref<engine::CanvasGroup> AutoWord;
    engine::Ref<engine::Slider> AutoSlider;
    engine::Ref<engine::Button> CloseAutoButton;
    engine::Ref<engine::CanvasGroup> AutoTip;
    engine::Ref<engine::Text> AutoTipText;

    /// Kills counted since the last physics step.
    int _lastDestroyNum = 0;
    /// Whole second of the last kill.
    double _lastDestroyTime = 0.0;

    /// Counts one kill; the next physics step reports the step's kills as one multi-hit (2 or more).
    void OnTargetDestroy();
    void RemoveAllListen() override;

private:
    engine::Routine ReportAfterStep();
    bool mWaitingStep = false;
    int mReports = 0;
};
