#pragma once

#include <cstdint>
#include <functional>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Value.h"
#include "engine/core/Routine.h"
#include "engine/ui/events/PointerHandlers.h"

namespace engine {
class Camera;
}

/// The battle camera: reads touches into the aim point, turns the gun's punch angle into a screen
/// offset, times the crosshair's hit flag, moves the camera between path nodes for the director
/// and carries the slow-motion settings the targets read. The aim state is class-wide so the
/// weapon, the crosshair and the aim aids share it without a reference to the component.
/// (Aiming lives in WeaponCameraAim.cpp, camera moves and slow motion in WeaponCameraControl.cpp.)
class WeaponCameraControl : public engine::Behaviour, public engine::IRawPointerHandler {
public:
    static constexpr uint32_t kHooks = engine::Hook::Update;

    // Class-wide aim state.
    static float centerX;             ///< aim point x in screen pixels (origin bottom left)
    static float centerY;             ///< aim point y in screen pixels, y up
    static float kickBackPunchAngle;  ///< pixels the punch angle raises the aim point
    static float accuracyMin;
    static float accuracyMax;
    static float accuracyCurrent;
    static float showHitFlagTime;  ///< game time of the last target hit; -1 when no flag shows
    static bool isMoving;          ///< a camera move is running
    static bool isTriggerDown;     ///< the aim ray touches a target this frame
    static bool isMouseDown;       ///< a finger is on the screen
    static engine::Ref<WeaponCameraControl> inst;

    // Settings of the scene object.
    float hitFlagFadeOut = 3.0f;
    float cameraMoveDelay = 1.0f;
    float cameraMoveDelaySubLevel = 1.0f;
    float cameraMoveDuration = 2.0f;
    float explodeSlowmoScale = 0.5f;
    float explodeSlowmoTime = 0.5f;
    float explodeSlowmoRestoreTime = 0.5f;
    float explodeSlowmoPersistTime = 0.5f;
    float aimSensitivity = 1.0f;
    float aimSensitivityEditor = 1.0f;

    /// The component (set on its first frame), nullptr before or once destroyed.
    static WeaponCameraControl* instance();
    static bool IsMouseDown() { return isMouseDown; }
    static bool IsMoving() { return isMoving; }
    static void SetTriggerDown(bool isDown) { isTriggerDown = isDown; }
    /// The gun publishes its spread bounds and current spread (degrees) every frame.
    static void SetAccuracy(float min, float max, float current);
    /// Starts (or restarts) the hit flag now.
    static void ShowHitFlag();
    /// The aim point's y with the punch offset.
    static float GetCenterY() { return centerY + kickBackPunchAngle; }
    /// Unit vector from the main camera towards the aim point (forward when there is no camera).
    static glm::vec3 getAimDir();
    /// The aim point over the screen size, punch offset included.
    static glm::vec2 getAimRatio();
    /// Moves the camera object to a pose: totalTime < 0 the standard sub-level move (its delay
    /// and duration), 0 at the end of this frame, > 0 after cameraMoveDelay over totalTime.
    /// onFinish runs once arrived. Nothing happens while there is no component.
    static void MoveTo(const glm::vec3& position, const glm::quat& rotation, float totalTime,
                       std::function<void()> onFinish);
    /// Every class-wide field back to its start value (tests, scene reloads keep them otherwise).
    static void ResetStatics();

    /// (centerX, GetCenterY()).
    glm::vec2 CenterPoint() const { return {centerX, GetCenterY()}; }
    bool IsTriggerDown() const { return isTriggerDown; }
    /// Alpha of the hit flag, -1 when none shows.
    float ShowHitFlagAlpha() const { return mShowHitFlagAlpha; }
    /// The gun's spread as pixels from the screen's centre line.
    float CrossHairSpread() const { return mCrossHairSpread; }
    /// Moves the aim point by pixels, kept on the screen.
    void AddAim(float x, float y);
    /// Turns the punch angle (degrees) into the aim point's screen offset.
    void SetPunchViewAngle(float angle);

    /// "GAME_START": the aim point goes to the screen centre.
    void OnGameStart(const engine::Args& args);
    /// "GAME_PAUSE" [paused]: disabled while paused.
    void GamePause(const engine::Args& args);

    void OnRawPointerDown(const engine::PointerEventData& e) override;
    void OnRawPointerUp(const engine::PointerEventData& e) override;
    void OnRawPointerDrag(const engine::PointerEventData& e) override;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    /// The drag step of the aim: a delta in screen pixels (y up) moves the aim point by
    /// delta x 96 / dpi x sensitivity, the same way on every platform.
    void AimByDrag(const glm::vec2& delta);
    /// The crosshair spread for the current accuracy (pixels).
    float ComputeCrossHairSpread() const;
    /// The hit flag's alpha at e seconds after a hit (-1 once faded).
    static float HitFlagAlphaAt(float e, float fadeOut);

private:
    engine::Routine MoveRoutine(glm::vec3 position, glm::quat rotation, float totalTime, std::function<void()> onFinish);
    engine::Camera* OwnCamera();
    /// Scales the aim point with the screen when its size changed since the last frame.
    void FollowScreenSize();

    float mShowHitFlagAlpha = -1.0f;
    float mCrossHairSpread = 0.0f;
    engine::Ref<engine::Camera> mCameraInst;
    bool mRegistered = false;
    int mAimScreenWidth = 0, mAimScreenHeight = 0;  ///< the screen size the aim point is measured on
};
