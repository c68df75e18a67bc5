/*
 * Lays text out in stages: DecodeUtf8 gives code points, Shape picks a font and advance for each,
 * BreakLines cuts them into lines, and Populate places lines, characters and quads in the
 * rectangle. PreferredSize runs the first three stages without wrapping and only measures. Shaped
 * entries match code points one to one, spaces and line breaks included, because line and
 * character indices depend on it.
 */
#include "engine/ui/text/TextGenerator.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/text/Font.h"
#include "engine/ui/text/FontCache.h"

namespace engine {

std::u32string DecodeUtf8(std::string_view s)
{
    std::u32string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // n is the number of continuation bytes the lead byte announces, or -1 if the byte cannot
        // start a sequence.
        int n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (n < 0) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload, and each continuation byte adds six bits: E4 B8
        // AD gives 4, then 0x138, then 0x4E2D.
        char32_t cp = n == 0 ? c : (c & (0x3F >> n));
        bool bad = false;
        for (int k = 1; k <= n; ++k) {
            if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) {
                bad = true;
                break;
            }
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        }
        if (bad) {
            out.push_back(0xFFFD);
            // Only the lead byte is skipped, so the bytes after it are tried again: E4 41 gives
            // U+FFFD and then 'A'.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(n) + 1;
    }
    return out;
}

std::string EncodeUtf8(char32_t c)
{
    std::string o;
    if (c < 0x80) o += static_cast<char>(c);
    else if (c < 0x800) {
        o += static_cast<char>(0xC0 | (c >> 6));
        o += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        o += static_cast<char>(0xE0 | (c >> 12));
        o += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        o += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        o += static_cast<char>(0xF0 | (c >> 18));
        o += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        o += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        o += static_cast<char>(0x80 | (c & 0x3F));
    }
    return o;
}

