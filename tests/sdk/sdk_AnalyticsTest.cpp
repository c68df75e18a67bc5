// The publisher events byte for byte, and the server analytics logs over the real signed transport
// to the game-server peer, read back from the peer's database.

#include <gtest/gtest.h>

#include "data/config/AppConst.h"
#include "data/net/DynConfig.h"
#include "data/net/NetLoginLink.h"
#include "data/net/NetSender.h"
#include "data/net/ServerDB.h"
#include "data/player/ClientDataManager.h"
#include "battle/modes/PlayerBattleProxy.h"
#include "data/player/GameDB.h"
#include "data/player/PlayerBaseProxy.h"
#include "data/player/PlayerKVProxy.h"
#include "data/player/PlayerSimpleData.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/data/Clock.h"
#include "engine/data/DateTime.h"
#include "engine/data/TimeSpan.h"
#include "framework/services/EventManger.h"
#include "framework/services/EventName.h"
#include "framework/startup/StartupHooks.h"
#include "app/startup/StartupTypes.h"
#include "sdk/SdkCallRecorder.h"
#include "sdk/SdkWiring.h"
#include "sdk/analytics/AnalysisName.h"
#include "sdk/analytics/ExposureStatistics.h"
#include "sdk/analytics/Fennick.h"
#include "sdk/analytics/GameStatistics.h"
#include "sdk/analytics/PlayerAnalysisProxy.h"
#include "sdk/analytics/SystemInfo.h"
#include "tests/sdk/SdkPeer.h"

#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using engine::Decimal;
using Json = nlohmann::ordered_json;

// Gives the newest call collected for one sink as "name json", or an empty string when there is
// none. It does not show whether the last action sent something: after a silent call it still
// returns the older entry.
std::string Last(const char* sink = "BelvaneManager.SendEvent2")
{
    auto entries = SdkCallRecorder::CollectedOf(sink);
    return entries.empty() ? std::string() : entries.back().name + " " + entries.back().json;
}

// The recorder and Fennick both keep static state, so it is reset on both sides of a test. The
// game-time test in particular counts its calls from 1.
class PublisherEventsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SdkCallRecorder::StartCollecting();
        Fennick::ResetForTests();
    }
    void TearDown() override
    {
        SdkCallRecorder::StopCollecting();
        Fennick::ResetForTests();
    }
};

TEST_F(PublisherEventsTest, EventTextsKeepKindOrderThenPutOrder)
{
    using F = Fennick;
    // Pairs one trigger call with the exact text it must leave in the default sink.
    struct Row {
        std::function<void()> send;
        const char* text;
    };
    // String values come before integers whatever the argument order: TriggerSignIn takes the days
    // first, yet "days" is written last. Enum values go out as quoted numbers, and some arguments,
    // such as the 200 of the shop trade, do not appear in the text at all.
    const Row rows[] = {
        {[] { F::TriggerGetCoins(F::CoinType::Gem, 50, F::AddCoinMethod::LevelUp, 300); },
         R"(gt_get_coins {"coin_type":"1","method":"2"})"},
        {[] { F::TriggerStartPlay(F::GameMode::Challenge, 0, 0); },
         R"(gt_start_play {"ectype_type":"2","ectype_id":0,"ectype_num":0})"},
        {[] { F::TriggerSignIn(3, "1", F::SignMethod::AD); }, R"(gt_sign_in {"item_name":"1","method":"2","days":3})"},
        {[] { F::TriggerRevive(F::GameMode::Level, 7, 0); },
         R"(gt_revive {"ectype_type":"1","ectype_num":0,"ectype_id":7})"},
        {[] { F::TriggerEndPlay(F::GameMode::Level, 12, F::GameResult::Leave, 95, 0); },
         R"(gt_end_play {"ectype_type":"1","result":"3","ectype_id":12,"duration":95,"ectype_num":0})"},
        {[] { F::TriggerChallenge(4, F::ChallengeReward::Triple, 1); },
         R"(gt_challenge {"reward":"2","ectype_num":4,"revive":1})"},
        {[] { F::TriggerShopTrade(F::ShopType::Privilege, "3", F::CommonMethod::Gem, 200); },
         R"(gt_shoptrade {"item_type":"2","item_name":"3","method":"2"})"},
        {[] { F::TriggerGuide("2", 4, "Mount\"ings"); },
         R"(gt_guide {"guide_type":"2","guide_name":"Mount\"ings","guide_id":4})"},
        {[] { F::TriggerSynthesis(9, 14, 6); }, R"(gt_synthesis {"gun_lev":9,"gun_account":14,"user_lev":6})"},
        {[] { F::TriggerClickGame("1", EVideoType::ReviveVideo); }, R"(ad_click_game {"ad_type":"1","ad_position":"12"})"},
        {[] { F::TriggerTask(F::TaskType::Achievement, "501", 2); },
         R"(gt_task {"task_type":"2","item_name":"501","item_num":2})"},
    };
    // Neighbouring rows have different texts, so a trigger that sent nothing would leave the
    // previous row's text in Last() and fail here.
    for (const Row& row : rows) {
        row.send();
        EXPECT_EQ(Last(), row.text);
    }

    // The second put of "k" changes its type as well as its value, from text to integer, and only
    // the 5 may remain. The double 2.0 must keep its decimal part in the output.
    GameStatistics::EventParam bag;
    bag.Put("a", "x");
    bag.Put("k", "text");
    bag.Put("n", 2.0);
    bag.Put("k", 5);
    bag.Put("r", 0.1);
    EXPECT_EQ(bag.ToString(), R"({"a":"x","k":5,"n":2.0,"r":0.1})") << "a key put again keeps its first place";

    // The same bag is sent through two other publishers, each with its own sink, and must be
    // written identically by both.
    GameStatistics::IlmoStatistics::Trigger("e", bag);
    GameStatistics::GDTAndroidStatistics::Trigger("act", bag);
    EXPECT_EQ(Last("IlmoManager.SendEvent"), R"(e {"a":"x","k":5,"n":2.0,"r":0.1})");
    EXPECT_EQ(Last("GDTAndroidManager.LogAction"), R"(act {"a":"x","k":5,"n":2.0,"r":0.1})");
}

