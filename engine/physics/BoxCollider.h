#pragma once
#include "engine/physics/Collider.h"

namespace engine {

/// An axis-aligned box in the object's local space.
class BoxCollider : public Collider {
public:
    /// Full edge lengths, default (1, 1, 1).
    glm::vec3 size() const { return mSize; }
    void SetSize(const glm::vec3& s);

protected:
    std::unique_ptr<btCollisionShape> BuildShape(const glm::vec3& scale, bool dynamic) override;

private:
    glm::vec3 mSize{1.0f};
};

}  // namespace engine
