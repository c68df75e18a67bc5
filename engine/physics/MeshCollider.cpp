/*
 * Keeps a CPU copy of vertices and indices and builds either a convex hull or an exact triangle
 * shape from it. A render mesh is copied in when it is set, and all paths that replace the
 * geometry end in SetMesh, which marks the shape dirty.
 */
#include "engine/physics/MeshCollider.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/render/scene/Mesh.h"

namespace engine {

MeshCollider::MeshCollider() = default;
// Defined here because destroying mMesh needs the full btTriangleMesh type, which the header only
// declares.
MeshCollider::~MeshCollider() = default;

void MeshCollider::SetMesh(std::vector<glm::vec3> vertices, std::vector<int32_t> triangles)
{
    mVertices = std::move(vertices);
    mTriangles = std::move(triangles);
    MarkShapeDirty();
}

void MeshCollider::SetSharedMesh(std::shared_ptr<Mesh> mesh)
{
    mSharedMesh = std::move(mesh);
    if (!mSharedMesh) {
        SetMesh({}, {});
        return;
    }
    const auto& tris = mSharedMesh->triangles();
    std::vector<int32_t> indices;
    indices.reserve(tris.size());
    // An index too large for int32_t becomes -1, which BuildShape rejects along with its triangle.
    for (uint32_t i : tris) indices.push_back(i > 0x7FFFFFFFu ? -1 : static_cast<int32_t>(i));
    SetMesh(mSharedMesh->vertices(), std::move(indices));
}

void MeshCollider::SetConvex(bool v)
{
    if (mConvex == v) return;
    mConvex = v;
    MarkShapeDirty();
}

std::unique_ptr<btCollisionShape> MeshCollider::BuildShape(const glm::vec3& scale, bool dynamic)
{
    const int n = static_cast<int>(mVertices.size());
    if (dynamic || mConvex) {
        auto hull = std::make_unique<btConvexHullShape>();
        // The scale is baked into the points; false puts off the box update until all are added.
        for (const glm::vec3& v : mVertices) hull->addPoint(PhysicsWorld::ToBt(v * scale), false);
        hull->recalcLocalAabb();
        return hull;
    }
    auto mesh = std::make_unique<btTriangleMesh>();
    // Leftover indices are ignored: 7 indices make two triangles.
    for (size_t i = 0; i + 2 < mTriangles.size(); i += 3) {
        int a = mTriangles[i], b = mTriangles[i + 1], c = mTriangles[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
        mesh->addTriangle(PhysicsWorld::ToBt(mVertices[a] * scale), PhysicsWorld::ToBt(mVertices[b] * scale),
                          PhysicsWorld::ToBt(mVertices[c] * scale), true);
    }
    if (mesh->getNumTriangles() == 0) {
        // Nothing to strike, but the object still needs a shape in the world.
        mMesh.reset();
        return std::make_unique<btEmptyShape>();
    }
    // Bullet keeps only a pointer to the mesh, so mMesh must hold it as long as the shape is in
    // use.
    auto shape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
    mMesh = std::move(mesh);  // an older triangle shape never reads its mesh again
    return shape;
}

}  // namespace engine
