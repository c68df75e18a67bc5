/*
 * Fills the gun stat panel and, when no icon is set, draws a turning model of the gun into a
 * texture. UpdateData copies the gun's config row, writes the texts and bars, and calls ShowModel,
 * which builds the copy under a pivot that EnsureCamera makes once along with the camera and
 * texture. LateUpdate then sizes the texture, measures the copy after a few frames, turns it and
 * places the camera from the measured cylinder. The copy goes on disable, while camera and pivot
 * stay until the panel is destroyed. An attachment change reruns UpdateData with the remembered
 * gun and lock state.
 */
#include "collection/viewer/GunPropertyView.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>
#include <string>

#include "collection/economy/PlayerMixProxy.h"
#include "collection/viewer/ViewerGun.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/render/scene/CameraClear.h"
#include "engine/gfx/Material.h"
#include "engine/render/scene/Mesh.h"
#include "engine/render/scene/MeshFilter.h"
#include "engine/render/scene/MeshRenderer.h"
#include "engine/gfx/RenderTexture.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/ui/canvas/Camera.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/layout/RectTransform.h"
#include "data/config/AppConst.h"
#include "data/config/GameConfigManager.h"
#include "data/player/GameDB.h"
#include "data/player/LogicUtil.h"
#include "engine/data/Format.h"
#include "engine/data/NumberText.h"
#include "framework/services/EventManger.h"
#include "framework/services/EventName.h"
#include "framework/util/LanguageUtil.h"
#include "framework/services/Log.h"
#include "framework/util/StringUtil.h"
#include "framework/ui/UITools.h"

namespace {

constexpr const char* kLocked = "???";

// Either widget may be null and is then skipped. The colour is written on each call, not only for
// a bonus, because the same text is reused for the next gun and would otherwise keep the bonus
// colour. The bar is set without notifying, so listeners on the slider don't take a refresh for
// user input.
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

// Only the listener is restored here. OnDisable destroyed the model copy, so a panel shown again
// needs an UpdateData call to get its model back.
void GunPropertyView::OnEnable()
{
    EventManger::Instance().Register(EventName::EVENT_EQUIP_ONE_PENDANT,
                                     EventFunc(this, &GunPropertyView::OnEquipOnePendant));
}

void GunPropertyView::OnDisable()
{
    EventManger::Instance().Unregister(EventName::EVENT_EQUIP_ONE_PENDANT,
                                       EventFunc(this, &GunPropertyView::OnEquipOnePendant));
    ClearGun();
}

void GunPropertyView::OnDestroyThis()
{
    // The copy hangs under the pivot, so it goes first. Camera and pivot stand at the scene root
    // rather than under the panel, so destroying the panel would not take them along.
    ClearGun();
    if (engine::GameObject* cam = mCameraObject.Get()) engine::Object::Destroy(cam);
    if (engine::GameObject* pivot = mPivot.Get()) engine::Object::Destroy(pivot);
    mPivot = {};
    mCameraObject = {};
    _weaponCamera = {};
}

// Can be called with no copy present. The pivot, camera and texture are kept, so the next
// ShowModel can reuse them.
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

int PreviewLayer()
{
    const int layer = engine::LayerMask::NameToLayer("Preview");
    // A negative result means the layer isn't defined. It must not reach the callers, which shift
    // 1u by this number, and a negative shift is undefined in C++.
    return layer < 0 ? 0 : layer;
}

void SetLayerRecursively(engine::Transform* t, int layer)
{
    t->gameObject()->SetLayer(layer);
    for (int i = 0; i < t->childCount(); ++i) SetLayerRecursively(t->GetChild(i), layer);
}

}  // namespace

