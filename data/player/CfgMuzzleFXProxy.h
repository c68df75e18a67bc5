#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/config/MuzzleFXData.h"
#include "data/player/DataInterface.h"

class PlayerSimpleData;

/// The muzzle-effect catalog in table order (the picker's rows) and the effect the picker
/// previews on the gun viewer's model.
class CfgMuzzleFXProxy : public DataInterface {
public:
    static constexpr uint32_t DefaultId = 200001;

    void Init() override;
    void Uninit() override;

    /// The muzzle effect row of an id; an id the table lacks logs the error "id = <id>" and gives
    /// row "200001" (nullptr only when that row is missing too, or no table is loaded).
    static const Configs::MuzzleFXData* GetFXDataFromID(const std::string& id);
    /// Whether the table has that id.
    static bool Contains(const std::string& id);

    /// Number of catalog rows.
    uint32_t MaxNum() const { return static_cast<uint32_t>(_dataList.size()); }
    /// Row at a catalog position; nullptr past the end.
    const Configs::MuzzleFXData* GetFXData(uint32_t index) const;
    /// Catalog position of an id; the row count when absent.
    uint32_t GetWeaEffIndex(const std::string& id) const;
    /// The previewed effect.
    uint32_t CurViewGunFire() const { return mCurViewGunFire; }
    /// Previewed effect = the equipped one; no event.
    void ResetViewGunFire();
    /// Previewed effect = id; raises EVENT_CHANGE_VIEW_GUN_FIRE [id].
    void ChangeViewGunFire(uint32_t id);

protected:
    std::shared_ptr<PlayerSimpleData> mData;
    std::vector<Configs::MuzzleFXData> _dataList;
    uint32_t mCurViewGunFire = 0;
};
