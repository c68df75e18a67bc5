// What the economy reports to the publisher SDK and to the game server: a merge, the gold paid
// for time away, a speed-up and each finished tutorial step. The publisher events are read from
// the SDK call recorder, the server logs from the peer that stored them, through the real start-up.

#include "tests/support/GameWorld.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include "collection/economy/BagItem.h"
#include "collection/HallHooks.h"
#include "framework/ui/PanelManager.h"
#include "hall/videos/OfflineWin.h"
#include "collection/guide/PlayerGuideProxy.h"
#include "collection/economy/PlayerMixProxy.h"
#include "collection/economy/PlayerSpeedUpProxy.h"
#include "data/net/HttpViaWebRequest.h"
#include "data/player/ClientDataManager.h"
#include "data/player/GameDB.h"
#include "data/player/PlayerBaseProxy.h"
#include "data/player/PlayerSimpleData.h"
#include "engine/platform/HeadlessHost.h"
#include "framework/services/EventManger.h"
#include "framework/services/EventName.h"
#include "sdk/SdkCallRecorder.h"
#include "server/GameServer.h"
#include "tests/support/WorldQueries.h"

namespace {

using gametest::Rec;
using engine::Decimal;
using Json = nlohmann::json;

// The container's pointer is dereferenced without a check and read afresh on each call, so call
// this after the world has booted and not from a constructor.
PlayerMixProxy& Mix()
{
    return *GameDB::Instance().PlayerMixProxy;
}
PlayerBaseProxy& Base()
{
    return *GameDB::Instance().PlayerBaseProxy;
}

/// The publisher events sent since the last call, as "name json".
class PublisherEvents {
public:
    // The fixture holds this object as a member, so collecting begins before SetUp boots the world
    // and the start-up events land in the list too.
    PublisherEvents() { SdkCallRecorder::StartCollecting(); }
    ~PublisherEvents() { SdkCallRecorder::StopCollecting(); }
    // The destructor stops the recorder for the whole process, so a second copy going out of scope
    // would end the collecting under the one still in use.
    PublisherEvents(const PublisherEvents&) = delete;
    PublisherEvents& operator=(const PublisherEvents&) = delete;

