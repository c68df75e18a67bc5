/*
 * Keeps a cached rectangle and the local position in step with the stored anchors, pivot, anchored
 * position and size delta. Setters store a value and call Refresh, which recomputes both and
 * descends into children that are out of date. Changes made through the Transform arrive in
 * OnTransformChanged, which works backwards from local to anchored position. Staleness is tracked
 * by stamps: a new rectangle takes a new number, and a child compares the number and parent it
 * last used with the current ones.
 */
#include "engine/ui/layout/RectTransform.h"

#include <cstring>

#include "engine/core/GameObject.h"
#include "engine/ui/canvas/UiElement.h"

namespace engine {

namespace {
// Incremented before use, so 0 is never handed out and can mean "no rectangle computed yet" or "no
// rectangle parent".
uint64_t gStampCounter = 0;
}

// The pivot picks a point between the anchors, which is then mapped into the parent's rectangle.
// With anchors 0 and 1, pivot 0.5 and a parent spanning -50 to 50, the fraction is 0.5 and the
// result 0.
glm::vec2 RectTransform::AnchorReference(const Rect& pr) const
{
    glm::vec2 t = mAnchorMin + (mAnchorMax - mAnchorMin) * mPivot;
    return pr.min() + pr.size() * t;
}

uint64_t RectTransform::ParentStamp() const
{
    auto* p = UiElement::AsRect(parent());
    return p ? p->mStamp : 0;
}

Rect RectTransform::parentRect() const
{
    auto* p = UiElement::AsRect(parent());
    return p ? p->mRect : Rect{};
}

const std::vector<UiElement*>& RectTransform::uiElements() const
{
    // The list and the kind mask are rebuilt together, so uiKinds can rely on this call to refresh
    // its mask.
    if (!mElementsStale) return mElements;
    mElementsStale = false;
    mElements.clear();
    mKinds = 0;
    if (const GameObject* go = gameObject())
        for (const auto& c : go->components())
            if (auto* e = dynamic_cast<UiElement*>(c.get())) {
                mElements.push_back(e);
                mKinds |= e->uiKind();
            }
    return mElements;
}

void RectTransform::OnHierarchyChanged()
{
    mElementsStale = true;
    UiElement::MarkHierarchyChanged(this);
}

bool RectTransform::FeedsLayout() const
{
    if (uiKinds() & (UiElement::kLayoutGroup | UiElement::kSizeFitter)) return true;
    const RectTransform* p = UiElement::AsRect(parent());
    return p && (p->uiKinds() & UiElement::kLayoutGroup);
}

void RectTransform::NoteOwnChange() const
{
    const RectTransform* p = UiElement::AsRect(parent());
    if (p && (p->uiKinds() & UiElement::kLayoutGroup)) UiElement::MarkLayoutChanged(const_cast<RectTransform*>(this));
}

// The inverse of the position step in Refresh. Recording mWritten as well keeps the next transform
// change from taking the same position for a new move.
void RectTransform::AdoptLocalPosition()
{
    glm::vec3 lp = localPosition();
    mAnchoredPosition = glm::vec2(lp.x, lp.y) - AnchorReference(parentRect());
    mWritten = {lp.x, lp.y};
}

void RectTransform::Refresh()
{
    mFresh = false;
    Rect pr = parentRect();
    glm::vec2 size = pr.size() * (mAnchorMax - mAnchorMin) + mSizeDelta;
    Rect r{-mPivot.x * size.x, -mPivot.y * size.y, size.x, size.y};
    // The stamp test matters for a new object: its default values give exactly the initial mRect,
    // yet it still needs a first stamp. An unchanged rectangle keeps its stamp, so children
    // already in step are left alone.
    if (!(r == mRect) || mStamp == 0) {
        mRect = r;
        mStamp = ++gStampCounter;
        if (FeedsLayout()) UiElement::MarkLayoutChanged(this);
        else UiElement::MarkUiChanged(this);
    }
    mParentStamp = ParentStamp();
    mStampParent = parent();
    glm::vec2 xy = AnchorReference(pr) + mAnchoredPosition;
    glm::vec3 lp = localPosition();
    mWritten = xy;
    if (lp.x != xy.x || lp.y != xy.y) {
        // The flag makes OnTransformChanged return early during this write, so that it is not
        // adopted as an outside move.
        mApplying = true;
        SetLocalPosition({xy.x, xy.y, lp.z});
        mApplying = false;
    }
    // Recursion stops at a child whose recorded stamp and parent both match. The parent pointer is
    // compared too, because all parents without a rectangle yield stamp 0.
    for (Transform* c : children())
        if (auto* rc = UiElement::AsRect(c); rc && (rc->mParentStamp != mStamp || rc->mStampParent != this)) rc->Refresh();
}

namespace {
// Bit for bit: a zero that changed sign is a change (it can show in a product's zero).
template <typename T>
bool SameBits(const T& a, const T& b)
{
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
}  // namespace

void RectTransform::NoteLocalPose()
{
    const glm::vec3 p = localPosition(), s = localScale();
    const glm::quat q = localRotation();
    if (SameBits(p, mSeenPosition) && SameBits(q, mSeenRotation) && SameBits(s, mSeenScale)) return;
    mSeenPosition = p;
    mSeenRotation = q;
    mSeenScale = s;
    // Starts at the parent because the record concerns poses below an object, not its own.
    UiElement::MarkPosedBelow(parent());
}

void RectTransform::OnTransformChanged()
{
    // A pose change alone: the rest of this handler marks what else it changes.
    UiElement::MarkUiMoved(this);
    NoteLocalPose();
    // The marks above come first because a write from Refresh moves the object on screen too.
    if (mApplying) return;
    // The first change adopts the position the object already has; going through Refresh would
    // overwrite it with the default anchored position.
    if (mFresh) {
        mFresh = false;
        UiElement::MarkLayoutChanged(this);
        Rect pr = parentRect();
        glm::vec2 size = pr.size() * (mAnchorMax - mAnchorMin) + mSizeDelta;
        mRect = {-mPivot.x * size.x, -mPivot.y * size.y, size.x, size.y};
        mStamp = ++gStampCounter;
        mParentStamp = ParentStamp();
        mStampParent = parent();
        AdoptLocalPosition();
        return;
    }
    glm::vec3 lp = localPosition();
    // Exact comparison works here because mWritten holds the very floats last written or adopted.
    if (lp.x != mWritten.x || lp.y != mWritten.y) {
        AdoptLocalPosition();
        NoteOwnChange();
    }
    // Runs after adoption, so a position changed together with the parent is first converted
    // against the new parent's rectangle.
    if (ParentStamp() != mParentStamp || mStampParent != parent()) Refresh();
}

void RectTransform::OnParentChanged()
{
    UiElement::MarkHierarchyChanged(this);
    Refresh();
}

void RectTransform::CopyFrom(const Transform& other)
{
    Transform::CopyFrom(other);
    NoteLocalPose();
    mElementsStale = true;
    if (auto* o = dynamic_cast<const RectTransform*>(&other)) {
        mAnchorMin = o->mAnchorMin;
        mAnchorMax = o->mAnchorMax;
        mPivot = o->mPivot;
        mAnchoredPosition = o->mAnchoredPosition;
        mSizeDelta = o->mSizeDelta;
        mFresh = false;
        // No stamp handed out has this value, so the copy counts as stale and is measured against
        // its own parent, not the source's.
        mParentStamp = ~uint64_t(0);
    } else {
        // A plain Transform has no anchors to copy, so the anchored position has to be derived
        // from the copied local position later.
        mFresh = true;
    }
}

void RectTransform::SetAnchors(const glm::vec2& mn, const glm::vec2& mx)
{
    mAnchorMin = mn;
    mAnchorMax = mx;
    NoteOwnChange();
    Refresh();
}
void RectTransform::SetPivot(const glm::vec2& v)
{
    mPivot = v;
    NoteOwnChange();
    Refresh();
}
void RectTransform::SetSizeDelta(const glm::vec2& v)
{
    mSizeDelta = v;
    NoteOwnChange();
    Refresh();
}

glm::vec2 RectTransform::anchoredPosition() const
{
    // Until the first sync the stored value is only a default, so the answer comes from the local
    // position.
    if (mFresh) {
        glm::vec3 lp = localPosition();
        return glm::vec2(lp.x, lp.y) - AnchorReference(parentRect());
    }
    return mAnchoredPosition;
}

void RectTransform::SetAnchoredPosition(const glm::vec2& v)
{
    NoteOwnChange();
    mFresh = false;
    mAnchoredPosition = v;
    Refresh();
}

glm::vec2 RectTransform::offsetMin() const
{
    return anchoredPosition() - mSizeDelta * mPivot;
}
glm::vec2 RectTransform::offsetMax() const
{
    return anchoredPosition() + mSizeDelta * (glm::vec2(1.0f) - mPivot);
}

// Moves the lower-left corner and leaves the upper-right one in place. From anchored position 0,
// size delta 100 and pivot 0.5, setting -30 gives offset 20, size delta 80 and anchored position
// 10: the corners are then -30 and 50.
void RectTransform::SetOffsetMin(const glm::vec2& v)
{
    glm::vec2 ap = anchoredPosition();
    glm::vec2 offset = v - (ap - mSizeDelta * mPivot);
    mSizeDelta -= offset;
    mAnchoredPosition = ap + offset * (glm::vec2(1.0f) - mPivot);
    mFresh = false;
    NoteOwnChange();
    Refresh();
}

// The mirror case, with the lower-left corner fixed: from the same start, setting 70 gives size
// delta 120 and anchored position 10, so the corners are -50 and 70.
void RectTransform::SetOffsetMax(const glm::vec2& v)
{
    glm::vec2 ap = anchoredPosition();
    glm::vec2 offset = v - (ap + mSizeDelta * (glm::vec2(1.0f) - mPivot));
    mSizeDelta += offset;
    mAnchoredPosition = ap + offset * mPivot;
    mFresh = false;
    NoteOwnChange();
    Refresh();
}

void RectTransform::SetLayout(const glm::vec2& anchorMin, const glm::vec2& anchorMax, const glm::vec2& pivot,
                              const glm::vec2& anchoredPosition, const glm::vec2& sizeDelta)
{
    mAnchorMin = anchorMin;
    mAnchorMax = anchorMax;
    mPivot = pivot;
    mAnchoredPosition = anchoredPosition;
    mSizeDelta = sizeDelta;
    mFresh = false;
    NoteOwnChange();
    Refresh();
}

Rect RectTransform::rect() const
{
    // A stale cache is bypassed but not updated, since this is const; Refresh remains responsible
    // for storing and stamping.
    if (mFresh || ParentStamp() != mParentStamp || mStampParent != parent()) {
        Rect pr = parentRect();
        glm::vec2 size = pr.size() * (mAnchorMax - mAnchorMin) + mSizeDelta;
        return {-mPivot.x * size.x, -mPivot.y * size.y, size.x, size.y};
    }
    return mRect;
}

void RectTransform::GetLocalCorners(glm::vec3 out[4]) const
{
    Rect r = rect();
    out[0] = {r.xMin(), r.yMin(), 0};
    out[1] = {r.xMin(), r.yMax(), 0};
    out[2] = {r.xMax(), r.yMax(), 0};
    out[3] = {r.xMax(), r.yMin(), 0};
}

void RectTransform::GetWorldCorners(glm::vec3 out[4]) const
{
    GetLocalCorners(out);
    glm::mat4 m = localToWorldMatrix();
    for (int i = 0; i < 4; ++i) out[i] = glm::vec3(m * glm::vec4(out[i], 1.0f));
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size)
{
    int i = static_cast<int>(axis);
    Rect pr = parentRect();
    float ps = i == 0 ? pr.width : pr.height;
    // Removes the share the anchors already supply: size 150 under a parent 200 wide with anchors
    // 0 and 1 gives a delta of -50.
    mSizeDelta[i] = size - ps * (mAnchorMax[i] - mAnchorMin[i]);
    // Stores the derived position before mFresh is cleared; afterwards the getter would return the
    // old stored value.
    mAnchoredPosition = anchoredPosition();
    mFresh = false;
    NoteOwnChange();
    Refresh();
}

}  // namespace engine
