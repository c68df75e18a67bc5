// The attachment screen under the gun viewer, played with taps on the booted game: the grid, the
// detail panel and Equip, the compose choice with its locks, the success pop-up, the tabs, the
// attachment guide's steps 3-5, and the attachment box's timing.

#include "tests/collection/viewer/viewer_Fixture.h"
#include "tests/support/ScopedWorldFolder.h"

#include "collection/pendant/MessagePendantComposeSuccessWin.h"
#include "collection/pendant/PendantBoxView.h"
#include "collection/pendant/PendantItem.h"
#include "collection/pendant/PendantView.h"
#include "collection/guide/PlayerGuideProxy.h"
#include "data/player/LogicUtil.h"
#include "data/player/PlayerKVProxy.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/ui/canvas/CanvasGroup.h"
#include "engine/ui/widgets/LoopScrollRect.h"
#include "framework/services/EventName.h"
#include "sdk/video/PlayerVideoProxy.h"
#include "framework/util/DateTimeUtil.h"
#include "engine/data/DateTime.h"
#include "engine/data/NumberText.h"
#include "framework/ui/PanelManager.h"
#include "hall/rewards/CommonRewardWin.h"

#include <unistd.h>

#include <filesystem>

namespace {

using namespace viewer_test;

// Scene path of the grid's content, ending in a slash so that a cell name can follow: cell 2 is
// found at this prefix plus "CellPendantItem 2".
constexpr const char* kGrid = "SelectGun/PendantView/PendantScroll/Content/";
constexpr const char* kEquip = "SelectGun/PendantView/PendantEquipView/EquipButton";

// Follows the viewer, its UI and the view without null checks, so the viewer must be open and its
// world alive. A reference kept from here must not outlive world.reset().
PendantView& Screen()
{
    return *Viewer()->GetUI()->PendantView.Get();
}

// Finds the cell by its scene path at the moment of the call, so it also works after the list is
// rebuilt. Null comes back when no object has that path or the object carries no PendantItem. A
// cell that the guide has moved out of the grid is not at this path.
PendantItem* Cell(int idx)
{
    engine::GameObject* go = gametest::GameWorld::Find(std::string(kGrid) + "CellPendantItem " + std::to_string(idx));
    return go ? go->GetComponent<PendantItem>() : nullptr;
}

// Judges by the group's own alpha, with 0.5 as the line between hidden and shown. An unset
// reference reads as hidden, so an EXPECT_FALSE on it passes as well.
bool GroupShown(const engine::Ref<engine::CanvasGroup>& g)
{
    return g.Get() && g.Get()->alpha > 0.5f;
}

// The Equip button is covered by a group drawn as disabled; whether that group shows is how these
// tests tell if a piece may be equipped.
bool EquipCovered()
{
    return GroupShown(Screen().PendantEquipView.Get()->DisableEquipCanvasGroup);
}

class PanelTest : public ViewerTest {
protected:
    // Seeds a player and opens the viewer. equip lists six slots with 0 for an empty one, as in
    // "300012|0|0|0|0|0"; total lists id_count pairs, so "300011_3|300021_1" is four pieces. MGS
    // is set before the viewer opens, or the guide could take over the taps.
    void Start(const std::string& equip, const std::string& total)
    {
        Seed seed;
        seed.equipPendants = equip;
        seed.totalPendants = total;
        Boot(seed);
        GameDB::Instance().PlayerKVProxy->Set("MGS", "5");  // the attachment guide is done
        OpenViewer();
    }
    // ASSERT_TRUE in a helper returns from the helper alone: a missed tap marks the test as
    // failed, but the test body carries on with its next line.
    void TapCell(int idx) { ASSERT_TRUE(world->Tap(std::string(kGrid) + "CellPendantItem " + std::to_string(idx))); }
    // Taps the object at its present place on the screen, whatever its parent is. The guide moves
    // its targets to another parent, where the usual scene path no longer leads to them. The
    // frames afterwards let the tap take effect before the caller checks it.
    void TapObject(engine::GameObject* go)
    {
        glm::vec2 at;
        ASSERT_TRUE(gametest::GameWorld::ScreenPointOf(*go, at));
        world->host().Tap(at);
        world->RunFrames(4);
    }
};

TEST_F(PanelTest, TheGridHasAtLeastAPageOfCells)
{
    // Total pieces against cells: none and 10 pieces both give the 24 cells of a page, while 15 +
    // 15 = 30 pieces go past the page and get 30 cells.
    const std::pair<std::string, int> cases[] = {{"", 24}, {"300011_10", 24}, {"300011_15|300021_15", 30}};
    for (const auto& [total, cells] : cases) {
        Start("", total);
        EXPECT_EQ(Screen().PendantScroll.Get()->totalCount(), cells) << total;
        if (total.empty()) {
            TapCell(0);  // empty cells take no clicks
            // The detail panel holds -1 while no piece has been chosen, so an unchanged -1 shows
            // that the tap on an empty cell was ignored.
            EXPECT_EQ(Screen().PendantEquipView.Get()->curShowId, -1);
            EXPECT_TRUE(EquipCovered());
        }
        // The world is dropped before the next case boots its own, so nothing from one player's
        // grid is left for the next.
        world.reset();
    }
}

TEST_F(PanelTest, SelectingAndEquippingMovesTheMarkAndCoversEquip)
{
    // Both pieces fit the first slot: 300012 sits in it and the better 300013 is spare. The grid
    // shows 300013 first although the seed names it last.
    Start("300012|0|0|0|0|0", "300012_1|300013_1");
    ASSERT_NE(Cell(0), nullptr);
    EXPECT_EQ(Cell(0)->id, 300013);
    EXPECT_FALSE(GroupShown(Cell(0)->EquipedWordCanvasGroup));
    EXPECT_TRUE(GroupShown(Cell(1)->EquipedWordCanvasGroup));
    EXPECT_TRUE(GroupShown(Cell(0)->RedPointCanvasGroup)) << "a better piece than the slot's";

    TapCell(0);
    // The same panel object serves the whole test, so this reference shows the later selections
    // too.
    PendantEquipView& detail = *Screen().PendantEquipView.Get();
    EXPECT_EQ(Text(detail.NameText), "蓝色枪管");
    EXPECT_EQ(Text(detail.PropText), "装备后伤害提升18%");
    EXPECT_FALSE(EquipCovered());
    EXPECT_TRUE(GroupShown(Cell(0)->HighLightCanvasGroup));

    ASSERT_TRUE(world->Tap(kEquip));
    // Equipping swaps the id in the first slot and leaves the five empty slots as they were.
    EXPECT_EQ(Pendants().GetEquipPendantStr().Value(), "300013|0|0|0|0|0");
    EXPECT_TRUE(GroupShown(Cell(0)->EquipedWordCanvasGroup));
    EXPECT_FALSE(GroupShown(Cell(1)->EquipedWordCanvasGroup));
    EXPECT_TRUE(EquipCovered());
    // The red point marked a piece better than the slot's; now the slot holds this very piece, so
    // there is nothing left to point at.
    EXPECT_FALSE(GroupShown(Cell(0)->RedPointCanvasGroup));
    TapCell(1);
    // Showing and equipping are separate: the lower piece is still shown in the detail panel,
    // while Equip stays covered.
    EXPECT_EQ(detail.curShowId, 300012);
    EXPECT_TRUE(EquipCovered()) << "a lower piece cannot replace the slot's";

    // A slot click highlights its cell and itself; the stats follow at once.
    ASSERT_TRUE(world->Tap("SelectGun/PendantView/PendantCurEquipView/Slot0"));
    // The detail panel was on 300012 from the tap before, so the change back to 300013 comes from
    // the slot click.
    EXPECT_EQ(detail.curShowId, 300013);
    EXPECT_TRUE(GroupShown(Cell(0)->HighLightCanvasGroup));
    ASSERT_TRUE(world->Tap("SelectGun/PendantView/PendantCurEquipView/Slot1"));  // empty: nothing
    EXPECT_EQ(detail.curShowId, 300013);
}

TEST_F(PanelTest, ComposingLocksOtherIdsAndShowsTheNewPiece)
{
    // The equipped 300011 is one of the three counted in the total. The grid therefore has three
    // 300011 cells at 0 to 2 and 300021 at 3, which the check on cell 3 confirms before the taps
    // rely on it.
    Start("300011|0|0|0|0|0", "300011_3|300021_1");
    ASSERT_TRUE(world->Tap("SelectGun/Tabs/ComposePendantToggle"));
    EXPECT_EQ(Screen().CurrentMode(), PendantView::Mode::Compose);
    ASSERT_EQ(Cell(3)->id, 300021);
    TapCell(0);
    EXPECT_TRUE(GroupShown(Cell(0)->ChooseCanvasGroup));
    EXPECT_TRUE(GroupShown(Cell(3)->LockCanvasGroup)) << "another id is locked";
    TapCell(0);  // cancel: everything unlocks
    EXPECT_FALSE(GroupShown(Cell(3)->LockCanvasGroup));
    // Three pieces of one id make the next one up: cells 0, 1 and 2 hold 300011 and become a
    // single 300012.
    for (int i : {0, 1, 2}) TapCell(i);
    EXPECT_TRUE(Screen().PendantComposeView.Get()->CanClickCompose);
    ASSERT_TRUE(world->Tap("SelectGun/PendantView/PendantComposeView/ComposeButton"));
    auto* popup = PanelManager::Instance()->GetWindow<MessagePendantComposeSuccessWin>();
    ASSERT_TRUE(world->RunUntil([&] { return popup->IsActive(); }, 120, "the success pop-up"));
    world->RunFrames(30);
    EXPECT_EQ(popup->ShownId(), 300012u);
    EXPECT_EQ(Pendants().GetEquipPendantStr().Value(), "300012|0|0|0|0|0") << "the equipped cell was chosen";
    // Four pieces have become two: the three 300011 are used up, one 300012 is added and 300021 is
    // untouched.
    EXPECT_EQ(Pendants().ComposeViewList(), (std::vector<uint32_t>{300021, 300012}));
    // The choice is cleared by the compose, so the button needs a new set of three before it works
    // again.
    EXPECT_FALSE(Screen().PendantComposeView.Get()->CanClickCompose);
    ASSERT_TRUE(world->Tap("MessagePendantCompose/Panel/ConfirmButton"));
    world->RunFrames(40);
    EXPECT_FALSE(popup->IsActive());
    EXPECT_TRUE(Viewer()->IsActive());

    // The same tab again does nothing; equip -> box -> equip rebuilds the list.
    ASSERT_TRUE(world->Tap("SelectGun/Tabs/EquipPendantToggle"));
    EXPECT_EQ(Screen().CurrentMode(), PendantView::Mode::Equip);
    ASSERT_TRUE(world->Tap("SelectGun/Tabs/BoxPendantToggle"));
    // The box tab has a mode of its own when it is reached from the equip tab, apart from plain
    // Equip.
    EXPECT_EQ(Screen().CurrentMode(), PendantView::Mode::BoxOverEquip);
    ASSERT_TRUE(world->Tap("SelectGun/Tabs/EquipPendantToggle"));
    EXPECT_EQ(Screen().CurrentMode(), PendantView::Mode::Equip);
    // The same two pieces as in the compose list above, in the opposite order: here the equipped
    // 300012 comes first. A list left over from the compose tab would fail this check.
    EXPECT_EQ(Pendants().EquipViewList(), (std::vector<uint32_t>{300012, 300021}));
}

// Walks the guide inside the viewer: opening it reaches step 3, the tap on the first cell moves
// MGS to 4 and the tap on Equip to 5, the value the other tests set to keep the guide out of the
// way.
TEST_F(PanelTest, TheAttachmentGuideLiftsTheFirstCellAndEndsAfterTheEquip)
{
    Seed seed;
    // Boots directly because Start would mark the guide as done, and adds the pieces before the
    // viewer opens so that the guide can begin.
    Boot(seed);
    LogicUtil::AddMountings({300011, 300011, 300011, 300021});
    PlayerGuideProxy& guide = *GameDB::Instance().PlayerGuideProxy;
    ASSERT_TRUE(guide.IsCanIntoMountingsGuide());
    // Stops here if the viewer did not open, since the lines below go through its UI without null
    // checks.
    ASSERT_NO_FATAL_FAILURE(OpenViewer());
    ASSERT_TRUE(world->RunUntil([&] { return guide.CurMountingsGuideStep() >= 3; }, 10, "step 3"));
    world->RunFrames(3);
    PendantItem* first = nullptr;
    // The scroll still knows the lifted cell by its index, while Cell(0) would look for it under
    // the grid's content, which it has left.
    for (const auto& [index, cell] : Screen().PendantScroll.Get()->visibleCells()) {
        if (index == 0) first = cell->GetComponent<PendantItem>();
    }
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(Screen().PendantScroll.Get()->enabled()) << "no scrolling while the cell is lifted";
    TapObject(first->gameObject());
    EXPECT_EQ(Text(Screen().PendantEquipView.Get()->NameText), "白色枪管");
    EXPECT_EQ(Text(Screen().PendantEquipView.Get()->PropText), "装备后伤害提升5%");
    EXPECT_EQ(GameDB::Instance().PlayerKVProxy->Get("MGS"), "4");
    // The Equip button is lifted in its turn, so it is tapped through the object and not through
    // kEquip.
    TapObject(Screen().PendantEquipView.Get()->EquipButton.Get()->gameObject());
    EXPECT_EQ(GameDB::Instance().PlayerKVProxy->Get("MGS"), "5");
    EXPECT_EQ(Pendants().GetEquipPendantStr().Value(), "300011|0|0|0|0|0");
    EXPECT_TRUE(Screen().PendantScroll.Get()->enabled());
    // Finding the button by its ordinary path proves that it has its old parent again, not merely
    // that it exists.
    EXPECT_NE(gametest::GameWorld::Find(kEquip), nullptr) << "the Equip button is back in its panel";
}

/// The overlay's copy of a forced step's target, where only it can be touched.
std::string Lifted(const char* name)
{
    return std::string("Guide/TargetBox/") + name;
}

// Two worlds run one after the other on the same data folder: the first keeps pieces and a
// half-finished guide, the second must load the pieces and begin the guide anew at the hall.
TEST(AttachmentGuide, PiecesKeptOverARestartStartTheGuideAtTheHallsGunButton)
{
    gametest::WorldOptions options = gametest::WithoutPeer();
    // The process id in the name keeps test processes running side by side out of each other's
    // saves.
    const gametest::ScopedWorldFolder folder("pendant_guide_" + std::to_string(::getpid()));
    options.dataName = folder.name();
    {
        // The inner scope destroys the first world before the second is built, so what the second
        // one knows has to come from the folder.
        gametest::GameWorld world(options);
        ASSERT_TRUE(world.BootToHall());
        SeedPlayer(world, Seed{});
        LogicUtil::AddMountings({300011, 300011, 300011, 300021});
        GameDB::Instance().PlayerKVProxy->Set("MGS", "3");  // left halfway through the guide
        world.host().Quit();
        world.RunFrames(2);
    }
    gametest::GameWorld world(options);
    ASSERT_TRUE(world.BootToHall());
    EXPECT_EQ(Pendants().GetPendantNum(300011), 3u);
    EXPECT_EQ(Pendants().GetPendantNum(300021), 1u);
    EXPECT_EQ(Pendants().GetEquipPendantStr().Value(), "0|0|0|0|0|0");
    // The hall show starts the guide again from its first step, forced on the gun button.
    world.RunFrames(10);
    // The first world left MGS at 3; reading 1 here shows that the guide restarted and did not
    // resume.
    EXPECT_EQ(GameDB::Instance().PlayerKVProxy->Get("MGS"), "1");
    ASSERT_NE(gametest::GameWorld::Find(Lifted("SwitchGunButton")), nullptr) << "the hand waits on the gun button";
    // The rest of the hall is dark: a tap on the battle button does nothing.
    ASSERT_TRUE(world.Tap("Hall/BattleButton"));
    world.RunFrames(10);
    EXPECT_TRUE(world.InHall());
    EXPECT_NE(gametest::GameWorld::Find(Lifted("SwitchGunButton")), nullptr);
    ASSERT_TRUE(world.Tap(Lifted("SwitchGunButton")));
    // The viewer and its UI may not exist during the first frames, so the condition tests each
    // pointer before using the next.
    ASSERT_TRUE(world.RunUntil([] { return Viewer() && Viewer()->IsActive() && Viewer()->GetUI(); }, 600, "the viewer"));
    EXPECT_EQ(GameDB::Instance().PlayerKVProxy->Get("MGS"), "3") << "the equip-tab step is skipped from the hall";
    const auto dir = world.dataDir();
    std::error_code ec;
    // With an error_code the removal reports trouble in ec instead of throwing, so a folder that
    // cannot be deleted does not fail the test.
    std::filesystem::remove_all(dir, ec);
}

// Fixture for the attachment box, whose state the tests read and write as texts in the key-value
// store: PBODC counts the day's openings, PBODT is the time of the last one, PBNGT the time from
// which the box is ready, and MGS the guide's step.
class BoxTest : public ViewerTest {
protected:
    /// A player whose clock reaches 10:00:00 as the test starts (the boot takes a few seconds).
    void BootAt10()
    {
        gametest::WorldOptions options = gametest::WithoutPeer();
        options.hour = 9;
        options.minute = 59;
        // The assignment builds the new world before it destroys the old one. A test that boots in
        // a loop therefore resets world at the end of each round, or two worlds would be alive
        // together.
        world = std::make_unique<gametest::GameWorld>(options);
        ASSERT_TRUE(world->BootToHall());
        Seed seed;
        SeedPlayer(*world, seed);
        Rec().CharLevel = 3;  // old enough for the forced-video rule to count declines
        GameDB::Instance().PlayerKVProxy->Set("MGS", "5");
        // From 09:59, 50 seconds take the clock close to the hour, and the wait below stops as
        // soon as the hour turns. The fixed start matters to texts such as the 14:00:00 left until
        // midnight.
        ASSERT_TRUE(world->RunSeconds(50.0));
        ASSERT_TRUE(world->RunUntil([] { return engine::DateTime::Now().Hour() == 10; }, 1200, "10:00:00"));
    }
    std::string Kv(const char* key) { return GameDB::Instance().PlayerKVProxy->Get(key); }
    PendantBoxView& Box() { return *Viewer()->GetUI()->PendantBoxView.Get(); }
    static CommonRewardWin* Reward() { return PanelManager::Instance()->GetWindow<CommonRewardWin>(); }
};

TEST_F(BoxTest, AnOpeningStartsTheFourMinuteCountdown)
{
    BootAt10();
    OpenViewer();
    EXPECT_TRUE(Shown("SelectGun/Tabs/BoxPendantToggle/PendantBoxRedObj"));
    ASSERT_TRUE(world->Tap("SelectGun/Tabs/BoxPendantToggle"));
    EXPECT_TRUE(Shown("SelectGun/PendantBoxView/GetObj"));
    const uint64_t before = Pendants().GetTotalPendantNum();
    // The answer is queued before the tap, because the tap starts the video that takes it.
    world->video().Push(gametest::VideoAnswer::Success);
    ASSERT_TRUE(world->Tap("SelectGun/PendantBoxView/GetObj/GetButton"));
    ASSERT_TRUE(world->RunUntil([&] { return Kv("PBODC") == "1"; }, 900, "the opening"));
    world->RunFrames(5);
    EXPECT_GT(Pendants().GetTotalPendantNum(), before);
    // The full wait is 240 seconds, shown as 04:00.
    EXPECT_EQ(Text(Box().mCountdowntText), "04:00后可领取");
    EXPECT_TRUE(Shown("SelectGun/PendantBoxView/CountdownObj"));
    // The text follows the one-second tick of the local clock.
    EXPECT_TRUE(world->RunUntil([&] { return Text(Box().mCountdowntText) == "03:59后可领取"; }, 200, "03:59"));
    EXPECT_FALSE(Shown("SelectGun/Tabs/BoxPendantToggle/PendantBoxRedObj"));
}

TEST_F(BoxTest, ADueForcedPlayOpensTheBoxWithoutATap)
{
    BootAt10();
    auto video = PlayerVideoProxy::Get();
    ASSERT_NE(video, nullptr);
    OpenViewer();
    // Three offers left unwatched make the next one play by itself.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(world->Tap("SelectGun/Tabs/BoxPendantToggle"));
        ASSERT_TRUE(world->Tap("SelectGun/Tabs/EquipPendantToggle"));
    }
    ASSERT_TRUE(video->IsNeedForceWatch());
    const int forced = video->ForceWatchVideoCnt();
    const int calls = world->video().calls();
    world->video().Push(gametest::VideoAnswer::Success);
    ASSERT_TRUE(world->Tap("SelectGun/Tabs/BoxPendantToggle"));
    ASSERT_TRUE(world->RunUntil([&] { return Kv("PBODC") == "1"; }, 900, "the forced opening"));
    // One more call than before: the tab tap alone played the video, and played it once.
    EXPECT_EQ(world->video().calls(), calls + 1);
    // Counted before the video started: the video's own start clears the declines, after which
    // nothing would be counted.
    EXPECT_EQ(video->ForceWatchVideoCnt(), forced + 1);
    EXPECT_EQ(video->DidNotWatchVideoCnt(), 0);
    EXPECT_GE(Pendants().GetTotalPendantNum(), 1u);
}

