/*
 * Holds a triangle mesh as per-vertex arrays plus one index list that sub-meshes cut into ranges.
 * Setters replace a whole array without checking it against the others, so lengths may disagree
 * while a mesh is being filled; IsValid() tests that afterwards. SetTriangles resets the
 * sub-meshes to one full range, so SetSubMeshes has to come after it. closed() tells whether the
 * surface is watertight and reuses its answer while mVersion stays the same.
 */
#include "engine/render/scene/Mesh.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <unordered_map>
#include <utility>

#include <glm/geometric.hpp>

namespace engine {

void Mesh::SetVertices(std::vector<glm::vec3> v)
{
    mVertices = std::move(v);
    RecalculateBounds();
    Touch();
}
void Mesh::SetNormals(std::vector<glm::vec3> n)
{
    mNormals = std::move(n);
    Touch();
}
void Mesh::SetUv(std::vector<glm::vec2> uv)
{
    mUv = std::move(uv);
    Touch();
}

void Mesh::SetTriangles(std::vector<uint32_t> t)
{
    mTriangles = std::move(t);
    mTriangles.resize(mTriangles.size() / 3 * 3);  // a partial triangle is dropped
    mSubMeshes = {SubMesh{0, static_cast<uint32_t>(mTriangles.size())}};
    Touch();
}

void Mesh::SetSubMeshes(std::vector<SubMesh> s)
{
    const auto n = static_cast<uint32_t>(mTriangles.size());
    // The start is clamped first so that n - indexStart cannot wrap below zero. With 12 indices,
    // start 9 and count 6 become 9 and 3; start 20 becomes 12 with count 0.
    for (auto& m : s) {
        m.indexStart = std::min(m.indexStart, n);
        m.indexCount = std::min(m.indexCount, n - m.indexStart);
    }
    mSubMeshes = std::move(s);
    Touch();
}

void Mesh::RecalculateNormals()
{
    std::vector<glm::vec3> n(mVertices.size(), glm::vec3(0.0f));
    for (size_t i = 0; i + 2 < mTriangles.size(); i += 3) {
        uint32_t a = mTriangles[i], b = mTriangles[i + 1], c = mTriangles[i + 2];
        if (a >= mVertices.size() || b >= mVertices.size() || c >= mVertices.size()) continue;
        // Left-handed: clockwise triangles seen from outside face outwards.
        glm::vec3 f = glm::cross(mVertices[b] - mVertices[a], mVertices[c] - mVertices[a]);
        // The cross product stays unnormalised: its length is twice the triangle's area, so larger
        // faces weigh more in a shared normal.
        n[a] += f;
        n[b] += f;
        n[c] += f;
    }
    for (auto& v : n) {
        float l = glm::length(v);
        // Vertices without a usable triangle, or whose faces cancel out, point up instead of
        // dividing by zero.
        v = l > 0 ? v / l : glm::vec3(0, 1, 0);
    }
    mNormals = std::move(n);
    Touch();
}

void Mesh::RecalculateBounds()
{
    if (mVertices.empty()) {
        mBounds = {};
        return;
    }
    glm::vec3 lo = mVertices[0], hi = mVertices[0];
    for (const auto& v : mVertices) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    mBounds = {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

bool Mesh::closed() const
{
    if (mClosedVersion == mVersion) return mClosed;
    mClosedVersion = mVersion;
    // Stored before the checks, so each early return leaves false as the cached answer.
    mClosed = false;
    if (mTriangles.empty() || !IsValid()) return false;
    // Seams repeat positions with other normals or uvs: weld by position first.
    std::map<std::tuple<long, long, long>, uint32_t> ids;
    std::vector<uint32_t> weld(mVertices.size());
    for (size_t i = 0; i < mVertices.size(); ++i) {
        const glm::vec3& p = mVertices[i];
        // Rounds to steps of 0.0001: 0.50001 and 0.50002 both give 5000 and weld.
        auto key = std::make_tuple(std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f));
        weld[i] = ids.emplace(key, static_cast<uint32_t>(ids.size())).first->second;
    }
    std::unordered_map<uint64_t, int> edges;  // directed edge -> uses
    auto key = [](uint32_t a, uint32_t b) { return (static_cast<uint64_t>(a) << 32) | b; };
    for (size_t i = 0; i + 2 < mTriangles.size(); i += 3) {
        uint32_t t[3] = {weld[mTriangles[i]], weld[mTriangles[i + 1]], weld[mTriangles[i + 2]]};
        if (t[0] == t[1] || t[1] == t[2] || t[0] == t[2]) continue;  // collapsed at a pole: no area
        // Consistently wound neighbours walk their shared edge in opposite directions, so a
        // repeated direction means mismatched winding or an extra face.
        for (int k = 0; k < 3; ++k)
            if (++edges[key(t[k], t[(k + 1) % 3])] > 1) return false;
    }
    // An edge without its reverse borders a hole.
    for (const auto& [e, n] : edges) {
        auto back = edges.find(key(static_cast<uint32_t>(e & 0xFFFFFFFFu), static_cast<uint32_t>(e >> 32)));
        if (back == edges.end() || back->second != 1) return false;
    }
    mClosed = !edges.empty();
    return mClosed;
}

bool Mesh::IsValid() const
{
    const size_t n = mVertices.size();
    if (!mNormals.empty() && mNormals.size() != n) return false;
    if (!mUv.empty() && mUv.size() != n) return false;
    if (!mColors.empty() && mColors.size() != n) return false;
    return std::all_of(mTriangles.begin(), mTriangles.end(), [n](uint32_t i) { return i < n; });
}

void Mesh::Clear()
{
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
