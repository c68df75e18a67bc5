#include "collection/GunPropertyView.h"

#include <cmath>
#include <string>

#include "collection/PlayerMixProxy.h"
#include "data/config/AppConst.h"
#include "data/config/GameConfigManager.h"
#include "data/player/GameDB.h"
#include "data/player/LogicUtil.h"
#include "engine/data/Format.h"
#include "engine/data/NumberText.h"
#include "framework/EventManger.h"
#include "framework/EventName.h"
#include "framework/LanguageUtil.h"
#include "framework/StringUtil.h"
#include "framework/ui/UITools.h"

namespace {

constexpr const char* kLocked = "???";

void SetStat(engine::Text* text, engine::Slider* slider, const std::string& value, float fill, bool bonus,
             const engine::Color& bonusColor)
{
    if (text) {
        text->SetText(value);
        text->SetColor(bonus ? bonusColor : engine::Color::white());
    }
    if (slider) slider->SetValueWithoutNotify(fill);
}

}  // namespace

void GunPropertyView::OnEnable()
{
    EventManger::Instance().Register(EventName::EVENT_EQUIP_ONE_PENDANT,
                                     EventFunc(this, &GunPropertyView::OnEquipOnePendant));
}

void GunPropertyView::OnDisable()
{
    EventManger::Instance().Unregister(EventName::EVENT_EQUIP_ONE_PENDANT,
                                       EventFunc(this, &GunPropertyView::OnEquipOnePendant));
}

void GunPropertyView::OnEquipOnePendant()
{
    if (mGunId != 0) UpdateData(mGunId, _isLocked);
}

void GunPropertyView::UpdateData(uint32_t gunId, bool isLock)
{
    uint32_t equipped = 0;
    if (GameDB::HasInstance() && GameDB::Instance().PlayerMixProxy) {
        equipped = GameDB::Instance().PlayerMixProxy->GetCurEquipGun();
    }
    const bool equippedBonus = gunId == equipped && !isGunUnlockWin;
    const GameConfigManager& cfg = GameConfigManager::Instance();
    const Configs::WeaponData* row = cfg.CfgWeapon ? cfg.CfgWeapon->Item(std::to_string(gunId)) : nullptr;
    mWeaponData = row ? *row : Configs::WeaponData{};
    mGunId = gunId;
    _isLocked = isLock;
    if (engine::Text* text = GunNameText.Get()) text->SetText(LanguageUtil::GetLanguage(mWeaponData.weaponName));
    if (engine::Text* text = LevelText.Get()) text->SetText(std::to_string(mWeaponData.id));
    if (engine::Image* icon = Icon.Get()) {
        UITools::FillIcon(mWeaponData.icon, icon, true);
        icon->SetColor(isLock ? engine::Color::black() : engine::Color::white());
    }
    if (engine::Text* text = GunTypeText.Get()) {
        const std::string typeKey = std::string("KEY_weaponType_") + std::to_string(mWeaponData.weaponType);
        text->SetText(LanguageUtil::GetLanguage(typeKey));
    }

    const Configs::MountingsData bonus = equippedBonus ? LogicUtil::GetCurrentMountingsTotalAddition()
                                                       : Configs::MountingsData{};
    // The output shows for locked guns too.
    const engine::Decimal output = engine::Decimal::Floor(LogicUtil::GetGunOutputValueWithPrivilege(gunId));
    if (engine::Text* text = GunOutPutText.Get()) {
        text->SetText(engine::Format(LanguageUtil::GetLanguage("GunOutput"), StringUtil::FormatNumberToString(output)));
        text->SetColor(bonus.offline != 0.0f ? HaveMountingsTagColor : GoldOutputOriginColor);
    }
    if (isLock) {
        SetStat(ShangHaiText.Get(), ShangHaiSlider.Get(), kLocked, 0.0f, false, HaveMountingsTagColor);
        SetStat(JingZhuDuText.Get(), JingZhunDuSlider.Get(), kLocked, 0.0f, false, HaveMountingsTagColor);
        SetStat(SheSuText.Get(), SheSuSlider.Get(), kLocked, 0.0f, false, HaveMountingsTagColor);
        SetStat(HuanDanSuDuText.Get(), HuanDanSuDuSlider.Get(), kLocked, 0.0f, false, HaveMountingsTagColor);
        SetStat(RongLiangText.Get(), RongLiangSlider.Get(), kLocked, 0.0f, false, HaveMountingsTagColor);
        return;
    }
    const Configs::WeaponData& w = mWeaponData;
    float damage = w.damage * static_cast<float>(w.ammo);
    if (bonus.damage != 0.0f) damage *= 1.0f + bonus.damage;
    const engine::Decimal damageText(static_cast<int64_t>(std::round(damage)));
    SetStat(ShangHaiText.Get(), ShangHaiSlider.Get(), StringUtil::FormatNumberToString(damageText),
            damage / AppConst::ShangHaiMax, bonus.damage != 0.0f, HaveMountingsTagColor);

    float accuracy = w.maxAccuracy;
    if (bonus.diffusion != 0.0f) accuracy *= 1.0f - bonus.diffusion;
    SetStat(JingZhuDuText.Get(), JingZhunDuSlider.Get(), engine::FloatToString(accuracy),
            (AppConst::JingZhunDuMax - accuracy) / AppConst::JingZhunDuMax, bonus.diffusion != 0.0f,
            HaveMountingsTagColor);

    float rate = w.firingRate;
    if (bonus.firingRate != 0.0f) rate *= 1.0f + bonus.firingRate;
    SetStat(SheSuText.Get(), SheSuSlider.Get(), engine::FloatToString(rate), rate / AppConst::SheSuMax,
            bonus.firingRate != 0.0f, HaveMountingsTagColor);

    float reload = w.replacementTime;
    if (bonus.replacementTime != 0.0f) reload *= 1.0f - bonus.replacementTime;
    SetStat(HuanDanSuDuText.Get(), HuanDanSuDuSlider.Get(), engine::FloatToString(reload),
            (AppConst::HuanDanShiJiangMax - reload) / AppConst::HuanDanShiJiangMax, bonus.replacementTime != 0.0f,
            HaveMountingsTagColor);

    float capacity = w.capacity;
    if (bonus.capacity != 0.0f) capacity = std::floor(capacity * (1.0f + bonus.capacity));
    SetStat(RongLiangText.Get(), RongLiangSlider.Get(), engine::FloatToString(capacity),
            capacity / AppConst::RongLiangMax, bonus.capacity != 0.0f, HaveMountingsTagColor);
}
