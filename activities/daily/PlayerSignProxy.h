#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "activities/daily/STUSign.h"
#include "data/player/DataInterface.h"

class PlayerSimpleData;

/// The sign-in reward list: every (item, count) pair of the sign-in table in row order, flat.
/// Entries 0-6 are the first round, 7-13 the second round that repeats.
class PlayerSignProxy : public DataInterface {
public:
    using Action = std::function<void()>;

    void Init() override;
    void Uninit() override;

    const std::vector<STUSign>& SignList() const { return _signList; }
    /// The list is built at start-up, so success runs at once; loss is never called.
    void RefreshTable(const Action& success, const Action& loss);

    static std::shared_ptr<PlayerSignProxy> Get();

private:
    void InitList();

    std::shared_ptr<PlayerSimpleData> mData;
    std::vector<STUSign> _signList;
};
