/*
 * Works out how much room a rectangle asks for along an axis, 0 for width and 1 for height. A
 * non-negative value on an enabled LayoutElement wins; otherwise the object's own content decides,
 * or zero. Nothing is kept between calls.
 */
#include "engine/ui/LayoutUtility.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {
// A disabled element counts as none, so neither its sizes nor its ignoreLayout apply.
LayoutElement* ElementOf(RectTransform* rt) {
    auto* e = rt->gameObject()->GetComponent<LayoutElement>();
    return e && e->enabled() ? e : nullptr;
}
// The first enabled source wins, so an Image on the same object as a layout group does not affect
// the size.
float Natural(RectTransform* rt, int axis) {
    GameObject* go = rt->gameObject();
    if (auto* g = go->GetComponent<LayoutGroup>(); g && g->enabled()) return g->PreferredSize(axis);
    if (auto* t = go->GetComponent<Text>(); t && t->enabled()) return axis == 0 ? t->preferredWidth() : t->preferredHeight();
    if (auto* i = go->GetComponent<Image>(); i && i->enabled()) return i->nativeSize()[axis];
    return 0.0f;
}
}  // namespace

bool LayoutUtility::IgnoresLayout(RectTransform* rt) {
    auto* e = ElementOf(rt);
    return e && e->ignoreLayout;
}

float LayoutUtility::GetMinSize(RectTransform* rt, int axis) {
    if (auto* e = ElementOf(rt)) {
        float v = axis == 0 ? e->minWidth : e->minHeight;
        if (v >= 0) return v;
    }
    if (auto* g = rt->gameObject()->GetComponent<LayoutGroup>(); g && g->enabled()) return g->MinSize(axis);
    return 0.0f;
}

float LayoutUtility::GetPreferredSize(RectTransform* rt, int axis) {
    float mn = GetMinSize(rt, axis);
    if (auto* e = ElementOf(rt)) {
        float v = axis == 0 ? e->preferredWidth : e->preferredHeight;
        // The minimum is a floor: with a minimum of 50, a preferred width of 30 yields 50.
        if (v >= 0) return v > mn ? v : mn;
    }
    float n = Natural(rt, axis);
    return n > mn ? n : mn;
}

float LayoutUtility::GetFlexibleSize(RectTransform* rt, int axis) {
    if (auto* e = ElementOf(rt)) {
        float v = axis == 0 ? e->flexibleWidth : e->flexibleHeight;
        if (v >= 0) return v;
    }
    return 0.0f;
}

}  // namespace engine
