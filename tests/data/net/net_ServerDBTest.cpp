// Login and synchronisation of the player record against the game-server peer running in-process:
// the judgement (create, merge and upload, takeover, refusal), the retry chain on game time, the
// background login of code 205, replies without a player, and the partial uploads' data.
#include "ClientTestEnv.h"

#include "data/net/ServerData.h"
#include "framework/util/StorageUtil.h"
#include "data/net/Encryption.h"
#include "data/net/ReplyLog.h"

#include <algorithm>

namespace {

using engine::Json;
using State = NetSender::SenderLoginState;

/// Answers every POST with a fixed reply and keeps the bodies (what the client really sent).
class CapturingServer {
public:
    // The reply is held by value, and SetReply can exchange it later. The handler is registered
    // before Listen, so the first request to arrive already finds it.
    explicit CapturingServer(std::string reply) : mReply(std::move(reply))
    {
        // The pattern matches any path, so the whole client API lands here. httplib runs handlers
        // on its own threads while the test thread reads and changes the same members, so the
        // handler takes the mutex before touching the bodies or the reply.
        mLocal.http.Post(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard<std::mutex> lock(mMutex);
            mBodies.push_back(req.body);
            res.set_content(mReply, "application/json");
        });
        mLocal.Listen();
    }
    std::string Url() const { return mLocal.Url("/server/"); }
    // Returns a copy made under the lock, so a caller can look through the bodies while further
    // requests come in. Each call is a snapshot, and a test has to call it again to see later
    // requests.
    std::vector<std::string> Bodies()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mBodies;
    }
    // Takes effect for requests the handler reaches after this call. A test therefore sets the
    // reply first and sends afterwards.
    void SetReply(std::string reply)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mReply = std::move(reply);
    }

private:
    std::mutex mMutex;
    std::vector<std::string> mBodies;
    std::string mReply;
    // Declared last and so destroyed first, while the mutex, bodies and reply that the handler
    // reaches through its captured pointer still exist. Keep it below them.
    nettest::LocalServer mLocal;
};

// Runs the real client against a peer in the same process, advancing frames by hand. The tests
// look at the outcome from three sides: the local record and server copy in memory, what the peer
// has stored, and the order of the hook calls in calls.
class ServerDBTest : public ::testing::Test, public nettest::ClientFixtureBase {
protected:
    void SetUp() override
    {
        SetUpPeer();
        // A fatal failure leaves SetUp before the client is built, and the test framework then
        // skips the test body. The peer's start error is printed as the reason.
        ASSERT_TRUE(peer) << startError;
        SetUpClient(RecordingHooks());
    }

    void TearDown() override { TearDownClient(); }

    // Turns each hook into a line of text in calls, with the id appended where the hook gets one.
    // Tests compare the whole vector, so a missing, repeated or reordered call fails as clearly as
    // a wrong id.
    ServerDBHooks RecordingHooks()
    {
        ServerDBHooks h;
        // Captures the fixture pointer and is copied into every hook below, so the hooks may only
        // fire while the fixture lives.
        auto add = [this](std::string s) { calls.push_back(std::move(s)); };
        h.triggerSetUniqueId = [add](const std::string& uid) { add("uniqueId:" + uid); };
        h.triggerLogin = [add] { add("ttLogin"); };
        h.triggerRegister = [add] { add("register"); };
        h.triggerCreateRole = [add](const std::string& uid) { add("createRole:" + uid); };
        h.triskoSetUserId = [add](const std::string& uid) { add("trisko:" + uid); };
        h.ylhGdtSetUserId = [add](const std::string& uid) { add("ylh:" + uid); };
        h.checkFirstLogin = [add] { add("firstLogin"); };
        h.analysisInstall = [add] { add("install"); };
        h.analysisLogin = [add] { add("analysisLogin"); };
        return h;
    }

    /// A fresh game on a fresh peer, for each case of a table.
    void StartOver()
    {
        // The fixture's own two steps run again within one test, giving each case a new peer and
        // client. Nothing here empties calls, so a case that checks them relies on Restart to do
        // so.
        TearDown();
        SetUp();
    }
    /// The same, with the first start on the device done.
    void StartOverAfterFirstRun()
    {
        StartOver();
        FirstRun();
    }

    /// Logs in where the login cannot succeed: it fails, leaving no server copy and no token.
    void LoginAndExpectFailure()
    {
        Db().Load();
        // Three frames are far short of the 10 s retry interval, so what is checked below is the
        // result of the first attempt alone.
        Step(3);
        EXPECT_EQ(NetSender::LoginState, State::LoginFail);
        EXPECT_FALSE(Db().ServerData);
        EXPECT_FALSE(Db().OrignData);
        EXPECT_TRUE(ClientDataManager::Instance().token.empty());
    }

    // Turns game seconds into whole frames. Adding 0.5 before the truncating cast rounds to the
    // nearest frame, so a quotient of 599.9998 gives 600 steps and not 599.
    void StepSeconds(double seconds) { Step(static_cast<int>(seconds / kFrame + 0.5)); }

    /// A new start of the game: the server link starts over, the local record stays in memory.
    void Restart()
    {
        Db().Uninit();
        Db().Init();
        // Cleared last, so anything a hook records during Uninit or Init is dropped and the next
        // check sees only the calls of the new login.
        calls.clear();
    }

    /// Sends GET_RANK and waits for the outcome; returns the reply code text or "fail:<text>".
    std::string GetRank()
    {
        // Empty means no answer yet, and both callbacks write a text that ends the wait. A request
        // the client refuses by itself comes back through the error callback, as in "fail:loss net
        // !!!", which is how tests recognise a blocked link.
        std::string outcome;
        ServerDB::SendGetRank(
            1, [&](const Json& r) { outcome = NetSender::CodeText(r); },
            [&](const std::string& e) { outcome = "fail:" + e; });
        StepUntil([&] { return !outcome.empty(); });
        return outcome;
    }

    static int CountLines(const nettest::LogCapture& log, const std::string& text)
    {
        // Takes the capture's own mutex while reading its lines. A line counts once however often
        // it holds the text, so counting "LOGIN token: " gives the number of login attempts.
        std::lock_guard<std::mutex> lock(log.mutex);
        return static_cast<int>(std::count_if(log.lines.begin(), log.lines.end(),
                                              [&](const std::string& l) { return l.find(text) != std::string::npos; }));
    }

    std::vector<std::string> calls;
};

