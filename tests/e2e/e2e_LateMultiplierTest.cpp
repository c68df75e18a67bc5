// A multiplying video that answers after its pop-up has left with the base paid brings the total to
// the multiplied amount, no more: the watchdog gives the screen back after 10 s, the player closes
// the pop-up (its base is paid), and the video's success comes at 15 s. For every pop-up whose
// video multiplies a base it has paid: the offline pop-up's five-times button and its multiplier,
// the success window's multiplier and the level-up's double.

#include "tests/support/EventRecorder.h"
#include "tests/support/GameWorld.h"
#include "tests/support/Payouts.h"
#include "tests/support/ScriptedPlayer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "collection/economy/PlayerMixProxy.h"
#include "data/config/AppConst.h"
#include "data/config/ConfigTables.h"
#include "data/config/GameConfigManager.h"
#include "data/config/WeaponData.h"
#include "data/player/GameDB.h"
#include "data/player/PlayerBaseProxy.h"
#include "data/player/PlayerSimpleData.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/settings/Settings.h"
#include "framework/services/EventName.h"
#include "framework/ui/PanelManager.h"
#include "hall/rewards/FreeGoldWin.h"
#include "hall/rewards/GunUnlockWin.h"
#include "hall/rewards/LevelUpWin.h"
#include "hall/videos/OfflineWin.h"
#include "sdk/video/PlayerVideoProxy.h"
#include "tests/support/WorldQueries.h"

namespace {

using engine::Decimal;
using gametest::EmptyBag;
using gametest::EventRecorder;
using gametest::GameWorld;
using gametest::Rec;
using gametest::ScriptedPlayer;
using gametest::TickedGold;

PlayerBaseProxy& Base()
{
    return *GameDB::Instance().PlayerBaseProxy;
}

/// The base a pop-up paid (gold and diamonds).
using Paid = gametest::Payout;

/// One pop-up whose video multiplies a base it pays.
struct Popup {
    const char* name;
    /// Opens the pop-up through the game's inputs; returns the base it pays once the offer shows.
    std::function<Paid(GameWorld&)> open;
    /// The video button and the close, as the player taps them.
    const char* video;
    const char* close;
    /// Whether the pop-up is still up.
    std::function<bool()> shown;
    /// The total the video makes of the base.
    uint32_t multiplied;
};

template <class W>
bool Up()
{
    W* win = PanelManager::Instance()->GetWindow<W>();
    return win && win->IsBindUI();
}

/// Ten minutes away from four level-10 guns, paid as the pop-up opens.
Paid OpenOffline(GameWorld& world)
{
    gametest::FillProducingSlots(4, 10);
    world.RunFrames(2);
    world.host().PauseFor(600.0);
    auto* win = PanelManager::Instance()->GetWindow<OfflineWin>();
    EXPECT_TRUE(world.RunUntil([win] { return win->IsActive() && win->IsPaid(); }, 300, "the offline pop-up"));
    EmptyBag();
    world.RunSeconds(0.5);
    EXPECT_EQ(win->rewardRatio, 10u) << "a player's first offline multiplier";
    return {gametest::AbsenceGold(4, 10, 600), 0};
}

/// Stage 2 won by the thumb: 1,600 gold and 2 diamonds by the opening clip, then the offer.
Paid WinStageTwo(GameWorld& world)
{
    Rec().Stage = 2;
    EXPECT_TRUE(world.Tap("Hall/BattleButton") && ScriptedPlayer::InBattle());
    ScriptedPlayer player(world);
    EXPECT_TRUE(player.PlayBattle());
    EXPECT_TRUE(world.RunUntil([] { return ScriptedPlayer::Touchable("BattleSuccess/Panel/Multiple/DoubleRewardBtn"); }, 240,
                               "the multiplier offer"));
    return {Decimal(1600), 2};
}

/// Two level-3 guns merged with the player one experience point short of the next level: the
/// level-up pop-up opens by itself, the new level's diamonds (5 for levels 2 and 3) already paid.
Paid MergeToTheNextLevel(GameWorld& world)
{
    Rec().MyGunMaxLevel = 30;  // no new-gun pop-up first
    gametest::FillProducingSlots(2, 3);
    const auto& levels = *GameConfigManager::Instance().CfgPlayerLevel;
    const uint32_t level = Base().Level();
    const Configs::PlayerLevelData* row = levels.Item(std::to_string(level));
    const Configs::PlayerLevelData* next = levels.Item(std::to_string(level + 1));
    EXPECT_TRUE(row && next);
    if (!row || !next) return {};
    Base().AddExp(Decimal::SaturatingSubtract(Decimal::SaturatingSubtract(row->nextLevelExp, Base().Exp()), Decimal(1)));
    world.RunFrames(2);
    EXPECT_TRUE(world.Drag("Hall/GunBag/BagContainer/Bag1", "Hall/GunBag/BagContainer/Bag0"));
    EXPECT_EQ(Base().Level(), level + 1);
    EmptyBag();
    auto* win = PanelManager::Instance()->GetWindow<LevelUpWin>();
    EXPECT_TRUE(world.RunUntil([win] { return win->IsActive() && win->mUIResView()->GetButton->interactable(); }, 300,
                               "the level-up pop-up"));
    Paid paid;
    for (size_t i = 0; i < next->rewards.size() && i < next->num.size(); ++i) {
        if (static_cast<uint32_t>(next->rewards[i]) == AppConst::DiamondId) paid.diamonds += next->num[i].ToUInt64();
    }
    EXPECT_EQ(paid.diamonds, 5u);
    return paid;
}

const Popup kPopups[] = {
    {"the offline five-times button", OpenOffline, "Offline/Panel/DoubleButton", "Offline/Panel/CloseButton", Up<OfflineWin>,
     5},
    {"the offline multiplier", OpenOffline, "Offline/Panel/MultipleRollingBtn", "Offline/Panel/CloseButton", Up<OfflineWin>,
     10},
    {"the success window's multiplier", WinStageTwo, "BattleSuccess/Panel/Multiple/DoubleRewardBtn",
     "BattleSuccess/Panel/CloseBtn", [] { return gametest::WindowShown("BattleSuccessWin"); }, 10},
    {"the level-up's double", MergeToTheNextLevel, "LevelUp/Panel/DoubleButton/RewardBtn", "LevelUp/Panel/GetButton",
     Up<LevelUpWin>, 2},
};

}  // namespace

