#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "server/Canonical.h"
#include "server/RequestSigner.h"
#include "tests/support/BuildPaths.h"

using server::Canonical;

namespace {

std::string SignTextOf(const std::string& envelopeJson, const std::string& timestamp)
{
    Canonical::Token envelope;
    EXPECT_TRUE(Canonical::Parse(envelopeJson, envelope));
    const auto* op = envelope.Find("op");
    const auto* data = envelope.Find("data");
    if (op == nullptr || data == nullptr) {
        ADD_FAILURE() << "envelope without op or data";
        return {};
    }
    return Canonical::SignText(*op, *data, Canonical::Token::String(timestamp));
}

std::string ParamOf(const std::string& json)
{
    Canonical::Token token;
    EXPECT_TRUE(Canonical::Parse(json, token)) << json;
    return Canonical::GenParamStr(token);
}

}  // namespace

TEST(Canonical, UpdateRankExampleByteForByte)
{
    // Keys in the order the client adds them: the base fields, the command's, then token and session.
    const std::string envelope =
        R"({"op":"UPDATE_RANK","data":{"Uid":512,"CharLevel":12,"rankScore":35,"rankType":2,"token":"D","session":"S"}})";
    EXPECT_EQ(SignTextOf(envelope, "T"),
              "action=UPDATE_RANK&data=CharLevel=12&Uid=512&rankScore=35&rankType=2&session=S&token=D&timestamp=T");
}

TEST(Canonical, FirstLoginHasEmptySession)
{
    EXPECT_EQ(SignTextOf(R"({"op":"LOGIN","data":{"token":"D","session":""}})", "1714567890"),
              "action=LOGIN&data=session=&token=D&timestamp=1714567890");
    // No data at all still names the key, with nothing after "=".
    EXPECT_EQ(SignTextOf(R"({"op":"GET_SERVER_TIME","data":{}})", "5"), "action=GET_SERVER_TIME&data=&timestamp=5");
}

TEST(Canonical, ValueTexts)
{
    struct Case {
        const char* json;
        const char* canonical;
    };
    const Case cases[] = {
        {R"({"f":7.0})", "f=7.0"},                      // a whole fraction keeps its ".0"
        {R"({"f":1.50,"g":1E-05})", "f=1.50&g=1E-05"},  // digits exactly as written
        {R"({"n":-12,"u":18446744073709551615})", "n=-12&u=18446744073709551615"},
        {R"({"s":"a&b=c"})", "s=a&b=c"},   // nothing is escaped
        {R"({"s":"a\u0026b"})", "s=a&b"},  // but JSON escapes are read
        {R"({"d":"2024-05-01T12:00:00"})", "d=2024-05-01T12:00:00"},
        {R"({"b":true,"c":false,"z":null})", "b=true&c=false&z=null"},
        {R"({"o":{"y":1,"x":2},"a":0})", "a=0&o=x=2&y=1"},  // nested pairs join the outer text
        {R"({"o":{}})", "o="},
        {R"([3,1,2])", "1&2&3"},
        {R"([true,"b",false,"a"])", "false&true&a&b"},  // booleans sort as "False"/"True"
        {R"({"k":1,"k":2,"a":3})", "a=3&k=2"},          // a repeated key keeps its last value
        {R"("plain")", "plain"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParamOf(c.json), c.canonical) << c.json;
    }
}

TEST(Canonical, KeysSortByUtf16CodeUnits)
{
    EXPECT_EQ(ParamOf(R"({"token":1,"session":2,"rankScore":3,"Uid":4,"CharLevel":5})"),
              "CharLevel=5&Uid=4&rankScore=3&session=2&token=1");
    // U+1F600 is a surrogate pair (D83D DE00) and so comes before U+FF01, unlike in UTF-8 byte order.
    EXPECT_EQ(ParamOf("{\"\xEF\xBC\x81\":1,\"\xF0\x9F\x98\x80\":2}"), "\xF0\x9F\x98\x80=2&\xEF\xBC\x81=1");
    EXPECT_TRUE(Canonical::OrdinalLess("ab", "abc"));
    EXPECT_FALSE(Canonical::OrdinalLess("abc", "abc"));
}