TEST_F(ServerDBTest, FirstLoginCreatesTheServerRecordFromANewLocalRecord)
{
    nettest::LogCapture log;
    EXPECT_EQ(Db().GetSecondsSiceLoadServerBegin(), 0.0f);
    EXPECT_FALSE(Db().HasServerData());

    // Load only sends the request. The state is still NotLogin right after it, and the reply is
    // handled in a later frame, hence the stepping below.
    Db().Load();
    EXPECT_EQ(NetSender::LoginState, State::NotLogin);
    ASSERT_TRUE(StepUntil([] { return Db().IsServerLoaded; }));
    EXPECT_GT(Db().GetSecondsSiceLoadServerBegin(), 0.0f);
    EXPECT_EQ(NetSender::LoginState, State::LoginSuccess);
    ASSERT_TRUE(Db().ServerData);
    const uint32_t uid = Db().ServerData->Uid;
    EXPECT_GT(uid, 0u);
    EXPECT_TRUE(Db().ServerData->IsEmpty);
    EXPECT_FALSE(Db().IsDataJudged);  // waits for the resources
    ASSERT_TRUE(Db().OrignData);
    const std::string token = ClientDataManager::Instance().token;
    EXPECT_FALSE(token.empty());
    EXPECT_FALSE(ClientDataManager::Instance().ctime.empty());
    EXPECT_EQ(ClientDataManager::Instance().IsDataValid(), false);
    // The counter is compared instead of the peer's record, because it shows that no request left
    // the client at all, not merely that the stored values came out the same.
    const long long posted = NetSender::PostedCount();
    Db().SaveServerData();  // a pause now must not upload the blank copy over the server's
    EXPECT_EQ(NetSender::PostedCount(), posted);

    // The second of the two conditions for the judgement. The reply is already in, so this event
    // runs it at once: the local record is created, takes the server's id and is uploaded.
    ResourcesLoaded();
    EXPECT_TRUE(Db().IsSeverLoadedInResourceLoaded());
    EXPECT_TRUE(Db().IsDataJudged);
    ASSERT_TRUE(Local());
    EXPECT_EQ(Local(), Db().ServerData->SimpleData) << "after a create the two copies are one object";
    EXPECT_FALSE(Db().ServerData->IsEmpty);
    EXPECT_EQ(Local()->Uid, uid);
    const std::string id = std::to_string(uid);
    // The id goes to the three user-id hooks before anything else. A created record then gives
    // register, createRole and install, where a known one gives ttLogin, as the next test shows.
    EXPECT_EQ(calls, (std::vector<std::string>{"uniqueId:" + id, "trisko:" + id, "ylh:" + id, "register", "createRole:" + id,
                                               "install", "analysisLogin"}));

    // The upload is still under way when the judgement returns, so the peer's record can be read
    // only after this wait. The value calls below use defaults that differ from the expected
    // values, so a missing key fails too.
    Settle();
    const Json stored = PeerRecord();
    EXPECT_EQ(stored.value("Uid", 0u), uid);
    EXPECT_EQ(stored.value("CharLevel", 0u), 1u);
    EXPECT_EQ(stored.value("GoldStr", ""), "10000");
    EXPECT_EQ(stored.value("CharName", ""), Local()->CharName);

    // The login token and the whole device id stay out of the log.
    EXPECT_TRUE(log.Has("login success: "));
    EXPECT_TRUE(log.Has("LOGIN token: "));
    EXPECT_FALSE(log.Has(token)) << log.All();
    EXPECT_FALSE(log.Has(deviceId)) << log.All();

    // Once the judgement has run, an event of either kind does not run it again.
    calls.clear();
    EventManger::Instance().Trigger(EventName::EVENT_LOAD_SERVER_DATA_FINISHED);
    ResourcesLoaded();
    EXPECT_TRUE(calls.empty());
}

// The local record moves ahead of the server in memory only, then the game restarts. The server
// copy must still show 10000 after the login and 25000 after the judgement, which places the merge
// in the judgement and not in the reply handling.
TEST_F(ServerDBTest, SecondStartMergesTheLocalRecordAndUploadsIt)
{
    FirstRun();
    Local()->GoldStr = "25000";
    Local()->CharLevel = 2;
    Local()->SoundToggle = false;
    // A second reference to the same object, so the test can tell a record that was kept from one
    // replaced by another with equal values.
    const auto localBefore = Local();

    Restart();
    GameDB::Instance().PlayerAnalysisProxy = std::make_shared<PlayerAnalysisProxy>();
    LoginAndWait();
    // With a record on the server, the reply itself already fires this hook. The other hooks wait
    // for the judgement, which needs the resources.
    EXPECT_EQ(calls, (std::vector<std::string>{"firstLogin"}));
    ASSERT_FALSE(Db().ServerData->IsEmpty);
    EXPECT_EQ(Db().ServerData->SimpleData->GoldStr, "10000");

    // Reply first, resources second: the judgement runs inside the resources-loaded event.
    ResourcesLoaded();
    EXPECT_EQ(Local(), localBefore) << "the local record is kept";
    EXPECT_NE(Db().ServerData->SimpleData, Local()) << "a merged copy stays a separate object";
    EXPECT_EQ(Db().ServerData->SimpleData->GoldStr, "25000");
    const std::string id = std::to_string(Local()->Uid);
    EXPECT_EQ(calls, (std::vector<std::string>{"firstLogin", "uniqueId:" + id, "trisko:" + id, "ylh:" + id, "ttLogin",
                                               "analysisLogin"}));
    Settle();
    Json stored = PeerRecord();
    EXPECT_EQ(stored.value("GoldStr", ""), "25000");
    EXPECT_EQ(stored.value("CharLevel", 0u), 2u);
    EXPECT_EQ(stored.value("SoundToggle", true), false);

    // Pause and quit upload the merged record whole.
    Local()->Gem = 77;
    Local()->GoldStr = "100";  // spent: the server copy keeps the larger balance
    Db().SaveServerData();
    // The merge treats the fields differently: Gem goes up as it stands, 77, while GoldStr stays
    // at the larger of 25000 and 100. The local record keeps 100, since the merge writes into the
    // server copy only.
    Settle();
    stored = PeerRecord();
    EXPECT_EQ(stored.value("Gem", 0u), 77u);
    EXPECT_EQ(stored.value("GoldStr", ""), "25000");
    EXPECT_EQ(Local()->GoldStr, "100");
    EXPECT_EQ(GetRank(), "200");
}

