// HTML colour texts.
#include <gtest/gtest.h>

#include "engine/gfx/ColorUtility.h"

using namespace engine;

namespace {

TEST(ColorUtilityTest, ParsesHexFormsAndNames)
{
    struct Case {
        const char* text;
        bool ok;
        float r, g, b, a;
    };
    // The short forms double each digit, so the final 8 of "#0F08" reads as 0x88 = 136 and gives
    // alpha 136/255. Forms without alpha digits expect alpha 1.
    const Case cases[] = {
        {"#FF8000", true, 1.0f, 128 / 255.0f, 0.0f, 1.0f},
        {"#ff800080", true, 1.0f, 128 / 255.0f, 0.0f, 128 / 255.0f},
        {"#0F0", true, 0.0f, 1.0f, 0.0f, 1.0f},
        {"#0F08", true, 0.0f, 1.0f, 0.0f, 136 / 255.0f},
        {"#00000000", true, 0.0f, 0.0f, 0.0f, 0.0f},
        {"red", true, 1.0f, 0.0f, 0.0f, 1.0f},
        {"White", true, 1.0f, 1.0f, 1.0f, 1.0f},
        {"FF8000", false, 0, 0, 0, 0},    // no "#"
        {"#FF800", false, 0, 0, 0, 0},    // five digits
        {"#FF80000", false, 0, 0, 0, 0},  // seven digits
        {"#GG0000", false, 0, 0, 0, 0},   // not hex
        {"#", false, 0, 0, 0, 0},
        {"", false, 0, 0, 0, 0},
        {"reddish", false, 0, 0, 0, 0},
        {"#FF8000 ", false, 0, 0, 0, 0},  // trailing space
    };
    for (const Case& c : cases) {
        // No row expects 0.25 in a channel, so a successful parse that leaves a channel unwritten
        // shows up just as a failed parse that writes to one does.
        Color out{0.25f, 0.25f, 0.25f, 0.25f};
        EXPECT_EQ(ColorUtility::TryParseHtmlString(c.text, out), c.ok) << c.text;
        if (c.ok) {
            EXPECT_FLOAT_EQ(out.r, c.r) << c.text;
            EXPECT_FLOAT_EQ(out.g, c.g) << c.text;
            EXPECT_FLOAT_EQ(out.b, c.b) << c.text;
            EXPECT_FLOAT_EQ(out.a, c.a) << c.text;
        } else {
            EXPECT_EQ(out, (Color{0.25f, 0.25f, 0.25f, 0.25f})) << c.text;  // untouched
        }
    }
}

TEST(ColorUtilityTest, WritesWhatItReads)
{
    Color c;
    // Mixed-case input shows that the writers settle on upper case and leave out the "#".
    ASSERT_TRUE(ColorUtility::TryParseHtmlString("#12AbEf7C", c));
    EXPECT_EQ(ColorUtility::ToHtmlStringRGBA(c), "12ABEF7C");
    EXPECT_EQ(ColorUtility::ToHtmlStringRGB(c), "12ABEF");
    // Channels outside 0 to 1 are clamped: 2.0 gives FF and -1.0 gives 00. 0.5 * 255 = 127.5
    // rounds up to 128, written as 80.
    EXPECT_EQ(ColorUtility::ToHtmlStringRGB(Color{2.0f, -1.0f, 0.5f}), "FF0080");
}

}  // namespace
