/*
 * Puts an offset copy of the mesh ahead of the original triangles, so the original covers it.
 * AppendCopy only adds to its output, which lets Outline call it four times on one buffer.
 */
#include "engine/ui/text/Shadow.h"

namespace engine {

void Shadow::AppendCopy(const std::vector<UIVertex>& stream, std::vector<UIVertex>& out, const glm::vec2& offset) const
{
    Color32 c = Color32::From(effectColor);
    // Each vertex is taken by value, so the source stream stays intact for the original triangles
    // appended later.
    for (UIVertex v : stream) {
        v.position.x += offset.x;
        v.position.y += offset.y;
        uint8_t a = c.a;
        // Integer division rounds down: 128 with a vertex alpha of 200 gives 100.
        if (useGraphicAlpha) a = static_cast<uint8_t>(static_cast<unsigned>(c.a) * v.color.a / 255u);
        v.color = Color32(c.r, c.g, c.b, a);
        // A copy of an outlined glyph is the whole outlined shape in the copy's colour.
        if (v.outline.a != 0) {
            uint8_t oa = c.a;
            if (useGraphicAlpha) oa = static_cast<uint8_t>(static_cast<unsigned>(c.a) * v.outline.a / 255u);
            v.outline = Color32(c.r, c.g, c.b, oa);
        }
        out.push_back(v);
    }
}

void Shadow::ModifyMesh(VertexHelper& vh)
{
    if (!isActiveAndEnabled()) return;
    vh.GetUIVertexStream(mStream);
    mOut.clear();
    AppendCopy(mStream, mOut, effectDistance);
    mOut.insert(mOut.end(), mStream.begin(), mStream.end());
    vh.Clear();
    vh.AddUIVertexTriangleStream(mOut);
}

}  // namespace engine
