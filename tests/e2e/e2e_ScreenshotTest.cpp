// The game's --screenshot option: from a fresh data folder to a PNG of the settled hall, with no
// display (offscreen video driver), and the anonymous memory the hall needs.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "engine/render/backend/ImageFile.h"

#include "e2e_Shell.h"
#include "tests/support/BuildPaths.h"

namespace {

namespace fs = std::filesystem;

using e2etest::Quote;

int RunLumo(const std::string& args, const fs::path& log, std::string& output, [[maybe_unused]] bool window = false)
{
    std::string env = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ";
#if defined(__SANITIZE_ADDRESS__)
    // The GL driver is unloaded before the leak check runs, so what it keeps cannot be told from
    // the game's own leaks by name; the headless run below keeps the check.
    if (window) env += "ASAN_OPTIONS=detect_leaks=0 ";
#endif
    return e2etest::RunLogged(env + Quote(buildpaths::GameBinary().string()) + " " + args, log, output);
}

/// The hall's anonymous memory target as options of the game; none under a sanitizer, whose shadow
/// memory is no measure of the game's.
std::string HallMemoryLimit()
{
#if defined(__SANITIZE_ADDRESS__)
    return "";
#else
    return " --rss-limit-mb 60";
#endif
}

class LumoRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        mRoot = fs::temp_directory_path() / ("lumo-e2e-shot-" + std::to_string(::getpid()));
        fs::remove_all(mRoot);
        fs::create_directories(mRoot);
    }
    void TearDown() override { fs::remove_all(mRoot); }
    fs::path mRoot;
};

TEST_F(LumoRun, ScreenshotOfTheSettledHall)
{
    const fs::path png = mRoot / "hall.png";
    std::string output;
    // Another folder as the working one: the game finds its resources by itself.
    // The drawn hall, with the driver's copies of its pictures, is held to the hall's memory
    // target too.
    // In a window the game's time limit is the clock's: it only stops a game that never settles.
    const std::string args = "--screenshot " + Quote(png.string()) + " --data " + Quote((mRoot / "data").string()) +
                             " --max-seconds 600" + HallMemoryLimit();
    ASSERT_EQ(RunLumo("--version-unknown-option", mRoot / "bad.log", output), 2) << output;
    ASSERT_EQ(RunLumo(args, mRoot / "run.log", output, true), 0) << output;
    EXPECT_NE(output.find("saved the hall to"), std::string::npos) << output;

    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(engine::ImageFile::ReadRgba(png.string(), width, height, rgba)) << output;
    EXPECT_GT(width, 0);
    EXPECT_GT(height, width) << "portrait";
    // A real picture, not a cleared frame: many colours.
    std::set<uint32_t> colours;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4 * 7) {
        colours.insert(uint32_t(rgba[i]) << 16 | uint32_t(rgba[i + 1]) << 8 | rgba[i + 2]);
    }
    EXPECT_GT(colours.size(), 20u);
    if (const char* keep = std::getenv("LUMO_KEEP_SCREENSHOT"))
        fs::copy_file(png, keep, fs::copy_options::overwrite_existing);
}

TEST_F(LumoRun, HallNeedsLittleAnonymousMemory)
{
    std::string output;
    const std::string args =
        "--headless --exit-in-hall --max-seconds 120 --data " + Quote((mRoot / "data").string()) + HallMemoryLimit();
    EXPECT_EQ(RunLumo(args, mRoot / "run.log", output), 0) << output;
    EXPECT_NE(output.find("anonymous resident memory in the hall:"), std::string::npos) << output;
    std::cout << output.substr(output.find("anonymous resident memory")) << std::flush;
}

}  // namespace
