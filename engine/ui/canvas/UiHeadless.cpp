/*
 * Turns an object into a screen point and plays a tap there, for runs without a real pointer. The
 * path versions find the object first and then share the code of the others.
 */
#include "engine/ui/canvas/UiHeadless.h"

#include "engine/core/GameObject.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/layout/RectTransform.h"
#include "engine/ui/layout/RectTransformUtility.h"

namespace engine {

bool UiHeadless::ScreenPointOf(const GameObject* go, glm::vec2& screen)
{
    if (!go) return false;
    auto* rt = dynamic_cast<const RectTransform*>(go->transform());
    if (!rt) return false;
    // Layout must be current before the rectangle is read, or the point could belong to an old
    // position.
    Canvas::UpdateLayoutAndHits();
    glm::vec2 c = rt->rect().center();
    glm::vec3 world = rt->TransformPoint({c.x, c.y, 0});
    screen = RectTransformUtility::WorldToScreenPoint(nullptr, world, rt);
    return true;
}

bool UiHeadless::ScreenPointOf(std::string_view path, glm::vec2& screen)
{
    return ScreenPointOf(GameObject::Find(path), screen);
}

void UiHeadless::TapAt(HeadlessHost& host, const glm::vec2& p)
{
    host.PointerDown(p);
    // The step gives the press a frame of its own before the release.
    host.Step();
    host.PointerUp(p);
    host.Step();
}

bool UiHeadless::TapObject(HeadlessHost& host, std::string_view path)
{
    glm::vec2 p;
    if (!ScreenPointOf(path, p)) return false;
    TapAt(host, p);
    return true;
}

}  // namespace engine
