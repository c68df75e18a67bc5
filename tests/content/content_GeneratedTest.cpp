// The committed content against the scripts that make it: each generator is run into a scratch
// folder and every file it writes must be committed byte for byte, and the folders a generator
// empties before writing hold nothing it no longer writes. Pictures rasterised from SVG are left
// out (the SVG sources are compared), so are sounds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "content_Files.h"

namespace {

using namespace contenttest;

struct Generator {
    std::string name;                  // test case name
    std::string script;                // relative to the repository
    std::string outUnder;              // what the output root stands for: "" the repository, "resources"
    std::vector<std::string> emptied;  // folders (relative to the repository) the script owns whole
};

void PrintTo(const Generator& g, std::ostream* os)
{
    *os << g.script;
}

/// Files under a folder, relative to it, in generic form.
std::set<std::string> FilesUnder(const fs::path& dir)
{
    std::set<std::string> out;
    if (!fs::exists(dir)) {
        return out;
    }
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        if (entry.is_regular_file()) {
            out.insert(fs::relative(entry.path(), dir).generic_string());
        }
    }
    return out;
}

/// True for a PNG rasterised from an SVG written beside it: its pixels depend on the rasteriser.
bool IsRasterisedPicture(const std::string& rel, const std::set<std::string>& written)
{
    if (!rel.ends_with(".png")) {
        return false;
    }
    const std::string stem = rel.substr(0, rel.size() - 4);
    // A sliced sprite's texture is X_tex.png beside X.svg.
    return written.count(stem + ".svg") > 0 ||
           (stem.ends_with("_tex") && written.count(stem.substr(0, stem.size() - 4) + ".svg") > 0);
}

class ContentGenerated : public testing::TestWithParam<Generator> {};

TEST_P(ContentGenerated, CommittedFilesAreWhatTheScriptWrites)
{
    const Generator& g = GetParam();
    const std::string rerun = "rerun python3 " + g.script;
    ScratchDir out("generated_" + g.name);
    const std::string command = "python3 -B " + Quote(kRoot / g.script) + " " + Quote(out.path) + " > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    const std::set<std::string> written = FilesUnder(out.path);
    ASSERT_FALSE(written.empty()) << g.script << " wrote nothing into " << out.path;
    const fs::path committedRoot = kRoot / g.outUnder;
    size_t compared = 0;
    for (const std::string& rel : written) {
        const fs::path committed = committedRoot / rel;
        const std::string shown = (fs::path(g.outUnder) / rel).generic_string();
        if (!fs::exists(committed)) {
            ADD_FAILURE() << shown << " is not committed: " << rerun;
            continue;
        }
        if (IsRasterisedPicture(rel, written)) {
            continue;
        }
        ++compared;
        ExpectCommittedAsWritten(committed, out.path / rel, shown, rerun);
    }
    EXPECT_GT(compared, 0u) << g.script << " wrote only pictures";

    // A file left in a folder the script empties first would vanish on the next run.
    for (const std::string& folder : g.emptied) {
        const fs::path inRepo = kRoot / folder;
        EXPECT_TRUE(fs::is_directory(inRepo)) << folder << " is missing: " << rerun;
        const fs::path inOut = fs::relative(inRepo, committedRoot);
        for (const std::string& rel : FilesUnder(inRepo)) {
            if (written.count((inOut / rel).generic_string()) == 0) {
                ADD_FAILURE() << folder << "/" << rel << " is no longer written by " << g.script << ": remove it or "
                              << rerun;
            }
        }
    }
}

const Generator kGenerators[] = {
    {"Tables", "tools/content/gen_tables.py", "", {"resources/Config"}},
    {"World",
     "tools/battle/make_world.py",
     "resources",
     {"resources/scene", "resources/hit_group_normal", "resources/hit_group_boss", "resources/hit_group_bonus",
      "resources/hit_group_train", "resources/hit_group_chesttarget", "resources/hit_target_normal",
      "resources/hit_target_boss", "resources/hit_target_bonus", "resources/Obstacle", "resources/Xtarget",
      "resources/chesttarget", "resources/effects/tex", "resources/material/world", "resources/material/fx",
      "resources/battle_anim"}},
    {"Guns",
     "tools/battle/guns.py",
     "resources",
     {"resources/weapons", "resources/effects/muzzle", "resources/material/weapon"}},
    {"GunIcons", "tools/sprites/gun_icons.py", "resources", {}},
};

INSTANTIATE_TEST_SUITE_P(Scripts, ContentGenerated, testing::ValuesIn(kGenerators),
                         [](const testing::TestParamInfo<Generator>& info) { return info.param.name; });

}  // namespace