TEST_F(ServerDBTest, HigherServerRecordIsTakenOverOnlyBeforeTheContainerStarts)
{
    // Both passes build the same situation, level 5 on the server against level 3 on the device,
    // and differ only in IsInitComplete at the time of the login. That flag alone decides whether
    // the local record may still be exchanged.
    for (const bool containerReady : {false, true}) {
        SCOPED_TRACE(containerReady ? "container initialised" : "container not initialised");
        StartOverAfterFirstRun();
        Local()->CharLevel = 5;
        Local()->GoldStr = "5555";
        Db().SaveServerData();
        Settle();
        ASSERT_EQ(PeerRecord().value("CharLevel", 0u), 5u);

        // A new object instead of an edit in place, so that comparing pointers later shows whether
        // this very record survived the judgement.
        auto lower = std::make_shared<PlayerSimpleData>(*Local());
        lower->CharLevel = 3;
        lower->GoldStr = "3";
        Local() = lower;
        Restart();
        // Set after the restart and before the login, so it holds its value when the judgement
        // reads it.
        GameDB::Instance().IsInitComplete = containerReady;
        LoginAndWait();
        ResourcesLoaded();
        Settle();

        if (!containerReady) {
            EXPECT_EQ(Local(), Db().ServerData->SimpleData) << "the server record becomes the local one";
            EXPECT_EQ(Local()->CharLevel, 5u);
            EXPECT_EQ(Local()->GoldStr, "5555");
            EXPECT_FALSE(Db().IsHigherThanClient());
            EXPECT_EQ(GetRank(), "200");
        } else {
            EXPECT_EQ(Local(), lower);
            EXPECT_EQ(Local()->CharLevel, 3u);
            EXPECT_TRUE(Db().IsHigherThanClient());
            EXPECT_NE(std::find(calls.begin(), calls.end(), "ttLogin"), calls.end());
            // Everything but LOGIN is refused for the rest of the run; uploads vanish silently.
            EXPECT_EQ(GetRank(), "fail:loss net !!!");
            // SendMix and SaveServerData must leave the counter unchanged, while LoadServerData
            // must raise it by exactly one. The login stays open because it is the way back to a
            // usable link.
            const long long posted = NetSender::PostedCount();
            ServerDB::SendMix();
            Db().SaveServerData();
            EXPECT_EQ(NetSender::PostedCount(), posted);
            Db().LoadServerData(0.0f);
            EXPECT_EQ(NetSender::PostedCount(), posted + 1);
            Settle();
        }
        // Holds in both passes for different reasons: in one the client took over level 5 and
        // 5555, in the other its level 3 record was never allowed out.
        EXPECT_EQ(PeerRecord().value("CharLevel", 0u), 5u);
        EXPECT_EQ(PeerRecord().value("GoldStr", ""), "5555");
    }
}

TEST_F(ServerDBTest, NotOkServerCopyBeforeAndAfterTheResources)
{
    for (const bool replyFirst : {true, false}) {
        SCOPED_TRACE(replyFirst ? "reply before resources" : "reply after resources");
        StartOverAfterFirstRun();
        Local()->GoldStr = "123";
        Db().SaveServerData();
        Settle();
        // Set once the upload of 123 has been stored. From here on 123 marks the server's record
        // and 999 the local one, so the gold alone tells which of them won.
        ASSERT_TRUE(peer->SetPlayerDataOk(deviceId, false));
        Local()->GoldStr = "999";
        Local()->TotalGem = 500;  // gained since the server's copy was made
        const auto localBefore = Local();

        Restart();
        if (replyFirst) {
            LoginAndWait();
            ASSERT_EQ(Db().ServerData->ServerCmd, ServerCmd::NotOK);
            ResourcesLoaded();
        } else {
            // Without a reply there is nothing to judge, so the local record stays and is in use
            // by the time the NotOK copy arrives. It is then judged, but the record is kept and
            // uploads are blocked instead.
            ResourcesLoaded();
            EXPECT_EQ(Local(), localBefore);
            LoginAndWait();
        }
        EXPECT_TRUE(Db().IsDataJudged);
        Settle();
        if (replyFirst) {
            EXPECT_TRUE(Db().IsSeverLoadedInResourceLoaded());
            EXPECT_NE(Local(), localBefore) << "the server's record replaced the local one";
            EXPECT_EQ(Local()->GoldStr, "123");
            // The takeover is not a plain copy: GoldStr falls from 999 to the server's 123, while
            // TotalGem keeps the local 500 because that is the larger value.
            EXPECT_EQ(Local()->TotalGem, 500u) << "but the diamonds ever gained never go down";
            EXPECT_EQ(GetRank(), "200");
        } else {
            EXPECT_FALSE(Db().IsSeverLoadedInResourceLoaded());
            EXPECT_EQ(Local(), localBefore);
            EXPECT_EQ(Local()->GoldStr, "999");
            EXPECT_EQ(GetRank(), "fail:loss net !!!");
            EXPECT_EQ(PeerRecord().value("GoldStr", ""), "123") << "the blocked upload never arrived";
        }
    }
}

// The local record gets an id that differs from the one the server returns for this device. Such a
// record must neither be merged nor uploaded, so its gold of 1 may show up only in the file kept
// aside.
TEST_F(ServerDBTest, ForeignLocalRecordIsKeptAsideAndTheServerCopyTaken)
{
    FirstRun();
    const uint32_t uid = Local()->Uid;
    Local()->GoldStr = "333";
    Db().SaveServerData();
    Settle();
    auto foreign = std::make_shared<PlayerSimpleData>(*Local());
    foreign->Uid = uid + 1000;
    foreign->GoldStr = "1";
    Local() = foreign;
    Restart();
    LoginAndWait();
    ResourcesLoaded();
    EXPECT_NE(Local(), foreign);
    EXPECT_EQ(Local()->Uid, uid) << "this device's server record is loaded";
    EXPECT_EQ(Local()->GoldStr, "333") << "as for a device with no local record, not merged from a new one";

    // The other player's record is not lost: it stays beside the save under its own id.
    const std::string kept = "player.data.uid-" + std::to_string(uid + 1000);
    // Load gives an empty optional when nothing can be read, so the assertion has to come before
    // the dereference. The player's fields sit one level down, under PlayerData.
    const auto text = StorageUtil::Load(kept);
    ASSERT_TRUE(text.has_value()) << kept;
    EXPECT_EQ(Json::parse(*text)["PlayerData"].value("GoldStr", ""), "1");
    Settle();
    EXPECT_EQ(PeerRecord().value("GoldStr", ""), "333");
}

