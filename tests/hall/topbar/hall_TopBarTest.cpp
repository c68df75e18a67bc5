// The top resource bar in the booted game: it comes with the hall, follows the windows that want
// it into their layer and back, and its counters end on the shown balance after a coin burst and
// after a reward fly.

#include "tests/support/GameWorld.h"

#include <gtest/gtest.h>

#include "data/config/AppConst.h"
#include "data/player/GameDB.h"
#include "data/player/LogicUtil.h"
#include "data/player/PlayerBaseProxy.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/data/NumberText.h"
#include "framework/services/EventManger.h"
#include "framework/services/EventName.h"
#include "framework/sound/SoundItem.h"
#include "framework/sound/SoundManager.h"
#include "framework/sound/SoundName.h"
#include "framework/ui/PanelManager.h"
#include "collection/board/FlyEffect.h"
#include "collection/HallHooks.h"
#include "hall/widgets/GetAnimation.h"
#include "hall/topbar/TopPlayerInfoWin.h"
#include "tests/support/WorldQueries.h"

namespace {

using gametest::Shown;
using engine::Decimal;

// Boots a fresh game to the hall for each test and waits until the top bar is active before a test
// body runs. The raw pointers are borrowed from the game that world owns, so they hold only
// between SetUp and TearDown. BarParent is read from the live transform on each call because the
// bar changes parents as windows open and close.
class TopBarWorld : public ::testing::Test {
protected:
    // A fatal assertion here keeps gtest from running the test body, which is why the tests use
    // bar, view and player without checking them again.
    void SetUp() override
    {
        world = std::make_unique<gametest::GameWorld>(gametest::WithoutPeer());
        ASSERT_TRUE(world->BootToHall());
        base = GameDB::Instance().PlayerBaseProxy.get();
        bar = PanelManager::Instance()->GetWindow<TopPlayerInfoWin>();
        ASSERT_NE(bar, nullptr);
        ASSERT_TRUE(world->RunUntil([&] { return bar->IsActive(); }, 120, "the top bar shows"));
        view = bar->mUIResView();
        ASSERT_NE(view, nullptr);
        player = view->PlayerBaseView.Get();
        ASSERT_NE(player, nullptr);
    }
    void TearDown() override { world.reset(); }

    /// Brings the balance to a value through the wallet (a gain or a cost).
    void SetBalance(const Decimal& value)
    {
        // The balance is read once, so at most one of the two branches runs, and an equal value
        // changes nothing. From 10,000, a target of 5,000 costs 5,000 and a target of 1,200,000
        // adds 1,190,000.
        const Decimal now = base->RealGold();
        if (now < value) base->AddGold(value - now, false);
        if (value < now) base->CostGold(now - value);
    }
    engine::Transform* BarParent() const { return view->transform()->parent(); }
    engine::Transform* Root(ViewLayer layer) const { return PanelManager::Instance()->LayerRoot(layer); }

