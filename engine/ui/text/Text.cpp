/*
 * Turns a string and its layout settings into glyph quads for the mesh and a matching glyph list.
 * Setters mark the graphic dirty, and cachedTextGenerator lays the text out again only when the
 * settings or text differ from its last run. OnPopulateMesh and FillGlyphRun both walk that
 * generator's quads, so their glyphs come in the same order.
 */
#include "engine/ui/text/Text.h"

#include <glm/common.hpp>

#include "engine/ui/canvas/CanvasDrawList.h"
#include "engine/ui/text/Font.h"
#include "engine/ui/text/Outline.h"
#include "engine/ui/layout/RectTransform.h"

namespace engine {

void Text::SetText(const std::string& t)
{
    if (t == mText) return;
    mText = t;
    SetLayoutDirty();
}

void Text::SetFont(std::shared_ptr<Font> f)
{
    mFont = std::move(f);
    SetLayoutDirty();
}
void Text::SetFontSize(int s)
{
    mFontSize = s;
    SetLayoutDirty();
}
void Text::SetLineSpacing(float v)
{
    mLineSpacing = v;
    SetLayoutDirty();
}
void Text::SetAlignment(TextAnchor a)
{
    // Alignment moves lines without changing the preferred size, so the layout stays valid.
    mAlignment = a;
    SetVerticesDirty();
}
void Text::SetHorizontalOverflow(HorizontalWrapMode m)
{
    mHorizontal = m;
    SetLayoutDirty();
}
void Text::SetVerticalOverflow(VerticalWrapMode m)
{
    mVertical = m;
    SetLayoutDirty();
}

TextGenerationSettings Text::Settings() const
{
    TextGenerationSettings s;
    s.fontFile = mFont ? mFont->file() : Font::Default()->file();
    s.fontSize = mFontSize;
    s.lineSpacing = mLineSpacing;
    s.alignment = mAlignment;
    s.horizontalOverflow = mHorizontal;
    s.verticalOverflow = mVertical;
    RectTransform* rt = rectTransform();
    // The rectangle is part of the compared settings, so a resize alone makes the cached layout
    // stale.
    s.extents = rt ? rt->rect() : Rect{};
    return s;
}

const TextGenerator& Text::cachedTextGenerator()
{
    TextGenerationSettings s = Settings();
    // The flag forces the first run, when empty text and default settings could already compare
    // equal.
    if (!mGenValid || !(s == mGenSettings) || mGenText != mText) {
        mGenerator.Populate(mText, s);
        mGenSettings = s;
        mGenText = mText;
        mGenValid = true;
    }
    return mGenerator;
}

float Text::preferredWidth() const
{
    // Measures afresh without wrapping and leaves the cached layout untouched.
    return TextGenerator::PreferredSize(mText, Settings()).x;
}
float Text::preferredHeight() const
{
    return TextGenerator::PreferredSize(mText, Settings()).y;
}

void Text::OnPopulateMesh(VertexHelper& vh)
{
    const TextGenerator& g = cachedTextGenerator();
    Color32 c = VertexColor();
    for (const GlyphQuad& q : g.quads()) {
        // Top-left, top-right, bottom-right, bottom-left: the triangle stream puts the top
        // corners at 0, 1, 5 of each six and the bottom ones at 2, 3, 4.
        UIVertex v[4] = {{{q.x0, q.y1, 0}, c, {0, 1}},
                         {{q.x1, q.y1, 0}, c, {1, 1}},
                         {{q.x1, q.y0, 0}, c, {1, 0}},
                         {{q.x0, q.y0, 0}, c, {0, 0}}};
        // Texture coordinates span 0 to 1 on each quad and do not tell which glyph it shows.
        vh.AddUIVertexQuad(v);
    }
}

bool Text::FillGlyphRun(GlyphRun& run)
{
    const TextGenerator& g = cachedTextGenerator();
    run.fontFiles = g.fontFiles();
    run.pixelSize = mFontSize;
    run.glyphs.clear();
    // The font index points into run.fontFiles, so both must come from the same layout.
    for (const GlyphQuad& q : g.quads()) run.glyphs.push_back({q.codepoint, q.font});
    run.outline = glm::vec2(0.0f);
    if (RectTransform* rt = rectTransform(); rt && (rt->uiKinds() & kMeshEffect))
        for (UiElement* e : rt->uiElements())
            if (auto* o = dynamic_cast<Outline*>(e); o && o->isActiveAndEnabled()) {
                // The first active outline decides. The sign is dropped because the outline
                // reaches equally far both ways, as in Outline::ModifyMesh.
                run.outline = glm::abs(o->effectDistance);
                break;
            }
    return true;
}

}  // namespace engine