TEST_F(ServerDBTest, ACode205ReplyStartsABackgroundLogin)
{
    FirstRun();
    nettest::LogCapture log;
    const std::string oldToken = ClientDataManager::Instance().token;
    // Keeps the current server copy so that its identity can be checked later. A login that read
    // the reply again would put another object in its place.
    const auto copy = Db().ServerData;
    const size_t judgements = calls.size();

    // The peer forgets its sessions, so the token the client holds is no longer accepted and the
    // next request is answered with 205.
    peer->DropSessions();
    Json reply;
    ServerDB::SendGetRank(
        2, [&](const Json& r) { reply = r; }, nullptr);
    ASSERT_TRUE(StepUntil([&] { return !reply.is_null(); }));
    EXPECT_EQ(NetSender::CodeText(reply), "205") << "the caller still gets the reply";
    Settle();
    // The capture was opened after FirstRun, so the login made there is not in it and the 1 is the
    // background login alone.
    EXPECT_EQ(CountLines(log, "LOGIN token: "), 1);
    EXPECT_NE(ClientDataManager::Instance().token, oldToken);
    EXPECT_EQ(NetSender::LoginState, State::LoginSuccess);
    EXPECT_EQ(Db().ServerData, copy) << "a background login neither re-reads nor judges";
    EXPECT_FALSE(Db().IsServerLoaded);
    EXPECT_FALSE(Db().IsDataJudged);
    EXPECT_EQ(calls.size(), judgements);
    EXPECT_EQ(GetRank(), "200");

    // Two refused requests answered in one frame: the second joins the re-login the first started.
    // (Not GET_RANK 1 again: within the same second it would be the very request above, which the
    // peer answers with its first reply.)
    peer->DropSessions();
    ServerDB::SendGetServerTime(nullptr, nullptr);
    ServerDB::SendGetRank(2, nullptr, nullptr);
    // The new login is sent only once a refusal has been handled, so it needs a wait of its own
    // after the one for the refusals.
    Settle();
    Settle();
    // One from the first part plus one shared by both refusals. Two separate logins would make it
    // 3.
    EXPECT_EQ(CountLines(log, "LOGIN token: "), 2);
    EXPECT_EQ(GetRank(), "200");
}

// Follows the attempts along game time: the first at 0 s, still one at 9.5 s, two at 10.5 s and
// four at 30.5 s. The server is put right there, the fifth attempt comes by 41 s and succeeds, and
// 30 s more bring no sixth.
TEST_F(ServerDBTest, FailedLoginRetriesEveryTenSecondsOfGameTime)
{
    struct Case {
        const char* name;
        State failState;
    };
    for (const Case& c : {Case{"maintenance", State::ServerMaintain}, Case{"transport", State::LoginFail}}) {
        SCOPED_TRACE(c.name);
        StartOver();
        nettest::LogCapture log;
        const bool transport = c.failState == State::LoginFail;
        if (transport) {
            // Port 1 on the loopback address normally has no listener, so the connection itself
            // fails and no reply comes. The reset that follows a change of this setting makes the
            // client take up the new address.
            engine::Settings::Global().Set("ServerURL_Dis_Belvane", "http://127.0.0.1:1/server/");
            ServerDef::ResetForTests();
        } else {
            peer->SetMaintenance(true);
        }
        Db().Load();
        auto attempts = [&] { return CountLines(log, "LOGIN token: "); };
        // The line is logged while the request is being sent, so the first attempt counts before
        // any frame has run.
        EXPECT_EQ(attempts(), 1);
        StepSeconds(9.5);
        EXPECT_EQ(NetSender::LoginState, c.failState);
        EXPECT_EQ(attempts(), 1);
        EXPECT_FALSE(Db().ServerData) << "a failed attempt builds no server copy";
        StepSeconds(1.0);
        EXPECT_EQ(attempts(), 2);
        StepSeconds(20.0);
        EXPECT_EQ(attempts(), 4) << "each failure starts exactly one further attempt";
        if (transport) {
            EXPECT_TRUE(log.Has("login error: "));
        }

        // The resources come in while offline: the game plays on a new local record.
        ResourcesLoaded();
        ASSERT_TRUE(Local());
        // An id of 0 marks a record that no server has confirmed yet. It is replaced in the same
        // object once the login succeeds.
        EXPECT_EQ(Local()->Uid, 0u);
        EXPECT_FALSE(Db().IsDataJudged);

        if (transport) {
            engine::Settings::Global().Set("ServerURL_Dis_Belvane", peer->ApiUrl());
            ServerDef::ResetForTests();
        } else {
            peer->SetMaintenance(false);
        }
        StepSeconds(10.5);
        EXPECT_EQ(attempts(), 5);
        EXPECT_EQ(NetSender::LoginState, State::LoginSuccess);
        EXPECT_TRUE(Db().IsDataJudged) << "judged as soon as the chain succeeds";
        EXPECT_GT(Local()->Uid, 0u) << "the offline record takes the server's id";
        Settle();
        EXPECT_TRUE(PeerRecord().contains("CharLevel")) << "and is created on the server";
        StepSeconds(30.0);
        EXPECT_EQ(attempts(), 5) << "a successful attempt ends the chain";
    }
}

TEST_F(ServerDBTest, ADeviceClockFarFromTheServersLogsInWithinOneRetry)
{
    for (const int64_t skew : {int64_t{-3600}, int64_t{400}}) {
        SCOPED_TRACE("device clock " + std::to_string(skew) + " s from the server's");
        StartOver();
        nettest::LogCapture log;
        // A clock tick is 100 ns, so a skew of 400 s adds 4,000,000,000 ticks. It is added to the
        // running system clock, so device time still moves on, only shifted.
        engine::Clock::SetUtcNowProvider([skew] { return engine::Clock::SystemUtcNowTicks() + skew * int64_t{10'000'000}; });
        auto attempts = [&] { return CountLines(log, "LOGIN token: "); };

        Db().Load();
        Step(3);
        EXPECT_EQ(attempts(), 1);
        EXPECT_EQ(NetSender::LoginState, State::LoginFail);
        // The refusal is said where a player's terminal shows it: its code and its text.
        EXPECT_TRUE(log.Has("[Warning] login answered 403: timestamp outside the accepted window")) << log.All();

        // Passes the 10 s retry. The refusal brought the server's time with it, so the second
        // attempt carries a timestamp the server accepts, although the device clock itself is
        // still wrong.
        StepSeconds(10.5);
        EXPECT_EQ(attempts(), 2) << "one retry";
        EXPECT_EQ(NetSender::LoginState, State::LoginSuccess) << log.All();
        ASSERT_TRUE(Db().IsServerLoaded);
        // Every later request carries the corrected time too: the record is created, a board answered.
        ResourcesLoaded();
        Settle();
        EXPECT_TRUE(PeerRecord().contains("CharLevel"));
        EXPECT_EQ(GetRank(), "200");
        StepSeconds(30.0);
        EXPECT_EQ(attempts(), 2) << "no further attempt";
        EXPECT_FALSE(log.Has(deviceId)) << log.All();
    }
}

