// The rewarded-video pop-ups in the booted game: offline income with the reward multiplier, the
// speed-up, the air-drop supply of every kind and the free challenge entry. Videos are answered by
// the simulated video SDK from the world's script; banners are read from the facade's log lines
// and publisher events from the SDK call recorder.

#include "tests/support/GameWorld.h"
#include "tests/support/EventRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "collection/economy/BagItem.h"
#include "collection/HallHooks.h"
#include "collection/economy/PlayerMixProxy.h"
#include "collection/economy/PlayerSpeedUpProxy.h"
#include "collection/economy/PlayerSupplyProxy.h"
#include "data/config/AppConst.h"
#include "data/player/ClientDataManager.h"
#include "data/player/GameDB.h"
#include "data/player/PlayerBaseProxy.h"
#include "battle/modes/PlayerBattleProxy.h"
#include "data/player/PlayerKVProxy.h"
#include "data/player/PlayerSimpleData.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/layout/RectTransform.h"
#include "engine/ui/layout/RectTransformUtility.h"
#include "engine/ui/text/Text.h"
#include "framework/util/DateTimeUtil.h"
#include "framework/services/EventManger.h"
#include "framework/services/EventName.h"
#include "framework/util/LanguageUtil.h"
#include "framework/util/StringUtil.h"
#include "framework/ui/PanelManager.h"
#include "hall/videos/MessageChallengeWin.h"
#include "hall/videos/OfflineWin.h"
#include "hall/videos/SpeedUpWin.h"
#include "hall/videos/SupplyWin.h"
#include "sdk/SdkCallRecorder.h"
#include "sdk/video/MultipleRollingBtn.h"
#include "sdk/video/PlayerVideoProxy.h"
#include "tests/support/WorldQueries.h"

namespace {

using gametest::Rec;
using gametest::TextAt;
using engine::Decimal;
using gametest::VideoAnswer;

// Looks the proxy up at each call instead of keeping a reference, because every test builds and
// destroys its own GameWorld and a reference kept from one test could outlive its world.
PlayerBaseProxy& Base()
{
    return *GameDB::Instance().PlayerBaseProxy;
}
PlayerSupplyProxy& Supply()
{
    return *GameDB::Instance().PlayerSupplyProxy;
}
PlayerSpeedUpProxy& SpeedUp()
{
    return *GameDB::Instance().PlayerSpeedUpProxy;
}
PlayerVideoProxy& Video()
{
    return *PlayerVideoProxy::Get();
}

template <class W>
W* Win()
{
    return PanelManager::Instance()->GetWindow<W>();
}

/// A value put back when the scope ends (tuned constants the scene wrote at start).
template <class T>
struct Scoped {
    T& ref;
    T old;
    // The old value is copied in the initialiser list, before the body overwrites the target; the
    // other way round the destructor would put the new value back. The target must outlive this
    // object, as it is held by reference.
    Scoped(T& r, T v) : ref(r), old(r) { ref = v; }
    // Runs on an early return too, so a failed ASSERT in the middle of a test does not leave a
    // tuned constant changed for the tests after it.
    ~Scoped() { ref = old; }
};

/// Debug log lines of the banner facade, in order.
struct BannerLog {
    std::vector<std::string> lines;
    // The sink that was in place before. It still receives each message, and the destructor puts
    // it back.
    engine::Debug::Sink previous;
    BannerLog()
    {
        // The lambda holds this object's address, so the log has to stay where it was built until
        // the destructor restores the earlier sink. Objects of this kind must therefore end in the
        // reverse order of their creation.
        previous = engine::Debug::SetSink([this](engine::LogLevel level, std::string_view m, const engine::Object* o) {
            const std::string line(m);
            // A search for the last match limited to position 0 succeeds only when the line starts
            // with the text, so messages that mention a banner further on are not collected.
            if (line.rfind("ShowBanner", 0) == 0 || line.rfind("HideBanner", 0) == 0) lines.push_back(line);
            if (previous) previous(level, m, o);
        });
    }
    ~BannerLog() { engine::Debug::SetSink(previous); }
};

/// Hall tips pushed while a test runs.
std::vector<int>& PushedTips()
{
    // Function-local and static, so the list outlives a single test; whoever counts tips has to
    // clear it first, as SetUp and the supply loop do.
    static std::vector<int> tips;
    return tips;
}
// A plain function rather than a lambda, so that SetUp and TearDown can each build the same
// handler from its address. Argument 0 of the event is the id of the tip.
void OnPushTip(const engine::Args& args)
{
    PushedTips().push_back(engine::ArgInt(args, 0));
}

// Boots a fresh world to the hall for each test and gives it the steps the scenes share: waiting
// for windows, tapping, reading publisher events and flying a supply offer. The waiting helpers
// return a bool, so a test has to wrap them in ASSERT_TRUE to stop when the wait fails.
class VideoPopups : public ::testing::Test {
protected:
    void SetUp() override
    {
        world = std::make_unique<gametest::GameWorld>(gametest::WithoutPeer());
        ASSERT_TRUE(world->BootToHall());
        world->FinishFirstRunGuide();
        // Collecting starts after the boot and the guide, so publisher events sent during those do
        // not enter the counts the tests make.
        SdkCallRecorder::StartCollecting();
        PushedTips().clear();
        EventManger::Instance().Register(EventName::EVENT_PUSH_HALL_TIP, EventFunc(&OnPushTip));
    }
    void TearDown() override
    {
        // The handler and the recorder are taken down while the world still exists; the world goes
        // last.
        EventManger::Instance().Unregister(EventName::EVENT_PUSH_HALL_TIP, EventFunc(&OnPushTip));
        SdkCallRecorder::StopCollecting();
        world.reset();
    }

