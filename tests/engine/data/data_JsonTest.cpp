// JSON glue: exact number texts kept by the document parse, and the writer's number forms.

#include <gtest/gtest.h>

#include "engine/data/Json.h"

using engine::Decimal;
using engine::DumpJson;
using engine::Json;
using engine::JsonDocument;

// Checks JSON in both directions. Parse fills a tree and, beside it, the source texts of numbers
// the tree cannot hold exactly, keyed by JSON Pointer. JsonToDecimal takes the exact text when
// given the document and the node's pointer, and otherwise works from the node alone. DumpJson
// writes a tree back, with decimal nodes keeping their scale, so the two directions are also
// tested as a round trip. The last tests pin the limits on nesting and on keys per object.
TEST(JsonDocument, KeepsExactTextOfNonIntegerAndHugeNumbers)
{
    JsonDocument doc;
    std::string error;
    ASSERT_TRUE(JsonDocument::Parse(
        R"({"rows":[{"id":1,"price":1234567890123.456789012345},{"id":2,"price":150.0}],
            "big":123456789012345678901234567, "small":7, "a/b":{"~x":0.10}})",
        doc, &error))
        << error;
    ASSERT_NE(doc.NumberTextAt("/rows/0/price"), nullptr);
    EXPECT_EQ(*doc.NumberTextAt("/rows/0/price"), "1234567890123.456789012345");
    // The value is whole, yet its text is kept because the double would lose the trailing zero.
    EXPECT_EQ(*doc.NumberTextAt("/rows/1/price"), "150.0");
    EXPECT_EQ(*doc.NumberTextAt("/big"), "123456789012345678901234567");
    // In a JSON Pointer "/" inside a key is written "~1" and "~" is written "~0", so key "a/b"
    // becomes "a~1b" and "~x" becomes "~0x".
    EXPECT_EQ(*doc.NumberTextAt("/a~1b/~0x"), "0.10");
    EXPECT_EQ(doc.NumberTextAt("/small"), nullptr);  // 64-bit integers are exact in the tree already
    EXPECT_EQ(doc.root["rows"][1]["id"], 2);

    Decimal d;
    // The pointer must name the same node as the first argument, since the exact text is found by
    // pointer and not through the node.
    ASSERT_TRUE(engine::JsonToDecimal(doc.root["rows"][0]["price"], d, &doc, "/rows/0/price"));
    EXPECT_EQ(d.ToString(), "1234567890123.456789012345");
    ASSERT_TRUE(engine::JsonToDecimal(doc.root["big"], d, &doc, "/big"));
    EXPECT_EQ(d.ToString(), "123456789012345678901234567");
    // Without the document the double is all there is: its shortest text.
    ASSERT_TRUE(engine::JsonToDecimal(doc.root["rows"][0]["price"], d));
    EXPECT_EQ(d.ToString(), "1234567890123.4568");
}

