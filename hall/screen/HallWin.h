#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Value.h"
#include "framework/ui/UIWindow.h"
#include "hall/screen/HallBhvr.h"
#include "sdk/VideoTypes.h"

class Timer;

/// The hall: the screen between battles. It only hides, so its view, its button wiring and its
/// listen table stay for the whole run and every show runs OnShow again on the same view. It
/// hosts the merge board and the supply widgets, shows the equipped gun (the scene director puts
/// it on show behind the see-through gun area), keeps the red dots and tags of the features,
/// plays the queue of hall tips, picks the banner that comes back when the offline pop-up closes
/// or the game resumes, arms the hall's guide steps and starts level, gold and challenge battles.
class HallWin : public UIWindow {
public:
    /// Seconds between two checks of the attachment box.
    static constexpr float kPendantBoxCheckSeconds = 2.0f;
    /// Seconds a hall tip stays before the next one.
    static constexpr float kHallTipSeconds = 1.0f;
    /// Where the shown gun's body stands, in the weapon camera's frame: the middle of the gun
    /// area, and how far it is turned from the hand's pose.
    static constexpr glm::vec3 kHallGunBody{0.05f, 0.3f, 1.35f};
    static constexpr float kHallGunYaw = -90.0f;
    /// Where the gold rain's emitter hangs in the weapon camera's frame: above the top edge.
    static constexpr glm::vec3 kGoldRainPosition{0.0f, 1.05f, 1.6f};

    std::string UIPath() override { return "Builds/Hall/HallPanel"; }
    ListenMap ListenEvents() override;
    /// Wires the fifteen buttons, initialises the board and the supply box, and listens to the
    /// return from battles for the rest of the run.
    void OnSetBehavior() override;
    /// The seventeen steps of a show (board, panels, gun, dots, guide steps, the top bar).
    void OnShow() override;
    /// Only hides: the top bar goes, the handlers of the show and the attachment-box timer stop.
    void Hide() override;
    /// Banner down, the base step, the hosted widgets hidden, tips and open-window list cleared.
    void OnHide() override;
    /// Back over the hall asks before quitting the game.
    void OnBackKey() override;

    // Buttons.
    void OnClickBattle();
    /// The challenge entry (also the task rows' way into a challenge).
    void OnClickTrain();
    /// Hides the hall, starts a challenge battle and counts the entry in "CN"/"CR"/"CPET".
    void ToChallenge();
    void OnClickViewGun();
    void OnClickRank();
    void OnClickLucky();
    void OnClickSign();
    void OnClickShop();
    void OnClickTimeProp();
    void OnClickDoubleSpeed();
    void OnClickFreeGold();
    void OnClickTask();
    void OnClickSetting();
    void OnClickAutoMix();
    void OnClickArrow();

    /// Arms attachment guide step 1 on SwitchGunButton when that guide may start.
    void CheckMountingsGuide();

    // Listen table.
    void UpdateEquipGun(const engine::Args& args = {});
    /// [seconds left (double)].
    void UpdateSpeedUpTime(const engine::Args& args);
    void UpdateSignTip(const engine::Args& args);
    void UpdateLuckyTip(const engine::Args& args);
    void UpdateShopTip(const engine::Args& args = {});
    /// [item id]: queues a tip unless it is already queued.
    void OnHallTipPush(const engine::Args& args);
    void OnTriggerHallTip(const engine::Args& args = {});
    void UpdateChallengeView(const engine::Args& args = {});
    void PlayGoldRain(const engine::Args& args = {});
    void GoldRainComplete(const engine::Args& args = {});
    /// Only the effect off; the music stays.
    void StopGolRain();
    /// [daily, achievements].
    void UpdateTaskTip(const engine::Args& args);
    void UpdatePendantTip(const engine::Args& args = {});

    // Handlers registered by the show.
    void UpdateGunEffectTag(const engine::Args& args = {});
    void UpdateAutoMixRedPoint(const engine::Args& args = {});
    /// [pointer event data]: a drag turns the shown gun.
    void OnRotate(const engine::Args& args);
    /// [ViewName, view].
    void OnUIShow(const engine::Args& args);
    /// [ViewName].
    void OnUIHide(const engine::Args& args);
    void OnBackShowBanner(const engine::Args& args = {});
    /// The banner unless a level-up, new-gun or free-upgrade pop-up is open.
    void SafeShowBanner(EBannerType type);

    /// The 2 s check: the attachment box is ready when the time in "PBNGT" is now or past.
    void UpdatePendantBoxRedTag();
    /// The next queued tip, or the tip line hidden when none is left.
    void OnHallTipAniComplete();
    void PlayHallTipAni();
    /// [none]: asks for a store review once the player is past the first stage and level.
    void OnBattleReturnHall(const engine::Args& args = {});
    /// "PREVIEW_WEAPON" while shown: the new gun stands in the gun area like the old one.
    void OnPreviewWeapon(const engine::Args& args = {});
    /// Stands the gun the scene shows in the gun area, side on (inHall), or puts it back in the
    /// hand for the battle.
    static void StandShownGun(bool inHall);

    HallBhvr* mUIResView() const { return ViewAs<HallBhvr>(); }

    std::vector<int32_t> mHallTipList;
    std::vector<std::string> _uiShow;
    std::shared_ptr<Timer> mCheckPendantBoxRedTagTimer;
    bool IsShowPendantNewByPendantItem = false;
    bool IsShowPendantNewByPendantBox = false;

    /// The one-shot timer of the tip on show, or null.
    const std::shared_ptr<Timer>& HallTipTimer() const { return mHallTipTimer; }

private:
    void RegisterShowHandlers();
    void UnregisterShowHandlers();
    void RefreshPendantTip();
    /// Hangs the gold rain in front of the weapon camera.
    void StandGoldRain();
    /// The first of the banner windows in the open list, in their order of preference.
    bool PickBanner(EBannerType& out) const;
    /// A level-up, gun-unlock or free-upgrade pop-up is open: the banner stays back.
    bool IsBannerCovered() const;
    static void ShowWindow(const char* controller);

    std::shared_ptr<Timer> mHallTipTimer;
    bool mListensBattleReturn = false;
};

/// Registers the hall's and the side drawer's view classes and their controller factories.
void RegisterHallWinTypes();
