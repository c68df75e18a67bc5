/*
 * Draws one gun row of the shop and handles its purchases. ScrollCellIndex turns a list index into
 * a gun id and shows exactly one of the lock, free or buy groups for a gun that has data; events
 * and finished purchases redraw through Refresh. A buy click goes to a diamond purchase, a plain
 * gold purchase, or an offer of a free upgrade whose two answers come back through callbacks. Rows
 * are reused for other guns, so each draw resets what an earlier gun may have left behind.
 */
#include "activities/store/ShopItem.h"

#include "activities/store/ShopWin.h"
#include "collection/economy/FreeUpPurchase.h"
#include "collection/HallHooks.h"
#include "collection/economy/PlayerMixProxy.h"
#include "collection/economy/PlayerPrivilegeProxy.h"
#include "collection/economy/PlayerShopProxy.h"
#include "data/config/AppConst.h"
#include "data/config/ErrorCode.h"
#include "data/config/GameConfigManager.h"
#include "data/player/GameDB.h"
#include "data/player/PlayerBaseProxy.h"
#include "engine/core/GameObject.h"
#include "engine/data/Format.h"
#include "engine/data/NumberText.h"
#include "framework/services/EventManger.h"
#include "framework/services/EventName.h"
#include "framework/util/LanguageUtil.h"
#include "framework/util/StringUtil.h"
#include "framework/ui/UITools.h"
#include "framework/ui/RowTap.h"
#include "sdk/analytics/Fennick.h"

namespace {

GameDB* Db()
{
    return GameDB::HasInstance() ? &GameDB::Instance() : nullptr;
}

// Call this after the payment: the balance is read here and reported as what is left. Any coin
// other than gold reads the diamond balance, and a missing player proxy reports 0.
void Report(Fennick::CommonMethod method, Fennick::CoinType coin, uint32_t gun, const engine::Decimal& price)
{
    Fennick::TriggerShopTrade(Fennick::ShopType::Gun, std::to_string(gun), method, price.ToDouble());
    GameDB* db = Db();
    PlayerBaseProxy* base = db ? db->PlayerBaseProxy.get() : nullptr;
    const double left = !base                             ? 0.0
                        : coin == Fennick::CoinType::Gold ? base->Gold().ToDouble()
                                                          : static_cast<double>(base->Diamond());
    Fennick::TriggerCostCoins(coin, price.ToDouble(), Fennick::CostCoinMethod::Gun, left);
}

// A price that does not fit becomes the largest count and not 0, so it can never pass for a free
// gun.
uint64_t AsCount(const engine::Decimal& price)
{
    uint64_t n = 0;
    return price.TryToUInt64(n) ? n : UINT64_MAX;
}

}  // namespace

void ShopItem::Awake()
{
    Initialize();
    if (engine::Button* button = BuyButton.Get()) {
        button->onClick.AddListener(this, &ShopItem::OnClickBuy);
        // The button's own look has to be saved before the first draw, because ScrollCellIndex may
        // put the lock's sprite and colour on this same image and needs the saved pair to undo
        // that.
        if (auto* image = dynamic_cast<engine::Image*>(button->targetGraphic.Get())) {
            mBuyButtonSprite = image->sprite();
            mBuyButtonColor = image->color();
        }
    }
    if (engine::Button* button = FreeButton.Get()) button->onClick.AddListener(this, &ShopItem::OnClickFree);
}

void ShopItem::OnEnable()
{
    if (mListening) return;
    EventManger& bus = EventManger::Instance();
    bus.Register(EventName::EVENT_CREATE_FREE_GUN, EventFunc(this, &ShopItem::OnFreeGunChange));
    bus.Register(EventName::EVENT_GAME_MAIN_GOLD, EventFunc(this, &ShopItem::OnGoldChange));
    mListening = true;
}

