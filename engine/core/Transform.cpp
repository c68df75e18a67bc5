/*
 * Keeps a tree of local positions, rotations and scales and derives world values from it on
 * demand. Setters write local values and mark the whole subtree dirty; world getters go through
 * UpdateWorld, which rebuilds the cached matrix, rotation and scale from the nearest clean
 * ancestor down. World setters convert their argument through the parent and then use the local
 * setters. Reparenting also keeps the child lists, the scene's root list and the object's scene in
 * step with the parent link.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Internal.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

namespace engine {
namespace {
constexpr float kDeg = 57.29577951308232f;
constexpr float kRad = 0.017453292519943295f;

float Wrap360(float a)
{
    // fmod keeps the sign, so -90 stays -90 here and becomes 270 on the next line.
    a = std::fmod(a, 360.0f);
    if (a < 0.0f) a += 360.0f;
    // A tiny negative angle plus 360 can round to exactly 360, which must read as 0.
    if (a >= 360.0f) a -= 360.0f;
    // Values a hair below 360 read as 0: the float error of a full turn must not come back as
    // 359.9999, since the angles read back are compared and shown as set.
    if (a > 359.9999f) a = 0.0f;
    return a;
}
}  // namespace

glm::quat Transform::EulerToQuat(const glm::vec3& d)
{
    glm::quat qx = glm::angleAxis(d.x * kRad, glm::vec3(1, 0, 0));
    glm::quat qy = glm::angleAxis(d.y * kRad, glm::vec3(0, 1, 0));
    glm::quat qz = glm::angleAxis(d.z * kRad, glm::vec3(0, 0, 1));
    // Applied Z first, then X, then Y.
    return glm::normalize(qy * qx * qz);
}

glm::vec3 Transform::QuatToEuler(const glm::quat& qIn)
{
    glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
    // m[col][row]; M = Ry * Rx * Rz, so M(1,2) = -sin(x).
    float m12 = m[2][1];
    // Rounding can push the sine just past 1, where asin would return NaN.
    float sx = std::clamp(-m12, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    // The limit is reached about 0.26 degrees from straight up or down; beyond it the terms used
    // for y and z are too close to zero to give stable angles.
    if (std::fabs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);  // M(0,2), M(2,2)
        z = std::atan2(m[0][1], m[1][1]);  // M(1,0), M(1,1)
    } else {
        // Gimbal lock: put the whole turn in y.
        z = 0.0f;
        // With z at 0 the first column is (cos y, 0, -sin y), which gives y back. Angles (90, 30,
        // 10) read back as about (90, 20, 0), the same rotation in other numbers.
        y = std::atan2(-m[0][2], m[0][0]);  // -M(2,0), M(0,0)
    }
    return glm::vec3(Wrap360(x * kDeg), Wrap360(y * kDeg), Wrap360(z * kDeg));
}

// Builds a rotation whose +Z points along dirIn and whose +Y leans towards upIn. Neither needs
// unit length; a direction too short to normalize gives the identity.
glm::quat Transform::LookRotation(const glm::vec3& dirIn, const glm::vec3& upIn)
{
    float len = glm::length(dirIn);
    if (len < 1e-6f) return glm::quat(1, 0, 0, 0);
    glm::vec3 z = dirIn / len;
    glm::vec3 x = glm::cross(upIn, z);
    if (glm::length(x) < 1e-6f) {
        // Up parallel to the direction: pick any perpendicular axis.
        x = glm::cross(std::fabs(z.y) < 0.999f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0), z);
    }
    x = glm::normalize(x);
    // Already unit length, as z and x are perpendicular unit vectors.
    glm::vec3 y = glm::cross(z, x);
    return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

// Goes through the whole subtree even when this node is already dirty, so that each descendant's
// change version and flag move as well. It also keeps the rule UpdateWorld relies on: below a
// dirty node there is no clean one.
void Transform::MarkDirty()
{
    mWorldDirty = true;
    mHasChanged = true;
    ++mChangeVersion;
    OnTransformChanged();
    for (Transform* c : mChildren) c->MarkDirty();
}

glm::mat4 Transform::ComposeTRS(const glm::vec3& p, const glm::quat& q, const glm::vec3& s)
{
    // translate * mat4_cast(q) * scale, built in place: the rotation's columns times the scale,
    // the translation as the last column (the full products only add exact zeros).
    const glm::mat3 r = glm::mat3_cast(q);
    glm::mat4 m;
    // Scaling the columns applies scale before rotation. With no rotation, scale 2 and position
    // (1, 2, 3), the point (1, 0, 0) lands on (3, 2, 3).
    m[0] = glm::vec4(r[0] * s.x, 0.0f);
    m[1] = glm::vec4(r[1] * s.y, 0.0f);
    m[2] = glm::vec4(r[2] * s.z, 0.0f);
    m[3] = glm::vec4(p, 1.0f);
    return m;
}

glm::mat4 Transform::AffineProduct(const glm::mat4& a, const glm::mat4& b)
{
    // a * b for two matrices whose last rows are (0, 0, 0, 1), summed in glm's order so the
    // result matches the full product; the terms left out are exact zeros.
    // Whole columns at a time (four lanes compile to one vector operation); the last row is then set.
    glm::mat4 m;
    for (int j = 0; j < 3; ++j) m[j] = a[0] * b[j][0] + a[1] * b[j][1] + a[2] * b[j][2];
    m[3] = a[0] * b[3][0] + a[1] * b[3][1] + a[2] * b[3][2] + a[3];
    m[0][3] = m[1][3] = m[2][3] = 0.0f;
    m[3][3] = 1.0f;
    return m;
}

void Transform::UpdateWorld() const
{
    // A clean node has clean ancestors, so the climb can stop here.
    if (!mWorldDirty) return;
    const glm::mat4 local = ComposeTRS(mLocalPosition, mLocalRotation, mLocalScale);
    if (mParent) {
        mParent->UpdateWorld();
        mWorld = AffineProduct(mParent->mWorld, local);
        mWorldRotation = glm::normalize(mParent->mWorldRotation * mLocalRotation);
        // A plain product per axis that ignores rotation: under a parent scaled (2, 1, 1), an
        // unscaled child turned 90 degrees about z still reports (2, 1, 1), although it is its y
        // axis that is stretched.
        mWorldScale = mParent->mWorldScale * mLocalScale;
    } else {
        mWorld = local;
        mWorldRotation = mLocalRotation;
        mWorldScale = mLocalScale;
    }
    mWorldDirty = false;
}

void Transform::SetLocalPosition(const glm::vec3& p)
{
    mLocalPosition = p;
    MarkDirty();
}
void Transform::SetLocalRotation(const glm::quat& q)
{
    // Kept at unit length because the matrix and direction code treats it as a pure rotation.
    mLocalRotation = glm::normalize(q);
    MarkDirty();
}
glm::vec3 Transform::localEulerAngles() const
{
    return QuatToEuler(mLocalRotation);
}
void Transform::SetLocalEulerAngles(const glm::vec3& d)
{
    SetLocalRotation(EulerToQuat(d));
}
void Transform::SetLocalScale(const glm::vec3& s)
{
    mLocalScale = s;
    MarkDirty();
}
void Transform::SetLocalPositionAndRotation(const glm::vec3& p, const glm::quat& q)
{
    mLocalPosition = p;
    mLocalRotation = glm::normalize(q);
    // One mark for both values, so the subtree is walked once and the version rises by one.
    MarkDirty();
}

glm::vec3 Transform::position() const
{
    UpdateWorld();
    return glm::vec3(mWorld[3]);
}
void Transform::SetPosition(const glm::vec3& p)
{
    // The parent's scale counts too: under an unrotated parent at x = 10 with scale 2, world x =
    // 14 becomes local x = 2.
    SetLocalPosition(mParent ? mParent->InverseTransformPoint(p) : p);
}
glm::quat Transform::rotation() const
{
    UpdateWorld();
    return mWorldRotation;
}
void Transform::SetRotation(const glm::quat& q)
{
    // World rotation is parent * local, so the parent's inverse goes on the left.
    SetLocalRotation(mParent ? glm::inverse(mParent->rotation()) * q : q);
}
glm::vec3 Transform::eulerAngles() const
{
    return QuatToEuler(rotation());
}
void Transform::SetEulerAngles(const glm::vec3& d)
{
    SetRotation(EulerToQuat(d));
}
glm::vec3 Transform::lossyScale() const
{
    UpdateWorld();
    return mWorldScale;
}
void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& q)
{
    if (mParent) {
        SetLocalPositionAndRotation(mParent->InverseTransformPoint(p), glm::inverse(mParent->rotation()) * q);
    } else {
        SetLocalPositionAndRotation(p, q);
    }
}

glm::vec3 Transform::forward() const
{
    return rotation() * glm::vec3(0, 0, 1);
}
glm::vec3 Transform::right() const
{
    return rotation() * glm::vec3(1, 0, 0);
}
glm::vec3 Transform::up() const
{
    return rotation() * glm::vec3(0, 1, 0);
}

Transform* Transform::root() const
{
    const Transform* t = this;
    while (t->mParent) t = t->mParent;
    return const_cast<Transform*>(t);
}

Transform* Transform::GetChild(int i) const
{
    if (i < 0 || i >= childCount()) return nullptr;
    return mChildren[static_cast<size_t>(i)];
}

// Walks down one name per path segment, taking the first child that matches. It does not go back
// to try a later sibling of the same name when a deeper segment is not found.
Transform* Transform::Find(std::string_view path) const
{
    const Transform* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Leading, doubled and trailing slashes make empty segments, so "a//b" is read as "a/b".
        if (part.empty()) continue;
        const Transform* next = nullptr;
        for (Transform* c : cur->mChildren)
            if (c->gameObject()->name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
    }
    // An empty path, or one of slashes only, never leaves this node and counts as not found.
    return cur == this ? nullptr : const_cast<Transform*>(cur);
}

// A transform counts as a child of itself; SetParent needs that to refuse an object as its own
// parent.
bool Transform::IsChildOf(const Transform* t) const
{
    for (const Transform* p = this; p; p = p->mParent)
        if (p == t) return true;
    return false;
}

int Transform::GetSiblingIndex() const
{
    if (mParent) {
        auto it = std::find(mParent->mChildren.begin(), mParent->mChildren.end(), this);
        return static_cast<int>(it - mParent->mChildren.begin());
    }
    Scene* s = gameObject() ? gameObject()->scene() : nullptr;
    if (!s) return 0;
    auto& roots = s->mRoots;
    auto it = std::find(roots.begin(), roots.end(), gameObject());
    return it == roots.end() ? 0 : static_cast<int>(it - roots.begin());
}

namespace {
// The index refers to the list after the item is taken out: moving A to 2 in A, B, C, D gives B,
// C, A, D. Indices out of range are clamped to the ends.
template <class T>
void MoveInList(std::vector<T>& list, T item, int index)
{
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end()) return;
    list.erase(it);
    if (index < 0) index = 0;
    if (index > static_cast<int>(list.size())) index = static_cast<int>(list.size());
    list.insert(list.begin() + index, item);
}
}  // namespace

void Transform::SetSiblingIndex(int index)
{
    if (mParent) {
        MoveInList(mParent->mChildren, this, index);
    } else if (Scene* s = gameObject() ? gameObject()->scene() : nullptr) {
        MoveInList(s->mRoots, gameObject(), index);
    }
    OnHierarchyChanged();
}

void Transform::SetAsLastSibling()
{
    // Larger than a real list gets; MoveInList clamps it to the end.
    SetSiblingIndex(1 << 30);
}

// Checks first, then detaches, attaches, restores the world placement if asked, and notifies last.
// A refusal returns false before anything has changed.
bool Transform::SetParent(Transform* newParent, bool worldPositionStays)
{
    if (newParent == mParent) return true;
    // A parent from its own subtree would close a loop, and the walks up and down the tree would
    // never end.
    if (newParent && newParent->IsChildOf(this)) return false;
    GameObject* go = gameObject();
    if (!go || go->mDestroying) return false;
    if (newParent && newParent->gameObject()->mDestroying) return false;

    glm::vec3 wp{}, ws{};
    glm::quat wr{};
    // Must be read while the old parent is still linked, as UpdateWorld goes through mParent.
    if (worldPositionStays) {
        wp = position();
        wr = rotation();
        ws = lossyScale();
    }
    // Detach.
    Transform* oldParent = mParent;
    if (mParent) {
        auto& sib = mParent->mChildren;
        // Relies on a node with a parent being in that parent's child list; erasing the end
        // iterator would be undefined.
        sib.erase(std::find(sib.begin(), sib.end(), this));
    } else if (go->scene()) {
        RuntimeAccess::RemoveRoot(go->scene(), go);
    }
    mParent = newParent;
    if (newParent) {
        newParent->mChildren.push_back(this);
        if (newParent->gameObject()->scene() != go->scene())
            RuntimeAccess::SetSceneRecursive(go, newParent->gameObject()->scene());
    } else {
        Scene* s = go->scene() ? go->scene() : nullptr;
        if (!s) s = Runtime::EnsureActiveScene();
        RuntimeAccess::SetSceneRecursive(go, s);
        RuntimeAccess::AddRoot(s, go);
    }
    if (worldPositionStays) {
        if (newParent) {
            mLocalPosition = newParent->InverseTransformPoint(wp);
            mLocalRotation = glm::normalize(glm::inverse(newParent->rotation()) * wr);
            glm::vec3 ps = newParent->lossyScale();
            // Divides per axis: world scale 6 under a parent scale of 2 gives 3. Where the
            // parent's axis is 0 the world value is kept, avoiding a division by zero.
            mLocalScale =
                glm::vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z);
        } else {
            mLocalPosition = wp;
            mLocalRotation = wr;
            mLocalScale = ws;
        }
    }
    // Needed even when the local values were left alone, since the new parent changes the world
    // values. The fields above are written directly, so this one mark covers them.
    MarkDirty();
    OnParentChanged();
    if (oldParent) oldParent->OnHierarchyChanged();
    RuntimeAccess::RefreshActive(go);
    return true;
}

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const
{
    UpdateWorld();
    return glm::vec3(mWorld * glm::vec4(p, 1.0f));
}
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const
{
    UpdateWorld();
    return glm::vec3(glm::inverse(mWorld) * glm::vec4(p, 1.0f));
}
glm::vec3 Transform::TransformDirection(const glm::vec3& d) const
{
    // Rotation only: position and scale have no effect, and the length is kept.
    return rotation() * d;
}
glm::vec3 Transform::InverseTransformDirection(const glm::vec3& d) const
{
    return glm::inverse(rotation()) * d;
}
glm::mat4 Transform::localToWorldMatrix() const
{
    UpdateWorld();
    return mWorld;
}
glm::mat4 Transform::worldToLocalMatrix() const
{
    UpdateWorld();
    return glm::inverse(mWorld);
}

void Transform::Rotate(const glm::vec3& euler, Space space)
{
    glm::quat e = EulerToQuat(euler);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    // For an object yawed 90 degrees, a Self turn about x is a turn about world -Z.
    if (space == Space::Self) SetLocalRotation(mLocalRotation * e);
    else SetRotation(e * rotation());
}

void Transform::Rotate(const glm::vec3& axis, float angle, Space space)
{
    // An axis of no length cannot be normalized, so the call does nothing.
    if (glm::length(axis) < 1e-9f) return;
    glm::quat q = glm::angleAxis(angle * kRad, glm::normalize(axis));
    if (space == Space::Self) SetLocalRotation(mLocalRotation * q);
    else SetRotation(q * rotation());
}

void Transform::RotateAround(const glm::vec3& point, const glm::vec3& axis, float angle)
{
    if (glm::length(axis) < 1e-9f) return;
    glm::quat q = glm::angleAxis(angle * kRad, glm::normalize(axis));
    // Swings the offset from the point: 90 degrees about +Y around the origin takes (1, 0, 0) to
    // (0, 0, -1). The next line applies the same turn to the orientation.
    glm::vec3 p = point + q * (position() - point);
    SetPositionAndRotation(p, q * rotation());
}

void Transform::LookAt(const glm::vec3& target, const glm::vec3& worldUp)
{
    glm::vec3 dir = target - position();
    // A target at this position keeps the current rotation; LookRotation would have returned the
    // identity.
    if (glm::length(dir) < 1e-6f) return;
    SetRotation(LookRotation(dir, worldUp));
}

void Transform::LookAt(const Transform& target, const glm::vec3& worldUp)
{
    LookAt(target.position(), worldUp);
}

void Transform::CopyFrom(const Transform& o)
{
    mLocalPosition = o.mLocalPosition;
    mLocalRotation = o.mLocalRotation;
    mLocalScale = o.mLocalScale;
}

}  // namespace engine
