#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "engine/data/Utf16.h"
#include "framework/util/FilterWord.h"
#include "framework/util/FilterWordUtil.h"
#include "tests/support/BuildPaths.h"

namespace {

std::string Utf8(const std::u16string& units)
{
    return engine::Utf16ToUtf8(units);
}

std::string FilterWith(const std::string& list, const std::string& text)
{
    FilterWord filter;
    filter.SetAllFilterWord(list);
    filter.SetSourceText(text);
    return filter.Filter(u'*');
}

}  // namespace

TEST(FilterWord, MasksListedWords)
{
    // U+FFFF has no bucket: a list word starting with it is ignored, and the unit in a text is
    // an ordinary unit without words.
    const std::string list = "bad\n傻逼\r\n笨蛋\nＦＯＯ\n\n" + Utf8(u"\uFFFFzz") + "\nx\n";
    struct Case {
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {"Bad!", "***!"},
        {"abad", "a***"},    // a word may end a longer word
        {"badge", "badge"},  // but an English word never matches inside a longer one
        {"bad bad", "*** ***"},
        {"ＢＡＤ", "***"},  // full-width letters fold to ASCII
        {"\xE3\x80\x80"
         "bad",
         "\xE3\x80\x80***"},  // the ideographic space folds to a space, not a word
        {"foo", "***"},       // list words are folded too
        {"你是傻逼吗", "你是**吗"},
        {"傻逼傻逼笨蛋", "******"},
        {Utf8(u"\uFFFFbad"), Utf8(u"\uFFFF***")},
        {Utf8(u"\uFFFFzz"), Utf8(u"\uFFFFzz")},
        {"xylophone", "*ylophone"},  // a one-letter word has no rest to check boundaries with
        {"good words", "good words"},
        {"", ""},
        {"ba", "ba"},        // a word cut by the end of the text does not match
        {"😀bad😀", "😀***😀"},  // surrogate pairs are left alone
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FilterWith(list, c.text), c.expected) << c.text;
    }
}

TEST(FilterWord, RestartsLookupAfterAMatch)
{
    struct Case {
        std::string list;
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        // Overlapping words: the lookup restarts at the last masked unit.
        {"甲乙\n乙丙", "甲乙丙", "***"},
        {"甲乙\n乙丙", "甲乙乙丙", "****"},
        // A word and a longer word with the same start: the longer one is masked whole.
        {"傻\n傻瓜", "大傻瓜", "大**"},
        {"ab\nabc", "abc", "***"},
        // A rest must match right after the first unit; later rests never start one unit late.
        {"甲乙\n甲丙丁", "甲乙丙丁", "**丙丁"},
        {"哈哈", "哈哈哈", "***"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FilterWith(c.list, c.text), c.expected) << c.list << " / " << c.text;
    }
}

TEST(FilterWord, DictionaryIsBuiltOnceWithoutDuplicates)
{
    FilterWord filter;
    filter.SetAllFilterWord("bad\r\nBAD\nbad\nｂａｄ\nbat\n");
    EXPECT_FALSE(filter.IsInitialized());
    filter.SetSourceText("a bad bat");
    EXPECT_EQ(filter.Filter(u'#'), "a ### ###");
    ASSERT_NE(filter.GetGroup(u'b'), nullptr);
    EXPECT_EQ(filter.GetGroup(u'b')->Count(), 2);  // "ad" and "at"
    EXPECT_EQ(filter.GetGroup(u'B'), nullptr);
    EXPECT_EQ(filter.GetGroup(u'\uFFFF'), nullptr);

    // The matched pieces keep their original case, in the order found, across calls.
    filter.SetSourceText("BAT");
    filter.Filter();
    EXPECT_EQ(filter.IllegalWords(), (std::vector<std::string>{"bad", "bat", "BAT"}));

    // Later changes of the list have no effect.
    filter.SetAllFilterWord("good");
    filter.SetSourceText("good bad");
    EXPECT_EQ(filter.Filter(), "good ***");
}

TEST(FilterWord, NormalisesWidthAndCase)
{
    EXPECT_EQ(FilterWord::ToDBC(u"ＡＢｃ！～\u3000Ä\u0416x"), u"abc!~ ä\u0436x");
    EXPECT_EQ(FilterWord::ToDBC(u"\uFF00\uFF5F"), u"\uFF00\uFF5F");  // just outside the full-width block
    EXPECT_TRUE(FilterWord::isCHS(u'\u4E00'));
    EXPECT_FALSE(FilterWord::isCHS(u'\u9FA6'));
    EXPECT_TRUE(FilterWord::isNum(u'7'));
    EXPECT_TRUE(FilterWord::isAlphabet(u'Z'));
    EXPECT_FALSE(FilterWord::isAlphabet(u'\uFF21'));
}

TEST(FilterWordUtil, WithoutListNothingIsInvalid)
{
    FilterWordUtil::Reset();
    EXPECT_EQ(FilterWordUtil::Filter("bad words"), "bad words");
    EXPECT_FALSE(FilterWordUtil::IsInvaild(""));
    FilterWordUtil::Reset();
}

TEST(FilterWordUtil, ShippedListCatchesAbuseAndSparesOrdinaryText)
{
    std::ifstream in(buildpaths::Source("resources/FilterWordsCN.txt"), std::ios::binary);
    ASSERT_TRUE(in);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    const std::string list = buffer.str();

    // One word a line, no blanks, nothing twice once folded.
    std::set<std::u16string> seen;
    std::istringstream lines(list);
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        ASSERT_FALSE(line.empty());
        EXPECT_EQ(line.find('\r'), std::string::npos);
        EXPECT_TRUE(seen.insert(FilterWord::ToDBC(engine::Utf8ToUtf16(line))).second) << line;
        ++count;
    }
    EXPECT_GE(count, 300);

    FilterWordUtil::Reset();
    FilterWordUtil::filterWord().SetAllFilterWord(list);
    for (const char* abusive : {"你是傻逼", "草泥马", "SB", "fuck you", "Ｆｕｃｋ", "你妈的", "去死吧"}) {
        EXPECT_TRUE(FilterWordUtil::IsInvaild(abusive)) << abusive;
    }
    for (const char* fine : {"", "小明", "今天天气很好，我们去操场玩", "Glass class pass", "Scunthorpe United",
                             "Player_2500", "shoe shop", "analysis", "peacock"}) {
        EXPECT_FALSE(FilterWordUtil::IsInvaild(fine)) << fine;
    }
    EXPECT_EQ(FilterWordUtil::Filter("你是傻逼吗"), "你是**吗");
    FilterWordUtil::Reset();
}
