// The quick-buy button of the merge board in the booted hall: the plain purchase with its event,
// a full bag, the free upgrade taken, declined and failing, and the free-gold branch.

#include "tests/collection/board/board_Fixture.h"
#include "tests/support/EventRecorder.h"

#include "collection/economy/PlayerShopProxy.h"
#include "data/config/AppConst.h"
#include "data/config/ErrorCode.h"
#include "data/player/PlayerFreeGoldProxy.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/widgets/Image.h"
#include "framework/services/EventManger.h"
#include "framework/services/EventName.h"
#include "framework/util/LanguageUtil.h"
#include "framework/ui/windows/MessageCloseWin.h"

namespace {

using boardtest::Box;
using boardtest::Empty;
using boardtest::Gun;
using gametest::Rec;
using engine::Decimal;
using gametest::EventRecorder;

// Each test seeds the bag first, presses the quick-buy button and then compares gold, events and
// slots with values read before the press. The hall windows a buy can open are replaced through
// HallHooks, so a test plays the player's answer itself.
class BoardBuy : public boardtest::BoardWorld {
protected:
    // A failed ASSERT here leaves only this helper: the test is marked failed but its remaining
    // lines still run.
    void Buy() { ASSERT_TRUE(world->Tap("GunBag/CallButton")); }
    // Grey is told by the image carrying a material of its own, whichever it is; a coloured button
    // has none.
    bool ButtonGrey() const { return board->CallBtnImage->material() != nullptr; }
    /// Best level 20 and a call gun of 13: a free upgrade applies (to level 15).
    void OfferFreeUpgrade()
    {
        // The free level is the best level minus five, 20 - 5 = 15, which lies above the call
        // gun's 13, so there is something to upgrade to.
        Rec().MyGunMaxLevel = 20;
        Rec().CallGunId = 13;
        GameDB::Instance().PlayerShopProxy->OnFreeUpTick();
        // Enough gold for a level 13 gun, so that a shortage cannot send the buy down the
        // free-gold or toast branch.
        Base().AddGold(Decimal(1000000000), false);
        board->UpdateCallGunBtn();
    }
};

TEST_F(BoardBuy, APlainBuyChargesRaisesTheEventAndPlacesTheGun)
{
    Seed({Gun(2)}, 4);
    EventRecorder bought(EventName::EVENT_BUY_A_GUN);
    // Gun, price and gold are read before the tap, since the checks below need the state the
    // purchase started from.
    const uint32_t call = Mix().CallGunId();
    const Decimal cost = Mix().GetGunBuyCost(call);
    const Decimal gold = Base().RealGold();
    EXPECT_EQ(cost, Decimal(50)) << "the first gun 1 at its table price";
    EXPECT_EQ(board->CallGunCostText->text(), "50");
    Buy();
    EXPECT_EQ(Base().RealGold(), gold - cost);
    ASSERT_EQ(bought.calls.size(), 1u);
    const engine::Args& args = bought.calls[0];
    // The event carries three arguments in this order: the gun bought, the currency paid with and
    // the amount charged.
    ASSERT_EQ(args.size(), 3u);
    EXPECT_EQ(args[0].AsUInt(), call);
    EXPECT_EQ(args[1].AsInt(), static_cast<int32_t>(AppConst::GoldId));
    EXPECT_EQ(args[2].AsDecimal(), cost);
    // The seeded gun plus the bought one.
    EXPECT_EQ(Mix().GetTotalHaveGunBag(), 2);
}

TEST_F(BoardBuy, AFullBagToastsAndTakesNoGold)
{
    // Four entries fill the four slots; the unopened box takes up a slot just as a gun does.
    Seed({Gun(1), Gun(2), Box(3), Gun(4)}, 4);
    EventRecorder bought(EventName::EVENT_BUY_A_GUN);
    const Decimal gold = Base().RealGold();
    Buy();
    EXPECT_EQ(ToastText(), LanguageUtil::GetLanguage(ErrorCode::NoEmptyBag));
    EXPECT_EQ(Base().RealGold(), gold);
    EXPECT_TRUE(bought.calls.empty());
}

TEST_F(BoardBuy, TheFreeUpgradeTakenGivesAShopBoxOfBestMinusFiveWithoutTheEvent)
{
    Seed({Gun(2)}, 4);
    OfferFreeUpgrade();
    int offers = 0;
    // The hook receives the call gun's level, the action for declining and the action for taking
    // the upgrade. Running the latter inside the hook finishes the purchase before Buy() returns.
    HallHooks::Table().freeGunUpWin = [&](uint32_t base, const HallHooks::Action&, const HallHooks::Action& free) {
        ++offers;
        EXPECT_EQ(base, 13u);
        free();  // the video was watched
    };
    EventRecorder bought(EventName::EVENT_BUY_A_GUN);
    EventRecorder callId(EventName::EVENT_MIX_CREATE_CALL_ID);
    // The charge is the price of the level 13 call gun, although the box holds a level 15 one.
    const Decimal cost = Mix().GetGunBuyCost(13);
    const Decimal gold = Base().RealGold();
    Buy();
    EXPECT_EQ(offers, 1);
    EXPECT_FALSE(GameDB::Instance().PlayerShopProxy->IsHaveFreeUp());
    EXPECT_EQ(Base().RealGold(), gold - cost);
    EXPECT_TRUE(bought.calls.empty());
    EXPECT_EQ(callId.calls.size(), 1u);
    int boxes = 0;
    // All four slots are searched, so the test does not depend on which free slot the box lands
    // in.
    for (int i = 0; i < 4; ++i) {
        BagItem* slot = Mix().GetBagByIndex(i);
        if (slot->IsInActiving()) {
            ++boxes;
            EXPECT_EQ(slot->GunId(), 15u);
            EXPECT_EQ(slot->ActiveSupplyType(), BagGunBoxType::Shop);
        }
    }
    EXPECT_EQ(boxes, 1);
}

TEST_F(BoardBuy, TheGuidedFirstBuyNeverOpensTheFreeUpgradeOffer)
{
    // The forced hand lets the player touch only the quick-buy button: an offer window could be
    // neither taken nor declined, so the guided buy goes straight to the bag.
    Seed({Gun(1)}, 4);
    OfferFreeUpgrade();
    // Without an offer really pending, the zero count of offers below would prove nothing.
    ASSERT_TRUE(GameDB::Instance().PlayerShopProxy->IsHaveFreeUp());
    Rec().GuideStep = 2;
    int offers = 0;
    HallHooks::Table().freeGunUpWin = [&](uint32_t, const HallHooks::Action&, const HallHooks::Action&) { ++offers; };
    EventRecorder bought(EventName::EVENT_BUY_A_GUN);
    // The click handler is called directly, so the buy does not go through a tap on the guided
    // screen.
    board->OnClickBuyCallGun();
    EXPECT_EQ(offers, 0);
    EXPECT_EQ(bought.calls.size(), 1u);
    EXPECT_TRUE(Mix().GetBagByIndex(1)->IsHaveGun()) << "the guided buy lands beside the first gun";
    EXPECT_TRUE(GameDB::Instance().PlayerShopProxy->IsHaveFreeUp()) << "the offer waits for a later buy";
}

TEST_F(BoardBuy, TheFreeUpgradeDeclinedIsAPlainBuy)
{
    Seed({Gun(2)}, 4);
    OfferFreeUpgrade();
    // Declining runs at once inside the hook, and the buy carries on from there as an ordinary
    // one.
    HallHooks::Table().freeGunUpWin = [](uint32_t, const HallHooks::Action& cancel, const HallHooks::Action&) { cancel(); };
    EventRecorder bought(EventName::EVENT_BUY_A_GUN);
    Buy();
    // Declining uses the offer up as well, so the next press would not bring it back.
    EXPECT_FALSE(GameDB::Instance().PlayerShopProxy->IsHaveFreeUp());
    ASSERT_EQ(bought.calls.size(), 1u);
    // The gun is the call gun's own level 13, not the upgraded 15.
    EXPECT_EQ(bought.calls[0][0].AsUInt(), 13u);
    EXPECT_EQ(Mix().GetTotalHaveGunBag(), 2);
}

TEST_F(BoardBuy, AFreeUpgradeWhoseGoldIsGoneFailsWithAMessageAndBuysNothing)
{
    Seed({Gun(2)}, 4);
    OfferFreeUpgrade();
    HallHooks::Action pressFree;
    HallHooks::Table().freeGunUpWin = [&](uint32_t, const HallHooks::Action&, const HallHooks::Action& free) {
        // The action is copied out so that it can be run after Buy() has returned, as when the
        // offer window stays open for a while.
        pressFree = free;
    };
    Buy();
    // Shows that the offer was opened and its action kept, before that action is called below.
    ASSERT_TRUE(pressFree);
    // The gold is spent elsewhere while the offer is open; the charge checks it again.
    Base().CostGold(Base().RealGold());
    pressFree();
    world->RunFrames(3);
    // Only the seeded gun is counted; the loop after it makes sure that no unopened box was left
    // behind either.
    EXPECT_EQ(Mix().GetTotalHaveGunBag(), 1);
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(Mix().GetBagByIndex(i)->IsInActiving()) << i;
    MessageCloseWin* box = PanelManager::Instance()->GetWindow<MessageCloseWin>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->IsActive());
}

