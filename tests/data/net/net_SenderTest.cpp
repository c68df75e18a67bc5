// Signed requests against the game-server peer: the canonical text and signature, the envelope,
// the login gate, reply handling (205, non-JSON replies) and the environment table.
#include "NetTestEnv.h"

#include "data/net/ClientConfig.h"
#include "data/net/Encryption.h"
#include "data/net/NetLoginLink.h"
#include "data/net/NetSender.h"
#include "engine/data/Clock.h"
#include "engine/data/Decimal.h"
#include "engine/data/Json.h"
#include "tests/support/BuildPaths.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using engine::Json;
using nettest::PumpUntil;

/// The login manager's side of the gate, as ServerDB will fill it.
struct FakeLink : NetLoginLink {
    std::string token;
    bool hasData = false;
    bool notOk = false;
    bool loadedInResources = false;
    bool higher = false;
    int backgroundLogins = 0;

    std::string SessionToken() const override { return token; }
    bool HasServerData() const override { return hasData; }
    bool IsServerCmdNotOK() const override { return notOk; }
    bool IsSeverLoadedInResourceLoaded() const override { return loadedInResources; }
    bool IsHigherThanClient() const override { return higher; }
    void LoadServerDataInBackground() override { ++backgroundLogins; }
};

/// One table of the fixture's fixed cases. The file as a whole holds lone surrogates (UTF-16 cases), which
/// the JSON reader refuses, so only the group's own array is cut out and parsed.
Json ReadFixture(const std::string& group)
{
    std::ifstream in(buildpaths::Source("tests/fixtures/runtime-cases.json"));
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t key = text.find("\"" + group + "\"");
    const std::size_t open = key == std::string::npos ? std::string::npos : text.find('[', key);
    if (open == std::string::npos) {
        return Json::array();
    }
    int depth = 0;
    bool inString = false;
    for (std::size_t i = open; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            ++depth;
        } else if ((c == ']' || c == '}') && --depth == 0) {
            return Json::parse(text.substr(open, i - open + 1));
        }
    }
    return Json::array();
}

class NetSenderTest : public ::testing::Test, public nettest::NetFixtureBase {
protected:
    void SetUp() override
    {
        SetUpNet(true);
        ASSERT_TRUE(peer) << startError;
        NetSender::LoginState = NetSender::SenderLoginState::NotLogin;
        NetSender::SetLoginLink(&link);
    }
    void TearDown() override
    {
        NetSender::SetLoginLink(nullptr);
        NetSender::LoginState = NetSender::SenderLoginState::NotLogin;
        engine::Clock::ResetToSystem();
        TearDownNet();
    }

    /// Logs in through the sender as the login routine would; returns the reply.
    Json Login()
    {
        Json reply;
        bool done = false;
        NetSender::SendToServer(
            NetSender::OpName::LOGIN,
            [&](const Json& r) {
                reply = r;
                done = true;
            },
            [&](const std::string& e) {
                ADD_FAILURE() << "login failed: " << e;
                done = true;
            });
        EXPECT_TRUE(PumpUntil([&] { return done; }));
        if (NetSender::CodeText(reply) == "200") {
            NetSender::LoginState = NetSender::SenderLoginState::LoginSuccess;
            link.token = reply["data"].value("token", "");
        }
        return reply;
    }

    /// Sends and waits for the outcome: the reply, or the failure text in `fail`.
    Json Send(NetSender::OpName op, const Json& data, std::string* fail = nullptr)
    {
        Json reply;
        bool done = false;
        NetSender::SendToServer(
            op, data,
            [&](const Json& r) {
                reply = r;
                done = true;
            },
            [&](const std::string& e) {
                if (fail != nullptr) {
                    *fail = e;
                }
                done = true;
            });
        EXPECT_TRUE(PumpUntil([&] { return done; }));
        return reply;
    }

    FakeLink link;
};

