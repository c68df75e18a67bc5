/*
 * Moves a content rectangle inside a view in answer to drags, and applies spring-back, inertia or
 * clamping in LateUpdate while no drag is on. Bounds brings both rectangles into the view's space,
 * and CalculateOffset turns them into the correction that would bring the content back within its
 * limits. Moves go through SetContentPosition, which holds the disabled axes still and sends the
 * notifications. During a drag LateUpdate only samples the content's speed, which carries on as
 * inertia after the release.
 */
#include "engine/ui/widgets/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/ui/layout/RectTransform.h"
#include "engine/ui/layout/RectTransformUtility.h"

namespace engine {

RectTransform* ScrollRect::ViewRect() const
{
    RectTransform* v = viewport.Get();
    return v ? v : rectTransform();
}

void ScrollRect::Bounds(Rect& cb, Rect& vb) const
{
    RectTransform* view = ViewRect();
    RectTransform* c = content.Get();
    vb = view ? view->rect() : Rect{};
    if (!c || !view) {
        cb = vb;
        return;
    }
    glm::vec3 wc[4];
    c->GetWorldCorners(wc);
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (auto& w : wc) {
        glm::vec3 l = view->InverseTransformPoint(w);
        x0 = std::min(x0, l.x), y0 = std::min(y0, l.y), x1 = std::max(x1, l.x), y1 = std::max(y1, l.y);
    }
    cb = Rect::MinMax(x0, y0, x1, y1);
    // Content smaller than the view behaves as if it were view-sized around its pivot.
    glm::vec2 pivot = c->pivot();
    if (cb.width < vb.width) {
        // For a view 100 wide and content 60 wide, d is 40: pivot x 0 adds it all on the right,
        // pivot x 1 all on the left.
        float d = vb.width - cb.width;
        cb.x -= d * pivot.x;
        cb.width = vb.width;
    }
    if (cb.height < vb.height) {
        float d = vb.height - cb.height;
        cb.y -= d * pivot.y;
        cb.height = vb.height;
    }
}

glm::vec2 ScrollRect::CalculateOffset(const glm::vec2& delta) const
{
    glm::vec2 off{0, 0};
    if (movementType == MovementType::Unrestricted) return off;
    Rect cb, vb;
    Bounds(cb, vb);
    // Bounds has widened the content to at least the view, so only one edge per axis can fall
    // short. A view of 0..100 with content at 20..220 gives an x offset of -20.
    glm::vec2 mn = cb.min() + delta, mx = cb.max() + delta;
    if (horizontal) {
        if (mn.x > vb.xMin()) off.x = vb.xMin() - mn.x;
        else if (mx.x < vb.xMax()) off.x = vb.xMax() - mx.x;
    }
    if (vertical) {
        if (mx.y < vb.yMax()) off.y = vb.yMax() - mx.y;
        else if (mn.y > vb.yMin()) off.y = vb.yMin() - mn.y;
    }
    return off;
}

void ScrollRect::SetContentPosition(glm::vec2 p)
{
    RectTransform* c = content.Get();
    if (!c) return;
    glm::vec2 cur = c->anchoredPosition();
    if (!horizontal) p.x = cur.x;
    if (!vertical) p.y = cur.y;
    if (p == cur) return;
    c->SetAnchoredPosition(p);
    // Runs before the listeners, so a list has refilled its cells by the time they hear of the
    // move.
    OnContentMoved();
    onValueChanged.Invoke(normalizedPosition());
}

glm::vec2 ScrollRect::normalizedPosition()
{
    Rect cb, vb;
    Bounds(cb, vb);
    glm::vec2 out{0, 0};
    float sx = cb.width - vb.width, sy = cb.height - vb.height;
    out.x = sx > 0 ? (vb.xMin() - cb.xMin()) / sx : 0.0f;
    out.y = sy > 0 ? (vb.yMin() - cb.yMin()) / sy : 0.0f;
    return out;
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&)
{
    mVelocity = {0, 0};
}

void ScrollRect::OnBeginDrag(PointerEventData& e)
{
    if (!isActiveAndEnabled() || !content) return;
    glm::vec2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(ViewRect(), e.position, nullptr, local)) return;
    mPointerStart = local;
    // OnDrag works from these two start points instead of adding up steps, so the reduced rate
    // past an edge does not compound from event to event.
    mContentStart = content->anchoredPosition();
    mDragging = true;
    // Drops the last sample, so the speed is measured only between frames of this drag.
    mHasPrev = false;
}

