#pragma once
#include "engine/physics/Collider.h"

namespace engine {

/// A capsule along one local axis: height is the full length including both caps.
class CapsuleCollider : public Collider {
public:
    /// Default 0.5.
    float radius() const { return mRadius; }
    void SetRadius(float r);
    /// Default 2; never shorter than the diameter.
    float height() const { return mHeight; }
    void SetHeight(float h);
    /// Axis: 0 = X, 1 = Y (default), 2 = Z.
    int direction() const { return mDirection; }
    void SetDirection(int axis);

protected:
    std::unique_ptr<btCollisionShape> BuildShape(const glm::vec3& scale, bool dynamic) override;

private:
    float mRadius = 0.5f;
    float mHeight = 2.0f;
    int mDirection = 1;
};

}  // namespace engine
