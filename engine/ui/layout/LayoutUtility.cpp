/*
 * Answers size queries one axis at a time by falling through a chain of sources. A LayoutElement
 * value of zero or more counts as set and ends the search; a negative one passes on to the
 * components. The minimum is also the floor of the preferred size, while flexible size has no
 * source but the LayoutElement.
 */
#include "engine/ui/layout/LayoutUtility.h"

#include "engine/core/GameObject.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/layout/LayoutElement.h"
#include "engine/ui/layout/LayoutGroup.h"
#include "engine/ui/layout/RectTransform.h"
#include "engine/ui/text/Text.h"

namespace engine {

namespace {
// The first element of a kind, enabled or not (GetComponent order, then the enabled check).
template <class T>
T* FirstEnabled(RectTransform* rt, uint32_t kind)
{
    if (!(rt->uiKinds() & kind)) return nullptr;
    for (UiElement* e : rt->uiElements())
        if (e->uiKind() & kind) return e->enabled() ? static_cast<T*>(e) : nullptr;
    return nullptr;
}
LayoutElement* ElementOf(RectTransform* rt)
{
    return FirstEnabled<LayoutElement>(rt, UiElement::kLayoutElement);
}
float Natural(RectTransform* rt, int axis)
{
    // The order matters: an enabled group hides a text or image on the same object, and a text
    // hides an image.
    if (auto* g = FirstEnabled<LayoutGroup>(rt, UiElement::kLayoutGroup)) return g->PreferredSize(axis);
    if (auto* t = FirstEnabled<Text>(rt, UiElement::kText)) return axis == 0 ? t->preferredWidth() : t->preferredHeight();
    if (auto* i = FirstEnabled<Image>(rt, UiElement::kImage)) return i->nativeSize()[axis];
    return 0.0f;
}
}  // namespace

bool LayoutUtility::IgnoresLayout(RectTransform* rt)
{
    auto* e = ElementOf(rt);
    return e && e->ignoreLayout;
}

float LayoutUtility::GetMinSize(RectTransform* rt, int axis)
{
    if (auto* e = ElementOf(rt)) {
        float v = axis == 0 ? e->minWidth : e->minHeight;
        if (v >= 0) return v;
    }
    // Without a group the minimum is 0, so texts and images can shrink to nothing.
    if (auto* g = FirstEnabled<LayoutGroup>(rt, UiElement::kLayoutGroup)) return g->MinSize(axis);
    return 0.0f;
}

float LayoutUtility::GetPreferredSize(RectTransform* rt, int axis)
{
    float mn = GetMinSize(rt, axis);
    if (auto* e = ElementOf(rt)) {
        float v = axis == 0 ? e->preferredWidth : e->preferredHeight;
        // A minimum of 50 with a preferred value of 30 gives 50.
        if (v >= 0) return v > mn ? v : mn;
    }
    float n = Natural(rt, axis);
    return n > mn ? n : mn;
}

float LayoutUtility::GetFlexibleSize(RectTransform* rt, int axis)
{
    if (auto* e = ElementOf(rt)) {
        float v = axis == 0 ? e->flexibleWidth : e->flexibleHeight;
        if (v >= 0) return v;
    }
    return 0.0f;
}

}  // namespace engine
