#pragma once

#include <functional>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/canvas/CanvasGroup.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/text/Text.h"
#include "framework/ui/UIBehavior.h"
#include "sdk/VideoTypes.h"

class GunBagView;
class HallAdditionView;
class SupplyFlyBox;

/// The hall's view: a button for every hall feature, the merge board and the supply widgets,
/// the equipped gun's texts over the see-through gun area, the red dots and tags, the challenge
/// panel, the one-line tip and the gold rain.
class HallBhvr : public UIBehavior {
public:
    engine::Ref<engine::Button> BattleButton;
    engine::Ref<engine::Button> TrainButton;
    engine::Ref<engine::Button> SwitchGunButton;
    engine::Ref<engine::Button> SwitchGunButton2;
    engine::Ref<engine::Button> RankButton;
    engine::Ref<engine::Button> LuckyButton;
    engine::Ref<engine::Button> SignButton;
    engine::Ref<engine::Button> ShopButton;
    engine::Ref<engine::Button> TimePropButton;
    engine::Ref<engine::Button> DoubleSpeedButton;
    engine::Ref<engine::Button> FreeGoldButton;
    engine::Ref<engine::Button> TaskButton;
    engine::Ref<engine::Button> SettingButton;
    engine::Ref<engine::Button> AutoMixButton;
    engine::Ref<engine::Button> ArrowButton;

    engine::Ref<::GunBagView> GunBagView;
    engine::Ref<::SupplyFlyBox> SupplyFlyBox;
    engine::Ref<::HallAdditionView> HallAdditionView;

    engine::Ref<engine::Text> GunNameText;
    engine::Ref<engine::Text> GunTypeText;
    engine::Ref<engine::Text> StageText;
    engine::Ref<engine::Text> LevelDescText;
    engine::Ref<engine::GameObject> GoldeModeEffect;
    engine::Ref<engine::Text> SpeedUpTime;
    engine::Ref<engine::GameObject> SpeedUpTag;

    engine::Ref<engine::GameObject> SignTip;
    engine::Ref<engine::GameObject> LuckyTip;
    engine::Ref<engine::GameObject> ShopTip;
    engine::Ref<engine::GameObject> ShopReadPoint;
    engine::Ref<engine::GameObject> NewGunEffectTag;
    engine::Ref<engine::GameObject> AutoMixRedPoint;
    engine::Ref<engine::CanvasGroup> TaskTip;
    engine::Ref<engine::CanvasGroup> PendantTip;

    engine::Ref<engine::GameObject> ChallengeLockObj;
    engine::Ref<engine::GameObject> ChallengeUnlockObj;
    engine::Ref<engine::Text> ChallengeUnlockTip1;
    engine::Ref<engine::Text> ChallengeUnlockTip2;
    engine::Ref<engine::GameObject> ChallengeHaveFreeTag;
    engine::Ref<engine::GameObject> ChallengeNoFreeTag;
    engine::Ref<engine::GameObject> ChallengeReadPoint;
    engine::Ref<engine::GameObject> ChallengeVideoTag;

    engine::Ref<engine::GameObject> HallTip;
    engine::Ref<engine::Image> HallTipImage;
    engine::Ref<engine::Text> HallTipText;
    engine::Ref<engine::GameObject> GoldRainEffect;

    /// Set by the controller: its tip-completion step.
    std::function<void()> OnHallTipCompleteAction;
    /// Set by the controller: a pop-up the banner must not cover is open.
    std::function<bool()> IsBannerCovered;

    /// Shows a banner of that kind one frame later.
    void LaterShowBanner(EBannerType type);
    /// Called by the tip line's animation: runs OnHallTipCompleteAction.
    void OnHallTipComplete();
    /// Drops the listeners of every button.
    void RemoveAllListen() override;

    /// Every button of the view, in the order of their wiring.
    std::vector<engine::Button*> Buttons() const;
};