    // CollectedOf hands back the whole list, so mSeen marks how much of it earlier calls have
    // returned. With five events collected and mSeen at 3, this returns the last two and moves
    // mSeen to 5. It relies on the list only growing while collecting is on.
    std::vector<std::string> TakeNew()
    {
        const auto all = SdkCallRecorder::CollectedOf("BelvaneManager.SendEvent2");
        std::vector<std::string> out;
        for (size_t i = mSeen; i < all.size(); ++i) out.push_back(all[i].name + " " + all[i].json);
        mSeen = all.size();
        return out;
    }

private:
    size_t mSeen = 0;
};

// Boots a whole game world for each test and reads its reports through two cursors: mEvents for
// the publisher calls and mLastLogId for the server's log table. Both reads consume what they
// return, so a test calls them once to drop earlier reports, acts, and calls them again to see
// what the action caused.
class EconomyAnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gametest::WorldOptions options;
        options.seed = 9;
        // The process id keeps test processes that run side by side from sharing a data folder,
        // which TearDown deletes.
        options.dataName = "econ_analytics_" + std::to_string(::getpid());
        mWorld = std::make_unique<gametest::GameWorld>(options);
        // A failure here ends SetUp and skips the test body, but TearDown still runs, with a world
        // that may be half started.
        ASSERT_TRUE(mWorld->BootToHall());
        Rec().GuideStep = 4;  // past the first-run guide
        // Drops the events of the start-up, so a test's first TakeNew holds what happened after
        // it.
        mEvents.TakeNew();
    }

    void TearDown() override
    {
        // The seams are shared by the whole process. Putting the defaults back keeps a test's
        // isGuideDue from leaking into the next one.
        PlayerMixProxy::Seams() = PlayerMixProxy::Neighbours();
        // The path has to be copied before the reset, since the world that knows it is gone
        // afterwards. The folder is removed last, once the world no longer uses the files in it.
        const auto dir = mWorld ? mWorld->dataDir() : std::filesystem::path();
        mWorld.reset();
        std::error_code ec;
        // The error_code overload reports a failed removal without throwing, so a leftover folder
        // does not fail the test.
        if (!dir.empty()) std::filesystem::remove_all(dir, ec);
    }

    /// The server logs the peer stored since the last call, in the order they arrived: each log's
    /// fields with its "logType".
    std::vector<Json> NewLogs()
    {
        // The order matters: the frames give the game a chance to send its logs, the wait lets
        // running requests finish, and the database is read after both. Reading earlier could miss
        // a log that is still on its way and show it in the next call instead.
        mWorld->RunFrames(2);
        HttpViaWebRequest::WaitIdle(HttpViaWebRequest::Timeout() + std::chrono::seconds(5));
        std::vector<Json> out;
        sqlite3* db = nullptr;
        const std::string file = (mWorld->dataDir() / "server.db").string();
        if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << "cannot open the peer's database";
            // SQLite usually hands out a handle even when opening fails, and it still has to be
            // closed. Closing a null one does nothing.
            sqlite3_close(db);
            return out;
        }
        sqlite3_stmt* stmt = nullptr;
        // The strict comparison with the last id seen, together with the ascending order, makes
        // successive calls continue where the previous one stopped.
        sqlite3_prepare_v2(db, "SELECT id, log_type, data FROM logs WHERE id > ?1 ORDER BY id", -1, &stmt, nullptr);
        sqlite3_bind_int64(stmt, 1, mLastLogId);
        while (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
            mLastLogId = sqlite3_column_int64(stmt, 0);
            // With exceptions turned off, unreadable text yields a discarded value. It is replaced
            // by an empty object below, so the log still counts under its type while its fields
            // read as missing.
            Json log = Json::parse(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2)), nullptr, false);
            if (!log.is_object()) log = Json::object();
            log["logType"] = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
            out.push_back(log);
        }
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        return out;
    }

    /// The new logs of one type.
    static std::vector<Json> OfType(const std::vector<Json>& logs, const std::string& type)
    {
        std::vector<Json> out;
        for (const Json& log : logs) {
            // The default covers a log without the field, and the order of arrival is kept.
            if (log.value("logType", std::string()) == type) out.push_back(log);
        }
        return out;
    }

    std::unique_ptr<gametest::GameWorld> mWorld;
    PublisherEvents mEvents;
    int64_t mLastLogId = 0;
};

TEST_F(EconomyAnalyticsTest, AMergeReportsTheNewLevelItsMergeCountAndThePlayerLevel)
{
    // Paying and placing are separate steps here, and the price is asked for again before the
    // second gun. The merge below counts on the two guns landing in slots 0 and 1 of a new
    // player's bag.
    for (int i = 0; i < 2; ++i) {
        Base().CostGold(Mix().GetGunBuyCost(Mix().CallGunId()));
        Mix().BuyCallGun();
    }
    // Anything the two purchases sent is dropped, so the list below starts at the merge.
    mEvents.TakeNew();
    Mix().MixSameGun(0, 1);
    std::vector<std::string> merged;
    for (const std::string& e : mEvents.TakeNew()) {
        // A starts-with test. The space after the name belongs to the match, so a longer event
        // name with the same beginning does not count.
        if (e.rfind("gt_synthesis ", 0) == 0) merged.push_back(e);
    }
    EXPECT_EQ(merged, (std::vector<std::string>{R"(gt_synthesis {"gun_lev":2,"gun_account":1,"user_lev":1})"}));
}

