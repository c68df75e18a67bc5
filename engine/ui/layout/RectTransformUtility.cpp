/*
 * Maps screen points onto rectangles and world points back to the screen. Each conversion first
 * looks for a screen-space canvas above the rectangle, then falls back to the camera, then to raw
 * pixels. The containment test builds on the local point, which builds on the world point, so a
 * failure at the bottom makes all three return false.
 */
#include "engine/ui/layout/RectTransformUtility.h"

#include <cmath>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/ui/canvas/Camera.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/layout/RectTransform.h"

namespace engine {

namespace {
Canvas* ScreenSpaceCanvasOf(const RectTransform* rect)
{
    if (!rect) return nullptr;
    Canvas* c = rect->gameObject()->GetComponentInParent<Canvas>(true);
    if (!c) return nullptr;
    // The root canvas's render mode decides, even when the nearest canvas is a nested one.
    c = c->rootCanvas();
    return c->renderMode == Canvas::RenderMode::WorldSpace ? nullptr : c;
}
}  // namespace

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform* rect, const glm::vec2& screen,
                                                              const Camera* cam, glm::vec3& world)
{
    if (!rect) return false;
    if (Canvas* c = ScreenSpaceCanvasOf(rect)) {
        glm::vec2 cp;
        if (!c->ScreenToCanvas(screen, cp)) return false;
        world = c->transform()->TransformPoint({cp.x, cp.y, 0});
        // Onto the rectangle's own plane along the canvas normal.
        glm::vec3 n = rect->forward(), p0 = rect->position(), dir = c->transform()->forward();
        float d = glm::dot(dir, n);
        // Slides the point along the canvas normal. With both normals (0, 0, 1) and the rectangle
        // 10 further along z, the point moves by 10. A rectangle seen edge-on has no single
        // crossing, so the point stays on the canvas plane.
        if (std::abs(d) > 1e-8f) world += dir * (glm::dot(p0 - world, n) / d);
        return true;
    }
    if (!cam) {
        world = {screen.x, screen.y, rect->position().z};
        return true;
    }
    Ray ray = cam->ScreenPointToRay(screen);
    glm::vec3 n = rect->forward(), p0 = rect->position();
    float d = glm::dot(ray.direction, n);
    // A ray parallel to the plane never crosses it, and the division below would blow up.
    if (std::abs(d) < 1e-8f) return false;
    float t = glm::dot(p0 - ray.origin, n) / d;
    world = ray.GetPoint(t);
    return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform* rect, const glm::vec2& screen,
                                                              const Camera* cam, glm::vec2& local)
{
    glm::vec3 w;
    if (!ScreenPointToWorldPointInRectangle(rect, screen, cam, w)) return false;
    glm::vec3 l = rect->InverseTransformPoint(w);
    local = {l.x, l.y};
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform* rect, const glm::vec2& screen,
                                                        const Camera* cam)
{
    glm::vec2 l;
    // The short circuit matters: l is unset when the conversion fails.
    return ScreenPointToLocalPointInRectangle(rect, screen, cam, l) && rect->rect().Contains(l);
}

glm::vec2 RectTransformUtility::WorldToScreenPoint(const Camera* cam, const glm::vec3& world, const RectTransform* context)
{
    // A null context finds no canvas, so the camera branch below handles it.
    if (Canvas* c = ScreenSpaceCanvasOf(context)) return c->WorldToScreen(world);
    if (!cam) return {world.x, world.y};
    glm::vec3 s = cam->WorldToScreenPoint(world);
    return {s.x, s.y};
}

}  // namespace engine