TEST_F(NetSenderTest, UpdateRankExampleCanonicalTextAndSignatureByteForByte)
{
    // The envelope of an UPDATE_RANK of player 512 at level 12, stage 35, rank type 2, with the
    // device id D and login token S standing for the real ones.
    const std::string envelopeText =
        R"({"op":"UPDATE_RANK","data":{"Uid":512,"CharLevel":12,"rankScore":35,"rankType":2,"token":"D","session":"S"}})";
    engine::JsonDocument doc;
    ASSERT_TRUE(engine::JsonDocument::Parse(envelopeText, doc));
    const Json t = "T";
    const Encryption::JsonToken action{&doc.root["op"], &doc, "/op"};
    const Encryption::JsonToken data{&doc.root["data"], &doc, "/data"};
    const Encryption::JsonToken timestamp{&t, nullptr, ""};
    EXPECT_EQ(Encryption::SignText(action, data, timestamp),
              "action=UPDATE_RANK&data=CharLevel=12&Uid=512&rankScore=35&rankType=2&session=S&token=D&timestamp=T");
    const Json cases = ReadFixture("hmac");
    ASSERT_EQ(cases[0]["msg"], Encryption::SignText(action, data, timestamp));
    EXPECT_EQ(Encryption::Sign(cases[0]["key"], action, data, timestamp), cases[0]["hex"]);
    for (const Json& c : cases) {
        EXPECT_EQ(Encryption::HmacSha1Hex(c["key"], c["msg"]), c["hex"]) << c["msg"];
    }
    EXPECT_EQ(Encryption::Sha1("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");

    // CalcSign takes the UTC second, half a second to the even neighbour, and signs that text.
    constexpr int64_t kEpoch = 621355968000000000LL;
    struct Tick {
        int64_t ticksAfterEpoch;
        const char* text;
    };
    for (const Tick& tc : {Tick{17000000005000000LL, "1700000000"}, Tick{17000000015000000LL, "1700000002"},
                           Tick{17000000014999999LL, "1700000001"}, Tick{17000000010000001LL, "1700000001"}}) {
        engine::Clock::SetFixedUtcNow(kEpoch + tc.ticksAfterEpoch);
        const Encryption::SignResult r = Encryption::CalcSign(nettest::kTestKey, envelopeText);
        EXPECT_EQ(r.timestamp, tc.text);
        const Json ts = r.timestamp;
        EXPECT_EQ(r.signature, Encryption::HmacSha1Hex(nettest::kTestKey,
                                                       "action=UPDATE_RANK&data=CharLevel=12&Uid=512&"
                                                       "rankScore=35&rankType=2&session=S&token=D&"
                                                       "timestamp=" +
                                                           std::string(tc.text)));
    }
    // The first LOGIN signs an empty session.
    ASSERT_TRUE(engine::JsonDocument::Parse(R"({"op":"LOGIN","data":{"token":"D","session":""}})", doc));
    EXPECT_EQ(Encryption::SignText({&doc.root["op"], &doc, "/op"}, {&doc.root["data"], &doc, "/data"}, timestamp),
              "action=LOGIN&data=session=&token=D&timestamp=T");
}

TEST_F(NetSenderTest, CanonicalTextOfEachKindOfValue)
{
    struct Case {
        const char* json;
        const char* canonical;
    };
    const std::vector<Case> cases = {
        {R"({"b":2,"a":1})", "a=1&b=2"},
        {R"({"CharLevel":1,"Uid":2,"rankScore":3,"session":"s","token":"t"})",
         "CharLevel=1&Uid=2&rankScore=3&session=s&token=t"},
        {R"({"v":7.0,"w":0.10,"x":1e3,"big":123456789012345678901234567890})",
         "big=123456789012345678901234567890&v=7.0&w=0.10&x=1e3"},
        {R"({"name":"a&b=c"})", "name=a&b=c"},
        {R"({"t":"2024-01-02T03:04:05+08:00"})", "t=2024-01-02T03:04:05+08:00"},
        {R"({"o":{"z":1,"y":{"x":true}},"n":null,"f":false})", "f=false&n=null&o=y=x=true&z=1"},
        {R"({"e":{},"a":[]})", "a=&e="},
        {R"({"arr":[true,"b",false,"a",10,9]})", "arr=10&9&false&true&a&b"},  // booleans sort as "False"/"True",
        {R"({"esc":"line\nquote\"\u00e9"})", "esc=line\nquote\"\xC3\xA9"},
        // Ordinal order is by UTF-16 units: U+1F600 (a surrogate pair) sorts before U+FF21.
        {"{\"\xEF\xBC\xA1\":1,\"\xF0\x9F\x98\x80\":2}", "\xF0\x9F\x98\x80=2&\xEF\xBC\xA1=1"},
    };
    for (const Case& c : cases) {
        engine::JsonDocument doc;
        ASSERT_TRUE(engine::JsonDocument::Parse(c.json, doc)) << c.json;
        EXPECT_EQ(Encryption::GenParamStr({&doc.root, &doc, ""}), c.canonical) << c.json;
    }
}