TEST_F(EconomyAnalyticsTest, GoldForTimeAwayIsReportedWhetherPaidDirectlyOrByThePopUp)
{
    const char* kOffline = "Module:offline|action:single|";
    // Called for its side effect: it moves the log cursor past what the start-up stored.
    NewLogs();
    // A guide is due: the resume path pays at once, without a window.
    PlayerMixProxy::Seams().isGuideDue = [] { return true; };
    // Four level-10 guns: (4 x 2560) / 5 = 2048 gold a second away.
    gametest::FillProducingSlots(4, 10);
    mWorld->RunFrames(2);
    // Checked before the pause because the expected pay-out below is worked out from this rate.
    ASSERT_EQ(Mix().GetAverageOutputWithPrivilege(), Decimal(2048));
    Mix().OnRefreshActiveData();
    const Decimal before = Base().RealGold();
    // The shown board credits the slots' own output ticks too; they are no part of the pay-out.
    Decimal ticks;
    int tag = 0;
    // The handler is identified by the address of tag and the number 0, which lets the Unregister
    // below name it with an empty function. It captures locals by reference, so it must be removed
    // before the test ends.
    EventManger::Instance().Register(EventName::EVENT_ROLE_OUTPUT, EventFunc::Keyed(&tag, 0, [&](const engine::Args& a) {
                                         if (const engine::Value* v = engine::ArgAt(a, 1)) ticks = ticks + v->AsDecimal();
                                     }));
    mWorld->host().PauseFor(90.0);
    mWorld->RunFrames(2);
    EventManger::Instance().Unregister(EventName::EVENT_ROLE_OUTPUT, EventFunc::Keyed(&tag, 0, {}));
    // The gold gained during the pause is the pay-out plus the slots' ticks, so the ticks counted
    // by the handler are taken off. What remains must be 90 x 2048 = 184320; a second payment
    // would show as twice that.
    const Decimal paid = Base().RealGold() - before - ticks;
    EXPECT_EQ(paid, Decimal(184320)) << "90 s at 2048 a second, once";
    auto offline = OfType(NewLogs(), kOffline);
    ASSERT_EQ(offline.size(), 1u);
    // The log carries the abbreviated amount: 184320 is written as 184.3K.
    EXPECT_EQ(offline[0].value("output", std::string()), "100001:184.3K|");
    std::vector<std::string> coins;
    for (const std::string& e : mEvents.TakeNew()) {
        if (e.rfind("gt_get_coins ", 0) == 0) coins.push_back(e);
    }
    EXPECT_EQ(coins, (std::vector<std::string>{R"(gt_get_coins {"coin_type":"0","method":"14"})"}));

    // Thirty seconds away pays and reports nothing.
    Mix().OnRefreshActiveData();
    mWorld->host().PauseFor(30.0);
    mWorld->RunFrames(2);
    EXPECT_TRUE(OfType(NewLogs(), kOffline).empty());
    // Other events may be sent here; the coin event alone is ruled out.
    for (const std::string& e : mEvents.TakeNew()) EXPECT_NE(e.rfind("gt_get_coins ", 0), 0u) << e;

    // The pop-up reports its pay-out once its opening has ended.
    HallHooks::ShowOffline(Decimal(900), Decimal(600));
    auto* offlineWin = PanelManager::Instance()->GetWindow<OfflineWin>();
    // The pop-up does not pay at the moment it is shown, so frames run until it says it has paid.
    // Reading the logs sooner would find none.
    ASSERT_TRUE(mWorld->RunUntil([&] { return offlineWin->IsPaid(); }, 300, "the offline pop-up pays"));
    offline = OfType(NewLogs(), kOffline);
    ASSERT_EQ(offline.size(), 1u);
    EXPECT_EQ(offline[0].value("output", std::string()), "100001:900|");
    // Unlike the first part, the whole list is compared, so the pop-up may send no other publisher
    // event.
    EXPECT_EQ(mEvents.TakeNew(), (std::vector<std::string>{R"(gt_get_coins {"coin_type":"0","method":"14"})"}));
}