    std::unique_ptr<gametest::GameWorld> world;
    PlayerBaseProxy* base = nullptr;
    TopPlayerInfoWin* bar = nullptr;
    TopPlayerInfoBhvr* view = nullptr;
    PlayerBaseView* player = nullptr;
};

TEST_F(TopBarWorld, ComesWithTheHallShowingTheBalanceLevelAndOutput)
{
    // The queue works as a stack: its back entry names the view the bar currently serves, and
    // after the boot the hall is the sole entry.
    ASSERT_EQ(bar->CallQueue().size(), 1u);
    EXPECT_EQ(bar->CallQueue().back().ViewName, ViewName::Hall);
    EXPECT_EQ(BarParent(), Root(ViewLayer::Base));
    // The index is capped at the last child: with 5 children under the layer the bar is expected
    // at 4, and 100 would apply only from 101 children up.
    EXPECT_EQ(view->transform()->GetSiblingIndex(), std::min(100, BarParent()->childCount() - 1));
    EXPECT_EQ(player->GoldText->Value(), base->Gold());
    EXPECT_EQ(player->GoldText->TextOf()->text(), "10K") << "a new player's 10,000 gold";
    EXPECT_EQ(player->DiamondText->TextOf()->text(), "0");
    EXPECT_EQ(player->LevelText->text(), std::to_string(base->Level()));
    const std::string output = view->EachSecondOutputText->text();
    EXPECT_NE(output.find("/"), std::string::npos) << output;
    // The reward animations fly to the counters' icons.
    EXPECT_EQ(FlyEffect::GoldPosition, player->GoldIconObj->transform()->position());
    EXPECT_EQ(GetAnimation::DiamondTarget(), player->DiamondIconObj->transform()->position());
    EXPECT_NE(FlyEffect::GoldPosition, FlyEffect::DiamondPosition);
}

TEST_F(TopBarWorld, FollowsAPopupThatWantsItIntoItsLayerAndBack)
{
    world->FinishFirstRunGuide();  // the first-run hand takes every other touch
    world->RunFrames(30);          // past the open animation
    // The player card does not want the bar: opening and closing it moves nothing.
    ASSERT_TRUE(world->Tap("TopPlayerInfo/PlayerBaseView/RolInfoButton"));
    ASSERT_TRUE(world->RunUntil([] { return Shown("RoleInfo/Panel/CloseButton"); }, 120, "the player card shows"));
    world->RunSeconds(0.5);
    // The half second before this gives a wrongly added entry time to appear; the same holds for
    // the later checks that nothing moved.
    EXPECT_EQ(bar->CallQueue().size(), 1u);
    EXPECT_EQ(BarParent(), Root(ViewLayer::Base));
    ASSERT_TRUE(world->Tap("RoleInfo/Panel/CloseButton"));
    ASSERT_TRUE(world->RunUntil([] { return !Shown("RoleInfo"); }, 120, "the player card closes"));
    EXPECT_EQ(bar->CallQueue().size(), 1u) << "a hide of a view not on the stack moves nothing";
    EXPECT_EQ(BarParent(), Root(ViewLayer::Base));

    // The reward pop-up wants it, without the player button: the bar follows into its layer.
    int got = 0;
    // The callback counts collections. Two callbacks are handed in while the pop-up is up, yet got
    // must end at 1.
    HallHooks::ShowCommonReward("100001", Decimal(500), [&] { ++got; });
    ASSERT_TRUE(world->RunUntil([] { return Shown("CommonReward/Panel/GetButton"); }, 120, "the reward pop-up"));
    HallHooks::ShowCommonReward("100001", Decimal(500), [&] { ++got; });  // no record is held twice
    world->RunSeconds(0.5);
    // One entry for the hall and one for the pop-up; a third would mean the repeated call was
    // stacked as well, and a single collection would then not bring the bar home.
    ASSERT_EQ(bar->CallQueue().size(), 2u);
    EXPECT_EQ(BarParent(), Root(ViewLayer::Popup));
    // The layer the view records is checked beside its real parent, so the two cannot drift apart
    // unnoticed.
    EXPECT_EQ(view->ViewLayer, ViewLayer::Popup);
    EXPECT_FALSE(view->RolInfoButton->interactable());

    // Collected: the pop-up goes and the bar with it back to the hall's layer.
    ASSERT_TRUE(world->Tap("CommonReward/Panel/GetButton"));
    // The tap only starts the closing, so the wait is on the stack shrinking back to the hall's
    // entry before parent, layer and button are read.
    ASSERT_TRUE(world->RunUntil([&] { return bar->CallQueue().size() == 1u; }, 200, "the bar goes back"));
    EXPECT_EQ(got, 1);
    EXPECT_EQ(BarParent(), Root(ViewLayer::Base));
    EXPECT_EQ(view->ViewLayer, ViewLayer::Base);
    EXPECT_TRUE(view->RolInfoButton->interactable());
}

TEST_F(TopBarWorld, APopupThatWantsTheBarBringsItBackWhileHidden)
{
    // Hiding takes some frames. Without the wait below, the later wait for an active bar could
    // pass on the bar that had not gone yet.
    bar->Hide();
    ASSERT_TRUE(world->RunUntil([&] { return !bar->IsActive(); }, 60));
    // The test never calls Show on the bar, so the pop-up's own opening has to bring it back.
    HallHooks::ShowCommonReward("100001", Decimal(500), [] {});
    ASSERT_TRUE(world->RunUntil([&] { return bar->IsActive(); }, 60));
    world->RunFrames(2);
    EXPECT_EQ(BarParent(), Root(ViewLayer::Popup));
    EXPECT_TRUE(Shown("TopPlayerInfo/PlayerBaseView/RolInfoButton"));
    EXPECT_FALSE(view->RolInfoButton->interactable());
}

TEST_F(TopBarWorld, ShowingAndHidingAgainKeepsOneRollPerGoldChange)
{
    EventManger& bus = EventManger::Instance();
    // Both counts are taken with the bar shown and compared with the bar shown again, so
    // subscribing and unsubscribing must balance. One handler left behind per round would end
    // three higher, and a single gold change would then be handled several times.
    const int gold = bus.HandlerCount(EventName::EVENT_GAME_MAIN_GOLD);
    const int ui = bus.HandlerCount(EventName::EVENT_GAME_UI_SHOW);
    for (int i = 0; i < 3; ++i) {
        bar->Hide();
        // Each hide and each show must finish before the next call, so that three complete rounds
        // are run.
        ASSERT_TRUE(world->RunUntil([&] { return !bar->IsActive(); }, 60));
        bar->Show();
        ASSERT_TRUE(world->RunUntil([&] { return bar->IsActive(); }, 60));
    }
    EXPECT_EQ(bus.HandlerCount(EventName::EVENT_GAME_MAIN_GOLD), gold);
    EXPECT_EQ(bus.HandlerCount(EventName::EVENT_GAME_UI_SHOW), ui);
}

TEST_F(TopBarWorld, GoldRollsToTheNewBalanceAndTheLastChangeWins)
{
    world->RunFrames(30);  // past the open animation
    const Decimal start = base->Gold();
    ASSERT_EQ(start, Decimal(10000));
    base->AddGold(Decimal(400), false);
    EXPECT_TRUE(player->GoldText->IsRolling());
    // The wallet already holds 10,400 here while the counter still shows a value on its way there.
    EXPECT_NE(player->GoldText->Value(), base->Gold());
    world->RunSeconds(0.1);
    // The second gain comes 0.1 seconds after the first, with no wait for the first roll to end.
    // The counter must finish on 10,000 + 400 + 300 = 10,700; stopping at the first target would
    // leave 10,400.
    base->AddGold(Decimal(300), false);
    ASSERT_TRUE(world->RunUntil([&] { return !player->GoldText->IsRolling(); }, 200));
    EXPECT_EQ(player->GoldText->Value(), start + Decimal(700));
    EXPECT_EQ(player->GoldText->TextOf()->text(), "10.7K");
}

TEST_F(TopBarWorld, AGoldDecreaseRollsDownAndEndsExactlyOnTheNewBalance)
{
    world->RunFrames(30);  // past the open animation
    SetBalance(Decimal(5000));
    ASSERT_TRUE(world->RunUntil([&] { return !player->GoldText->IsRolling(); }, 200));
    ASSERT_EQ(player->GoldText->Value(), Decimal(5000));
    ASSERT_EQ(player->GoldText->TextOf()->text(), "5K");

    base->CostGold(Decimal(3000));
    ASSERT_TRUE(player->GoldText->IsRolling());
    // The sample has to fall inside the roll. The strict bounds on both sides rule out a counter
    // that jumps straight to 2,000, one that has not moved from 5,000, and one that overshoots.
    world->RunSeconds(0.15);
    const Decimal midway = player->GoldText->Value();
    EXPECT_LT(midway, Decimal(5000));
    EXPECT_GT(midway, Decimal(2000));
    EXPECT_GT(player->GoldText->transform()->localScale().x, 1.0f) << "the counter pops while it rolls";
    ASSERT_TRUE(world->RunUntil([&] { return !player->GoldText->IsRolling(); }, 200));
    EXPECT_EQ(player->GoldText->Value(), Decimal(2000));
    EXPECT_EQ(player->GoldText->TextOf()->text(), "2K");
    // The scale gets a little time after the roll to return to exactly 1.
    world->RunSeconds(0.2);
    EXPECT_FLOAT_EQ(player->GoldText->transform()->localScale().x, 1.0f);
}

TEST_F(TopBarWorld, AChangeThatKeepsTheShortTextShowsAtOnceWithoutRollOrPop)
{
    world->RunFrames(30);
    SetBalance(Decimal(1200000));
    ASSERT_TRUE(world->RunUntil([&] { return !player->GoldText->IsRolling(); }, 200));
    // Lets the pop from setting the balance die down, so that the scale check at the end sees only
    // what the next gain does.
    world->RunSeconds(0.4);
    ASSERT_EQ(player->GoldText->TextOf()->text(), "1.2M");

    base->AddGold(Decimal(30000), false);  // 1,230,000 still reads "1.2M"
    EXPECT_FALSE(player->GoldText->IsRolling());
    EXPECT_EQ(player->GoldText->Value(), Decimal(1230000));
    // A few frames give a late text change or scale pop the chance to show before the checks.
    world->RunFrames(3);
    EXPECT_EQ(player->GoldText->TextOf()->text(), "1.2M");
    EXPECT_FLOAT_EQ(player->GoldText->transform()->localScale().x, 1.0f) << "no scale pop";
}

TEST_F(TopBarWorld, TheBurstSoundsAtFrameSeventyFiveAndGoesAtFrameOneHundredAndOne)
{
    SoundManager* sound = SoundManager::InstanceIfAlive();
    ASSERT_NE(sound, nullptr);
    ASSERT_TRUE(sound->CanPlaySoundEffect());
    const SoundItem* row = sound->GetConfigClipByPath(SoundName::GainGold);
    ASSERT_NE(row, nullptr);
    // Counts the sources now playing the gain clip. The checks compare with the count taken before
    // the burst, so a source already playing that clip does not upset them.
    auto playing = [&] {
        int n = 0;
        for (engine::AudioSource* s : engine::GameObject::FindObjectsOfType<engine::AudioSource>(true))
            n += s->isPlaying() && s->clip() == row->Audio ? 1 : 0;
        return n;
    };
    const int before = playing();
    GetAnimation::PlayGetAni(1, {});
    GetAnimation* burst = nullptr;
    for (GetAnimation* b : engine::GameObject::FindObjectsOfType<GetAnimation>(true)) {
        // No frame has run since the burst was started, so a frame count of zero picks out the new
        // one.
        if (b->Frames() == 0) burst = b;
    }
    ASSERT_NE(burst, nullptr);
    // The burst's raw pointer must not be used once its object is destroyed. This reference reads
    // as null from then on, which is what the last check relies on.
    const engine::Ref<engine::GameObject> object(burst->gameObject());
    ASSERT_TRUE(world->RunUntil([&] { return burst->Frames() >= 74; }, 100));
    // The wait stops at the first frame that reaches 74 or more; the exact check makes sure that
    // the single frame run next is number 75.
    ASSERT_EQ(burst->Frames(), 74);
    EXPECT_EQ(playing(), before);
    world->RunFrames(1);
    ASSERT_EQ(burst->Frames(), 75);
    EXPECT_EQ(playing(), before + 1) << "the gain sound starts at frame 75";
    ASSERT_TRUE(world->RunUntil([&] { return burst->Frames() >= 100; }, 40));
    ASSERT_EQ(burst->Frames(), 100);
    EXPECT_NE(object.Get(), nullptr);
    world->RunFrames(1);
    EXPECT_EQ(object.Get(), nullptr) << "destroyed once frame 101 has run";
}

TEST_F(TopBarWorld, CountersEndOnTheBalanceAfterACoinBurst)
{
    const Decimal gold = base->Gold();
    const uint64_t diamonds = base->Diamond();
    // With true the gain reaches the wallet but is held back from the shown balance, unlike the
    // gains with false in the tests above, which move the counter at once.
    base->AddGold(Decimal(5000), true);
    base->AddDiamond(40, true);
    world->RunFrames(5);
    EXPECT_EQ(player->GoldText->Value(), gold) << "held back until the burst lands";
    LogicUtil::ShowCurrencyFllowUpAni(AppConst::GoldId);
    LogicUtil::ShowCurrencyFllowUpAni(AppConst::DiamondId);
    // The running count is shared by both currencies, so this waits for the gold and the diamond
    // burst together; the half second after it lets the counters finish rolling.
    ASSERT_TRUE(world->RunUntil([&] { return GetAnimation::RunningBursts() == 0; }, 200));
    world->RunSeconds(0.5);
    EXPECT_EQ(player->GoldText->Value(), gold + Decimal(5000));
    // The cast picks one Decimal constructor, since uint64_t is not the same type as unsigned long
    // long on every platform.
    EXPECT_EQ(player->DiamondText->Value(), Decimal(static_cast<unsigned long long>(diamonds + 40)));
    // Shown and real diamonds agree again, so nothing is still held back.
    EXPECT_EQ(base->Diamond(), base->RealDiamond());
}

TEST_F(TopBarWorld, CountersEndOnTheBalanceAfterARewardFly)
{
    const Decimal gold = base->Gold();
    LogicUtil::AddItem(static_cast<int32_t>(AppConst::GoldId), Decimal(777), true, glm::vec3(0.0f), false);
    world->RunFrames(3);
    EXPECT_EQ(player->GoldText->Value(), gold);
    // Reward flies are counted by FlyEffect, apart from the coin bursts of GetAnimation, so
    // waiting on the other count would not cover them.
    ASSERT_TRUE(world->RunUntil([&] { return FlyEffect::RunningBursts() == 0; }, 600));
    world->RunSeconds(0.5);
    EXPECT_EQ(player->GoldText->Value(), gold + Decimal(777));
    // Together with the line above, this also proves that the shown balance itself grew by exactly
    // 777.
    EXPECT_EQ(player->GoldText->Value(), base->Gold());
}

}  // namespace
