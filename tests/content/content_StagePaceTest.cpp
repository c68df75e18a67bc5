// Gun prices keep pace with the stage gold: the seeded soak player (lumo --headless --soak: in the
// hall a move a second, merging, binning and quick-buying, a stage battle every three minutes, the
// stages played as they open) wins each of stages 1-40 with a base reward (no video multiplier)
// worth between 1 and 40 of the guns the quick buy offers at that moment. The soak prints each
// won stage; the figures are printed here too.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "tests/e2e/e2e_Shell.h"
#include "tests/support/BuildPaths.h"

namespace {

namespace fs = std::filesystem;

struct StageWon {
    int bestGun = 0;
    int quickBuy = 0;
    bool diamonds = false;
    double guns = 0.0;
};

TEST(StagePace, AWonStageBuysOneToFortyOfTheGunsTheQuickBuyOffers)
{
    const fs::path dir = fs::temp_directory_path() / ("game_stage_pace_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    // Offline, so every run plays the same; two and a half hours of game time reach stage 40.
    const std::string command =
        "LUMO_SERVERURL_DIS_BELVANE=http://127.0.0.1:1/server/ "
        "LUMO_CONFIGURLROOT_DIS_BELVANE=http://127.0.0.1:1/web/ " +
        e2etest::Quote(buildpaths::GameBinary().string()) + " --headless --soak --max-seconds 9600 --data " +
        e2etest::Quote((dir / "data").string());
    std::string output;
    ASSERT_EQ(e2etest::RunLogged(command, dir / "soak.log", output), 0) << output.substr(0, 2000);
    fs::remove_all(dir);

    const std::regex line(
        R"(soak: stage (\d+) won at \d+ s: gold \d+, quick buy level (\d+) \(best (\d+)\) at \d+( diamonds)?, ([0-9.]+) guns)");
    std::map<int, StageWon> won;
    std::istringstream lines(output);
    for (std::string text; std::getline(lines, text);) {
        std::smatch m;
        if (!std::regex_search(text, m, line)) continue;
        won[std::stoi(m[1])] = {std::stoi(m[3]), std::stoi(m[2]), m[4].matched, std::stod(m[5])};
        std::printf("%s\n", text.c_str());
    }
    for (int stage = 1; stage <= 40; ++stage) {
        ASSERT_TRUE(won.count(stage)) << "stage " << stage << " was not won";
        const StageWon& w = won[stage];
        EXPECT_FALSE(w.diamonds) << "stage " << stage;
        EXPECT_GE(w.guns, 1.0) << "stage " << stage << ": quick buy level " << w.quickBuy << ", best " << w.bestGun;
        EXPECT_LE(w.guns, 40.0) << "stage " << stage << ": quick buy level " << w.quickBuy << ", best " << w.bestGun;
    }
}

}  // namespace
