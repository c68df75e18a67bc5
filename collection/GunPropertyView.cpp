/*
 * Fills a gun's stat panel and, where the view has a model image and no icon, renders a 3D copy of
 * the gun into a texture. UpdateData is the way in: it copies the gun's config row and remembers
 * the gun and its lock state, so an attachment change can run it again. The 3D copy and its camera
 * stand at the scene root, not under this component, so this class has to destroy them itself. The
 * copy goes on every disable and change of gun, while the camera is made once and kept until the
 * component is destroyed.
 */
#include "collection/GunPropertyView.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "battle/WeaponBase.h"
#include "collection/PlayerMixProxy.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/render/CameraClear.h"
#include "engine/ui/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "data/config/AppConst.h"
#include "data/config/GameConfigManager.h"
#include "data/player/GameDB.h"
#include "data/player/LogicUtil.h"
#include "engine/data/Format.h"
#include "engine/data/NumberText.h"
#include "framework/EventManger.h"
#include "framework/EventName.h"
#include "framework/LanguageUtil.h"
#include "framework/Log.h"
#include "framework/StringUtil.h"
#include "framework/ui/UITools.h"

namespace {

constexpr const char* kLocked = "???";

// Writes one stat row; the text or the bar may be missing. The colour is set in both cases, since
// the panel is reused and would otherwise keep the bonus colour of the last gun. The bar is moved
// without notifying its listeners.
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
    // The handler is built anew, so it must name the same object and method as in OnEnable to
    // match the registered one.
    EventManger::Instance().Unregister(EventName::EVENT_EQUIP_ONE_PENDANT,
                                       EventFunc(this, &GunPropertyView::OnEquipOnePendant));
    // Enabling again does not bring the model back; the next UpdateData does.
    ClearGun();
}

void GunPropertyView::OnDestroyThis()
{
    ClearGun();
    if (engine::GameObject* cam = mCameraObject.Get()) engine::Object::Destroy(cam);
    // Cleared so that EnsureCamera would build a new camera instead of relying on the destroyed
    // one.
    mCameraObject = {};
    _weaponCamera = {};
}

void GunPropertyView::ClearGun()
{
    if (engine::GameObject* model = mWeapon3D.Get()) engine::Object::Destroy(model);
    mWeapon3D = {};
}

engine::Camera* GunPropertyView::PreviewCamera() const
{
    engine::GameObject* cam = mCameraObject.Get();
    return cam ? cam->GetComponent<engine::Camera>() : nullptr;
}

namespace {

// Falls back to layer 0 when the project has no such layer, because a shift by -1 in the culling
// mask would be undefined. Layer 5, for example, gives the mask 32. The camera and the model both
// ask here, so they agree in either case.
int PreviewLayer()
{
    const int layer = engine::LayerMask::NameToLayer("Preview");
    return layer < 0 ? 0 : layer;
}

// A layer applies to one object and is not inherited, so each part of the gun needs it or the
// preview camera would skip that part. The transform must not be null.
void SetLayerRecursively(engine::Transform* t, int layer)
{
    t->gameObject()->SetLayer(layer);
    for (int i = 0; i < t->childCount(); ++i) SetLayerRecursively(t->GetChild(i), layer);
}

}  // namespace

void GunPropertyView::EnsureCamera()
{
    if (mCameraObject.Get()) return;
    // At the scene root: the copy and its camera stand outside the canvas.
    engine::GameObject* go = engine::GameObject::Create("GunViewerCamera");
    auto* cam = go->AddComponent<engine::Camera>();
    cam->fieldOfView = 40.0f;
    cam->nearClipPlane = 0.05f;
    cam->farClipPlane = 100.0f;
    cam->cullingMask = 1u << PreviewLayer();
    cam->depth = -10.0f;
    auto* clear = go->AddComponent<engine::CameraClear>();
    clear->clearFlags = engine::CameraClearFlags::SolidColor;
    // With alpha 0 the texture stays transparent around the gun.
    clear->backgroundColor = engine::Color(0.0f, 0.0f, 0.0f, 0.0f);
    // Placed relative to the model, which ShowModel puts at the same kModelHeight: 0.1 above it
    // and 1.2 away along z. Change the two positions together.
    go->transform()->SetPosition(glm::vec3(0.0f, kModelHeight + 0.1f, -1.2f));
    // Only a starting size; FitTexture below replaces it with the image's own.
    mTexture = std::make_shared<engine::RenderTexture>(256, 256);
    cam->targetTexture = mTexture;
    mCameraObject = engine::Ref<engine::GameObject>(go);
    _weaponCamera = engine::Ref<engine::Transform>(go->transform());
    if (engine::RawImage* image = ModelImage.Get()) image->SetTexture(mTexture);
    FitTexture();
}