    /// Clears the board: its guns' output would add to the gold the offline tests count.
    static void NoBoardOutput()
    {
        PlayerMixProxy& mix = *GameDB::Instance().PlayerMixProxy;
        // Walks the bag slots and destroys the gun in each slot that has one. Guns still waiting
        // for a slot are not visited, which is why DroppedGuns counts those separately.
        for (const auto& slot : mix.BagItems())
            if (slot->IsHaveGun()) mix.DestroyGun(static_cast<int>(slot->Index));
    }
    /// Runs until the window's open animation has ended (its view shown and settled).
    bool Opened(UIWindow* win)
    {
        // Waits for the window to become active, then lets 0.4 s pass for the animation. The state
        // is read again at the end, so a window that showed and closed itself in between gives
        // false.
        if (!world->RunUntil([&] { return win->IsActive(); }, 120, "the pop-up shows")) return false;
        world->RunSeconds(0.4);
        return win->IsActive();
    }
    bool Closed(UIWindow* win)
    {
        // Waits for the UI to be unbound rather than for the window to turn inactive, so a test
        // that goes on to show the same window again starts from a finished close.
        return world->RunUntil([&] { return !win->IsBindUI(); }, 200, "the pop-up closes");
    }
    /// Taps a window's dimmed backdrop through the pointer input, near its lower left corner and
    /// clear of its panel.
    bool TapBackdrop(const std::string& root)
    {
        engine::GameObject* go = gametest::GameWorld::Find(root);
        auto* rt = go ? go->GetComponent<engine::RectTransform>() : nullptr;
        // Reports through ADD_FAILURE and a false result because the fatal ASSERT macros work only
        // in functions returning void.
        if (!rt) {
            ADD_FAILURE() << "no backdrop at " << root;
            return false;
        }
        // Layout is brought up to date first; otherwise the rectangle read next could still be the
        // one from before the last change.
        engine::Canvas::UpdateLayoutAndHits();
        // The point lies 12 units inside the lower left corner in the backdrop's own space. It
        // then goes from local to world to screen coordinates, because the host's tap takes a
        // screen position.
        const glm::vec2 corner = rt->rect().min() + glm::vec2(12.0f, 12.0f);
        const glm::vec3 at = rt->TransformPoint({corner.x, corner.y, 0.0f});
        world->host().Tap(engine::RectTransformUtility::WorldToScreenPoint(nullptr, at, rt));
        // The tap is only queued as input, so a few frames have to run before a test can look at
        // its effect.
        world->RunFrames(4);
        return true;
    }
    /// Runs until the video request has its answer and the loading overlay and the touch blocker
    /// (up while the error toast loads) are gone again.
    bool VideoDone()
    {
        // The answer alone is not enough to go on: while the overlay or the blocker is still up,
        // the next tap of a test could land on it instead of on the window. It waits for an answer
        // of either kind, so the caller still has to check whether the reward came.
        return world->RunUntil(
            [] {
                return !Video().IsRequestPending() && !gametest::GameWorld::Find("Sloading") &&
                       !gametest::GameWorld::Find("ObstructTouch");
            },
            200, "the video answers and the overlay goes");
    }

    bool ToastShows(const std::string& key)
    {
        // Compares with the text the language table gives for the key, so the check does not
        // depend on the wording or on the language in use.
        return world->RunUntil([&] { return TextAt("Toast/Panel/Text") == LanguageUtil::GetLanguage(key); }, 60,
                               "the toast of " + key);
    }

    /// Publisher events of one name sent since the recorder started, as their JSON texts.
    static std::vector<std::string> Events(const std::string& name)
    {
        std::vector<std::string> out;
        // Keeps the order in which the events were sent and matches the event name exactly; the
        // JSON is passed on unparsed.
        for (const auto& e : SdkCallRecorder::CollectedOf("BelvaneManager.SendEvent2")) {
            if (e.name == name) out.push_back(e.json);
        }
        return out;
    }
    static size_t EventCount(const std::string& name, const std::string& part)
    {
        const auto all = Events(name);
        // Counts events whose JSON contains the part, not the occurrences of the part. A part may
        // thus be cut off after the fields a test knows, such as an opening with the item type and
        // name, and still match whatever follows.
        return static_cast<size_t>(
            std::count_if(all.begin(), all.end(), [&](const std::string& j) { return j.find(part) != std::string::npos; }));
    }

    /// Guns the player holds: in the bag (boxes included) and waiting for a slot.
    static size_t DroppedGuns()
    {
        // Both places are added up because a dropped gun may land in a slot or have to wait for
        // one; a test comparing the bag alone would depend on how full it is.
        size_t n = GameDB::Instance().PlayerMixProxy->WaitGuns().size();
        for (const auto& item : GameDB::Instance().PlayerMixProxy->BagItems()) n += item->IsHaveGun() ? 1 : 0;
        return n;
    }

    /// Makes the supply cycle fly one offer of the given kind and taps the flying box.
    void FlyOffer(KongTouSupplyType type)
    {
        // Both ends of the interval are set to 0.1, so the wait is short and does not vary. These
        // values hold until the function returns, which covers the timer start and the flight.
        Scoped<float> lo(AppConst::SupplyIntervalMin, 0.1f), hi(AppConst::SupplyIntervalMax, 0.1f);
        // The first assignment of an empty table only serves to save the real one. The single row
        // set below leaves the roll one possible kind, whatever its weight.
        Scoped<std::vector<SupplyRandomProbabilityItem>> table(AppConst::SupplyRandomProbaility, {});
        SupplyRandomProbabilityItem row;
        row.Type = type;
        row.RandomProbability = 1;
        AppConst::SupplyRandomProbaility = {row};
        // The timer has to start after the constants are replaced, so that it runs with the short
        // interval and the one-row table.
        Supply().BeginShowTimer();
        ASSERT_TRUE(world->RunUntil([] { return Supply().IsCanShowSupply(); }, 60, "an offer flies"));
        // Checked before the window opens, because opening it can still change the kind: a gun
        // offer may turn into the super-gun drop. A failure here leaves only this helper, so
        // callers check the window themselves afterwards.
        ASSERT_EQ(Supply().CurType(), type);
        Supply().DisapperByTouch();
        // False marks an offer taken from the flying box; true is the entry from the auto-merge
        // button, which behaves differently on closing.
        Supply().ShowSupplyWin(false);
    }