TEST_F(BoardBuy, ShortOfGoldTheButtonStaysColouredWhileFreeGoldUsesRemain)
{
    Seed({Gun(2)}, 4);
    int freeGold = 0;
    HallHooks::Table().freeGoldWin = [&] { ++freeGold; };
    // Spending the whole balance leaves zero gold, so no price can be met; the button is then
    // refreshed by hand to take the new balance into account.
    Base().CostGold(Base().RealGold());
    board->UpdateCallCost();
    EXPECT_FALSE(ButtonGrey());
    Buy();
    EXPECT_EQ(freeGold, 1);
    // The free-gold window takes the place of the "too little gold" toast, which appears only once
    // the uses are spent.
    EXPECT_EQ(ToastText(), "");
    EXPECT_EQ(Mix().GetTotalHaveGunBag(), 1);

    // With the day's uses spent the button greys and the buy toasts.
    auto proxy = GameDB::Instance().PlayerFreeGoldProxy;
    while (proxy->AlreadUseTime() < static_cast<uint32_t>(AppConst::FreeGoldTotalFreeCnt)) proxy->UseFreeCnt();
    board->UpdateCallCost();
    EXPECT_TRUE(ButtonGrey());
    world->RunSeconds(1.2);  // the earlier toast, if any, has gone
    Buy();
    // Still 1 from the first press: the second one no longer opens the free-gold window.
    EXPECT_EQ(freeGold, 1);
    EXPECT_EQ(ToastText(), LanguageUtil::GetLanguage(ErrorCode::GoldTooLittle));
}

}  // namespace