// The reported time is the call number times 20: call 6 gives 120 and call 60 gives 1200. Calls
// between the steps send nothing, and the loop runs to 61 to see that the call after the last step
// is silent too.
TEST_F(PublisherEventsTest, GameTimeGoesOutAtItsStepsOnly)
{
    std::vector<std::string> sent;
    for (int call = 1; call <= 61; ++call) {
        // The size is compared because Last() alone would return the previous event again for a
        // silent call.
        const size_t before = SdkCallRecorder::Collected().size();
        Fennick::TriggerGameTime(4);
        if (SdkCallRecorder::Collected().size() > before) sent.push_back(std::to_string(call) + ":" + Last());
    }
    EXPECT_EQ(sent, (std::vector<std::string>{
                        R"(1:gt_time {"user_lev":4,"gametime":20})", R"(2:gt_time {"user_lev":4,"gametime":40})",
                        R"(3:gt_time {"user_lev":4,"gametime":60})", R"(6:gt_time {"user_lev":4,"gametime":120})",
                        R"(9:gt_time {"user_lev":4,"gametime":180})", R"(18:gt_time {"user_lev":4,"gametime":360})",
                        R"(30:gt_time {"user_lev":4,"gametime":600})", R"(60:gt_time {"user_lev":4,"gametime":1200})"}));
}

TEST_F(PublisherEventsTest, TheLevelUpCoinsAndTheLoginHooksReachTheSdkLayer)
{
    // Installing fills static hooks on PlayerBaseProxy and ServerDB, which is why both are cleared
    // again further down; otherwise later tests in the same process would report through them.
    SdkWiring::InstallDataHooks();
    ASSERT_TRUE(PlayerBaseProxy::LevelUpCoinReporter);
    // With false as the first argument, the reporter must produce the same text as a Gem gain by
    // LevelUp in the rows test.
    PlayerBaseProxy::LevelUpCoinReporter(false, 5, 40);
    EXPECT_EQ(Last(), R"(gt_get_coins {"coin_type":"1","method":"2"})");
    // These hooks are only checked for being set. None of them is called here, so their effects
    // are not covered.
    const ServerDBHooks& hooks = ServerDB::Hooks();
    EXPECT_TRUE(hooks.triggerSetUniqueId && hooks.triggerLogin && hooks.triggerRegister && hooks.triggerCreateRole &&
                hooks.triskoSetUserId && hooks.ylhGdtSetUserId && hooks.checkFirstLogin && hooks.analysisInstall &&
                hooks.analysisLogin);
    PlayerBaseProxy::LevelUpCoinReporter = nullptr;
    ServerDB::SetHooks({});

    const StartupHooks startup = DefaultStartupHooks();
    EXPECT_TRUE(startup.sdkOnExit && startup.triggerEnterGame);
}