TEST_F(BoxTest, TheFirstBoxCollectedStartsTheAttachmentGuideOnTheEquipTab)
{
    BootAt10();
    // BootAt10 left the guide as done; this puts it back to its first step so that collecting the
    // box can move it on to 2.
    GameDB::Instance().PlayerKVProxy->Set("MGS", "1");
    OpenViewer();
    ASSERT_TRUE(world->Tap("SelectGun/Tabs/BoxPendantToggle"));
    world->video().Push(gametest::VideoAnswer::Success);
    ASSERT_TRUE(world->Tap("SelectGun/PendantBoxView/GetObj/GetButton"));
    ASSERT_TRUE(world->RunUntil([] { return Shown("CommonReward/Panel/GetButton"); }, 900, "the box's pop-up"));
    ASSERT_TRUE(world->Tap("CommonReward/Panel/GetButton"));
    ASSERT_TRUE(world->RunUntil([] { return gametest::GameWorld::Find(Lifted("EquipPendantToggle")) != nullptr; }, 300,
                                "the hand on the equip tab"));
    EXPECT_EQ(Kv("MGS"), "2");
    // The toggle now hangs under the overlay's target box, so its usual path under the tabs would
    // not find it.
    ASSERT_TRUE(world->Tap(Lifted("EquipPendantToggle")));
    EXPECT_EQ(Kv("MGS"), "3");
}

