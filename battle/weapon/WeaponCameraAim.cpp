// The aiming half of WeaponCameraControl: touches, the aim point, the punch offset, the hit flag
// and the crosshair spread. (Camera moves live in WeaponCameraControl.cpp.)

#include <algorithm>
#include <cmath>

#include "battle/modes/GameModeBase.h"
#include "battle/weapon/WeaponCameraControl.h"
#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/platform/Screen.h"
#include "engine/ui/canvas/Camera.h"
#include "engine/ui/events/EventSystem.h"
#include "framework/services/EventManger.h"
#include "framework/services/GameEvent.h"

// Turns finger drags into an aim point in screen pixels, and that point into a world direction
// through the main camera. OnGameStart centres the point, AimByDrag moves it, FollowScreenSize
// rescales it and AddAim keeps it on the screen. Punch and spread start as angles and are measured
// in pixels by projecting a rotated forward vector. These values are static, so they outlive a
// single component and keep their state until ResetStatics runs. Touches and game events arrive
// only between Start, which registers the handlers, and OnDestroy, which removes them.
float WeaponCameraControl::centerX = 0.0f;
float WeaponCameraControl::centerY = 0.0f;
float WeaponCameraControl::kickBackPunchAngle = 0.0f;
float WeaponCameraControl::accuracyMin = 0.0f;
float WeaponCameraControl::accuracyMax = 0.0f;
float WeaponCameraControl::accuracyCurrent = 0.0f;
float WeaponCameraControl::showHitFlagTime = -1.0f;
bool WeaponCameraControl::isMoving = false;
bool WeaponCameraControl::isTriggerDown = false;
bool WeaponCameraControl::isMouseDown = false;
engine::Ref<WeaponCameraControl> WeaponCameraControl::inst;

namespace {

// The 96 fallback keeps AimByDrag from dividing by zero and makes its scale factor 1 when the
// screen reports no density.
float ScreenDpi()
{
    const float dpi = engine::Screen::dpi();
    return dpi > 0.0f ? dpi : 96.0f;
}

bool InEditor()
{
    const auto p = engine::Application::platform();
    return p == engine::RuntimePlatform::OSXEditor || p == engine::RuntimePlatform::WindowsEditor ||
           p == engine::RuntimePlatform::LinuxEditor;
}

bool OnPhone()
{
    const auto p = engine::Application::platform();
    return p == engine::RuntimePlatform::Android || p == engine::RuntimePlatform::IPhonePlayer;
}

}  // namespace

void WeaponCameraControl::ResetStatics()
{
    centerX = centerY = kickBackPunchAngle = 0.0f;
    accuracyMin = accuracyMax = accuracyCurrent = 0.0f;
    showHitFlagTime = -1.0f;
    isMoving = isTriggerDown = isMouseDown = false;
    inst.Reset();
}

void WeaponCameraControl::SetAccuracy(float min, float max, float current)
{
    accuracyMin = min;
    accuracyMax = max;
    accuracyCurrent = current;
}

// Stores only the start time; Update derives the alpha from it, so another hit during a fade
// restarts the fade.
void WeaponCameraControl::ShowHitFlag()
{
    showHitFlagTime = engine::Time::time();
}

// Unit vector from the main camera through the aim point at depth 1. Without a camera it is +z,
// and a zero-length difference falls back to the camera's forward, so the division never sees
// zero.
glm::vec3 WeaponCameraControl::getAimDir()
{
    engine::Camera* main = engine::Camera::main();
    if (!main) return {0.0f, 0.0f, 1.0f};
    const glm::vec3 from = main->transform()->position();
    const glm::vec3 to = main->ScreenToWorldPoint(glm::vec3(centerX, GetCenterY(), 1.0f));
    const glm::vec3 d = to - from;
    const float len = glm::length(d);
    return len > 0.0f ? d / len : main->transform()->forward();
}

// Aim point as a fraction of the screen: x 480 on a width of 1920 gives 0.25. The floor of 1
// avoids dividing by a zero size.
glm::vec2 WeaponCameraControl::getAimRatio()
{
    const float w = static_cast<float>(std::max(engine::Screen::width(), 1));
    const float h = static_cast<float>(std::max(engine::Screen::height(), 1));
    return {centerX / w, GetCenterY() / h};
}