// Does its work once: later calls return while the camera object lives, so pivot and texture are
// made exactly when the camera is. ModelImage is bound to the texture here only.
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
    // Zero alpha leaves the picture transparent around the gun, so the panel's background shows
    // through.
    clear->backgroundColor = engine::Color(0.0f, 0.0f, 0.0f, 0.0f);
    // Only a starting place; FrameModel moves the camera as soon as there is a copy to look at.
    go->transform()->SetPosition(glm::vec3(0.0f, kModelHeight + 0.1f, -1.2f));
    mTexture = std::make_shared<engine::RenderTexture>(256, 256);
    cam->targetTexture = mTexture;
    mCameraObject = engine::Ref<engine::GameObject>(go);
    engine::GameObject* pivot = engine::GameObject::Create("GunViewerPivot");
    pivot->transform()->SetPosition(glm::vec3(0.0f, kModelHeight, 0.0f));
    pivot->SetLayer(PreviewLayer());
    mPivot = engine::Ref<engine::GameObject>(pivot);
    _weaponCamera = engine::Ref<engine::Transform>(go->transform());
    if (engine::RawImage* image = ModelImage.Get()) image->SetTexture(mTexture);
    FitTexture();
}

void GunPropertyView::FitTexture()
{
    engine::RawImage* image = ModelImage.Get();
    if (!image || !mTexture) return;
    auto* rt = dynamic_cast<engine::RectTransform*>(image->transform());
    engine::Canvas* canvas = image->canvas();
    if (!rt) return;
    // Layout units times the root canvas's scale give screen pixels: a picture 300 wide at scale
    // 1.5 needs a texture 450 wide. Without a root canvas the units count as pixels.
    const float scale = canvas && canvas->rootCanvas() ? canvas->rootCanvas()->scaleFactor() : 1.0f;
    // At least one pixel each way, since a rect that has no layout yet can measure zero.
    const int w = std::max(1, static_cast<int>(std::lround(rt->rect().width * scale)));
    const int h = std::max(1, static_cast<int>(std::lround(rt->rect().height * scale)));
    // This runs every frame, so the texture is resized only when the size really changed.
    if (mTexture->width() != w || mTexture->height() != h) mTexture->Resize(w, h);
}

void GunPropertyView::LateUpdate()
{
    // The texture exists only once ShowModel has run, so the icon variant stops here.
    if (!mTexture) return;
    FitTexture();
    FrameModel();
}

void GunPropertyView::Turn(float degrees)
{
    if (engine::GameObject* pivot = mPivot.Get()) {
        pivot->transform()->Rotate(glm::vec3(0.0f, 1.0f, 0.0f), degrees, engine::Space::World);
    }
}

// Runs each frame while a copy exists. Until the copy is measured, the camera looks at the pivot
// and uses whatever frame sizes are stored: the defaults or those of the previous gun.
void GunPropertyView::FrameModel()
{
    engine::GameObject* model = mWeapon3D.Get();
    engine::GameObject* cam = mCameraObject.Get();
    engine::GameObject* pivot = mPivot.Get();
    if (!model || !cam || !pivot) return;
    // The panel turns the copy about its middle itself; the model's own turning would swing it
    // round its grip.
    if (ViewerGun* gun = model->GetComponent<ViewerGun>()) gun->StopSelfRotate();
    // Measuring waits for the third call after ShowModel. If no mesh is found then, mFramed stays
    // false and each later call tries again.
    if (!mFramed && ++mModelAge >= 3) FrameCorners(*model, *pivot);
    // Turning starts only after measuring, at 0.3 degrees a call, so a full turn takes 1200 calls.
    if (mFramed) Turn(0.3f);
    // From the side and a little above, far enough that the gun fits the picture at every turn.
    const glm::vec3 dir = glm::normalize(glm::vec3(-1.0f, -0.25f, 0.0f));
    engine::Camera* c = cam->GetComponent<engine::Camera>();
    const float distance = c ? FitDistance(*c, dir) : mFrameRadius * 3.0f;
    cam->transform()->SetPosition((mFramed ? mFrameCenter : pivot->transform()->position()) - dir * distance);
    cam->transform()->SetRotation(glm::quatLookAtLH(dir, glm::vec3(0.0f, 1.0f, 0.0f)));
    if (c) {
        // The clip planes enclose the cylinder closely. The box used by FitDistance has corners at
        // most about 1.42 radii from the centre, so 1.5 radii on each side cuts nothing off.
        c->nearClipPlane = std::max(0.01f, distance - mFrameRadius * 1.5f);
        c->farClipPlane = distance + mFrameRadius * 1.5f;
    }
}