TEST_F(BoxTest, TextsThatAreNotNumbersReadAsReadyAndANewDay)
{
    BootAt10();
    GameDB::Instance().PlayerKVProxy->Set("PBNGT", "soon");
    GameDB::Instance().PlayerKVProxy->Set("PBODC", "many");
    // The check needs no open viewer, as it reads the store itself. A ready time that cannot be
    // read as a number does not lock the box, while a real time 60 seconds ahead does.
    EXPECT_TRUE(PendantBoxView::IsBoxReady());
    const double now = DateTimeUtil::GetTimeNow();
    GameDB::Instance().PlayerKVProxy->Set("PBNGT", engine::DoubleToString(now + 60));
    EXPECT_FALSE(PendantBoxView::IsBoxReady());
}

TEST_F(BoxTest, TheDayCapWaitsForMidnightAndANewDayCountsAgain)
{
    struct Case {
        const char* count;
        double lastOpenedAgo;  // seconds before now
        const char* countAfter;
        const char* text;
    };
    // Case one: 359 openings, the last ten seconds ago, become 360 and reach the cap, so the wait
    // runs from 10:00 to midnight, 14 hours. Case two: the last opening was 86400 seconds ago,
    // which is yesterday, so the count restarts at 1 and the usual four minutes apply.
    const Case cases[] = {
        {"359", 10.0, "360", "14:00:00后可领取"},
        {"359", 86400.0, "1", "04:00后可领取"},
    };
    for (const Case& c : cases) {
        BootAt10();
        const double now = DateTimeUtil::GetTimeNow();
        // The count and the time are written before the viewer opens, so the box view starts out
        // from them.
        GameDB::Instance().PlayerKVProxy->Set("PBODC", c.count);
        GameDB::Instance().PlayerKVProxy->Set("PBODT", engine::DoubleToString(now - c.lastOpenedAgo));
        OpenViewer();
        ASSERT_TRUE(world->Tap("SelectGun/Tabs/BoxPendantToggle"));
        world->video().Push(gametest::VideoAnswer::Success);
        ASSERT_TRUE(world->Tap("SelectGun/PendantBoxView/GetObj/GetButton"));
        ASSERT_TRUE(world->RunUntil([&] { return Kv("PBODC") == c.countAfter; }, 900, "the opening")) << c.count;
        world->RunFrames(3);
        EXPECT_EQ(Text(Box().mCountdowntText), c.text);
        world.reset();
    }
}

