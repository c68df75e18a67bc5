#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/core/Runtime.h"
#include "engine/resources/ResourceFolder.h"
#include "engine/resources/ResourceRequest.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/resources/TextAsset.h"
#include "tests/support/BuildPaths.h"

using namespace engine;

namespace {

class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResourceFolder::SetRoot(buildpaths::Source("tests/engine/resources/fixtures"));
        Resources::ClearCache();
    }
    void TearDown() override { Resources::ClearCache(); }
};

TEST(ResourceFolderTest, NormalizesPaths)
{
    struct Case {
        const char* in;
        std::optional<std::string> out;
    } cases[] = {
        {"Config/CfgWeapon", "Config/CfgWeapon"},
        {"/Config//CfgWeapon/", "Config/CfgWeapon"},
        {"Builds\\message\\MessageClose 1", "Builds/message/MessageClose 1"},
        {"./scene/./style1", "scene/style1"},
        {"scene/../../etc/passwd", std::nullopt},
        {"C:/Windows", std::nullopt},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ResourceFolder::Normalize(c.in), c.out) << c.in;
}

TEST_F(ResourcesTest, LoadsTextAssetsByPathWithoutExtension)
{
    auto json = Resources::Load<TextAsset>("Config/Sample");
    ASSERT_TRUE(json);
    EXPECT_EQ(json->text(), R"({"rows":[{"id":"1"}]})");
    EXPECT_EQ(json->path(), "Config/Sample");
    EXPECT_EQ(json->name(), "Sample");

    // A byte-order mark stays in the bytes but not in the text.
    auto bom = Resources::Load<TextAsset>("Text/bom");
    ASSERT_TRUE(bom);
    EXPECT_EQ(bom->text(), "hello");
    EXPECT_EQ(bom->bytes().size(), 8u);

    // ".txt" is tried before ".json" when both exist.
    auto both = Resources::Load<TextAsset>("Text/both");
    ASSERT_TRUE(both);
    EXPECT_EQ(both->text(), "from txt");

    EXPECT_FALSE(Resources::Load<TextAsset>("Config/Missing"));
    EXPECT_FALSE(Resources::Load<TextAsset>("Config/../Config/Sample"));
    EXPECT_FALSE(Resources::Load<TextAsset>("Config"));  // a folder is no asset
    // A template file is not a text asset named "target_group_1.prefab", and a text is no template.
    EXPECT_FALSE(Resources::Load<TextAsset>("hit_group_a/target_group_1.prefab"));
    EXPECT_FALSE(Resources::Load<Template>("Config/Sample"));
    // Any type: the first loader that finds a file.
    EXPECT_TRUE(std::dynamic_pointer_cast<Template>(Resources::Load<Asset>("hit_group_a/target_group_1")));
}

TEST_F(ResourcesTest, LoadAllTakesSubfoldersInPathOrderAndOnlyThatType)
{
    auto templates = Resources::LoadAll<Template>("hit_group_a");
    ASSERT_EQ(templates.size(), 3u);
    EXPECT_EQ(templates[0]->path(), "hit_group_a/more/target_group_3");
    EXPECT_EQ(templates[1]->name(), "target_group_1");
    EXPECT_EQ(templates[2]->name(), "target_group_2");
    EXPECT_EQ(templates[0]->rootName(), "Deep");
    EXPECT_EQ(templates[1]->rootName(), "target_group_1");  // a root without a name takes the file's

    // The scene file and the templates are not text assets of that folder.
    auto texts = Resources::LoadAll<TextAsset>("hit_group_a");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->name(), "readme");

    EXPECT_TRUE(Resources::LoadAll<Template>("no_such_folder").empty());
    EXPECT_TRUE(Resources::LoadAll<Template>("Config").empty());
}

TEST_F(ResourcesTest, LoadAllOfAPathNamingOneAssetGivesThatAsset)
{
    // Model folders may be a single model file: the path then names the asset itself.
    auto one = Resources::LoadAll<Template>("hit_group_a/more/target_group_3");
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0]->rootName(), "Deep");
    EXPECT_EQ(one[0].get(), Resources::Load<Template>("hit_group_a/more/target_group_3").get());
    auto text = Resources::LoadAll<TextAsset>("Config/Sample");
    ASSERT_EQ(text.size(), 1u);
    EXPECT_EQ(text[0]->name(), "Sample");
    // Only assets of the asked type: a text path gives no template, and the reverse.
    EXPECT_TRUE(Resources::LoadAll<Template>("Config/Sample").empty());
    EXPECT_TRUE(Resources::LoadAll<TextAsset>("hit_group_a/target_group_1").empty());
    EXPECT_TRUE(Resources::LoadAll<Template>("hit_group_a/target_group_9").empty());
}

