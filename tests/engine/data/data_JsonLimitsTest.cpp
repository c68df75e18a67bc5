// The caps a text from outside is parsed with (elements per array, values per text), and repeated
// keys: the last value stays, with the exact texts of its numbers and none of the earlier ones'.
#include <gtest/gtest.h>

#include <string>

#include "engine/data/Json.h"

using engine::JsonDocument;
using engine::JsonParseLimits;

namespace {

std::string Array(size_t elements)
{
    std::string text = "[";
    for (size_t i = 0; i < elements; ++i) text += i ? ",0" : "0";
    return text + "]";
}

/// An array of `arrays` arrays of `elements` zeros each: 1 + arrays * (1 + elements) values.
std::string Arrays(size_t arrays, size_t elements)
{
    std::string text = "[";
    for (size_t i = 0; i < arrays; ++i) text += (i ? "," : "") + Array(elements);
    return text + "]";
}

TEST(JsonLimits, ArraysAndValuesUpToTheCapsAreReadAndOneMoreIsRefused)
{
    const JsonParseLimits limits{100, 1000};
    struct Case {
        std::string text;
        const char* refusal;  // nullptr: read
    };
    const Case cases[] = {
        {Array(100), nullptr},
        {Array(101), "elements"},
        {"{\"a\":" + Array(100) + ",\"b\":[" + Array(100) + "]}", nullptr},
        {Arrays(10, 98), nullptr},   // 991 values
        {Arrays(11, 90), "values"},  // 1002 values
        {Arrays(101, 0), "elements"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        JsonDocument doc;
        std::string error;
        EXPECT_EQ(JsonDocument::Parse(c.text, doc, &error, limits), c.refusal == nullptr) << error;
        if (c.refusal) {
            EXPECT_NE(error.find(c.refusal), std::string::npos) << error;
        }
        // The game's own texts take no such caps.
        EXPECT_TRUE(JsonDocument::Parse(c.text, doc));
    }
}

TEST(JsonLimits, ARepeatedKeyKeepsOnlyTheLastValuesNumberTexts)
{
    JsonDocument doc;
    ASSERT_TRUE(JsonDocument::Parse(
        R"({"a":{"x":1.5,"x":2.5,"z":[0.75]},"b":0.5,"a":{"y":3.5},"c":[1.25],"b":4.5,"b":{"d":5.5}})", doc));
    EXPECT_EQ(doc.NumberTextAt("/a/x"), nullptr);
    EXPECT_EQ(doc.NumberTextAt("/a/z/0"), nullptr);
    ASSERT_NE(doc.NumberTextAt("/a/y"), nullptr);
    EXPECT_EQ(*doc.NumberTextAt("/a/y"), "3.5");
    EXPECT_EQ(doc.NumberTextAt("/b"), nullptr);
    ASSERT_NE(doc.NumberTextAt("/b/d"), nullptr);
    EXPECT_EQ(*doc.NumberTextAt("/b/d"), "5.5");
    ASSERT_NE(doc.NumberTextAt("/c/0"), nullptr);
    EXPECT_EQ(*doc.NumberTextAt("/c/0"), "1.25");
    EXPECT_EQ(doc.numberTexts.size(), 3u);
    EXPECT_EQ(doc.root.dump(), R"({"a":{"y":3.5},"b":{"d":5.5},"c":[1.25]})");
}

}  // namespace
