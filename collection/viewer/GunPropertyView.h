#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "data/config/WeaponData.h"
#include "engine/core/Ref.h"
#include "engine/ui/widgets/Button.h"
#include "engine/gfx/Color.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/widgets/RawImage.h"
#include "engine/ui/widgets/Slider.h"
#include "engine/ui/text/Text.h"
#include "framework/ui/UIComponent.h"

namespace engine {
class Camera;
class RenderTexture;
}  // namespace engine

/// The stat panel of a gun: its icon, level, name, output and five stats with their bars. The
/// equipped gun shows its attachment bonuses in green, except in the new-gun pop-up.
///
/// Two variants. The picture variant (Icon set) shows the gun's icon. The model variant (the gun
/// viewer) puts a "_UI" copy of the gun's model far outside the canvas, on the preview layer, and
/// its own camera draws that layer into a render texture that ModelImage shows, so pop-ups and the
/// guide cover the model like any picture. The copy belongs to the panel: it goes whenever the
/// panel is disabled or destroyed, so no hide path leaves it turning above the scene.
class GunPropertyView : public UIComponent {
public:
    static constexpr uint32_t kHooks = engine::Hook::LateUpdate;
    /// Where the copy stands: far above anything the scene's cameras see.
    static constexpr float kModelHeight = 10000.0f;

    /// The preview camera's transform (made by the panel in the model variant).
    engine::Ref<engine::Transform> _weaponCamera;
    /// The gun's icon (the picture variant).
    engine::Ref<engine::Image> Icon;
    /// Shows what the preview camera draws (the model variant).
    engine::Ref<engine::RawImage> ModelImage;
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
    /// The model copy, or null.
    engine::GameObject* GetWeapon() const { return mWeapon3D.Get(); }
    /// Destroys the model copy.
    void ClearGun();
    engine::Camera* PreviewCamera() const;
    const std::shared_ptr<engine::RenderTexture>& PreviewTexture() const { return mTexture; }
    const Configs::WeaponData& WeaponData() const { return mWeaponData; }

    /// Follows attachment changes while shown.
    void OnEnable() override;
    void OnDisable() override;
    /// Keeps the render texture at the pixel size the picture takes on screen.
    void LateUpdate() override;
    void OnDestroyThis() override;
    void RemoveAllListen() override {}

private:
    void OnEquipOnePendant();
    void ShowModel(bool isLock);
    void EnsureCamera();
    void FitTexture();
    void FrameModel();
    /// Keeps the upright cylinder the copy turns in (the camera frames that).
    void FrameCorners(engine::GameObject& model, engine::GameObject& pivot);
    /// How far the camera stands back along dir for the turning copy to fit its picture.
    float FitDistance(const engine::Camera& camera, const glm::vec3& dir) const;

public:
    /// Turns the copy about its vertical axis through its middle.
    void Turn(float degrees);
    /// Puts what was mounted on the copy (a muzzle effect) on the preview layer too.
    void RefreshLayer();

private:
    Configs::WeaponData mWeaponData;
    uint32_t mGunId = 0;
    bool _isLocked = false;
    engine::Ref<engine::GameObject> mWeapon3D;
    engine::Ref<engine::GameObject> mCameraObject;
    std::shared_ptr<engine::RenderTexture> mTexture;
    glm::vec3 mFrameCenter{0.0f};
    float mFrameRadius = 1.0f;
    float mFrameReach = 1.0f;       // farthest mesh corner from the turning axis
    float mFrameHalfHeight = 0.5f;  // half the meshes' height
    bool mFramed = false;
    int mModelAge = 0;
    engine::Ref<engine::GameObject> mPivot;
};
