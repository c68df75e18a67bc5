#pragma once
#include "engine/physics/Collider.h"

namespace engine {

/// A sphere; scaled by the largest axis of the object's scale.
class SphereCollider : public Collider {
public:
    /// Default 0.5.
    float radius() const { return mRadius; }
    void SetRadius(float r);

protected:
    std::unique_ptr<btCollisionShape> BuildShape(const glm::vec3& scale, bool dynamic) override;

private:
    float mRadius = 0.5f;
};

}  // namespace engine
