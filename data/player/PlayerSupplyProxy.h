#pragma once

#include <memory>

#include "data/player/DataInterface.h"

class PlayerSimpleData;

/// Player-data proxy of the supply drops, output boost and auto-merge; the supply rules are layered on by the supply feature.
class PlayerSupplyProxy : public DataInterface {
public:
    void Init() override;
    void Uninit() override;

    /// Grants one output boost.
    virtual void SupplyOutput();
    /// Grants one gun supply (the super gun when isSuper).
    virtual void SupplyKongTouGun(bool isSuper);
    /// True while an output boost runs.
    virtual bool IsInSupplyOutput() const;
    /// True while auto-merge time remains and the first-run guide is finished.
    virtual bool IsInAutoMixTime() const;

    virtual ~PlayerSupplyProxy() = default;

protected:
    std::shared_ptr<PlayerSimpleData> mData;
};
