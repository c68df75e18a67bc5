// The game's own server link (sender, login, synchronisation) in-process against the peer, through
// a small recording relay, for what the game itself repeats within a second: the two saves at pause
// and focus loss, two login chains started by two code-205 replies, and an old save sent again later.
#include "tests/data/net/ClientTestEnv.h"

#include "data/net/ServerData.h"

namespace {

using engine::Json;
using State = NetSender::SenderLoginState;

/// Passes every POST on to the peer and keeps each body with the peer's reply.
class RecordingRelay {
public:
    struct Exchange {
        std::string op;
        std::string body;
        std::string reply;
    };

    explicit RecordingRelay(int peerPort) : mPeerPort(peerPort)
    {
        mLocal.http.Post(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
            httplib::Client peer("127.0.0.1", mPeerPort);
            auto answer = peer.Post(req.path.c_str(), req.body, "application/json");
            const std::string reply = answer ? answer->body : std::string();
            const Json envelope = Json::parse(req.body, nullptr, false);
            std::lock_guard<std::mutex> lock(mMutex);
            mExchanges.push_back({envelope.is_object() ? envelope.value("op", "") : "", req.body, reply});
            res.set_content(reply, "application/json");
        });
        mLocal.Listen();
    }
    std::string Url() const { return mLocal.Url("/server/"); }
    std::vector<Exchange> Of(const std::string& op)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        std::vector<Exchange> out;
        for (const auto& e : mExchanges) {
            if (e.op == op) out.push_back(e);
        }
        return out;
    }

private:
    int mPeerPort;
    std::mutex mMutex;
    std::vector<Exchange> mExchanges;
    nettest::LocalServer mLocal;
};

/// Holds the client's UTC clock on one real second, so that requests made together carry one timestamp.
struct PinnedSecond {
    PinnedSecond() { engine::Clock::SetFixedUtcNow(engine::Clock::SystemUtcNowTicks()); }
    ~PinnedSecond() { engine::Clock::ResetToSystem(); }
};

class PeerClientTest : public ::testing::Test, public nettest::ClientFixtureBase {
protected:
    void SetUp() override
    {
        SetUpPeer();
        ASSERT_TRUE(peer) << startError;
        relay = std::make_unique<RecordingRelay>(peer->port());
        engine::Settings::Global().Set("ServerURL_Dis_Belvane", relay->Url());
        ServerDef::ResetForTests();
        SetUpClient({});
    }

    void TearDown() override
    {
        TearDownClient();
        relay.reset();
    }

    /// Posts a body to the peer directly, as a copy of a request caught on the wire would be.
    std::string PostToPeer(const std::string& body)
    {
        httplib::Client direct("127.0.0.1", peer->port());
        auto answer = direct.Post("/server/", body, "application/json");
        return answer ? answer->body : std::string("transport: ") + httplib::to_string(answer.error());
    }

    std::unique_ptr<RecordingRelay> relay;
};

TEST_F(PeerClientTest, SaveAtPauseAndFocusLossIsAppliedOnceAndAnOldSaveSentAgainChangesNothing)
{
    FirstRun();
    const size_t uploadsBefore = relay->Of("UPLOAD").size();
    Local()->GoldStr = "30000";
    {
        PinnedSecond second;
        Db().SaveServerData();  // pause
        Db().SaveServerData();  // focus loss, in the same frame
        Settle();
    }
    const auto uploads = relay->Of("UPLOAD");
    ASSERT_EQ(uploads.size(), uploadsBefore + 2);
    const auto& first = uploads[uploadsBefore];
    const auto& second = uploads[uploadsBefore + 1];
    ASSERT_EQ(first.body, second.body) << "the game sends the very same request twice";
    EXPECT_EQ(second.reply, first.reply) << "the repeat gets the first reply";
    EXPECT_EQ(Json::parse(first.reply).value("code", 0), 200);
    EXPECT_EQ(PeerRecord().value("GoldStr", ""), "30000");

    // A later save moves the record on; the old save, sent again inside the time window, is not
    // applied again over it.
    Local()->GoldStr = "45000";
    Local()->CharLevel = 3;
    Db().SaveServerData();
    Settle();
    ASSERT_EQ(PeerRecord().value("GoldStr", ""), "45000");
    EXPECT_EQ(PostToPeer(first.body), first.reply);
    const Json stored = PeerRecord();
    EXPECT_EQ(stored.value("GoldStr", ""), "45000");
    EXPECT_EQ(stored.value("CharLevel", 0u), 3u);
}

TEST_F(PeerClientTest, TwoRequestsRefusedInOneFrameGetOneLogin)
{
    FirstRun();
    const size_t loginsBefore = relay->Of("LOGIN").size();
    peer->DropSessions();
    {
        PinnedSecond second;
        // Two requests refused with 205 in one frame: the second joins the re-login the first started.
        ServerDB::SendGetServerTime(nullptr, nullptr);
        ServerDB::SendGetRank(2, nullptr, nullptr);
        Settle();
        Settle();
    }
    const auto logins = relay->Of("LOGIN");
    ASSERT_EQ(logins.size(), loginsBefore + 1);
    const Json reply = Json::parse(logins[loginsBefore].reply);
    ASSERT_EQ(reply.value("code", 0), 200);
    EXPECT_EQ(ClientDataManager::Instance().token, reply["data"].value("token", ""));
    EXPECT_EQ(NetSender::LoginState, State::LoginSuccess);

    // The token it took works.
    std::string code;
    ServerDB::SendGetRank(
        1, [&](const Json& r) { code = NetSender::CodeText(r); }, nullptr);
    ASSERT_TRUE(StepUntil([&] { return !code.empty(); }));
    EXPECT_EQ(code, "200");
}

}  // namespace