void ScrollRect::OnDrag(PointerEventData& e)
{
    if (!mDragging || !content) return;
    glm::vec2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(ViewRect(), e.position, nullptr, local)) return;
    glm::vec2 pos = mContentStart + (local - mPointerStart);
    // Bounds measures the content where it stands now, so the delta is taken from the present
    // position, not from the drag's start.
    glm::vec2 off = CalculateOffset(pos - content->anchoredPosition());
    if (movementType == MovementType::Clamped) pos += off;
    else if (movementType == MovementType::Elastic) {
        Rect cb, vb;
        Bounds(cb, vb);
        // Past the edge the content follows at a reduced rate.
        for (int a = 0; a < 2; ++a)
            if (off[a] != 0) {
                float view = a == 0 ? vb.width : vb.height;
                float over = -off[a];
                // The result nears the view size but never reaches it: in a view of 100, an
                // overshoot of 100 shows as about 35 units past the edge.
                float rubber = (1.0f - 1.0f / (std::abs(over) * 0.55f / std::max(view, 1.0f) + 1.0f)) * view;
                pos[a] = pos[a] + off[a] + (over < 0 ? -rubber : rubber);
            }
    }
    SetContentPosition(pos);
}

void ScrollRect::OnEndDrag(PointerEventData&)
{
    mDragging = false;
}

void ScrollRect::LateUpdate()
{
    RectTransform* c = content.Get();
    if (!c) return;
    float dt = Time::unscaledDeltaTime();
    glm::vec2 pos = c->anchoredPosition();
    if (!mDragging && dt > 0) {
        glm::vec2 off = CalculateOffset({0, 0});
        glm::vec2 p = pos;
        for (int a = 0; a < 2; ++a) {
            if (movementType == MovementType::Elastic && off[a] != 0) {
                // Spring back over about elasticity seconds.
                float k = std::min(1.0f, dt / std::max(elasticity, 0.001f));
                p[a] += off[a] * k;
                // Adds the rest of the offset, so the last half unit closes in one step instead of
                // shrinking frame after frame.
                if (std::abs(off[a]) < 0.5f) p[a] += off[a] * (1 - k);
                mVelocity[a] = 0;
            } else if (inertia) {
                // The rate is the share of speed left after one second, whatever the frame rate:
                // at 0.135, a speed of 1000 falls to 135.
                mVelocity[a] *= std::pow(decelerationRate, dt);
                if (std::abs(mVelocity[a]) < 1.0f) mVelocity[a] = 0;
                p[a] += mVelocity[a] * dt;
            } else {
                mVelocity[a] = 0;
            }
        }
        if (movementType == MovementType::Clamped) p += CalculateOffset(p - pos);
        if (p != pos) SetContentPosition(p);
    }
    if (mDragging && inertia && dt > 0 && mHasPrev) {
        glm::vec2 v = (pos - mPrevPosition) / dt;
        // Blends towards the newest speed to smooth uneven frames: a frame of 0.02 s moves it a
        // fifth of the way, one of 0.1 s or more replaces it.
        mVelocity = mVelocity + (v - mVelocity) * std::min(1.0f, dt * 10.0f);
    }
    mPrevPosition = c->anchoredPosition();
    mHasPrev = true;
}

}  // namespace engine