TEST(AnalysisRecords, ItemListsAndTheBaseRecordWithoutAPlayer)
{
    const int gold = static_cast<int>(AppConst::GoldId);
    const int diamond = static_cast<int>(AppConst::DiamondId);
    // Ids and amounts are paired by index, each pair is closed by "|", and amounts use the short
    // form, so 2500 becomes 2.5K.
    EXPECT_EQ(PlayerAnalysisProxy::AssembleItemList({gold, diamond}, {Decimal(100), Decimal(2500)}),
              "100001:100|100002:2.5K|");
    // An id of 0 is skipped together with its amount, without shifting the others: 7 still pairs
    // with 2.
    EXPECT_EQ(PlayerAnalysisProxy::AssembleItemList({0, 7, 0}, {Decimal(1), Decimal(2), Decimal(3)}), "7:2|");
    EXPECT_EQ(PlayerAnalysisProxy::AssembleItemList({0}, {Decimal(9)}), "");

    // With the player data reset, the record must fall back to zeros and an empty time instead of
    // failing.
    ClientDataManager::Instance().Reset();
    const Json base = PlayerAnalysisProxy::CreateBaseData(AnalysisName::Compose);
    // The first 54 characters pin the order and the defaults up to the start of "logType". The
    // rest is checked by key, because the value of "v" is not fixed here. Key order can be tested
    // because ordered_json keeps insertion order.
    EXPECT_EQ(base.dump().substr(0, 54), R"({"Uid":0,"cash":0,"gold":0,"level":0,"rtime":"","logTy)");
    EXPECT_EQ(base["logType"], "Module:compose|");
    std::vector<std::string> keys;
    for (auto it = base.begin(); it != base.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"Uid", "cash", "gold", "level", "rtime", "logType", "v"}));

    // 1 forces the headless names and 0 the real system's. The switch is static, and
    // ServerLogsTest expects headless names without setting it, so 0 must not be left behind.
    SystemInfo::SetHeadless(1);
    EXPECT_EQ(SystemInfo::operatingSystem(), SystemInfo::kHeadlessOs);
    SystemInfo::SetHeadless(0);
    EXPECT_NE(SystemInfo::operatingSystem().find("Linux"), std::string::npos);
    EXPECT_FALSE(SystemInfo::deviceModel().empty());
    SystemInfo::SetHeadless(-1);
}

using sdktest::StoredLog;
using sdktest::PeerFixture;

// Runs the real client against a peer on a database file. A test logs in, makes the proxy report,
// and reads the stored rows back with Logs(). Only the local clock is under the test's control,
// through AdvanceSeconds.
class ServerLogsTest : public ::testing::Test, public sdktest::PeerFixture {
protected:
    void SetUp() override
    {
        RegisterStartupTypes();
        engine::Runtime::Reset();
        EventManger::Instance().Uninit();
        // The peer checks request times against its real clock, so UTC stays real; the local
        // clock is moved instead, starting at 10:00.
        constexpr int64_t kHour = 3600LL * 10000000LL;
        // Ticks are 100 ns, 10,000,000 to the second. The offset is 8 hours plus the distance from
        // the local time of day to 10:00. At 05:30 UTC local time would be 13:30, so the
        // correction is -3.5 hours, the offset 4.5, and the local clock reads 10:00.
        const int64_t local = engine::Clock::SystemUtcNowTicks() + 8 * kHour;
        mOffsetTicks = 8 * kHour + (10 * kHour - local % (24 * kHour));
        engine::Clock::SetFixedLocalOffset(engine::TimeSpan::FromTicks(mOffsetTicks));
        StartPeerOnFile();
        // StartPeerOnFile drops the peer when it cannot start and keeps the reason in startError,
        // so a null peer is the sign of failure.
        ASSERT_TRUE(peer) << startError;
        record = std::make_shared<PlayerSimpleData>();
        // These values return in the logs under other names: Gem as "cash" and ctime as "rtime".
        // The level is set after Init and must still show up as 6.
        record->Uid = 10001;
        record->Gem = 42;
        record->CharName = "阿明";
        ClientDataManager::Instance().SimpleData = record;
        ClientDataManager::Instance().ctime = "1797619853";
        GameDB::Instance().Init();
        record->CharLevel = 6;
        analysis = PlayerAnalysisProxy::Get();
        ASSERT_TRUE(analysis);
    }
    // The database proxies go first, while the peer is still up. The clock comes last, so the
    // shifted offset does not reach later tests.
    void TearDown() override
    {
        GameDB::Instance().Uninit();
        ClientDataManager::Instance().Reset();
        StopPeer();
        EventManger::Instance().Uninit();
        engine::Runtime::Reset();
        engine::Clock::ResetToSystem();
    }
    // Moves only the local clock, and the shifts add up. UTC and game time stay as they are and no
    // timer fires, so a test must call OnTick or run frames itself to see an effect.
    void AdvanceSeconds(int s)
    {
        mOffsetTicks += static_cast<int64_t>(s) * 10000000LL;
        engine::Clock::SetFixedLocalOffset(engine::TimeSpan::FromTicks(mOffsetTicks));
    }

