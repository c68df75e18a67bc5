/*
 * Draws one privilege row and sells its tier. ScrollCellIndex stores the display index and hands
 * over to UpdateData, which looks the tier up, copies it into mData and picks one of three looks;
 * the privilege change event leads to the same redraw. OnClickBuy works from that copy, takes
 * diamonds or gold from the player's balance, and then has PlayerPrivilegeProxy record the
 * purchase. The mListening flag keeps registration and removal of the event paired, whichever of
 * OnDisable and RemoveAllListen comes first.
 */
#include "activities/store/PrivilegeItem.h"

#include "collection/economy/PlayerPrivilegeProxy.h"
#include "data/config/AppConst.h"
#include "data/config/ErrorCode.h"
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
#include "sdk/analytics/PlayerAnalysisProxy.h"

namespace {

// Null while no GameDB instance exists, so callers test the result before they reach for a proxy.
GameDB* Db()
{
    return GameDB::HasInstance() ? &GameDB::Instance() : nullptr;
}

}  // namespace

void PrivilegeItem::Awake()
{
    Initialize();
    if (engine::Button* button = BuyButton.Get()) button->onClick.AddListener(this, &PrivilegeItem::OnClickBuy);
}

void PrivilegeItem::OnEnable()
{
    if (mListening) return;
    EventManger::Instance().Register(EventName::EVENT_PRIVILEGE_CHANGE, EventFunc(this, &PrivilegeItem::UpdateData));
    mListening = true;
}

// Unregister gets the same object and method pair that OnEnable registered. The flag is cleared
// even when the event bus no longer exists, and a second call returns at once.
void PrivilegeItem::OnDisable()
{
    if (!mListening) return;
    mListening = false;
    if (EventManger::HasInstance()) {
        EventManger::Instance().Unregister(EventName::EVENT_PRIVILEGE_CHANGE, EventFunc(this, &PrivilegeItem::UpdateData));
    }
}

void PrivilegeItem::RemoveAllListen()
{
    OnDisable();
    if (engine::Button* button = BuyButton.Get()) button->onClick.RemoveAllListeners();
}

void PrivilegeItem::ScrollCellIndex(int idx)
{
    mIndex = idx;
    UpdateData({});
}

// The arguments are ignored: everything is read again from mIndex. That index is a place in the
// list and not a tier id, so after a purchase the same row may come to show another tier.
void PrivilegeItem::UpdateData(const engine::Args&)
{
    GameDB* db = Db();
    PlayerPrivilegeProxy* privilege = db ? db->PlayerPrivilegeProxy.get() : nullptr;
    const Configs::PrivilegeData* row = privilege ? privilege->GetDataByIndex(mIndex) : nullptr;
    mHasData = row != nullptr;
    gameObject()->SetActive(mHasData);
    if (!row) return;
    // A copy, so that a later click buys the tier that was last drawn here.
    mData = *row;
    const bool canBuy = privilege->IsCanBuy(mData.id, mData.privilegeType);
    const int32_t bought = privilege->GetAlreadBuyId(mData.privilegeType);

    if (engine::Text* text = TitletText.Get()) text->SetText(LanguageUtil::GetLanguage(mData.privilegeName));
    if (engine::Text* text = ContentText.Get()) text->SetText(LanguageUtil::GetLanguage(mData.privilegeDescribe));
    UITools::FillIcon(mData.privilegeIcon, Icon.Get(), true);
    // The proportion is a fraction: 0.25 is shown as 25 with a percent sign.
    if (engine::Text* text = AddText.Get()) text->SetText(engine::FloatToString(mData.proportion * 100.0f) + "%");
    // Currency 0 is gold and 1 is diamonds; OnClickBuy branches on the same two values, so the two
    // places must change together.
    if (mData.currencyTpye == 0) UITools::FillIcon(AppConst::GoldIcon, CostTypeImage.Get(), true);
    if (mData.currencyTpye == 1) UITools::FillIcon(AppConst::DiamondIcon, CostTypeImage.Get(), true);
    if (engine::Text* text = CostValueText.Get()) text->SetText(StringUtil::FormatNumberToString(mData.expenses));
    if (engine::Image* mark = AlreadBuyImage.Get()) mark->gameObject()->SetActive(false);

    // The order of the tests decides the look. With tier 3 as the bought id, a tier 5 that cannot
    // be bought yet is locked since 3 < 5, while tier 3 itself falls through to the bought mark.
    if (canBuy) {
        UITools::SetGroupShown(BuyGroup.Get(), true);
        UITools::SetGroupShown(LockGroup.Get(), false);
    } else if (bought < mData.id) {
        UITools::SetGroupShown(LockGroup.Get(), true);
        UITools::SetGroupShown(BuyGroup.Get(), false);
        if (engine::Text* text = LockText.Get()) {
            text->SetText(engine::Format(LanguageUtil::GetLanguage("KEY_TIPS_45"), privilege->FindUnlockLevel(mData.id)));
        }
    } else {
        if (engine::Image* mark = AlreadBuyImage.Get()) mark->gameObject()->SetActive(true);
        UITools::SetGroupShown(BuyGroup.Get(), false);
        UITools::SetGroupShown(LockGroup.Get(), false);
    }
}