// Mirrors OnEnable with the same method pairs. The flag is cleared first, so the call from
// RemoveAllListen followed by a normal disable removes the listeners once.
void ShopItem::OnDisable()
{
    if (!mListening) return;
    mListening = false;
    if (!EventManger::HasInstance()) return;
    EventManger& bus = EventManger::Instance();
    bus.Unregister(EventName::EVENT_CREATE_FREE_GUN, EventFunc(this, &ShopItem::OnFreeGunChange));
    bus.Unregister(EventName::EVENT_GAME_MAIN_GOLD, EventFunc(this, &ShopItem::OnGoldChange));
}

void ShopItem::RemoveAllListen()
{
    OnDisable();
    for (engine::Button* button : {BuyButton.Get(), FreeButton.Get()}) {
        if (button) button->onClick.RemoveAllListeners();
    }
}

// Turns the gun id back into its list index, so gun 5 redraws index 4. Id 0 means no gun has been
// set and nothing is drawn.
void ShopItem::Refresh()
{
    if (mGunId > 0) ScrollCellIndex(static_cast<int>(mGunId) - 1);
}

// Every listening row redraws, since a change of the offer can concern two of them: the gun that
// was free and the one that is now.
void ShopItem::OnFreeGunChange(const engine::Args&)
{
    Refresh();
}

void ShopItem::OnGoldChange(const engine::Args&)
{
    Refresh();
}