TEST(Canonical, RejectsWhatIsNotJson)
{
    const std::string deep = std::string(Canonical::kMaxDepth + 1, '[') + std::string(Canonical::kMaxDepth + 1, ']');
    for (const std::string& bad :
         {std::string("not json"), std::string(R"({"a":1} trailing)"), std::string("{\"a\":"), std::string(""), deep}) {
        Canonical::Token token;
        std::string error;
        EXPECT_FALSE(Canonical::Parse(bad, token, &error)) << bad.substr(0, 40);
        EXPECT_FALSE(error.empty());
    }
    const std::string deepestAllowed = std::string(Canonical::kMaxDepth, '[') + std::string(Canonical::kMaxDepth, ']');
    Canonical::Token token;
    EXPECT_TRUE(Canonical::Parse(deepestAllowed, token));
}

TEST(Canonical, AcceptsNestingUpTo128Levels)
{
    const auto nested = [](int depth) {
        return std::string(static_cast<std::size_t>(depth), '[') + std::string(static_cast<std::size_t>(depth), ']');
    };
    Canonical::Token token;
    EXPECT_TRUE(Canonical::Parse(nested(128), token));
    EXPECT_TRUE(Canonical::Parse(R"({"op":"SYSLOG","data":)" + nested(127) + "}", token));
    std::string error;
    EXPECT_FALSE(Canonical::Parse(nested(129), token, &error));
    EXPECT_NE(error.find("deep"), std::string::npos);
}

TEST(Canonical, ARepeatedKeyKeepsItsFirstPlaceAndLastValue)
{
    Canonical::Token token;
    ASSERT_TRUE(Canonical::Parse(R"({"b":1,"a":2,"b":3})", token));
    ASSERT_EQ(token.size(), 2u);
    EXPECT_EQ(token.Key(0), "b");
    EXPECT_EQ(token.Value(0).text, "3");
    // A body of many keys (each one looked up as it comes) is read whole up to the cap; one key
    // more is refused.
    std::string wide = "{";
    for (std::size_t i = 0; i < Canonical::kMaxObjectKeys; ++i) {
        wide += (i == 0 ? "\"k" : ",\"k") + std::to_string(i) + "\":0";
    }
    ASSERT_TRUE(Canonical::Parse(wide + "}", token));
    EXPECT_EQ(token.size(), Canonical::kMaxObjectKeys);
    EXPECT_FALSE(Canonical::Parse(wide + ",\"one-more\":0}", token));
    // A repeated key does not count twice.
    EXPECT_TRUE(Canonical::Parse(wide + ",\"k0\":1}", token));
}

TEST(RequestSigner, MatchesReferenceHmacTable)
{
    std::ifstream in(buildpaths::Source("tests/fixtures/runtime-cases.json"));
    ASSERT_TRUE(in.good());
    std::stringstream text;
    text << in.rdbuf();
    // Other tables of the file hold lone surrogates on purpose, so only the hmac array is parsed.
    const std::string all = text.str();
    const auto begin = all.find('[', all.find("\"hmac\""));
    const auto end = all.find(']', begin);
    ASSERT_NE(end, std::string::npos);
    const auto cases = nlohmann::json::parse(all.substr(begin, end - begin + 1));
    ASSERT_FALSE(cases.empty());
    for (const auto& c : cases) {
        const std::string key = c.at("key");
        const std::string msg = c.at("msg");
        const std::string hex = c.at("hex");
        EXPECT_EQ(server::RequestSigner::Sign(key, msg), hex) << msg;
        EXPECT_TRUE(server::RequestSigner::Verify(key, msg, hex));
    }
    const std::string key = "0123456789abcdef0123456789abcdef";
    const std::string msg = "a&b=c";
    EXPECT_TRUE(server::RequestSigner::Verify(key, msg, "72EB574DD5EB15456743AA9926C1825FCCDD0161"));
    EXPECT_FALSE(server::RequestSigner::Verify(key, msg, "72eb574dd5eb15456743aa9926c1825fccdd0160"));
    EXPECT_FALSE(server::RequestSigner::Verify(key, msg, "72eb574d"));
    EXPECT_FALSE(server::RequestSigner::Verify(key, msg, ""));
}
