#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Behaviour.h"
#include "engine/gfx/Rect.h"

namespace engine {

class RenderTexture;

/// A ray: origin and unit direction.
struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};
    glm::vec3 GetPoint(float d) const { return origin + direction * d; }
};

/// The view of a camera object: projection and conversions between screen, viewport and world.
/// Looks along its object's +Z with +Y up; screen pixels have their origin at the bottom left.
/// Only the projection math lives here; drawing belongs to the renderer.
class Camera : public Behaviour {
public:
    bool orthographic = false;
    /// Half the view height in world units (orthographic).
    float orthographicSize = 5.0f;
    /// Vertical field of view in degrees (perspective).
    float fieldOfView = 60.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    /// Drawing order among cameras (higher is drawn later, on top).
    float depth = 0.0f;
    /// Layers drawn (bit per layer).
    uint32_t cullingMask = 0xFFFFFFFFu;
    /// Part of the screen used, in 0..1 fractions.
    Rect rect{0, 0, 1, 1};
    /// Where the camera draws: nullptr for the screen, or a render texture of its own size (its
    /// rect, clear and culling mask then apply within that texture). Such a camera is never main.
    std::shared_ptr<RenderTexture> targetTexture;

    void OnEnable() override;
    void OnDisable() override;

    /// The viewport in pixels of the screen, or of the target texture when there is one.
    Rect pixelRect() const;
    float aspect() const;

    /// Screen pixels (x, y) and z = distance along the view axis to a world point.
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    /// World point to screen pixels; z is the distance along the view axis.
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    /// The ray from the camera through a screen point.
    Ray ScreenPointToRay(const glm::vec2& screen) const;
    glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;
    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;

    /// The enabled camera tagged "MainCamera" that draws to the screen, nullptr when none.
    static Camera* main();
    /// Every enabled camera, by depth.
    static std::vector<Camera*> allCameras();
};

}  // namespace engine