TEST_F(BoxTest, AFailedVideoChangesNothing)
{
    BootAt10();
    OpenViewer();
    ASSERT_TRUE(world->Tap("SelectGun/Tabs/BoxPendantToggle"));
    world->video().Push(gametest::VideoAnswer::Error);
    ASSERT_TRUE(world->Tap("SelectGun/PendantBoxView/GetObj/GetButton"));
    // Nothing is expected to happen, so there is no condition to wait for; a fixed time gives a
    // wrong grant the chance to show.
    world->RunSeconds(3.0);
    // An empty text, not "0": the failed video must not write the count at all.
    EXPECT_EQ(Kv("PBODC"), "");
    EXPECT_EQ(Pendants().GetTotalPendantNum(), 0u);
    EXPECT_TRUE(Shown("SelectGun/PendantBoxView/GetObj"));
}

// Plays the same paid extra offer four times, each in a new world, and ends the pop-up in a
// different way. Between the video and that ending the pieces are pending; each ending must grant
// them exactly once.
TEST_F(BoxTest, TheExtraPiecesAreGrantedOnceByCollectAnyOtherHideOrAPauseOrQuit)
{
    enum class Way { Collect, HideAll, Pause, Quit };
    const std::pair<Way, const char*> ways[] = {{Way::Collect, "collected"},
                                                {Way::HideAll, "closed by a hide-all"},
                                                {Way::Pause, "paused, then collected"},
                                                {Way::Quit, "quit"}};
    for (const auto& [way, name] : ways) {
        SCOPED_TRACE(name);
        BootAt10();
        OpenViewer();
        ASSERT_TRUE(world->Tap("SelectGun/Tabs/BoxPendantToggle"));
        world->video().Push(gametest::VideoAnswer::Success);
        ASSERT_TRUE(world->Tap("SelectGun/PendantBoxView/GetObj/GetButton"));
        ASSERT_TRUE(world->RunUntil([&] { return Kv("PBODC") == "1"; }, 900, "the opening"));
        ASSERT_TRUE(world->RunUntil([] { return Shown("CommonReward/Panel/MountingsExtraObj/MountingsExtraButton"); }, 300,
                                    "the extra offer"));
        const uint64_t box = Pendants().GetTotalPendantNum();
        ASSERT_GE(box, 1u);
        // Read before the extra video, because afterwards Ids() lists the extra pieces instead of
        // the box's.
        const uint64_t extraCount = Reward()->Ids().size();  // a box of n offers n extra pieces, or one of three
        world->video().Push(gametest::VideoAnswer::Success);
        ASSERT_TRUE(world->Tap("CommonReward/Panel/MountingsExtraObj/MountingsExtraButton"));
        ASSERT_TRUE(world->RunUntil([] { return Reward()->HasPendingGrant(); }, 900, "the extra video"));
        // A box of two offers two extra, so the total goes from 2 to 4; a box of three offers one,
        // from 3 to 4.
        const uint64_t extra = extraCount == 3 ? 1 : extraCount;
        EXPECT_EQ(Pendants().GetTotalPendantNum(), box) << "paid, waiting in the pop-up";
        EXPECT_EQ(Reward()->Ids().size(), extra);
        switch (way) {
        case Way::Collect:
            world->RunSeconds(0.5);
            ASSERT_TRUE(world->Tap("CommonReward/Panel/GetButton"));
            break;
        case Way::HideAll:
            // No collect button is pressed here: being hidden has to grant the pieces by itself.
            PanelManager::Instance()->HideAll();
            EXPECT_FALSE(Reward()->IsActive());
            break;
        case Way::Pause:
            // No frame runs between the pause and the checks, so the grant and the save must both
            // happen within this call.
            world->host().Pause();
            // Granted before the save the pause makes.
            EXPECT_EQ(Pendants().GetTotalPendantNum(), box + extra);
            EXPECT_EQ(Rec().TotalPendantIdList.Value(), Pendants().GetTotalPendantStr());
            world->host().Resume();
            world->RunFrames(2);
            ASSERT_TRUE(Reward()->IsActive()) << "the pop-up stays for its collect";
            // The pieces were granted at the pause, so this collect must close the pop-up without
            // granting them a second time; the total after the switch checks that.
            ASSERT_TRUE(world->Tap("CommonReward/Panel/GetButton"));
            break;
        case Way::Quit:
            // The checks follow without a frame here too, since a grant left for a later frame
            // would miss the save.
            world->host().Quit();
            EXPECT_EQ(Pendants().GetTotalPendantNum(), box + extra);
            EXPECT_EQ(Rec().TotalPendantIdList.Value(), Pendants().GetTotalPendantStr());
            break;
        }
        EXPECT_FALSE(Reward()->HasPendingGrant());
        // The ten frames give a second, late grant time to show up in the total. The world that
        // has quit is not run any further.
        if (way != Way::Quit) world->RunFrames(10);
        EXPECT_EQ(Pendants().GetTotalPendantNum(), box + extra) << "once";
        world.reset();
    }
}

