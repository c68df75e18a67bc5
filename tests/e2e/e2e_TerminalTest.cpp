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
#include "tests/support/BuildPaths.h"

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

/// The options ("--data") a help text lists at the start of its lines.
std::vector<std::string> OptionLines(const std::string& text, std::vector<std::string>& lines)
{
    std::vector<std::string> options;
    const std::regex option(R"(^\s+(--[a-z-]+|-h, --help))");
    for (const std::string& line : Lines(text)) {
        std::smatch m;
        if (std::regex_search(line, m, option)) {
            options.push_back(m[1].str());
            lines.push_back(line);
        }
    }
    return options;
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
    // library's own error lines stay out of the terminal. In a window the game's time limit is the
    // clock's: it only stops a game that never gets to the hall.
    std::string output;
    const std::string command =
        "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=alsa AUDIODEV=hw:99 ASAN_OPTIONS=detect_leaks=0 " +
        Quote(buildpaths::GameBinary().string()) + " --exit-in-hall --max-seconds 600 --data " +
        Quote((mRoot / "data").string());
    EXPECT_EQ(e2etest::RunLogged(command, mRoot / "lumo.log", output), 0) << output;
    int own = 0;
    for (const std::string& line : Lines(output)) {
        EXPECT_EQ(line.find("ALSA lib"), std::string::npos) << line;
        if (line.find("audio:") != std::string::npos) ++own;
    }
    EXPECT_EQ(own, 1) << output;
}

TEST_F(Terminal, PlayHelpListsEveryOptionOfTheGameOnALineOfItsOwnAndBuildsNothing)
{
    std::string game;
    const std::string help = Quote(buildpaths::GameBinary().string()) + " --help";
    ASSERT_EQ(e2etest::RunLogged(help, mRoot / "lumo-help.log", game), 0) << game;
    std::vector<std::string> gameLines;
    const std::vector<std::string> options = OptionLines(game, gameLines);
    // Every option of the game's parser, each on its own line with what it does.
    for (const char* o : {"--headless", "--exit-in-hall", "--data", "--settings", "--max-seconds", "--screenshot",
                          "--rss-limit-mb", "--trace-ui", "--soak", "--verbose", "-h, --help"}) {
        EXPECT_EQ(std::count(options.begin(), options.end(), o), 1) << o << " in\n" << game;
    }
    for (const std::string& line : gameLines) EXPECT_GT(line.size(), 24u) << "no description: " << line;

    // ./play answers before it installs or builds anything: with no cmake on the path it still
    // prints its help.
    fs::create_directories(mRoot / "bin");
    std::ofstream(mRoot / "bin" / "cmake") << "#!/bin/sh\necho cmake was run >&2\nexit 1\n";
    fs::permissions(mRoot / "bin" / "cmake", fs::perms::owner_all);
    std::string play;
    const std::string command =
        "PATH=" + Quote((mRoot / "bin").string()) + ":\"$PATH\" " + Quote(buildpaths::Source("play").string()) + " --help";
    ASSERT_EQ(e2etest::RunLogged(command, mRoot / "play-help.log", play), 0) << play;
    EXPECT_EQ(play.find("cmake was run"), std::string::npos) << play;
    std::vector<std::string> playLines;
    const std::vector<std::string> playOptions = OptionLines(play, playLines);
    for (const std::string& o : options) {
        EXPECT_EQ(std::count(playOptions.begin(), playOptions.end(), o), 1) << o << " in\n" << play;
    }
    // In the game's own words.
    for (const std::string& line : gameLines) {
        EXPECT_EQ(std::count(playLines.begin(), playLines.end(), line), 1) << line << "\nin\n" << play;
    }
}

/// The server's logs with-server left in the temporary folder.
std::vector<fs::path> ServerLogs(const fs::path& tmp)
{
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(tmp)) {
        const std::string name = e.path().filename().string();
        if (name.rfind("lumo-server.", 0) == 0 && name.size() > 4 && name.substr(name.size() - 4) == ".log") {
            out.push_back(e.path());
        }
    }
    return out;
}

TEST_F(Terminal, TheServerBesidePlayLeavesItsLogOnlyWhenItDidNotEndWell)
{
    const std::string withServer = Quote(buildpaths::Source("tools/with-server.sh").string());
    const std::string tmp = "TMPDIR=" + Quote((mRoot / "tmp").string()) + " ";

    // The real server, stopped at the end as ./play stops it: no log is left.
    std::string output;
    const std::string clean = "env -u LUMO_SERVERURL_DIS_BELVANE -u LUMO_SERVER_DATA " + tmp +
                              "LUMO_SERVER_BIN=" + Quote(buildpaths::ServerBinary().string()) + " " + withServer +
                              " sh -c 'echo game at $LUMO_SERVERURL_DIS_BELVANE'";
    ASSERT_EQ(e2etest::RunLogged(clean, mRoot / "clean.log", output), 0) << output;
    ASSERT_NE(output.find("game at http://127.0.0.1:"), std::string::npos) << output;
    EXPECT_TRUE(ServerLogs(mRoot / "tmp").empty()) << output;

    // A server that dies under the game (a stand-in that gives its port and ends with an error):
    // its log is kept and its path printed.
    const fs::path dying = mRoot / "dying-server";
    std::ofstream(dying) << "#!/bin/sh\necho 'port 1'\necho 'the store broke' >&2\nexit 3\n";
    fs::permissions(dying, fs::perms::owner_all);
    const std::string died = "env -u LUMO_SERVERURL_DIS_BELVANE -u LUMO_SERVER_DATA " + tmp +
                             "LUMO_SERVER_BIN=" + Quote(dying.string()) + " " + withServer + " sh -c 'sleep 1'";
    ASSERT_EQ(e2etest::RunLogged(died, mRoot / "died.log", output), 0) << output;
    const std::vector<fs::path> logs = ServerLogs(mRoot / "tmp");
    ASSERT_EQ(logs.size(), 1u) << output;
    EXPECT_NE(output.find(logs[0].string()), std::string::npos) << "the kept log's path is not printed:\n" << output;
    EXPECT_NE(e2etest::ReadBytes(logs[0]).find("the store broke"), std::string::npos);
}

}  // namespace
