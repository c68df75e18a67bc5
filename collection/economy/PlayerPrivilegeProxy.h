#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "data/config/PrivilegeData.h"
#include "data/player/DataInterface.h"
#include "data/player/PrivilegeBonusSource.h"
#include "engine/core/Value.h"
#include "engine/data/Decimal.h"

class PlayerSimpleData;

/// The shop's permanent upgrades: two ladders (1 output up, 2 gun sale) bought one rung after the
/// other as far as the player level allows. Only the highest bought rung of a ladder counts. Keeps
/// the shop's display order: rows not yet bought alternating between the ladders, lowest rungs
/// first, then the bought rows.
class PlayerPrivilegeProxy : public DataInterface, public PrivilegeBonusSource {
public:
    static constexpr int32_t OutputUpType = 1;
    static constexpr int32_t GunSaleType = 2;

    PlayerPrivilegeProxy() = default;
    ~PlayerPrivilegeProxy() override;
    PlayerPrivilegeProxy(const PlayerPrivilegeProxy&) = delete;
    PlayerPrivilegeProxy& operator=(const PlayerPrivilegeProxy&) = delete;

    /// Groups the table by ladder, builds the limits, the order and the bonuses; follows level-ups.
    void Init() override;
    /// Empties the display list and stops following level-ups.
    void Uninit() override;

    /// Output bonus fraction of the bought output rung (0 for none).
    float CurOutputUpValue() const override { return mCurOuputUpValue; }
    /// Price cut fraction of the bought gun-sale rung (0 for none).
    float CurGunSaleValue() const override { return mCurGunSaleValue; }
    /// Some rung is allowed and unbought, and gold covers the cheapest unbought rung.
    bool CanBuySomePrivilege() const;
    /// Lowest price among the rows not yet bought (whatever their currency).
    const engine::Decimal& CurCheapestPrivilege() const { return mCurCheapestPrivilege; }

    /// Rebuilds the level limits, the display order and the cheapest price (arguments ignored;
    /// also the level-up handler).
    void SortCsvData(const engine::Args& args = {});
    /// Recomputes both bonuses from the record and raises EVENT_PRIVILEGE_CHANGE.
    void ComputCurPrivilegeValue();
    /// Records a bought rung (the caller checked IsCanBuy and took the price), then re-sorts,
    /// recomputes and uploads.
    void BuyPrivilege(int32_t id);

    /// The bought id of a ladder; none bought: its first id - 1; 0 for any other type.
    int32_t GetAlreadBuyId(int32_t type) const;
    /// The rung is bought (at or below the ladder's bought id).
    bool IsAlreadyBuy(int32_t id, int32_t type) const;
    /// Highest id of the ladder the player level allows (0 when none).
    int32_t GetCurCanBuyId(int32_t type) const;
    /// The rung is the next of its ladder and the level allows it.
    bool IsCanBuy(int32_t id, int32_t type) const;
    /// The row at a display position, or null past the end.
    const Configs::PrivilegeData* GetDataByIndex(int32_t index) const;
    /// Number of rows in the display list.
    int32_t GetDataCount() const { return static_cast<int32_t>(mSortCsvDatas.size()); }
    /// The first player level, in table order, whose list holds the id; 0 when none.
    int32_t FindUnlockLevel(int32_t id) const;

private:
    std::vector<Configs::PrivilegeData>* TypeList(int32_t type);

    std::shared_ptr<PlayerSimpleData> mData;
    std::vector<Configs::PrivilegeData> mSortCsvDatas;
    std::map<int32_t, int32_t> mCurCanBuyIdDic;
    float mCurOuputUpValue = 0.0f;
    float mCurGunSaleValue = 0.0f;
    bool mCanBuySomePrivilege = false;
    engine::Decimal mCurCheapestPrivilege;
    // Ladders in the order of their first table row; bought rows move to the end of their list.
    std::vector<std::pair<int32_t, std::vector<Configs::PrivilegeData>>> mTypeDic;
    std::map<int32_t, int32_t> mFirstIdOfType;
    bool mListening = false;
};