TEST_F(EconomyAnalyticsTest, ASpeedUpReportsItsPriceUnlessItCameFromAReward)
{
    const char* kSpeedUp = "Module:speedup|action:start|";
    NewLogs();
    PlayerSpeedUpProxy& speed = *GameDB::Instance().PlayerSpeedUpProxy;
    speed.HandlePushTime(1, true, false);
    auto logs = OfType(NewLogs(), kSpeedUp);
    ASSERT_EQ(logs.size(), 1u);
    // The default of -1 is neither of the two values in use, so a log without the field fails the
    // check instead of passing as 0.
    EXPECT_EQ(logs[0].value("usegem", -1), 1);
    EXPECT_EQ(logs[0].value("speedupid", 0), 100006);
    EXPECT_EQ(logs[0].value("input", std::string()), "100002:20|");

    speed.HandlePushTime(1, false, false);  // watched a video
    logs = OfType(NewLogs(), kSpeedUp);
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].value("usegem", -1), 0);
    // The price field must be present and empty. The "?" default tells an empty text from a
    // missing one.
    EXPECT_EQ(logs[0].value("input", std::string("?")), "");

    speed.HandlePushTime(2, false, true);  // an item of a reward
    EXPECT_TRUE(OfType(NewLogs(), kSpeedUp).empty());
}

TEST_F(EconomyAnalyticsTest, EachFinishedGuideStepIsReportedOnceWithItsTypeStepAndName)
{
    const char* kTypeStep = "Module:tutorialtypestep|";
    const char* kStep = "Module:tutorial-step|";
    PlayerGuideProxy& guide = *GameDB::Instance().PlayerGuideProxy;
    NewLogs();
    mEvents.TakeNew();
    // SetUp left the record at step 4, so this finishes the current step. One call has to produce
    // two server logs and one publisher event, and then move the record on to 5.
    guide.PlayerDoGuideStep(GuideType::Normal, 4);  // the challenge guide
    auto logs = NewLogs();
    auto typeStep = OfType(logs, kTypeStep);
    auto step = OfType(logs, kStep);
    ASSERT_EQ(typeStep.size(), 1u);
    ASSERT_EQ(step.size(), 1u);
    EXPECT_EQ(typeStep[0].value("type", 0), 1);
    EXPECT_EQ(typeStep[0].value("stepid", 0), 4);
    EXPECT_EQ(step[0].value("stepid", 0), 4) << "the record's step when the step is reported";
    EXPECT_EQ(mEvents.TakeNew(),
              (std::vector<std::string>{R"(gt_guide {"guide_type":"1","guide_name":"ToChallenge","guide_id":4})"}));
    EXPECT_EQ(Rec().GuideStep, 5);

    // Not the current step: nothing.
    guide.PlayerDoGuideStep(GuideType::Normal, 4);
    EXPECT_TRUE(OfType(NewLogs(), kStep).empty());
    EXPECT_TRUE(mEvents.TakeNew().empty());

    const int mount = guide.CurMountingsGuideStep();
    // The bounds protect the names array below, which is indexed with this step.
    ASSERT_GE(mount, 1);
    ASSERT_LE(mount, 4);
    guide.PlayerDoGuideStep(GuideType::Mountings, mount);
    logs = NewLogs();
    typeStep = OfType(logs, kTypeStep);
    step = OfType(logs, kStep);
    ASSERT_EQ(typeStep.size(), 1u);
    ASSERT_EQ(step.size(), 1u);
    EXPECT_EQ(typeStep[0].value("type", 0), 2);
    EXPECT_EQ(typeStep[0].value("stepid", 0), mount);
    // The first part moved the normal guide to 5, and the mountings step leaves that number alone.
    // The type-step log above carries the mountings step itself.
    EXPECT_EQ(step[0].value("stepid", 0), 5) << "the normal step, for both guide types";
    // Position is the step number, so the entry at 0 just keeps the others aligned; the check
    // above rules out reading it.
    const char* names[] = {"None", "ClickSwitchGun", "ClickSwitchEquipPendant", "ClickFirstPendant", "ClickEquip"};
    EXPECT_EQ(mEvents.TakeNew(),
              (std::vector<std::string>{std::string(R"(gt_guide {"guide_type":"2","guide_name":")") + names[mount] +
                                        R"(","guide_id":)" + std::to_string(mount) + "}"}));
    EXPECT_EQ(guide.CurMountingsGuideStep(), mount + 1);
}

}  // namespace