namespace {

bool IsCjk(char32_t c)
{
    // The replacement character is left out so that malformed bytes do not open places to break a
    // line.
    return c >= 0x2E80 && c != 0xFFFD;
}

struct Shaped {
    char32_t cp;
    int font;
    float advance;
};

struct Line {
    int start, end;  // [start, end) characters
    float width;     // without trailing spaces
};

// The list is never empty and the preferred file comes first; Shape and the line metrics rely on
// entry 0. A preferred file equal to a fallback is listed once.
std::vector<std::string> FontList(const TextGenerationSettings& s)
{
    std::vector<std::string> fonts;
    if (!s.fontFile.empty()) fonts.push_back(s.fontFile);
    for (const char* f : {Font::kLatinFile, Font::kCjkFile})
        if (std::find(fonts.begin(), fonts.end(), f) == fonts.end()) fonts.emplace_back(f);
    return fonts;
}

std::vector<Shaped> Shape(const std::u32string& cps, const std::vector<std::string>& fonts, int size)
{
    std::vector<Shaped> out;
    out.reserve(cps.size());
    for (char32_t c : cps) {
        if (c == '\n') {
            // A line break keeps an entry of zero width so that indices still count code points.
            out.push_back({c, 0, 0.0f});
            continue;
        }
        // When no font has the glyph, the first font stays chosen and supplies the advance.
        int chosen = 0;
        for (size_t f = 0; f < fonts.size(); ++f)
            if (FontCache::HasGlyph(fonts[f], size, c)) {
                chosen = static_cast<int>(f);
                break;
            }
        out.push_back(
            {c, chosen, static_cast<float>(FontCache::Glyph(fonts[static_cast<size_t>(chosen)], size, c).advance)});
    }
    return out;
}

// Chinese closing marks never start a line, opening marks never end one.
bool IsClosingMark(char32_t c)
{
    static const std::u32string kMarks = U"，。、；：！？）》」』】〕…%％,.;:!?)";
    return kMarks.find(c) != std::u32string::npos;
}
bool IsOpeningMark(char32_t c)
{
    static const std::u32string kMarks = U"（《「『【〔(";
    return kMarks.find(c) != std::u32string::npos;
}
bool IsWordChar(char32_t c)
{
    // The full stop counts, so "3.5级" stays whole as well.
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '.';
}

/// Whether a wrapped line may start at character k: after a space, or between Chinese characters,
/// except before a closing mark, after an opening mark, or between a number and the unit after it
/// ("13级" stays whole).
bool MayStartLine(const std::vector<Shaped>& g, int k)
{
    // Looks at the character before k, so k must be at least 1.
    const char32_t before = g[k - 1].cp, at = g[k].cp;
    // In a run of spaces only the first character after the run may start a line, so the spaces
    // stay at the end of the line above.
    if (before == ' ') return at != ' ';
    if (!IsCjk(before) && !IsCjk(at)) return false;
    if (IsClosingMark(at) || IsOpeningMark(before)) return false;
    // The rule is one-sided: a line may break between a Chinese character and a following letter,
    // but not between a letter and a following Chinese character.
    return !(IsWordChar(before) && IsCjk(at));
}

int Visible(const std::vector<Shaped>& g, int a, int b)
{
    int n = 0;
    for (int i = a; i < b; ++i) n += g[i].cp != ' ' && g[i].cp != '\n';
    return n;
}

// Fills lines greedily: advances add up until the next character would pass maxWidth, then the
// line is cut at the latest allowed break. The lines follow each other without gaps, and even
// empty text gives one line.
std::vector<Line> BreakLines(const std::vector<Shaped>& g, bool wrap, float maxWidth)
{
    std::vector<Line> lines;
    int n = static_cast<int>(g.size());
    int start = 0;
    // Trailing spaces and the line break do not count, so they do not shift centred or
    // right-aligned lines.
    auto widthOf = [&](int a, int b) {
        while (b > a && (g[b - 1].cp == ' ' || g[b - 1].cp == '\n')) --b;
        float w = 0;
        for (int i = a; i < b; ++i) w += g[i].advance;
        return w;
    };
    // A paragraph's last line left with one character takes the character before it along, when
    // the line above keeps at least two and may break there.
    auto endParagraph = [&]() {
        const size_t last = lines.size() - 1;
        if (!wrap || last == 0) return;
        Line& above = lines[last - 1];
        Line& tail = lines[last];
        // The line above must belong to the same paragraph; nothing is pulled across a line break.
        if (above.end != tail.start || g[above.end - 1].cp == '\n') return;
        if (Visible(g, tail.start, tail.end) != 1) return;
        // Walks back to the nearest allowed break: six Chinese characters split 5 and 1 become 4
        // and 2.
        int cut = above.end - 1;
        while (cut > above.start && !MayStartLine(g, cut)) --cut;
        if (cut <= above.start || Visible(g, above.start, cut) < 2) return;
        if (widthOf(cut, tail.end) > maxWidth + 0.001f) return;
        above.end = tail.start = cut;
        above.width = widthOf(above.start, cut);
        tail.width = widthOf(cut, tail.end);
    };
    float pen = 0;
    int lastBreak = -1;  // a line may end before this index
    for (int i = 0; i < n; ++i) {
        if (g[i].cp == '\n') {
            lines.push_back({start, i + 1, widthOf(start, i + 1)});
            endParagraph();
            start = i + 1;
            pen = 0;
            lastBreak = -1;
            continue;
        }
        // Requiring i > start gives every wrapped line at least one character, even when that
        // character is wider than maxWidth. A space never causes a wrap; it hangs past the edge.
        if (wrap && i > start && g[i].cp != ' ' && pen + g[i].advance > maxWidth + 0.001f) {
            // Without an allowed break in the line, the word itself is cut before character i.
            int cut = lastBreak > start ? lastBreak : i;
            lines.push_back({start, cut, widthOf(start, cut)});
            start = cut;
            pen = 0;
            // Characters between the cut and i move to the new line. With advances of 10 and a
            // width of 50, "aaa bbb" overflows at the second b, is cut before the first, and pen
            // restarts at 10.
            for (int k = start; k < i; ++k) pen += g[k].advance;
            lastBreak = -1;
        }
        pen += g[i].advance;
        if (i + 1 < n && MayStartLine(g, i + 1)) lastBreak = i + 1;
    }
    // Text ending in a line break gets an empty last line, so "a\n" has two lines.
    if (start < n || lines.empty() || (n > 0 && g[n - 1].cp == '\n')) {
        lines.push_back({start, n, widthOf(start, n)});
        endParagraph();
    }
    return lines;
}

}  // namespace