void ShopItem::ScrollCellIndex(int idx)
{
    // Gun ids start at 1 and list indices at 0, so index 4 is gun 5. A negative index gives id 0,
    // which Refresh and OnClickBuy ignore.
    mGunId = idx < 0 ? 0 : static_cast<uint32_t>(idx) + 1;
    // All groups are hidden up front because each branch below shows only its own and then
    // returns.
    UITools::SetGroupShown(LockButtonGroup.Get(), false);
    UITools::SetGroupShown(FreeButtonGroup.Get(), false);
    UITools::SetGroupShown(BuyButtonGroup.Get(), false);
    mIsSale = false;
    UITools::SetGroupShown(SaleTag.Get(), false);

    GameDB* db = Db();
    const auto& table = GameConfigManager::Instance().CfgWeapon;
    const Configs::WeaponData* row = table ? table->Item(static_cast<long long>(mGunId)) : nullptr;
    PlayerMixProxy* mix = db ? db->PlayerMixProxy.get() : nullptr;
    gameObject()->SetActive(row != nullptr && mix != nullptr);
    if (!row || !mix) return;

    if (engine::Text* text = Level.Get()) text->SetText(std::to_string(mGunId));
    if (engine::Text* text = NameText.Get()) text->SetText(LanguageUtil::GetLanguage(row->weaponName));
    if (engine::Text* text = TypeText.Get()) {
        text->SetText(LanguageUtil::GetLanguage("KEY_weaponType_" + std::to_string(row->weaponType)));
    }
    UITools::FillIcon(row->icon, Icon.Get(), true);
    engine::Image* icon = Icon.Get();

    const int64_t best = mix->MyGunMaxLevel();
    // Example with a limit of 2 and a best gun of 10: gun 8 is the highest that can be bought,
    // guns 9 and 10 show the lock with the merge tip, and gun 11 is locked as a black silhouette.
    // The comparison is signed, so a best gun below the limit gives a negative bound and not a
    // huge one. The lock is tested before the free offer and wins over it.
    if (static_cast<int64_t>(mGunId) > best - AppConst::ShopBuyGunUpperLimit) {
        UITools::SetGroupShown(LockButtonGroup.Get(), true);
        if (static_cast<int64_t>(mGunId) > best) {
            if (icon) icon->SetColor(engine::Color(0, 0, 0, 1));
            if (engine::Text* text = LockTipText.Get()) text->SetText(LanguageUtil::GetLanguage("LockTip"));
        } else {
            if (icon) icon->SetColor(engine::Color(1, 1, 1, 1));
            if (engine::Text* text = LockTipText.Get()) {
                // The tip names the level two above this gun: gun 9 asks for 11, the first best
                // level at which a limit of 2 lets gun 9 through.
                text->SetText(engine::Format(LanguageUtil::GetLanguage("MixTip"), static_cast<int64_t>(mGunId) + 2));
            }
        }
        return;
    }
    // Undoes the black tint a reused row may still carry.
    if (icon) icon->SetColor(engine::Color(1, 1, 1, 1));
    if (db->PlayerShopProxy && mGunId == db->PlayerShopProxy->FreeGunId()) {
        UITools::SetGroupShown(FreeButtonGroup.Get(), true);
        return;
    }
    UITools::SetGroupShown(BuyButtonGroup.Get(), true);
    const engine::Decimal price = mix->GetGunBuyCost(mGunId);
    const bool byDiamond = mix->IsBuyByDiamond(mGunId);
    const float sale = db->PlayerPrivilegeProxy ? db->PlayerPrivilegeProxy->CurGunSaleValue() : 0.0f;
    // Only gold prices are discounted, so only they carry the tag.
    if (sale > 0.0f && !byDiamond) {
        mIsSale = true;
        UITools::SetGroupShown(SaleTag.Get(), true);
        SaleTag->blocksRaycasts = false;
        if (engine::Text* text = SaleText.Get()) text->SetText(engine::FloatToString(sale * 100.0f) + "%");
    }
    // Null when the button or its target graphic is not an image; the price is still drawn, only
    // the button's look stays as it was.
    auto* buyImage = BuyButton.Get() ? dynamic_cast<engine::Image*>(BuyButton->targetGraphic.Get()) : nullptr;
    if (!byDiamond) {
        if (engine::Text* text = CostText.Get()) text->SetText(StringUtil::FormatNumberToString(price));
        UITools::FillIcon(AppConst::GoldIcon, CostTypeImage.Get(), true);
        if (!buyImage) return;
        PlayerBaseProxy* base = db->PlayerBaseProxy.get();
        // The saved look returns as soon as the gold suffices. OnGoldChange redraws the row, so
        // the button follows the balance while the shop is open.
        if (base && base->CanCostGold(price)) {
            buyImage->SetColor(mBuyButtonColor);
            buyImage->SetSprite(mBuyButtonSprite);
        } else if (auto* lockImage =
                       LockButton.Get() ? dynamic_cast<engine::Image*>(LockButton->targetGraphic.Get()) : nullptr) {
            // The lock's look; the button still answers and offers free gold.
            buyImage->SetColor(lockImage->color());
            buyImage->SetSprite(lockImage->sprite());
        }
        return;
    }
    UITools::FillIcon(AppConst::DiamondIcon, CostTypeImage.Get(), true);
    // A diamond price keeps the normal look whatever the balance; OnClickBuy answers a shortage
    // with a toast.
    if (buyImage) {
        UITools::SetImageGray(buyImage, false);
        buyImage->SetColor(mBuyButtonColor);
        buyImage->SetSprite(mBuyButtonSprite);
    }
    if (engine::Text* text = CostText.Get()) text->SetText(engine::Format("{0:N0}", price));
}