TEST(LateMultiplier, AVideoAnsweringAfterThePopUpLeftWithItsBaseBringsTheTotalToTheMultipliedAmount)
{
    for (const Popup& popup : kPopups) {
        SCOPED_TRACE(popup.name);
        auto world = std::make_unique<GameWorld>(gametest::WithoutPeer());
        auto outputs = std::make_unique<EventRecorder>(EventName::EVENT_ROLE_OUTPUT);
        ASSERT_TRUE(world->BootToHall());
        world->FinishFirstRunGuide();
        EmptyBag();
        world->RunFrames(2);
        const Decimal gold = Base().RealGold() - TickedGold(*outputs);
        const uint64_t diamonds = Base().RealDiamond();
        const Paid base = popup.open(*world);
        if (::testing::Test::HasFatalFailure()) return;

        // The video answers 15 s after the tap; the watchdog gives the screen back at 10 s.
        engine::Settings::Global().Set("VideoAnswer", "success@15");
        ASSERT_TRUE(world->Tap(popup.video));
        world->RunSeconds(10.5);
        ASSERT_FALSE(PlayerVideoProxy::Get()->IsRequestPending());
        ASSERT_TRUE(world->RunUntil([&] { return ScriptedPlayer::Touchable(popup.close); }, 240, "the close button"));
        ASSERT_TRUE(world->Tap(popup.close));
        ASSERT_TRUE(world->RunUntil([&] { return !popup.shown(); }, 600, "the pop-up gone"));
        ASSERT_TRUE(PlayerVideoProxy::Get()->IsRequestPending() == false);
        EXPECT_EQ((Base().RealGold() - TickedGold(*outputs)).ToString(), (gold + base.gold).ToString()) << "the base, once";
        EXPECT_EQ(Base().RealDiamond(), diamonds + base.diamonds);

        // The late success, and time for anything it sets off.
        world->RunSeconds(5.0);
        const Decimal times(static_cast<int64_t>(popup.multiplied));
        EXPECT_EQ((Base().RealGold() - TickedGold(*outputs)).ToString(), (gold + base.gold * times).ToString());
        EXPECT_EQ(Base().RealDiamond(), diamonds + base.diamonds * popup.multiplied);
        outputs.reset();
        world.reset();
    }
}

