/*
 * Holds a mesh's vertex data and index ranges and derives bounds and normals from them. Most
 * changes end in Touch(), and GLBackend::MeshFor uploads again when version() differs from its
 * copy. Set triangles before submeshes, since SetTriangles replaces these with one range over all
 * indices.
 */
#include "engine/render/Mesh.h"

#include <algorithm>

#include <glm/geometric.hpp>

namespace engine {

void Mesh::SetVertices(std::vector<glm::vec3> v) {
    mVertices = std::move(v);
    RecalculateBounds();
    Touch();
}
void Mesh::SetNormals(std::vector<glm::vec3> n) { mNormals = std::move(n); Touch(); }
void Mesh::SetUv(std::vector<glm::vec2> uv) { mUv = std::move(uv); Touch(); }
void Mesh::SetColors(std::vector<Color32> c) { mColors = std::move(c); Touch(); }

void Mesh::SetTriangles(std::vector<uint32_t> t) {
    mTriangles = std::move(t);
    mTriangles.resize(mTriangles.size() / 3 * 3);  // a partial triangle is dropped
    mSubMeshes = {SubMesh{0, static_cast<uint32_t>(mTriangles.size())}};
    Touch();
}

void Mesh::SetSubMeshes(std::vector<SubMesh> s) {
    const auto n = static_cast<uint32_t>(mTriangles.size());
    for (auto& m : s) {
        // The start is clamped first so that the unsigned n - indexStart cannot wrap. With 12
        // indices, start 9 and count 6 become 9 and 3.
        m.indexStart = std::min(m.indexStart, n);
        m.indexCount = std::min(m.indexCount, n - m.indexStart);
    }
    mSubMeshes = std::move(s);
    Touch();
}

void Mesh::RecalculateNormals() {
    std::vector<glm::vec3> n(mVertices.size(), glm::vec3(0.0f));
    for (size_t i = 0; i + 2 < mTriangles.size(); i += 3) {
        uint32_t a = mTriangles[i], b = mTriangles[i + 1], c = mTriangles[i + 2];
        if (a >= mVertices.size() || b >= mVertices.size() || c >= mVertices.size()) continue;
        // Left-handed: clockwise triangles seen from outside face outwards.
        glm::vec3 f = glm::cross(mVertices[b] - mVertices[a], mVertices[c] - mVertices[a]);
        // The cross product's length grows with the triangle's area, so larger triangles weigh
        // more in the shared normals.
        n[a] += f;
        n[b] += f;
        n[c] += f;
    }
    for (auto& v : n) {
        float l = glm::length(v);
        // Vertices without a usable triangle get an upward normal, avoiding division by zero.
        v = l > 0 ? v / l : glm::vec3(0, 1, 0);
    }
    mNormals = std::move(n);
    Touch();
}

void Mesh::RecalculateBounds() {
    if (mVertices.empty()) {
        mBounds = {};
        return;
    }
    glm::vec3 lo = mVertices[0], hi = mVertices[0];
    for (const auto& v : mVertices) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    // Stored as centre and half size: 0 to 4 gives 2 and 2.
    mBounds = {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

// Optional arrays may be empty, but otherwise need one entry per vertex.
bool Mesh::IsValid() const {
    const size_t n = mVertices.size();
    if (!mNormals.empty() && mNormals.size() != n) return false;
    if (!mUv.empty() && mUv.size() != n) return false;
    if (!mColors.empty() && mColors.size() != n) return false;
    return std::all_of(mTriangles.begin(), mTriangles.end(), [n](uint32_t i) { return i < n; });
}

void Mesh::Clear() {
    mVertices.clear();
    mNormals.clear();
    mUv.clear();
    mColors.clear();
    mTriangles.clear();
    mSubMeshes.clear();
    mBounds = {};
    Touch();
}

}  // namespace engine