void PrivilegeItem::OnClickBuy()
{
    GameDB* db = Db();
    if (!mHasData || !db || !db->PlayerBaseProxy || !db->PlayerPrivilegeProxy) return;
    // A bought tier re-sorts the list: the other privilege's row comes under the pointer.
    if (!RowTap::Allow("privilege:" + std::to_string(mData.id))) return;
    PlayerBaseProxy& base = *db->PlayerBaseProxy;
    // Price and id are copied before the purchase: a change event raised during it would run
    // UpdateData and overwrite mData, and the reports below must still name the tier that was paid
    // for.
    const engine::Decimal price = mData.expenses;
    const int32_t id = mData.id;
    auto analysis = PlayerAnalysisProxy::Get();
    if (mData.currencyTpye == 1) {
        uint64_t diamonds = 0;
        // Diamonds are counted in whole 64-bit numbers. A price that does not convert is refused
        // with the same toast as a balance that is too small, and nothing is taken.
        if (!price.TryToUInt64(diamonds) || !base.CanCostDiamond(diamonds)) {
            UITools::ShowToastByKey(ErrorCode::DiamondTooLittle);
            return;
        }
        base.CostDiamond(diamonds);
        if (analysis)
            analysis->AnalysisShop({id}, {engine::Decimal(1)}, true, {static_cast<int>(AppConst::DiamondId)}, {price});
        db->PlayerPrivilegeProxy->BuyPrivilege(id);
        Fennick::TriggerShopTrade(Fennick::ShopType::Privilege, std::to_string(id), Fennick::CommonMethod::Gem,
                                  price.ToDouble());
        // Sent after the payment, so the balance reported is what the player has left.
        Fennick::TriggerCostCoins(Fennick::CoinType::Gem, price.ToDouble(), Fennick::CostCoinMethod::Privilege,
                                  static_cast<double>(base.Diamond()));
    } else if (mData.currencyTpye == 0) {
        if (!base.CanCostGold(price)) {
            UITools::ShowToastByKey(ErrorCode::GoldTooLittle);
            return;
        }
        base.CostGold(price);
        if (analysis)
            analysis->AnalysisShop({id}, {engine::Decimal(1)}, true, {static_cast<int>(AppConst::GoldId)}, {price});
        db->PlayerPrivilegeProxy->BuyPrivilege(id);
        Fennick::TriggerShopTrade(Fennick::ShopType::Privilege, std::to_string(id), Fennick::CommonMethod::Gold,
                                  price.ToDouble());
        Fennick::TriggerCostCoins(Fennick::CoinType::Gold, price.ToDouble(), Fennick::CostCoinMethod::Privilege,
                                  base.Gold().ToDouble());
    }
}
