#pragma once
#include <cstdint>
#include <vector>

#include "engine/ui/canvas/UIVertex.h"

namespace engine {

/// A graphic's mesh while it is built: vertices and triangle indices. Mesh effects read and rewrite it.
class VertexHelper {
public:
    void Clear()
    {
        mVertices.clear();
        mIndices.clear();
    }
    int currentVertCount() const { return static_cast<int>(mVertices.size()); }
    int currentIndexCount() const { return static_cast<int>(mIndices.size()); }

    void AddVert(const UIVertex& v) { mVertices.push_back(v); }
    void AddVert(const glm::vec3& pos, const Color32& color, const glm::vec2& uv) { mVertices.push_back({pos, color, uv}); }
    void AddTriangle(int a, int b, int c);
    /// Four vertices in order, two triangles (0, 1, 2) and (2, 3, 0).
    void AddUIVertexQuad(const UIVertex* quad4);

    /// The mesh as a triangle list: three vertices per triangle in index order.
    void GetUIVertexStream(std::vector<UIVertex>& stream) const;
    /// Appends a triangle list (three vertices per triangle).
    void AddUIVertexTriangleStream(const std::vector<UIVertex>& stream);

    const std::vector<UIVertex>& vertices() const { return mVertices; }
    std::vector<UIVertex>& vertices() { return mVertices; }
    const std::vector<uint32_t>& indices() const { return mIndices; }

private:
    std::vector<UIVertex> mVertices;
    std::vector<uint32_t> mIndices;
};

}  // namespace engine
