/*
 * Places and colours the crosshair each frame and shows a dial in its stead during a reload. Start
 * shapes the arms for the equipped gun and leaves in mStaProsDis their smallest distance from the
 * centre, to which Update adds the camera's current spread. The reload events fade between sight
 * and dial, while Update fills the dial from the times OnWeaponReload stored. Arms 0 to 3 stand
 * for up, right, down and left.
 */
#include "battle/weapon/FrontSight.h"

#include <algorithm>

#include "battle/weapon/WeaponCameraControl.h"
#include "collection/economy/PlayerMixProxy.h"
#include "data/config/GameConfigManager.h"
#include "data/config/WeaponData.h"
#include "data/player/GameDB.h"
#include "engine/core/Time.h"
#include "engine/ui/canvas/Camera.h"
#include "engine/ui/canvas/CanvasGroup.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/layout/RectTransform.h"
#include "engine/ui/layout/RectTransformUtility.h"
#include "engine/ui/canvas/UiAnimation.h"
#include "framework/services/EventManger.h"
#include "framework/services/GameEvent.h"
#include "framework/ui/UITools.h"

engine::RectTransform* FrontSight::Rect(const engine::Ref<engine::GameObject>& go) const
{
    return go ? dynamic_cast<engine::RectTransform*>(go->transform()) : nullptr;
}

engine::CanvasGroup* FrontSight::Group(const engine::Ref<engine::GameObject>& go) const
{
    return go ? go->GetComponent<engine::CanvasGroup>() : nullptr;
}

void FrontSight::Start()
{
    if (engine::GameObject* ui = engine::GameObject::FindWithTag("GuiCamera"))
        mGuiCamera = ui->GetComponent<engine::Camera>();
    // Stays 0 when the player data, the weapon table or the gun's row is missing; ShapeArms then
    // leaves the arms as they were laid out.
    int type = 0;
    if (GameDB::HasInstance() && GameDB::Instance().PlayerMixProxy && GameConfigManager::Instance().CfgWeapon) {
        const uint32_t gun = GameDB::Instance().PlayerMixProxy->GetCurEquipGun();
        if (const Configs::WeaponData* row = GameConfigManager::Instance().CfgWeapon->Item(static_cast<long long>(gun))) {
            type = row->weaponType;
        }
    }
    ShapeArms(type);
}

void FrontSight::ShapeArms(int weaponType)
{
    // A short list or an empty entry gives null, and the helpers below then skip that arm or
    // measure it as 0.
    auto arm = [&](size_t i) -> engine::Image* { return i < FSCrossList.size() ? FSCrossList[i].Get() : nullptr; };
    auto armRect = [&](size_t i) -> engine::RectTransform* {
        engine::Image* img = arm(i);
        return img ? dynamic_cast<engine::RectTransform*>(img->transform()) : nullptr;
    };
    auto size = [&](size_t i, float w, float h, const char* sprite) {
        if (engine::RectTransform* r = armRect(i)) r->SetSizeDelta({w, h});
        if (engine::Image* img = arm(i)) UITools::FillIcon(sprite, img, false);
    };
    auto rotate = [&](size_t i, const glm::vec3& euler) {
        if (engine::RectTransform* r = armRect(i)) r->SetLocalEulerAngles(euler);
    };
    auto halfWidth = [&](size_t i) {
        engine::RectTransform* r = armRect(i);
        return r ? r->sizeDelta().x * 0.5f : 0.0f;
    };
    auto halfHeight = [&](size_t i) {
        engine::RectTransform* r = armRect(i);
        return r ? r->sizeDelta().y * 0.5f : 0.0f;
    };
    auto fourArms = [&](float w, float h, const char* sprite) {
        // One sprite serves all four arms, turned a quarter further for each.
        rotate(0, {0, 0, 0});
        rotate(1, {0, 0, -90});
        rotate(2, {0, 0, 180});
        rotate(3, {0, 0, 90});
        for (size_t i = 0; i < 4; ++i) size(i, w, h, sprite);
        // Read after the sizes are set. The upright arm's height points away from the centre, so a
        // height of 26 gives 13, which puts its inner edge at the centre when the spread is 0.
        mStaProsDis = halfHeight(0);
    };
    switch (weaponType) {
    case 1:
    case 2:
        // Handguns: only the side arms.
        for (size_t i : {size_t{0}, size_t{2}}) {
            if (engine::Image* img = arm(i)) {
                // Hidden through a canvas group because Update writes the image colour with alpha
                // 1 each frame and would undo a hide done by colour.
                engine::CanvasGroup* g = img->GetComponent<engine::CanvasGroup>();
                if (!g) g = img->gameObject()->AddComponent<engine::CanvasGroup>();
                g->alpha = 0.0f;
            }
        }
        // Half turns about x and z together equal one about y, so the left arm becomes the mirror
        // image of the right one.
        rotate(3, {180, 0, 180});
        size(1, 35, 21, WeaponImage1);
        size(3, 35, 21, WeaponImage1);
        // These arms lie sideways, so the width counts here: 35 gives 17.5.
        mStaProsDis = halfWidth(1);
        break;
    case 3: fourArms(41, 26, WeaponImage3); break;
    case 4: fourArms(65, 19, WeaponImage4); break;
    case 6: fourArms(65, 60, WeaponImage7); break;
    // Other types keep their images, sizes and angles; only the distance is taken, from the right
    // arm's present width.
    default: mStaProsDis = halfWidth(1); break;
    }
}

