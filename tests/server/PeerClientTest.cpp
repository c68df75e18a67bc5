// The game's own server link (sender, login, synchronisation) in-process against the peer, through
// a small recording relay, for what the game itself repeats within a second: the two saves at pause
// and focus loss, two login chains started by two code-205 replies, and an old save sent again later.
#include "tests/net/NetTestEnv.h"

#include "data/net/NetSender.h"
#include "data/net/ServerDB.h"
#include "data/net/ServerData.h"
#include "data/player/ClientDataManager.h"
#include "data/player/ClientLocalDataManager.h"
#include "data/player/GameDB.h"
#include "data/player/PlayerSimpleData.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/data/Clock.h"
#include "engine/data/Json.h"
#include "engine/platform/HeadlessHost.h"
#include "framework/EventManger.h"
#include "framework/EventName.h"
#include "framework/GlobalCoroutine.h"
#include "framework/GlobalTick.h"

#include <gtest/gtest.h>

namespace {

using engine::Json;
using State = NetSender::SenderLoginState;

constexpr double kFrame = 0.1;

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
        mServer.Post(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
            httplib::Client peer("127.0.0.1", mPeerPort);
            auto answer = peer.Post(req.path.c_str(), req.body, "application/json");
            const std::string reply = answer ? answer->body : std::string();
            const Json envelope = Json::parse(req.body, nullptr, false);
            std::lock_guard<std::mutex> lock(mMutex);
            mExchanges.push_back({envelope.is_object() ? envelope.value("op", "") : "", req.body, reply});
            res.set_content(reply, "application/json");
        });
        mPort = mServer.bind_to_any_port("127.0.0.1");
        mThread = std::thread([this] { mServer.listen_after_bind(); });
        while (!mServer.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~RecordingRelay()
    {
        mServer.stop();
        mThread.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(mPort) + "/server/"; }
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
    httplib::Server mServer;
    std::thread mThread;
    std::mutex mMutex;
    std::vector<Exchange> mExchanges;
    int mPort = 0;
};

/// Holds the client's UTC clock on one real second, so that requests made together carry one timestamp.
struct PinnedSecond {
    PinnedSecond() { engine::Clock::SetFixedUtcNow(engine::Clock::SystemUtcNowTicks()); }
    ~PinnedSecond() { engine::Clock::ResetToSystem(); }
};

class PeerClientTest : public ::testing::Test, public nettest::NetFixtureBase {
protected:
    void SetUp() override
    {
        engine::Runtime::Reset();
        EventManger::Instance().Uninit();
        SetUpNet(true);
        ASSERT_TRUE(peer) << startError;
        relay = std::make_unique<RecordingRelay>(peer->port());
        engine::Settings::Global().Set("ServerURL_Dis_Belvane", relay->Url());
        ServerDef::ResetForTests();
        engine::Settings::Global().Set("StorageKey", "abcde");
        engine::HeadlessOptions options;
        options.frameTime = kFrame;
        options.injectClock = false;  // the peer checks request timestamps against the real clock
        options.dataPath = dataDir.string();
        host = std::make_unique<engine::HeadlessHost>(options);
        engine::GameObject* main = engine::GameObject::Create("Main");
        main->AddComponent<GlobalCoroutine>();
        main->AddComponent<GlobalTick>();
        ClientDataManager::Instance().Reset();
        ClientLocalDataManager::Instance().LocalData.reset();
        GameDB::Instance().IsInitComplete = false;
        NetSender::LoginState = State::NotLogin;
        ServerDB::SetHooks({});
        ServerDB::Instance().Init();
        deviceId = NativeUtil::GetDeviceId();
    }

    void TearDown() override
    {
        engine::Clock::ResetToSystem();
        ServerDB::Instance().Uninit();
        GameDB::Instance().IsInitComplete = false;
        ClientDataManager::Instance().Reset();
        ClientLocalDataManager::Instance().LocalData.reset();
        NetSender::LoginState = State::NotLogin;
        NetSender::SetLoginLink(nullptr);
        TearDownNet();
        relay.reset();
        host.reset();
        engine::Runtime::Reset();
        EventManger::Instance().Uninit();
    }

    void Step()
    {
        host->Step();
        HttpViaWebRequest::WaitIdle(std::chrono::seconds(15));
    }
    bool StepUntil(const std::function<bool()>& done, int maxFrames = 100)
    {
        for (int i = 0; i < maxFrames && !done(); ++i) Step();
        return done();
    }
    void Settle()
    {
        for (int i = 0; i < 20; ++i) {
            Step();
            if (HttpViaWebRequest::InFlight() == 0 && HttpResultCantainer::WorkingCount() == 0) return;
        }
        ADD_FAILURE() << "requests did not settle";
    }

    static ServerDB& Db() { return ServerDB::Instance(); }
    static std::shared_ptr<PlayerSimpleData>& Local() { return ClientDataManager::Instance().SimpleData; }

    Json PeerRecord()
    {
        const auto text = peer->PlayerRecordJson(deviceId);
        return text ? Json::parse(*text) : Json();
    }

    /// First start on this device: a new local record, created on the server.
    void FirstRun()
    {
        Db().Load();
        ASSERT_TRUE(StepUntil([] { return Db().IsServerLoaded; })) << "no server copy";
        EventManger::Instance().Trigger(EventName::EVENT_LOAD_RESOURCE_FINISHED);
        Settle();
        ASSERT_TRUE(PeerRecord().contains("CharLevel"));
    }

    /// Posts a body to the peer directly, as a copy of a request caught on the wire would be.
    std::string PostToPeer(const std::string& body)
    {
        httplib::Client direct("127.0.0.1", peer->port());
        auto answer = direct.Post("/server/", body, "application/json");
        return answer ? answer->body : std::string("transport: ") + httplib::to_string(answer.error());
    }

    std::unique_ptr<RecordingRelay> relay;
    std::unique_ptr<engine::HeadlessHost> host;
    std::string deviceId;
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

TEST_F(PeerClientTest, TwoLoginChainsOfTwoRefusedRequestsGetOneLogin)
{
    FirstRun();
    const size_t loginsBefore = relay->Of("LOGIN").size();
    peer->DropSessions();
    {
        PinnedSecond second;
        // Two requests refused with 205 in one frame start two login chains at once.
        ServerDB::SendGetServerTime(nullptr, nullptr);
        ServerDB::SendGetRank(2, nullptr, nullptr);
        Settle();
        Settle();
    }
    const auto logins = relay->Of("LOGIN");
    ASSERT_EQ(logins.size(), loginsBefore + 2);
    const auto& first = logins[loginsBefore];
    const auto& second = logins[loginsBefore + 1];
    ASSERT_EQ(first.body, second.body);
    EXPECT_EQ(second.reply, first.reply) << "one login token, not two";
    const Json reply = Json::parse(first.reply);
    ASSERT_EQ(reply.value("code", 0), 200);
    EXPECT_EQ(ClientDataManager::Instance().token, reply["data"].value("token", ""));
    EXPECT_EQ(NetSender::LoginState, State::LoginSuccess);

    // The token both chains took works.
    std::string code;
    ServerDB::SendGetRank(1, [&](const Json& r) { code = NetSender::CodeText(r); }, nullptr);
    ASSERT_TRUE(StepUntil([&] { return !code.empty(); }));
    EXPECT_EQ(code, "200");
}

} // namespace