void GunPropertyView::FrameCorners(engine::GameObject& model, engine::GameObject& pivot)
{
    // The weapon model pins a viewer copy's body to a fixed place, so what hangs under the body
    // turns about the body's upright axis and the rest about the pivot's. The camera looks at the
    // body's axis and keeps the upright cylinder that every mesh corner sweeps while it turns.
    ViewerGun* gun = model.GetComponent<ViewerGun>();
    engine::Transform* body = gun ? gun->ViewerBody() : nullptr;
    const glm::vec3 pivotAt = pivot.transform()->position();
    const glm::vec3 axis = body ? body->position() : pivotAt;
    // Horizontal gap between the two turning axes; zero when the model has no viewer body.
    const float apart = glm::length(glm::vec2(axis.x - pivotAt.x, axis.z - pivotAt.z));
    auto under = [body](engine::Transform* t) {
        for (; t && body; t = t->parent()) {
            if (t == body) return true;
        }
        return false;
    };
    // Each mesh corner in the world with whether it turns with the body.
    auto eachCorner = [&model, &under](const auto& use) {
        for (engine::MeshFilter* f : model.GetComponentsInChildren<engine::MeshFilter>(false)) {
            const auto& mesh = f->sharedMesh();
            if (!mesh) continue;
            const engine::Bounds& b = mesh->bounds();
            const bool withBody = under(f->transform());
            for (int i = 0; i < 8; ++i) {
                // The three low bits of i pick the sign on each axis: i = 5 sets bits 0 and 2 and
                // gives (+1, -1, +1).
                const glm::vec3 c = b.center + b.extents * glm::vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
                use(f->transform()->TransformPoint(c), withBody);
            }
        }
    };
    // Inverted limits, so the first corner replaces both. If they are still inverted after the
    // pass, there were no meshes.
    glm::vec3 lo(1e9f), hi(-1e9f);
    bool allWithBody = body != nullptr;
    eachCorner([&](const glm::vec3& w, bool withBody) {
        lo = glm::min(lo, w);
        hi = glm::max(hi, w);
        allWithBody = allWithBody && withBody;
    });
    if (hi.x < lo.x) return;
    if (allWithBody) {
        // Everything hangs under the body: its parts move together so that their middle stands on
        // the body's axis, and the gun turns in place instead of swinging round its grip.
        const glm::vec3 middle = (lo + hi) * 0.5f;
        const glm::vec3 shift(middle.x - axis.x, 0.0f, middle.z - axis.z);
        // The difference of two transformed points drops the body's position and leaves the shift
        // in the body's own space, with its rotation and scale accounted for. That is the space
        // the children's local positions use. With the middle 0.3 to the side of the axis, each
        // part moves back by 0.3 in the world.
        const glm::vec3 local = body->InverseTransformPoint(axis + shift) - body->InverseTransformPoint(axis);
        for (int i = 0; i < body->childCount(); ++i) {
            engine::Transform* part = body->GetChild(i);
            part->SetLocalPosition(part->localPosition() - local);
        }
    }
    float reach = 0.0f;
    // Measured again because the parts may just have moved. The shift had no vertical component,
    // so the heights in lo and hi still hold.
    eachCorner([&](const glm::vec3& w, bool withBody) {
        const glm::vec3 from = withBody ? axis : pivotAt;
        // A corner turning about the pivot can get as far from the body's axis as its own radius
        // plus the gap between the axes: radius 0.4 and gap 0.1 need a reach of 0.5.
        reach = std::max(reach, glm::length(glm::vec2(w.x - from.x, w.z - from.z)) + (withBody ? 0.0f : apart));
    });
    mFrameCenter = glm::vec3(axis.x, (lo.y + hi.y) * 0.5f, axis.z);
    // The lower limits keep a tiny or flat model from giving a zero radius, which would collapse
    // the clip range.
    mFrameReach = std::max(0.02f, reach);
    mFrameHalfHeight = std::max(0.01f, (hi.y - lo.y) * 0.5f);
    mFrameRadius = glm::length(glm::vec2(mFrameReach, mFrameHalfHeight));
    mFramed = true;
}

