#pragma once
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

class Camera;
class RectTransform;

/// Conversions between screen points and rectangles.
///
/// A rectangle under a screen-space canvas maps through that canvas (the canvas fills the
/// screen, so the camera adds nothing); elsewhere the camera's ray is cut with the rectangle's
/// plane, and without a camera screen pixels are taken as world x, y.
class RectTransformUtility {
public:
    /// The screen point in rect's local space; false when the ray misses its plane.
    static bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, const glm::vec2& screen, const Camera* cam,
                                                   glm::vec2& localPoint);
    /// The screen point on rect's plane in world space.
    static bool ScreenPointToWorldPointInRectangle(const RectTransform* rect, const glm::vec2& screen, const Camera* cam,
                                                   glm::vec3& worldPoint);
    /// Whether the screen point lies in rect (edges included).
    static bool RectangleContainsScreenPoint(const RectTransform* rect, const glm::vec2& screen,
                                             const Camera* cam = nullptr);
    /// The screen point of a world point of a UI object (through its canvas when it has a
    /// screen-space one, else through cam).
    static glm::vec2 WorldToScreenPoint(const Camera* cam, const glm::vec3& world, const RectTransform* context = nullptr);
};

}  // namespace engine
