// The rewarded-video flow on the real loading overlay: every ad path with its callbacks, toast,
// overlay, master volume and watch event; the forced-play counters over days; the ad facade.

#include <gtest/gtest.h>

#include "data/config/AppConst.h"
#include "data/net/ClientConfig.h"
#include "data/net/DynConfig.h"
#include "data/player/ClientDataManager.h"
#include "data/player/GameDB.h"
#include "data/player/PlayerKVProxy.h"
#include "data/player/PlayerSimpleData.h"
#include "engine/audio/AudioSystem.h"
#include "engine/bridge/DesktopMiCaller.h"
#include "engine/data/Clock.h"
#include "engine/data/DateTime.h"
#include "engine/data/NumberText.h"
#include "framework/util/DateTimeUtil.h"
#include "engine/data/TimeSpan.h"
#include "engine/settings/Settings.h"
#include "framework/services/EventName.h"
#include "framework/services/GlobalCoroutine.h"
#include "framework/sound/SoundConfig.h"
#include "framework/sound/SoundManager.h"
#include "framework/ui/windows/SloadingWin.h"
#include "framework/ui/windows/ToastBhvr.h"
#include "framework/ui/windows/ToastWin.h"
#include "sdk/AdEnable.h"
#include "sdk/AdTools.h"
#include "sdk/adapters/CSJManager.h"
#include "engine/ui/widgets/Image.h"
#include "sdk/SdkCallRecorder.h"
#include "sdk/SdkManager.h"
#include "sdk/adapters/AdCallbacks.h"
#include "sdk/mi/MiManager.h"
#include "sdk/video/PlayerVideoProxy.h"
#include "tests/framework/ui/dialogs_World.h"
#include "tests/sdk/SdkPeer.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using dialogstest::DialogWorld;
using engine::DesktopMiCaller;

/// UTC ticks of a local wall-clock time at UTC+8.
int64_t LocalNoon(int y, int m, int d)
{
    // Local 12:00 is 04:00 UTC, so eight hours in ticks (10,000,000 to the second) are taken off.
    // Noon leaves room to move the clock by an hour without changing the day.
    return engine::DateTime(y, m, d, 12, 0, 0).Ticks() - 8LL * 3600 * 10000000LL;
}

// Holds counts and a list rather than flags, so that a callback run twice shows up. The callbacks
// made by Start() refer to it, so it must outlive the request, late answers included.
struct Outcome {
    int done = 0;
    std::vector<VideoResult> errors;
    int canClick = 0;
};

// Sends requests from PlayerVideoProxy through AdTools and the adapter to the scripted SDK, in a
// world with the real overlay and toast windows. Results are read from the outside: Outcome counts
// the callbacks, `watched` the watch events, SdkCallRecorder the reports and `sdk` the calls that
// crossed the bridge. Most of this state is static, so every test resets it at both ends.
class VideoFlowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::Clock::SetFixedLocalOffset(engine::TimeSpan::FromHours(8));
        // Normally the clock is pinned, so that the daily counters cannot meet a midnight during a
        // run. AdPathTest sets realUtc before it calls this SetUp, because the peer would compare
        // a pinned time with its own clock.
        if (!realUtc) engine::Clock::SetFixedUtcNow(LocalNoon(2026, 3, 10));
        world = std::make_unique<DialogWorld>();
        ASSERT_TRUE(world->ready);
        // Each message has its own text, so the toast tells which path was taken. KEY_TIPS_51
        // keeps its {0} for the seconds: a wait of 30 reads "请30秒后再试".
        world->texts["KEY_TIPS_2"] = "不支持";
        world->texts["KEY_TIPS_3"] = "视频出错";
        world->texts["KEY_TIPS_37"] = "视频未就绪";
        world->texts["KEY_TIPS_51"] = "请{0}秒后再试";
        world->texts["KEY_TIPS_52"] = "次数已用完";
        // The Null backend needs no sound device, while the mixer's volume can still be read back
        // by Master().
        engine::AudioSystem::Init(engine::AudioBackend::Null);
        SoundManager::Instance()->Init();
        record = std::make_shared<PlayerSimpleData>();
        ClientDataManager::Instance().SimpleData = record;
        GameDB::Instance().Init();
        // Level 5 lies above level 3, where declines start to count, so forced play can become due
        // in tests that do not lower the level.
        record->CharLevel = 5;  // after the wallet's own level check, which has no tables here
        video = PlayerVideoProxy::Get();
        ASSERT_TRUE(video);
        sdk = DesktopMiCaller::Register();
        sdk->ResetForTests();
        sdk->SetPictureMode(0);
        DynConfig::ResetForTests();
        AdTools::ResetForTests();
        ClientConfig::Channel = ChannelType::Belvane_Mi;
        MiManager::ResetForTests();
        MiManager::Init();
        SdkCallRecorder::StartCollecting();
        EventManger::Instance().Register(EventName::EVENT_WATCH_VIDEO,
                                         EventFunc::Keyed(this, 0, [this](const engine::Args&) { ++watched; }));
    }
    void TearDown() override
    {
        SdkCallRecorder::StopCollecting();
        // The proxies are shut down before the player record is taken away from them. The clock
        // goes back to the system last, so nothing torn down before it sees a different day.
        GameDB::Instance().Uninit();
        ClientDataManager::Instance().Reset();
        // InstanceIfAlive does not create a manager merely to shut it down.
        if (SoundManager* m = SoundManager::InstanceIfAlive()) m->Uninit();
        MiManager::ResetForTests();
        sdk->ResetForTests();
        AdTools::ResetForTests();
        DynConfig::ResetForTests();
        ClientConfig::Channel = ChannelType::Belvane_Mi;
        world.reset();
        engine::Clock::ResetToSystem();
    }

    void Start(Outcome& o, EVideoType type = EVideoType::SignVideo, bool toasts = true)
    {
        video->ShowVideo(
            type, [&o] { ++o.done; }, [&o](VideoResult r) { o.errors.push_back(r); }, [&o] { ++o.canClick; }, toasts);
    }
    static bool OverlayUp() { return DialogWorld::Win<SloadingWin>().IsActive(); }
    static std::string Toast()
    {
        // An empty string stands for no toast on screen, and also covers a window whose view or
        // label does not exist yet.
        ToastWin& toast = DialogWorld::Win<ToastWin>();
        ToastBhvr* view = toast.mUIResView();
        return toast.IsActive() && view && view->Text ? view->Text->text() : std::string();
    }
    static float Master()
    {
        // 999 is neither the 0 dB nor the -80 dB that the tests expect, so a failed read cannot
        // pass for either.
        float v = 999.0f;
        SoundManager::GetMixerFloat(SoundManager::Instance()->config()->MasterChannel, "MasterVolume", v);
        return v;
    }
    /// Runs real seconds of frames.
    static void Seconds(double s) { DialogWorld::Frames(static_cast<int>(s * 60.0 + 0.5)); }

    std::unique_ptr<DialogWorld> world;
    std::shared_ptr<PlayerSimpleData> record;
    std::shared_ptr<PlayerVideoProxy> video;
    std::shared_ptr<DesktopMiCaller> sdk;
    int watched = 0;
    bool realUtc = false;  // the peer checks signed request times against its real clock
};

/// The flow against the game-server peer: the watch log is read back from its table and the
/// remote switches come from the switch file it serves.
class AdPathTest : public VideoFlowTest, public sdktest::PeerFixture {
protected:
    // The peer is started before the game side and stopped after it, so requests made during
    // set-up and tear-down still find a server.
    void SetUp() override
    {
        realUtc = true;
        StartPeerOnFile();
        ASSERT_TRUE(peer) << startError;
        VideoFlowTest::SetUp();
        // An ASSERT that fails in the base SetUp returns from that function alone, so the failure
        // has to be looked for here before Login uses the half-built world.
        if (HasFatalFailure()) return;
        ASSERT_NO_FATAL_FAILURE(Login());
    }
    void TearDown() override
    {
        VideoFlowTest::TearDown();
        StopPeer();
    }
    /// Serves the switch file and lets DynConfig fetch and apply it, as at start-up.
    void LoadSwitchFile(const std::string& text)
    {
        // The text has to be served before TryLoad asks for it, and the reset drops the switches
        // of the previous file, so that a plain "{}" turns ads on again.
        peer->SetSwitchesText(text);
        DynConfig::ResetForTests();
        // The row before may have left another edition behind. The fetch runs as Belvane_Mi, and
        // the caller sets its own channel afterwards.
        ClientConfig::Channel = ChannelType::Belvane_Mi;
        DynConfig::TryLoad();
        // The fetch answers asynchronously; the drains bring the answer in before the caller reads
        // a switch.
        for (int i = 0; i < 6; ++i) nettest::Drain();
    }
    /// The kinds of the stored watch logs.
    std::vector<int> WatchLogKinds()
    {
        // The peer's table keeps growing during a test, so callers compare with a list read
        // beforehand. A kind of -1 marks a log that carries no type.
        std::vector<int> kinds;
        for (const sdktest::StoredLog& log : Logs()) {
            if (log.type != "Module:video|action:watch|") continue;
            kinds.push_back(log.data.value("type", -1));
            EXPECT_EQ(log.data.value("version", ""), DynConfig::GetPlatformVersion());
        }
        return kinds;
    }
};