float GunPropertyView::FitDistance(const engine::Camera& camera, const glm::vec3& dir) const
{
    // The distance at which every corner of the box round the turning cylinder lies inside the
    // picture, a little in from its edges.
    const float margin = 0.92f;
    // Shrinking the tangent by the margin leaves a border of about 8 percent of the half picture
    // on each side.
    const float tanV = std::tan(glm::radians(camera.fieldOfView * 0.5f)) * margin;
    const float tanH = tanV * std::max(0.1f, camera.aspect());
    const glm::vec3 forward = dir;
    const glm::vec3 right = glm::normalize(glm::cross(glm::vec3(0.0f, 1.0f, 0.0f), forward));
    const glm::vec3 up = glm::cross(forward, right);
    float distance = 0.05f;
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 p(i & 1 ? mFrameReach : -mFrameReach, i & 2 ? mFrameHalfHeight : -mFrameHalfHeight,
                          i & 4 ? mFrameReach : -mFrameReach);
        const float depth = glm::dot(p, forward);
        // A corner lies at distance + depth in front of the camera and fits when its sideways
        // offset is at most tan times that, hence offset / tan - depth. With a 40 degree view,
        // aspect 1, reach 0.5 and half height 0.2, tanH is about 0.335. The worst corner has
        // offset 0.5 and depth -0.53, so the distance is about 2.03.
        distance =
            std::max({distance, std::abs(glm::dot(p, right)) / tanH - depth, std::abs(glm::dot(p, up)) / tanV - depth});
    }
    return distance;
}