void FrontSight::OnEnable()
{
    if (engine::CanvasGroup* dial = Group(ReloadView)) dial->alpha = 0.0f;
    auto& ev = EventManger::Instance();
    ev.Register(GameEvent::WEAPON_RELOAD, EventFunc(this, &FrontSight::OnWeaponReload));
    ev.Register(GameEvent::WEAPON_RELOAD_FINISH, EventFunc(this, &FrontSight::OnWeaponReloadFinish));
    mRegistered = true;
}

void FrontSight::OnDisable()
{
    if (!mRegistered) return;
    auto& ev = EventManger::Instance();
    ev.Unregister(GameEvent::WEAPON_RELOAD, EventFunc(this, &FrontSight::OnWeaponReload));
    ev.Unregister(GameEvent::WEAPON_RELOAD_FINISH, EventFunc(this, &FrontSight::OnWeaponReloadFinish));
    mRegistered = false;
}

void FrontSight::OnWeaponReload(const engine::Args& args)
{
    // This start time also serves as the running flag: above 0 Update fills the dial, and -1 stops
    // it.
    mShowReloadTime = engine::Time::time();
    // Holds the length of the reload, not a clock time; Update compares it with the time elapsed.
    mHideReloadTime = engine::ArgFloat(args, 0);
    if (engine::Image* fill = FillItem.Get()) fill->SetFillAmount(0.0f);
    if (engine::CanvasGroup* dial = Group(ReloadView)) engine::UiTweens::Fade(dial, 1.0f, 0.2f);
    if (engine::CanvasGroup* sight = Group(FSObject)) engine::UiTweens::Fade(sight, 0.0f, 0.2f);
}

void FrontSight::OnWeaponReloadFinish()
{
    // Only the views fade here; the filling ends by its own clock in Update.
    if (engine::CanvasGroup* dial = Group(ReloadView)) engine::UiTweens::Fade(dial, 0.0f, 0.2f);
    if (engine::CanvasGroup* sight = Group(FSObject)) engine::UiTweens::Fade(sight, 1.0f, 0.2f);
}

void FrontSight::Update()
{
    WeaponCameraControl* cam = WeaponCameraControl::instance();
    // Without a weapon camera nothing below runs, so the dial does not fill either.
    if (!cam) return;
    if (engine::RectTransform* parent = Rect(ParentObject)) {
        glm::vec2 local(0.0f);
        // The camera gives a screen point, but both views are placed in the parent's local space.
        // Sight and dial get the same spot, so one fades into the other in place.
        engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(parent, cam->CenterPoint(), mGuiCamera.Get(),
                                                                         local);
        for (engine::RectTransform* r : {Rect(FSObject), Rect(ReloadView)}) {
            if (r) r->SetLocalPosition(glm::vec3(local, 0.0f));
        }
    }
    const engine::Color c = cam->IsTriggerDown() ? engine::Color(1, 0, 0, 1) : engine::Color(1, 1, 1, 1);
    // The lock marks share the trigger colour but take their opacity from the hit flag, with
    // values below 0 held at 0.
    for (auto& r : FSLockList) {
        if (engine::Image* img = r.Get())
            img->SetColor(engine::Color(c.r, c.g, c.b, std::max(0.0f, cam->ShowHitFlagAlpha())));
    }
    // With a spread of 10 and a base of 13, d is 23 and the arms stand at (0, 23), (23, 0), (0,
    // -23) and (-23, 0).
    const float d = cam->CrossHairSpread() + mStaProsDis;
    const glm::vec3 at[4] = {{0, d, 0}, {d, 0, 0}, {0, -d, 0}, {-d, 0, 0}};
    for (size_t i = 0; i < FSCrossList.size() && i < 4; ++i) {
        engine::Image* img = FSCrossList[i].Get();
        if (!img) continue;
        img->transform()->SetLocalPosition(at[i]);
        img->SetColor(c);
    }
    if (engine::Image* p = FSPoint.Get()) p->SetColor(c);
    if (mShowReloadTime > 0.0f) {
        const float t = engine::Time::time() - mShowReloadTime;
        // Tested before the division below, so a reload length of 0 ends here and is never divided
        // by. For a 2 s reload, 0.5 s elapsed fills a quarter.
        if (t >= mHideReloadTime) {
            mShowReloadTime = -1.0f;  // the dial keeps its last fill
        } else if (engine::Image* fill = FillItem.Get()) {
            fill->SetFillAmount(std::clamp(t / mHideReloadTime, 0.0f, 1.0f));
        }
    }
}
