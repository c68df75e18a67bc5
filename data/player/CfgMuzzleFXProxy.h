#pragma once

#include <memory>
#include <string>

#include "data/player/DataInterface.h"

class PlayerSimpleData;
namespace Configs {
struct MuzzleFXData;
}

/// Player-data proxy of the muzzle effect table view; holds the record while the container runs. Its rules arrive
/// with the feature that owns them.
class CfgMuzzleFXProxy : public DataInterface {
public:
    void Init() override;
    void Uninit() override;

    /// The muzzle effect row of an id; an id the table lacks logs "id = <id>" and gives row
    /// "200001" (nullptr only when that row is missing too, or no table is loaded).
    static const Configs::MuzzleFXData* GetFXDataFromID(const std::string& id);
    /// Whether the table has that id.
    static bool Contains(const std::string& id);

protected:
    std::shared_ptr<PlayerSimpleData> mData;
};