// Each case sends two requests: the reply to the first may correct the clock, and the timestamp of
// the second shows what the client made of it.
TEST_F(ServerDBTest, EveryReplyWithTheServersTimeSetsTheClockRequestsAreSignedWith)
{
    CapturingServer fake(R"({"code":200,"msg":"ok"})");
    engine::Settings::Global().Set("ServerURL_Dis_Belvane", fake.Url());
    ServerDef::ResetForTests();
    // Set by hand because the fake server never answers a login with a player. Without it the
    // requests would be refused before they are sent.
    NetSender::LoginState = State::LoginSuccess;
    Local() = std::make_shared<PlayerSimpleData>();
    const int64_t device = 1700000000;  // the device's clock, in seconds since 1970
    // The clock stands still, so the expected timestamps are exact and do not depend on how long
    // the test takes.
    engine::Clock::SetFixedUtcNow(engine::DateTime::UnixEpochTicks + device * int64_t{10'000'000});

    struct Case {
        const char* what;
        const char* reply;     // the answer to one request
        int64_t stampedAfter;  // the timestamp of the next request
    };
    // The rows build on each other: each starts from the correction the row above left. 1900000004
    // is only 4 s from the current 1900000000 and changes nothing, the three unusable times leave
    // 1800000000 in place, and 1600000000.75 is rounded up to 1600000001. Reordering the rows
    // changes the expected values.
    const Case cases[] = {
        {"no time: the device's clock", R"({"code":200,"msg":"ok"})", device},
        {"the time as numeric text", R"({"code":200,"data":{"serverTime":"1900000000"}})", 1900000000},
        {"a few seconds off: left as it is", R"({"code":200,"data":{"serverTime":1900000004}})", 1900000000},
        {"a refusal's time",
         R"({"code":403,"msg":"timestamp outside the accepted window","data":{"serverTime":1800000000}})", 1800000000},
        {"a time that is no number", R"({"code":200,"data":{"serverTime":"soon"}})", 1800000000},
        {"a negative time", R"({"code":200,"data":{"serverTime":-5}})", 1800000000},
        {"a time past any date", R"({"code":200,"data":{"serverTime":1e300}})", 1800000000},
        {"a fraction", R"({"code":200,"data":{"serverTime":1600000000.75}})", 1600000001},
        {"back to the device's clock", R"({"code":200,"data":{"serverTime":1700000000}})", device},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fake.SetReply(c.reply);
        ServerDB::SendGetServerTime(nullptr, nullptr);
        Settle();
        ServerDB::SendGetRank(1, nullptr, nullptr);
        Settle();
        // The last body is the GET_RANK request, stamped before its own reply arrived. That reply
        // brings the same time again, which by then is within the tolerance.
        const Json body = Json::parse(fake.Bodies().back());
        EXPECT_EQ(body.value("timestamp", ""), std::to_string(c.stampedAfter));
    }
}

TEST_F(ServerDBTest, Reply200WithoutAPlayerIsAFailedAttempt)
{
    // One way each to lack a player: no data at all, no uid, a uid of 0, a uid that is no number,
    // and data that is no object. Several carry a token, level 9 or gold of 1, so a client that
    // took over part of the reply would be caught.
    const char* replies[] = {
        R"({"code":200,"msg":"ok"})",
        R"({"code":200,"data":{"token":"t1","CharLevel":9,"GoldStr":"1"}})",
        R"({"code":"200","data":{"uid":0,"CharLevel":9,"GoldStr":"1","token":"t2"}})",
        R"({"code":200,"data":{"uid":"abc","CharLevel":9}})",
        R"({"code":200,"data":"nothing"})",
    };
    for (const char* text : replies) {
        SCOPED_TRACE(text);
        StartOver();
        CapturingServer fake(text);
        engine::Settings::Global().Set("ServerURL_Dis_Belvane", fake.Url());
        ServerDef::ResetForTests();
        // In place before the login, with values that appear in none of the replies, so any trace
        // of a reply in the local record shows.
        auto mine = std::make_shared<PlayerSimpleData>();
        mine->GoldStr = "777";
        mine->CharLevel = 2;
        Local() = mine;

        LoginAndExpectFailure();
        ResourcesLoaded();
        EXPECT_EQ(Local(), mine);
        EXPECT_EQ(Local()->GoldStr, "777");
        EXPECT_FALSE(Db().IsDataJudged);
        // Exactly one body also proves that the failed login uploaded nothing, even after the
        // resources came in.
        EXPECT_EQ(fake.Bodies().size(), 1u);
        StepSeconds(10.5);
        EXPECT_EQ(fake.Bodies().size(), 2u) << "retried after 10 s";
    }
}

