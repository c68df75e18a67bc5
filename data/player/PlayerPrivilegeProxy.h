#pragma once

#include <memory>

#include "data/player/DataInterface.h"

class PlayerSimpleData;

/// Player-data proxy of the bought privileges; the privilege rules are layered on by the shop feature.
class PlayerPrivilegeProxy : public DataInterface {
public:
    void Init() override;
    void Uninit() override;

    /// Output bonus fraction of the bought output privilege (0 for none).
    virtual float CurOutputUpValue() const;

    virtual ~PlayerPrivilegeProxy() = default;

protected:
    std::shared_ptr<PlayerSimpleData> mData;
};
