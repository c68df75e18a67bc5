// The post-battle chest in the booted game: a level battle in which the scripted player shoots
// the chest, the chest window after the base reward, its video, the common reward pop-up and the
// success window's buttons once it is collected, the pop-up naming what the chest held; a declined
// chest; supply guns into a full bag.

#include "tests/battle/windows/windows_Support.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "battle/windows/BattleSuccessWin.h"
#include "battle/windows/OpenTreasureChestWin.h"
#include "collection/economy/BagItem.h"
#include "collection/economy/PlayerMixProxy.h"
#include "data/config/AppConst.h"
#include "engine/platform/HeadlessHost.h"
#include "framework/services/EventName.h"
#include "sdk/video/PlayerVideoProxy.h"

namespace {

using namespace battle_windows_test;
using gametest::ScriptedPlayer;
using gametest::VideoAnswer;

/// A world whose stage-2 battle brings a chest group (its seed makes the 20 % draw come up).
gametest::WorldOptions ChestWorld()
{
    gametest::WorldOptions options;
    // Every test here rests on this seed. If the draw goes the other way, WinWithChest reports "no
    // chest in this battle" before any chest check runs.
    options.seed = 2;
    return options;
}

/// Plays stage 2 from the given battle button until the chest window opens; false when no chest
/// was shot.
bool WinWithChest(GameWorld& world, TreasureChestItemType kind, float coefficient,
                  const std::string& battleButton = "Hall/BattleButton")
{
    // The whole table is replaced by a single entry, so the chest drawn can only be of the kind
    // asked for. It is not put back afterwards; each later call sets its own.
    AppConst::TreasureChestProbaility = {{kind, 100, coefficient}};
    // Set on every call, so a second battle in the same test is stage 2 again, whatever the first
    // win left in the record.
    Rec().Stage = 2;
    ScriptedPlayer player(world);
    if (!world.Tap(battleButton) || !player.PlayBattle()) return false;
    // A won battle without a chest gets a failure message of its own. A tap that missed or a
    // battle the player did not get through only returns false, and the caller's assert reports
    // it.
    if (!Battle().isGetTreasureChestInGame) {
        ADD_FAILURE() << "no chest in this battle";
        return false;
    }
    return world.RunUntil([] { return WindowShown("OpenTreasureChestWin"); }, 300, "the chest window");
}

/// Opens the shown chest by a watched video.
bool OpenByVideo(GameWorld& world)
{
    // The answer is queued before the tap, because the get button's video asks for it.
    world.video().Push(VideoAnswer::Success);
    // Call this only after WinWithChest returned true: the window is used without a check. Its
    // view is tested for null first, so the wait also covers the frames before the view exists,
    // and then lasts until the reward may be clicked.
    if (!world.RunUntil(
            [] {
                return Win<OpenTreasureChestWin>()->mUIResView() &&
                       Win<OpenTreasureChestWin>()->mUIResView()->GetCanClickReward();
            },
            240, "the chest open"))
        return false;
    // True means only that the tap went through. Callers wait for the reward pop-up themselves.
    return world.Tap("OpenTreasureChest/Panel/GetButton");
}

// Boots to the hall and gets the first-run guide out of the way, since WinWithChest taps the
// hall's own battle button by default. Tests that need the guide or a second boot build their own
// world instead.
class ChestBattle : public ::testing::Test {
protected:
    void SetUp() override
    {
        // When this assert fails in SetUp, gtest skips the test body, so the tests can take the
        // hall for granted.
        ASSERT_TRUE(world.BootToHall());
        world.FinishFirstRunGuide();
    }

    // The leading :: is needed: inside the class the plain name finds this member, which hides the
    // free function of the same name.
    bool WinWithChest(TreasureChestItemType kind, float coefficient) { return ::WinWithChest(world, kind, coefficient); }
    bool OpenByVideo() { return ::OpenByVideo(world); }