TEST_F(ServerDBTest, PartialUploadsAndQueriesSendTheirKeysInOrder)
{
    CapturingServer fake(R"({"code":200,"msg":"ok"})");
    engine::Settings::Global().Set("ServerURL_Dis_Belvane", fake.Url());
    ServerDef::ResetForTests();
    NetSender::LoginState = State::LoginSuccess;
    auto rec = std::make_shared<PlayerSimpleData>();
    rec->Uid = 512;
    rec->CharLevel = 12;
    rec->CharExpStr = "1234.5";
    // Twenty digits, more than an unsigned 64-bit integer can hold, so this balance survives only
    // if it is carried as text from end to end.
    rec->GoldStr = "99999999999999999999";
    rec->TotalGoldStr = "7";
    rec->Gem = 40;
    rec->TotalGem = 90;
    rec->BagItemsStr = "bag";
    rec->MyGunMaxLevel = 9;
    rec->CallGunId = 7;
    rec->CurEquipId = 8;
    rec->GunBuyCntDicStr = "1,2";
    rec->PrevActiveTime = 5;
    rec->SpeedUpRemainingSecond = 7;
    rec->SupplyOutputSecond = 0.25;
    rec->SupplyAutoMixSecond = 3;
    rec->PrivilegeGunSaleId = 2;
    rec->PrivilegeOutputUpId = 3;
    rec->SoundToggle = true;
    rec->GuideStep = 4;
    Local() = rec;

    struct Case {
        std::function<void()> send;
        const char* op;
        std::vector<std::string> keys;      // after Uid, CharLevel; before token, session
        const char* bodyPart;               // how a value is written in the body
        const char* uploadFirst = nullptr;  // a partial upload sent (and stored) before it
    };
    // The fragments are compared with the raw body because parsing would hide what they check:
    // whole numbers in floating-point fields keep their decimal point, as in 5.0 and 7.0, and the
    // Chinese name is sent unescaped.
    const std::vector<Case> cases = {
        {ServerDB::SendDeviceInfo, "UPLOAD", {"idfa", "gaid"}, R"("idfa":"","gaid":"")"},
        {[] { ServerDB::SendCharName("新名字"); }, "UPLOAD", {"CharName"}, R"("CharName":"新名字")"},
        {ServerDB::SendBaseInfo,
         "UPLOAD",
         {"CharExpStr", "GoldStr", "TotalGoldStr", "Gem", "TotalGem", "BagItemsStr", "MyGunMaxLevel", "CallGunId",
          "CurEquipId", "GunBuyCntDicStr", "PrevActiveTime"},
         R"("GoldStr":"99999999999999999999","TotalGoldStr":"7","Gem":40,"TotalGem":90)"},
        {ServerDB::SendSetting,
         "UPLOAD",
         {"SoundToggle", "MusicToggle", "ShakeToggle"},
         R"("SoundToggle":true,"MusicToggle":false)"},
        {ServerDB::SendMix,
         "UPLOAD",
         {"BagItemsStr", "MyGunMaxLevel", "CallGunId", "CurEquipId", "GunBuyCntDicStr", "PrevActiveTime"},
         R"("CurEquipId":8,"GunBuyCntDicStr":"1,2","PrevActiveTime":5.0)"},
        {ServerDB::SendPrivilege,
         "UPLOAD",
         {"PrivilegeGunSaleId", "PrivilegeOutputUpId"},
         R"("PrivilegeGunSaleId":2,"PrivilegeOutputUpId":3)"},
        {ServerDB::SendSpeedUp, "UPLOAD", {"SpeedUpRemainingSecond"}, R"("SpeedUpRemainingSecond":7.0)"},
        {ServerDB::SendSupply, "UPLOAD", {"SupplyOutputSecond"}, R"("SupplyOutputSecond":0.25)"},
        {ServerDB::SendSupplyAutoMix, "UPLOAD", {"SupplyAutoMixSecond"}, R"("SupplyAutoMixSecond":3.0)"},
        {ServerDB::SendGuide, "UPLOAD", {"GuideStep"}, R"("GuideStep":4)"},
        {[] { ServerDB::SendUpdateRank(35, 2); },
         "UPDATE_RANK",
         {"rankScore", "rankType"},
         R"("rankScore":35,"rankType":2)",
         R"("Stage":)"},  // the peer bounds the board by the stored stage
        {[] { ServerDB::SendUpdateRank(36, 1); },
         "UPDATE_RANK",
         {"rankScore", "rankType"},
         R"("rankScore":36,"rankType":1)"},
        {[] { ServerDB::SendGetRank(1, nullptr, nullptr); },
         "GET_RANK",
         {"top", "step", "rankType"},
         R"("top":50,"step":50,"rankType":1)"},
        {[] { ServerDB::SendGetSignIn(nullptr, nullptr); }, "GET_SIGNIN", {}, R"("CharLevel":12,"token")"},
        {[] { ServerDB::SendGetServerTime(nullptr, nullptr); }, "GET_SERVER_TIME", {}, R"("CharLevel":12,"token")"},
    };
    // Counts the requests expected so far over all cases, since the fake keeps every body. The one
    // case with an upload ahead of it adds 2, so the 15 cases end at 16.
    size_t sent = 0;
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(std::string(c.op) + " #" + std::to_string(i));
        c.send();
        if (c.uploadFirst) Settle();  // its answer sends the next request
        // The wait is longer than the request timeout, so even a stuck request has ended by itself
        // before the bodies are counted.
        HttpViaWebRequest::WaitIdle(HttpViaWebRequest::Timeout() + std::chrono::seconds(5));
        const auto bodies = fake.Bodies();
        sent += c.uploadFirst ? 2 : 1;
        ASSERT_EQ(bodies.size(), sent);
        if (c.uploadFirst) {
            // With an upload first, the newest body is the rank update and the one before it the
            // upload. This order matters because the score is checked against the stage stored by
            // then.
            const std::string& upload = bodies[bodies.size() - 2];
            EXPECT_EQ(Json::parse(upload).value("op", ""), "UPLOAD");
            EXPECT_NE(upload.find(c.uploadFirst), std::string::npos) << upload;
        }
        const Json body = Json::parse(bodies.back());
        EXPECT_EQ(body.value("op", ""), c.op);
        std::vector<std::string> keys;
        // Iterating yields the keys in the order they were written, so the comparison below covers
        // order as well as presence. The player's id and level always lead, and token and session
        // always close the data.
        for (const auto& item : body["data"].items()) keys.push_back(item.key());
        std::vector<std::string> expected = {"Uid", "CharLevel"};
        expected.insert(expected.end(), c.keys.begin(), c.keys.end());
        expected.push_back("token");
        expected.push_back("session");
        EXPECT_EQ(keys, expected);
        EXPECT_NE(bodies.back().find(R"("data":{"Uid":512,"CharLevel":12)"), std::string::npos) << bodies.back();
        EXPECT_NE(bodies.back().find(c.bodyPart), std::string::npos) << bodies.back();
    }
    Settle();

    // Without a local record an upload has nothing to say and sends nothing.
    Local().reset();
    ServerDB::SendGuide();
    // The wait gives a request sent by mistake the time to arrive, so an unchanged count really
    // means that nothing was sent.
    HttpViaWebRequest::WaitIdle(HttpViaWebRequest::Timeout() + std::chrono::seconds(5));
    EXPECT_EQ(fake.Bodies().size(), sent);
}

/// How a start finds nothing it can read.
enum class Unreadable { Missing, Corrupt, NoKey };
/// When the server copy comes relative to the resources, and whether the container is up by then.
enum class Order { ReplyFirst, ResourcesFirst, ResourcesFirstContainerReady };

// Restarts here drop the local record from memory and read the save again, unlike Restart in the
// base fixture. This way the tests can follow the fresh mark across starts, from the first
// unreadable save to the record's creation or replacement on the server.
class FreshRecordTest : public ServerDBTest {
protected:
    /// A new start of the game from what is on disk.
    void StartFromDisk()
    {
        // The peer answers a repeated request within the same second with its first reply. Two
        // quick starts could send the same login, so the new one has to fall into another second.
        nettest::NextRequestSecond();
        Db().Uninit();
        ClientDataManager::Instance().Reset();
        ClientLocalDataManager::Instance().LocalData.reset();
        GameDB::Instance().IsInitComplete = false;
        // The login state is static and outlives the objects reset above, so it has to be set back
        // by hand before the new start.
        NetSender::LoginState = State::NotLogin;
        Db().Init();
        ClientDataManager::Instance().Init();
        calls.clear();
    }

