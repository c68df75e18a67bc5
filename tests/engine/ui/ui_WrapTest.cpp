// Where wrapped text breaks: between Chinese characters, but never leaving one character alone
// on a paragraph's last line, never before a closing mark and never between a number and its
// unit; Latin text still breaks at spaces.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/text/Font.h"
#include "engine/ui/text/FontCache.h"
#include "engine/ui/text/TextGenerator.h"

namespace {

using namespace engine;

/// The lines a text breaks into in a box width wide (20 px type).
std::vector<std::string> Lines(const std::string& text, float width)
{
    TextGenerationSettings s;
    s.fontSize = 20;
    s.extents = {-width / 2, -200, width, 400};
    TextGenerator g;
    g.Populate(text, s);
    const std::u32string cps = DecodeUtf8(text);
    std::vector<std::string> out;
    for (int i = 0; i < g.lineCount(); ++i) {
        const int from = g.lines()[static_cast<size_t>(i)].startCharIdx;
        const int to =
            i + 1 < g.lineCount() ? g.lines()[static_cast<size_t>(i) + 1].startCharIdx : static_cast<int>(cps.size());
        std::string line;
        for (int c = from; c < to; ++c) line += EncodeUtf8(cps[static_cast<size_t>(c)]);
        out.push_back(line);
    }
    return out;
}

struct WrapCase {
    const char* what;
    const char* text;
    float width;
    std::vector<std::string> lines;
};

TEST(UiWrap, BreaksKeepWordsUnitsAndMarksTogether)
{
    ASSERT_EQ(FontCache::Glyph(Font::kCjkFile, 20, U'你').advance, 20) << "the figures assume 20 px Chinese type";
    const WrapCase cases[] = {
        {"a lone last character takes one along", "你好世界啊", 85, {"你好世", "界啊"}},
        {"a closing mark stays with its word", "你好世界。", 85, {"你好世", "界。"}},
        {"a number keeps its unit", "要达13级解锁", 75, {"要达", "13级", "解锁"}},
        {"each paragraph keeps two on its last line", "一二三四五\n六七八九十", 85, {"一二三", "四五\n", "六七八", "九十"}},
        {"two that fit stay on one line", "你好", 85, {"你好"}},
        {"Latin breaks at spaces", "Hello world", 70, {"Hello ", "world"}},
    };
    for (const WrapCase& c : cases) {
        EXPECT_EQ(Lines(c.text, c.width), c.lines) << c.what;
    }
}

}  // namespace