TEST_F(NetSenderTest, EnvelopeCarriesDeviceAndSessionAndSignsWhatTheBodySays)
{
    link.token = "sess-1";
    Json data = Json::object();
    data["token"] = "caller";  // overwritten in place, keeping its position
    data["Uid"] = 7;
    data["Ratio"] = 7.0;
    data["Gold"] = engine::JsonDecimal(engine::Decimal::ParseOr("150.50", engine::Decimal()));
    data["When"] = "2024-05-06T07:08:09";
    const Json envelope = NetSender::MakeEnvelope(NetSender::OpName::UPLOAD, data);
    const std::string device = NativeUtil::GetDeviceId();
    ASSERT_EQ(device.size(), 32u);
    EXPECT_EQ(engine::DumpJson(envelope),
              R"({"op":"UPLOAD","data":{"token":")" + device +
                  R"(","Uid":7,"Ratio":7.0,"Gold":150.50,"When":"2024-05-06T07:08:09","session":"sess-1"}})");

    const std::string body = NetSender::MakeBody(envelope);
    engine::JsonDocument doc;
    ASSERT_TRUE(engine::JsonDocument::Parse(body, doc));
    std::vector<std::string> keys;
    for (auto it = doc.root.begin(); it != doc.root.end(); ++it) {
        keys.push_back(it.key());
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"op", "data", "timestamp", "signature"}));
    EXPECT_TRUE(doc.root["timestamp"].is_string());
    const std::string ts = doc.root["timestamp"];
    const std::string expectedText =
        "action=UPLOAD&data=Gold=150.50&Ratio=7.0&Uid=7&When=2024-05-06T07:08:09&"
        "session=sess-1&token=" +
        device + "&timestamp=" + ts;
    EXPECT_EQ(doc.root["signature"], Encryption::HmacSha1Hex(nettest::kTestKey, expectedText));
    EXPECT_EQ(body.find(' '), std::string::npos);

    // No data at all still sends the device and the session.
    EXPECT_EQ(engine::DumpJson(NetSender::MakeEnvelope(NetSender::OpName::GET_RANK, Json())),
              R"({"op":"GET_RANK","data":{"token":")" + device + R"(","session":"sess-1"}})");
}

TEST_F(NetSenderTest, ThePeerAcceptsSignedRequestsAndRejectsForgedOnes)
{
    const Json login = Login();
    ASSERT_EQ(NetSender::CodeText(login), "200") << login.dump();
    ASSERT_FALSE(link.token.empty());

    Json rank = Json::object();
    rank["Uid"] = login["data"]["uid"];
    rank["CharLevel"] = 12;
    rank["rankScore"] = 35;
    rank["rankType"] = 2;
    EXPECT_EQ(NetSender::CodeText(Send(NetSender::OpName::UPDATE_RANK, rank)), "200");
    const Json time = Send(NetSender::OpName::GET_SERVER_TIME, Json());
    EXPECT_EQ(NetSender::CodeText(time), "200");
    EXPECT_TRUE(time["data"]["serverTime"].is_number());

    // The same body with one thing changed after signing: the peer refuses it.
    const std::string good = NetSender::MakeBody(NetSender::MakeEnvelope(NetSender::OpName::UPDATE_RANK, rank));
    std::vector<std::string> forged;
    {
        Json j = Json::parse(good);
        std::string sig = j["signature"];
        sig[0] = sig[0] == 'a' ? 'b' : 'a';
        j["signature"] = sig;
        forged.push_back(engine::DumpJson(j));
        j = Json::parse(good);
        j["data"]["rankScore"] = 36;
        forged.push_back(engine::DumpJson(j));
    }
    const std::string wrongKey = [&] {
        engine::Settings::Global().Set("SignKey", "ffffffffffffffffffffffffffffffff");
        std::string b = NetSender::MakeBody(NetSender::MakeEnvelope(NetSender::OpName::UPDATE_RANK, rank));
        engine::Settings::Global().Set("SignKey", nettest::kTestKey);
        return b;
    }();
    forged.push_back(wrongKey);
    for (const std::string& body : forged) {
        std::string reply;
        HttpViaWebRequest::Post(
            ServerDef::ServerURL(), body, [&](const std::string& t) { reply = t; },
            [&](const std::string& t) { reply = "FAIL " + t; }, {{"Content-Type", "application/json"}});
        ASSERT_TRUE(PumpUntil([&] { return !reply.empty(); }));
        EXPECT_EQ(NetSender::CodeText(Json::parse(reply)), "401") << reply;
    }
}