    std::unique_ptr<gametest::GameWorld> world;
};

// ---------------------------------------------------------------------------- offline income

TEST_F(VideoPopups, OfflineGoldIsPaidOnceWhenThePopupOpensAndAClosedPopupStaysPaid)
{
    // With an empty board the gold can be compared exactly: whatever is added to the balance from
    // here on comes from the pop-up.
    NoBoardOutput();
    Scoped<int32_t> level(AppConst::ForceWatchVideoStartLevel, 1);  // declines count from level 1
    BannerLog banners;
    auto* win = Win<OfflineWin>();
    const Decimal before = Base().RealGold();
    HallHooks::ShowOffline(Decimal(1000), Decimal(5400));  // the idle economy's opener
    ASSERT_TRUE(Opened(win));
    EXPECT_TRUE(win->IsPaid());
    EXPECT_EQ(Base().RealGold(), before + Decimal(1000));
    EXPECT_TRUE(GameDB::Instance().PlayerMixProxy->IsActiveLoopRunning()) << "the idle output restarted";
    EXPECT_EQ(TextAt("Offline/Panel/OfflineRewardText"), "1K");
    // 5400 seconds are one and a half hours, shown as 01:30:00; the 1000 gold above is shortened
    // to 1K.
    EXPECT_EQ(TextAt("Offline/Panel/OfflineTimeText"), "01:30:00");
    EXPECT_EQ(win->mUIResView()->OfflineThreeCostText->text(), "5");
    EXPECT_EQ(EventCount("gt_get_coins", R"("method":"14")"), 1u) << "reported as offline gold";

    // Closing by the backdrop declines the offer; the gold stays paid.
    const int declined = Video().DidNotWatchVideoCnt();
    ASSERT_TRUE(TapBackdrop("Offline"));
    ASSERT_TRUE(Closed(win));
    // A close without a video counts as one decline. These declines are what later make a forced
    // play due.
    EXPECT_EQ(Video().DidNotWatchVideoCnt(), declined + 1);
    EXPECT_EQ(Base().RealGold(), before + Decimal(1000));
    // One show and one hide for the whole showing, in that order; comparing the full list also
    // catches a banner that is shown twice or left up.
    EXPECT_EQ(banners.lines, (std::vector<std::string>{"ShowBanner True   Offline", "HideBanner True   Offline"}));

    // The next showing pays its own absence.
    win->ShowByReward(Decimal(300), Decimal(400));
    ASSERT_TRUE(Opened(win));
    // 1000 from the first showing plus 300 from this one. The paid state of the first showing must
    // not carry over, or the second sum would be missing.
    EXPECT_EQ(Base().RealGold(), before + Decimal(1300));
}

TEST_F(VideoPopups, ALaterAbsenceWhileThePopupIsOpenReplaysItAndPaysThatAbsenceOnce)
{
    NoBoardOutput();
    gametest::FillProducingSlots(4, 10);
    world->RunFrames(2);
    // Output ticks the board credits meanwhile are counted apart from the offline gold.
    gametest::EventRecorder ticks(EventName::EVENT_ROLE_OUTPUT);
    // Argument 1 of each output event is the gold of that tick. Subtracting the sum from the
    // balance leaves the offline gold, since the guns go on producing while the pop-up is open.
    auto tickGold = [&ticks] {
        Decimal sum = Decimal::Zero;
        for (const auto& args : ticks.calls) sum = sum + engine::ArgDecimal(args, 1);
        return sum;
    };
    auto* win = Win<OfflineWin>();
    // Taken after the recorder exists and with no frames run in between, so no tick falls into the
    // balance without also being in the recorder.
    const Decimal before = Base().RealGold();

    // Four level-10 guns: (4 x 2560) / 5 = 2048 gold a second away.
    world->host().PauseFor(600.0);
    ASSERT_TRUE(Opened(win));
    ASSERT_TRUE(win->IsPaid());
    EXPECT_EQ(TextAt("Offline/Panel/OfflineRewardText"), "1.2M");
    // 600 s x 2048 = 1,228,800 gold, which the label shortens to 1.2M.
    EXPECT_EQ(Base().RealGold() - tickGold(), before + Decimal(1228800));

    // Left open; the next absence replays the opening and pays its own gold, once.
    world->host().PauseFor(7200.0);
    // The window is already active from the first absence, so waiting for that would succeed at
    // once with the old values. The changed reward, 7200 s x 2048 = 14,745,600, shows that the
    // replay has begun.
    ASSERT_TRUE(world->RunUntil([&] { return win->mRewardValue == Decimal(14745600); }, 60, "the pop-up replays"));
    ASSERT_TRUE(Opened(win));
    // An extra second of play gives a repeated payment the time to show up in the sum below.
    world->RunSeconds(1.0);
    EXPECT_TRUE(win->IsActive());
    EXPECT_EQ(TextAt("Offline/Panel/OfflineRewardText"), "14.7M");
    EXPECT_EQ(TextAt("Offline/Panel/OfflineTimeText"), "02:00:00");
    EXPECT_EQ(Base().RealGold() - tickGold(), before + Decimal(1228800) + Decimal(14745600));
    // One report for each absence, so the replay neither skips its report nor sends it twice.
    EXPECT_EQ(EventCount("gt_get_coins", R"("method":"14")"), 2u);
    EXPECT_TRUE(GameDB::Instance().PlayerMixProxy->IsActiveLoopRunning());
}

TEST_F(VideoPopups, TheFirstMultiplierVideoGivesTenTimesAndTheWindowClosesByItself)
{
    NoBoardOutput();
    auto* win = Win<OfflineWin>();
    // The stored value has to be empty at the start, because the expected ratio of ten is that of
    // a player's first offline video; it reads 1 once the video has been watched.
    ASSERT_TRUE(PlayerKVProxy::CurrentGet("OMTN").empty()) << "a player who never watched the offline video";
    const Decimal before = Base().RealGold();
    win->ShowByReward(Decimal(1000), Decimal(900));
    ASSERT_TRUE(Opened(win));
    EXPECT_EQ(win->rewardRatio, 10u);
    MultipleRollingBtn* button = win->mUIResView()->multipleRollingBtn.Get();
    ASSERT_NE(button, nullptr);
    // 1000 gold x 10 is 10,000, written as x10K on the button.
    EXPECT_EQ(button->Reward1Text->text(), "x10K");

    // A failed video: the button can be pressed again and the window stays closable.
    world->video().Push(VideoAnswer::Error);
    ASSERT_TRUE(world->Tap("Offline/Panel/MultipleRollingBtn"));
    ASSERT_TRUE(VideoDone());
    EXPECT_TRUE(win->isCanClickClose);
    EXPECT_TRUE(button->RewardBtnCanvasGroup->blocksRaycasts);
    EXPECT_TRUE(PlayerKVProxy::CurrentGet("OMTN").empty()) << "not watched yet";

    world->video().Push(VideoAnswer::Success);
    ASSERT_TRUE(world->Tap("Offline/Panel/MultipleRollingBtn"));
    // The close lock is the first sign that the video succeeded; a failed one left it open above.
    // The clock is read right after this, so the duration checked below starts at the success.
    ASSERT_TRUE(world->RunUntil([&] { return !win->isCanClickClose; }, 120, "the multiplier video succeeds"));
    const float succeeded = engine::Time::time();
    // The strip rolls: the close buttons and the backdrop do nothing now.
    ASSERT_TRUE(TapBackdrop("Offline"));
    ASSERT_TRUE(world->Tap("Offline/Panel/CloseButton"));
    EXPECT_TRUE(win->IsActive());
    EXPECT_EQ(Base().RealGold(), before + Decimal(1000));
    // Nor does the plain video button: one video reward per showing.
    const int calls = world->video().calls();
    ASSERT_TRUE(world->Tap("Offline/Panel/DoubleButton"));
    // Compares the number of videos requested rather than the gold, so even a video that would pay
    // nothing extra is noticed.
    EXPECT_EQ(world->video().calls(), calls);

    // The multiplied amount comes on top of the gold paid at opening: 1000 + 10 x 1000 = 11,000.
    // The taps above use up part of the rolling time, so they have to stay short enough to fall
    // within it.
    ASSERT_TRUE(world->RunUntil([&] { return Base().RealGold() == before + Decimal(11000); }, 400,
                                "1,000 on opening, 10,000 for the video"));
    EXPECT_NEAR(engine::Time::time() - succeeded, 2.5f, 0.1f) << "the strip rolls 2 s, the result shows 0.5 s";
    ASSERT_TRUE(Closed(win)) << "the window closes by itself";
    // Read again after the close, since leaving the window must not add another payment.
    EXPECT_EQ(Base().RealGold(), before + Decimal(11000));
    EXPECT_EQ(PlayerKVProxy::CurrentGet("OMTN"), "1");
    // The multiplied part has its own method number, 15, apart from the 14 used for the gold paid
    // at opening.
    EXPECT_EQ(EventCount("gt_get_coins", R"("method":"15")"), 1u) << "reported as multiplied offline gold";
}

TEST_F(VideoPopups, ThePlainVideoButtonGivesFiveTimesAndAFailedVideoKeepsTheOffer)
{
    NoBoardOutput();
    auto* win = Win<OfflineWin>();
    const Decimal before = Base().RealGold();
    win->ShowByReward(Decimal(200), Decimal(600));
    ASSERT_TRUE(Opened(win));

    world->video().Push(VideoAnswer::Error);
    ASSERT_TRUE(world->Tap("Offline/Panel/DoubleButton"));
    // The toast is awaited before the overlay check because it is on screen only for a while, and
    // the blocker that VideoDone waits for belongs to its loading.
    ASSERT_TRUE(ToastShows("KEY_TIPS_3"));
    ASSERT_TRUE(VideoDone());
    EXPECT_TRUE(win->IsActive());
    EXPECT_TRUE(win->isCanClickClose);
    EXPECT_EQ(Base().RealGold(), before + Decimal(200));

    world->video().Push(VideoAnswer::Success);
    ASSERT_TRUE(world->Tap("Offline/Panel/DoubleButton"));
    ASSERT_TRUE(Closed(win));
    // 200 at opening and 5 x 200 = 1000 for the video, 1200 in all. The failed attempt before adds
    // nothing and does not use up the offer.
    EXPECT_EQ(Base().RealGold(), before + Decimal(200) + Decimal(1000));
}

TEST_F(VideoPopups, ADueForcedPlayStartsTheMultiplierVideoAfterCountingIt)
{
    NoBoardOutput();
    Scoped<int32_t> level(AppConst::ForceWatchVideoStartLevel, 1);
    // A forced play falls due through a run of declines, so the counter is filled directly instead
    // of closing that many pop-ups. The start level of 1 above lets declines count for this new
    // player.
    for (int i = 0; i < AppConst::TriggerForceWatchVideoCnt; ++i) Video().AddDidNotWatchCnt();
    ASSERT_TRUE(Video().IsNeedForceWatch());
    const int forced = Video().ForceWatchVideoCnt();
    const int calls = world->video().calls();
    auto* win = Win<OfflineWin>();
    const Decimal before = Base().RealGold();
    win->ShowByReward(Decimal(100), Decimal(600));
    // Nothing is tapped and no answer is scripted, so a rise in the call count can only come from
    // the window itself, and the reward relies on the world's default answer being a watched
    // video.
    ASSERT_TRUE(world->RunUntil([&] { return world->video().calls() > calls; }, 200, "the video starts untapped"));
    EXPECT_EQ(Video().ForceWatchVideoCnt(), forced + 1);
    // The declines start again from zero once a forced play is counted, so the next offer is not
    // forced as well.
    EXPECT_EQ(Video().DidNotWatchVideoCnt(), 0);
    ASSERT_TRUE(Closed(win));
    // 100 at opening plus ten times that for the video, 1100 in all. The factor of ten shows that
    // the multiplier video was started and not the five-times one.
    EXPECT_EQ(Base().RealGold(), before + Decimal(100) + Decimal(1000));
}

TEST_F(VideoPopups, ADueForcedPlayStartsTheVideoOfEveryOtherOfferAfterCountingIt)
{
    Scoped<int32_t> level(AppConst::ForceWatchVideoStartLevel, 1);
    int challenges = 0;
    // The open and granted steps are functions so that they run in the loop, after the declines
    // have been filled. The time limits lie a little under the portions, 140 of 150 s for the
    // speed-up and 50 of 60 s for the output boost, because the stock counts down while the scene
    // runs.
    struct Case {
        const char* name;
        UIWindow* win;
        std::function<void()> open;
        std::function<bool()> granted;
    } cases[] = {
        {"speed-up", Win<SpeedUpWin>(), [] { Win<SpeedUpWin>()->Show(); },
         [] { return SpeedUp().RemainingSecond() > 140.0; }},
        {"supply", Win<SupplyWin>(), [this] { FlyOffer(KongTouSupplyType::OutputMuliti); },
         [] { return Supply().RemainingSecond() > 50.0; }},
        {"challenge", Win<MessageChallengeWin>(),
         [&] { Win<MessageChallengeWin>()->ShowByFreeAction([&] { ++challenges; }); }, [&] { return challenges == 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Filled anew for each case, because the forced play of the case before has reset the
        // counter.
        for (int i = 0; i < AppConst::TriggerForceWatchVideoCnt; ++i) Video().AddDidNotWatchCnt();
        ASSERT_TRUE(Video().IsNeedForceWatch());
        const int forced = Video().ForceWatchVideoCnt();
        c.open();
        ASSERT_TRUE(world->RunUntil(c.granted, 300, "the offer's video plays untapped"));
        // Exactly one more forced play for each offer; a window that counted at opening and again
        // at the answer would show two.
        EXPECT_EQ(Video().ForceWatchVideoCnt(), forced + 1);
        ASSERT_TRUE(VideoDone());
        if (c.win->IsActive()) c.win->Hide();  // the speed-up stays open for more
        ASSERT_TRUE(Closed(c.win));
    }
}

// ---------------------------------------------------------------------------- speed-up

TEST_F(VideoPopups, ASpeedUpVideoThatWouldOverflowAsksFirstAndIsCutAtTheCap)
{
    BannerLog banners;
    // Set before the window is shown so that it opens with this stock. A portion is 150 s, so 1400
    // + 150 = 1550 would pass the cap of 1500.
    Rec().SpeedUpRemainingSecond = 1400.0;
    auto* win = Win<SpeedUpWin>();
    win->Show();
    ASSERT_TRUE(Opened(win));
    SpeedUpBhvr* view = win->mUIResView();
    EXPECT_FLOAT_EQ(view->TimeSlider->maxValue(), 1500.0f);
    EXPECT_NEAR(view->TimeSlider->value(), 1400.0f, 1.0f);
    const int calls = world->video().calls();

    ASSERT_TRUE(world->Tap("SpeedUp/Panel/DoubleButton"));
    ASSERT_TRUE(world->RunUntil([] { return gametest::GameWorld::Find("MessageClose/Panel/ConfirmButton"); }, 60));
    EXPECT_EQ(TextAt("MessageClose/Panel/ConentText"), LanguageUtil::GetLanguage("SpeedUpOverflow"));
    // The overflow question has to come before the video; otherwise the player would watch it
    // first and learn of the loss afterwards.
    EXPECT_EQ(world->video().calls(), calls) << "no video before the confirm";
    world->video().Push(VideoAnswer::Success);
    ASSERT_TRUE(world->Tap("MessageClose/Panel/ConfirmButton"));
    // Any value above 1450 can only come from the new portion, since the stock was at most 1400
    // and falls on its own.
    ASSERT_TRUE(world->RunUntil([] { return SpeedUp().RemainingSecond() > 1450.0; }, 200, "the portion lands"));
    EXPECT_LE(SpeedUp().RemainingSecond(), 1500.0);
    EXPECT_GE(SpeedUp().RemainingSecond(), 1498.0) << "cut at the cap, minus the seconds counted since";
    // The bar follows the stock while the pop-up stays open.
    world->RunFrames(2);
    EXPECT_TRUE(win->IsActive());
    EXPECT_NEAR(view->TimeSlider->value(), static_cast<float>(SpeedUp().RemainingSecond()), 1.0f);
    // The expected labels are written out rather than computed, so a mistake in the formatting is
    // not repeated here. For example 24 x 60 + 58 = 1498. The conversion to int drops the
    // fraction, so 1498.7 s is looked up as 1498.
    const std::map<int, std::string> shown = {{1498, "24:58"}, {1499, "24:59"}, {1500, "25:00"}};
    // Stops the test when the second is not in the table; the lookup by at() below would otherwise
    // throw.
    ASSERT_EQ(shown.count(static_cast<int>(SpeedUp().RemainingSecond())), 1u) << SpeedUp().RemainingSecond();
    EXPECT_EQ(view->TimeText->text(), shown.at(static_cast<int>(SpeedUp().RemainingSecond())));

    ASSERT_TRUE(world->Tap("SpeedUp/Panel/CloseButton"));
    ASSERT_TRUE(Closed(win));
    EXPECT_EQ(banners.lines, (std::vector<std::string>{"ShowBanner True   AddSpeed", "HideBanner True   AddSpeed"}));
}

TEST_F(VideoPopups, BuyingSpeedUpChecksTheDiamondsAtTheTapAndAgainAtTheConfirm)
{
    auto* win = Win<SpeedUpWin>();
    win->Show();
    ASSERT_TRUE(Opened(win));

    // 19 diamonds: the toast and nothing else, not even the overflow question.
    Rec().Gem = 19;
    Rec().SpeedUpRemainingSecond = 1400.0;
    ASSERT_TRUE(world->Tap("SpeedUp/Panel/BuyButton"));
    // A portion costs 20 diamonds, so 19 is one short. The stock would overflow as well, which
    // shows that the diamonds are checked before the question is asked.
    ASSERT_TRUE(ToastShows("10002"));
    EXPECT_EQ(gametest::GameWorld::Find("MessageClose/Panel/ConfirmButton"), nullptr);
    EXPECT_EQ(Rec().Gem, 19u);
    EXPECT_LT(SpeedUp().RemainingSecond(), 1401.0);

    // Enough diamonds and room for a portion: bought at once, the pop-up stays.
    Rec().Gem = 45;
    Rec().SpeedUpRemainingSecond = 0.0;
    ASSERT_TRUE(world->Tap("SpeedUp/Panel/BuyButton"));
    EXPECT_NEAR(SpeedUp().RemainingSecond(), 150.0, 1.0);
    // 45 - 20 = 25 diamonds, which is still enough for the overflowing purchase further down.
    EXPECT_EQ(Rec().Gem, 25u);
    EXPECT_TRUE(win->IsActive());
    EXPECT_EQ(EventCount("gt_cost_coins", R"("method":"5")"), 1u);

    // An overflowing purchase asks; diamonds spent before the confirm buy nothing.
    Rec().SpeedUpRemainingSecond = 1400.0;
    ASSERT_TRUE(world->Tap("SpeedUp/Panel/BuyButton"));
    ASSERT_TRUE(world->RunUntil([] { return gametest::GameWorld::Find("MessageClose/Panel/ConfirmButton"); }, 60));
    // Brings the 25 diamonds down to 15 while the question is open. The tap was allowed with 25,
    // so only a second check at the confirm can refuse the purchase.
    Base().CostDiamond(10);
    ASSERT_TRUE(world->Tap("MessageClose/Panel/ConfirmButton"));
    ASSERT_TRUE(ToastShows("10002"));
    EXPECT_EQ(Rec().Gem, 15u);
    EXPECT_LT(SpeedUp().RemainingSecond(), 1401.0);
    // Still the one report from the earlier purchase: the refused one must neither charge nor
    // report.
    EXPECT_EQ(EventCount("gt_cost_coins", R"("method":"5")"), 1u);
}

// ---------------------------------------------------------------------------- supply

TEST_F(VideoPopups, EverySupplyKindIsGrantedForAVideoAndForDiamonds)
{
    auto* win = Win<SupplyWin>();
    // One way of taking one kind of offer, with what it must add. The two event texts are searched
    // for as parts, so they may be incomplete JSON.
    struct Case {
        KongTouSupplyType type;
        bool diamonds;
        size_t guns;       // air-drop guns added
        double output;     // output boost seconds added
        int tip;           // hall tip pushed, 0 for none
        std::string item;  // the item event, empty for none
        std::string drop;  // the air-drop event
    };
    const std::string gun = std::to_string(AppConst::SupplyGunId), out = std::to_string(AppConst::MulitOutputId);
    const std::string mix = std::to_string(AppConst::AutoMixId);
    // Method 3 in the drop event stands for a video and 2 for diamonds. The attachment's video row
    // matches only the end of the event and leaves the item name open.
    const Case cases[] = {
        {KongTouSupplyType::Gun, false, 4, 0, 0, R"({"item_type":"8","item_name":")" + gun,
         R"({"item_name":")" + gun + R"(","method":"3"})"},
        {KongTouSupplyType::Gun, true, 4, 0, 0, R"({"item_type":"8","item_name":")" + gun,
         R"({"item_name":")" + gun + R"(","method":"2"})"},
        {KongTouSupplyType::OutputMuliti, false, 0, 60, static_cast<int>(AppConst::MulitOutputId), R"({"item_type":"7")",
         R"({"item_name":")" + out + R"(","method":"3"})"},
        {KongTouSupplyType::OutputMuliti, true, 0, 60, static_cast<int>(AppConst::MulitOutputId), R"({"item_type":"7")",
         R"({"item_name":")" + out + R"(","method":"2"})"},
        {KongTouSupplyType::AutoMix, false, 0, 0, static_cast<int>(AppConst::AutoMixId),
         R"({"item_type":"9","item_name":")" + mix, R"({"item_name":")" + mix + R"(","method":"3"})"},
        {KongTouSupplyType::AutoMix, true, 0, 0, static_cast<int>(AppConst::AutoMixId),
         R"({"item_type":"9","item_name":")" + mix, R"({"item_name":")" + mix + R"(","method":"2"})"},
        {KongTouSupplyType::Mountings, false, 0, 0, 0, R"({"item_type":"11")", R"(","method":"3"})"},
        // An attachment bought with diamonds reports the drop as id 0 and no item.
        {KongTouSupplyType::Mountings, true, 0, 0, 0, "", R"({"item_name":"0","method":"2"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.type)) + (c.diamonds ? " for diamonds" : " for a video"));
        // Restarting the recorder sets the publisher events apart by case, which the counts of
        // exactly one below depend on.
        SdkCallRecorder::StopCollecting();
        SdkCallRecorder::StartCollecting();
        PushedTips().clear();
        Rec().Gem = 100;
        Rec().SupplyAutoMixSecond = 0;  // no auto-merge offer comes while one runs
        NoBoardOutput();                // nothing for an auto merge to merge: no new-gun pop-up over the offer
        // The baselines are read after the board is cleared and before the offer flies. Boost time
        // carries over between cases: the second output case starts with what is left of the first
        // 60 s and must end 60 s higher.
        const size_t guns = DroppedGuns();
        const double output = Supply().RemainingSecond();
        const double automix = Supply().AutoMixRemainSecond();
        FlyOffer(c.type);
        ASSERT_TRUE(Opened(win));
        EXPECT_EQ(win->curType, c.type);
        EXPECT_EQ(TextAt("Supply/Panel/SupplyTypeText"), LanguageUtil::GetLanguage(SupplyWin::TextKey(c.type)));
        EXPECT_EQ(TextAt("Supply/Panel/TitleBar/Title"), LanguageUtil::GetLanguage(SupplyWin::TitleKey(c.type)));
        EXPECT_EQ(TextAt("Supply/Panel/DiamondButton/DiamondCostText"), "20");
        EXPECT_EQ(gametest::GameWorld::Find("Supply/Panel/SuperGunObj"), nullptr);
        if (c.diamonds) {
            ASSERT_TRUE(world->Tap("Supply/Panel/DiamondButton"));
        } else {
            world->video().Push(VideoAnswer::Success);
            ASSERT_TRUE(world->Tap("Supply/Panel/FreeButton"));
        }
        ASSERT_TRUE(Closed(win));
        EXPECT_EQ(Rec().Gem, c.diamonds ? 80u : 100u);
        EXPECT_EQ(DroppedGuns(), guns + c.guns);
        // The 3 s of tolerance cover the time that runs off between the baseline and this check.
        EXPECT_NEAR(Supply().RemainingSecond(), output + c.output, 3.0);
        const double automixAdded = c.type == KongTouSupplyType::AutoMix ? AppConst::SupplyAutoMixDuration : 0;
        EXPECT_NEAR(Supply().AutoMixRemainSecond(), automix + automixAdded, 3.0);
        EXPECT_EQ(PushedTips(), c.tip ? std::vector<int>{c.tip} : std::vector<int>{});
        // The total is checked along with the matching count, so a second drop event with other
        // contents fails as well.
        EXPECT_EQ(Events("gt_airdrop").size(), 1u);
        EXPECT_EQ(EventCount("gt_airdrop", c.drop), 1u);
        EXPECT_EQ(Events("gt_get_item").size(), c.item.empty() ? 0u : 1u);
        if (!c.item.empty()) {
            EXPECT_EQ(EventCount("gt_get_item", c.item), 1u);
        }
        EXPECT_NE(Supply().KongTouTimer(), nullptr) << "taking an offer restarts the cycle";
        world->RunSeconds(1.0);  // the reward pop-up of an attachment closes for the player
    }
}

// Follows the super-gun drop through its two ways in: converted from a gun offer after enough
// refusals, then rolled directly once unlocked.
TEST_F(VideoPopups, AGunOfferAfterFiveRefusalsTodayBecomesTheSuperGunDrop)
{
    // Writes the refusals into the store instead of declining five offers. The time stamp belongs
    // with the count, because only refusals from today are considered.
    PlayerKVProxy::CurrentSet(PlayerKVProxy::KVKey::PlayerDontGetGunSupply, "5");
    PlayerKVProxy::CurrentSet(PlayerKVProxy::KVKey::PlayerDontGetGunSupplyTime, std::to_string(DateTimeUtil::GetTimeNow()));
    ASSERT_TRUE(Supply().IsCanShowSuperGunSupply());
    auto* win = Win<SupplyWin>();
    const size_t guns = DroppedGuns();
    FlyOffer(KongTouSupplyType::Gun);
    ASSERT_TRUE(Opened(win));
    // FlyOffer has already checked that a plain gun was flying, so the change to the super gun
    // happened while the window opened. The window and the proxy must agree on the new kind.
    EXPECT_EQ(win->curType, KongTouSupplyType::SuperGun);
    EXPECT_EQ(Supply().CurType(), KongTouSupplyType::SuperGun);
    EXPECT_EQ(PlayerKVProxy::CurrentGet(PlayerKVProxy::KVKey::IsTriggerSuperGunSupply), "1");
    EXPECT_EQ(TextAt("Supply/Panel/SupplyTypeText"), LanguageUtil::GetLanguage("SupplySuperGun"));
    EXPECT_EQ(TextAt("Supply/Panel/TitleBar/Title"), LanguageUtil::GetLanguage("SupplySuperGunTitle"));
    EXPECT_NE(gametest::GameWorld::Find("Supply/Panel/SuperGunObj"), nullptr) << "the super-gun decoration";

    world->video().Push(VideoAnswer::Success);
    ASSERT_TRUE(world->Tap("Supply/Panel/FreeButton"));
    ASSERT_TRUE(Closed(win));
    // A super-gun drop gives six guns, against four for the plain one.
    EXPECT_EQ(DroppedGuns(), guns + 6);
    const std::string id = std::to_string(AppConst::SupplySuperGunId);
    EXPECT_EQ(EventCount("gt_get_item", R"({"item_type":"8","item_name":")" + id), 1u);
    EXPECT_EQ(EventCount("gt_airdrop", R"({"item_name":")" + id + R"(","method":"3"})"), 1u);

    // Unlocked for good: super-gun offers now come by the roll, here taken for diamonds.
    Rec().Gem = 30;
    FlyOffer(KongTouSupplyType::SuperGun);
    ASSERT_TRUE(Opened(win));
    EXPECT_EQ(win->curType, KongTouSupplyType::SuperGun);
    EXPECT_NE(gametest::GameWorld::Find("Supply/Panel/SuperGunObj"), nullptr);
    ASSERT_TRUE(world->Tap("Supply/Panel/DiamondButton"));
    ASSERT_TRUE(Closed(win));
    EXPECT_EQ(Rec().Gem, 10u);
    // Six more from the second drop. The recorder was not restarted, so the item events below add
    // up to two, while the method tells the diamond drop from the video drop.
    EXPECT_EQ(DroppedGuns(), guns + 12);
    EXPECT_EQ(EventCount("gt_get_item", R"({"item_type":"8","item_name":")" + id), 2u);
    EXPECT_EQ(EventCount("gt_airdrop", R"({"item_name":")" + id + R"(","method":"2"})"), 1u);
}

TEST_F(VideoPopups, DecliningASupplyCountsARefusalAndRestartsTheCycleButNotFromTheAutoMergeButton)
{
    Scoped<int32_t> level(AppConst::ForceWatchVideoStartLevel, 1);
    auto* win = Win<SupplyWin>();
    FlyOffer(KongTouSupplyType::Gun);
    ASSERT_TRUE(Opened(win));
    // Opening an offer leaves no timer running, so a new box cannot fly over the window; closing
    // it or taking the offer starts the cycle again.
    EXPECT_EQ(Supply().KongTouTimer(), nullptr) << "the cycle waits for the pop-up";
    // A failed video grants nothing and keeps the offer.
    const size_t guns = DroppedGuns();
    world->video().Push(VideoAnswer::Error);
    ASSERT_TRUE(world->Tap("Supply/Panel/FreeButton"));
    // The overlay and blocker of the failed video must be gone before the close button is tapped.
    ASSERT_TRUE(VideoDone());
    EXPECT_TRUE(win->IsActive());
    EXPECT_EQ(DroppedGuns(), guns);

    // Read after the failed video, so the single step expected below comes from the close and not
    // from the failure.
    const int refusals = Supply().GetPlayerDontGetGunSupplyCount();
    const int declined = Video().DidNotWatchVideoCnt();
    ASSERT_TRUE(world->Tap("Supply/Panel/CloseButton"));
    ASSERT_TRUE(Closed(win));
    EXPECT_EQ(Supply().GetPlayerDontGetGunSupplyCount(), refusals + 1);
    EXPECT_NE(Supply().KongTouTimer(), nullptr) << "the next offer is on its way";
    EXPECT_EQ(Video().DidNotWatchVideoCnt(), declined + 1);

    // From the auto-merge button: the auto-merge supply; closing leaves the cycle and the count alone.
    const auto timer = Supply().KongTouTimer();
    Supply().ShowSupplyWin(true);
    ASSERT_TRUE(Opened(win));
    EXPECT_TRUE(win->isEnterByAutoMix);
    EXPECT_EQ(win->curType, KongTouSupplyType::AutoMix);
    EXPECT_EQ(TextAt("Supply/Panel/SupplyTypeText"), LanguageUtil::GetLanguage("SupplyAutoMix"));
    ASSERT_TRUE(world->Tap("Supply/Panel/CloseButton"));
    ASSERT_TRUE(Closed(win));
    EXPECT_EQ(Supply().GetPlayerDontGetGunSupplyCount(), refusals + 1);
    // Compares the timer with the one saved before rather than merely checking that one exists: a
    // restarted cycle would have a new timer and would push the next offer back.
    EXPECT_EQ(Supply().KongTouTimer(), timer);

    // Taken for a video it adds auto-merge time and points the hall tip at it.
    const double automix = Supply().AutoMixRemainSecond();
    Supply().ShowSupplyWin(true);
    ASSERT_TRUE(Opened(win));
    world->video().Push(VideoAnswer::Success);
    ASSERT_TRUE(world->Tap("Supply/Panel/FreeButton"));
    ASSERT_TRUE(Closed(win));
    EXPECT_NEAR(Supply().AutoMixRemainSecond(), automix + AppConst::SupplyAutoMixDuration, 2.0);
    // One tip in the whole test: neither the failed video nor the two closes before may push any.
    EXPECT_EQ(PushedTips(), std::vector<int>{static_cast<int>(AppConst::AutoMixId)});
    EXPECT_EQ(Supply().KongTouTimer(), timer);
}

// ---------------------------------------------------------------------------- free challenge

TEST_F(VideoPopups, TheFreeChallengeFlagHoldsFromTheVideoPressUntilTheClose)
{
    auto* win = Win<MessageChallengeWin>();
    PlayerBattleProxy& battle = *GameDB::Instance().PlayerBattleProxy;
    int started = 0;
    // The expectation inside the action reads the flag at the moment the challenge starts.
    // Checking after the close would be too late, as the flag is cleared by then.
    win->ShowByFreeAction([&] {
        EXPECT_TRUE(battle.isWillToChallengeByFree) << "set while the challenge starts";
        ++started;
    });
    ASSERT_TRUE(Opened(win));
    EXPECT_FALSE(battle.isWillToChallengeByFree);

    world->video().Push(VideoAnswer::Error);
    ASSERT_TRUE(world->Tap("MessageChallenge/Panel/FreeButton"));
    // Read straight after the tap, before the answer is awaited: the flag is raised by the press
    // and not by the success of the video.
    EXPECT_TRUE(battle.isWillToChallengeByFree);
    ASSERT_TRUE(VideoDone());
    EXPECT_TRUE(win->IsActive());
    EXPECT_TRUE(battle.isWillToChallengeByFree) << "a failed video keeps the flag until the close";
    EXPECT_EQ(started, 0);
    // Coming back to the game meanwhile pays the offline gold without opening its pop-up.
    Rec().GuideStep = 4;
    GameDB::Instance().PlayerMixProxy->OnRefreshActiveData();
    world->host().PauseFor(90.0);
    world->RunFrames(30);
    // With the flag set, the return from 90 s away must not put a second window over the
    // challenge; the report below shows that the gold was still paid.
    EXPECT_FALSE(Win<OfflineWin>()->IsBindUI());
    EXPECT_EQ(EventCount("gt_get_coins", R"("method":"14")"), 1u) << "paid and reported directly";
    ASSERT_TRUE(world->Tap("MessageChallenge/Panel/CloseButton"));
    ASSERT_TRUE(Closed(win));
    // The flag has to fall when the window closes without a watched video, or a later challenge
    // would be taken for a free one.
    EXPECT_FALSE(battle.isWillToChallengeByFree);

    win->ShowByFreeAction([&] { ++started; });
    ASSERT_TRUE(Opened(win));
    world->video().Push(VideoAnswer::Success);
    ASSERT_TRUE(world->Tap("MessageChallenge/Panel/FreeButton"));
    ASSERT_TRUE(Closed(win));
    // The failed first showing did not run its action, so the one start comes from the second
    // showing.
    EXPECT_EQ(started, 1);
    EXPECT_FALSE(battle.isWillToChallengeByFree);
}

}  // namespace
