#pragma once

// The battle world on the shipped game scene and resources instead of a written one: the real
// director, camera, style scenes, groups and models, with the stand-in record keeping and the test
// shooter. A test reads the shipped tables it needs over the small ones in its InstallTables.

#include "tests/battle/support/BattleWorld.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/ShippedTables.h"

#include <initializer_list>
#include <string>
#include <string_view>

namespace battle_test {

class ShippedWorld : public BattleWorld {
protected:
    void SetUp() override
    {
        BattleWorld::SetUp();
        engine::ResourceFolder::SetRoot(buildpaths::Source("resources"));
        engine::Resources::ClearCache();
    }

    /// The named shipped tables over the small ones; a table that does not read fails the test.
    static void ReadShippedTables(std::initializer_list<std::string_view> names)
    {
        const std::string failed = gametest::ReadShippedTables(names);
        ASSERT_TRUE(failed.empty()) << failed;
    }

    /// The shipped game scene loaded for a player at a stage (holding a gun unless gun is 0).
    bool BootGameScene(uint32_t stage, uint32_t gun = 0) { return BootScene(stage, "game_scene", gun, 900); }
};

}  // namespace battle_test