TEST_F(BoxTest, AfterTheExtraPiecesTheGuideWaitsForThePopUpToCloseNotForThePause)
{
    BootAt10();
    GameDB::Instance().PlayerKVProxy->Set("MGS", "");  // the attachment guide not begun
    OpenViewer();
    ASSERT_TRUE(world->Tap("SelectGun/Tabs/BoxPendantToggle"));
    world->video().Push(gametest::VideoAnswer::Success);
    ASSERT_TRUE(world->Tap("SelectGun/PendantBoxView/GetObj/GetButton"));
    ASSERT_TRUE(world->RunUntil([] { return Shown("CommonReward/Panel/MountingsExtraObj/MountingsExtraButton"); }, 900,
                                "the box pop-up"));
    world->video().Push(gametest::VideoAnswer::Success);
    ASSERT_TRUE(world->Tap("CommonReward/Panel/MountingsExtraObj/MountingsExtraButton"));
    ASSERT_TRUE(world->RunUntil([] { return Reward()->HasPendingGrant(); }, 900, "the extra video"));
    world->host().Pause();
    // The pause has granted the pieces while the pop-up is still open, so the end of the pending
    // grant cannot be what starts the guide.
    EXPECT_FALSE(Reward()->HasPendingGrant());
    EXPECT_EQ(Kv("MGS"), "") << "no guide under an open pop-up";
    world->host().Resume();
    world->RunFrames(2);
    ASSERT_TRUE(Reward()->IsActive());
    world->RunSeconds(0.5);
    ASSERT_TRUE(world->Tap("CommonReward/Panel/GetButton"));
    world->RunFrames(5);
    // Closing the pop-up takes the guide from not begun straight to step 2, the equip tab.
    EXPECT_EQ(Kv("MGS"), "2");
}