    int64_t mOffsetTicks = 0;
    std::shared_ptr<PlayerSimpleData> record;
    std::shared_ptr<PlayerAnalysisProxy> analysis;
};

TEST_F(ServerLogsTest, LogsBeforeLoginAreRefusedAndLaterOnesAreStoredWithTheBaseRecord)
{
    // A refused log is dropped, not queued: no battle start turns up among the types checked after
    // login.
    analysis->AnalysisBattleStart(3);
    EXPECT_TRUE(Logs().empty()) << "the gate refuses before login";

    Login();
    PlayerAnalysisProxy::AnalysisLogin();
    // The flags are stored as numbers, so a win gives isWin 1 and no doubling gives isDouble 0.
    // For the shop log, true as the third argument gives isPrivilege 2, while the gun purchases in
    // the flush test give 1.
    analysis->AnalysisBattleSettle(3, true, false, 41, {static_cast<int>(AppConst::GoldId)}, {Decimal(1500)});
    analysis->AnalysisShop({4}, {Decimal(1)}, true, {static_cast<int>(AppConst::DiamondId)}, {Decimal(300)});
    const auto logs = Logs();
    ASSERT_EQ(Types(logs), (std::vector<std::string>{"Module:battle|action:settle|", "Module:login|", "Module:shop|"}));
    const Json login = Of(logs, "Module:login|");
    EXPECT_EQ(login["Uid"], 10001);
    EXPECT_EQ(login["cash"], 42);
    EXPECT_EQ(login["gold"], 0);
    EXPECT_EQ(login["level"], 6);
    EXPECT_EQ(login["rtime"], "1797619853");
    EXPECT_EQ(login["nickName"], "阿明");
    EXPECT_EQ(login["os"], SystemInfo::kHeadlessOs);
    EXPECT_EQ(login["model"], SystemInfo::kHeadlessModel);
    EXPECT_EQ(login["osVersion"], "");
    // Only the type is checked, since the screen size depends on where the test runs.
    EXPECT_TRUE(login["width"].is_number() && login["height"].is_number());
    const Json settle = Of(logs, "Module:battle|action:settle|");
    EXPECT_EQ(settle["stage"], 3);
    EXPECT_EQ(settle["isWin"], 1);
    EXPECT_EQ(settle["isDouble"], 0);
    EXPECT_EQ(settle["output"], "100001:1.5K|");
    EXPECT_EQ(settle["spendTime"], 41);
    EXPECT_EQ(Of(logs, "Module:shop|")["isPrivilege"], 2);
    EXPECT_EQ(Of(logs, "Module:shop|")["input"], "100002:300|");
}

