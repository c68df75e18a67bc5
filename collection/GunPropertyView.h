#pragma once

#include <cstdint>

#include "data/config/WeaponData.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Color.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "framework/ui/UIComponent.h"

/// The stat panel of a gun: its icon, level, name, output and five stats with their bars. The
/// equipped gun shows its attachment bonuses in green, except in the new-gun pop-up. This is the
/// picture variant (Icon set); the model variant belongs to the gun viewer.
class GunPropertyView : public UIComponent {
public:
    /// The gun's icon (the picture variant).
    engine::Ref<engine::Image> Icon;
    engine::Ref<engine::Button> IconBtn;
    engine::Ref<engine::Text> LevelText;
    engine::Ref<engine::Text> GunNameText;
    engine::Ref<engine::Text> GunOutPutText;
    engine::Ref<engine::Slider> ShangHaiSlider;
    engine::Ref<engine::Text> ShangHaiText;
    engine::Ref<engine::Slider> SheSuSlider;
    engine::Ref<engine::Text> SheSuText;
    engine::Ref<engine::Slider> RongLiangSlider;
    engine::Ref<engine::Text> RongLiangText;
    engine::Ref<engine::Slider> JingZhunDuSlider;
    engine::Ref<engine::Text> JingZhuDuText;
    engine::Ref<engine::Slider> HuanDanSuDuSlider;
    engine::Ref<engine::Text> HuanDanSuDuText;
    engine::Ref<engine::Text> GunTypeText;
    /// A value raised by attachments.
    engine::Color HaveMountingsTagColor{0.0f, 0.79607844f, 0.29411766f, 1.0f};
    /// The output text's normal colour.
    engine::Color GoldOutputOriginColor{1.0f, 0.8f, 0.14117648f, 1.0f};
    /// Set by the new-gun pop-up: never show attachment bonuses.
    bool isGunUnlockWin = false;

    /// Shows the gun's stats; a locked gun shows "???" for each stat and a black icon.
    void UpdateData(uint32_t gunId, bool isLock);
    bool GetIsLock() const { return _isLocked; }
    const Configs::WeaponData& WeaponData() const { return mWeaponData; }

    /// Follows attachment changes while shown.
    void OnEnable() override;
    void OnDisable() override;
    void RemoveAllListen() override {}

private:
    void OnEquipOnePendant();

    Configs::WeaponData mWeaponData;
    uint32_t mGunId = 0;
    bool _isLocked = false;
};
