// A double click in the real window: lumo on SDL's X11 driver under its own Xvfb, clicked through
// the X server with XTest as a mouse clicks. A player past the first start with 200,000 gold at
// level 7 (the first tiers of both privileges open, 61,500 gold each) and an empty board opens
// the shop's privilege tab and double-clicks the first buy button, the two presses 0.03 s and,
// in a second run, 0.4 s apart by the wall clock. A bought tier re-sorts the list at once, so
// the other privilege's buy button is under the pointer for the second click: one tier must be
// bought, 61,500 gold, as the save read after the quit tells. Points come from the game's
// --trace-ui lines. Pictures of the tab before and after the double click are kept in the build
// folder (tests/e2e/double-tap).

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <thread>

#include "data/player/ClientDataManager.h"
#include "data/player/PlayerSimpleData.h"
#include "e2e_XWindow.h"
#include "tests/support/BuildPaths.h"

namespace {

namespace fs = std::filesystem;
using namespace e2etest;

class DoubleTapWindow : public GameWindowTest<::testing::TestWithParam<double>> {
protected:
    void SetUp() override
    {
        const int ms = static_cast<int>(std::lround(GetParam() * 1000.0));
        mRoot = buildpaths::Build(E2E_DOUBLE_TAP_OUT) / ("gap-" + std::to_string(ms) + "ms");
        fs::remove_all(mRoot);
        fs::create_directories(mRoot / "data");
        mTraceInLog = true;  // the failures point at the buttons' paths there
    }

    /// A player past the first start: level 7, stage 12, 200,000 gold, no gun on the board (no
    /// income moves the balance), nothing bought.
    void SeedSave()
    {
        UseDataFolder();
        ClientDataManager& data = ClientDataManager::Instance();
        data.InitNewPlayer();
        data.IsFresh = false;
        PlayerSimpleData& r = *data.SimpleData;
        r.GuideStep = 5;
        r.Stage = 12;
        r.CharLevel = 7;
        r.GoldStr = "200000";
        r.TotalGoldStr = "200000";
        r.MyGunMaxLevel = 10;
        r.CurEquipId = 10;
        std::string bag;
        for (int i = 0; i < 12; ++i) bag += (i ? "|" : "") + std::to_string(i) + ",0,0," + (i < 6 ? "True" : "False");
        r.BagItemsStr = bag;
        ASSERT_TRUE(data.SaveClientData());
        data.SimpleData.reset();
    }
};

/// The buttons that close what a start may open over the hall (the sign-in calendar, the
/// offline gold's pop-up) without a video.
const char* const kCloses[] = {"Sign/Panel/CloseButton", "Offline/Panel/CloseButton", "Offline/Panel/GetButton"};

TEST_P(DoubleTapWindow, OnThePrivilegeBuyButtonBuysOneTier)
{
    SeedSave();
    if (HasFatalFailure()) return;
    StartGame();
    if (HasFatalFailure()) return;
    TraceReader& trace = *mTrace;
    Mouse mouse(mDisplay, mWindow);
    ASSERT_TRUE(mouse.Locate());

    // The hall, with whatever the start opened over it closed.
    ASSERT_TRUE(trace.WaitFor([](const Snapshot& s) { return s.at.count("Hall/ShopButton") > 0; }))
        << "no hall; see " << mRoot;
    for (int round = 0; round < 20; ++round) {
        trace.WaitFrames(60);
        const Snapshot s = *trace.latest();
        bool closed = false;
        for (const char* close : kCloses) {
            if (s.at.count(close)) {
                Tap(trace, mouse, s.at.at(close));
                closed = true;
                break;
            }
        }
        if (!closed && s.windows.size() <= 4) break;
    }

    const auto shop = SettledPoint(trace, "Hall/ShopButton");
    ASSERT_TRUE(shop) << "the shop button never stood still; see " << mRoot;
    Tap(trace, mouse, *shop);
    const std::string tab = "Shop/Panel/Tabs/PrivilegeToggle";
    const auto toggle = SettledPoint(trace, tab);
    ASSERT_TRUE(toggle) << "no privilege tab; see " << mRoot << "/game-stdout.log";
    Tap(trace, mouse, *toggle);
    // The top row's buy button (a second one of the same path is "#2").
    const std::string buy = "Shop/Panel/PrivilegeScroll/Content/Cell(Clone)/BuyGroup/BuyButton";
    const auto first = SettledPoint(trace, buy);
    ASSERT_TRUE(first) << "no first buy button; see " << mRoot << "/game-stdout.log";
    trace.WaitFrames(30);
    EXPECT_TRUE(SaveWindow(mDisplay, mWindow, mRoot / "privileges-before.png"));

    // The double click, timed by the wall clock.
    mouse.MoveTo(*first);
    trace.WaitFrames(4);
    mouse.Button(true);
    mouse.Button(false);
    std::this_thread::sleep_for(std::chrono::duration<double>(GetParam()));
    mouse.Button(true);
    mouse.Button(false);
    trace.WaitFrames(60);
    EXPECT_TRUE(SaveWindow(mDisplay, mWindow, mRoot / "privileges-after.png"));

    // A quit by the terminal's signal saves; the save tells what was bought.
    EXPECT_EQ(mGame.Stop(), 0) << "the game did not end cleanly; see " << mRoot;
    const PlayerSimpleData* saved = ReadSave();
    ASSERT_NE(saved, nullptr) << "no save";
    EXPECT_EQ(saved->PrivilegeOutputUpId, 101) << "the tier under the pointer";
    EXPECT_EQ(saved->PrivilegeGunSaleId, 0) << "the tier sorted under the pointer was bought as well";
    EXPECT_EQ(saved->GoldStr, "138500") << "one tier's 61,500 gold";
}

INSTANTIATE_TEST_SUITE_P(Gaps, DoubleTapWindow, ::testing::Values(0.03, 0.4),
                         [](const ::testing::TestParamInfo<double>& info) {
                             return "Gap" + std::to_string(static_cast<int>(std::lround(info.param * 1000))) + "ms";
                         });

}  // namespace