TEST_F(ServerLogsTest, TheFlushSumsPurchasesMergesAndOutputEveryFiveMinutes)
{
    Login();
    // A first flush with nothing cached sends no log but starts the period.
    PlayerKVProxy& kv = *GameDB::Instance().PlayerKVProxy;
    EXPECT_EQ(kv.Get("APT"), "");
    AdvanceSeconds(300);
    analysis->OnTick();
    EXPECT_NE(kv.Get("APT"), "");
    EXPECT_TRUE(Logs().empty());

    EventManger& bus = EventManger::Instance();
    const int gold = static_cast<int>(AppConst::GoldId);
    // Purchases are summed by gun and by currency: three of gun 5 give "5,3", and 100 + 150 + 200
    // gives "100001,450".
    for (int price : {100, 150, 200}) bus.Trigger(EventName::EVENT_BUY_A_GUN, {5u, gold, Decimal(price)});
    // Merges are counted by the first argument; the flag does not split them. Output is likewise
    // one sum, 1200 + 1300 = 2500, whatever the first argument is.
    bus.Trigger(EventName::EVENT_MIX_GUN, {3u, false});
    bus.Trigger(EventName::EVENT_MIX_GUN, {3u, false});
    bus.Trigger(EventName::EVENT_MIX_GUN, {4u, true});
    bus.Trigger(EventName::EVENT_ROLE_OUTPUT, {0, Decimal(1200)});
    bus.Trigger(EventName::EVENT_ROLE_OUTPUT, {1, Decimal(1300)});
    EXPECT_EQ(kv.Get("ABC"), "5,3");
    EXPECT_EQ(kv.Get("ABCC"), "100001,450");
    EXPECT_EQ(kv.Get("AMC"), "3,2|4,1");
    EXPECT_EQ(kv.Get("AGO"), "2500");

    // A restart inside the period keeps the caches.
    AdvanceSeconds(200);
    // Uninit and Init on the same proxy play the restart, so the caches have to come back from the
    // key-value store. Only 200 of the 300 seconds have passed, and the tick must send nothing.
    analysis->Uninit();
    analysis->Init();
    analysis->OnTick();
    EXPECT_TRUE(Logs().empty());
    EXPECT_EQ(analysis->BuyGunCache().size(), 1u);

    SdkCallRecorder::StartCollecting();
    // 200 + 100 makes the full 300 seconds since the first flush. If the restart had begun a new
    // period, only 100 would have passed and no log would appear.
    AdvanceSeconds(100);
    analysis->OnTick();
    const auto logs = Logs();
    ASSERT_EQ(Types(logs), (std::vector<std::string>{"Module:coinadd|", "Module:compose|", "Module:shop|"}));
    // The stored form "3,2|4,1" is rewritten for the log with colons and a closing "|".
    EXPECT_EQ(Of(logs, "Module:compose|")["count"], "3:2|4:1|");
    const Json shop = Of(logs, "Module:shop|");
    EXPECT_EQ(shop["output"], "5:3|");
    EXPECT_EQ(shop["input"], "100001:450|");
    EXPECT_EQ(shop["isPrivilege"], 1);
    EXPECT_EQ(Of(logs, "Module:coinadd|")["output"], "100001:2.5K|");
    // Flushing the coin output also sends a publisher event, so collecting had to start before
    // this tick.
    EXPECT_EQ(Last(), R"(gt_get_coins {"coin_type":"0","method":"1"})");
    SdkCallRecorder::StopCollecting();
    // A flush empties the caches, or the next one would count the same events again. The list
    // becomes an empty text, but the output sum is stored as "0".
    EXPECT_EQ(kv.Get("ABC"), "");
    EXPECT_EQ(kv.Get("AGO"), "0");
}

TEST_F(ServerLogsTest, HallEntryReportsTheDayAndFlushesEveryFiveMinutesOfGameTime)
{
    Login();
    SdkCallRecorder::StartCollecting();
    Fennick::ResetForTests();
    // Saves the limit when constructed and puts it back on scope exit, even when an ASSERT leaves
    // the test early. It must therefore stand before the limit is changed.
    struct MaxDelta {
        float saved = engine::Time::maximumDeltaTime();
        ~MaxDelta() { engine::Time::SetMaximumDeltaTime(saved); }
    } restore;
    engine::Time::SetMaximumDeltaTime(0.5f);  // half-second frames keep five minutes short
    // Two frames make one second; adding 0.5 before the cast rounds to the nearest frame. 20
    // seconds run 40 frames and 1.5 seconds run 3.
    auto gameSeconds = [](double s) {
        for (int i = 0; i < static_cast<int>(s * 2.0 + 0.5); ++i) engine::Runtime::Frame(0.5);
    };
    EventManger::Instance().Trigger(EventName::EVENT_GAME_PREV_ENTER_HALL);
    EXPECT_EQ(Types(Logs()), std::vector<std::string>{"Module:dayLogin|"}) << "no flush: the period began at start-up";
    // Gives the later flush something to send; with empty caches it would leave no log to observe.
    EventManger::Instance().Trigger(EventName::EVENT_MIX_GUN, {3u, false});

    AdvanceSeconds(300);  // the wall clock of the flush check; the timers run on game time
    gameSeconds(20.0);
    EXPECT_EQ(Last(), R"(gt_time {"user_lev":6,"gametime":20})");
    // 20 + 279 = 299 seconds of game time: the local clock already allows the flush, but the timer
    // has not fired, so only the day login is stored. The next 1.5 seconds pass 300 and bring the
    // merge log.
    gameSeconds(279.0);
    EXPECT_EQ(Logs().size(), 1u);
    gameSeconds(1.5);
    const auto logs = Logs();
    ASSERT_EQ(Types(logs), (std::vector<std::string>{"Module:compose|", "Module:dayLogin|"}));
    EXPECT_EQ(Of(logs, "Module:compose|")["count"], "3:1|");
    SdkCallRecorder::StopCollecting();
    Fennick::ResetForTests();
}