TEST_F(NetSenderTest, TheGateRefusesAtOnceAndSendsNothing)
{
    const long long postedBefore = NetSender::PostedCount();
    std::vector<std::string> fails;
    // Not logged in: everything but LOGIN is refused inside the call.
    NetSender::SendToServer(NetSender::OpName::GET_RANK, nullptr, [&](const std::string& e) { fails.push_back(e); });
    EXPECT_EQ(fails, (std::vector<std::string>{"loss net"}));
    NetSender::SendToServer(NetSender::OpName::UPLOAD, nullptr, nullptr);  // no onFail: nothing at all
    EXPECT_EQ(NetSender::PostedCount(), postedBefore);
    EXPECT_EQ(HttpViaWebRequest::InFlight(), 0u);

    // A LOGIN at the same moment goes out.
    ASSERT_EQ(NetSender::CodeText(Login()), "200");
    EXPECT_EQ(NetSender::PostedCount(), postedBefore + 1);

    struct Case {
        bool hasData, notOk, loadedInResources, higher;
        const char* refusal;  // nullptr: the request passes
        const char* logLine;
    };
    const std::vector<Case> cases = {
        {true, true, false, false, "loss net !!!", " ServerCmd is NotOk "},
        {true, false, false, true, "loss net !!!", "SeverData CharLevel is Higher"},
        {true, true, true, false, nullptr, nullptr},   // a NotOK copy that came before the resources
        {false, true, false, true, nullptr, nullptr},  // no server copy: the flags mean nothing
    };
    for (const Case& c : cases) {
        link.hasData = c.hasData;
        link.notOk = c.notOk;
        link.loadedInResources = c.loadedInResources;
        link.higher = c.higher;
        nettest::LogCapture log;
        const long long before = NetSender::PostedCount();
        std::string fail;
        bool replied = false;
        NetSender::SendToServer(
            NetSender::OpName::GET_SERVER_TIME, Json(), [&](const Json&) { replied = true; },
            [&](const std::string& e) { fail = e; });
        if (c.refusal != nullptr) {
            EXPECT_EQ(fail, c.refusal);
            EXPECT_EQ(NetSender::PostedCount(), before);
            EXPECT_TRUE(log.Has(c.logLine));
            // LOGIN always passes.
            EXPECT_EQ(NetSender::CodeText(Send(NetSender::OpName::LOGIN, Json())), "200");
        } else {
            EXPECT_EQ(fail, "");
            ASSERT_TRUE(PumpUntil([&] { return replied; }));
            EXPECT_EQ(NetSender::PostedCount(), before + 1);
        }
    }
}

TEST_F(NetSenderTest, Code205StartsOneBackgroundLoginAndStillReachesOnSuccess)
{
    ASSERT_EQ(NetSender::CodeText(Login()), "200");
    peer->DropSessions();
    EXPECT_EQ(NetSender::CodeText(Send(NetSender::OpName::GET_RANK, Json{{"rankType", 1}})), "205");
    EXPECT_EQ(link.backgroundLogins, 1);
    EXPECT_EQ(NetSender::CodeText(Send(NetSender::OpName::GET_SERVER_TIME, Json())), "205");
    EXPECT_EQ(link.backgroundLogins, 2);  // every such reply starts one

    // While not logged in, a 205 starts none.
    NetSender::LoginState = NetSender::SenderLoginState::LoginFail;
    int successes = 0;
    NetSender::HandleReply(R"({"code":205,"msg":"again"})", [&](const Json&) { ++successes; }, nullptr);
    NetSender::HandleReply(R"({"code":"205"})", [&](const Json&) { ++successes; }, nullptr);
    EXPECT_EQ(successes, 2);
    EXPECT_EQ(link.backgroundLogins, 2);

    // Only the code's plain form is 205: texts that merely read as the number are other codes.
    NetSender::LoginState = NetSender::SenderLoginState::LoginSuccess;
    for (const char* reply : {R"({"code":205.0})", R"({"code":"0205"})", R"({"code":" 205"})", R"({"code":"205 "})",
                              R"({"code":"+205"})", R"({"code":2050})"}) {
        NetSender::HandleReply(
            reply, [&](const Json&) { ++successes; }, nullptr);
        EXPECT_EQ(link.backgroundLogins, 2) << reply;
    }
    EXPECT_EQ(successes, 8);
    NetSender::HandleReply(R"({"code":"205"})", nullptr, nullptr);
    EXPECT_EQ(link.backgroundLogins, 3);

    // Maintenance is a reply like any other.
    NetSender::LoginState = NetSender::SenderLoginState::LoginSuccess;
    peer->SetMaintenance(true);
    EXPECT_EQ(NetSender::CodeText(Send(NetSender::OpName::LOGIN, Json())), "206");
    peer->SetMaintenance(false);
}

