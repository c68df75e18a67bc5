#pragma once
#include <cstdint>
#include <vector>

#include "engine/physics/Collider.h"

class btTriangleMesh;

namespace engine {

class Mesh;

/// A triangle mesh in the object's local space. Exact triangles when static; a body that moves
/// (or convex set) uses the convex hull of the vertices.
class MeshCollider : public Collider {
public:
    MeshCollider();
    ~MeshCollider() override;

    /// Replaces the mesh: vertices and three indices per triangle (bad indices drop the triangle).
    void SetMesh(std::vector<glm::vec3> vertices, std::vector<int32_t> triangles);
    /// Takes the shape from a render mesh (its vertices and triangles as they are now).
    void SetSharedMesh(std::shared_ptr<Mesh> mesh);
    std::shared_ptr<Mesh> sharedMesh() const { return mSharedMesh; }
    const std::vector<glm::vec3>& vertices() const { return mVertices; }
    const std::vector<int32_t>& triangles() const { return mTriangles; }
    bool convex() const { return mConvex; }
    void SetConvex(bool v);

protected:
    std::unique_ptr<btCollisionShape> BuildShape(const glm::vec3& scale, bool dynamic) override;

private:
    friend void RegisterPhysicsTypes();
    std::vector<glm::vec3> mVertices;
    std::vector<int32_t> mTriangles;
    bool mConvex = false;
    std::shared_ptr<Mesh> mSharedMesh;
    std::unique_ptr<btTriangleMesh> mMesh;  // kept alive for the triangle shape
};

}  // namespace engine