    GameWorld world{ChestWorld()};
    // Declared after world because members are built in that order and the player is constructed
    // from the world.
    ScriptedPlayer player{world};
};

// Follows one watched chest from video to collect and checks the order: chest window, reward
// pop-up, gold, then the success buttons. The gold has to arrive with the collect, not with the
// video.
TEST_F(ChestBattle, AWatchedChestPaysItsGoldOnCollectAndThenTheSuccessButtonsShow)
{
    ASSERT_TRUE(WinWithChest(TreasureChestItemType::Gold, 60.0f));
    EXPECT_FALSE(ScriptedPlayer::Touchable("BattleSuccess/Panel/CloseBtn")) << "the chest comes first";
    ASSERT_TRUE(OpenByVideo());
    ASSERT_TRUE(world.RunUntil([] { return WindowShown("CommonRewardWin"); }, 600, "the reward pop-up"));
    // The two runs straddle the chest window's closing delay: at 0.1 s it may hide already, and at
    // 0.1 + 0.35 = 0.45 s the 0.2 s are well over and it must be gone.
    world.RunSeconds(0.1);
    EXPECT_TRUE(Win<OpenTreasureChestWin>()->isCanHide());
    world.RunSeconds(0.35);
    EXPECT_FALSE(WindowShown("OpenTreasureChestWin")) << "closing 0.2 s after the video";
    EXPECT_TRUE(WindowShown("CommonRewardWin")) << "the reward waits for its collect";
    // Read after the video and before the collect, so the difference below is what the collect
    // alone pays.
    const engine::Decimal gold = Base().RealGold();
    ASSERT_TRUE(world.RunUntil([] { return ScriptedPlayer::Touchable("CommonReward/Panel/GetButton"); }, 300));
    ASSERT_TRUE(world.Tap("CommonReward/Panel/GetButton"));
    // 50 x 60 for the best gun's price band plus the stage-2 gold.
    ASSERT_TRUE(world.RunUntil([&] { return Base().RealGold() > gold; }, 120, "the chest gold"));
    EXPECT_EQ(Base().RealGold() - gold, engine::Decimal(4600));
    ASSERT_TRUE(world.RunUntil([] { return ScriptedPlayer::Touchable("BattleSuccess/Panel/CloseBtn"); }, 300,
                               "the success window's buttons"));
    ASSERT_TRUE(player.LeaveResult());
}

/// A chest holding one of a kind: its reward pop-up names the item and shows its count, as the
/// bare icon of a gun drop (a chest picture) or of a single diamond says neither.
struct NamedChest {
    // Becomes the end of the test's name, so gtest allows only letters, digits and underscores
    // here, and no name twice in one suite.
    const char* name;
    TreasureChestItemType kind;
    const char* itemName;
};

// ChestBattle is already a testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class ChestNamed : public ChestBattle, public ::testing::WithParamInterface<NamedChest> {};

TEST_P(ChestNamed, TheRewardPopupNamesTheItemAndShowsItsCount)
{
    const NamedChest& c = GetParam();
    // A coefficient of 1 puts one gun or one diamond in the chest, which is the "x1" looked for
    // below.
    ASSERT_TRUE(WinWithChest(c.kind, 1.0f));
    ASSERT_TRUE(OpenByVideo());
    ASSERT_TRUE(
        world.RunUntil([] { return ScriptedPlayer::Touchable("CommonReward/Panel/GetButton"); }, 600, "the reward pop-up"));
    // The texts are copied while the pop-up still waits, ahead of the collect that dismisses it.
    const std::vector<std::string> shown = gametest::ShownTexts("CommonReward/Panel");
    // Compares whole strings, so a label such as "x10" does not pass for "x1".
    auto has = [&](const std::string& text) { return std::find(shown.begin(), shown.end(), text) != shown.end(); };
    EXPECT_TRUE(has(c.itemName)) << "the item is not named";
    EXPECT_TRUE(has("x1")) << "the count is not shown";
    ASSERT_TRUE(world.Tap("CommonReward/Panel/GetButton"));
    ASSERT_TRUE(world.RunUntil([] { return ScriptedPlayer::Touchable("BattleSuccess/Panel/CloseBtn"); }, 300,
                               "the success window's buttons"));
}

// The lambda names each case by its first field instead of an index, giving for example
// Kinds/ChestNamed.TheRewardPopupNamesTheItemAndShowsItsCount/GunDrop.
INSTANTIATE_TEST_SUITE_P(Kinds, ChestNamed,
                         ::testing::Values(NamedChest{"GunDrop", TreasureChestItemType::Supply, "枪械空投"},
                                           NamedChest{"Diamond", TreasureChestItemType::Diamond, "钻石"}),
                         [](const ::testing::TestParamInfo<NamedChest>& info) { return std::string(info.param.name); });

/// A chest reward paid for by its video, waiting on the reward pop-up's collect, when the game
/// goes away: a pause or a quit grants it once, into the record that is saved then.
struct LeftChest {
    const char* name;
    TreasureChestItemType kind;
    // For diamonds this is the count itself (20 gives a grant of 20); for gold it is a factor, so
    // the grant is much larger than the 60.
    float coefficient;
    int64_t grant;  ///< gold: 100 x 60 for the best gun's price band plus the stage-2 gold
    bool quit;      ///< a quit, else a pause and a resume
};

// What the player holds, as a Decimal for both kinds so that one subtraction serves gold and
// diamonds. Any kind other than Gold is read as diamonds.
engine::Decimal Held(TreasureChestItemType kind)
{
    return kind == TreasureChestItemType::Gold ? Base().RealGold()
                                               : engine::Decimal(static_cast<int64_t>(Base().RealDiamond()));
}
// The same holding as text from the record's own fields. Comparing it with Held shows that the
// grant reached the record and not only the running balance.
std::string Saved(TreasureChestItemType kind)
{
    return kind == TreasureChestItemType::Gold ? Rec().GoldStr : std::to_string(Rec().Gem);
}

class ChestLeft : public ChestBattle, public ::testing::WithParamInterface<LeftChest> {};

// Leaves the game while the paid-for reward still waits on its button. The quit case ends after
// the grant is checked; the pause case goes on to collect, to show that the same reward is not
// paid twice.
TEST_P(ChestLeft, TheWaitingRewardIsGrantedOnceIntoTheSavedRecord)
{
    const LeftChest& c = GetParam();
    ASSERT_TRUE(WinWithChest(c.kind, c.coefficient));
    ASSERT_TRUE(OpenByVideo());
    ASSERT_TRUE(
        world.RunUntil([] { return ScriptedPlayer::Touchable("CommonReward/Panel/GetButton"); }, 600, "the reward pop-up"));
    // The one baseline for both checks below. The pop-up is already waiting here, so nothing
    // granted later can hide in it.
    const engine::Decimal before = Held(c.kind);
    if (c.quit) {
        world.host().Quit();
    } else {
        world.host().Pause();
    }
    // No frame is run between the pause or quit and this check, so the grant must happen within
    // that call; one put off to the next frame would fail.
    EXPECT_EQ(Held(c.kind) - before, engine::Decimal(c.grant));
    EXPECT_EQ(Saved(c.kind), Held(c.kind).ToString());
    if (c.quit) return;
    world.host().Resume();
    world.RunFrames(2);
    // The pop-up outlives the pause although its reward is already paid, and its button must still
    // work to lead on to the success window.
    ASSERT_TRUE(WindowShown("CommonRewardWin"));
    ASSERT_TRUE(world.Tap("CommonReward/Panel/GetButton"));
    // A second is left for any late grant to land. Measured from the same baseline, the gold case
    // must still show 4600; a second grant would make it 9200.
    world.RunSeconds(1.0);
    EXPECT_EQ(Held(c.kind) - before, engine::Decimal(c.grant)) << "the collect after the pause adds nothing";
    ASSERT_TRUE(world.RunUntil([] { return ScriptedPlayer::Touchable("BattleSuccess/Panel/CloseBtn"); }, 300,
                               "the success window's buttons"));
}

INSTANTIATE_TEST_SUITE_P(PauseOrQuit, ChestLeft,
                         ::testing::Values(LeftChest{"GoldThenAPause", TreasureChestItemType::Gold, 60.0f, 4600, false},
                                           LeftChest{"DiamondsThenAQuit", TreasureChestItemType::Diamond, 20.0f, 20, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The close button only raises a question, and its confirm does the declining. The counter is
// compared once the window has gone, so a decline counted both at the confirm and at the closing
// would show as +2.
TEST_F(ChestBattle, ADeclinedChestCountsOnceAndHandsBackHalfASecondLater)
{
    Rec().CharLevel = 3;
    ASSERT_TRUE(WinWithChest(TreasureChestItemType::Diamond, 20.0f));
    ASSERT_TRUE(world.RunUntil(
        [] {
            return Win<OpenTreasureChestWin>()->mUIResView() &&
                   Win<OpenTreasureChestWin>()->mUIResView()->GetCanClickReward();
        },
        240));
    const int declined = PlayerVideoProxy::Get()->DidNotWatchVideoCnt();
    ASSERT_TRUE(world.Tap("OpenTreasureChest/Panel/CloseButton"));
    ASSERT_TRUE(world.RunUntil([] { return WindowShown("MessageCloseTwoBtnWin"); }, 60, "the question"));
    ASSERT_TRUE(world.Tap("MessageCloseTwoBtn/Panel/ConfirmButton"));
    // At 0.3 s the window must still be up, which rules out an immediate close. The wait after it
    // sets only a loose upper limit on the half second.
    world.RunSeconds(0.3);
    EXPECT_TRUE(WindowShown("OpenTreasureChestWin"));
    ASSERT_TRUE(world.RunUntil([] { return !WindowShown("OpenTreasureChestWin"); }, 120, "the chest closed"));
    EXPECT_EQ(PlayerVideoProxy::Get()->DidNotWatchVideoCnt(), declined + 1);
    ASSERT_TRUE(world.RunUntil([] { return ScriptedPlayer::Touchable("BattleSuccess/Panel/CloseBtn"); }, 300,
                               "the success window's buttons"));
}

// Sets up a chest whose video is forced and fails, then takes the chest by a second, successful
// video. The failure must neither lose the chest nor leave the button dead.
TEST_F(ChestBattle, AFailedForcedChestVideoArmsTheGetButton)
{
    Rec().CharLevel = 3;
    auto video = PlayerVideoProxy::Get();
    // Three declines are entered straight into the proxy instead of being played through three
    // battles. The assert after them checks that they are enough to force a video.
    for (int i = 0; i < 3; ++i) video->AddDidNotWatchCnt();
    ASSERT_TRUE(video->IsNeedForceWatch());
    // Must be in place before the battle: the forced video starts by itself at the end of the
    // opening clip, with no tap before which an answer could be queued.
    world.video().SetDefault(VideoAnswer::Error);
    ASSERT_TRUE(WinWithChest(TreasureChestItemType::Diamond, 20.0f));
    // Taken before the opening clip has ended, so the count covers the failed play as well as the
    // retry. Together they may add only one.
    const int forced = video->ForceWatchVideoCnt();
    const uint64_t diamonds = Base().RealDiamond();
    // The forced video at the end of the opening clip fails: the chest can still be taken.
    ASSERT_TRUE(world.RunUntil(
        [] {
            return Win<OpenTreasureChestWin>()->mUIResView() &&
                   Win<OpenTreasureChestWin>()->mUIResView()->GetCanClickReward();
        },
        600, "the get button armed again"));
    // A pushed answer goes ahead of the default, which stays at Error, so just the next video
    // succeeds.
    world.video().Push(VideoAnswer::Success);
    // Read after the failed video, so the one call expected below is the retry from the tap.
    const int calls = world.video().calls();
    world.RunSeconds(3.0);  // the failure's toast goes
    ASSERT_TRUE(world.Tap("OpenTreasureChest/Panel/GetButton"));
    ASSERT_TRUE(world.RunUntil([] { return ScriptedPlayer::Touchable("CommonReward/Panel/GetButton"); }, 600));
    EXPECT_EQ(world.video().calls(), calls + 1);
    EXPECT_EQ(video->ForceWatchVideoCnt(), forced + 1) << "one forced play, counted once";
    ASSERT_TRUE(world.Tap("CommonReward/Panel/GetButton"));
    ASSERT_TRUE(world.RunUntil([&] { return Base().RealDiamond() == diamonds + 20; }, 120, "the chest's diamonds"));
}

// Plays two battles in one world, each with a different chest. The event recorder is created
// before both, so its single call at the end also shows that the effect chest raised no attachment
// event.
TEST_F(ChestBattle, AnEffectChestUnlocksTheEffectAndAnAttachmentChestAddsTheAttachment)
{
    gametest::EventRecorder pendant(EventName::EVENT_GET_NEW_PENDANT);
    PlayerMixProxy& mix = *GameDB::Instance().PlayerMixProxy;
    const size_t effects = mix.GetUnlockWeaEffL().size();
    ASSERT_TRUE(WinWithChest(TreasureChestItemType::Fx, 1.0f));
    ASSERT_TRUE(OpenByVideo());
    ASSERT_TRUE(world.RunUntil([] { return ScriptedPlayer::Touchable("CommonReward/Panel/GetButton"); }, 600));
    ASSERT_TRUE(world.Tap("CommonReward/Panel/GetButton"));
    EXPECT_EQ(mix.GetUnlockWeaEffL().size(), effects + 1);
    // Goes back to the hall, where the second WinWithChest finds its battle button.
    ASSERT_TRUE(player.LeaveResult());

    // The next chest of the next battle: a colour-1 attachment through the attachment rules.
    Battle().isGetTreasureChestInGame = false;
    // With the flag cleared above, WinWithChest's chest check speaks for this battle and not for
    // the first one.
    ASSERT_TRUE(WinWithChest(TreasureChestItemType::Pendant, 1.0f));
    ASSERT_TRUE(OpenByVideo());
    ASSERT_TRUE(world.RunUntil([] { return ScriptedPlayer::Touchable("CommonReward/Panel/GetButton"); }, 600));
    ASSERT_TRUE(world.Tap("CommonReward/Panel/GetButton"));
    EXPECT_EQ(pendant.calls.size(), 1u);
}

TEST_F(ChestBattle, ThreeSupplyGunsIntoAFullBagAllWaitOnTheList)
{
    PlayerMixProxy& mix = *GameDB::Instance().PlayerMixProxy;
    // Fills the bag until no arrival slot is left (-1). The cap of 12 keeps the loop finite, and
    // the asserts after it make sure that the bag is full and that no gun waits yet, so the count
    // below starts from zero.
    for (int i = 0; i < 12 && mix.GetArrivalBagPos() != -1; ++i) mix.PushGunBySupply(1, BagGunBoxType::Shop);
    ASSERT_EQ(mix.GetArrivalBagPos(), -1);
    ASSERT_FALSE(mix.IsHaveWaitGun());
    ASSERT_TRUE(WinWithChest(TreasureChestItemType::Supply, 3.0f));
    ASSERT_TRUE(OpenByVideo());
    ASSERT_TRUE(world.RunUntil([] { return ScriptedPlayer::Touchable("CommonReward/Panel/GetButton"); }, 600));
    ASSERT_TRUE(world.Tap("CommonReward/Panel/GetButton"));
    // Counts by emptying the list: each successful pop takes one gun off it. With a coefficient of
    // 3 and no free slot, all three must be there.
    int waiting = 0;
    SupplyCacheGun gun;
    while (mix.PopWaitGun(gun)) ++waiting;
    EXPECT_EQ(waiting, 3);
    ASSERT_TRUE(world.RunUntil([] { return ScriptedPlayer::Touchable("BattleSuccess/Panel/CloseBtn"); }, 300,
                               "the success window's buttons"));
}

/// Plays stage 2 in the seeded chest world (a supply gun in every chest) until the common
/// reward pop-up that carries the chest's gun has been collected.
bool CollectSupplyChest(GameWorld& world, const std::string& battleButton)
{
    // Takes the world and the button as arguments because its callers do not use the fixture: one
    // starts from the guide's button, the other from the hall's.
    if (!WinWithChest(world, TreasureChestItemType::Supply, 1.0f, battleButton) || !OpenByVideo(world)) return false;
    if (!world.RunUntil([] { return ScriptedPlayer::Touchable("CommonReward/Panel/GetButton"); }, 600)) return false;
    return world.Tap("CommonReward/Panel/GetButton");
}

// The guide is deliberately not finished here, which is why the test builds its own world. Slot 1
// must come through the chest's gun unchanged.
TEST(ChestGuide, DuringTheFirstRunGuideAChestGunNeverTakesSlotOne)
{
    GameWorld world(ChestWorld());
    ASSERT_TRUE(world.BootToHall());
    // During the guide the battle button is found under the guide's target box, so the test waits
    // for that path and hands it on to the battle.
    ASSERT_TRUE(world.RunUntil([] { return GameWorld::Find("Guide/TargetBox/BattleButton") != nullptr; }, 120,
                               "the hand on the battle button"));
    PlayerMixProxy& mix = *GameDB::Instance().PlayerMixProxy;
    BagItem* slot1 = mix.GetBagByIndex(1);
    ASSERT_NE(slot1, nullptr);
    const bool held = slot1->IsHaveGun();
    // Kept along with the held flag, because a different gun in the slot would leave the flag as
    // it was.
    const std::string before = slot1->ValueToString();
    int guns = 0;
    for (const auto& item : mix.BagItems()) guns += item->IsHaveGun();
    ASSERT_TRUE(CollectSupplyChest(world, "Guide/TargetBox/BattleButton"));
    int after = 0;
    for (const auto& item : mix.BagItems()) after += item->IsHaveGun();
    // Bag and waiting list are added up, since the gun may land in either. Starting from one gun,
    // for example, 2 + 0 and 1 + 1 both pass.
    EXPECT_EQ(after + static_cast<int>(mix.WaitGuns().size()), guns + 1) << "the chest's gun arrived";
    EXPECT_EQ(mix.GetBagByIndex(1)->IsHaveGun(), held);
    EXPECT_EQ(mix.GetBagByIndex(1)->ValueToString(), before) << "slot 1 is the guided quick buy's";
}

// Two worlds run one after the other on the same data folder. The inner scopes matter: the first
// world is destroyed before the second boots and reads what was saved.
TEST(ChestRestart, AChestGunWaitingForAFullBagIsStillWaitingAfterARestart)
{
    gametest::WorldOptions options = ChestWorld();
    // A fixed name lets the second world find the first one's data, and the process id keeps test
    // processes running side by side apart.
    options.dataName = "chest_restart_" + std::to_string(::getpid());
    std::filesystem::path dir;
    uint32_t waiting = 0;
    {
        GameWorld world(options);
        dir = world.dataDir();
        ASSERT_TRUE(world.BootToHall());
        world.FinishFirstRunGuide();
        PlayerMixProxy& mix = *GameDB::Instance().PlayerMixProxy;
        for (int i = 0; i < 12 && mix.GetArrivalBagPos() != -1; ++i) mix.PushGunBySupply(1, BagGunBoxType::Shop);
        ASSERT_EQ(mix.GetArrivalBagPos(), -1);
        ASSERT_TRUE(CollectSupplyChest(world, "Hall/BattleButton"));
        ASSERT_EQ(mix.WaitGuns().size(), 1u);
        // Remembered outside the scope, so that after the restart the test can tell the same gun
        // from just any waiting gun.
        waiting = mix.WaitGuns().front().GunId;
        ScriptedPlayer player(world);
        ASSERT_TRUE(player.LeaveResult());
        // Checked again after leaving the result, because the way back to the hall must not drop
        // the gun while the bag is full.
        ASSERT_EQ(mix.WaitGuns().size(), 1u);
    }
    {
        GameWorld world(options);
        ASSERT_TRUE(world.BootToHall());
        PlayerMixProxy& mix = *GameDB::Instance().PlayerMixProxy;
        EXPECT_EQ(mix.GetArrivalBagPos(), -1) << "the bag is still full";
        ASSERT_EQ(mix.WaitGuns().size(), 1u);
        EXPECT_EQ(mix.WaitGuns().front().GunId, waiting);
    }
    // Removed only after the second world's scope has closed, so no world is using the folder any
    // more.
    std::filesystem::remove_all(dir);
}

}  // namespace
