/*
 * Keeps the purchasable privileges as one ladder of rows per privilege type and derives from them
 * the sorted offer list, the output and discount values in force, and whether something can be
 * bought. Init builds the ladders from the config table, then sorts, then computes the values. A
 * level-up sorts again, while a purchase stores its id first and then repeats both steps. What is
 * owned is one id per type in the player record, so ids within a ladder must rise by one from rung
 * to rung.
 */
#include "collection/economy/PlayerPrivilegeProxy.h"

#include <algorithm>

#include "data/config/GameConfigManager.h"
#include "data/net/ServerDB.h"
#include "data/player/ClientDataManager.h"
#include "data/player/GameDB.h"
#include "data/player/PlayerBaseProxy.h"
#include "data/player/PlayerSimpleData.h"
#include "framework/services/EventManger.h"
#include "framework/services/EventName.h"

using engine::Decimal;
using Configs::PrivilegeData;

namespace {

// Points into the config table itself; null while the table is not loaded.
const PrivilegeData* PrivilegeRow(int32_t id)
{
    const auto& table = GameConfigManager::Instance().CfgPrivilege;
    return table ? table->Item(static_cast<long long>(id)) : nullptr;
}

}  // namespace

PlayerPrivilegeProxy::~PlayerPrivilegeProxy()
{
    // The registered handler is bound to this object and must not outlive it.
    if (mListening) Uninit();
}

void PlayerPrivilegeProxy::Init()
{
    mData = ClientDataManager::Instance().SimpleData;
    mCurCheapestPrivilege = Decimal::Zero;
    mCanBuySomePrivilege = false;
    mTypeDic.clear();
    mFirstIdOfType.clear();
    if (const auto& table = GameConfigManager::Instance().CfgPrivilege) {
        for (const auto& [key, row] : *table) {
            std::vector<PrivilegeData>* list = TypeList(row.privilegeType);
            if (!list) {
                // Ladders keep the order in which their types first appear in the table, which
                // later settles ties in SortCsvData.
                mTypeDic.emplace_back(row.privilegeType, std::vector<PrivilegeData>());
                list = &mTypeDic.back().second;
                // The first row met gives the base for "nothing bought yet" in GetAlreadBuyId.
                mFirstIdOfType[row.privilegeType] = row.id;
            }
            list->push_back(row);
        }
    }
    SortCsvData();
    ComputCurPrivilegeValue();
    // A repeated Init rebuilds the data but must not register the handler twice.
    if (!mListening) {
        EventManger::Instance().Register(EventName::EVENT_GAME_LEVEL_UP,
                                         EventFunc(this, &PlayerPrivilegeProxy::SortCsvData));
        mListening = true;
    }
}

void PlayerPrivilegeProxy::Uninit()
{
    if (mListening) {
        EventManger::Instance().Unregister(EventName::EVENT_GAME_LEVEL_UP,
                                           EventFunc(this, &PlayerPrivilegeProxy::SortCsvData));
        mListening = false;
    }
    mSortCsvDatas.clear();
    mData.reset();
}

std::vector<PrivilegeData>* PlayerPrivilegeProxy::TypeList(int32_t type)
{
    for (auto& [t, list] : mTypeDic) {
        if (t == type) return &list;
    }
    return nullptr;
}

bool PlayerPrivilegeProxy::CanBuySomePrivilege() const
{
    // The flag comes from the last sort, but the gold is tested on every call because the balance
    // can change without a new sort.
    if (!mCanBuySomePrivilege) return false;
    auto base = GameDB::HasInstance() ? GameDB::Instance().PlayerBaseProxy : nullptr;
    return base && base->CanCostGold(mCurCheapestPrivilege);
}

