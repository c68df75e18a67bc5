// A reward a window has decided but still shows (a clip, a rolling strip) is in every save made
// meanwhile, and its animation only shows it. A stage won and the game quit before the success
// window's opening clip reaches its reward: the next start's top bar holds the reward. Saved by a
// focus loss instead: the clip that follows pays nothing more. The same for the multiplied reward
// of the success window and of the offline pop-up while their multiplier strip still rolls.

#include "tests/support/EventRecorder.h"
#include "tests/support/GameWorld.h"
#include "tests/support/Payouts.h"
#include "tests/support/ScriptedPlayer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "data/player/ClientDataManager.h"
#include "data/player/GameDB.h"
#include "data/player/PlayerBaseProxy.h"
#include "data/player/PlayerSimpleData.h"
#include "engine/platform/HeadlessHost.h"
#include "framework/services/EventName.h"
#include "framework/ui/PanelManager.h"
#include "framework/util/StorageUtil.h"
#include "hall/topbar/PlayerBaseView.h"
#include "hall/topbar/TopPlayerInfoWin.h"
#include "hall/videos/OfflineWin.h"
#include "tests/support/WorldQueries.h"

namespace {

using engine::Decimal;
using gametest::EmptyBag;
using gametest::EventRecorder;
using gametest::GameWorld;
using gametest::Rec;
using gametest::ScriptedPlayer;
using gametest::TickedGold;
using gametest::VideoAnswer;
using Json = nlohmann::json;

PlayerBaseProxy& Base()
{
    return *GameDB::Instance().PlayerBaseProxy;
}

/// The player's record in "player.data" as the next start reads it.
Json SavedRecord()
{
    const StorageReadResult read = StorageUtil::Read(ClientDataManager::FileName);
    if (read.status != StorageReadStatus::Ok) return Json();
    const Json doc = Json::parse(read.text, nullptr, false);
    return doc.is_object() && doc.contains("PlayerData") ? doc["PlayerData"] : Json();
}

Decimal SavedGold(const Json& rec)
{
    return Decimal::ParseOr(rec.is_object() ? rec.value("GoldStr", "0") : "0", Decimal());
}

/// The top bar's gold and diamond counters: what they show equals the balance, nothing held back.
void ExpectTopBarShowsTheBalance()
{
    auto* bar = PanelManager::Instance()->GetWindow<TopPlayerInfoWin>();
    PlayerBaseView* counters = bar && bar->mUIResView() ? bar->mUIResView()->PlayerBaseView.Get() : nullptr;
    ASSERT_NE(counters, nullptr) << "the top bar shows";
    EXPECT_EQ(Base().Gold().ToString(), Base().RealGold().ToString()) << "gold held back for an animation that is over";
    EXPECT_EQ(Base().Diamond(), Base().RealDiamond());
    EXPECT_EQ(counters->GoldText->Value().ToString(), Base().RealGold().ToString());
    EXPECT_EQ(counters->DiamondText->Value().ToString(), std::to_string(Base().RealDiamond()));
}

/// What a reward still on its way owes on top of the balance before it was decided.
using Owed = gametest::Payout;

/// One reward decided and still being shown, reached through the game's inputs.
struct Deferred {
    const char* name;
    std::function<Owed(GameWorld&)> reach;
};

/// Stage 2 played to its end by the thumb: the battle is decided and the success window opens,
/// its clip not yet at the reward (1,600 gold and 2 diamonds).
Owed WinStageTwo(GameWorld& world)
{
    Rec().Stage = 2;
    EXPECT_TRUE(world.Tap("Hall/BattleButton") && ScriptedPlayer::InBattle());
    ScriptedPlayer player(world);
    EXPECT_TRUE(player.PlayBattle());
    EXPECT_EQ(Rec().Stage, 3u) << "the stage is won";
    return {Decimal(1600), 2};
}

/// Stage 2 won, its base reward landed, then the first multiplier video watched: ten times the
/// base on top, still rolling on the button.
Owed MultiplyStageTwo(GameWorld& world)
{
    WinStageTwo(world);
    const Decimal gold = Base().RealGold();
    EXPECT_TRUE(world.RunUntil([&] { return Base().RealGold() > gold; }, 240, "the base reward"));
    EXPECT_TRUE(world.RunUntil([] { return ScriptedPlayer::Touchable("BattleSuccess/Panel/Multiple/DoubleRewardBtn"); }, 240,
                               "the multiplier offer"));
    world.video().Push(VideoAnswer::Success);
    EXPECT_TRUE(world.Tap("BattleSuccess/Panel/Multiple/DoubleRewardBtn"));
    world.RunSeconds(0.5);  // the strip rolls for 2 s, then shows its result for 0.5 s
    return {Decimal(1600 + 16000), 2 + 20};
}

/// Ten minutes away from four level-10 guns (paid as the pop-up opens), then the
/// first offline multiplier video watched: ten times on top, still rolling on the button.
Owed MultiplyOffline(GameWorld& world)
{
    gametest::FillProducingSlots(4, 10);
    world.RunFrames(2);
    world.host().PauseFor(600.0);
    auto* win = PanelManager::Instance()->GetWindow<OfflineWin>();
    EXPECT_TRUE(world.RunUntil([win] { return win->IsActive() && win->IsPaid(); }, 300, "the offline pop-up"));
    world.RunSeconds(0.5);
    world.video().Push(VideoAnswer::Success);
    EXPECT_TRUE(world.Tap("Offline/Panel/MultipleRollingBtn"));
    EmptyBag();
    world.RunSeconds(0.5);
    return {gametest::AbsenceGold(4, 10, 600) * Decimal(11), 0};
}

const Deferred kDeferred[] = {
    {"a won stage before its reward clip", WinStageTwo},
    {"the success window's multiplied reward still rolling", MultiplyStageTwo},
    {"the offline pop-up's multiplied gold still rolling", MultiplyOffline},
};

class DeferredGrants : public gametest::PayoutTest {
protected:
    /// A hall past the first-run guide.
    void Boot(const gametest::WorldOptions& options)
    {
        world = std::make_unique<GameWorld>(options);
        dir = world->dataDir();
        outputs = std::make_unique<EventRecorder>(EventName::EVENT_ROLE_OUTPUT);
        ASSERT_TRUE(world->BootToHall());
        world->FinishFirstRunGuide();
        // Every coin counted comes from the rewards: the board's ticks are not paid while a battle
        // hides the hall.
        EmptyBag();
        world->RunFrames(2);
    }

