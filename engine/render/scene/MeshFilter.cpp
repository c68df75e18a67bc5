/*
 * Holds the mesh an object shows and tracks in mOwned whether it is private to this filter. A mesh
 * not marked as owned is copied by mesh() before it is handed out for editing. Template data must
 * arrive with vertices and uv first, because setting the triangles builds the private mesh from
 * them.
 */
#include "engine/render/scene/MeshFilter.h"

namespace engine {

std::shared_ptr<Mesh> MeshFilter::mesh()
{
    if (!mMesh) {
        mMesh = std::make_shared<Mesh>();
        mOwned = true;
    } else if (!mOwned) {
        mMesh = std::make_shared<Mesh>(*mMesh);
        mOwned = true;
    }
    return mMesh;
}

void MeshFilter::SetPrimitive(PrimitiveType type)
{
    mPrimitive = type;
    mMesh = type == PrimitiveType::None ? nullptr : PrimitiveMesh::Get(type);
    // The shape comes from a cache shared with other users, so mesh() has to copy it before anyone
    // edits it.
    mOwned = false;
}

void MeshFilter::SetInlineVertices(std::vector<glm::vec3> v)
{
    mPendingVertices = std::move(v);
}
void MeshFilter::SetInlineUv(std::vector<glm::vec2> uv)
{
    mPendingUv = std::move(uv);
}

void MeshFilter::SetInlineTriangles(std::vector<int> triangles)
{
    // No inline data (a copy of a filter showing a shape or a shared mesh writes these empty):
    // keep what is shown.
    if (triangles.empty() && mPendingVertices.empty()) return;
    auto m = std::make_shared<Mesh>();
    // Copied rather than moved, so setting triangles again builds on the same vertices.
    m->SetVertices(mPendingVertices);
    if (mPendingUv.size() == mPendingVertices.size()) m->SetUv(mPendingUv);
    std::vector<uint32_t> t;
    t.reserve(triangles.size());
    const auto n = static_cast<int>(mPendingVertices.size());
    // One or two leftover indices are ignored: 7 indices give at most two triangles.
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        // A triangle naming a missing vertex is dropped rather than read out of bounds.
        if (triangles[i] < 0 || triangles[i] >= n || triangles[i + 1] < 0 || triangles[i + 1] >= n || triangles[i + 2] < 0 ||
            triangles[i + 2] >= n)
            continue;
        t.insert(t.end(), {static_cast<uint32_t>(triangles[i]), static_cast<uint32_t>(triangles[i + 1]),
                           static_cast<uint32_t>(triangles[i + 2])});
    }
    m->SetTriangles(std::move(t));
    m->RecalculateNormals();
    mMesh = std::move(m);
    mOwned = true;
}

std::vector<glm::vec3> MeshFilter::inlineVertices() const
{
    // Only an owned mesh is reported, so a shared shape is not turned into inline data.
    return mOwned && mMesh ? mMesh->vertices() : std::vector<glm::vec3>{};
}

std::vector<int> MeshFilter::inlineTriangles() const
{
    std::vector<int> out;
    if (mOwned && mMesh)
        for (uint32_t i : mMesh->triangles()) out.push_back(static_cast<int>(i));
    return out;
}

}  // namespace engine
