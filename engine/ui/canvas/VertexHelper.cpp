/*
 * Builds a mesh as shared vertices plus triangle indices, and converts it to and from a flat
 * triangle list so that effects can rewrite it.
 */
#include "engine/ui/canvas/VertexHelper.h"

namespace engine {

void VertexHelper::AddTriangle(int a, int b, int c)
{
    mIndices.push_back(static_cast<uint32_t>(a));
    mIndices.push_back(static_cast<uint32_t>(b));
    mIndices.push_back(static_cast<uint32_t>(c));
}

void VertexHelper::AddUIVertexQuad(const UIVertex* quad4)
{
    int start = currentVertCount();
    for (int i = 0; i < 4; ++i) mVertices.push_back(quad4[i]);
    AddTriangle(start, start + 1, start + 2);
    AddTriangle(start + 2, start + 3, start);
}

void VertexHelper::GetUIVertexStream(std::vector<UIVertex>& stream) const
{
    stream.clear();
    stream.reserve(mIndices.size());
    for (uint32_t idx : mIndices)
        if (idx < mVertices.size()) stream.push_back(mVertices[idx]);
}

void VertexHelper::AddUIVertexTriangleStream(const std::vector<UIVertex>& stream)
{
    size_t base = mVertices.size();
    // Leftover vertices that do not fill a triangle are dropped: 8 become 6. Indices start at the
    // old vertex count, so triangles already in the mesh stay valid.
    size_t n = stream.size() - stream.size() % 3;
    for (size_t i = 0; i < n; ++i) {
        mVertices.push_back(stream[i]);
        mIndices.push_back(static_cast<uint32_t>(base + i));
    }
}

}  // namespace engine
