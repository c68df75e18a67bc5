/*
 * Fills one row of the timed prop list and sells the prop it shows. ScrollCellIndex copies the
 * table row into mData, and GetReward and OnClickBuy work from that copy, so a purchase is for the
 * prop last put in the row. Buying checks the tap and the balance, takes the diamonds and hands a
 * closure to the common reward pop-up; the gold is added when that closure runs.
 */
#include "activities/store/TimePropItemView.h"

#include "collection/economy/PlayerMixProxy.h"
#include "data/config/AppConst.h"
#include "data/config/ErrorCode.h"
#include "data/config/GameConfigManager.h"
#include "data/player/GameDB.h"
#include "data/player/LogicUtil.h"
#include "data/player/PlayerBaseProxy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "framework/util/LanguageUtil.h"
#include "framework/util/StringUtil.h"
#include "framework/ui/PanelManager.h"
#include "framework/ui/UITools.h"
#include "framework/ui/RowTap.h"
#include "hall/rewards/CommonRewardWin.h"
#include "sdk/analytics/Fennick.h"
#include "sdk/analytics/PlayerAnalysisProxy.h"

namespace {

GameDB* Db()
{
    return GameDB::HasInstance() ? &GameDB::Instance() : nullptr;
}

}  // namespace

void TimePropItemView::Awake()
{
    Initialize();
    if (engine::Button* button = BuyButton.Get()) button->onClick.AddListener(this, &TimePropItemView::OnClickBuy);
}

void TimePropItemView::RemoveAllListen()
{
    // Drops whatever click listeners the button has, not only the one added in Awake.
    if (engine::Button* button = BuyButton.Get()) button->onClick.RemoveAllListeners();
}

engine::Decimal TimePropItemView::GetReward() const
{
    GameDB* db = Db();
    PlayerMixProxy* mix = db ? db->PlayerMixProxy.get() : nullptr;
    if (!mix) return engine::Decimal::Zero;
    // A rate of 20 and a time of 600 give a reward of 12000.
    const engine::Decimal rate =
        mix->GetTotalHaveGunBag() <= 0 ? mix->GetEmptyBagAverageOutput() : mix->GetAverageOutputWithPrivilege();
    return LogicUtil::DecimalMultiply(rate, engine::Decimal(mData.time));
}

void TimePropItemView::ScrollCellIndex(int idx)
{
    const auto& table = GameConfigManager::Instance().CfgTimeProps;
    // Widened before the addition, so that the largest int cannot overflow; index 0 reads id 1.
    const Configs::TimePropsData* row = table ? table->Item(static_cast<long long>(idx) + 1) : nullptr;
    // Written before the early return: mData keeps the former prop when no row is found, and this
    // flag stops OnClickBuy from selling it.
    mHasData = row != nullptr;
    gameObject()->SetActive(mHasData);
    if (!row) return;
    mData = *row;
    if (engine::Text* text = TitleText.Get()) text->SetText(LanguageUtil::GetLanguage(mData.itemName));
    if (engine::Text* text = ContentText.Get()) text->SetText(LanguageUtil::GetLanguage(mData.itemDescribe));
    if (engine::Text* text = BuyPriceText.Get()) text->SetText(std::to_string(mData.diamond));
    if (engine::Text* text = RewardText.Get()) text->SetText(StringUtil::FormatNumberToString(GetReward()));
    UITools::FillIcon(mData.itemIcon, Icon.Get(), false);
}

void TimePropItemView::OnClickBuy()
{
    GameDB* db = Db();
    PlayerBaseProxy* base = db ? db->PlayerBaseProxy.get() : nullptr;
    if (!mHasData || !base) return;
    // The key carries the prop's id, as in timeprop:3, so taps are judged per prop and not per
    // view. A refused tap ends here, before any diamonds move.
    if (!RowTap::Allow("timeprop:" + std::to_string(mData.id))) return;
    // A negative price would turn into a huge number as uint64_t, so it counts as 0.
    const uint64_t price = mData.diamond < 0 ? 0 : static_cast<uint64_t>(mData.diamond);
    if (!base->CanCostDiamond(price)) {
        UITools::ShowToastByKey(ErrorCode::DiamondTooLittle);
        return;
    }
    base->CostDiamond(price);
    Fennick::TriggerCostCoins(Fennick::CoinType::Gem, static_cast<double>(price), Fennick::CostCoinMethod::TimeProp,
                              static_cast<double>(base->Diamond()));
    // Fixed at the purchase: the pop-up shows and the closure grants this same amount, even if the
    // guns' rate changes in between.
    const engine::Decimal reward = GetReward();
    const int32_t id = mData.id;
    const int32_t diamond = mData.diamond;
    // Taken now: the row may be recycled or gone by the time the gold goes out.
    engine::Button* button = BuyButton.Get();
    const glm::vec3 from = button ? button->transform()->position() : glm::vec3(0.0f);
    // Holds copies and no this, which is why the id and the price were first taken out of mData.
    auto grant = [reward, id, diamond, from] {
        LogicUtil::AddItem(static_cast<int32_t>(AppConst::GoldId), reward, true, from, false);
        if (auto analysis = PlayerAnalysisProxy::Get()) analysis->AnalysisTimeProp(reward, engine::Decimal(diamond));
        Fennick::TriggerGetTimeItem(Fennick::CommonMethod::Gem, std::to_string(id));
        // Looked up again, since the database seen at the tap may be gone by now; the gold is then
        // reported as 0.
        GameDB* now = Db();
        const double gold = now && now->PlayerBaseProxy ? now->PlayerBaseProxy->RealGold().ToDouble() : 0.0;
        Fennick::TriggerGetCoins(Fennick::CoinType::Gold, reward.ToDouble(), Fennick::AddCoinMethod::TimeProp, gold);
    };
    // Paid for: a pending grant, so closing the pop-up any way, or quitting, still grants it once.
    if (CommonRewardWin* win = PanelManager::Find<CommonRewardWin>()) {
        win->ShowByReward({AppConst::GoldId}, {reward}, grant, CommonRewardWin::GetRule::Pending);
    } else {
        UITools::ShowCommonReward({AppConst::GoldId}, {reward}, grant);
    }
}