TEST_F(AdPathTest, EachAdPathEndsWithItsCallbacksToastOverlayVolumeAndReports)
{
    // Takes the place of the edition's adapter. For Frequency the parameter picks the message: 30
    // gives the text with the seconds, 0 the one for a used-up allowance.
    struct Seam {
        VideoResult result;
        int param;
    };
    // One path from request to end: the fields up to `second` set the scene, `seconds` is how long
    // the row runs after its first three frames, and the rest is what must be seen by then. The
    // rows use different kinds, so a report that carries the wrong kind fails.
    struct Row {
        const char* name;
        EVideoType kind;
        const char* play;
        const char* load;
        // Loads a video beforehand, so that the request goes straight to the play. Rows about a
        // failing or silent load leave it false, since the load must happen inside the request.
        bool preload;
        ChannelType channel;
        std::optional<Seam> seam;
        // Used by the editions that answer through PlaceholderAnswer; on Belvane_Uc the text
        // "sdk_not_init_success" ends as IsNotReady.
        const char* placeholderText;
        bool adsOff;                       // through the served switch file
        std::optional<EVideoType> second;  // asked for two frames after the first
        // Rows that expect canClick need more than the watchdog's 10 s, hence 10.5. The row with
        // "success@12" runs 12.5 s, so that the watchdog and the late success both fall inside it.
        double seconds;
        int done;
        std::vector<VideoResult> errors;
        int canClick;
        const char* toast;
        int watched;
        // Two numbers belong to a kind, an even one for the request and the next odd one for the
        // reward. FreeGun is 3 and gives 2 * (3 - 1) = 4, then 5. A path without a reward leaves
        // the first number alone.
        std::vector<int> um;
    };
    using K = EVideoType;
    using C = ChannelType;
    const std::vector<VideoResult> kError = {VideoResult::Error};
    const Row rows[] = {
        {"success", K::SignVideo, "success", "ok", true, C::Belvane_Mi, {}, "", false, {}, 1, 1, {}, 0, "", 1, {0, 1}},
        {"error", K::LuckyVideo, "error", "ok", true, C::Belvane_Mi, {}, "", false, {}, 1, 0, kError, 0, "视频出错", 0, {2}},
        {"close early",
         K::FreeGun,
         "close-early",
         "ok",
         true,
         C::Belvane_Mi,
         {},
         "",
         false,
         {},
         1,
         0,
         kError,
         0,
         "视频出错",
         0,
         {4}},
        {"load error",
         K::FreeUpGun,
         "success",
         "error",
         false,
         C::Belvane_Mi,
         {},
         "",
         false,
         {},
         1,
         0,
         kError,
         0,
         "视频出错",
         0,
         {6}},
        {"never answers", K::Offline, "none", "ok", true, C::Belvane_Mi, {}, "", false, {}, 10.5, 0, {}, 1, "", 0, {8}},
        {"load never answers",
         K::SpeedUp,
         "success",
         "none",
         false,
         C::Belvane_Mi,
         {},
         "",
         false,
         {},
         10.5,
         0,
         {},
         1,
         "",
         0,
         {10}},
        {"success after the watchdog",
         K::GunUnlock,
         "success@12",
         "ok",
         true,
         C::Belvane_Mi,
         {},
         "",
         false,
         {},
         12.5,
         1,
         {},
         1,
         "",
         1,
         {12, 13}},
        {"not ready",
         K::Supply,
         "success",
         "ok",
         false,
         C::Belvane_Uc,
         {},
         "sdk_not_init_success",
         false,
         {},
         1,
         0,
         {VideoResult::IsNotReady},
         0,
         "视频未就绪",
         0,
         {14}},
        {"placeholder error",
         K::LevelUp,
         "success",
         "ok",
         false,
         C::Belvane_Meizu,
         {},
         "",
         false,
         {},
         1,
         0,
         kError,
         0,
         "视频出错",
         0,
         {16}},
        {"not supported",
         K::Challenge,
         "success",
         "ok",
         false,
         C::Belvane_Mi,
         Seam{VideoResult::NotSupport, -1},
         "",
         false,
         {},
         1,
         0,
         {VideoResult::NotSupport},
         0,
         "不支持",
         0,
         {18}},
        {"frequency 0",
         K::ExchangeGold,
         "success",
         "ok",
         false,
         C::Belvane_Mi,
         Seam{VideoResult::Frequency, 0},
         "",
         false,
         {},
         1,
         0,
         {VideoResult::Frequency},
         0,
         "次数已用完",
         0,
         {20}},
        {"frequency 30",
         K::ReviveVideo,
         "success",
         "ok",
         false,
         C::Belvane_Mi,
         Seam{VideoResult::Frequency, 30},
         "",
         false,
         {},
         1,
         0,
         {VideoResult::Frequency},
         0,
         "请30秒后再试",
         0,
         {22}},
        {"ads off", K::StageReward, "error", "error", false, C::Belvane_Mi, {}, "", true, {}, 1, 1, {}, 0, "", 1, {24, 25}},
        {"edition without video",
         K::ChallengeReward,
         "error",
         "error",
         false,
         C::Dev,
         {},
         "",
         false,
         {},
         1,
         1,
         {},
         0,
         "",
         1,
         {26, 27}},
        {"edition that never answers",
         K::PopAd,
         "success",
         "ok",
         false,
         C::Belvane_Vivo,
         {},
         "",
         false,
         {},
         10.5,
         0,
         {},
         1,
         "",
         0,
         {}},
        {"second request while one is pending",
         K::ChallengeReviveVideo,
         "success@1",
         "ok",
         true,
         C::Belvane_Mi,
         {},
         "",
         false,
         K::LuckyVideo,
         1.5,
         1,
         {},
         0,
         "",
         1,
         {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LoadSwitchFile(row.adsOff ? R"({"disableAd": true})" : "{}");
        ASSERT_EQ(DynConfig::IsAdEnable(), !row.adsOff);
        sdk->ResetForTests();
        sdk->SetPictureMode(0);
        sdk->Script(row.play, row.load);
        MiManager::ResetForTests();
        MiManager::Init();
        // Must follow LoadSwitchFile, which sets Belvane_Mi. The reset on the next line removes
        // the seam of an earlier row, so this row's seam can be installed only after it.
        ClientConfig::Channel = row.channel;
        AdTools::ResetForTests();
        PlaceholderAnswer::Set(row.placeholderText);
        if (row.seam) {
            // AdTools keeps the lambda until its next reset, which can come after `rows` is gone,
            // so the lambda holds a copy of the values.
            const Seam seam = *row.seam;
            AdTools::SetVideoSeamForTests([seam](EVideoType, AdTools::ResultCallback result, AdTools::ParamCallback param) {
                // The number goes out before the result, because the result is what makes the
                // proxy choose and show its text.
                if (param) param(seam.param);
                result(seam.result);
            });
        }
        if (row.preload) {
            AdTools::Preload();
            DialogWorld::Frames(3);
        }
        // Read before the request; the logs of earlier rows are still in the peer's table.
        const std::vector<int> watchLogsBefore = WatchLogKinds();
        // Starting again drops the reports of earlier rows and of the preload.
        SdkCallRecorder::StartCollecting();
        dialogstest::LogCapture log;
        watched = 0;
        Outcome o, second;
        Start(o, row.kind);
        DialogWorld::Frames(3);
        // Checked just for rows whose video is still open after three frames; in the others the
        // answer may already have taken the overlay down and restored the volume.
        if (row.canClick > 0 || row.second) {
            EXPECT_TRUE(OverlayUp()) << "the overlay covers the wait";
            EXPECT_FLOAT_EQ(Master(), -80.0f) << "muted while the video runs";
        }
        if (row.second) {
            // The error list is read with no frame in between, which shows that the refusal comes
            // inside the call.
            Start(second, *row.second);
            EXPECT_EQ(second.errors, kError) << "refused at once";
        }
        std::string toast;
        // A toast stays for about a second, so one read at the end of a 10.5 s row would miss it.
        // The first text seen is kept.
        for (int i = 0; i < static_cast<int>(row.seconds * 60); ++i) {
            DialogWorld::Frames(1);
            if (toast.empty()) toast = Toast();
        }
        EXPECT_EQ(o.done, row.done);
        EXPECT_EQ(o.errors, row.errors);
        EXPECT_EQ(o.canClick, row.canClick);
        // The refused request gets its one error and nothing more, also after the first one has
        // ended well.
        EXPECT_EQ(second.done + second.canClick, 0);
        EXPECT_EQ(log.Count("already pending"), row.second ? 1 : 0);
        EXPECT_EQ(toast, row.toast);
        EXPECT_FALSE(OverlayUp());
        EXPECT_FLOAT_EQ(Master(), 0.0f);
        EXPECT_EQ(watched, row.watched);
        // Whichever way a row ends, no request and no timer may remain: a pending request would
        // have the next row refused, and a running timer would end the next row's wait too early.
        EXPECT_FALSE(video->IsRequestPending());
        EXPECT_FALSE(video->WatchdogTimer());

        std::vector<int> um;
        for (const auto& call : SdkCallRecorder::CollectedOf("UMManager.OnEvent")) um.push_back(call.index);
        EXPECT_EQ(um, row.um);
        const std::string position =
            R"({"ad_type":"1","ad_position":")" + std::to_string(static_cast<int>(row.kind)) + "\"}";
        // The click is reported for every request that gets through, whatever comes of it, and the
        // reward click follows on a success. The refused second request adds neither, so the list
        // stays at two entries.
        std::vector<std::string> published = {"ad_click_game " + position};
        if (row.watched) published.push_back("ad_click_reward " + position);
        std::vector<std::string> sent;
        for (const auto& call : SdkCallRecorder::CollectedOf("BelvaneManager.SendEvent2")) {
            sent.push_back(call.name + " " + call.json);
        }
        EXPECT_EQ(sent, published);
        // The expected list is the earlier rows' logs plus at most one new entry, so a duplicate,
        // a missing log and a changed old one all fail the comparison.
        std::vector<int> watchLogs = watchLogsBefore;
        if (row.watched) watchLogs.push_back(static_cast<int>(row.kind));
        EXPECT_EQ(WatchLogKinds(), watchLogs) << "one watch row per successful video at the peer";
        DialogWorld::Frames(70);  // the toast's second runs out
    }
}

TEST_F(AdPathTest, AForcedPlayIsReportedOnceWhenCounted)
{
    for (int i = 0; i < 3; ++i) video->AddDidNotWatchCnt();
    video->ForceWatchOnce();
    nettest::NextRequestSecond();  // a second report would otherwise be stored as the first
    video->ForceWatchOnce();       // the run of declines is over: not due, not counted, not reported
    const auto logs = Logs();
    // The comparison covers the whole table, so it also shows that counting a forced play stores
    // no watch log.
    ASSERT_EQ(Types(logs), std::vector<std::string>{"Module:video|action:forceplay|"});
    // The log carries the player's level, here the 5 from SetUp.
    EXPECT_EQ(Of(logs, "Module:video|action:forceplay|")["level"], 5);
    EXPECT_EQ(video->ForceWatchVideoCnt(), 1);
}

TEST_F(VideoFlowTest, ASuccessAfterTheWatchdogStillRewardsAndReportsTheWatch)
{
    // Twelve seconds put the answer two seconds behind the watchdog, which ends the wait after
    // ten.
    sdk->Script("success@12", "ok");
    AdTools::Preload();
    DialogWorld::Frames(3);
    Outcome o;
    Start(o);
    Seconds(10.2);
    EXPECT_FALSE(OverlayUp());
    EXPECT_EQ(o.canClick, 1);
    EXPECT_EQ(o.done, 0);
    EXPECT_FLOAT_EQ(Master(), 0.0f) << "the sound comes back with the watchdog";
    // 12.2 s in all, just past the scripted 12. The reward must still arrive although overlay,
    // sound and watchdog are already done with.
    Seconds(2.0);
    EXPECT_EQ(o.done, 1);
    EXPECT_EQ(watched, 1);
    EXPECT_EQ(o.canClick, 1) << "the can-click action ran once";
    EXPECT_FALSE(OverlayUp());
}

TEST_F(VideoFlowTest, ALateAnswerLeavesTheNewerRequestItsOverlayWatchdogAndSound)
{
    std::vector<AdTools::ResultCallback> answers;
    // The seam answers nothing by itself and stores each result callback, so the test can answer
    // the first request after the second has started.
    AdTools::SetVideoSeamForTests(
        [&answers](EVideoType, AdTools::ResultCallback result, AdTools::ParamCallback) { answers.push_back(result); });
    Outcome first, second;
    Start(first);
    Seconds(10.2);
    ASSERT_EQ(first.canClick, 1);
    ASSERT_FALSE(video->IsRequestPending()) << "the watchdog ended the wait";
    Start(second, EVideoType::LuckyVideo);
    DialogWorld::Frames(3);
    ASSERT_EQ(answers.size(), 2u);
    // The first request's answer comes while overlay, mute and watchdog belong to the second. It
    // must reward its own caller but leave those three alone; a clean-up that did not tell the
    // requests apart would uncover the game and bring the sound back during the second video.
    answers[0](VideoResult::Success);
    EXPECT_EQ(first.done, 1);
    EXPECT_EQ(watched, 1);
    EXPECT_TRUE(OverlayUp());
    EXPECT_FLOAT_EQ(Master(), -80.0f);
    EXPECT_TRUE(video->IsRequestPending());
    ASSERT_TRUE(video->WatchdogTimer());
    // The second request is left unanswered, so its own watchdog is what takes the overlay down
    // here. Had the late answer stopped that timer, the overlay would stay up.
    Seconds(10.2);
    EXPECT_EQ(second.canClick, 1) << "the newer request's watchdog still runs";
    EXPECT_FALSE(OverlayUp());
    EXPECT_FLOAT_EQ(Master(), 0.0f);
    EXPECT_FALSE(video->IsRequestPending());
}

TEST_F(VideoFlowTest, ASecondRequestWhileOneIsPendingIsRefusedWithoutAToast)
{
    // The delay of one second keeps the first request open while the second is made.
    sdk->Script("success@1", "ok");
    AdTools::Preload();
    DialogWorld::Frames(3);
    dialogstest::LogCapture log;
    Outcome first, second;
    Start(first);
    DialogWorld::Frames(2);
    Start(second, EVideoType::LuckyVideo);
    EXPECT_EQ(second.errors, std::vector<VideoResult>{VideoResult::Error});
    // Start() asks for toasts, and an Error normally shows one, so the empty text proves that the
    // refusal is treated differently.
    EXPECT_EQ(Toast(), "");
    EXPECT_EQ(log.Count("already pending"), 1);
    Seconds(1.5);
    EXPECT_EQ(first.done, 1);
    EXPECT_EQ(second.done, 0);
    EXPECT_EQ(watched, 1);
    // One "Play" in the list shows that the refused request did not reach the SDK; the closing
    // "Load" fetches the video after this one.
    EXPECT_EQ(sdk->CallNames(), (std::vector<std::string>{"Load", "IsVideoValid", "Play", "Load"}));
}

TEST_F(VideoFlowTest, ASuccessReportsTheClickAndRewardEventsInOrder)
{
    sdk->Script("success", "ok");
    AdTools::Preload();
    DialogWorld::Frames(3);
    // Collecting starts again after the preload, because the test counts the calls exactly and
    // reads them by position.
    SdkCallRecorder::StartCollecting();
    Outcome o;
    Start(o, EVideoType::FreeGun);
    DialogWorld::Frames(10);
    ASSERT_EQ(o.done, 1);
    const auto& calls = SdkCallRecorder::Collected();
    // The order is part of the check: the statistics number 4, the click event, the reward event
    // and the statistics number 5. FreeGun is 3, which is also the "ad_position" in both events.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].sink, "UMManager.OnEvent");
    EXPECT_EQ(calls[0].index, 4);
    EXPECT_EQ(calls[1].name, "ad_click_game");
    EXPECT_EQ(calls[1].json, R"({"ad_type":"1","ad_position":"3"})");
    EXPECT_EQ(calls[2].name, "ad_click_reward");
    EXPECT_EQ(calls[2].json, R"({"ad_type":"1","ad_position":"3"})");
    EXPECT_EQ(calls[3].index, 5);

    // Kinds past 14 have no statistics-adapter events.
    SdkCallRecorder::StartCollecting();
    Outcome pop;
    // No second preload is needed: the first play has already asked for the next video, and the
    // script repeats its last answer.
    Start(pop, EVideoType::PopAd);
    DialogWorld::Frames(10);
    ASSERT_EQ(pop.done, 1);
    EXPECT_TRUE(SdkCallRecorder::CollectedOf("UMManager.OnEvent").empty());
}

TEST_F(VideoFlowTest, ForcedPlayCountsDeclinesAndForcedPlaysPerDay)
{
    // The loops below are written out for these two values, so a changed constant should fail here
    // first and not in a confusing count further down.
    ASSERT_EQ(AppConst::TriggerForceWatchVideoCnt, 3);
    ASSERT_EQ(AppConst::EachDayForceWatchVideoMax, 3);
    PlayerKVProxy& kv = *GameDB::Instance().PlayerKVProxy;
    // DNWVC stores the declined count and FWVC the forced count. Both are text, so a fresh player
    // has "0" in them and not an empty value.
    EXPECT_EQ(kv.Get("DNWVC"), "0") << "the first run stores both counts";
    EXPECT_EQ(kv.Get("FWVC"), "0");

    // Each round asks before each decline, at 0, 1 and 2, and finds nothing due; at 3 a play is
    // due. ForceWatchOnce then sets the declines back to 0 and adds one to the forced count, so
    // the next round starts level.
    for (int forced = 1; forced <= 3; ++forced) {
        for (int i = 0; i < 3; ++i) {
            EXPECT_FALSE(video->IsNeedForceWatch());
            video->AddDidNotWatchCnt();
        }
        ASSERT_TRUE(video->IsNeedForceWatch());
        video->ForceWatchOnce();
        EXPECT_EQ(video->DidNotWatchVideoCnt(), 0);
        EXPECT_EQ(video->ForceWatchVideoCnt(), forced);
        EXPECT_EQ(kv.Get("FWVC"), std::to_string(forced));
    }
    // Five declines are more than the three needed, so what holds the play back is the cap.
    // ForceWatchOnce checks the same condition and changes nothing.
    for (int i = 0; i < 5; ++i) video->AddDidNotWatchCnt();
    EXPECT_FALSE(video->IsNeedForceWatch()) << "three forced plays a day at most";
    video->ForceWatchOnce();
    EXPECT_EQ(video->ForceWatchVideoCnt(), 3);

    // The next day: a start-up resets both counts.
    engine::Clock::SetFixedUtcNow(LocalNoon(2026, 3, 11));
    // Uninit followed by Init acts as a restart: the counts are read from storage again and
    // weighed against the clock.
    video->Uninit();
    video->Init();
    EXPECT_EQ(video->DidNotWatchVideoCnt(), 0);
    EXPECT_EQ(video->ForceWatchVideoCnt(), 0);
    video->AddDidNotWatchCnt();
    video->AddDidNotWatchCnt();

    // A decline on a later day starts again from 0, without a restart.
    engine::Clock::SetFixedUtcNow(LocalNoon(2026, 3, 12));
    // Two declines are left from the day before; kept, they would make 3 here and a play would be
    // due.
    video->AddDidNotWatchCnt();
    EXPECT_EQ(video->DidNotWatchVideoCnt(), 1);

    // Starting a video ends a run of declines.
    video->AddDidNotWatchCnt();
    sdk->Script("success", "ok");
    Outcome o;
    Start(o);
    // Read before a frame has run, so it is the start of the video that clears the declines and
    // not its success.
    EXPECT_EQ(video->DidNotWatchVideoCnt(), 0);
    EXPECT_EQ(kv.Get("DNWVC"), "0");
    // Lets the video end, so that no request is still pending at tear-down.
    DialogWorld::Frames(10);
}

TEST_F(VideoFlowTest, AForcedPlayCountsOnlyWhenCountedBeforeItsVideoStarts)
{
    PlayerKVProxy& kv = *GameDB::Instance().PlayerKVProxy;
    struct Row {
        const char* name;
        bool countFirst;
        int forced;
    };
    const Row rows[] = {{"counted, then played", true, 1}, {"played, then counted", false, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        kv.Set("DNWVC", "");  // a first run again
        video->Uninit();
        video->Init();
        sdk->Script("success", "ok");
        for (int i = 0; i < 3; ++i) video->AddDidNotWatchCnt();
        ASSERT_TRUE(video->IsNeedForceWatch());
        Outcome o;
        // ForceWatchOnce counts while three declines stand, and Start() sets them to 0. Counted
        // first, the forced count goes to 1; called after the start, it finds no declines and the
        // count stays 0. A caller must therefore count before it plays.
        if (row.countFirst) video->ForceWatchOnce();
        Start(o);
        if (!row.countFirst) video->ForceWatchOnce();  // the video has already ended the run of declines
        DialogWorld::Frames(10);
        EXPECT_EQ(o.done, 1);
        EXPECT_EQ(video->ForceWatchVideoCnt(), row.forced);
        EXPECT_EQ(kv.Get("FWVC"), std::to_string(row.forced));
        EXPECT_EQ(video->DidNotWatchVideoCnt(), 0);
    }
}

TEST_F(VideoFlowTest, TheDailyForcedCapHoldsUntilAStartUpOnALaterDay)
{
    PlayerKVProxy& kv = *GameDB::Instance().PlayerKVProxy;
    // Three declines are the trigger value, so each call makes a forced play due unless the daily
    // cap or the day's change stands against it.
    auto declineThrice = [&] {
        for (int i = 0; i < 3; ++i) video->AddDidNotWatchCnt();
    };
    // A forced play on the day of the declines leaves the declines' time as it was.
    declineThrice();
    // DNWVT holds the time that goes with the declined count; it decides whether those declines
    // belong to today.
    const std::string declinedAt = kv.Get("DNWVT");
    // One hour on, still the same day: if the forced play rewrote the time, the comparison below
    // would see another value.
    engine::Clock::SetFixedUtcNow(LocalNoon(2026, 3, 10) + 3600LL * 10000000LL);
    video->ForceWatchOnce();
    EXPECT_EQ(kv.Get("DNWVC"), "0");
    EXPECT_EQ(kv.Get("DNWVT"), declinedAt);

    // Declines of yesterday still force today's first offer when no start-up came between; that
    // forced play stamps the declined count with today.
    declineThrice();
    // The day changes with no Uninit and Init in between, so the proxy still works with
    // yesterday's counts in memory.
    engine::Clock::SetFixedUtcNow(LocalNoon(2026, 3, 11));
    ASSERT_TRUE(video->IsNeedForceWatch());
    video->ForceWatchOnce();
    // The stored text is the number written by DoubleToString, so the expected value has to go
    // through the same function to match digit for digit.
    EXPECT_EQ(kv.Get("DNWVT"), engine::DoubleToString(DateTimeUtil::GetTimeNow()));
    EXPECT_EQ(video->ForceWatchVideoCnt(), 2);
    // The third forced play, which reaches the cap of 3: one on the first day and two on this one,
    // with no start-up since.
    declineThrice();
    video->ForceWatchOnce();
    ASSERT_EQ(video->ForceWatchVideoCnt(), 3);

    // The cap is the forced count of the last start-up: a new day alone does not lift it.
    engine::Clock::SetFixedUtcNow(LocalNoon(2026, 3, 12));
    declineThrice();
    EXPECT_EQ(video->DidNotWatchVideoCnt(), 3) << "the declines start again from 0 on the new day";
    EXPECT_FALSE(video->IsNeedForceWatch());
    // The start-up judges the two counts separately: the declines were made today and stay at 3,
    // while the forced plays date from the day before and go to 0. Together they make a play due
    // at once.
    video->Uninit();
    video->Init();
    EXPECT_EQ(video->DidNotWatchVideoCnt(), 3) << "declined today: kept";
    EXPECT_EQ(video->ForceWatchVideoCnt(), 0);
    EXPECT_TRUE(video->IsNeedForceWatch());

    // A start-up on the same day keeps both counts.
    video->ForceWatchOnce();
    video->Uninit();
    video->Init();
    EXPECT_EQ(video->ForceWatchVideoCnt(), 1);
    EXPECT_EQ(video->DidNotWatchVideoCnt(), 0);
}

TEST_F(VideoFlowTest, BelowTheStartLevelOrWithTheRemoteSwitchOffNothingIsForced)
{
    // Level 2 is just below the limit and level 3, used further down, is the first that counts, so
    // both sides of the boundary are covered.
    record->CharLevel = 2;
    for (int i = 0; i < 5; ++i) video->AddDidNotWatchCnt();
    EXPECT_EQ(video->DidNotWatchVideoCnt(), 0) << "declines are not counted below level 3";
    EXPECT_FALSE(video->IsNeedForceWatch());

    record->CharLevel = 3;
    const nlohmann::ordered_json off = {{"autoClickPlayAd", false}};
    DynConfig::Apply(&off);
    // Four declines exceed the trigger of 3, so the remote switch alone is what keeps a play from
    // being due.
    for (int i = 0; i < 4; ++i) video->AddDidNotWatchCnt();
    EXPECT_EQ(video->DidNotWatchVideoCnt(), 4) << "still counted";
    EXPECT_FALSE(video->IsNeedForceWatch());
    // ForceWatchOnce looks at the switch itself: called here it adds no forced play, and the four
    // declines are still there at the end of the test.
    video->ForceWatchOnce();
    EXPECT_EQ(video->ForceWatchVideoCnt(), 0);

    // Below the start level a video leaves the declined count alone.
    record->CharLevel = 2;
    sdk->Script("success", "ok");
    Outcome o;
    Start(o);
    // The video runs to its reward, so the count of 4 has outlasted the start as well as the
    // success.
    DialogWorld::Frames(10);
    EXPECT_EQ(o.done, 1);
    EXPECT_EQ(video->DidNotWatchVideoCnt(), 4);
    EXPECT_EQ(GameDB::Instance().PlayerKVProxy->Get("DNWVC"), "4");
}

TEST_F(VideoFlowTest, BannersKeepTheirStateOnlyWhileAdsAreOn)
{
    dialogstest::LogCapture log;
    AdTools::ShowBanner(EBannerType::Sign);
    // The word after the call's name in the log is the ad switch: True here, False in the part
    // with ads off.
    EXPECT_EQ(log.Count("ShowBanner True   Sign"), 1);
    EXPECT_TRUE(AdTools::_isBannerShow);
    EXPECT_EQ(AdTools::_savedShowedBannerType, EBannerType::Sign);
    // A pop-up that covers banners hides and shows again: the banner comes back as Any.
    AdTools::HideBanner(EBannerType::Any);
    EXPECT_FALSE(AdTools::_isBannerShow);
    // HideBanner has stored the type it was given, so the value passed on here is Any and no
    // longer Sign.
    AdTools::ShowBanner(AdTools::_savedShowedBannerType);
    EXPECT_EQ(AdTools::_savedShowedBannerType, EBannerType::Any);

    const nlohmann::ordered_json off = {{"disableAd", true}};
    DynConfig::Apply(&off);
    // With ads off both calls still write their log line but change neither the flag nor the saved
    // type, so a hide cannot clear what was shown before.
    AdTools::HideBanner(EBannerType::Shop);
    AdTools::ShowBanner(EBannerType::FreeGold);
    EXPECT_EQ(log.Count("HideBanner False   Shop"), 1);
    EXPECT_EQ(log.Count("ShowBanner False   FreeGold"), 1);
    EXPECT_TRUE(AdTools::_isBannerShow) << "unchanged while ads are off";
    EXPECT_EQ(AdTools::_savedShowedBannerType, EBannerType::Any);

    // With ads off a play succeeds inside the call; preloading still reaches the SDK.
    std::optional<VideoResult> result;
    // No video has been loaded, and the result is read without a frame in between. The call list
    // below holds just the later preload, so the SDK was not asked to play.
    AdTools::ShowVideo(EVideoType::SpeedUp, [&](VideoResult r) { result = r; });
    EXPECT_EQ(result, VideoResult::Success);
    AdTools::Preload();
    EXPECT_EQ(sdk->CallNames(), std::vector<std::string>{"Load"});

    // The ad mark follows the switch each time its view opens.
    engine::GameObject* mark = engine::GameObject::Create("VideoIcon");
    // The object stays inactive while it is put together, so AdEnable first runs its opening step
    // at SetActive(true), when its Image has been set.
    mark->SetActive(false);
    auto* image = mark->AddComponent<engine::Image>();
    mark->AddComponent<AdEnable>()->Image = engine::Ref<engine::Image>(image);
    mark->SetActive(true);
    EXPECT_FALSE(image->enabled()) << "ads are off";
    // The reset turns ads on again, but a view that is already open is not told; closing and
    // opening it makes AdEnable look at the switch again.
    DynConfig::ResetForTests();
    EXPECT_FALSE(image->enabled()) << "only when the view opens again";
    mark->SetActive(false);
    mark->SetActive(true);
    EXPECT_TRUE(image->enabled());

    // Only the editions with a banner adapter hand the kind on; every edition keeps the state.
    struct Edition {
        ChannelType channel;
        // What CSJManager holds after ShowBanner(Shop): Shop if the edition passes the kind on,
        // otherwise the Any that was put there just before the call.
        EBannerType atAdapter;
    };
    for (const Edition& e :
         {Edition{ChannelType::RaveloTT, EBannerType::Shop}, Edition{ChannelType::RaveloGDT, EBannerType::Shop},
          Edition{ChannelType::Belvane_Mi, EBannerType::Any}, Edition{ChannelType::Dev, EBannerType::Any}}) {
        SCOPED_TRACE(static_cast<int>(e.channel));
        ClientConfig::Channel = e.channel;
        AdTools::ResetForTests();
        CSJManager::_currentBannerType = EBannerType::Any;
        AdTools::ShowBanner(EBannerType::Shop);
        EXPECT_EQ(CSJManager::_currentBannerType, e.atAdapter);
        EXPECT_TRUE(AdTools::_isBannerShow);
        EXPECT_EQ(AdTools::_savedShowedBannerType, EBannerType::Shop);
    }
    // A static that the fixture does not reset, so it is put back by hand.
    CSJManager::_currentBannerType = EBannerType::Any;
}

TEST_F(VideoFlowTest, TheSdkManagerStartsTheEditionAndPreloadsHalfASecondLater)
{
    // Removes the slot made by SetUp, so that an Item found below can only come from SdkManager's
    // own start-up.
    MiManager::ResetForTests();
    sdk->Script("success", "ok");
    engine::Settings::Global().Set("Channel", "Belvane_Mi");
    engine::GameObject::Create("Main")->AddComponent<GlobalCoroutine>();
    auto* go = engine::GameObject::Create("SdkManager");
    go->AddComponent<SdkManager>();
    DialogWorld::Frames(2);
    ASSERT_TRUE(MiManager::Item);
    EXPECT_NE(engine::GameObject::Find("MiListener"), nullptr);
    EXPECT_TRUE(sdk->CallNames().empty()) << "not at once";
    // With the two frames above this makes 32 frames, a little over half a second, enough for the
    // delayed preload.
    Seconds(0.5);
    EXPECT_EQ(sdk->CallNames(), std::vector<std::string>{"Load"});
    engine::Settings::Global().Unset("Channel");

    // The edition setting by number and by name.
    engine::Settings::Global().Set("Channel", "13");
    // Dev is passed in as the value to fall back on, so any other result shows that the setting
    // was understood; "13" and a name are both accepted.
    EXPECT_EQ(AdTools::ChannelFromSettings(ChannelType::Dev), ChannelType::Belvane_Uc);
    engine::Settings::Global().Set("Channel", "Belvane_Vivo");
    EXPECT_EQ(AdTools::ChannelFromSettings(ChannelType::Dev), ChannelType::Belvane_Vivo);
    engine::Settings::Global().Unset("Channel");

    // The Vivo edition never answers.
    ClientConfig::Channel = ChannelType::Belvane_Vivo;
    bool answered = false;
    AdTools::ShowVideo(EVideoType::SignVideo, [&](VideoResult) { answered = true; });
    DialogWorld::Frames(5);
    EXPECT_FALSE(answered);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The reward multiplier button and the pop-up videos, on the same world.

#include "data/config/MulitipleWidgetItem.h"
#include "data/player/ClientLocalDataManager.h"
#include "data/player/PlayerLocalData.h"
#include "engine/core/Application.h"
#include "engine/core/Random.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/canvas/CanvasGroup.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/layout/RectTransform.h"
#include "engine/ui/text/Text.h"
#include "sdk/video/MultipleRollingBtn.h"
#include "sdk/video/MultipleRollingItem.h"
#include "sdk/video/PlayerPopAdsProxy.h"

#include <filesystem>
#include <map>
#include <unistd.h>

namespace {

// Adds the multiplier button to the video flow. GetRandomMultipleNum draws a multiplier and fills
// a static strip with it, the button shows the multiplied rewards, and a press runs the video
// through the base fixture's proxy and SDK. The reward table is static too, so it is saved and put
// back around each test.
class MultiplierTest : public VideoFlowTest {
protected:
    void SetUp() override
    {
        VideoFlowTest::SetUp();
        world->texts["KEY_Button_41"] = "x{0}";
        savedTable = AppConst::MulitipleRewardProbaility;
        // A fixed seed makes the draws the same in each run, so the counts checked against a
        // tolerance do not fail by chance.
        engine::Random::InitState(7);
    }
    void TearDown() override
    {
        AppConst::MulitipleRewardProbaility = savedTable;
        VideoFlowTest::TearDown();
    }
    // The RectTransform is added ahead of the widget because MakeButton reads it back from the
    // reward text and image.
    template <class T>
    engine::Ref<T> Part(engine::GameObject* parent, const char* name)
    {
        engine::GameObject* go = engine::GameObject::Create(name, parent->transform());
        go->AddComponent<engine::RectTransform>();
        return engine::Ref<T>(go->template AddComponent<T>());
    }
    /// A button with every part the view template gives it (no strip list, no animator).
    MultipleRollingBtn* MakeButton()
    {
        engine::GameObject* root = world->Rect("Multiplier", ViewLayer::Popup, {0, 0}, {300, 100})->gameObject();
        auto* btn = root->AddComponent<MultipleRollingBtn>();
        btn->RewardBtnCanvasGroup = root->AddComponent<engine::CanvasGroup>();
        btn->RewardBtn = Part<engine::Button>(root, "Button");
        btn->State1CanvasGroup = Part<engine::CanvasGroup>(root, "State1");
        btn->State2CanvasGroup = Part<engine::CanvasGroup>(root, "State2");
        btn->State3CanvasGroup = Part<engine::CanvasGroup>(root, "State3");
        btn->Reward1Image = Part<engine::Image>(root, "Reward1Image");
        btn->Reward2Image = Part<engine::Image>(root, "Reward2Image");
        btn->Reward1Text = Part<engine::Text>(root, "Reward1Text");
        btn->Reward2Text = Part<engine::Text>(root, "Reward2Text");
        btn->MultipleText = Part<engine::Text>(root, "MultipleText");
        // These references lead to components on the reward objects themselves, so the tests read
        // position and alpha from the same objects that show the amounts.
        btn->Reward1TextRectTransform = btn->Reward1Text->gameObject()->GetComponent<engine::RectTransform>();
        btn->Reward1ImageRectTransform = btn->Reward1Image->gameObject()->GetComponent<engine::RectTransform>();
        btn->Reward2TextCanvasGroup = btn->Reward2Text->gameObject()->AddComponent<engine::CanvasGroup>();
        btn->Reward2ImageCanvasGroup = btn->Reward2Image->gameObject()->AddComponent<engine::CanvasGroup>();
        return btn;
    }
    // -1 stands for an unset reference and cannot be mistaken for hidden (0) or shown (1).
    static float Alpha(const engine::Ref<engine::CanvasGroup>& g) { return g.Get() ? g.Get()->alpha : -1.0f; }

    std::vector<MulitipleWidgetItem> savedTable;
};

TEST_F(MultiplierTest, TheFirstDrawOfAKindIsTenAndLaterDrawsFollowTheWeights)
{
    // The table can give nothing but 4, so the 10 below must come from the rule for a kind that
    // was not watched before.
    AppConst::MulitipleRewardProbaility = {{4, 1}};
    EXPECT_EQ(MultipleRollingBtn::GetRandomMultipleNum(EVideoType::StageReward), 10u) << "never watched: the top";
    const auto& strip = MultipleRollingBtn::RandomMultipleList;
    // The strip is what rolls past: 23 filler cells between 3 and 10, then the drawn number in the
    // last cell, where the roll ends.
    ASSERT_EQ(strip.size(), 24u);
    for (size_t i = 0; i < 23; ++i) {
        EXPECT_GE(strip[i], 3u);
        EXPECT_LE(strip[i], 10u);
    }
    EXPECT_EQ(strip.back(), 10u);

    // SMTN marks StageReward as watched, so its next draw uses the table. ChallengeReward has a
    // key of its own and still gets 10.
    GameDB::Instance().PlayerKVProxy->Set("SMTN", "1");
    EXPECT_EQ(MultipleRollingBtn::GetRandomMultipleNum(EVideoType::StageReward), 4u);
    EXPECT_EQ(MultipleRollingBtn::GetRandomMultipleNum(EVideoType::ChallengeReward), 10u) << "each kind has its key";

    // Each row owns a range as wide as its weight, in table order; a row of weight 0 never wins.
    AppConst::MulitipleRewardProbaility = {{3, 1}, {4, 0}, {5, 2}, {9, 1}};
    std::map<uint32_t, int> drawn;
    for (int i = 0; i < 4000; ++i) ++drawn[MultipleRollingBtn::GetRandomMultipleNum(EVideoType::StageReward)];
    EXPECT_EQ(drawn.count(4), 0u);
    EXPECT_EQ(drawn.size(), 3u);
    // The weights add up to 1 + 0 + 2 + 1 = 4, so 4000 draws should give about 1000, 2000 and
    // 1000. The tolerance of 150 is more than four standard deviations (about 27 to 32).
    EXPECT_NEAR(drawn[3], 1000, 150);
    EXPECT_NEAR(drawn[5], 2000, 150);
    EXPECT_NEAR(drawn[9], 1000, 150);
    // An empty table and one whose weights are all 0 leave nothing to draw from; both give 3, the
    // lowest multiplier, and the strip ends on it as well.
    AppConst::MulitipleRewardProbaility = {};
    EXPECT_EQ(MultipleRollingBtn::GetRandomMultipleNum(EVideoType::StageReward), 3u);
    AppConst::MulitipleRewardProbaility = {{7, 0}, {8, 0}};
    EXPECT_EQ(MultipleRollingBtn::GetRandomMultipleNum(EVideoType::StageReward), 3u);
    EXPECT_EQ(MultipleRollingBtn::RandomMultipleList.back(), 3u);

    // A cell past the strip shows 0.
    auto* cell = world->Rect("Cell", ViewLayer::Popup, {0, 0}, {10, 10})->gameObject()->AddComponent<MultipleRollingItem>();
    cell->MultipleText = cell->gameObject()->AddComponent<engine::Text>();
    // The strip has cells 0 to 23, and the last holds the 3 just drawn; index 30 lies beyond it
    // and must not read past the end.
    cell->ScrollCellIndex(23);
    EXPECT_EQ(cell->MultipleText->text(), "x3");
    cell->ScrollCellIndex(30);
    EXPECT_EQ(cell->MultipleText->text(), "x0");
}

TEST_F(MultiplierTest, RewardLinesShowTheMultipliedAmounts)
{
    MultipleRollingBtn* btn = MakeButton();
    AppConst::MulitipleRewardProbaility = {{4, 1}};
    // Marks Offline as watched, so that the draw gives the table's 4 and not the first-time 10.
    GameDB::Instance().PlayerKVProxy->Set("OMTN", "1");
    ASSERT_EQ(MultipleRollingBtn::GetRandomMultipleNum(EVideoType::Offline), 4u);
    // With no gold the other reward moves up into the first line: 5 * 4 = 20. The second line is
    // hidden, and image and text take the positions for a single reward.
    btn->SetRewardDetail(engine::Decimal(0), 5);
    EXPECT_EQ(btn->Reward1Text->text(), "x20");
    EXPECT_EQ(Alpha(btn->Reward2TextCanvasGroup), 0.0f);
    EXPECT_FLOAT_EQ(btn->Reward1ImageRectTransform->localPosition().x, -62.0f);
    EXPECT_FLOAT_EQ(btn->Reward1TextRectTransform->localPosition().x, 95.0f);
    EXPECT_EQ(btn->MultipleText->text(), "x4");

    // 2500 * 4 = 10,000, which is written as "10K", and 3 * 4 = 12. With two rewards the first
    // pair moves left to make room for the second.
    btn->SetRewardDetail(engine::Decimal(2500), 3);
    EXPECT_EQ(btn->Reward1Text->text(), "x10K");
    EXPECT_EQ(btn->Reward2Text->text(), "x12");
    EXPECT_EQ(Alpha(btn->Reward2ImageCanvasGroup), 1.0f);
    EXPECT_FLOAT_EQ(btn->Reward1ImageRectTransform->localPosition().x, -169.0f);
    EXPECT_FLOAT_EQ(btn->Reward1TextRectTransform->localPosition().x, -16.0f);
}

TEST_F(MultiplierTest, APressPlaysTheVideoRollsAndHandsBack)
{
    MultipleRollingBtn* btn = MakeButton();
    // One entry for each press in this test: the failure, the success that rolls, and the play
    // that gets no answer.
    sdk->Script("error,success,none", "ok");
    AdTools::Preload();
    DialogWorld::Frames(3);
    int afterVideo = 0, afterRoll = 0;
    // The draw comes before the button is set up, because the button shows the multiplier and
    // strip that the draw leaves in static state.
    MultipleRollingBtn::GetRandomMultipleNum(EVideoType::StageReward);
    btn->SetMultipleRollingBtn(
        EVideoType::StageReward, [&] { ++afterRoll; }, engine::Decimal(100), 0, [&] { ++afterVideo; });

    // A failed video leaves the offer pressable.
    btn->ShowMultipleRollingBtn(false);
    btn->RewardBtn->Press();
    // Raycasts are blocked within the press itself, so a second tap cannot ask for another video
    // while the first is pending.
    EXPECT_FALSE(btn->RewardBtnCanvasGroup->blocksRaycasts);
    DialogWorld::Frames(10);
    EXPECT_TRUE(btn->RewardBtnCanvasGroup->blocksRaycasts);
    EXPECT_EQ(Alpha(btn->State1CanvasGroup), 1.0f);
    // A failed video does not mark the kind as watched, so the player keeps the first-time draw of
    // 10.
    EXPECT_EQ(GameDB::Instance().PlayerKVProxy->Get("SMTN"), "");
    // Lets the error toast run out before the next offer.
    DialogWorld::Frames(70);

    // Forced play presses by itself; success rolls for 2 s, shows the result for 0.5 s, hands back.
    btn->ShowMultipleRollingBtn(true);
    DialogWorld::Frames(10);
    EXPECT_EQ(afterVideo, 1);
    EXPECT_EQ(Alpha(btn->State2CanvasGroup), 1.0f);
    EXPECT_EQ(GameDB::Instance().PlayerKVProxy->Get("SMTN"), "1");
    // The roll began somewhere in the ten frames before, so it is now between 2.05 and about 2.22
    // s old: past the 2 s of rolling and still inside the 0.5 s for which the result is shown.
    Seconds(2.05);
    EXPECT_EQ(Alpha(btn->State3CanvasGroup), 1.0f);
    EXPECT_EQ(afterRoll, 0);
    Seconds(0.5);
    EXPECT_EQ(afterRoll, 1);

    // No answer: the overlay goes after 10 s and the offer can be pressed again.
    btn->ShowBtnState1();
    btn->RewardBtn->Press();
    // No answer comes, so the proxy's ten-second watchdog is what makes the offer pressable again;
    // the after-video callback stays at its one call.
    Seconds(10.2);
    EXPECT_TRUE(btn->RewardBtnCanvasGroup->blocksRaycasts);
    EXPECT_EQ(afterVideo, 1);
}

// Raises game events and watches PlayerPopAdsProxy count them in four slots, each with its own
// threshold. When a count reaches a multiple of its threshold, a video goes through the same flow
// as a requested one, and its reward asks GunBuyCostOnlyGold for a price. Counts and the daily
// number live in PlayerLocalData, which each test creates afresh in its own directory.
class PopAdsTest : public VideoFlowTest {
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run side by side out of each other's files.
        dir = std::filesystem::temp_directory_path() / ("sdk_popads_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        engine::Application::SetPersistentDataPath(dir.string());
        engine::Settings::Global().Set("StorageKey", "abcde");
        // Has to exist before the base SetUp, because GameDB's Init, which starts the proxies,
        // runs in there.
        ClientLocalDataManager::Instance().LocalData = std::make_shared<PlayerLocalData>();
        VideoFlowTest::SetUp();
        AppConst::IsOpenPopAds = true;
        record->MyGunMaxLevel = 7;
        pops = PlayerPopAdsProxy::Get();
        ASSERT_TRUE(pops);
        // Writes down which gun was asked for, as "4-" or, with privilege, "4+", and gives no
        // price. The tests check the question and not the payment.
        PlayerPopAdsProxy::GunBuyCostOnlyGold = [this](uint32_t gun, bool privilege) -> std::optional<engine::Decimal> {
            priced.push_back(std::to_string(gun) + (privilege ? "+" : "-"));
            return std::nullopt;
        };
        sdk->Script("success", "ok");
    }
    void TearDown() override
    {
        AppConst::IsOpenPopAds = false;
        // The hook is static and holds a pointer to this fixture, so it must be gone before the
        // fixture is.
        PlayerPopAdsProxy::GunBuyCostOnlyGold = nullptr;
        VideoFlowTest::TearDown();
        // Released after the base TearDown, in which GameDB shuts down the proxies that work on
        // this data.
        ClientLocalDataManager::Instance().LocalData.reset();
        engine::Settings::Global().Unset("StorageKey");
        std::filesystem::remove_all(dir);
    }
    PlayerLocalData& Local() { return *ClientLocalDataManager::Instance().LocalData; }
    void Raise(const char* event, engine::Args args = {})
    {
        // The frames that follow also keep one event's video from being pending when the next
        // event is raised, since that video would then be refused.
        EventManger::Instance().Trigger(event, args);
        DialogWorld::Frames(8);  // a pop-up video, when one opened, has played
    }

    std::filesystem::path dir;
    std::shared_ptr<PlayerPopAdsProxy> pops;
    std::vector<std::string> priced;
};

TEST_F(PopAdsTest, EverySecondWonStageOpensAVideoThatPaysTheBestGoldGunPrice)
{
    // The threshold is 2, so the second and the fourth win open a video: two plays, two questions
    // about the price.
    for (int i = 1; i <= 4; ++i) Raise(EventName::EVENT_STAGE_SUCCESS_WITH_SINGLE_REWARD);
    EXPECT_EQ(pops->Counts()[0], 4u);
    EXPECT_EQ(Local().DailyPopAdsNum, 2u);
    EXPECT_EQ(watched, 2);
    EXPECT_EQ(priced, (std::vector<std::string>{"4-", "4-"})) << "best gold gun of level 7 is 4, priced without privilege";
    // The slots are stored in order, joined by "|"; the wins are the first one.
    EXPECT_EQ(std::string(Local().PopAdsSystemCountList), "4|0|0|0");

    // Ten a day at most, then nothing is counted any more.
    for (int i = 0; i < 30; ++i) Raise(EventName::EVENT_GET_TASK_REWARD);
    // Two videos are used up, so eight remain. At a threshold of 3 they take 8 * 3 = 24 task
    // rewards; after that the cap stops the counting too, so the last six events leave the slot at
    // 24.
    EXPECT_EQ(Local().DailyPopAdsNum, 10u);
    EXPECT_EQ(pops->Counts()[3], 24u);
    Raise(EventName::EVENT_GIVEUP_UPGRADE);
    EXPECT_EQ(pops->Counts()[2], 0u);
}

TEST_F(PopAdsTest, TheRewardWaitsForTheGunPriceAndSaysSoOnce)
{
    // Without the hook the videos still play and count as watched; just the payment is left out.
    PlayerPopAdsProxy::GunBuyCostOnlyGold = nullptr;
    dialogstest::LogCapture log;
    for (int i = 0; i < 4; ++i) Raise(EventName::EVENT_STAGE_SUCCESS_WITH_SINGLE_REWARD);
    EXPECT_EQ(watched, 2);
    // Two rewards found no price, but the message is logged for the first of them alone.
    EXPECT_EQ(log.Count("gun price is not wired yet"), 1);
}

TEST_F(PopAdsTest, AMergeThatOpenedAnotherPopUpPassesItsTurnAndAutoMergeIsNotCounted)
{
    for (int i = 1; i <= 14; ++i) Raise(EventName::EVENT_MIX_GUN, {uint32_t(3), false});
    // The second argument says that this merge has opened another pop-up. It would have been the
    // fifteenth, but the count stays at 14, and the video comes with the next plain merge.
    Raise(EventName::EVENT_MIX_GUN, {uint32_t(4), true});
    EXPECT_EQ(pops->Counts()[1], 14u);
    EXPECT_EQ(Local().DailyPopAdsNum, 0u);
    Raise(EventName::EVENT_MIX_GUN, {uint32_t(4), false});
    EXPECT_EQ(pops->Counts()[1], 15u);
    EXPECT_EQ(Local().DailyPopAdsNum, 1u);

    record->GuideStep = 4;
    // While auto-merge time remains, a merge is not counted, even with the second argument false.
    record->SupplyAutoMixSecond = 30.0;
    Raise(EventName::EVENT_MIX_GUN, {uint32_t(4), false});
    EXPECT_EQ(pops->Counts()[1], 15u);
}

TEST_F(PopAdsTest, EachSlotOpensAVideoAtEveryMultipleOfItsThreshold)
{
    // Ties an event to the slot it counts in and to the number of events between two videos.
    struct Row {
        const char* event;
        engine::Args args;
        size_t slot;
        uint32_t threshold;
    };
    const Row rows[] = {
        {EventName::EVENT_STAGE_SUCCESS_WITH_SINGLE_REWARD, {}, 0, 2},
        {EventName::EVENT_MIX_GUN, {uint32_t(3), false}, 1, 15},
        {EventName::EVENT_GIVEUP_UPGRADE, {}, 2, 2},
        {EventName::EVENT_GET_TASK_REWARD, {}, 3, 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.event);
        // The refresh time is changed between Uninit and Init, so that the start-up finds an old
        // day and clears the counts and the daily number. Each row then begins with the full
        // allowance of ten.
        pops->Uninit();
        Local().PopAdsRefreshTime = 0;  // the last reset was long ago: start-up zeroes everything
        pops->Init();
        ASSERT_EQ(pops->Counts(), (std::vector<uint32_t>{0, 0, 0, 0}));
        watched = 0;
        std::vector<uint32_t> openedAt;
        // Two full rounds and one event more: for merges that is 31 events with videos at 15 and
        // 30. The extra event shows that a count just past a multiple opens nothing.
        for (uint32_t n = 1; n <= 2 * row.threshold + 1; ++n) {
            const uint32_t before = Local().DailyPopAdsNum;
            Raise(row.event, row.args);
            // The daily number rises when a video opens, so comparing it before and after the
            // event gives the exact event that opened one.
            if (Local().DailyPopAdsNum != before) openedAt.push_back(n);
        }
        EXPECT_EQ(openedAt, (std::vector<uint32_t>{row.threshold, 2 * row.threshold}));
        EXPECT_EQ(watched, 2);
        // The other three slots must stay at 0, so an event that counted in the wrong slot is
        // caught.
        std::vector<uint32_t> counts = {0, 0, 0, 0};
        counts[row.slot] = 2 * row.threshold + 1;
        EXPECT_EQ(pops->Counts(), counts) << "the counts go on after a video opens";
    }
}

TEST_F(PopAdsTest, TheFirstMidnightAfterStartUpResetsTheCountsOnce)
{
    constexpr int64_t kEightHours = 8LL * 3600 * 10000000LL;
    // Local 23:59:50. The reset is set for one second past midnight, which gives the 11 s below.
    // Clock and frame time are moved separately in this test.
    engine::Clock::SetFixedUtcNow(engine::DateTime(2026, 3, 10, 23, 59, 50).Ticks() - kEightHours);
    pops->Uninit();
    pops->Init();  // same day as the last reset: the midnight is 11 s away
    Raise(EventName::EVENT_GET_TASK_REWARD);
    Raise(EventName::EVENT_GET_TASK_REWARD);
    Raise(EventName::EVENT_GET_TASK_REWARD);
    ASSERT_EQ(pops->Counts()[3], 3u);
    ASSERT_EQ(Local().DailyPopAdsNum, 1u);

    engine::Clock::SetFixedUtcNow(engine::DateTime(2026, 3, 11, 0, 0, 1).Ticks() - kEightHours);
    // The pinned clock is already past midnight, but the reset hangs on the timer: about 5.4 s of
    // its 11 have run, counting the 24 frames spent on the three events.
    DialogWorld::Frames(1, 5.0);
    EXPECT_EQ(pops->Counts()[3], 3u) << "not before its time";
    // Brings the timer to about 12.4 s, past its 11.
    DialogWorld::Frames(1, 7.0);
    EXPECT_EQ(pops->Counts(), (std::vector<uint32_t>{0, 0, 0, 0}));
    EXPECT_EQ(Local().DailyPopAdsNum, 0u);
    // The reset also stores its own time, so a restart later on this day finds the same day and
    // keeps the counts.
    EXPECT_EQ(Local().PopAdsRefreshTime, DateTimeUtil::GetUnixTimestampByDateTime(engine::DateTime::Now()));
    EXPECT_EQ(std::string(Local().PopAdsSystemCountList), "0|0|0|0");

    // The timer is not armed again: the next midnight passes without a reset.
    Raise(EventName::EVENT_GET_TASK_REWARD);
    engine::Clock::SetFixedUtcNow(engine::DateTime(2026, 3, 12, 0, 0, 5).Ticks() - kEightHours);
    // One frame of a day and ten seconds, long enough for a second timer to fire if there were
    // one. The count of 1 is still there, so a session running over several midnights is reset at
    // the first alone.
    DialogWorld::Frames(1, 86410.0);
    EXPECT_EQ(pops->Counts()[3], 1u);
}

TEST_F(PopAdsTest, TheSwitchOffCountsNothingAndANewDayStartsFromZero)
{
    // The switch is turned off after the proxy has started, which shows that it is read at each
    // event and not once at start-up.
    AppConst::IsOpenPopAds = false;
    Raise(EventName::EVENT_STAGE_SUCCESS_WITH_SINGLE_REWARD);
    Raise(EventName::EVENT_GET_TASK_REWARD);
    EXPECT_EQ(pops->Counts(), (std::vector<uint32_t>{0, 0, 0, 0}));

    AppConst::IsOpenPopAds = true;
    Raise(EventName::EVENT_GET_TASK_REWARD);
    pops->Uninit();
    pops->Init();
    EXPECT_EQ(pops->Counts()[3], 1u) << "same day: the counts are loaded";
    // Moves the clock to the next day before the restart, so Init finds that the last reset was on
    // an earlier day and clears the slots and the daily number.
    engine::Clock::SetFixedUtcNow(LocalNoon(2026, 3, 11));
    pops->Uninit();
    pops->Init();
    EXPECT_EQ(pops->Counts()[3], 0u);
    EXPECT_EQ(Local().DailyPopAdsNum, 0u);
}

}  // namespace