// Looked up on first use and cached, so it also works for a call that comes before Start.
engine::Camera* WeaponCameraControl::OwnCamera()
{
    if (!mCameraInst) mCameraInst = GetComponent<engine::Camera>();
    return mCameraInst.Get();
}

void WeaponCameraControl::Awake()
{
    // Set before any frame: the director may ask for a move before our first frame runs.
    inst = this;
}

void WeaponCameraControl::Start()
{
    inst = this;
    OwnCamera();
    mAimScreenWidth = engine::Screen::width();
    mAimScreenHeight = engine::Screen::height();
    auto& ev = EventManger::Instance();
    ev.Register(GameEvent::GAME_START, EventFunc(this, &WeaponCameraControl::OnGameStart));
    ev.Register(GameEvent::GAME_PAUSE, EventFunc(this, &WeaponCameraControl::GamePause));
    engine::EventSystem::AddRawPointerHandler(this);
    // Remembers that the handlers exist, so OnDestroy on a component that never started skips the
    // unregistering.
    mRegistered = true;
}

void WeaponCameraControl::OnDestroy()
{
    if (mRegistered) {
        auto& ev = EventManger::Instance();
        ev.Unregister(GameEvent::GAME_START, EventFunc(this, &WeaponCameraControl::OnGameStart));
        ev.Unregister(GameEvent::GAME_PAUSE, EventFunc(this, &WeaponCameraControl::GamePause));
        engine::EventSystem::RemoveRawPointerHandler(this);
        mRegistered = false;
    }
    // Another instance may have taken over inst since; only the current holder clears it.
    if (inst.Get() == this) inst.Reset();
}

void WeaponCameraControl::OnGameStart(const engine::Args&)
{
    centerX = static_cast<float>(engine::Screen::width() / 2);
    centerY = static_cast<float>(engine::Screen::height() / 2);
    mAimScreenWidth = engine::Screen::width();
    mAimScreenHeight = engine::Screen::height();
}

void WeaponCameraControl::FollowScreenSize()
{
    const int w = engine::Screen::width(), h = engine::Screen::height();
    // Cheap exit for the usual frame. After a change from width 1280 to 1920, an aim x of 320
    // becomes 480.
    if (w == mAimScreenWidth && h == mAimScreenHeight) return;
    // The screen changed size (a desktop window resized): the aim keeps its spot on the picture.
    if (mAimScreenWidth > 0 && mAimScreenHeight > 0) {
        centerX =
            std::clamp(centerX * static_cast<float>(w) / static_cast<float>(mAimScreenWidth), 0.0f, static_cast<float>(w));
        centerY =
            std::clamp(centerY * static_cast<float>(h) / static_cast<float>(mAimScreenHeight), 0.0f, static_cast<float>(h));
    }
    mAimScreenWidth = w;
    mAimScreenHeight = h;
}

void WeaponCameraControl::GamePause(const engine::Args& args)
{
    // A true first argument disables the component, which also makes the raw pointer handlers
    // return early.
    SetEnabled(!engine::ArgBool(args, 0));
}

void WeaponCameraControl::OnRawPointerDown(const engine::PointerEventData&)
{
    if (!isActiveAndEnabled()) return;
    // Set before the event goes out, so a handler called from Trigger already reads the new state.
    isMouseDown = true;
    EventManger::Instance().Trigger(GameEvent::ON_MOUSE_DOWN, {});
    mCrossHairSpread = ComputeCrossHairSpread();
}

void WeaponCameraControl::OnRawPointerUp(const engine::PointerEventData&)
{
    if (!isActiveAndEnabled()) return;
    isMouseDown = false;
    EventManger::Instance().Trigger(GameEvent::ON_MOUSE_UP, {});
    mCrossHairSpread = ComputeCrossHairSpread();
}

void WeaponCameraControl::OnRawPointerDrag(const engine::PointerEventData& e)
{
    if (!isActiveAndEnabled()) return;
    GameModeBase* mode = GameModeBase::instance();
    // The aim moves only while a game mode exists and allows it; the spread is refreshed either
    // way.
    if (mode && mode->IsAllowAim()) AimByDrag(e.delta);
    mCrossHairSpread = ComputeCrossHairSpread();
}