// Rebuilds the limits, the order inside each ladder, the offer list and the cheapest gold price.
// Pointers handed out earlier by GetDataByIndex are invalid afterwards.
void PlayerPrivilegeProxy::SortCsvData(const engine::Args&)
{
    // Limits of the current player level, per ladder.
    mCurCanBuyIdDic.clear();
    const auto& levels = GameConfigManager::Instance().CfgPlayerLevel;
    const uint32_t level = mData ? mData->CharLevel : 0;
    if (const Configs::PlayerLevelData* row = levels ? levels->Item(static_cast<long long>(level)) : nullptr) {
        for (int32_t id : row->privilegeLevel) {
            // When a level lists several ids of one type, the last one listed becomes the limit.
            if (const PrivilegeData* p = PrivilegeRow(id)) mCurCanBuyIdDic[p->privilegeType] = id;
        }
    }

    // What is on offer, and where each ladder's first offer stood before this call's moves.
    mCanBuySomePrivilege = false;
    std::map<int32_t, size_t> firstOffer;
    for (auto& [type, list] : mTypeDic) {
        const int32_t limit = GetCurCanBuyId(type);
        const int32_t bought = GetAlreadBuyId(type);
        // The loop runs over a copy because it reorders the ladder itself. Owned rungs go to the
        // end in turn: with ids 1, 2, 3, 4 and 2 bought, the ladder becomes 3, 4, 1, 2. Running it
        // again leaves that order unchanged.
        const std::vector<PrivilegeData> walk = list;
        for (size_t i = 0; i < walk.size(); ++i) {
            const int32_t id = walk[i].id;
            // Rungs above the level limit stay in place and do not count as an offer.
            if (id > limit) continue;
            if (id > bought) {
                mCanBuySomePrivilege = true;
                // emplace keeps the first index found, so later offers of the same ladder do not
                // replace it.
                firstOffer.emplace(type, i);
            } else {
                auto at = std::find_if(list.begin(), list.end(), [id](const PrivilegeData& r) { return r.id == id; });
                if (at != list.end()) {
                    PrivilegeData moved = *at;
                    list.erase(at);
                    list.push_back(std::move(moved));
                }
            }
        }
    }

    // Used as it stands when nothing is on offer. Otherwise the ladder with the lowest first-offer
    // index leads, and the strict comparison lets the earlier ladder win a tie.
    int32_t startType = OutputUpType;
    if (mCanBuySomePrivilege) {
        size_t best = SIZE_MAX;
        for (const auto& [type, list] : mTypeDic) {
            auto it = firstOffer.find(type);
            if (it != firstOffer.end() && it->second < best) {
                best = it->second;
                startType = type;
            }
        }
    }

    // Ladders in turn from the start type, rung by rung; bought rows last.
    std::vector<const std::vector<PrivilegeData>*> order;
    // Runs parallel to order, so both get the same insertions. Example: ladder 3, 4, 1, 2 with 2
    // bought, and ladder 11 to 14 with none bought and leading, give 11, 3, 12, 4, 13, 14, 1, 2.
    std::vector<int32_t> orderTypes;
    for (const auto& [type, list] : mTypeDic) {
        if (type == startType) {
            order.insert(order.begin(), &list);
            orderTypes.insert(orderTypes.begin(), type);
        } else {
            order.push_back(&list);
            orderTypes.push_back(type);
        }
    }
    mSortCsvDatas.clear();
    // Stays at the maximum when no unbought row has a gold price.
    mCurCheapestPrivilege = Decimal::MaxValue;
    std::vector<PrivilegeData> boughtRows;
    const size_t rows = mTypeDic.empty() ? 0 : mTypeDic.back().second.size();
    for (size_t r = 0; r < rows; ++r) {
        for (size_t t = 0; t < order.size(); ++t) {
            if (r >= order[t]->size()) continue;
            const PrivilegeData& row = (*order[t])[r];
            if (row.id > GetAlreadBuyId(orderTypes[t])) {
                mSortCsvDatas.push_back(row);
                // The gold test of CanBuySomePrivilege: a diamond price is no gold price.
                if (row.currencyTpye == 0 && row.expenses < mCurCheapestPrivilege) mCurCheapestPrivilege = row.expenses;
            } else {
                boughtRows.push_back(row);
            }
        }
    }
    mSortCsvDatas.insert(mSortCsvDatas.end(), boughtRows.begin(), boughtRows.end());
}