TEST_F(ResourcesTest, CacheHandsOutOneAssetUntilUnused)
{
    auto first = Resources::Load<TextAsset>("Config/Sample");
    auto second = Resources::Load<TextAsset>("/Config//Sample");
    EXPECT_EQ(first.get(), second.get());
    auto loadAll = Resources::LoadAll<TextAsset>("Config");
    ASSERT_EQ(loadAll.size(), 2u);
    EXPECT_EQ(loadAll[1].get(), first.get());  // Notes, Sample
    EXPECT_EQ(Resources::cachedCount(), 2u);

    loadAll.clear();
    second.reset();
    EXPECT_EQ(Resources::UnloadUnusedAssets(), 1u);  // Notes went; Sample is still held
    EXPECT_EQ(Resources::cachedCount(), 1u);
    EXPECT_EQ(Resources::Load<TextAsset>("Config/Sample").get(), first.get());

    const TextAsset* old = first.get();
    first.reset();
    EXPECT_EQ(Resources::UnloadUnusedAssets(), 1u);
    EXPECT_EQ(Resources::cachedCount(), 0u);
    auto fresh = Resources::Load<TextAsset>("Config/Sample");
    ASSERT_TRUE(fresh);
    (void)old;
}

TEST_F(ResourcesTest, BadTemplateIsReportedWithFileAndObjectPath)
{
    EXPECT_FALSE(Resources::Load<Template>("Bad/unknown_key"));
    EXPECT_EQ(Resources::lastError(), "Bad/unknown_key.prefab.json: Broken/Arm/Hand: unknown key 'colour'");
    EXPECT_FALSE(Resources::Load<Template>("Bad/not_json"));
    EXPECT_EQ(Resources::lastError(), "Bad/not_json.prefab.json: (file): not valid JSON");
    EXPECT_EQ(Resources::cachedCount(), 0u);
}

TEST_F(ResourcesTest, PathsFoundOnceAreRememberedUntilTheFolderChanges)
{
    namespace fs = std::filesystem;
    const fs::path base = fs::temp_directory_path() / ("res-remember-" + std::to_string(::getpid()));
    fs::remove_all(base);
    auto write = [](const fs::path& file, const std::string& text) {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << text;
    };
    write(base / "one/Icons/Gun.txt", "one");
    write(base / "two/Icons/Gun.txt", "two");
    ResourceFolder::SetRoot(base / "one");
    Runtime::Reset();

    // The hall asks for the same icons every frame: the disk is searched for them once.
    ASSERT_TRUE(Resources::Load<TextAsset>("Icons/Gun"));
    const uint64_t probes = ResourceFolder::probes();
    for (int frame = 0; frame < 60; ++frame) {
        auto request = Resources::LoadAsync<TextAsset>("Icons/Gun");
        EXPECT_TRUE(request->isDone());
        EXPECT_TRUE(Resources::Load<TextAsset>("Icons/Gun"));
        EXPECT_TRUE(Resources::Exists("/Icons//Gun", typeid(TextAsset)));
        Runtime::Frame(1.0 / 60.0);
    }
    EXPECT_EQ(ResourceFolder::probes(), probes) << "the same path was searched for on disk again";

    // Another folder: the path is found again, there.
    ResourceFolder::SetRoot(base / "two");
    auto two = Resources::Load<TextAsset>("Icons/Gun");
    ASSERT_TRUE(two);
    EXPECT_EQ(two->text(), "two");

    // What was not found is looked for again: a file written later is found.
    EXPECT_FALSE(Resources::Load<TextAsset>("Icons/Late"));
    write(base / "two/Icons/Late.txt", "late");
    auto late = Resources::Load<TextAsset>("Icons/Late");
    ASSERT_TRUE(late);
    EXPECT_EQ(late->text(), "late");

    // A file found but gone before it was loaded is nothing, as if never found.
    write(base / "two/Icons/Gone.txt", "gone");
    EXPECT_TRUE(Resources::Exists("Icons/Gone", typeid(TextAsset)));
    fs::remove(base / "two/Icons/Gone.txt");
    EXPECT_FALSE(Resources::Load<TextAsset>("Icons/Gone"));
    EXPECT_FALSE(Resources::Exists("Icons/Gone", typeid(TextAsset)));
    Runtime::Reset();
    fs::remove_all(base);
}

}  // namespace