TEST_F(ServerLogsTest, TheDailyLoginGoesOutOncePerCalendarDay)
{
    Login();
    analysis->CheckFirstLogin();
    analysis->CheckFirstLogin();
    // The clock starts at 10:00, so one hour later is still the same day and the third check must
    // stay silent. The 24 hours added below land on 11:00 of the next day.
    AdvanceSeconds(3600);
    analysis->CheckFirstLogin();
    auto logs = Logs();
    ASSERT_EQ(Types(logs), std::vector<std::string>{"Module:dayLogin|"});
    // The diamond entry carries the 42 put into Gem by the fixture.
    EXPECT_EQ(logs[0].data["userinfo"], "100001:0|100002:42|900001:0|");
    AdvanceSeconds(24 * 3600);
    nettest::NextRequestSecond();  // the same log in the same second would be one request
    analysis->CheckFirstLogin();
    EXPECT_EQ(Types(Logs()), (std::vector<std::string>{"Module:dayLogin|", "Module:dayLogin|"}));
}

TEST_F(ServerLogsTest, TheWatchLogCarriesTheKindAndTheSwitchFileVersion)
{
    Login();
    analysis->AnalysisWatchVideo(EVideoType::FreeGun);
    const auto logs = Logs();
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].data["type"], 3);
    // The version is compared with the live value, so the test does not depend on a particular
    // switch file.
    EXPECT_EQ(logs[0].data["version"], DynConfig::GetPlatformVersion());
}

TEST_F(ServerLogsTest, OfferViewsReportTheirExposureUnlessTheirWindowDoes)
{
    Login();
    // The object is switched off before the component is added, so that ExposureType is already
    // set when the view first becomes active and reports.
    auto offer = [](EVideoType type) {
        engine::GameObject* go = engine::GameObject::Create("Offer");
        go->SetActive(false);
        auto* exposure = go->AddComponent<ExposureStatistics>();
        exposure->ExposureType = type;
        go->SetActive(true);
        return exposure;
    };
    // In a Challenge battle the revive offer reports 16, although ReviveVideo itself goes out as
    // 12 in the publisher events. The same view is then shown again in a Level battle and must
    // still report 16.
    GameDB::Instance().PlayerBattleProxy->InitBattleData(
        std::make_shared<BattleConfig>(GamePlayType::Challenge, GameModeType::Challenge));
    ExposureStatistics* revive = offer(EVideoType::ReviveVideo);
    revive->gameObject()->SetActive(false);
    GameDB::Instance().PlayerBattleProxy->InitBattleData(
        std::make_shared<BattleConfig>(GamePlayType::Stage, GameModeType::Level));
    nettest::NextRequestSecond();           // the same report in the same second would be one request
    revive->gameObject()->SetActive(true);  // keeps the changed kind
    // With LuckDraw at 0 the lucky offer must not report, and the sign and supply offers stay
    // silent when shown. Both stored logs therefore come from the revive view.
    record->LuckDraw = 0;
    offer(EVideoType::LuckyVideo);
    ExposureStatistics* sign = offer(EVideoType::SignVideo);
    offer(EVideoType::Supply);
    const auto before = Logs();
    ASSERT_EQ(before.size(), 2u);
    EXPECT_EQ(before[0].data["type"], 16);
    EXPECT_EQ(before[1].data["type"], 16);
    sign->SendExposureAfterUIShow();
    sign->SendRewardExposureAfterUIShow();
    const auto after = Logs();
    ASSERT_EQ(after.size(), 4u);
    // The two explicit reports may arrive in either order, so their kinds are sorted before
    // comparing. Indexes 2 and 3 are theirs because the earlier Logs() call had already waited for
    // the first two.
    std::vector<int> kinds = {after[2].data["type"].get<int>(), after[3].data["type"].get<int>()};
    std::sort(kinds.begin(), kinds.end());
    EXPECT_EQ(kinds, (std::vector<int>{1, 13}));
    EXPECT_EQ(after[2].type, "Module:video|action:show|");
}

}  // namespace
