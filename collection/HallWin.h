#pragma once

#include <memory>

#include "collection/HallBhvr.h"
#include "framework/ui/UIWindow.h"

/// The hall window. It only hides: its view, once made, lives for the whole run. It hosts the
/// merge board and the supply widgets (shown with the hall, hidden once its hide has ended),
/// shows the equipped gun, and carries the battle, challenge and gun-viewer buttons with their
/// guide steps.
class HallWin : public UIWindow {
public:
    std::string UIPath() override { return "Builds/Hall/HallPanel"; }
    /// The equipped-gun display follows new best guns and equips.
    ListenMap ListenEvents() override;
    /// Wires the three buttons and initialises the board once.
    void OnSetBehavior() override;
    /// Only hides.
    void Hide() override { OnlyHide(); }
    /// The base step; shows the board and the widgets, previews the equipped gun, runs the
    /// hall's guide steps.
    void OnShow() override;
    /// The base step; once hidden, the board and the widgets hide.
    void OnCloseAniComplete() override;

    void OnClickBattle();
    void OnClickTrain();
    void OnClickViewGun();
    /// Shows the equipped gun's picture and name.
    void RefreshEquipGun(const engine::Args& args = {});

    HallBhvr* mUIResView() const { return ViewAs<HallBhvr>(); }
};

/// Registers the hall's view class and its controller factory.
void RegisterHallWinTypes();