void ShopItem::OnClickBuy()
{
    GameDB* db = Db();
    if (!db || !db->PlayerMixProxy || !db->PlayerBaseProxy || mGunId == 0) return;
    // Gun rows keep their place, so a quick second click on one is a second gun of its level.
    if (!RowTap::Allow("gun:" + std::to_string(mGunId))) return;
    PlayerMixProxy& mix = *db->PlayerMixProxy;
    PlayerBaseProxy& base = *db->PlayerBaseProxy;
    // A full bag stops the purchase before any price is looked at, so nothing is charged for a gun
    // without a place.
    if (mix.GetEmptyBagPos() == -1) {
        UITools::ShowToastByKey(ErrorCode::NoEmptyBag);
        return;
    }
    const engine::Decimal price = mix.GetGunBuyCost(mGunId);
    if (!mix.IsBuyByDiamond(mGunId)) {
        if (!base.CanCostGold(price)) {
            HallHooks::ShowFreeGold();
            return;
        }
        PlayerShopProxy* shop = db->PlayerShopProxy.get();
        // The offer comes only after the gold check, because accepting it still costs the gun's
        // price. The top gun is left out as it has no higher level to become.
        if (mGunId < mix.GunMaxLevel() && shop && shop->IsHaveFreeUp() && shop->IsCanUseFreeUp(mGunId)) {
            // The row may be recycled while the offer is open: the answers go to this gun.
            const engine::Ref<ShopItem> self(this);
            const uint32_t gun = mGunId;
            HallHooks::ShowFreeGunUp(
                gun,
                [self, gun] {
                    if (ShopItem* row = self.Get(); row && row->mGunId == gun) row->OnCancleFreeUpCallback();
                },
                [self, gun] {
                    if (ShopItem* row = self.Get(); row && row->mGunId == gun) row->OnFreeUpCallback();
                });
            return;
        }
        DoNormalBuyGun();
        return;
    }
    const uint64_t diamonds = AsCount(price);
    if (!base.CanCostDiamond(diamonds)) {
        UITools::ShowToastByKey(ErrorCode::DiamondTooLittle);
        return;
    }
    mix.BuyGun(mGunId, false);
    base.CostDiamond(diamonds);
    EventManger::Instance().Trigger(
        EventName::EVENT_BUY_A_GUN,
        {engine::Value(mGunId), engine::Value(static_cast<int32_t>(AppConst::DiamondId)), engine::Value(price)});
    // The price was read once before the purchase, so the charge, the event and the report all
    // carry the same amount.
    Refresh();
    Report(Fennick::CommonMethod::Gem, Fennick::CoinType::Gem, mGunId, price);
}

// Reached straight from OnClickBuy or after a declined upgrade offer. The price is read again
// here, since time may have passed between the click and the answer.
void ShopItem::DoNormalBuyGun()
{
    GameDB* db = Db();
    if (!db || !db->PlayerMixProxy || !db->PlayerBaseProxy) return;
    const engine::Decimal price = db->PlayerMixProxy->GetGunBuyCost(mGunId);
    // The balance is checked again where it is taken: an offer answered later may find it gone.
    if (!db->PlayerBaseProxy->CanCostGold(price)) {
        HallHooks::ShowFreeGold();
        return;
    }
    db->PlayerBaseProxy->CostGold(price);
    db->PlayerMixProxy->BuyGun(mGunId, false);
    EventManger::Instance().Trigger(
        EventName::EVENT_BUY_A_GUN,
        {engine::Value(mGunId), engine::Value(static_cast<int32_t>(AppConst::GoldId)), engine::Value(price)});
    Refresh();
    Report(Fennick::CommonMethod::Gold, Fennick::CoinType::Gold, mGunId, price);
}

// DoNormalBuyGun does not look at the upgrade offer, so declining leads to the purchase and not
// back to the question.
void ShopItem::OnCancleFreeUpCallback()
{
    FreeUpPurchase::Decline();
    DoNormalBuyGun();
}

void ShopItem::OnFreeUpCallback()
{
    FreeUpPurchase::Accept(mGunId, "shop", [this](const engine::Decimal& price) {
        Refresh();
        Report(Fennick::CommonMethod::Gold, Fennick::CoinType::Gold, mGunId, price);
    });
}

// Uses the same tap key as OnClickBuy, so the free and buy buttons of one gun are throttled
// together.
void ShopItem::OnClickFree()
{
    if (!RowTap::Allow("gun:" + std::to_string(mGunId))) return;
    const engine::Ref<ShopItem> self(this);
    ShopWin::ForceWatchFreeGunVideo(mGunId, [self] {
        // No check of the gun id is needed here: this is only a redraw, right for whichever gun
        // the row shows by then.
        if (ShopItem* row = self.Get()) row->Refresh();
    });
}
