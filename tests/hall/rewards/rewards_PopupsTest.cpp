// The reward and upsell pop-ups in the booted game over the hall: what each shows, which action
// runs for which button and video answer, and the order of the new-gun and level-up pop-ups.

#include "tests/support/GameWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "collection/economy/BagItem.h"
#include "collection/HallHooks.h"
#include "collection/economy/PlayerMixProxy.h"
#include "data/config/AppConst.h"
#include "data/config/ErrorCode.h"
#include "data/config/ConfigTables.h"
#include "data/config/GameConfigManager.h"
#include "data/player/ClientDataManager.h"
#include "data/player/GameDB.h"
#include "data/player/PlayerBaseProxy.h"
#include "data/player/PlayerSimpleData.h"
#include "engine/anim/Animator.h"
#include "engine/bridge/DesktopMiCaller.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/data/NumberText.h"
#include "engine/resources/ResourceFolder.h"
#include "engine/ui/text/Text.h"
#include "framework/services/EventManger.h"
#include "framework/services/EventName.h"
#include "framework/util/LanguageUtil.h"
#include "framework/ui/PanelManager.h"
#include "framework/ui/UITools.h"
#include "hall/rewards/CommonRewardWin.h"
#include "hall/rewards/FreeGoldWin.h"
#include "hall/rewards/FreeGunUpWin.h"
#include "hall/rewards/GunUnlockWin.h"
#include "hall/rewards/LevelUpWin.h"
#include "sdk/AdTools.h"
#include "sdk/video/PlayerVideoProxy.h"

namespace {

using engine::Decimal;
using gametest::VideoAnswer;

// Drives the booted game through taps, hooks and direct window calls, and checks what the reward
// and upsell windows show, pay and run. SetUp builds a new world in the hall; a test then arranges
// the player's state, scripts the video answer ahead of the tap or opening that plays it, and
// waits with Opened or Closed, since windows load and animate over many frames. Balances come in
// two forms: RealGold and RealDiamond move when a reward is granted, while Gold and Diamond lag
// behind until the level-up's fly effects have released the held-back part.
class RewardPopups : public ::testing::Test {
protected:
    void SetUp() override
    {
        world = std::make_unique<gametest::GameWorld>();
        // The simulated video SDK answers with the world's scripted answers.
        engine::DesktopMiCaller::Register()->ResetForTests();
        // A fatal failure here makes googletest skip the test body, so the tests can rely on a
        // hall that is up and on both pointers being set.
        ASSERT_TRUE(world->BootToHall());
        world->FinishFirstRunGuide();
        // Borrowed pointers, fetched again for each test after the boot. They must not be used
        // once the world is gone.
        base = GameDB::Instance().PlayerBaseProxy.get();
        video = PlayerVideoProxy::Get().get();
        ASSERT_NE(base, nullptr);
        ASSERT_NE(video, nullptr);
    }
    void TearDown() override { world.reset(); }

    template <class T>
    static T* Win()
    {
        return PanelManager::Instance()->GetWindow<T>();
    }
    /// Runs until the window shows and its opening has ended (nothing left to animate in).
    bool Opened(UIWindow* win, const char* what)
    {
        // A window becomes active before its opening animation ends, so this alone is too early
        // for a test that taps or reads settled values.
        if (!world->RunUntil([&] { return win->IsActive(); }, 300, what)) return false;
        world->RunSeconds(1.0);
        // Asked a second time because a window may have closed itself during the extra second;
        // such a window counts as not opened.
        return win->IsActive();
    }
    bool Closed(UIWindow* win, const char* what)
    {
        // Waits for the view to be unbound rather than for the window to turn inactive. A window
        // that has no view bound already meets the condition, so a true result does not prove that
        // it was ever open.
        return world->RunUntil([&] { return !win->IsBindUI(); }, 300, what);
    }
    /// Replaces one row of the level table for this world (a row the content does not have).
    static void SetLevelRow(uint32_t level, std::vector<int32_t> ids, std::vector<Decimal> counts)
    {
        GameConfigManager& cfg = GameConfigManager::Instance();
        // Works on a copy of the whole table and swaps the pointer at the end, so the table loaded
        // from the content is not altered. Row pointers taken earlier still point into the old
        // table; fetch them again after this call.
        auto table = std::make_shared<Configs::CfgPlayerLevel>(*cfg.CfgPlayerLevel);
        // Starts from the existing row so that the fields not replaced here, such as the
        // experience for the next level, keep their values. The level must already have a row, as
        // the result is dereferenced unchecked.
        Configs::PlayerLevelData row = *table->Item(std::to_string(level));
        // The two lists are parallel: counts[i] is the amount of ids[i], so callers pass the same
        // number of entries in both.
        row.rewards = std::move(ids);
        row.num = std::move(counts);
        table->Add(std::to_string(level), row);
        cfg.CfgPlayerLevel = table;
    }
    /// Raises the player to the next level the way a merge does (its rewards granted held back).
    void LevelUpOnce()
    {
        const uint32_t level = base->Level();
        // The row of the current level holds the experience needed to leave it, while the rewards
        // come from the row of the level reached. Going from 1 to 2 reads the threshold from row 1
        // and pays row 2.
        const Configs::PlayerLevelData* row = GameConfigManager::Instance().CfgPlayerLevel->Item(std::to_string(level));
        ASSERT_NE(row, nullptr);
        // Adds just the missing part: with 100 needed and 30 already held it adds 70. Adding the
        // full threshold could leave experience over, and the tests count on rising exactly one
        // level.
        base->AddExp(Decimal::SaturatingSubtract(row->nextLevelExp, base->Exp()));
        ASSERT_EQ(base->Level(), level + 1);
    }
    /// Raises the player to the level from which declined offers count.
    void ReachForceLevel()
    {
        while (base->Level() < static_cast<uint32_t>(AppConst::ForceWatchVideoStartLevel)) LevelUpOnce();
        base->ShowFollowUp();
    }
    /// Makes the next opening offer force its video (player level and declined offers).
    void MakeForcedVideoDue()
    {
        // The level has to come first, because declines count from that level on.
        ReachForceLevel();
        for (int i = 0; i < AppConst::TriggerForceWatchVideoCnt; ++i) video->AddDidNotWatchCnt();
        // Proves the setup itself, so that a later check that no forced video ran cannot pass
        // merely because none was due.
        ASSERT_TRUE(video->IsNeedForceWatch());
    }
    static std::string CellText(const std::vector<engine::Ref<ItemBaseView>>& cells, size_t i)
    {
        return cells[i]->NameAndCntText->text();
    }
    static int ShownCells(const std::vector<engine::Ref<ItemBaseView>>& cells)
    {
        int shown = 0;
        // Reads the cell's own active flag, not the one that also depends on its parents, so the
        // count reflects which cells the window switched on.
        for (const auto& c : cells) shown += c->gameObject()->activeSelf() ? 1 : 0;
        return shown;
    }

