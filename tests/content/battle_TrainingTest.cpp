// The first-run training's groups as shipped: the stage whose tip warns of crossed targets brings
// one, where the tutorial's highlight looks for it, and no cover stands in front of it.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/BuildPaths.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

struct Slot {
    std::string name;
    float x = 0, z = 0;
};

std::vector<Slot> Slots(int stage)
{
    const fs::path p =
        buildpaths::Source("resources/hit_group_train") / ("target_group_" + std::to_string(stage) + ".prefab.json");
    std::ifstream in(p);
    const Json g = Json::parse(in, nullptr, false);
    std::vector<Slot> out;
    if (!g.is_object()) return out;
    for (const Json& c : g.value("children", Json::array())) {
        const Json pos = c.contains("transform") ? c["transform"].value("position", Json::array()) : Json::array();
        Slot s{c.value("name", "")};
        if (pos.size() == 3) s = {s.name, pos[0].get<float>(), pos[2].get<float>()};
        out.push_back(s);
    }
    return out;
}

bool Starts(const std::string& s, const char* prefix)
{
    return s.rfind(prefix, 0) == 0;
}

TEST(TrainingGroups, TheWarningStageHoldsAnUncoveredCrossedTarget)
{
    const std::vector<Slot> slots = Slots(3);
    ASSERT_FALSE(slots.empty());
    int crossed = 0;
    for (const Slot& x : slots) {
        if (!Starts(x.name, "Xtarget_")) continue;
        ++crossed;
        // The camera looks down +Z at the group's -Z face: cover in front has a smaller z.
        for (const Slot& o : slots) {
            if (Starts(o.name, "obstacle_")) {
                EXPECT_FALSE(std::abs(o.x - x.x) < 1.0f && o.z < x.z) << o.name;
            }
        }
    }
    EXPECT_GE(crossed, 1) << "stage 3's tip warns of a crossed target its highlight looks for";
}

}  // namespace