// Replaces the copy. If the template can't be loaded, the panel is left without one and FrameModel
// does nothing.
void GunPropertyView::ShowModel(bool isLock)
{
    ClearGun();
    EnsureCamera();
    // Only the preview camera draws the copy: the scene's and the canvas's cameras leave its layer.
    const uint32_t previewBit = 1u << PreviewLayer();
    engine::Camera* own = PreviewCamera();
    for (engine::Camera* c : engine::Camera::allCameras()) {
        // Repeated for every new model, so cameras created since the last one lose the layer too.
        if (c != own) c->cullingMask &= ~previewBit;
    }
    auto tpl = engine::Resources::Load<engine::Template>("weapons/" + mWeaponData.model);
    if (!tpl) {
        Log::Warning("GunPropertyView: no model weapons/" + mWeaponData.model);
        return;
    }
    engine::GameObject* pivot = mPivot.Get();
    // Undoes the turning of the previous gun, so each one starts from the same angle.
    pivot->transform()->SetRotation(glm::quat(1, 0, 0, 0));
    engine::GameObject* go = engine::Instantiate(*tpl, pivot->transform(), false);
    if (!go) return;
    // The weapon model knows a viewer copy by this suffix: it takes the viewer's camera, not the
    // main one, and turns by itself.
    go->SetName(go->name() + "_UI");
    go->transform()->SetLocalPositionAndRotation(glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
    SetLayerRecursively(go->transform(), PreviewLayer());
    ViewerGun* gun = go->GetComponent<ViewerGun>();
    if (gun) gun->SetConfig(mWeaponData);
    if (isLock) {
        auto mask = engine::Resources::Load<engine::Material>("effects/MaskBlack");
        for (engine::MeshRenderer* r : go->GetComponentsInChildren<engine::MeshRenderer>(true)) {
            // One mask per existing material slot, so every part of the mesh turns black and not
            // just the first.
            r->SetSharedMaterials(std::vector<std::shared_ptr<engine::Material>>(r->sharedMaterials().size(), mask));
        }
    }
    // Must be stored before RefreshLayer below, which reaches the copy through it. Clearing
    // mFramed and mModelAge restarts the wait and the measuring for the new model.
    mWeapon3D = engine::Ref<engine::GameObject>(go);
    mFramed = false;
    mModelAge = 0;
    if (gun) gun->ShowEquippedGunEffect(mWeaponData.weaponType);
    // The effect call above may mount further objects after the layer was set. The preview camera
    // draws just that layer, so they need it as well.
    RefreshLayer();
}

void GunPropertyView::RefreshLayer()
{
    if (engine::GameObject* model = mWeapon3D.Get()) SetLayerRecursively(model->transform(), PreviewLayer());
}

void GunPropertyView::OnEquipOnePendant()
{
    // Zero means UpdateData hasn't shown a gun yet. In the model variant this rebuilds the copy,
    // so its turn starts over.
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
    // A gun without a config row is shown with default data, so nothing of the previous gun
    // remains.
    mWeaponData = row ? *row : Configs::WeaponData{};
    mGunId = gunId;
    _isLocked = isLock;
    if (engine::Text* text = GunNameText.Get()) text->SetText(LanguageUtil::GetLanguage(mWeaponData.weaponName));
    if (engine::Text* text = LevelText.Get()) text->SetText(std::to_string(mWeaponData.id));
    // The icon wins when both widgets are set; the model is built only without one.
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

    const Configs::MountingsData bonus =
        equippedBonus ? LogicUtil::GetCurrentMountingsTotalAddition() : Configs::MountingsData{};
    // The output shows for locked guns too.
    const engine::Decimal output = engine::Decimal::Floor(LogicUtil::GetGunOutputValueWithPrivilege(gunId));
    if (engine::Text* text = GunOutPutText.Get()) {
        text->SetText(engine::Format(LanguageUtil::GetLanguage("GunOutput"), StringUtil::FormatNumberToString(output)));
        // The bonus decides only the colour here; the number is displayed as LogicUtil returned
        // it, rounded down.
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
    // Only the text is rounded; the bar uses the exact value. Damage 12.5 with ammo 3 and a bonus
    // of 0.1 gives 41.25, shown as 41.
    const engine::Decimal damageText(static_cast<int64_t>(std::round(damage)));
    SetStat(ShangHaiText.Get(), ShangHaiSlider.Get(), StringUtil::FormatNumberToString(damageText),
            damage / AppConst::ShangHaiMax, bonus.damage != 0.0f, HaveMountingsTagColor);

    float accuracy = w.maxAccuracy;
    // Here a smaller number is better, so the bonus reduces it and the bar is inverted. A value of
    // 4 with a bonus of 0.25 becomes 3, and the bar grows.
    if (bonus.diffusion != 0.0f) accuracy *= 1.0f - bonus.diffusion;
    SetStat(JingZhuDuText.Get(), JingZhunDuSlider.Get(), engine::FloatToString(accuracy),
            (AppConst::JingZhunDuMax - accuracy) / AppConst::JingZhunDuMax, bonus.diffusion != 0.0f, HaveMountingsTagColor);

    float rate = w.firingRate;
    if (bonus.firingRate != 0.0f) rate *= 1.0f + bonus.firingRate;
    SetStat(SheSuText.Get(), SheSuSlider.Get(), engine::FloatToString(rate), rate / AppConst::SheSuMax,
            bonus.firingRate != 0.0f, HaveMountingsTagColor);

    float reload = w.replacementTime;
    // Treated like accuracy: the bonus shortens the time, and a shorter time fills more of the
    // bar.
    if (bonus.replacementTime != 0.0f) reload *= 1.0f - bonus.replacementTime;
    SetStat(HuanDanSuDuText.Get(), HuanDanSuDuSlider.Get(), engine::FloatToString(reload),
            (AppConst::HuanDanShiJiangMax - reload) / AppConst::HuanDanShiJiangMax, bonus.replacementTime != 0.0f,
            HaveMountingsTagColor);

    float capacity = w.capacity;
    // Rounded down to whole units, for the bar as well as the text: 30 with a bonus of 0.25 is
    // 37.5 and becomes 37. Without a bonus the config value is used unchanged.
    if (bonus.capacity != 0.0f) capacity = std::floor(capacity * (1.0f + bonus.capacity));
    SetStat(RongLiangText.Get(), RongLiangSlider.Get(), engine::FloatToString(capacity), capacity / AppConst::RongLiangMax,
            bonus.capacity != 0.0f, HaveMountingsTagColor);
}