    std::unique_ptr<gametest::GameWorld> world;
    PlayerBaseProxy* base = nullptr;
    PlayerVideoProxy* video = nullptr;
};

// ----------------------------------------------------------------------------- common reward

TEST_F(RewardPopups, CommonRewardFillsAsManyCellsAsItHasAndHidesTheRest)
{
    // The window object is the same for all three cases. The view has five cells, so the seven-id
    // case checks that the surplus is dropped, and going from three shown cells to five checks
    // that hidden ones are switched on again.
    CommonRewardWin* win = Win<CommonRewardWin>();
    ASSERT_NE(win, nullptr);
    struct Case {
        std::vector<uint32_t> ids;
        int shown;
    } cases[] = {
        {{100001, 100002, 100006}, 3},
        {{100001, 100002, 100006, 100004, 100010}, 5},
        {{100001, 100002, 100006, 100004, 100010, 100005, 100008}, 5},
    };
    for (const Case& c : cases) {
        // Every cell but the first gets 250, which gives one run both forms of the count text:
        // empty for 1 and "x250" for the rest.
        std::vector<Decimal> counts(c.ids.size(), Decimal(250));
        counts[0] = Decimal(1);
        int got = 0;
        // The callback holds a reference to got, a local of this iteration, so the window has to
        // run or drop it before the iteration ends. The tap below sees to that.
        UITools::ShowCommonReward(c.ids, counts, [&] { ++got; });
        ASSERT_TRUE(Opened(win, "the common reward shows"));
        CommonRewardBhvr* view = win->mUIResView();
        ASSERT_EQ(view->ItemBaseViews.size(), 5u);
        EXPECT_EQ(ShownCells(view->ItemBaseViews), c.shown) << c.ids.size() << " ids";
        EXPECT_EQ(CellText(view->ItemBaseViews, 0), "") << "a count of 1 shows the icon alone";
        EXPECT_EQ(CellText(view->ItemBaseViews, 1), "x250");
        EXPECT_FALSE(view->BoxObj->activeSelf());
        EXPECT_FALSE(view->MountingsExtraObj->activeSelf());
        EXPECT_EQ(view->ani->GetCurrentAnimatorStateInfo(0).name, "Open");
        EXPECT_EQ(view->ParticleCanvasGroup->alpha, 0.0f);

        ASSERT_TRUE(world->Tap("CommonReward/Panel/GetButton"));
        // No close animation: the view is gone within the tap.
        EXPECT_FALSE(win->IsBindUI());
        EXPECT_EQ(got, 1);
        // Called directly because the view is gone and there is no button left to tap. A second
        // click that arrives late must find the action already spent.
        win->OnClickGetButton();
        EXPECT_EQ(got, 1) << "the get action runs once";
    }
}

TEST_F(RewardPopups, CommonRewardFromABoxPlaysTheBoxOpening)
{
    CommonRewardWin* win = Win<CommonRewardWin>();
    win->ShowByRewardFromBox({100002}, {Decimal(30)}, {});
    // Waits for the window alone instead of using Opened, whose extra second could carry the
    // animator past the box opening that is checked below.
    ASSERT_TRUE(world->RunUntil([&] { return win->IsActive(); }, 300, "the box reward shows"));
    CommonRewardBhvr* view = win->mUIResView();
    EXPECT_TRUE(view->BoxObj->activeSelf());
    EXPECT_EQ(view->ParticleCanvasGroup->alpha, 1.0f);
    EXPECT_EQ(view->ani->GetCurrentAnimatorStateInfo(0).name, "Openbox");
    EXPECT_TRUE(win->IsShowBox());
    ASSERT_TRUE(world->Tap("CommonReward/Panel/GetButton"));
    EXPECT_FALSE(win->IsBindUI());
}

TEST_F(RewardPopups, TheAttachmentSupplyAndTheEconomyHookOpenIt)
{
    CommonRewardWin* win = Win<CommonRewardWin>();
    int got = 0;
    // The hook takes the id as text, and the window ends up with the number 300011.
    HallHooks::ShowCommonReward("300011", Decimal(1), [&] { ++got; });
    ASSERT_TRUE(Opened(win, "the attachment reward shows"));
    ASSERT_EQ(win->Ids(), std::vector<uint32_t>{300011});
    EXPECT_EQ(got, 0) << "nothing runs before the player collects";
    ASSERT_TRUE(world->Tap("CommonReward/Panel/GetButton"));
    EXPECT_EQ(got, 1);
}

TEST_F(RewardPopups, AttachmentBoxShowsTheExtraOfferAndReopensWithTheExtraAttachments)
{
    CommonRewardWin* win = Win<CommonRewardWin>();
    // Three white attachments (colour 1) and one extra: the tag follows the first main one.
    int got = 0, extra = 0, hidden = 0, extraGot = 0;
    // The arguments are the main ids, the extra ids, then the get, extra and hide actions.
    // Separate counters for the actions show not just that one ran but that the others did not.
    win->ShowByMountingsBox(
        {300011, 300021, 300031}, {300042}, [&] { ++got; }, [&] { ++extra; }, [&] { ++hidden; });
    ASSERT_TRUE(Opened(win, "the attachment box shows"));
    CommonRewardBhvr* view = win->mUIResView();
    EXPECT_TRUE(view->MountingsExtraObj->activeSelf());
    EXPECT_TRUE(view->MountingsExtraWhiteTag->activeSelf());
    EXPECT_FALSE(view->MountingsExtraGreenTag->activeSelf());
    EXPECT_EQ(view->MountingsExtraCntText->text(), "x1");
    EXPECT_EQ(ShownCells(view->ItemBaseViews), 3);
    // The box is given ids without amounts, so the window has to supply a count of 1 for each of
    // the three.
    EXPECT_EQ(win->Counts(), std::vector<Decimal>(3, Decimal(1)));

    ASSERT_TRUE(world->Tap("CommonReward/Panel/MountingsExtraObj/MountingsExtraButton"));
    EXPECT_EQ(extra, 1);
    EXPECT_TRUE(win->IsActive()) << "the extra button leaves the box open";

    // The extra video paid: the box closes without its hide action and opens with the extras.
    win->ShowByMountingsBoxExtra({300042, 300052}, [&] { ++extraGot; });
    // Still zero straight after the call: replacing the box with its extras is not treated as the
    // player closing it.
    EXPECT_EQ(hidden, 0);
    ASSERT_TRUE(Opened(win, "the extra attachments show"));
    // Fetched again because the window has been closed and opened since; the earlier pointer
    // belongs to the previous opening.
    view = win->mUIResView();
    EXPECT_FALSE(view->MountingsExtraObj->activeSelf());
    EXPECT_EQ(ShownCells(view->ItemBaseViews), 2);
    EXPECT_EQ(win->Ids(), (std::vector<uint32_t>{300042, 300052}));
    ASSERT_TRUE(world->Tap("CommonReward/Panel/GetButton"));
    EXPECT_EQ(extraGot, 1);
    // The first box's get action was dropped when the extras replaced it. Collecting the extras
    // runs the new action alone.
    EXPECT_EQ(got, 0);
    EXPECT_EQ(hidden, 0);
}

TEST_F(RewardPopups, TheBoxHideActionRunsBeforeItsGetAction)
{
    CommonRewardWin* win = Win<CommonRewardWin>();
    std::string order;
    // Both actions append to one string, so the final text records their order as well as how
    // often each ran. A second run of either would lengthen it.
    win->ShowByMountingsBox(
        {300011}, {}, [&] { order += "get"; }, {}, [&] { order += "hide,"; });
    ASSERT_TRUE(Opened(win, "the attachment box shows"));
    ASSERT_TRUE(world->Tap("CommonReward/Panel/GetButton"));
    EXPECT_EQ(order, "hide,get");
}

// ----------------------------------------------------------------------------- level-up

TEST_F(RewardPopups, LevelUpReleasesTheHeldBackRewardsAndDoublesThemAfterAVideo)
{
    // The row has to be replaced before the level rises, because the rewards are granted at that
    // moment and not when the pop-up opens.
    SetLevelRow(2, {static_cast<int32_t>(AppConst::GoldId), static_cast<int32_t>(AppConst::DiamondId)},
                {Decimal(500), Decimal(10)});
    const Decimal gold0 = base->RealGold();
    const uint64_t diamond0 = base->RealDiamond();
    LevelUpOnce();
    // The real balance already holds the 500, while the shown one stays behind so that the top bar
    // does not give the reward away before the pop-up.
    EXPECT_EQ(base->RealGold(), Decimal::SaturatingAdd(gold0, Decimal(500)));
    EXPECT_LT(base->Gold(), base->RealGold()) << "the level's gold waits for the pop-up";

    LevelUpWin* win = Win<LevelUpWin>();
    HallHooks::ShowLevelUp();
    // Opened would run past the opening animation, and the checks that follow need the moment at
    // which the buttons are visible but still locked.
    ASSERT_TRUE(world->RunUntil([&] { return win->IsActive(); }, 300, "the level-up shows"));
    LevelUpBhvr* view = win->mUIResView();
    EXPECT_FALSE(view->GetButton->interactable()) << "not clickable while it opens";
    EXPECT_FALSE(view->FiveRewardView->RewardBtn->interactable());
    EXPECT_EQ(view->LevelText->text(), "2");
    EXPECT_TRUE(view->DoubleButton->activeSelf());
    // The video offer shows twice the level's reward: 2 x 500 = 1000, written as "x1K", and 2 x 10
    // = 20. The plain cells below keep the single amount, "x500".
    EXPECT_EQ(view->FiveRewardView->Reward1Text->text(), "x1K");
    EXPECT_EQ(view->FiveRewardView->Reward2Text->text(), "x20");
    EXPECT_EQ(CellText(view->ItemBaseViews, 0), "x500");
    EXPECT_EQ(ShownCells(view->ItemBaseViews), 2);

    ASSERT_TRUE(world->RunUntil([&] { return view->GetButton->interactable(); }, 300, "the opening ends"));
    // Lets the first release finish before the video pays more; the same condition at the end of
    // the test then speaks for the doubled part alone.
    ASSERT_TRUE(world->RunUntil([&] { return base->Gold() == base->RealGold() && base->Diamond() == base->RealDiamond(); },
                                600, "the fly effects release the held-back rewards"));

    // Queued before the tap, since the tap is what starts the video that takes the answer.
    world->video().Push(VideoAnswer::Success);
    ASSERT_TRUE(world->Tap("LevelUp/Panel/DoubleButton/RewardBtn"));
    ASSERT_TRUE(Closed(win, "the level-up closes after the video"));
    // The doubled amount comes on top of the reward granted with the level: 500 + 1000 = 1500
    // gold, and 10 + 20 = 30 diamonds.
    EXPECT_EQ(base->RealGold(), Decimal::SaturatingAdd(gold0, Decimal(1500)));
    EXPECT_EQ(base->RealDiamond(), diamond0 + 30);
    ASSERT_TRUE(world->RunUntil([&] { return base->Gold() == base->RealGold() && base->Diamond() == base->RealDiamond(); },
                                600, "the doubled rewards reach the top bar"));
}

TEST_F(RewardPopups, LevelUpDoublingSkipsBagSlotsAndABagSlotAloneOffersNoVideo)
{
    // A bag slot next to diamonds: the video stays on offer because of the diamonds, which end at
    // 10 + 20 = 30 more than before.
    SetLevelRow(2, {static_cast<int32_t>(AppConst::GunPosId), static_cast<int32_t>(AppConst::DiamondId)},
                {Decimal(1), Decimal(10)});
    SetLevelRow(4, {static_cast<int32_t>(AppConst::GunPosId)}, {Decimal(1)});
    const uint64_t diamond0 = base->RealDiamond();
    LevelUpOnce();
    LevelUpWin* win = Win<LevelUpWin>();
    win->ShowLevelUp();
    ASSERT_TRUE(Opened(win, "the level-up shows"));
    EXPECT_FALSE(win->IsOnlyGunPos());
    world->video().Push(VideoAnswer::Success);
    ASSERT_TRUE(world->Tap("LevelUp/Panel/DoubleButton/RewardBtn"));
    ASSERT_TRUE(Closed(win, "the level-up closes after the video"));
    EXPECT_EQ(base->RealDiamond(), diamond0 + 30);

    // Level 4 holds only a bag slot: no double offer, and a due forced video does not start.
    MakeForcedVideoDue();
    // The row for level 4 was replaced above, so the next rise has to start from exactly 3. If the
    // start level for forced videos changes, this stops the test before it reads the wrong row.
    ASSERT_EQ(base->Level(), 3u);
    LevelUpOnce();
    // Compared with the count after the opening, because the world may have played videos before
    // this point.
    const int calls = world->video().calls();
    win->ShowLevelUp();
    ASSERT_TRUE(Opened(win, "the bag-slot level-up shows"));
    EXPECT_TRUE(win->IsOnlyGunPos());
    EXPECT_FALSE(win->mUIResView()->DoubleButton->activeSelf());
    EXPECT_EQ(world->video().calls(), calls);
    // A forced play that cannot be offered stays due and is kept for a later offer.
    EXPECT_TRUE(video->IsNeedForceWatch()) << "the forced play was not spent";
}

TEST_F(RewardPopups, DecliningTheLevelUpCountsADeclineAndAFailedVideoKeepsItOpen)
{
    // Below this level a declined offer would not be counted, and the check for one more decline
    // at the end could not hold.
    ReachForceLevel();
    LevelUpWin* win = Win<LevelUpWin>();
    win->ShowLevelUp();
    ASSERT_TRUE(Opened(win, "the level-up shows"));
    const uint64_t diamonds = base->RealDiamond();
    world->video().Push(VideoAnswer::Error);
    ASSERT_TRUE(world->Tap("LevelUp/Panel/DoubleButton/RewardBtn"));
    ASSERT_TRUE(world->RunUntil([&] { return !video->IsRequestPending(); }, 600, "the failed video answers"));
    // The answer has arrived, but a wrong close could take a few more frames to show, so the
    // window is checked after they have run.
    world->RunFrames(5);
    EXPECT_TRUE(win->IsActive());
    EXPECT_EQ(base->RealDiamond(), diamonds);

    // Read after the failed video, so the difference measured below belongs to the tap on the get
    // button alone.
    const int declined = video->DidNotWatchVideoCnt();
    // The loading overlay can outlast the video's answer and would be in the way of the tap, so
    // both conditions are needed: the button exists and the overlay is gone.
    ASSERT_TRUE(
        world->RunUntil([&] { return world->Find("LevelUp/Panel/GetButton") != nullptr && !world->Find("Sloading"); }, 600,
                        "the overlay is gone"));
    ASSERT_TRUE(world->Tap("LevelUp/Panel/GetButton"));
    ASSERT_TRUE(Closed(win, "the level-up closes"));
    EXPECT_EQ(video->DidNotWatchVideoCnt(), declined + 1);
    // The level's own reward was paid when the level rose. Closing without a video therefore adds
    // nothing.
    EXPECT_EQ(base->RealDiamond(), diamonds);
}

TEST_F(RewardPopups, ASecondLevelUpWaitsUntilTheFirstHasClosed)
{
    LevelUpWin* win = Win<LevelUpWin>();
    LevelUpOnce();
    HallHooks::ShowLevelUp();
    LevelUpOnce();
    HallHooks::ShowLevelUp();  // while the first is still loading
    EXPECT_EQ(win->QueuedCount(), 1u);
    ASSERT_TRUE(Opened(win, "the first level-up shows"));
    // The player is already at level 3 here. The window shows 2 because each request keeps the
    // level it was made for.
    EXPECT_EQ(win->NewLevel(), 2u);
    ASSERT_TRUE(world->Tap("LevelUp/Panel/GetButton"));
    // Both conditions are needed: the same window serves both requests, and it can still be active
    // with level 2 just after the tap.
    ASSERT_TRUE(world->RunUntil([&] { return win->IsActive() && win->NewLevel() == 3u; }, 600, "the second level-up shows"));
    EXPECT_EQ(win->QueuedCount(), 0u);
    ASSERT_TRUE(Opened(win, "the second level-up opens"));
    ASSERT_TRUE(world->Tap("LevelUp/Panel/GetButton"));
    ASSERT_TRUE(Closed(win, "the second level-up closes"));
    ASSERT_TRUE(world->RunUntil([&] { return base->Gold() == base->RealGold() && base->Diamond() == base->RealDiamond(); },
                                600, "every held-back amount is shown"));
}

TEST_F(RewardPopups, ALevelUpQueuedWhileTheViewLoadsShowsWhenThatLoadFails)
{
    // A resource folder without the level-up view: the first load fails.
    namespace fs = std::filesystem;
    // Kept so that the real root can be put back, both by the log sink in mid-test and by the
    // guard at the end.
    const fs::path real = engine::ResourceFolder::root();
    const fs::path broken = world->dataDir() / "resources-without-levelup";
    // Builds is made as a real directory, not a link, so that one of its entries can be left out
    // without touching the real resources.
    fs::create_directories(broken / "Builds");
    for (const auto& entry : fs::directory_iterator(real)) {
        if (entry.path().filename() != "Builds")
            fs::create_directory_symlink(entry.path(), broken / entry.path().filename());
    }
    for (const auto& entry : fs::directory_iterator(real / "Builds")) {
        if (entry.path().filename() != "levelup") {
            fs::create_directory_symlink(entry.path(), broken / "Builds" / entry.path().filename());
        }
    }
    engine::ResourceFolder::SetRoot(broken);
    // The view comes back as soon as the failure is reported.
    bool failed = false;
    // The sink reads previous by reference because the variable gets its value only when SetSink
    // returns. It passes each message on, so ordinary logging goes on during the test.
    engine::Debug::Sink previous =
        engine::Debug::SetSink([&](engine::LogLevel level, std::string_view m, const engine::Object* o) {
            // The failed flag limits the switch to the first matching report. The root is put back
            // inside the report itself, before the queued request tries its own load.
            if (m.find("no view template at \"Builds/levelup/levelup\"") != std::string_view::npos && !failed) {
                failed = true;
                engine::ResourceFolder::SetRoot(real);
            }
            if (previous) previous(level, m, o);
        });
    // Puts the root and the sink back on every way out, including the early return of a failed
    // assertion. It is declared after failed and previous and so destroyed before them, which
    // means the sink is removed while the locals it refers to still exist.
    struct Restore {
        fs::path root;
        engine::Debug::Sink sink;
        ~Restore()
        {
            engine::ResourceFolder::SetRoot(root);
            engine::Debug::SetSink(sink);
        }
    } restore{real, previous};

    LevelUpWin* win = Win<LevelUpWin>();
    LevelUpOnce();
    HallHooks::ShowLevelUp();
    LevelUpOnce();
    HallHooks::ShowLevelUp();  // while the first is still loading
    EXPECT_EQ(win->QueuedCount(), 1u);
    ASSERT_TRUE(world->RunUntil([&] { return failed; }, 120, "the first load fails"));
    ASSERT_TRUE(Opened(win, "the queued level-up shows"));
    // The request for level 2 is lost with its failed load, and the queued one for level 3 takes
    // its place instead of waiting for a close that will not come.
    EXPECT_EQ(win->NewLevel(), 3u);
    EXPECT_EQ(win->QueuedCount(), 0u);
    ASSERT_TRUE(world->Tap("LevelUp/Panel/GetButton"));
    ASSERT_TRUE(Closed(win, "the level-up closes"));
    // Only one pop-up was seen for two levels, yet the amounts held back for both must be
    // released, or the top bar would stay below the real balance.
    ASSERT_TRUE(world->RunUntil([&] { return base->Gold() == base->RealGold() && base->Diamond() == base->RealDiamond(); },
                                600, "every held-back amount is shown"));
}

// ----------------------------------------------------------------------------- new gun

TEST_F(RewardPopups, ANewGunWithALevelUpShowsTheGunFirstAndTheLevelUpAfterItClosed)
{
    GunUnlockWin* gun = Win<GunUnlockWin>();
    LevelUpWin* levelUp = Win<LevelUpWin>();
    LevelUpOnce();
    // What a merge does: the event, then the hall hook.
    EventManger::Instance().Trigger(EventName::EVENT_MIX_UNLOCK_NEXT_GUN, {engine::Value(5u), engine::Value(true)});
    // The second argument says that the level rose with this gun. It is what makes the level-up
    // follow by itself; the test makes no level-up call of its own.
    HallHooks::ShowNewGun(5, true);
    ASSERT_TRUE(Opened(gun, "the new gun shows"));
    EXPECT_EQ(gun->UnlockId(), 5u);
    EXPECT_FALSE(levelUp->IsBindUI());
    GunUnlockBhvr* view = gun->mUIResView();
    EXPECT_EQ(view->GunPropertyView->LevelText->text(), "5");
    EXPECT_TRUE(view->GunPropertyView->isGunUnlockWin);
    EXPECT_EQ(ShownCells(view->ItemBaseViews), 1);

    ASSERT_TRUE(world->Tap("GunUnlock/Panel/SingleBtn"));
    // While the new-gun pop-up plays its close the level-up waits.
    EXPECT_FALSE(levelUp->IsBindUI());
    ASSERT_TRUE(world->RunUntil([&] { return levelUp->IsActive(); }, 600, "the level-up follows"));
    EXPECT_FALSE(gun->IsBindUI());
    EXPECT_EQ(levelUp->NewLevel(), 2u);
}

TEST_F(RewardPopups, AMergeThatUnlocksAGunAndRaisesTheLevelOpensBothInOrder)
{
    PlayerMixProxy& mix = *GameDB::Instance().PlayerMixProxy;
    const uint32_t best = mix.MyGunMaxLevel();
    // Two guns of the best level owned so far: merging them gives best + 1, a gun the player has
    // not had, which counts as an unlock.
    mix.GetBagByIndex(0)->Birth(best);
    mix.GetBagByIndex(1)->Birth(best);
    // One experience point short of the next level: the merge's experience crosses it.
    const Configs::PlayerLevelData* row = GameConfigManager::Instance().CfgPlayerLevel->Item(std::to_string(base->Level()));
    // With 100 needed and 30 held this adds 69, leaving 99. The level stays where it is until the
    // merge brings its own experience.
    base->AddExp(Decimal::SaturatingSubtract(Decimal::SaturatingSubtract(row->nextLevelExp, base->Exp()), Decimal(1)));
    const uint32_t level = base->Level();
    mix.MixSameGun(0, 1, {});
    // The level rises within the merge call, before any frame has run, so it is settled when the
    // gun window opens.
    ASSERT_EQ(base->Level(), level + 1);

    GunUnlockWin* gun = Win<GunUnlockWin>();
    LevelUpWin* levelUp = Win<LevelUpWin>();
    ASSERT_TRUE(Opened(gun, "the new gun shows"));
    EXPECT_EQ(gun->UnlockId(), best + 1);
    EXPECT_TRUE(gun->IsCurLevelUp());
    EXPECT_FALSE(levelUp->IsBindUI());
    ASSERT_TRUE(world->Tap("GunUnlock/Panel/SingleBtn"));
    ASSERT_TRUE(Opened(levelUp, "the level-up follows the new gun"));
    EXPECT_FALSE(gun->IsBindUI());
    EXPECT_EQ(levelUp->NewLevel(), level + 1);
    ASSERT_TRUE(world->Tap("LevelUp/Panel/GetButton"));
    ASSERT_TRUE(Closed(levelUp, "the level-up closes"));
    ASSERT_TRUE(world->RunUntil([&] { return base->Gold() == base->RealGold() && base->Diamond() == base->RealDiamond(); },
                                600, "the level's rewards are shown"));
}

TEST_F(RewardPopups, TheNewGunRewardsComeOnlyWithAVideo)
{
    GunUnlockWin* gun = Win<GunUnlockWin>();
    const Configs::WeaponData* row = GameConfigManager::Instance().CfgWeapon->Item("6");
    // Pins the content this test depends on: one reward, in diamonds, so that num[0] below is the
    // whole payment.
    ASSERT_EQ(row->rewards, std::vector<int32_t>{static_cast<int32_t>(AppConst::DiamondId)});
    const uint64_t diamonds = base->RealDiamond();
    gun->OnMixUnlockGun({});  // no arguments: ignored
    world->RunFrames(10);
    EXPECT_FALSE(gun->IsBindUI());

    HallHooks::ShowNewGun(6, false);
    ASSERT_TRUE(Opened(gun, "the new gun shows"));
    world->video().Push(VideoAnswer::Success);
    ASSERT_TRUE(world->Tap("GunUnlock/Panel/DoubleBtn"));
    ASSERT_TRUE(Closed(gun, "the new gun closes after the video"));
    // The table amount is paid once, on top of nothing: unlike a level's rewards, a new gun's are
    // not granted before the video.
    EXPECT_EQ(base->RealDiamond(), diamonds + row->num[0].ToUInt64());
    world->RunSeconds(1.0);
    EXPECT_FALSE(Win<LevelUpWin>()->IsBindUI()) << "no level-up without a level rise";
}

TEST_F(RewardPopups, TheGunPanelShowsTheStatsOfTheGunAndHidesThemWhenLocked)
{
    GunUnlockWin* gun = Win<GunUnlockWin>();
    HallHooks::ShowNewGun(12, false);
    ASSERT_TRUE(Opened(gun, "the new gun shows"));
    GunPropertyView* panel = gun->mUIResView()->GunPropertyView.Get();
    const Configs::WeaponData& row = *GameConfigManager::Instance().CfgWeapon->Item("12");
    EXPECT_EQ(panel->GunNameText->text(), LanguageUtil::GetLanguage(row.weaponName));
    EXPECT_EQ(panel->GunTypeText->text(), LanguageUtil::GetLanguage("KEY_weaponType_" + std::to_string(row.weaponType)));
    // The panel's damage is per shot, so the damage of one round is multiplied by the rounds fired
    // together. The bar shows its share of the maximum and is capped at full.
    const float damage = row.damage * static_cast<float>(row.ammo);
    EXPECT_EQ(panel->ShangHaiText->text(), "21") << "21.3 damage, one round a shot";
    EXPECT_FLOAT_EQ(panel->ShangHaiSlider->value(), std::min(1.0f, damage / AppConst::ShangHaiMax));
    EXPECT_EQ(panel->JingZhuDuText->text(), engine::FloatToString(row.maxAccuracy));
    // A shorter reload is better, so this bar is inverted: with a maximum of 4, a time of 1 fills
    // it to (4 - 1) / 4 = 0.75.
    EXPECT_FLOAT_EQ(panel->HuanDanSuDuSlider->value(),
                    (AppConst::HuanDanShiJiangMax - row.replacementTime) / AppConst::HuanDanShiJiangMax);
    EXPECT_EQ(panel->RongLiangText->text(), engine::FloatToString(row.capacity));
    const std::string output = panel->GunOutPutText->text();
    EXPECT_FALSE(output.empty());

    // The same gun on the same open panel, now locked, so the change in the texts can come only
    // from the lock flag.
    panel->UpdateData(12, true);
    for (engine::Text* text : {panel->ShangHaiText.Get(), panel->SheSuText.Get(), panel->RongLiangText.Get(),
                               panel->JingZhuDuText.Get(), panel->HuanDanSuDuText.Get()}) {
        EXPECT_EQ(text->text(), "???");
    }
    EXPECT_EQ(panel->SheSuSlider->value(), 0.0f);
    EXPECT_EQ(panel->GunOutPutText->text(), output) << "the output shows for a locked gun too";
    EXPECT_EQ(panel->Icon->color(), engine::Color::black());
    EXPECT_TRUE(panel->GetIsLock());
}

// ----------------------------------------------------------------------------- free gold

TEST_F(RewardPopups, FreeGoldShowsTheUsesLeftAndGreysTheButtonWhenNoneRemain)
{
    FreeGoldWin* win = Win<FreeGoldWin>();
    auto& record = *ClientDataManager::Instance().SimpleData;
    // The order matters: grey, usable, then grey again shows that each opening sets the button
    // afresh. The 25 lies above the daily total of 20 and must read as none left, not as a
    // negative or wrapped number.
    struct Case {
        uint32_t used;
        const char* text;
        bool grey;
    } cases[] = {{20, "0/20", true}, {3, "17/20", false}, {25, "0/20", true}};
    for (const Case& c : cases) {
        record.FreeGoldUseCnt = c.used;
        win->Show();
        ASSERT_TRUE(Opened(win, "free gold shows"));
        FreeGoldBhvr* view = win->mUIResView();
        EXPECT_EQ(view->CntText->text(), c.text);
        // Two buttons share the work: the usable one is transparent and lets taps through when no
        // use is left, and the disabled one is then opaque in its place.
        EXPECT_EQ(view->FreeButtonCanvasGroup->alpha, c.grey ? 0.0f : 1.0f) << c.used;
        EXPECT_EQ(view->FreeButtonCanvasGroup->blocksRaycasts, !c.grey);
        EXPECT_EQ(view->DisButtonCanvasGroup->alpha, c.grey ? 1.0f : 0.0f);
        EXPECT_EQ(view->GoldValueText->text(), "50") << "the first gun 1 at its table price";
        ASSERT_TRUE(world->Tap("MessageFreeGold/Panel/CloseButton"));
        ASSERT_TRUE(Closed(win, "free gold closes"));
    }
}

TEST_F(RewardPopups, TheDaysLastFreeGoldIsTakenThenTheBuyIsRefusedWithNoUseLeftShown)
{
    FreeGoldWin* win = Win<FreeGoldWin>();
    auto& record = *ClientDataManager::Instance().SimpleData;
    // Answers each video that has no scripted answer of its own, which saves a Push for every
    // round of the loop.
    world->video().SetDefault(VideoAnswer::Success);
    // The day's first nineteen uses, each by the hall's button and the pop-up's video, the uses
    // left counting down on the pop-up.
    for (int used = 0; used < AppConst::FreeGoldTotalFreeCnt - 1; ++used) {
        SCOPED_TRACE(used);
        ASSERT_TRUE(world->Tap("Hall/FreeGoldButton"));
        ASSERT_TRUE(Opened(win, "free gold"));
        // Read before the video, so the text counts the use about to be spent: the first round
        // shows "20/20" and the nineteenth, with used at 18, shows "2/20".
        EXPECT_EQ(win->mUIResView()->CntText->text(), std::to_string(AppConst::FreeGoldTotalFreeCnt - used) + "/" +
                                                          std::to_string(AppConst::FreeGoldTotalFreeCnt));
        ASSERT_TRUE(world->Tap("MessageFreeGold/Panel/FreeButton"));
        ASSERT_TRUE(world->RunUntil([&] { return !video->IsRequestPending(); }, 300, "the video answers"));
        world->RunSeconds(0.5);
        // The pop-up may or may not still be open after paying, so it is closed only if it is
        // there; the next round starts from the bare hall either way.
        if (win->IsBindUI()) {
            ASSERT_TRUE(world->Tap("MessageFreeGold/Panel/CloseButton"));
            ASSERT_TRUE(Closed(win, "free gold closes"));
        }
        ASSERT_EQ(record.FreeGoldUseCnt, static_cast<uint32_t>(used + 1));
    }
    // Gives an empty string when the notice is absent or hidden, so an old text left in an
    // inactive object is not taken for a visible notice.
    auto toast = [] {
        engine::GameObject* go = gametest::GameWorld::Find("Toast/Panel/Text");
        auto* t = go ? go->GetComponent<engine::Text>() : nullptr;
        return t && go->activeInHierarchy() ? t->text() : std::string();
    };

    // Short of gold, the buy button offers the last free gold of the day: one use left.
    base->CostGold(base->RealGold());
    ASSERT_TRUE(world->Tap("GunBag/CallButton"));
    ASSERT_TRUE(Opened(win, "free gold offered"));
    EXPECT_EQ(win->mUIResView()->CntText->text(), "1/20");
    const Decimal before = base->RealGold();
    ASSERT_TRUE(world->Tap("MessageFreeGold/Panel/FreeButton"));
    ASSERT_TRUE(world->RunUntil([&] { return !video->IsRequestPending(); }, 300, "the video answers"));
    world->RunSeconds(2.0);
    // The use's 50 gold; the board's guns earn a few more meanwhile.
    const Decimal paid = base->RealGold() - before;
    // A range and not an exact amount, because the guns keep earning during the two seconds: 50 is
    // the payment, and the margin of less than 10 is theirs.
    EXPECT_TRUE(paid >= Decimal(50) && paid < Decimal(60)) << "the last use paid " << paid.ToString();
    EXPECT_EQ(record.FreeGoldUseCnt, 20u);
    if (win->IsBindUI()) {
        EXPECT_EQ(win->mUIResView()->CntText->text(), "0/20");
        ASSERT_TRUE(world->Tap("MessageFreeGold/Panel/CloseButton"));
        ASSERT_TRUE(Closed(win, "free gold closes"));
    }

    // No use left: the buy is refused with its notice and no pop-up; shown, the pop-up says none.
    base->CostGold(base->RealGold());
    world->RunSeconds(1.5);  // an earlier notice has gone
    const int calls = world->video().calls();
    ASSERT_TRUE(world->Tap("GunBag/CallButton"));
    world->RunSeconds(0.5);
    EXPECT_FALSE(win->IsBindUI());
    EXPECT_EQ(toast(), LanguageUtil::GetLanguage(ErrorCode::GoldTooLittle));
    ASSERT_TRUE(world->Tap("Hall/FreeGoldButton"));
    ASSERT_TRUE(Opened(win, "free gold shown with no use left"));
    EXPECT_EQ(win->mUIResView()->CntText->text(), "0/20");
    // The result of the tap is left unchecked, as a greyed button need not take it. What counts is
    // that no video, gold or use follows.
    world->Tap("MessageFreeGold/Panel/FreeButton");  // greyed: no video, no gold
    world->RunSeconds(1.0);
    EXPECT_EQ(world->video().calls(), calls);
    EXPECT_LT(base->RealGold(), Decimal(10)) << "only the guns' own few coins";
    EXPECT_EQ(record.FreeGoldUseCnt, 20u);
}

TEST_F(RewardPopups, FreeGoldForcesItsVideoOnlyWhileAUseRemains)
{
    FreeGoldWin* win = Win<FreeGoldWin>();
    auto& record = *ClientDataManager::Instance().SimpleData;
    MakeForcedVideoDue();
    // The forced video is due but all 20 uses are spent, which separates the two conditions: being
    // due must not be enough.
    record.FreeGoldUseCnt = 20;
    const int calls = world->video().calls();
    win->Show();
    ASSERT_TRUE(Opened(win, "free gold shows"));
    EXPECT_EQ(world->video().calls(), calls) << "no forced video with no use left";
    EXPECT_TRUE(video->IsNeedForceWatch());
    ASSERT_TRUE(world->Tap("MessageFreeGold/Panel/CloseButton"));
    ASSERT_TRUE(Closed(win, "free gold closes"));

    // With a use left the opening plays the video by itself and pays it.
    record.FreeGoldUseCnt = 19;
    const Decimal gold = base->RealGold();
    // Has to be queued before Show, because here the opening starts the video without any tap.
    world->video().Push(VideoAnswer::Success);
    win->Show();
    // Opened would not fit here, as the window pays and closes by itself, possibly within the
    // second that Opened waits.
    ASSERT_TRUE(Closed(win, "the forced video pays and closes"));
    EXPECT_EQ(record.FreeGoldUseCnt, 20u);
    EXPECT_EQ(base->RealGold(), Decimal::SaturatingAdd(gold, win->FreeGoldValue()));
    EXPECT_GT(win->FreeGoldValue(), Decimal(0));
    EXPECT_FALSE(video->IsNeedForceWatch());
}

TEST_F(RewardPopups, BannersAreHiddenAndRestoredOrShownOfTheirOwnKind)
{
    // Gives the level-up window a level above the first to show when its case opens it.
    LevelUpOnce();
    struct Case {
        UIWindow* win;
        std::function<void()> open;
        std::function<void()> close;
        const char* what;
    } cases[] = {
        {Win<LevelUpWin>(), [] { Win<LevelUpWin>()->ShowLevelUp(); }, [] { Win<LevelUpWin>()->OnClickGetButton(); },
         "level-up"},
        {Win<GunUnlockWin>(), [] { HallHooks::ShowNewGun(4, false); }, [] { Win<GunUnlockWin>()->OnClickSingleBtn(); },
         "new gun"},
        {Win<FreeGunUpWin>(), [] { Win<FreeGunUpWin>()->ShowByGunId(8, {}, {}); },
         [] { Win<FreeGunUpWin>()->OnClickCancle(); }, "free upgrade"},
    };
    for (const Case& c : cases) {
        // Each case needs a banner on screen beforehand, or finding it hidden would prove nothing.
        AdTools::ShowBanner(EBannerType::Sign);
        c.open();
        ASSERT_TRUE(Opened(c.win, c.what));
        EXPECT_FALSE(AdTools::_isBannerShow) << c.what << " hides the banner";
        c.close();
        ASSERT_TRUE(Closed(c.win, c.what));
        EXPECT_TRUE(AdTools::_isBannerShow) << c.what << " shows a banner again";
    }
    // Free gold shows its own banner while open and takes it away on closing.
    AdTools::HideBanner(EBannerType::Any);
    FreeGoldWin* gold = Win<FreeGoldWin>();
    gold->Show();
    ASSERT_TRUE(Opened(gold, "free gold"));
    EXPECT_TRUE(AdTools::_isBannerShow);
    // The type is checked too, since the flag alone would not tell this window's banner from one
    // of another kind.
    EXPECT_EQ(AdTools::_savedShowedBannerType, EBannerType::FreeGold);
    gold->OnClickClose();
    ASSERT_TRUE(Closed(gold, "free gold"));
    EXPECT_FALSE(AdTools::_isBannerShow);
}

// ----------------------------------------------------------------------------- free upgrade

int gGiveUps = 0;
// A plain function with a global counter, so that the same function can be named again when the
// handler is taken off; it has no captures to carry a local counter.
void CountGiveUp(const engine::Args&)
{
    ++gGiveUps;
}

TEST_F(RewardPopups, FreeUpgradeRunsOneActionForEachAnswer)
{
    FreeGunUpWin* win = Win<FreeGunUpWin>();
    ReachForceLevel();
    int freed = 0, cancelled = 0;
    // The counter outlives a test, so it is cleared before the handler is registered.
    gGiveUps = 0;
    EventManger::Instance().Register(EventName::EVENT_GIVEUP_UPGRADE, EventFunc(&CountGiveUp));

    // A failed video: the offer stays open and neither action runs.
    win->ShowByGunId(
        8, [&] { ++cancelled; }, [&] { ++freed; });
    ASSERT_TRUE(Opened(win, "the free upgrade shows"));
    EXPECT_EQ(win->mUIResView()->BaseLevelText->text(), "8");
    world->video().Push(VideoAnswer::Error);
    ASSERT_TRUE(world->Tap("FreeGunUp/Panel/FreeButton"));
    ASSERT_TRUE(world->RunUntil([&] { return !video->IsRequestPending() && !world->Find("Sloading"); }, 600,
                                "the failed video answers"));
    world->RunFrames(5);
    EXPECT_TRUE(win->IsActive());
    // Both counters only grow, so a sum of zero means that neither action ran.
    EXPECT_EQ(freed + cancelled, 0);

    // The cancel button: the give-up event, the cancel action, a decline counted, closed.
    const int declined = video->DidNotWatchVideoCnt();
    ASSERT_TRUE(world->Tap("FreeGunUp/Panel/CancleButton"));
    EXPECT_EQ(gGiveUps, 1);
    // Checked before waiting for the close: the event, the action and the decline all happen
    // within the tap.
    EXPECT_EQ(cancelled, 1);
    EXPECT_EQ(freed, 0);
    EXPECT_EQ(video->DidNotWatchVideoCnt(), declined + 1);
    ASSERT_TRUE(Closed(win, "the free upgrade closes"));

    // Accepting with a watched video: only the free action.
    win->ShowByGunId(
        8, [&] { ++cancelled; }, [&] { ++freed; });
    ASSERT_TRUE(Opened(win, "the free upgrade shows again"));
    world->video().Push(VideoAnswer::Success);
    ASSERT_TRUE(world->Tap("FreeGunUp/Panel/FreeButton"));
    ASSERT_TRUE(Closed(win, "the free upgrade closes after the video"));
    EXPECT_EQ(freed, 1);
    // The counters run on from the cancelled offer, so an unchanged 1 here means that accepting
    // ran neither the cancel action nor, below, the give-up event.
    EXPECT_EQ(cancelled, 1);
    EXPECT_EQ(gGiveUps, 1);
    EventManger::Instance().Unregister(EventName::EVENT_GIVEUP_UPGRADE, EventFunc(&CountGiveUp));
}

}  // namespace
