#pragma once

#include <memory>

#include "data/player/DataInterface.h"

class PlayerSimpleData;

/// Player-data proxy of the server analytics logs; holds the record while the container runs. Its rules arrive
/// with the feature that owns them.
class PlayerAnalysisProxy : public DataInterface {
public:
    void Init() override;
    void Uninit() override;

protected:
    std::shared_ptr<PlayerSimpleData> mData;
};
