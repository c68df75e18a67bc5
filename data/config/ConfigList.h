#pragma once

#include <vector>

namespace Configs {

/// A list table ("mDataList" in the file): rows taken by position.
template <class TRow>
class ConfigList {
public:
    std::vector<TRow> mDataList;
};

}  // namespace Configs