    /// A start with the server out of reach: the game plays on and saves at pause.
    void OfflineRun()
    {
        engine::Settings::Global().Set("ServerURL_Dis_Belvane", "http://127.0.0.1:1/server/");
        ServerDef::ResetForTests();
        StartFromDisk();
        Db().Load();
        Step(2);
        ResourcesLoaded();
        ASSERT_TRUE(Local());
        // Differs from the 10000 of a new record and the 64000 of the server's, so any later 5 can
        // be traced to this offline play.
        Local()->GoldStr = "5";
        ClientDataManager::Instance().SaveClientData();
        // The address is put back only after the save, so nothing from the offline run can reach
        // the peer.
        engine::Settings::Global().Set("ServerURL_Dis_Belvane", peer->ApiUrl());
        ServerDef::ResetForTests();
    }

    /// An online start in the given order.
    void OnlineRun(Order order)
    {
        StartFromDisk();
        if (order == Order::ReplyFirst) {
            LoginAndWait();
            ResourcesLoaded();
        } else {
            ResourcesLoaded();
            // Raised between the resources and the reply, after StartFromDisk cleared it. The
            // judgement then meets a game already running on its local record.
            GameDB::Instance().IsInitComplete = order == Order::ResourcesFirstContainerReady;
            LoginAndWait();
        }
        ASSERT_TRUE(Db().IsDataJudged);
        Settle();
    }

    // Checks that the server's record became the local one with every marked field, and that both
    // the fresh mark and the block on uploads are gone.
    void ExpectServerRecordHeld(uint32_t uid)
    {
        ASSERT_TRUE(Local());
        EXPECT_EQ(Local()->Uid, uid);
        EXPECT_EQ(Local()->CharName, "Hero");
        EXPECT_EQ(Local()->KV, R"({"WGL":"3"})");
        EXPECT_EQ(Local()->GoldStr, "64000");
        EXPECT_FALSE(ClientDataManager::Instance().IsFresh);
        EXPECT_FALSE(Db().IsHigherThanClient());
    }
};

// Three causes times three orders make nine starts, each against a server holding the Hero record.
// What must hold in all nine is the stored copy. Which record the device ends up playing depends
// on the order.
TEST_F(FreshRecordTest, AFreshRecordNeverReplacesTheServerCopyInEitherOrder)
{
    struct Cause {
        Unreadable what;
        const char* name;
    };
    struct When {
        Order order;
        const char* name;
    };
    for (const Cause cause : {Cause{Unreadable::Missing, "no save"}, Cause{Unreadable::Corrupt, "corrupt save"},
                              Cause{Unreadable::NoKey, "no save key"}}) {
        for (const When when : {When{Order::ReplyFirst, "reply first"}, When{Order::ResourcesFirst, "resources first"},
                                When{Order::ResourcesFirstContainerReady, "resources first, container up"}}) {
            SCOPED_TRACE(std::string(cause.name) + ", " + when.name);
            StartOverAfterFirstRun();
            const uint32_t uid = Local()->Uid;
            Local()->CharName = "Hero";
            Local()->KV = R"({"WGL":"3"})";
            Local()->GoldStr = "64000";
            // The same level as a new record has, so the server copy is not ahead by level and the
            // outcome has to come from the fresh mark.
            Local()->CharLevel = 1;
            Db().SaveServerData();
            Settle();
            ASSERT_TRUE(ClientDataManager::Instance().SaveClientData());
            ASSERT_EQ(PeerRecord().value("CharName", ""), "Hero");

            std::string goodSave;
            switch (cause.what) {
            case Unreadable::Missing:
                // The offline run then writes a new save, so the online start does find a readable
                // file. The server's copy survives only because the fresh mark was saved along
                // with the record.
                StorageUtil::Clear(ClientDataManager::FileName);
                OfflineRun();
                break;
            case Unreadable::Corrupt:
                // Half a JSON object. The temporary stream is closed at the end of the statement,
                // so the broken text is on disk before the next start reads it.
                std::ofstream(dataDir / ClientDataManager::FileName, std::ios::binary | std::ios::trunc) << "{\"Pla";
                OfflineRun();
                EXPECT_TRUE(StorageUtil::Exists("player.data.bad"));
                break;
            case Unreadable::NoKey:
                // The file itself stays intact in this case. Its text is kept so the end of the
                // case can show that it was left exactly as it was.
                goodSave = *StorageUtil::Load(ClientDataManager::FileName);
                StorageUtil::ResetKeyReportForTests();
                engine::Settings::Global().Set("StorageKey", "");
                break;
            }

            OnlineRun(when.order);
            // Whatever happened on the device, the server's record is never overwritten by a new one.
            const Json stored = PeerRecord();
            EXPECT_EQ(stored.value("CharName", ""), "Hero");
            EXPECT_EQ(stored.value("KV", ""), R"({"WGL":"3"})");
            EXPECT_EQ(stored.value("GoldStr", ""), "64000");
            if (when.order != Order::ResourcesFirstContainerReady) {
                ExpectServerRecordHeld(uid);
                EXPECT_EQ(GetRank(), "200");
            } else {
                // The proxies already run on the fresh record: it is played but never uploaded,
                // and stays marked so the next start takes the server's copy.
                EXPECT_NE(Local()->CharName, "Hero");
                EXPECT_TRUE(ClientDataManager::Instance().IsFresh);
                EXPECT_TRUE(Db().IsHigherThanClient());
                const long long posted = NetSender::PostedCount();
                Db().SaveServerData();
                ServerDB::SendMix();
                EXPECT_EQ(NetSender::PostedCount(), posted);
                ClientDataManager::Instance().SaveClientData();
                if (cause.what == Unreadable::NoKey) engine::Settings::Global().Set("StorageKey", "abcde");
                // With the reply first, the record can still be exchanged, so this second start
                // ends the block and brings Hero back to the device.
                OnlineRun(Order::ReplyFirst);
                ExpectServerRecordHeld(uid);
                EXPECT_EQ(PeerRecord().value("CharName", ""), "Hero");
            }
            if (cause.what == Unreadable::NoKey) {
                // Nothing was moved aside or written while the key was bad.
                engine::Settings::Global().Set("StorageKey", "abcde");
                EXPECT_FALSE(StorageUtil::Exists("player.data.bad"));
                // In the excluded order a further start has already run with the key restored, so
                // the file is compared only for the other two.
                if (when.order != Order::ResourcesFirstContainerReady) {
                    EXPECT_EQ(*StorageUtil::Load(ClientDataManager::FileName), goodSave);
                }
                StorageUtil::ResetKeyReportForTests();
            }
        }
    }
}