    /// Reaches the row's moment; gold and diamonds the balance must reach once it is paid.
    void Reach(const Deferred& row, Decimal& gold, uint64_t& diamonds)
    {
        const Decimal before = Base().RealGold() - TickedGold(*outputs);
        const uint64_t gems = Base().RealDiamond();
        const Owed owed = row.reach(*world);
        gold = before + owed.gold;
        diamonds = gems + owed.diamonds;
        // Still on its way: the save below comes while the animation shows it.
        ASSERT_LT(Base().RealGold() - TickedGold(*outputs), gold) << "already paid before its animation ended";
    }
};

}  // namespace

TEST_F(DeferredGrants, AFocusLossSaveHoldsARewardStillShownAndItsAnimationPaysNothingMore)
{
    for (const Deferred& row : kDeferred) {
        SCOPED_TRACE(row.name);
        ASSERT_NO_FATAL_FAILURE(Boot(gametest::WithoutPeer()));
        Decimal gold;
        uint64_t diamonds = 0;
        ASSERT_NO_FATAL_FAILURE(Reach(row, gold, diamonds));
        world->host().SetFocus(false);
        const Json saved = SavedRecord();
        const Decimal ticksAtSave = TickedGold(*outputs);
        world->host().SetFocus(true);
        ASSERT_TRUE(saved.is_object());
        EXPECT_EQ((SavedGold(saved) - ticksAtSave).ToString(), gold.ToString()) << "saved " << saved.value("GoldStr", "");
        EXPECT_EQ(saved.value("Gem", uint64_t{0}), diamonds);

        // The clip, the strip and the coins run to their end: the reward was paid once.
        world->RunSeconds(6.0);
        EXPECT_EQ((Base().RealGold() - TickedGold(*outputs)).ToString(), gold.ToString());
        EXPECT_EQ(Base().RealDiamond(), diamonds);
        ExpectTopBarShowsTheBalance();
        TearDown();
    }
}

TEST_F(DeferredGrants, AQuitWhileARewardIsStillShownLeavesItOnTheNextStartsTopBar)
{
    for (const Deferred& row : kDeferred) {
        SCOPED_TRACE(row.name);
        gametest::WorldOptions options = gametest::WithoutPeer();
        options.dataName = "deferred_" + std::to_string(::getpid());
        ASSERT_NO_FATAL_FAILURE(Boot(options));
        Decimal gold;
        uint64_t diamonds = 0;
        ASSERT_NO_FATAL_FAILURE(Reach(row, gold, diamonds));
        const uint32_t stage = Rec().Stage;
        world->host().Quit();
        const Json saved = SavedRecord();
        const Decimal ticksAtQuit = TickedGold(*outputs);
        ASSERT_TRUE(saved.is_object());
        EXPECT_EQ((SavedGold(saved) - ticksAtQuit).ToString(), gold.ToString()) << "saved " << saved.value("GoldStr", "");
        EXPECT_EQ(saved.value("Gem", uint64_t{0}), diamonds);
        outputs.reset();
        world.reset();

        // The next start, a minute later (too short for offline gold).
        options.minute += 1;
        world = std::make_unique<GameWorld>(options);
        outputs = std::make_unique<EventRecorder>(EventName::EVENT_ROLE_OUTPUT);
        ASSERT_TRUE(world->BootToHall());
        EXPECT_EQ(Rec().Stage, stage);
        EXPECT_EQ((Base().RealGold() - TickedGold(*outputs)).ToString(), SavedGold(saved).ToString());
        EXPECT_EQ(Base().RealDiamond(), diamonds);
        ExpectTopBarShowsTheBalance();
        TearDown();
    }
}