// Matches the texture to the pixels the image covers on screen, so the gun is neither blurred nor
// stretched. A 300 by 200 rect at a canvas scale of 1.5 gives 450 by 300. A collapsed rect still
// gives 1 by 1, and without a canvas the scale counts as 1.
void GunPropertyView::FitTexture()
{
    engine::RawImage* image = ModelImage.Get();
    if (!image || !mTexture) return;
    auto* rt = dynamic_cast<engine::RectTransform*>(image->transform());
    engine::Canvas* canvas = image->canvas();
    if (!rt) return;
    const float scale = canvas && canvas->rootCanvas() ? canvas->rootCanvas()->scaleFactor() : 1.0f;
    const int w = std::max(1, static_cast<int>(std::lround(rt->rect().width * scale)));
    const int h = std::max(1, static_cast<int>(std::lround(rt->rect().height * scale)));
    // Runs every frame through LateUpdate, so the texture is resized only when the size has really
    // changed.
    if (mTexture->width() != w || mTexture->height() != h) mTexture->Resize(w, h);
}

void GunPropertyView::LateUpdate()
{
    if (mTexture) FitTexture();
}

void GunPropertyView::ShowModel(bool isLock)
{
    // The old copy goes first, so a missing model leaves the preview empty instead of showing the
    // previous gun.
    ClearGun();
    EnsureCamera();
    auto tpl = engine::Resources::Load<engine::Template>("weapons/" + mWeaponData.model);
    if (!tpl) {
        Log::Warning("GunPropertyView: no model weapons/" + mWeaponData.model);
        return;
    }
    engine::GameObject* go = engine::Instantiate(*tpl, nullptr, false);
    if (!go) return;
    // The weapon model knows a viewer copy by this suffix: it takes the viewer's camera, not the
    // main one, and turns by itself.
    go->SetName(go->name() + "_UI");
    go->transform()->SetPosition(glm::vec3(0.0f, kModelHeight, 0.0f));
    SetLayerRecursively(go->transform(), PreviewLayer());
    if (WeaponBase* gun = go->GetComponent<WeaponBase>()) gun->SetConfig(mWeaponData);
    if (isLock) {
        auto mask = engine::Resources::Load<engine::Material>("effects/MaskBlack");
        for (engine::MeshRenderer* r : go->GetComponentsInChildren<engine::MeshRenderer>(true)) {
            // The mask fills as many slots as the renderer had: one with three materials gets it
            // three times, so no part of a locked gun keeps its own look.
            r->SetSharedMaterials(std::vector<std::shared_ptr<engine::Material>>(r->sharedMaterials().size(), mask));
        }
    }
    mWeapon3D = engine::Ref<engine::GameObject>(go);
    WeaponBase::ChangeGunEffect(go, mWeaponData.weaponType);
}

void GunPropertyView::OnEquipOnePendant()
{
    // An id of 0 means no gun has been shown yet, so there is nothing to refresh.
    if (mGunId != 0) UpdateData(mGunId, _isLocked);
}

