#pragma once

#include <cstdint>

#include "collection/viewer/SelectFireBhvr.h"
#include "engine/core/Value.h"
#include "framework/ui/UIWindow.h"

/// The muzzle-effect picker over the gun viewer: selecting an effect previews it on the model;
/// Use equips it at once; closing without Use puts the equipped effect back on the model.
class SelectFireWin : public UIWindow {
public:
    std::string UIPath() override { return "Builds/selectgun/selectfirebg"; }
    ListenMap ListenEvents() override;
    void OnSetBehavior() override;
    void OnBeginPlayHideAni() override;
    void OnShow() override;
    void OnOpenAniComplete() override;

    void OnClickUseButton();
    void OnClickCloseButton();
    uint32_t CurViewFireId() const { return mCurViewFireId; }
    SelectFireBhvr* GetUI() const { return ViewAs<SelectFireBhvr>(); }

private:
    void OnChangeViewFire(const engine::Args& args);
    void UpdateButton();
    uint32_t mCurViewFireId = 0;
};
