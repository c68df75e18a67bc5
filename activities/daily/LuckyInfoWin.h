/*
 * Declares the odds window, which keeps its own copy of the slot list and reaches its widgets
 * through mUIResView. OnSetBehavior tests that pointer for null before it fills the texts.
 */
#pragma once

#include <string>
#include <vector>

#include "activities/daily/LuckyInfoBhvr.h"
#include "data/config/LuckDrawData.h"
#include "framework/ui/UIWindow.h"

/// The wheel's odds: every slot's prize with its chance in percent.
class LuckyInfoWin : public UIWindow {
public:
    std::string UIPath() override { return "Builds/luckdarw/luckinfo"; }
    ListenMap ListenEvents() override { return {}; }
    void OnSetBehavior() override;
    void OnClickClose() { Hide(); }

    static LuckyInfoWin* Instance();
    LuckyInfoBhvr* mUIResView() const { return ViewAs<LuckyInfoBhvr>(); }

private:
    std::vector<Configs::LuckDrawData> _luckDrawList;
};
