#pragma once
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Asset.h"
#include "engine/gfx/Color32.h"

namespace engine {

/// Axis-aligned box by centre and half size.
struct Bounds {
    glm::vec3 center{0.0f};
    glm::vec3 extents{0.0f};
};

/// Triangle mesh data: positions, normals, texture coordinates, optional colours and sub-meshes
/// (one material each). Any change bumps version() so the renderer uploads it again.
class Mesh : public Asset {
public:
    /// Half-open index range [start, start + count) of triangles.
    struct SubMesh {
        uint32_t indexStart = 0;
        uint32_t indexCount = 0;
    };

    const std::vector<glm::vec3>& vertices() const { return mVertices; }
    void SetVertices(std::vector<glm::vec3> v);
    const std::vector<glm::vec3>& normals() const { return mNormals; }
    void SetNormals(std::vector<glm::vec3> n);
    const std::vector<glm::vec2>& uv() const { return mUv; }
    void SetUv(std::vector<glm::vec2> uv);
    const std::vector<Color32>& colors() const { return mColors; }
    /// Triangles as vertex index triples; one sub-mesh covering all of them.
    const std::vector<uint32_t>& triangles() const { return mTriangles; }
    void SetTriangles(std::vector<uint32_t> t);
    /// Splits the triangle list into sub-meshes (ranges are clamped to the list).
    void SetSubMeshes(std::vector<SubMesh> s);
    const std::vector<SubMesh>& subMeshes() const { return mSubMeshes; }
    int subMeshCount() const { return static_cast<int>(mSubMeshes.size()); }

    /// Smooth normals from the triangles (area weighted).
    void RecalculateNormals();
    void RecalculateBounds();
    const Bounds& bounds() const { return mBounds; }
    /// Whether the surface is closed and consistently wound (every edge, by position, shared by
    /// exactly two triangles running it in opposite directions), so its back faces never show
    /// and can be culled. Planes, quads and other open shells are drawn from both sides.
    bool closed() const;
    /// Drawn from both sides even when closed (shells seen from inside, see-through shapes).
    bool doubleSided() const { return mDoubleSided; }
    void SetDoubleSided(bool on) { mDoubleSided = on; }
    /// True when every index refers to a vertex and the attribute arrays match the vertices.
    bool IsValid() const;
    void Clear();
    uint32_t version() const { return mVersion; }

private:
    void Touch() { ++mVersion; }
    std::vector<glm::vec3> mVertices;
    std::vector<glm::vec3> mNormals;
    std::vector<glm::vec2> mUv;
    std::vector<Color32> mColors;
    std::vector<uint32_t> mTriangles;
    std::vector<SubMesh> mSubMeshes;
    Bounds mBounds;
    uint32_t mVersion = 1;
    mutable uint32_t mClosedVersion = 0;
    mutable bool mClosed = false;
    bool mDoubleSided = false;
};

}  // namespace engine