// The counterpart to the test above: there is no FirstRun, so the peer holds no record and the
// fresh one may be uploaded. Creating it must clear the mark, or the next start would discard the
// player's progress.
TEST_F(FreshRecordTest, AFreshRecordIsCreatedOnAnEmptyServerAndThenNoLongerFresh)
{
    OfflineRun();
    ASSERT_TRUE(ClientDataManager::Instance().IsFresh);
    OnlineRun(Order::ReplyFirst);
    EXPECT_FALSE(ClientDataManager::Instance().IsFresh);
    EXPECT_EQ(PeerRecord().value("GoldStr", ""), "5") << "the offline progress became the server record";
    ClientDataManager::Instance().SaveClientData();

    // From now on it is an ordinary record: merged into the server copy as before.
    Local()->GoldStr = "9";
    ClientDataManager::Instance().SaveClientData();
    // 9 is larger than the stored 5, so the merge lets it through. Had the record still counted as
    // fresh, the server's 5 would have replaced it.
    OnlineRun(Order::ResourcesFirst);
    EXPECT_EQ(Local()->GoldStr, "9");
    EXPECT_EQ(PeerRecord().value("GoldStr", ""), "9");
}

TEST_F(ServerDBTest, DeeplyNestedLoginReplyIsAFailedAttemptAndNeverCrashes)
{
    // 50,000 nested arrays (100 KB) where the log, the kept reply and the message text reach them.
    // The deep value comes last: a key after it makes today's document parser copy it as well.
    const std::string deep = std::string(50000, '[') + std::string(50000, ']');
    nettest::LogCapture log;
    // Code, uid and token are all valid, so without the deep message this login would succeed. The
    // failure below therefore comes from the nesting alone.
    CapturingServer fake(R"({"code":200,"data":{"uid":5,"CharLevel":1,"token":"secret-token"},"msg":)" + deep + "}");
    engine::Settings::Global().Set("ServerURL_Dis_Belvane", fake.Url());
    ServerDef::ResetForTests();
    LoginAndExpectFailure();
    EXPECT_TRUE(log.Has("login error: ")) << log.All();
    fake.SetReply(R"({"code":206})");  // the retry need not parse the big reply again
    StepSeconds(10.5);
    EXPECT_EQ(fake.Bodies().size(), 2u) << "retried after 10 s";
    std::lock_guard<std::mutex> lock(log.mutex);
    for (const std::string& line : log.lines) {
        EXPECT_LT(line.size(), 4096u) << "a reply is logged only in part";
        EXPECT_EQ(line.find("secret-token"), std::string::npos);
    }
}

TEST_F(ServerDBTest, ReplyLogTextIsBoundedAndLeavesTheTokenOut)
{
    const Json reply = Json::parse(R"({"code":200,"msg":"ok","token":"outer","data":{"uid":7,"token":"t0k3n",
        "list":[1,{"token":"inner"}],"CharName":"名字"}})");
    // Only the token directly inside data is left out. The one beside code and the one inside the
    // list stay, so the removal is tied to that single place and not to the key name.
    EXPECT_EQ(ReplyLog::Text(reply),
              R"({"code":200,"msg":"ok","token":"outer","data":{"uid":7,"list":[1,{"token":"inner"}],"CharName":"名字"}})");
    EXPECT_EQ(ReplyLog::Text(Json::parse("[]")), "[]");
    EXPECT_EQ(ReplyLog::Text(Json(3)), "3");

    Json big = Json::object();
    big["code"] = 200;
    big["msg"] = std::string(100000, 'x');
    big["data"] = Json::array();
    for (int i = 0; i < 1000; ++i) big["data"].push_back(i);
    const std::string cut = ReplyLog::Text(big, 64);
    // 64 bytes of text plus the three dots. The limit applies to the text alone, not to the mark
    // that shows the cut.
    EXPECT_EQ(cut.size(), 67u);
    EXPECT_EQ(cut.substr(0, 20), R"({"code":200,"msg":"x)");
    EXPECT_EQ(cut.substr(64), "...");
    // A cut never splits a character.
    const std::string chinese = ReplyLog::Text(Json::parse(R"({"a":"名字名字名字"})"), 9);
    EXPECT_EQ(chinese, "{\"a\":\"名...");

    Json deep = Json::array();
    for (int i = 0; i < 200; ++i) deep = Json::array({deep});
    EXPECT_EQ(ReplyLog::Depth(Json(1)), 0u);
    // Counts nested containers: the object, its array, the object inside and the empty array make
    // 4. A plain value counts 0, and an empty container still counts 1.
    EXPECT_EQ(ReplyLog::Depth(Json::parse(R"({"a":[1,{"b":[]}]})")), 4u);
    EXPECT_GT(ReplyLog::Depth(deep), ReplyLog::kMaxDepth);
    EXPECT_EQ(ReplyLog::Text(deep, 10), "[[[[[[[[[[...");
}

TEST_F(ServerDBTest, AMissingOrMalformedSigningKeySendsNothingAndNeverRetries)
{
    // Nothing set, too few characters, and the full 32 characters with a final g, which is no
    // hexadecimal digit. Length and content are thus checked separately.
    for (const char* key : {"", "0123", "0123456789abcdef0123456789abcdeg"}) {
        SCOPED_TRACE(key);
        StartOver();
        nettest::LogCapture log;
        CapturingServer fake(R"({"code":200,"msg":"ok"})");
        engine::Settings::Global().Set("ServerURL_Dis_Belvane", fake.Url());
        engine::Settings::Global().Set("SignKey", key);
        ServerDef::ResetForTests();
        // The error is reported once per process, so the memory of it is cleared before the
        // restart. Otherwise only the first key of the loop would produce the expected line.
        Encryption::ResetKeyReportForTests();
        Restart();  // start-up: the configuration error is reported here, once
        EXPECT_EQ(CountLines(log, "signing key setting"), 1);

        Db().Load();
        // Checked without stepping a frame: the login fails inside Load itself, as there is no
        // request to wait for.
        EXPECT_EQ(NetSender::LoginState, State::LoginFail);
        std::string failure;
        NetSender::LoginState = State::LoginSuccess;  // even past the gate, nothing goes out unsigned
        ServerDB::SendGetRank(1, nullptr, [&](const std::string& e) { failure = e; });
        EXPECT_EQ(failure, NetSender::kNoSignKeyError) << "fails at once";
        // Put back to what the failed login left, so the wait below watches the real state. 35 s
        // would cover three retries at the usual 10 s interval.
        NetSender::LoginState = State::LoginFail;
        StepSeconds(35.0);
        EXPECT_TRUE(fake.Bodies().empty());
        EXPECT_EQ(CountLines(log, "LOGIN token: "), 1) << "a configuration error is not retried";
        EXPECT_EQ(CountLines(log, "signing key setting"), 1);
        EXPECT_FALSE(log.Has(nettest::kTestKey));
        Encryption::ResetKeyReportForTests();
    }
}

}  // namespace
