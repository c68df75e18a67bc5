#include "engine/ui/text/Outline.h"

namespace engine {

void Outline::ModifyMesh(VertexHelper& vh)
{
    if (!isActiveAndEnabled()) return;
    vh.GetUIVertexStream(mStream);
    mOut.clear();
    const glm::vec2 d = effectDistance;
    AppendCopy(mStream, mOut, {d.x, d.y});
    AppendCopy(mStream, mOut, {d.x, -d.y});
    AppendCopy(mStream, mOut, {-d.x, d.y});
    AppendCopy(mStream, mOut, {-d.x, -d.y});
    mOut.insert(mOut.end(), mStream.begin(), mStream.end());
    vh.Clear();
    vh.AddUIVertexTriangleStream(mOut);
}

}  // namespace engine
