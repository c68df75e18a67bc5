#pragma once

#include <cstdint>
#include <memory>

#include "collection/viewer/SelectGunBhvr.h"
#include "engine/core/Value.h"
#include "framework/ui/UIWindow.h"

class Timer;
namespace engine {
class Transform;
}

/// The gun viewer: one gun level at a time as a turning model with its stats, every level of the
/// table reachable with the switches, Use for any level already reached, the muzzle-effect picker,
/// and the attachment screen below. It always opens on the equipped gun with the equipped effect.
class SelectGunWin : public UIWindow {
public:
    std::string UIPath() override { return "Builds/selectgun/selectgun"; }
    /// It registers its handlers itself while open.
    ListenMap ListenEvents() override { return {}; }
    void OnSetBehavior() override;
    void OnShow() override;
    void OnHide() override;

    SelectGunBhvr* GetUI() const { return ViewAs<SelectGunBhvr>(); }
    /// The preview camera of the stat panel (the weapon model takes it for a viewer copy).
    engine::Transform* GetWeaponCamera() const;

    void OnClickSwitchLeft();
    void OnClickSwitchRight();
    void UpdateGunView(uint32_t index);
    void OnClickUseGunButton();
    void OnClickClose();
    void OnClickGun();
    void OnClickGunFire();
    void OnEquipPendantToggle(bool isOn);
    void OnComposePendantToggle(bool isOn);
    void OnBoxPendantToggle(bool isOn);
    /// Shows the box tab's red dot while a box is ready.
    void UpdateBoxRedDot();

    /// Fills the hall's gun button and the weapon model's viewer camera.
    static void Install();

private:
    void UpdateUseButton();
    void UpdateSwitchButton();
    void PrepareGunEffect(uint32_t effectId, int32_t weaponType);
    void OnRotate(const engine::Args& args);
    void OnPrepareGunEffect(const engine::Args& args);
    void OnChangeSelectFire(const engine::Args& args);
    void OnResetGunEffect();
    void UpdateFireNewTag();
    void UpdatePendantRedDots();
    int32_t ShownWeaponType() const;
    void Unlisten();

    uint32_t mCurViewGunId = 0;
    uint32_t mCurViewFireEffeId = 0;
    std::shared_ptr<Timer> mCheckPendantBoxRedTagTimer;
    bool mListening = false;
};
