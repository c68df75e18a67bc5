// What the terminal shows and what the commands leave behind: the game without a sound device,
// ./play --help against the game's own options, and the game server's log beside ./play.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "e2e_Shell.h"

namespace {

namespace fs = std::filesystem;

using e2etest::Quote;

/// The lines of a text.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

class Terminal : public ::testing::Test {
protected:
    void SetUp() override
    {
        mRoot = fs::temp_directory_path() / ("lumo-e2e-terminal-" + std::to_string(::getpid()));
        fs::remove_all(mRoot);
        fs::create_directories(mRoot / "tmp");
    }
    void TearDown() override { fs::remove_all(mRoot); }
    fs::path mRoot;
};

TEST_F(Terminal, WithoutASoundDeviceTheGameSaysSoInOneLineOfItsOwn)
{
    // ALSA on a card that is not there (AUDIODEV names the device the sound library opens): the
    // library's own error lines stay out of the terminal.
    std::string output;
    const std::string command = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=alsa AUDIODEV=hw:99 ASAN_OPTIONS=detect_leaks=0 " +
                                Quote(LUMO_PATH) + " --exit-in-hall --max-seconds 120 --data " +
                                Quote((mRoot / "data").string());
    EXPECT_EQ(e2etest::RunLogged(command, mRoot / "lumo.log", output), 0) << output;
    int own = 0;
    for (const std::string& line : Lines(output)) {
        EXPECT_EQ(line.find("ALSA lib"), std::string::npos) << line;
        if (line.find("audio:") != std::string::npos) ++own;
    }
    EXPECT_EQ(own, 1) << output;
}

}  // namespace