// An id of 0 or one without a row yields 0, meaning no bonus and no discount. The event fires on
// every call, even if neither value changed.
void PlayerPrivilegeProxy::ComputCurPrivilegeValue()
{
    const int32_t outputId = mData ? mData->PrivilegeOutputUpId : 0;
    const int32_t saleId = mData ? mData->PrivilegeGunSaleId : 0;
    const PrivilegeData* output = outputId != 0 ? PrivilegeRow(outputId) : nullptr;
    const PrivilegeData* sale = saleId != 0 ? PrivilegeRow(saleId) : nullptr;
    mCurOuputUpValue = output ? output->proportion : 0.0f;
    mCurGunSaleValue = sale ? sale->proportion : 0.0f;
    EventManger::Instance().Trigger(EventName::EVENT_PRIVILEGE_CHANGE);
}

// Stores the id as given, without testing IsCanBuy or taking the price; both are up to the caller.
// An unknown id changes nothing.
void PlayerPrivilegeProxy::BuyPrivilege(int32_t id)
{
    const PrivilegeData* row = PrivilegeRow(id);
    if (!row || !mData) return;
    if (row->privilegeType == GunSaleType) {
        mData->PrivilegeGunSaleId = id;
    } else if (row->privilegeType == OutputUpType) {
        mData->PrivilegeOutputUpId = id;
    }
    // Sorting comes before the event raised by the next call, so listeners already find the new
    // order.
    SortCsvData();
    ComputCurPrivilegeValue();
    ServerDB::SendPrivilege();
}

// Highest owned id of a ladder. With nothing bought it is one below the first rung, e.g. 10 for a
// ladder starting at 11, so that "bought + 1" is always the next rung. Other types give 0.
int32_t PlayerPrivilegeProxy::GetAlreadBuyId(int32_t type) const
{
    int32_t bought = 0;
    if (type == OutputUpType) {
        bought = mData ? mData->PrivilegeOutputUpId : 0;
    } else if (type == GunSaleType) {
        bought = mData ? mData->PrivilegeGunSaleId : 0;
    } else {
        return 0;
    }
    if (bought != 0) return bought;
    auto it = mFirstIdOfType.find(type);
    return it == mFirstIdOfType.end() ? 0 : it->second - 1;
}

bool PlayerPrivilegeProxy::IsAlreadyBuy(int32_t id, int32_t type) const
{
    return GetAlreadBuyId(type) >= id;
}

int32_t PlayerPrivilegeProxy::GetCurCanBuyId(int32_t type) const
{
    auto it = mCurCanBuyIdDic.find(type);
    // 0 lies below every positive id, so a type the current level does not list offers nothing.
    return it == mCurCanBuyIdDic.end() ? 0 : it->second;
}

// Rungs are bought strictly in order: with 11 owned and a limit of 13, only 12 passes.
bool PlayerPrivilegeProxy::IsCanBuy(int32_t id, int32_t type) const
{
    return id == GetAlreadBuyId(type) + 1 && id <= GetCurCanBuyId(type);
}

// The pointer is valid only until the next sort or Uninit; null out of range.
const PrivilegeData* PlayerPrivilegeProxy::GetDataByIndex(int32_t index) const
{
    if (index < 0 || index >= static_cast<int32_t>(mSortCsvDatas.size())) return nullptr;
    return &mSortCsvDatas[static_cast<size_t>(index)];
}

// Returns the first level row, in table order, that lists exactly this id; a level listing only a
// higher rung does not match. 0 when none does.
int32_t PlayerPrivilegeProxy::FindUnlockLevel(int32_t id) const
{
    const auto& levels = GameConfigManager::Instance().CfgPlayerLevel;
    if (!levels) return 0;
    for (const auto& [key, row] : *levels) {
        if (std::find(row.privilegeLevel.begin(), row.privilegeLevel.end(), id) != row.privilegeLevel.end()) {
            return row.id;
        }
    }
    return 0;
}
