#pragma once

#include <vector>

#include "framework/ui/TopPlayerWinConfig.h"
#include "framework/ui/UIWindow.h"
#include "hall/topbar/TopPlayerInfoBhvr.h"

/// The top resource bar. It follows the shown windows that want it: a stack of their records,
/// the bar sitting in the layer of the top one, so a pop-up that wants it shows it above its own
/// dimmed background. It only hides; its listeners stay from the first show on, so a window that
/// wants the bar brings it back even while it is hidden.
class TopPlayerInfoWin : public UIWindow {
public:
    std::string UIPath() override { return "Builds/Hall/PlayerInfo"; }
    ListenMap ListenEvents() override;
    /// Wires the player-info button.
    void OnSetBehavior() override;
    /// Only hides: the stack and the listeners stay.
    void Hide() override { OnlyHide(); }
    /// The base step; pushes the hall's record when the stack is empty; shows the values at once.
    void OnShow() override;

    /// Applies the top record: the player-info button and the layer.
    void RefreshView();
    void OnUIShow(const engine::Args& args);
    void OnUIHide(const engine::Args& args);
    void OnUpdateEachSecondOutput();
    void OnClickRoleInfo();

    const std::vector<TopPlayerWinConfig>& CallQueue() const { return mCallQueue; }
    TopPlayerInfoBhvr* mUIResView() const { return ViewAs<TopPlayerInfoBhvr>(); }

private:
    bool Contains(::ViewName name) const;

    std::vector<TopPlayerWinConfig> mCallQueue;
};