void WeaponCameraControl::AimByDrag(const glm::vec2& delta)
{
    const float s = InEditor() ? aimSensitivityEditor : aimSensitivity;
    const float dpi = ScreenDpi();
    // Dividing by the density makes equal finger travel move the aim equally: 48 pixels at 192
    // dpi, with sensitivity 1, add 24.
    centerX += s * (delta.x / dpi) * 96.0f;
    // The aim follows the finger on every platform: phones add the y delta, the other platforms
    // subtract it, so they are fed the delta with its sign turned (the engine's y points up).
    if (OnPhone()) {
        centerY += s * (delta.y / dpi) * 96.0f;
    } else {
        const float dy = -delta.y;
        centerY -= s * (dy / dpi) * 96.0f;
    }
    // Adds nothing; called for its clamping to the screen bounds.
    AddAim(0.0f, 0.0f);
}

void WeaponCameraControl::AddAim(float x, float y)
{
    centerX = std::clamp(centerX + x, 0.0f, static_cast<float>(engine::Screen::width()));
    centerY = std::clamp(centerY + y, 0.0f, static_cast<float>(engine::Screen::height()));
}

// Converts the kick angle into a vertical pixel offset: projects the point one unit ahead, pitches
// the transform by the angle, projects again and keeps the difference. Angles below 0.001,
// negatives included, give exactly 0.
void WeaponCameraControl::SetPunchViewAngle(float angle)
{
    if (angle < 0.001f) {
        kickBackPunchAngle = 0.0f;
        return;
    }
    engine::Camera* cam = OwnCamera();
    if (!cam) return;
    engine::Transform* t = transform();
    const glm::vec3 p = t->position();
    const float y0 = cam->WorldToScreenPoint(p + t->forward()).y;
    const glm::quat keep = t->localRotation();
    t->Rotate(glm::vec3(1.0f, 0.0f, 0.0f), -angle, engine::Space::Self);
    const glm::vec3 f1 = t->forward();
    // The turn was only for measuring, so the saved rotation goes back before anything else sees
    // the transform.
    t->SetLocalRotation(keep);
    const float y1 = cam->WorldToScreenPoint(p + f1).y;
    kickBackPunchAngle = y1 - y0;
}

// Pixel distance between mid-screen and a point tilted off the camera's forward by accuracyCurrent
// degrees. With a height of 1080, a projected y of 500 gives 40. The absolute value makes the
// tilt's direction irrelevant.
float WeaponCameraControl::ComputeCrossHairSpread() const
{
    engine::Camera* main = engine::Camera::main();
    if (!main) return 0.0f;
    engine::Transform* t = main->transform();
    const glm::quat q = glm::angleAxis(glm::radians(accuracyCurrent), t->right());
    const glm::vec3 s = main->WorldToScreenPoint(t->position() + q * t->forward());
    return std::fabs(s.y - static_cast<float>(engine::Screen::height() / 2));
}

// Rises to 1 over the first 0.1 seconds, then falls linearly; -1 means finished. With fadeOut 0.5,
// e 0.05 gives 0.5 and e 0.3 gives 0.5 again. Testing fadeOut first means the last line runs only
// when fadeOut exceeds 0.1, so its divisor stays positive.
float WeaponCameraControl::HitFlagAlphaAt(float e, float fadeOut)
{
    if (e >= fadeOut) return -1.0f;
    if (e < 0.1f) return e / 0.1f;
    return 1.0f - (e - 0.1f) / (fadeOut - 0.1f);
}

void WeaponCameraControl::Update()
{
    FollowScreenSize();
    // The gun changes its spread while the finger is held still: the crosshair follows every
    // frame, not only on touches.
    mCrossHairSpread = ComputeCrossHairSpread();
    if (showHitFlagTime > 0.0f) {
        const float e = engine::Time::time() - showHitFlagTime;
        if (e >= hitFlagFadeOut) {
            // Back to the idle value, so later frames skip this block until ShowHitFlag stores a
            // new time.
            showHitFlagTime = -1.0f;
            mShowHitFlagAlpha = -1.0f;
        } else {
            mShowHitFlagAlpha = HitFlagAlphaAt(e, hitFlagFadeOut);
        }
    }
}
