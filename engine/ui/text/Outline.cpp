/*
 * Rewrites a graphic's triangle stream so that it shows an outline. Text keeps one quad per glyph,
 * enlarged and carrying the outline colour in its vertices, by the same distance that
 * Text::FillGlyphRun reports. Other meshes get four shifted copies placed ahead of the original
 * triangles. Both paths work in the stream buffers inherited from Shadow.
 */
#include "engine/ui/text/Outline.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/canvas/Graphic.h"

namespace engine {

void Outline::ModifyMesh(VertexHelper& vh)
{
    if (!isActiveAndEnabled()) return;
    vh.GetUIVertexStream(mStream);
    const glm::vec2 d = effectDistance;
    const Graphic* g = graphic();
    if (g && (g->uiKind() & kText)) {
        // Four blended copies cost five glyphs' worth of pixels; the outlined glyph picture costs
        // one quad grown by the outline's reach.
        const float rx = std::abs(d.x), ry = std::abs(d.y);
        const Color32 c = Color32::From(effectColor);
        // Six vertices make one glyph quad of two triangles.
        for (size_t q = 0; q + 6 <= mStream.size(); q += 6) {
            glm::vec2 lo{mStream[q].position}, hi{mStream[q].position};
            for (size_t k = q; k < q + 6; ++k) {
                lo = glm::min(lo, glm::vec2(mStream[k].position));
                hi = glm::max(hi, glm::vec2(mStream[k].position));
            }
            const glm::vec2 mid = (lo + hi) * 0.5f;
            for (size_t k = q; k < q + 6; ++k) {
                UIVertex& v = mStream[k];
                // The middle is fixed before any corner moves, so each corner moves outwards: with
                // rx 1, a quad from x 10 to 18 becomes 9 to 19.
                v.position.x += v.position.x < mid.x ? -rx : rx;
                v.position.y += v.position.y < mid.y ? -ry : ry;
                uint8_t a = c.a;
                if (useGraphicAlpha) a = static_cast<uint8_t>(static_cast<unsigned>(c.a) * v.color.a / 255u);
                v.outline = Color32(c.r, c.g, c.b, a);
            }
        }
        vh.Clear();
        vh.AddUIVertexTriangleStream(mStream);
        return;
    }
    mOut.clear();
    AppendCopy(mStream, mOut, {d.x, d.y});
    AppendCopy(mStream, mOut, {d.x, -d.y});
    AppendCopy(mStream, mOut, {-d.x, d.y});
    AppendCopy(mStream, mOut, {-d.x, -d.y});
    // The original goes last so that it draws over the copies.
    mOut.insert(mOut.end(), mStream.begin(), mStream.end());
    vh.Clear();
    vh.AddUIVertexTriangleStream(mOut);
}

}  // namespace engine