TEST(LateMultiplier, ALateDoubleOfALevelUpPaysItsOwnLevelAndLeavesTheNextLevelUpOpen)
{
    auto world = std::make_unique<GameWorld>(gametest::WithoutPeer());
    ASSERT_TRUE(world->BootToHall());
    world->FinishFirstRunGuide();
    EmptyBag();
    world->RunFrames(2);
    const uint64_t diamonds = Base().RealDiamond();
    const Paid second = MergeToTheNextLevel(*world);
    if (::testing::Test::HasFatalFailure()) return;
    engine::Settings::Global().Set("VideoAnswer", "success@15,success");
    ASSERT_TRUE(world->Tap("LevelUp/Panel/DoubleButton/RewardBtn"));
    world->RunSeconds(10.5);
    ASSERT_FALSE(PlayerVideoProxy::Get()->IsRequestPending());
    ASSERT_TRUE(world->Tap("LevelUp/Panel/GetButton"));
    ASSERT_TRUE(world->RunUntil([] { return !Up<LevelUpWin>(); }, 600, "the level-up gone"));

    // The next level comes before the video's late success.
    const Paid third = MergeToTheNextLevel(*world);
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_EQ(Base().RealDiamond(), diamonds + second.diamonds + third.diamonds);
    world->RunSeconds(5.0);
    auto* win = PanelManager::Instance()->GetWindow<LevelUpWin>();
    EXPECT_TRUE(win->IsActive()) << "the late answer closed the next level's pop-up";
    EXPECT_EQ(win->NewLevel(), 3u);
    // The second level's diamonds made twice; the third level's offer still stands.
    EXPECT_EQ(Base().RealDiamond(), diamonds + 2 * second.diamonds + third.diamonds);
    ASSERT_TRUE(world->Tap("LevelUp/Panel/DoubleButton/RewardBtn"));
    ASSERT_TRUE(world->RunUntil([] { return !Up<LevelUpWin>(); }, 600, "the third level's double taken"));
    // Its double in time: twice its diamonds on top of them.
    EXPECT_EQ(Base().RealDiamond(), diamonds + 2 * second.diamonds + 3 * third.diamonds);
}

