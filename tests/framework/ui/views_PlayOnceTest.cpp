// Every one-shot clip helper in the view templates names the Animator it plays: without one its
// clip never starts and whatever it was to hide stays on the screen.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tests/support/BuildPaths.h"

namespace {

using nlohmann::json;

/// Every object of a template by its id, and the AnimatorPlayOnce components with where they sit.
void Walk(const json& node, std::map<int, const json*>& byId, std::vector<std::pair<std::string, const json*>>& once,
          const std::string& path)
{
    if (!node.is_object()) return;
    // The path only serves failure messages; an object without a name shows as "?".
    const std::string here = path + "/" + node.value("name", std::string("?"));
    // These pointers lead into the parsed document, which must outlive both collections. If an id
    // occurs twice, the object visited last wins.
    if (node.contains("id") && node["id"].is_number_integer()) byId[node["id"].get<int>()] = &node;
    if (node.contains("components") && node["components"].is_array()) {
        for (const json& c : node["components"]) {
            if (c.is_object() && c.value("type", std::string()) == "AnimatorPlayOnce") once.emplace_back(here, &c);
        }
    }
    if (node.contains("children") && node["children"].is_array()) {
        for (const json& child : node["children"]) Walk(child, byId, once, here);
    }
}

// Looks at the object's own components only; an Animator on a child does not count.
bool HasAnimator(const json& node)
{
    if (!node.contains("components") || !node["components"].is_array()) return false;
    for (const json& c : node["components"]) {
        if (c.is_object() && c.value("type", std::string()) == "Animator") return true;
    }
    return false;
}

TEST(ViewsPlayOnce, EveryOneShotHelperNamesAnAnimatorOfItsTemplate)
{
    const std::filesystem::path builds = buildpaths::Source("resources") / "Builds";
    int helpers = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(builds)) {
        const std::string file = entry.path().filename().string();
        // The suffix is 12 characters long. The length test comes first because size() - 12 would
        // wrap around for a shorter name.
        if (file.size() < 12 || file.compare(file.size() - 12, 12, ".prefab.json") != 0) continue;
        std::ifstream in(entry.path());
        // With exceptions off, unreadable text gives a discarded value, which is no object, so
        // Walk returns at once.
        const json doc = json::parse(in, nullptr, false);
        std::map<int, const json*> byId;
        std::vector<std::pair<std::string, const json*>> once;
        Walk(doc, byId, once, std::filesystem::relative(entry.path(), builds).generic_string());
        for (const auto& [where, c] : once) {
            ++helpers;
            SCOPED_TRACE(where);
            const json fields = c->value("fields", json::object());
            const json ani = fields.value("ani", json());
            // A failed ASSERT ends the whole test, so later templates are then not looked at.
            ASSERT_TRUE(ani.is_object()) << "no ani";
            EXPECT_EQ(ani.value("component", std::string()), "Animator");
            // A missing ref becomes -1 and must then be found like any other id.
            const auto target = byId.find(ani.value("ref", -1));
            // Must be fatal, as the next check dereferences the iterator.
            ASSERT_NE(target, byId.end()) << "ani points outside the template";
            EXPECT_TRUE(HasAnimator(*target->second)) << "ani points at an object without an Animator";
        }
    }
    // Keeps the test from passing on nothing, for example when the component type is renamed and
    // the loop finds no helper.
    EXPECT_GT(helpers, 0) << "the battle banner has one";
}

}  // namespace