TEST_F(BoxTest, APauseOnTheFirstBoxPopUpGrantsNothingMoreAndDeclinesNothing)
{
    BootAt10();
    OpenViewer();
    ASSERT_TRUE(world->Tap("SelectGun/Tabs/BoxPendantToggle"));
    world->video().Push(gametest::VideoAnswer::Success);
    ASSERT_TRUE(world->Tap("SelectGun/PendantBoxView/GetObj/GetButton"));
    ASSERT_TRUE(world->RunUntil([] { return Shown("CommonReward/Panel/MountingsExtraObj/MountingsExtraButton"); }, 900,
                                "the box pop-up"));
    EXPECT_FALSE(Reward()->HasPendingGrant()) << "the box pieces are granted at the opening";
    // Both numbers are taken while the offer is on screen, so a grant or a decline caused by the
    // pause would show as a difference.
    const uint64_t box = Pendants().GetTotalPendantNum();
    const int declined = PlayerVideoProxy::Get()->DidNotWatchVideoCnt();
    world->host().Pause();
    world->host().Resume();
    world->RunFrames(2);
    EXPECT_EQ(Pendants().GetTotalPendantNum(), box);
    EXPECT_EQ(PlayerVideoProxy::Get()->DidNotWatchVideoCnt(), declined) << "a pause declines nothing";
    EXPECT_TRUE(Reward()->IsActive()) << "the offer still waits for the player";
    EXPECT_FALSE(Reward()->HasPendingGrant());
}

