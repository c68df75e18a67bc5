/*
 * Connects the battle windows to the rest of the game at start-up. One function describes the view
 * and component classes to the reflection system by string name, then gives the window registry a
 * factory for each battle window. The other puts BattleWin's static entry function into the hall's
 * hook table, so a battle can be started through that table. Windows and views are registered
 * separately: BattleWin, for example, is built by its factory and reads its widgets through
 * ViewAs<BattleBhvr>().
 */
#include "battle/windows/BattleWindowsModule.h"

#include <memory>

#include "battle/windows/BattleAssistanceWin.h"
#include "battle/windows/BattleLevelFailedWin.h"
#include "battle/windows/BattleQuit.h"
#include "battle/windows/BattleReviveWin.h"
#include "battle/windows/BattleSuccessWin.h"
#include "battle/windows/BattleTeach.h"
#include "battle/windows/BattleWin.h"
#include "battle/windows/OpenTreasureChestWin.h"
#include "battle/windows/PauseWin.h"
#include "collection/HallHooks.h"
#include "engine/reflect/Reflect.h"
#include "framework/ui/WindowRegistry.h"

// Runs in two passes: reflection entries for nine classes, then factories for seven windows. A new
// window with its own view needs an entry in both. This is a free function, so the members whose
// addresses it takes must be accessible from outside their classes.
void RegisterBattleWindowTypes()
{
    // Keeps its value between calls, so the first call does the registration and later ones return
    // without touching either registry.
    static bool done = false;
    if (done) return;
    // Raised before the work starts, so a call made while the registrations below are still
    // running also returns at once.
    done = true;
    using engine::Reflect;
    // Each string is tied to its member only by this line. The compiler checks the member pointer
    // but not the text, so renaming a member leaves the registered name as it was. The strings
    // follow the members letter for letter, as in "TotleScore", and correcting one side alone
    // would make the two differ.
    Reflect<BattleBhvr>("BattleBhvr")
        .Base<UIBehavior>()
        .Field("OptionButton", &BattleBhvr::OptionButton)
        .Field("Stage", &BattleBhvr::Stage)
        .Field("ScoreObj", &BattleBhvr::ScoreObj)
        .Field("TotleScore", &BattleBhvr::TotleScore)
        .Field("Time", &BattleBhvr::Time)
        .Field("TimeCanvasGroup", &BattleBhvr::TimeCanvasGroup)
        .Field("TimePlusText", &BattleBhvr::TimePlusText)
        .Field("TimePlusCanvasGroup", &BattleBhvr::TimePlusCanvasGroup)
        .Field("StageObject", &BattleBhvr::StageObject)
        .Field("StageList", &BattleBhvr::StageList)
        .Field("FSObject", &BattleBhvr::FSObject)
        .Field("WordFlyTemplate", &BattleBhvr::WordFlyTemplate)
        .Field("GoldFlyTemplate", &BattleBhvr::GoldFlyTemplate)
        .Field("FlyWordObjParent", &BattleBhvr::FlyWordObjParent)
        .Field("FlyGoldParent", &BattleBhvr::FlyGoldParent)
        .Field("PrepareBossObject", &BattleBhvr::PrepareBossObject)
        .Field("BossPrepareText", &BattleBhvr::BossPrepareText)
        .Field("BlackImage", &BattleBhvr::BlackImage)
        .Field("AimTipAnimator", &BattleBhvr::AimTipAnimator)
        .Field("AimTipCanvasGroup", &BattleBhvr::AimTipCanvasGroup)
        .Field("AimTipText", &BattleBhvr::AimTipText)
        .Field("TreasureChest", &BattleBhvr::TreasureChest)
        .Field("TreasureChestTransform", &BattleBhvr::TreasureChestTransform)
        .Field("TreasureChestTargetTransform", &BattleBhvr::TreasureChestTargetTransform)
        .Field("ParentRectTransform", &BattleBhvr::ParentRectTransform)
        .Field("AutoButton", &BattleBhvr::AutoButton)
        .Field("AutoWord", &BattleBhvr::AutoWord)
        .Field("AutoSlider", &BattleBhvr::AutoSlider)
        .Field("CloseAutoButton", &BattleBhvr::CloseAutoButton)
        .Field("AutoTip", &BattleBhvr::AutoTip)
        .Field("AutoTipText", &BattleBhvr::AutoTipText);
    Reflect<PauseBhvr>("PauseBhvr")
        .Base<UIBehavior>()
        .Field("BgButton", &PauseBhvr::BgButton)
        .Field("CloseButton", &PauseBhvr::CloseButton)
        .Field("QuitButton", &PauseBhvr::QuitButton);
    Reflect<BattleAssistanceBhvr>("BattleAssistanceBhvr")
        .Base<UIBehavior>()
        .Field("GetButton", &BattleAssistanceBhvr::GetButton)
        .Field("CloseButton", &BattleAssistanceBhvr::CloseButton)
        .Field("TimeText", &BattleAssistanceBhvr::TimeText);
    Reflect<BattleReviveBhvr>("BattleReviveBhvr")
        .Base<UIBehavior>()
        .Field("ReviveBtn", &BattleReviveBhvr::ReviveBtn)
        .Field("ReviveCanvasGroup", &BattleReviveBhvr::ReviveCanvasGroup)
        .Field("FillItem", &BattleReviveBhvr::FillItem)
        .Field("TimeText", &BattleReviveBhvr::TimeText)
        .Field("FailText", &BattleReviveBhvr::FailText)
        .Field("ReviveCancelBtn", &BattleReviveBhvr::ReviveCancelBtn)
        .Field("ReviveCancelCanvasGroup", &BattleReviveBhvr::ReviveCancelCanvasGroup);
    // Registered on engine::Behaviour rather than UIBehavior, and without a factory below: it is a
    // component, not the view of a window of its own.
    Reflect<BattleQuit>("BattleQuit")
        .Base<engine::Behaviour>()
        .Field("LoadImageCanvasGroup", &BattleQuit::LoadImageCanvasGroup);
    Reflect<BattleLevelFailedBhvr>("BattleLevelFailedBhvr")
        .Base<UIBehavior>()
        .Field("BackButton", &BattleLevelFailedBhvr::BackButton)
        .Field("StageText", &BattleLevelFailedBhvr::StageText)
        .Field("battleQuit", &BattleLevelFailedBhvr::battleQuit);
    // Besides its fields this view registers a method, which makes OnGetReward known to the
    // reflection system by name. A text search for direct calls may therefore not show every use
    // of it.
    Reflect<BattleSuccessBhvr>("BattleSuccessBhvr")
        .Base<UIBehavior>()
        .Field("StageText", &BattleSuccessBhvr::StageText)
        .Field("StageTextCanvasGroup", &BattleSuccessBhvr::StageTextCanvasGroup)
        .Field("TitleText", &BattleSuccessBhvr::TitleText)
        .Field("EncourageText", &BattleSuccessBhvr::EncourageText)
        .Field("RewardList", &BattleSuccessBhvr::RewardList)
        .Field("DoubleRewardBtn", &BattleSuccessBhvr::DoubleRewardBtn)
        .Field("multipleRollingBtn", &BattleSuccessBhvr::multipleRollingBtn)
        .Field("MultipleBtnCanvas", &BattleSuccessBhvr::MultipleBtnCanvas)
        .Field("CloseBtn", &BattleSuccessBhvr::CloseBtn)
        .Field("CloseBtnCanvas", &BattleSuccessBhvr::CloseBtnCanvas)
        .Field("battleQuit", &BattleSuccessBhvr::battleQuit)
        .Field("_exposureStatistics", &BattleSuccessBhvr::_exposureStatistics)
        .Method("OnGetReward", &BattleSuccessBhvr::OnGetReward);
    // OnShowAniComplete is registered by name like a field, so renaming the method means deciding
    // whether the string must change too.
    Reflect<OpenTreasureChestBhvr>("OpenTreasureChestBhvr")
        .Base<UIBehavior>()
        .Field("GetButton", &OpenTreasureChestBhvr::GetButton)
        .Field("CloseButton", &OpenTreasureChestBhvr::CloseButton)
        .Field("Ani", &OpenTreasureChestBhvr::Ani)
        .Method("OnShowAniComplete", &OpenTreasureChestBhvr::OnShowAniComplete);
    // Like BattleQuit, a plain engine::Behaviour with no window factory.
    Reflect<BattleTeach>("BattleTeach")
        .Base<engine::Behaviour>()
        .Field("HighLightImage", &BattleTeach::HighLightImage)
        .Field("MaskItem", &BattleTeach::MaskItem)
        .Field("HighLightCanvas", &BattleTeach::HighLightCanvas)
        .Field("TipTextCanvas", &BattleTeach::TipTextCanvas)
        .Field("TipText", &BattleTeach::TipText)
        .Field("TipTextRect", &BattleTeach::TipTextRect)
        .Field("OkBtn", &BattleTeach::OkBtn)
        .Field("OkBtnCanvasGroup", &BattleTeach::OkBtnCanvasGroup)
        .Field("AimTipText", &BattleTeach::AimTipText)
        .Field("AimTipCanvas", &BattleTeach::AimTipCanvas)
        .Field("TimeText", &BattleTeach::TimeText)
        .Field("TimeHighLigtTarget", &BattleTeach::TimeHighLigtTarget)
        .Field("ParentObject", &BattleTeach::ParentObject)
        .Field("TeachStage", &BattleTeach::TeachStage)
        .Field("speed", &BattleTeach::speed);
    // Each factory captures nothing and builds a new window on every call, handing ownership to
    // the caller through the unique_ptr. The key is the window's class name as text, so it has to
    // be kept in step by hand when a class is renamed.
    WindowRegistry::SetFactory("BattleWin", [] { return std::make_unique<BattleWin>(); });
    WindowRegistry::SetFactory("PauseWin", [] { return std::make_unique<PauseWin>(); });
    WindowRegistry::SetFactory("BattleAssistanceWin", [] { return std::make_unique<BattleAssistanceWin>(); });
    WindowRegistry::SetFactory("BattleReviveWin", [] { return std::make_unique<BattleReviveWin>(); });
    WindowRegistry::SetFactory("BattleLevelFailedWin", [] { return std::make_unique<BattleLevelFailedWin>(); });
    WindowRegistry::SetFactory("BattleSuccessWin", [] { return std::make_unique<BattleSuccessWin>(); });
    WindowRegistry::SetFactory("OpenTreasureChestWin", [] { return std::make_unique<OpenTreasureChestWin>(); });
}

// Has no run-once guard and needs none: a repeated call stores the same pointer again. It is
// independent of RegisterBattleWindowTypes, and calling one does not do the work of the other.
void InstallBattleWindowHooks()
{
    // ShowBattle is static, so its address is an ordinary function pointer that can be stored
    // without a BattleWin object. ShowByType could not be stored this way, since it needs a window
    // to run on.
    HallHooks::Table().battleWin = &BattleWin::ShowBattle;
}
