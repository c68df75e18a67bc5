#pragma once

#include <functional>
#include <string>

#include "activities/daily/ReceiveLuckyBhvr.h"
#include "framework/ui/UIWindow.h"

/// The wheel's prize pop-up. Confirming or closing it grants the prize (once) and gives the wheel
/// its input back.
class ReceiveLuckyWin : public UIWindow {
public:
    using Action = std::function<void()>;

    std::string UIPath() override { return "Builds/reciveluckdarw/reciveluckdarw"; }
    ListenMap ListenEvents() override { return {}; }
    void OnSetBehavior() override;
    /// Base step, then the won prize's name, count and icon.
    void OnShow() override;
    /// Base step; a prize not yet granted is granted; the wheel takes input again.
    void OnHide() override;

    /// The action run on confirmation.
    void RegConfirm(Action cb) { _conformCB = std::move(cb); }
    void OnClickConform();

    static ReceiveLuckyWin* Instance();
    ReceiveLuckyBhvr* mUIResView() const { return ViewAs<ReceiveLuckyBhvr>(); }

private:
    Action _conformCB;
};