glm::vec2 TextGenerator::PreferredSize(std::string_view text, const TextGenerationSettings& s)
{
    auto fonts = FontList(s);
    auto shaped = Shape(DecodeUtf8(text), fonts, s.fontSize);
    auto lines = BreakLines(shaped, false, 0);
    float w = 0;
    for (auto& l : lines) w = std::max(w, l.width);
    // Line height comes from the first font alone, so fallback glyphs do not change it.
    const FaceMetrics& fm = FontCache::Face(fonts[0], s.fontSize);
    float lh = static_cast<float>(fm.lineSkip);
    // Spacing applies between lines, not to the first: three lines of 20 at spacing 1.5 give 20 +
    // 2 * 30 = 80.
    float h = lines.empty() ? 0 : lh + (static_cast<float>(lines.size()) - 1) * lh * s.lineSpacing;
    return {w, h};
}

bool TextGenerator::Populate(std::string_view text, const TextGenerationSettings& s)
{
    mLines.clear();
    mChars.clear();
    mQuads.clear();
    mFonts = FontList(s);
    if (s.fontSize <= 0) return false;
    auto shaped = Shape(DecodeUtf8(text), mFonts, s.fontSize);
    const Rect& ext = s.extents;
    auto lines = BreakLines(shaped, s.horizontalOverflow == HorizontalWrapMode::Wrap, ext.width);
    const FaceMetrics& fm = FontCache::Face(mFonts[0], s.fontSize);
    float lh = static_cast<float>(fm.lineSkip);
    float step = lh * s.lineSpacing;
    size_t shown = lines.size();
    if (s.verticalOverflow == VerticalWrapMode::Truncate) {
        // A line shows only if its full height fits: with lh 20 and step 30, a height of 75 takes
        // two lines (50) but not three (80).
        shown = 0;
        while (shown < lines.size() && static_cast<float>(shown) * step + lh <= ext.height + 0.001f) ++shown;
    }
    if (shown == 0) return false;
    float total = lh + (static_cast<float>(shown) - 1) * step;
    float ax = AnchorX(s.alignment), ay = AnchorY(s.alignment);
    // Spare height goes above the block by the anchor: none for upper, half for middle, all of it
    // for lower.
    float top = ext.yMax() - (ext.height - total) * (1.0f - ay);
    for (size_t li = 0; li < shown; ++li) {
        const Line& l = lines[li];
        float lineTop = top - static_cast<float>(li) * step;
        float x = ext.xMin() + (ext.width - l.width) * ax;
        // Shown lines run on from character 0, so l.start is also an index into mChars.
        mLines.push_back({l.start, lh, lineTop});
        float baseline = lineTop - static_cast<float>(fm.ascent);
        for (int i = l.start; i < l.end; ++i) {
            const Shaped& g = shaped[static_cast<size_t>(i)];
            mChars.push_back({{x, lineTop}, g.advance});
            if (g.cp != ' ' && g.cp != '\n' && g.cp != '\t') {
                const GlyphMetrics& m = FontCache::Glyph(mFonts[static_cast<size_t>(g.font)], s.fontSize, g.cp);
                // A glyph with an empty box adds no quad but still moves the pen.
                if (m.maxX > m.minX && m.maxY > m.minY)
                    mQuads.push_back({g.cp, g.font, x + m.minX, baseline + m.minY, x + m.maxX, baseline + m.maxY});
            }
            x += g.advance;
        }
    }
    return true;
}

}  // namespace engine
