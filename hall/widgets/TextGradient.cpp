#include "hall/widgets/TextGradient.h"

void TextGradient::ModifyMesh(engine::VertexHelper& vh)
{
    if (!isActiveAndEnabled()) return;
    mVertexList.clear();
    vh.GetUIVertexStream(mVertexList);
    ModifyVertices(mVertexList);
    vh.Clear();
    vh.AddUIVertexTriangleStream(mVertexList);
}

void TextGradient::ModifyVertices(std::vector<engine::UIVertex>& stream) const
{
    // A quad (0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left) as triangles (0, 1, 2)
    // and (2, 3, 0) gives the stream 0 1 2 2 3 0: places 0, 1 and 5 are upper corners.
    for (size_t i = 0; i + 6 <= stream.size(); i += 6) {
        stream[i].color = topColor;
        stream[i + 1].color = topColor;
        stream[i + 2].color = bottomColor;
        stream[i + 3].color = bottomColor;
        stream[i + 4].color = bottomColor;
        stream[i + 5].color = topColor;
    }
}
