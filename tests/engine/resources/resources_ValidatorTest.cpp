/*
 * Runs the validator over the whole fixture folder, good and bad files together, and checks that
 * the exact problems are reported without leaving objects, scenes or Awake calls behind.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "ResourceTestSupport.h"
#include "engine/core/LayerMask.h"
#include "engine/core/ObjectRegistry.h"
#include "engine/resources/TemplateValidator.h"
#include "tests/support/BuildPaths.h"

using namespace engine;

namespace {

class ValidatorTest : public restest::WorldTest {};

TEST_F(ValidatorTest, ReportsEveryBadFileWithFileAndObjectPathAndWakesNothing)
{
    std::string root = buildpaths::Source("tests/engine/resources/fixtures").string();
    // A layer the game names at start-up is known by name; Templates/OnGameLayer uses it.
    ASSERT_TRUE(LayerMask::DefineLayers({{12, "TestGameLayer"}}));
    // The validator must leave the number of live objects as it was, whatever it builds on the way
    // to find the problems.
    size_t live = ObjectRegistry::liveCount();
    std::vector<std::string> problems = TemplateValidator::ValidateFolder(root);
    EXPECT_EQ(ObjectRegistry::liveCount(), live);
    EXPECT_TRUE(restest::TestProbe::AwakeLog().empty());
    EXPECT_EQ(SceneManager::sceneCount(), 0);

    // Matches whole messages, not parts of them, so file, object path and reason must all agree.
    auto has = [&](const std::string& text) { return std::find(problems.begin(), problems.end(), text) != problems.end(); };
    EXPECT_TRUE(has("Bad/unknown_type.prefab.json: Root/Child: unknown component type 'NoSuchType'"));
    EXPECT_TRUE(has("Bad/unknown_field.prefab.json: Root/Child [TestProbe]: unknown field 'sped'"));
    EXPECT_TRUE(has("Bad/bad_ref.prefab.json: Root/Child [TestProbe].target: unresolved reference 99"));
    EXPECT_TRUE(has("Bad/unknown_key.prefab.json: Broken/Arm/Hand: unknown key 'colour'"));
    EXPECT_TRUE(has("Bad/unknown_layer.prefab.json: Root/Child: unknown layer \"NoSuchLayer\""))
        << ::testing::PrintToString(problems);
    EXPECT_TRUE(has("scene/broken.scene.json: Bad: unknown component type 'NoSuchType'"));
    // Only the files under Bad/ and the broken scene have problems (one each).
    for (const std::string& p : problems) EXPECT_TRUE(p.rfind("Bad/", 0) == 0 || p.rfind("scene/broken", 0) == 0) << p;
    // Ten files under Bad/ and the broken scene give 11. A new faulty fixture raises this number,
    // even when it is added for another test.
    EXPECT_EQ(problems.size(), 11u);
}

}  // namespace