TEST(JsonDocument, RepeatedKeyKeepsLastValueAndReportsErrors)
{
    JsonDocument doc;
    // The second value is an integer and stores no text of its own, so the 1.5 kept for the first
    // must be dropped; otherwise a decimal read at "/v" could return 1.5 for a value of 2.
    ASSERT_TRUE(JsonDocument::Parse(R"({"v":1.5,"v":2})", doc));
    EXPECT_EQ(doc.root["v"], 2);
    EXPECT_EQ(doc.NumberTextAt("/v"), nullptr);
    ASSERT_TRUE(JsonDocument::Parse(R"({"v":{"w":1.25},"v":{"w":3.5}})", doc));
    EXPECT_EQ(*doc.NumberTextAt("/v/w"), "3.5");

    std::string error;
    EXPECT_FALSE(JsonDocument::Parse(R"({"v":1.5,)", doc, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(JsonDocument::Parse("", doc, &error));
    ASSERT_TRUE(JsonDocument::Parse("0.25", doc));  // a bare number at the root
    EXPECT_EQ(*doc.NumberTextAt(""), "0.25");
}

TEST(JsonWriter, DecimalsDoublesAndLayout)
{
    Json j = Json::object();
    j["gold"] = engine::JsonDecimal(Decimal::ParseOr("150.0", Decimal::Zero));
    // A decimal is written in plain digits however small it is, whereas the double 1e21 below
    // comes out with an exponent.
    j["tiny"] = engine::JsonDecimal(Decimal::ParseOr("-0.0000000000000000000000000001", Decimal::Zero));
    j["whole"] = 3.0;
    j["third"] = 1.0 / 3.0;
    j["big"] = 1e21;
    // JSON has no NaN, so the writer gives null.
    j["nan"] = std::nan("");
    j["n"] = -7;
    // This is the largest 64-bit unsigned value; passed through a signed integer it would be
    // written as -1.
    j["u"] = 18446744073709551615ull;
    j["s"] = "a\"b\n\xe4\xb8\xad";
    j["list"] = Json::array({1, true, nullptr, Json::object(), Json::array()});
    // Keys come out in the order they were added, not sorted, and the Chinese character is written
    // as raw UTF-8, not as an escape.
    EXPECT_EQ(DumpJson(j),
              R"({"gold":150.0,"tiny":-0.0000000000000000000000000001,"whole":3.0,"third":0.3333333333333333,)"
              R"("big":1e+21,"nan":null,"n":-7,"u":18446744073709551615,"s":"a\"b\n中","list":[1,true,null,{},[]]})");

    Json small = Json::object();
    // A decimal made from an integer has no decimal places and is written "5", unlike the double
    // 3.0 above, which keeps its ".0".
    small["a"] = engine::JsonDecimal(Decimal(5));
    small["b"] = Json::array({0.5, engine::JsonDecimal(Decimal::ParseOr("1.50", Decimal::Zero))});
    EXPECT_EQ(DumpJson(small, 2), "{\n  \"a\": 5,\n  \"b\": [\n    0.5,\n    1.50\n  ]\n}");

    // Written text parses back to the same decimals, scale included.
    JsonDocument doc;
    ASSERT_TRUE(JsonDocument::Parse(DumpJson(j), doc));
    Decimal d;
    ASSERT_TRUE(engine::JsonToDecimal(doc.root["gold"], d, &doc, "/gold"));
    EXPECT_EQ(d.ToString(), "150.0");
    ASSERT_TRUE(engine::JsonToDecimal(doc.root["tiny"], d, &doc, "/tiny"));
    EXPECT_EQ(d.ToString(), "-0.0000000000000000000000000001");
    // The 16 digits written for the third are the shortest that lead back to the same double, so
    // exact equality holds.
    EXPECT_EQ(doc.root["third"].get<double>(), 1.0 / 3.0);
}

TEST(JsonWriter, DoubleTexts)
{
    // These forms differ from DoubleToJsonText in the number tests, which drops the sign of -0.0
    // and writes a capital "E", so the two functions cannot replace each other.
    const std::pair<double, const char*> cases[] = {
        {0.0, "0.0"},       {-0.0, "-0.0"},
        {100.0, "100.0"},   {0.1, "0.1"},
        {1e-7, "1e-07"},    {123456789.125, "123456789.125"},
        {5e-324, "5e-324"}, {1.7976931348623157e308, "1.7976931348623157e+308"},
    };
    for (const auto& [v, text] : cases) EXPECT_EQ(engine::JsonDoubleText(v), text);
    EXPECT_EQ(engine::JsonDoubleText(INFINITY), "null");
}

TEST(JsonDecimalNode, StringsAndNumbersReadAsDecimals)
{
    Decimal d;
    EXPECT_TRUE(engine::JsonToDecimal(Json("12.50"), d));
    EXPECT_EQ(d.ToString(), "12.50");
    // Strings may carry outer spaces and thousands commas; both are gone from the resulting
    // decimal.
    EXPECT_TRUE(engine::JsonToDecimal(Json(" 1,000 "), d));
    EXPECT_EQ(d.ToString(), "1000");
    EXPECT_TRUE(engine::JsonToDecimal(Json(-3), d));
    EXPECT_EQ(d.ToString(), "-3");
    EXPECT_FALSE(engine::JsonToDecimal(Json("abc"), d));
    EXPECT_FALSE(engine::JsonToDecimal(Json(true), d));
    EXPECT_FALSE(engine::JsonToDecimal(Json(nullptr), d));
    // The check looks at the kind of node, not at whether it could convert: a string of digits is
    // still a string.
    EXPECT_TRUE(engine::JsonIsDecimal(engine::JsonDecimal(d)));
    EXPECT_FALSE(engine::JsonIsDecimal(Json("-3")));
}

TEST(JsonDocument, RefusesNestingDeeperThanTheCap)
{
    engine::JsonDocument doc;
    std::string error;
    // 128 levels are the deepest accepted, with a number at the bottom still read exactly.
    std::string deepest = std::string(engine::kJsonMaxDepth, '[') + "1.50" + std::string(engine::kJsonMaxDepth, ']');
    ASSERT_TRUE(engine::JsonDocument::Parse(deepest, doc, &error)) << error;
    EXPECT_EQ(doc.numberTexts.size(), 1u);

    std::string objects;
    // The loop runs to the cap inclusive, which opens 129 objects, one too many. The same number
    // of closing braces follows, so depth is the only reason to refuse the text.
    for (size_t i = 0; i <= engine::kJsonMaxDepth; ++i) objects += "{\"a\":";
    objects += "0" + std::string(engine::kJsonMaxDepth + 1, '}');
    EXPECT_FALSE(engine::JsonDocument::Parse(objects, doc, &error));
    EXPECT_NE(error.find("128"), std::string::npos) << error;

    // A hostile reply: 50,000 open brackets fail fast instead of building a deep tree.
    error.clear();
    // The brackets are never closed either, so an error about depth shows that the parser stopped
    // at the cap and did not run on to the end of the text.
    EXPECT_FALSE(engine::JsonDocument::Parse(std::string(50000, '['), doc, &error));
    EXPECT_NE(error.find("deeper"), std::string::npos) << error;
}

TEST(JsonDocument, ObjectsOfManyKeysParseInLinearTimeUpToTheCap)
{
    // The key cap read whole, repeated keys and their kept number texts included; one key more is
    // refused, and so is an object of half a million keys (json_bench measures the times).
    auto object = [](size_t keys, const char* extra) {
        std::string text = "{";
        for (size_t i = 0; i < keys; ++i) text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":1.5";
        return text + extra + "}";
    };
    JsonDocument doc;
    std::string error;
    // The text holds one member more than the cap, but "k7" is a repeat. The cap counts distinct
    // keys, so this is accepted and the size stays at the cap.
    ASSERT_TRUE(JsonDocument::Parse(object(engine::kJsonMaxObjectKeys, ",\"k7\":2.5"), doc, &error)) << error;
    EXPECT_EQ(doc.root.size(), engine::kJsonMaxObjectKeys);
    EXPECT_EQ(doc.root["k7"].get<double>(), 2.5);
    ASSERT_NE(doc.NumberTextAt("/k7"), nullptr);
    EXPECT_EQ(*doc.NumberTextAt("/k7"), "2.5");
    // Here the extra member has a new name, which takes the count of distinct keys one over the
    // cap.
    EXPECT_FALSE(JsonDocument::Parse(object(engine::kJsonMaxObjectKeys, ",\"one-more\":1"), doc, &error));
    EXPECT_NE(error.find("keys"), std::string::npos) << error;
    EXPECT_FALSE(JsonDocument::Parse(object(500000, ""), doc, &error));
}
