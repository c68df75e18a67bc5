#pragma once

#include <cstdint>
#include <functional>

#include "activities/store/ShopBhvr.h"
#include "engine/core/Value.h"
#include "framework/ui/UIWindow.h"

/// The shop: a gun tab listing every gun level (price in gold or diamonds, a lock, or the free
/// gun) and a privilege tab listing every tier of the two privileges. Lists are filled when the
/// opening ends or a tab turns on, and emptied when the closing starts.
class ShopWin : public UIWindow {
public:
    using Action = std::function<void()>;

    std::string UIPath() override { return "Builds/shop/shop"; }
    /// EVENT_CREATE_FREE_GUN and EVENT_PRIVILEGE_CHANGE redraw the tab dots.
    ListenMap ListenEvents() override;
    /// Wires the close button, the backdrop and the two tabs.
    void OnSetBehavior() override;
    /// The base step, the tab dots, the shop banner.
    void OnShow() override;
    /// The gun tab's list; the free-gun video by itself when the player declined enough offers.
    void OnOpenAniComplete() override;
    /// Both lists lose their rows.
    void OnBeginPlayHideAni() override;
    /// Takes the banner down, then the base step.
    void OnHide() override;

    /// The gun tab's dot follows the free-gun offer; an offer shown is reported as seen.
    void OnCreateFreeGun(const engine::Args& args);
    /// The privilege tab's dot: some tier can be bought.
    void OnPrivilegeChange(const engine::Args& args);
    /// Gun tab on: its list shows every level, starting near the best gun (or at the free gun).
    void OnShopToggle(bool isActive);
    /// Privilege tab on: its list shows every tier from the first.
    void OnPrivilegeToggle(bool isActive);
    void SendExposureStatistics();
    /// Closing with a free gun on offer counts one declined video offer.
    void OnClickClose();

    /// The one road to the free gun: its video, then the gun as a shop box (or onto the waiting
    /// list with a full bag) and the callback. A failed video changes nothing.
    static void ForceWatchFreeGunVideo(uint32_t gunId, Action callback);

    ShopBhvr* mUIResView() const { return ViewAs<ShopBhvr>(); }

private:
    /// Shows one tab's list and hides the other's.
    void ShowList(bool gunTab);
};