namespace {

/// A pop-up whose video pays a reward of its showing: shown, its video left to answer late, shown
/// again before the answer comes.
struct Reshown {
    const char* name;
    /// Shows the pop-up; returns what its video pays.
    std::function<Paid(GameWorld&)> show;
    const char* video;
    const char* close;
    std::function<bool()> shown;
};

/// The player past the first levels (level 5: merges of low guns cross no level), pop-ups taken.
void PastTheFirstLevels(GameWorld& world)
{
    const auto& levels = *GameConfigManager::Instance().CfgPlayerLevel;
    Decimal exp;
    for (uint32_t level = 1; level < 5; ++level) exp = levels.Item(std::to_string(level))->nextLevelExp;
    Base().AddExp(Decimal::SaturatingSubtract(exp, Base().Exp()));
    ASSERT_EQ(Base().Level(), 5u);
    for (int i = 0; i < 8; ++i) {
        world.RunSeconds(0.6);
        if (ScriptedPlayer::Touchable("LevelUp/Panel/GetButton")) {
            ASSERT_TRUE(world.Tap("LevelUp/Panel/GetButton"));
        }
    }
    ASSERT_TRUE(world.RunUntil([] { return !Up<LevelUpWin>(); }, 600, "the level-ups taken"));
}

/// Two guns of the best level merged: the next gun's pop-up, whose video pays its diamonds.
Paid MergeANewGun(GameWorld& world)
{
    PlayerMixProxy& mix = *GameDB::Instance().PlayerMixProxy;
    const uint32_t best = mix.MyGunMaxLevel();
    gametest::FillProducingSlots(2, static_cast<int>(best));
    world.RunFrames(2);
    EXPECT_TRUE(world.Drag("Hall/GunBag/BagContainer/Bag1", "Hall/GunBag/BagContainer/Bag0"));
    EmptyBag();
    auto* win = PanelManager::Instance()->GetWindow<GunUnlockWin>();
    EXPECT_TRUE(world.RunUntil([win] { return win->IsActive() && win->isCanHide(); }, 300, "the new gun"));
    world.RunSeconds(0.6);
    EXPECT_EQ(win->UnlockId(), best + 1);
    const Configs::WeaponData* row = GameConfigManager::Instance().CfgWeapon->Item(static_cast<long long>(best + 1));
    EXPECT_TRUE(row && row->rewards == std::vector<int32_t>{static_cast<int32_t>(AppConst::DiamondId)});
    return {Decimal(), row ? row->num[0].ToUInt64() : 0};
}

/// The hall's free-gold button: the pop-up whose video pays the price of a gun.
Paid OpenFreeGold(GameWorld& world)
{
    EXPECT_TRUE(world.Tap("Hall/FreeGoldButton"));
    auto* win = PanelManager::Instance()->GetWindow<FreeGoldWin>();
    EXPECT_TRUE(world.RunUntil([win] { return win->IsActive() && win->isCanHide(); }, 300, "the free gold"));
    world.RunSeconds(0.6);
    return {win->FreeGoldValue(), 0};
}

const Reshown kReshown[] = {
    {"the new gun", MergeANewGun, "GunUnlock/Panel/DoubleBtn", "GunUnlock/Panel/SingleBtn", Up<GunUnlockWin>},
    {"the free gold", OpenFreeGold, "MessageFreeGold/Panel/FreeButton", "MessageFreeGold/Panel/CloseButton",
     Up<FreeGoldWin>},
};

}  // namespace

TEST(LateMultiplier, ALateVideoOfAPopUpShownAgainPaysItsOwnShowingAndLeavesTheNewOneOpen)
{
    for (const Reshown& popup : kReshown) {
        SCOPED_TRACE(popup.name);
        auto world = std::make_unique<GameWorld>(gametest::WithoutPeer());
        ASSERT_TRUE(world->BootToHall());
        world->FinishFirstRunGuide();
        EmptyBag();
        ASSERT_NO_FATAL_FAILURE(PastTheFirstLevels(*world));
        const Decimal gold = Base().RealGold();
        const uint64_t diamonds = Base().RealDiamond();
        const Paid first = popup.show(*world);
        if (::testing::Test::HasFatalFailure()) return;
        engine::Settings::Global().Set("VideoAnswer", "success@15,success");
        ASSERT_TRUE(world->Tap(popup.video));
        world->RunSeconds(10.5);
        ASSERT_FALSE(PlayerVideoProxy::Get()->IsRequestPending());
        ASSERT_TRUE(world->Tap(popup.close));
        ASSERT_TRUE(world->RunUntil([&] { return !popup.shown(); }, 600, "the pop-up gone"));
        popup.show(*world);
        if (::testing::Test::HasFatalFailure()) return;
        ASSERT_EQ(Base().RealGold(), gold);
        ASSERT_EQ(Base().RealDiamond(), diamonds);

        world->RunSeconds(5.0);  // the first showing's late success
        EXPECT_TRUE(popup.shown()) << "the late answer closed the pop-up shown again";
        EXPECT_EQ((Base().RealGold() - gold).ToString(), first.gold.ToString());
        EXPECT_EQ(Base().RealDiamond(), diamonds + first.diamonds);
    }
}
