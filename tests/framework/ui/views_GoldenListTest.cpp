// Every window of the registry has a golden picture: tests/framework/golden_windows.json maps each
// controller to the picture that shows it, and each picture is a whole 480 x 900 screen. A new
// window without a picture, a renamed or deleted picture, or a table row left behind by a removed
// window fails here.

#include "tests/support/GoldenScreen.h"

#include "engine/render/backend/ImageFile.h"
#include "framework/ui/WindowRegistry.h"
#include "tests/support/BuildPaths.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

const std::filesystem::path kTests = buildpaths::Source("tests");

nlohmann::json Table()
{
    std::ifstream in(kTests / "framework" / "golden_windows.json");
    nlohmann::json table = nlohmann::json::parse(in, nullptr, false);
    return table.is_object() && table.contains("windows") ? table["windows"] : nlohmann::json();
}

TEST(GoldenWindowList, EveryRegisteredWindowHasAWholeScreenPicture)
{
    const nlohmann::json table = Table();
    ASSERT_TRUE(table.is_object()) << "golden_windows.json unreadable or without \"windows\"";
    ASSERT_EQ(WindowRegistry::Rows().size(), 40u);
    for (const WindowRegistry::Row& row : WindowRegistry::Rows()) {
        SCOPED_TRACE(row.controller);
        const auto entry = table.find(row.controller);
        if (entry == table.end() || !entry->is_string()) {
            ADD_FAILURE() << row.controller << " has no golden picture in golden_windows.json";
            continue;
        }
        const std::filesystem::path file = kTests / entry->get<std::string>();
        ASSERT_EQ(file.parent_path().filename(), "golden") << *entry << ": pictures live in tests/<area>/golden";
        int width = 0, height = 0;
        std::vector<uint8_t> rgba;
        if (!engine::ImageFile::ReadRgba(file.string(), width, height, rgba)) {
            ADD_FAILURE() << "cannot read " << file;
            continue;
        }
        EXPECT_EQ(width, goldentest::kScreenWidth) << file;
        EXPECT_EQ(height, goldentest::kScreenHeight) << file;
    }
}

TEST(GoldenWindowList, NamesOnlyRegisteredWindowsEachOnce)
{
    const nlohmann::json table = Table();
    ASSERT_TRUE(table.is_object());
    std::set<std::string> pictures;
    for (const auto& [controller, picture] : table.items()) {
        EXPECT_NE(WindowRegistry::FindRow(controller), nullptr) << controller << " is not a registered window";
        ASSERT_TRUE(picture.is_string()) << controller;
        // One picture for two windows would let a second window ride on the first one's test.
        EXPECT_TRUE(pictures.insert(picture.get<std::string>()).second) << picture << " is listed twice";
    }
    EXPECT_EQ(table.size(), WindowRegistry::Rows().size());
}

}  // namespace
