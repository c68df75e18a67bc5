#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Value.h"

namespace engine {
class Camera;
class CanvasGroup;
class Image;
class RectTransform;
}  // namespace engine

/// The crosshair: follows the aim point, opens with the gun's spread, turns red while the trigger
/// is held, shows the hit marker, and during a reload a filling dial instead of the crosshair.
class FrontSight : public engine::Behaviour {
public:
    static constexpr uint32_t kHooks = engine::Hook::Update;
    static constexpr const char* WeaponImage1 = "image/gshouqiang";
    static constexpr const char* WeaponImage3 = "image/gchongfeng";
    static constexpr const char* WeaponImage4 = "image/gpenzi";
    static constexpr const char* WeaponImage7 = "image/gju";

    engine::Ref<engine::GameObject> ParentObject;
    engine::Ref<engine::GameObject> FSObject;
    engine::Ref<engine::Image> FSPoint;
    /// Arms: 0 above, 1 right, 2 below, 3 left of the centre.
    std::vector<engine::Ref<engine::Image>> FSCrossList;
    std::vector<engine::Ref<engine::Image>> FSLockList;
    engine::Ref<engine::GameObject> ReloadView;
    engine::Ref<engine::Image> FillItem;

    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

    /// "WEAPON_RELOAD" [seconds]: the dial fills over that time.
    void OnWeaponReload(const engine::Args& args);
    /// "WEAPON_RELOAD_FINISH": the crosshair comes back.
    void OnWeaponReloadFinish();

    /// Shapes the arms for a weapon type (the equipped gun's at start).
    void ShapeArms(int weaponType);
    float baseDistance() const { return mStaProsDis; }
    float showReloadTime() const { return mShowReloadTime; }

private:
    engine::RectTransform* Rect(const engine::Ref<engine::GameObject>& go) const;
    engine::CanvasGroup* Group(const engine::Ref<engine::GameObject>& go) const;

    engine::Ref<engine::Camera> mGuiCamera;
    float mStaProsDis = 0.0f;
    float mShowReloadTime = -1.0f;
    float mHideReloadTime = -1.0f;
    bool mRegistered = false;
};