TEST_F(NetSenderTest, ARepliesThatIsNotAJsonObjectWithACodeReachesOnFail)
{
    nettest::ScriptedServer scripted;
    engine::Settings::Global().Set("ServerURL_Dis_Belvane", scripted.Url("/text"));
    ServerDef::ResetForTests();
    NetSender::LoginState = NetSender::SenderLoginState::LoginSuccess;
    struct Case {
        const char* reply;
        bool success;
    };
    const std::vector<Case> cases = {
        {"<html>502 Bad Gateway</html>", false},
        {"", false},
        {"[1,2]", false},
        {"\"code\"", false},
        {R"({"msg":"no code"})", false},
        {R"({"code":200,"data":{}})", true},
        {"\xEF\xBB\xBF{\"code\":500}", true},  // any code reaches onSuccess; the caller decides
    };
    for (const Case& c : cases) {
        scripted.SetReply(c.reply);
        std::string fail;
        Json reply;
        bool done = false;
        NetSender::SendToServer(
            NetSender::OpName::GET_RANK, Json(),
            [&](const Json& r) {
                reply = r;
                done = true;
            },
            [&](const std::string& e) {
                fail = e;
                done = true;
            });
        ASSERT_TRUE(PumpUntil([&] { return done; })) << c.reply;
        EXPECT_EQ(fail.empty(), c.success) << c.reply << " -> " << fail;
        if (c.success) {
            EXPECT_TRUE(reply.contains("code"));
        }
    }
    EXPECT_EQ(link.backgroundLogins, 0);
}

TEST_F(NetSenderTest, EnvironmentTableTakesAddressesFromTheSettings)
{
    engine::Settings& s = engine::Settings::Global();
    s.Set("ServerURL_QA", "https://qa.invalid/zun-qa/server/");
    s.Set("ConfigURLRoot_QA", "https://qa.invalid/zunconfig-china/");
    s.Set("ServerURL_Trunk", "http://trunk.invalid/server/zun-trunk/");
    s.Set("ConfigURLRoot_Trunk", "http://trunk.invalid/zunconfig-china/");
    s.Set("ServerURL_Dis_Android", "https://rel.invalid/server/");
    s.Set("ConfigURLRoot_Dis_Android", "https://rel.invalid/web/");  // this row has none, whatever is set
    s.Set("ServerURL_Mirrel", "http://127.0.0.1:8080/server4zun/");
    struct Case {
        const char* type;
        const char* url;
        const char* root;
        std::string name;
        const char* member;
    };
    const std::vector<Case> cases = {
        {"2", "https://qa.invalid/zun-qa/server/", "https://qa.invalid/zunconfig-china/", "QA-1.0.5", "QA"},
        {"1", "http://trunk.invalid/server/zun-trunk/", "http://trunk.invalid/zunconfig-china/", "主干-1.0.5", "Trunk"},
        {"4", "https://rel.invalid/server/", "", "", "Dis_Android"},
        {"0", "http://127.0.0.1:8080/server4zun/", "", "dev-1.0.5", "Mirrel"},
        {"5", nullptr, nullptr, "", "Dis_Belvane"},
        {"9", nullptr, nullptr, "", "Dis_Belvane"},  // out of range falls back to the release row
    };
    for (const Case& c : cases) {
        s.Set("ServerType", c.type);
        ServerDef::ResetForTests();
        if (c.url != nullptr) {
            EXPECT_EQ(ServerDef::ServerURL(), c.url) << c.type;
            EXPECT_EQ(ServerDef::ConfigURLRoot(), c.root) << c.type;
        } else {
            EXPECT_EQ(ServerDef::ServerURL(), peer->ApiUrl());
            EXPECT_EQ(ServerDef::ConfigURLRoot(), peer->ConfigRootUrl());
        }
        EXPECT_EQ(ServerDef::ServerName(), c.name) << c.type;
        nettest::LogCapture log;
        ClientConfig::PrintLog();
        EXPECT_TRUE(log.Has(std::string("[ClientConfig] ServerType: ") + c.member)) << log.All();
        EXPECT_TRUE(log.Has("[ClientConfig] ShowVersion: 1.0.5"));
        EXPECT_TRUE(log.Has("[ClientConfig] ChannelType: Belvane_Mi"));
        EXPECT_FALSE(log.Has(nettest::kTestKey));
    }
}

TEST_F(NetSenderTest, NeitherTheKeyNorTheWholeDeviceIdReachesTheLog)
{
    nettest::LogCapture log;
    ASSERT_EQ(NetSender::CodeText(Login()), "200");
    NetSender::HandleReply("not json", nullptr, nullptr);
    EXPECT_FALSE(log.Has(nettest::kTestKey));
    EXPECT_FALSE(log.Has(NativeUtil::GetDeviceId()));
}

}  // namespace