void GunPropertyView::UpdateData(uint32_t gunId, bool isLock)
{
    uint32_t equipped = 0;
    if (GameDB::HasInstance() && GameDB::Instance().PlayerMixProxy) {
        equipped = GameDB::Instance().PlayerMixProxy->GetCurEquipGun();
    }
    // Attachments belong to the equipped gun, so any other gun shows its plain values.
    const bool equippedBonus = gunId == equipped && !isGunUnlockWin;
    const GameConfigManager& cfg = GameConfigManager::Instance();
    const Configs::WeaponData* row = cfg.CfgWeapon ? cfg.CfgWeapon->Item(std::to_string(gunId)) : nullptr;
    // An unknown gun gets a default row, so the panel does not go on showing the previous gun's
    // data.
    mWeaponData = row ? *row : Configs::WeaponData{};
    mGunId = gunId;
    _isLocked = isLock;
    if (engine::Text* text = GunNameText.Get()) text->SetText(LanguageUtil::GetLanguage(mWeaponData.weaponName));
    if (engine::Text* text = LevelText.Get()) text->SetText(std::to_string(mWeaponData.id));
    // The icon wins: with both widgets set, no model or camera is made.
    if (engine::Image* icon = Icon.Get()) {
        UITools::FillIcon(mWeaponData.icon, icon, true);
        icon->SetColor(isLock ? engine::Color::black() : engine::Color::white());
    } else if (ModelImage.Get()) {
        ShowModel(isLock);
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
    // Name, picture, type and output are already filled at this point; only the five stats are
    // hidden.
    if (isLock) {
        SetStat(ShangHaiText.Get(), ShangHaiSlider.Get(), kLocked, 0.0f, false, HaveMountingsTagColor);
        SetStat(JingZhuDuText.Get(), JingZhunDuSlider.Get(), kLocked, 0.0f, false, HaveMountingsTagColor);
        SetStat(SheSuText.Get(), SheSuSlider.Get(), kLocked, 0.0f, false, HaveMountingsTagColor);
        SetStat(HuanDanSuDuText.Get(), HuanDanSuDuSlider.Get(), kLocked, 0.0f, false, HaveMountingsTagColor);
        SetStat(RongLiangText.Get(), RongLiangSlider.Get(), kLocked, 0.0f, false, HaveMountingsTagColor);
        return;
    }
    const Configs::WeaponData& w = mWeaponData;
    // Damage times ammo, then the bonus as a fraction: 10 damage with 6 ammo and a bonus of 0.25
    // gives 60, then 75. The text is rounded, while the bar uses the exact value.
    float damage = w.damage * static_cast<float>(w.ammo);
    if (bonus.damage != 0.0f) damage *= 1.0f + bonus.damage;
    const engine::Decimal damageText(static_cast<int64_t>(std::round(damage)));
    SetStat(ShangHaiText.Get(), ShangHaiSlider.Get(), StringUtil::FormatNumberToString(damageText),
            damage / AppConst::ShangHaiMax, bonus.damage != 0.0f, HaveMountingsTagColor);

    // A smaller value is better here, so the bonus lowers it and the bar is inverted. If the
    // maximum were 10, a value of 4 with a bonus of 0.25 would become 3 and the bar would grow
    // from 0.6 to 0.7.
    float accuracy = w.maxAccuracy;
    if (bonus.diffusion != 0.0f) accuracy *= 1.0f - bonus.diffusion;
    SetStat(JingZhuDuText.Get(), JingZhunDuSlider.Get(), engine::FloatToString(accuracy),
            (AppConst::JingZhunDuMax - accuracy) / AppConst::JingZhunDuMax, bonus.diffusion != 0.0f,
            HaveMountingsTagColor);

    float rate = w.firingRate;
    if (bonus.firingRate != 0.0f) rate *= 1.0f + bonus.firingRate;
    SetStat(SheSuText.Get(), SheSuSlider.Get(), engine::FloatToString(rate), rate / AppConst::SheSuMax,
            bonus.firingRate != 0.0f, HaveMountingsTagColor);

    // Less is better again: 2 with a bonus of 0.1 becomes 1.8, and the bar grows.
    float reload = w.replacementTime;
    if (bonus.replacementTime != 0.0f) reload *= 1.0f - bonus.replacementTime;
    SetStat(HuanDanSuDuText.Get(), HuanDanSuDuSlider.Get(), engine::FloatToString(reload),
            (AppConst::HuanDanShiJiangMax - reload) / AppConst::HuanDanShiJiangMax, bonus.replacementTime != 0.0f,
            HaveMountingsTagColor);

    float capacity = w.capacity;
    // Rounded down to whole rounds, so 30 with a bonus of 0.25 is 37.5 and shows 37. The bar uses
    // the rounded value too.
    if (bonus.capacity != 0.0f) capacity = std::floor(capacity * (1.0f + bonus.capacity));
    SetStat(RongLiangText.Get(), RongLiangSlider.Get(), engine::FloatToString(capacity),
            capacity / AppConst::RongLiangMax, bonus.capacity != 0.0f, HaveMountingsTagColor);
}
