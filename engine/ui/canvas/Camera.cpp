/*
 * Converts points between screen pixels, the 0..1 viewport and the world, and tracks the enabled
 * cameras. Screen conversions scale by pixelRect and leave the projection to the viewport
 * functions. Enabling adds a camera to one shared list and disabling removes it; main and
 * allCameras search that list, so its order settles ties.
 */
#include "engine/ui/canvas/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"
#include "engine/gfx/RenderTexture.h"

namespace engine {

namespace {
std::vector<Ref<Camera>>& Cameras()
{
    static std::vector<Ref<Camera>> list;
    return list;
}
}  // namespace

void Camera::OnEnable()
{
    Cameras().push_back(Ref<Camera>(this));
}

void Camera::OnDisable()
{
    auto& l = Cameras();
    // Entries whose camera is gone are swept out as well.
    std::erase_if(l, [this](const Ref<Camera>& r) { return r.Get() == this || !r; });
}

Rect Camera::pixelRect() const
{
    float w = static_cast<float>(targetTexture ? targetTexture->width() : Screen::width());
    float h = static_cast<float>(targetTexture ? targetTexture->height() : Screen::height());
    // A rect of {0.5, 0, 0.5, 1} on a 1920 x 1080 target gives {960, 0, 960, 1080}.
    return {rect.x * w, rect.y * h, rect.width * w, rect.height * h};
}

float Camera::aspect() const
{
    Rect p = pixelRect();
    return p.height > 0 ? p.width / p.height : 1.0f;
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& vp) const
{
    float nx = vp.x * 2.0f - 1.0f, ny = vp.y * 2.0f - 1.0f;
    glm::vec3 local;
    if (orthographic) {
        local = {nx * orthographicSize * aspect(), ny * orthographicSize, vp.z};
    } else {
        // Half the view height at depth 1: 60 degrees gives about 0.577, so at depth 10 the top
        // edge lies 5.77 above the axis.
        float t = std::tan(glm::radians(fieldOfView) * 0.5f);
        local = {nx * t * aspect() * vp.z, ny * t * vp.z, vp.z};
    }
    const Transform* tr = transform();
    // Position and rotation apply, but the object's scale does not.
    return tr->position() + tr->rotation() * local;
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const
{
    const Transform* tr = transform();
    glm::vec3 local = glm::inverse(tr->rotation()) * (world - tr->position());
    float nx, ny;
    if (orthographic) {
        nx = local.x / (orthographicSize * aspect());
        ny = local.y / orthographicSize;
    } else {
        float t = std::tan(glm::radians(fieldOfView) * 0.5f);
        // Avoids dividing by zero in the camera's own plane. Behind the camera z is negative and
        // mirrors x and y, so callers must check the returned z.
        float z = local.z != 0.0f ? local.z : 1e-6f;
        nx = local.x / (t * aspect() * z);
        ny = local.y / (t * z);
    }
    return {(nx + 1.0f) * 0.5f, (ny + 1.0f) * 0.5f, local.z};
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& s) const
{
    Rect p = pixelRect();
    glm::vec3 vp{p.width > 0 ? (s.x - p.x) / p.width : 0.0f, p.height > 0 ? (s.y - p.y) / p.height : 0.0f, s.z};
    return ViewportToWorldPoint(vp);
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const
{
    Rect p = pixelRect();
    glm::vec3 vp = WorldToViewportPoint(world);
    return {p.x + vp.x * p.width, p.y + vp.y * p.height, vp.z};
}

Ray Camera::ScreenPointToRay(const glm::vec2& screen) const
{
    glm::vec3 nearP = ScreenToWorldPoint({screen.x, screen.y, nearClipPlane});
    // Orthographic rays run parallel from the near plane; perspective rays start at the camera,
    // and the near point only gives their direction.
    if (orthographic) return {nearP, transform()->forward()};
    glm::vec3 dir = nearP - transform()->position();
    float len = glm::length(dir);
    return {transform()->position(), len > 0 ? dir / len : transform()->forward()};
}

Camera* Camera::main()
{
    for (auto& r : Cameras())
        if (Camera* c = r.Get();
            c && !c->targetTexture && c->isActiveAndEnabled() && c->gameObject()->CompareTag("MainCamera"))
            return c;
    return nullptr;
}

std::vector<Camera*> Camera::allCameras()
{
    std::vector<Camera*> out;
    for (auto& r : Cameras())
        if (Camera* c = r.Get(); c && c->isActiveAndEnabled()) out.push_back(c);
    // Stable, so cameras of equal depth stay in the order they were enabled.
    std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return out;
}

}  // namespace engine