TEST_F(BoxTest, LeavingTheOfferCountsADeclineAndTheDotFollowsTheClock)
{
    BootAt10();
    auto video = PlayerVideoProxy::Get();
    ASSERT_NE(video, nullptr);
    OpenViewer();
    const int declined = video->DidNotWatchVideoCnt();
    ASSERT_TRUE(world->Tap("SelectGun/Tabs/BoxPendantToggle"));
    ASSERT_TRUE(world->Tap("SelectGun/Tabs/EquipPendantToggle"));
    EXPECT_EQ(video->DidNotWatchVideoCnt(), declined + 1) << "the offer was on screen";

    const double now = DateTimeUtil::GetTimeNow();
    // A ready time 60 seconds ahead turns the offer into a countdown, so the next visit to the box
    // tab has nothing to decline.
    GameDB::Instance().PlayerKVProxy->Set("PBNGT", engine::DoubleToString(now + 60));
    ASSERT_TRUE(world->Tap("SelectGun/Tabs/BoxPendantToggle"));
    ASSERT_TRUE(world->Tap("SelectGun/Tabs/EquipPendantToggle"));
    EXPECT_EQ(video->DidNotWatchVideoCnt(), declined + 1) << "a countdown offers nothing";
    // Longer than the one-second tick, so the dot has been refreshed at least once since the time
    // was changed.
    world->RunSeconds(1.5);
    EXPECT_FALSE(Shown("SelectGun/Tabs/BoxPendantToggle/PendantBoxRedObj"));
    ASSERT_TRUE(world->RunUntil([&] { return DateTimeUtil::GetTimeNow() >= now + 60; }, 60 * 70, "the box time"));
    // The dot follows on a tick, which may come up to a second after the box is due.
    world->RunSeconds(1.1);
    EXPECT_TRUE(Shown("SelectGun/Tabs/BoxPendantToggle/PendantBoxRedObj"));
}

TEST_F(ViewerTest, EveryWayOutTakesTheModelAndItsCameraAlong)
{
    Seed seed;
    Boot(seed);
    OpenViewer();
    // The camera and the weapon must exist first, or finding neither after the hide would prove
    // nothing.
    ASSERT_NE(gametest::GameWorld::Find("GunViewerCamera"), nullptr);
    ASSERT_NE(Panel().GetWeapon(), nullptr);
    PanelManager::Instance()->HideAll();
    world->RunFrames(30);
    EXPECT_EQ(gametest::GameWorld::Find("GunViewerCamera"), nullptr);
    int copies = 0;
    // Counts by the name's ending over the live objects, so a leftover model copy is found
    // whatever gun it shows and wherever it hangs.
    engine::GameObject::ForEachObject([&](engine::GameObject* go) { copies += go->name().ends_with("_UI") ? 1 : 0; });
    EXPECT_EQ(copies, 0);
}

}  // namespace
