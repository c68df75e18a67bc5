#pragma once

// The shipped content tables (resources/Config) read over what a test installed, for tests and
// benchmarks that run on the real guns, styles or whole content.

#include <algorithm>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <string_view>

#include "data/config/GameConfigManager.h"
#include "tests/support/BuildPaths.h"

namespace gametest {

/// Reads the named shipped tables, or every table when none is named. What failed comes back as
/// "CfgName: why" lines; empty when every table read.
inline std::string ReadShippedTables(std::initializer_list<std::string_view> names = {})
{
    std::string failed;
    for (size_t i = 0; i < GameConfigManager::TableCount(); ++i) {
        const std::string name = GameConfigManager::TableName(i);
        if (names.size() > 0 && std::find(names.begin(), names.end(), name) == names.end()) continue;
        std::ifstream in(buildpaths::Source("resources/Config") / (name + ".json"));
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        if (!GameConfigManager::Instance().ReadTable(i, text.str(), &error)) failed += name + ": " + error + "\n";
    }
    return failed;
}

}  // namespace gametest
