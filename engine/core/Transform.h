#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"

namespace engine {

/// Space of a rotation or translation: the object's own axes or the world's.
enum class Space { Self, World };

/// Position, rotation and scale of an object and its place in the hierarchy.
/// Left-handed, +Y up, +Z forward; Euler angles in degrees applied Z, then X, then Y.
/// Polymorphic: engine/ui derives RectTransform. Adding a Transform-derived component with
/// GameObject::AddComponent<T>() replaces the object's Transform in place (pose, parent,
/// children and sibling index are kept; Refs to the old Transform go null) — do it right after
/// creating the object.
class Transform : public Component {
public:
    Transform() = default;
    ~Transform() override = default;

    // Local pose.
    glm::vec3 localPosition() const { return mLocalPosition; }
    void SetLocalPosition(const glm::vec3& p);
    glm::quat localRotation() const { return mLocalRotation; }
    void SetLocalRotation(const glm::quat& q);
    glm::vec3 localEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);
    glm::vec3 localScale() const { return mLocalScale; }
    void SetLocalScale(const glm::vec3& s);
    /// Sets local position and rotation in one change.
    void SetLocalPositionAndRotation(const glm::vec3& p, const glm::quat& q);

    // World pose.
    glm::vec3 position() const;
    void SetPosition(const glm::vec3& p);
    glm::quat rotation() const;
    void SetRotation(const glm::quat& q);
    glm::vec3 eulerAngles() const;
    void SetEulerAngles(const glm::vec3& degrees);
    /// World scale as the product of the local scales (ignores skew).
    glm::vec3 lossyScale() const;
    void SetPositionAndRotation(const glm::vec3& p, const glm::quat& q);

    // Axes in world space.
    glm::vec3 forward() const;
    glm::vec3 right() const;
    glm::vec3 up() const;

    // Hierarchy.
    Transform* parent() const { return mParent; }
    /// Reparents (nullptr: becomes a root of its scene). With worldPositionStays the world pose
    /// is kept, otherwise the local pose is. Refuses (returns false) a parent inside this subtree.
    bool SetParent(Transform* newParent, bool worldPositionStays = true);
    /// The topmost ancestor (this when a root).
    Transform* root() const;
    int childCount() const { return static_cast<int>(mChildren.size()); }
    /// Child at i, nullptr when out of range.
    Transform* GetChild(int i) const;
    const std::vector<Transform*>& children() const { return mChildren; }
    /// Descendant by name or "a/b/c" path, inactive ones included; nullptr when missing.
    Transform* Find(std::string_view path) const;
    /// Position among the siblings (or among the scene's roots for a root).
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    /// True when this is t or below t.
    bool IsChildOf(const Transform* t) const;

    // Space conversion.
    glm::vec3 TransformPoint(const glm::vec3& p) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
    glm::vec3 TransformDirection(const glm::vec3& d) const;
    glm::vec3 InverseTransformDirection(const glm::vec3& d) const;
    glm::mat4 localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const;

    // Motion.
    /// Rotates by Euler degrees about the object's own axes or the world's.
    void Rotate(const glm::vec3& eulerDegrees, Space space = Space::Self);
    void Rotate(const glm::vec3& axis, float angleDegrees, Space space = Space::Self);
    /// Rotates about the world axis through point by angle degrees (position and rotation).
    void RotateAround(const glm::vec3& point, const glm::vec3& axis, float angleDegrees);
    /// Turns forward toward the target point; worldUp is the up hint.
    void LookAt(const glm::vec3& target, const glm::vec3& worldUp = glm::vec3(0, 1, 0));
    void LookAt(const Transform& target, const glm::vec3& worldUp = glm::vec3(0, 1, 0));

    /// Increases on every change of this transform's world pose (cheap polling for physics/UI).
    uint32_t changeVersion() const { return mChangeVersion; }
    /// True for a RectTransform (or a class derived from it).
    bool isRectTransform() const { return mIsRectTransform; }

    // Euler helpers with this engine's convention (degrees, Z then X then Y).
    static glm::quat EulerToQuat(const glm::vec3& degrees);
    /// Angles in [0, 360).
    static glm::vec3 QuatToEuler(const glm::quat& q);
    /// Rotation whose forward is dir and whose up is as close as possible to up.
    static glm::quat LookRotation(const glm::vec3& dir, const glm::vec3& up = glm::vec3(0, 1, 0));
    /// translate(p) * rotate(q) * scale(s) as one matrix.
    static glm::mat4 ComposeTRS(const glm::vec3& p, const glm::quat& q, const glm::vec3& s);
    /// a * b for affine matrices (last row 0, 0, 0, 1), as the full product would give it.
    static glm::mat4 AffineProduct(const glm::mat4& a, const glm::mat4& b);

protected:
    /// Called on this transform and every descendant after its world pose changed.
    virtual void OnTransformChanged() {}
    /// Called after the parent changed.
    virtual void OnParentChanged() {}
    /// Called after the object's activity, sibling order or components changed, or a child of it left.
    virtual void OnHierarchyChanged() {}
    /// Lets a derived transform copy its own state when it replaces a plain one.
    virtual void CopyFrom(const Transform& other);
    /// Set by RectTransform's constructor: UI code asks this on every node of every walk, where a
    /// dynamic_cast would cost more than the rest of the visit.
    bool mIsRectTransform = false;

private:
    friend class GameObject;
    friend class Runtime;
    friend class RuntimeAccess;
    void MarkDirty();
    void UpdateWorld() const;

    glm::vec3 mLocalPosition{0.0f};
    glm::quat mLocalRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 mLocalScale{1.0f};
    Transform* mParent = nullptr;
    std::vector<Transform*> mChildren;
    mutable glm::mat4 mWorld{1.0f};
    mutable glm::quat mWorldRotation{1.0f, 0.0f, 0.0f, 0.0f};
    mutable glm::vec3 mWorldScale{1.0f};
    mutable bool mWorldDirty = true;
    bool mHasChanged = true;
    uint32_t mChangeVersion = 0;
};

}  // namespace engine

// Components reach their object through the transform: make GameObject complete for users.
#include "engine/core/GameObject.h"
