// The merge board in the booted hall, played with the finger: merges within the enlarged reach of
// a same-level cell, swaps, the trash, equipping on the gun area, boxes, the grid's columns, a
// pause in the middle of a drag, the shake sort, the auto merge of the auto-merge supply, and the top
// bar's gold a second over merges of every level.

#include "tests/collection/board/board_Fixture.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/ScriptedPlayer.h"

#include <algorithm>
#include <cctype>

#include "collection/board/GunDragTempView.h"
#include "collection/board/GunMixTempView.h"
#include "collection/economy/PlayerSupplyProxy.h"
#include "data/config/ErrorCode.h"
#include "framework/services/EventManger.h"
#include "framework/services/EventName.h"
#include "framework/services/GameEvent.h"
#include "framework/util/LanguageUtil.h"
#include "engine/anim/Animator.h"
#include "engine/ui/widgets/Image.h"
#include "engine/resources/Resources.h"
#include "hall/topbar/TopPlayerInfoWin.h"

namespace {

using boardtest::Box;
using boardtest::Empty;
using boardtest::Gun;
using gametest::Rec;
using engine::Decimal;
using gametest::EventRecorder;

class BoardDrop : public boardtest::BoardWorld {};

TEST_F(BoardDrop, ColumnsFollowTheUnlockedSlotsAndLockedCellsHide)
{
    struct Case {
        int unlocked, columns;
    };
    for (const Case c : {Case{4, 2}, Case{6, 3}, Case{9, 3}, Case{10, 4}, Case{12, 4}}) {
        SCOPED_TRACE(c.unlocked);
        Seed({}, c.unlocked);
        EXPECT_EQ(board->Columns(), c.columns);
        for (int i = 0; i < GunBagView::kCellCount; ++i) {
            EXPECT_EQ(board->Item(i)->gameObject()->activeSelf(), i < c.unlocked) << i;
        }
        // The first row holds exactly `columns` cells, centred on the tray.
        const float y0 = PointOn(CellRect(0)).y;
        EXPECT_FLOAT_EQ(PointOn(CellRect(c.columns - 1)).y, y0);
        EXPECT_LT(PointOn(CellRect(c.columns)).y, y0 - 1.0f);
        const float mid = (PointOn(CellRect(0)).x + PointOn(CellRect(c.columns - 1)).x) * 0.5f;
        EXPECT_NEAR(mid, PointOn(board->BagContainer.Get()).x, 1.5f);
    }
}

TEST_F(BoardDrop, AMergeReachesThirtyUnitsPastASameLevelCell)
{
    // Slot 0 is the leftmost cell of three columns: left of it lies only the tray's margin.
    struct Case {
        float outside;
        bool merges;
    };
    for (const Case c : {Case{-20.0f, true}, Case{29.0f, true}, Case{31.0f, false}}) {
        SCOPED_TRACE(c.outside);
        Seed({Gun(3), Gun(1), Gun(3), Gun(2)}, 6);
        const float halfWidth = CellRect(0)->rect().width * 0.5f;
        DragCellTo(2, PointOn(CellRect(0), -(halfWidth + c.outside), 0.0f));
        if (c.merges) {
            EXPECT_EQ(Levels(4), (std::vector<int>{4, 1, 0, 2}));
        } else {
            EXPECT_EQ(Levels(4), (std::vector<int>{3, 1, 3, 2}));
        }
        world->RunSeconds(1.0);
    }
}

TEST_F(BoardDrop, TheSameSpotNextToAnotherLevelOrOnABoxDoesNothing)
{
    Seed({Gun(2), Gun(1), Gun(3), Box(3)}, 6);
    const float halfWidth = CellRect(0)->rect().width * 0.5f;
    DragCellTo(2, PointOn(CellRect(0), -(halfWidth + 20.0f), 0.0f));  // beside a level 2
    EXPECT_EQ(Levels(4), (std::vector<int>{2, 1, 3, -3}));
    DragCellTo(2, PointOn(CellRect(3)));  // right on a closed box of the same level
    EXPECT_EQ(Levels(4), (std::vector<int>{2, 1, 3, -3}));
    EXPECT_EQ(ToastText(), "");
}

TEST_F(BoardDrop, MergeWinsOverAnotherCellUnderTheFinger)
{
    // Four columns: the finger between slot 0 (level 2) and slot 1 (level 5), inside slot 0's
    // rectangle's gap side but within 30 units of slot 1.
    Seed({Gun(2), Gun(5), Empty(), Empty(), Gun(5)}, 10);
    const float halfWidth = CellRect(0)->rect().width * 0.5f;
    DragCellTo(4, PointOn(CellRect(0), halfWidth - 4.0f, 0.0f));
    EXPECT_EQ(Levels(5), (std::vector<int>{2, 6, 0, 0, 0}));
}

TEST_F(BoardDrop, SwapsTrashAndEquip)
{
    Seed({Gun(4), Gun(2), Empty(), Gun(7)}, 6);
    Mix().SwitchEquipGun(4);
    DragCellTo(1, PointOn(CellRect(3)));  // a swap with another level
    EXPECT_EQ(Levels(4), (std::vector<int>{4, 7, 0, 2}));
    DragCellTo(1, PointOn(CellRect(2)));  // into an empty slot the gun moves
    EXPECT_EQ(Levels(4), (std::vector<int>{4, 0, 7, 2}));
    world->RunSeconds(0.3);

    // The trash takes a gun for nothing and bursts.
    const Decimal gold = Base().RealGold();
    DragCellTo(3, PointOn(board->DestroyBtn.Get()));
    EXPECT_EQ(Levels(4), (std::vector<int>{4, 0, 7, 0}));
    EXPECT_EQ(Base().RealGold(), gold);
    EXPECT_TRUE(board->DestroyEffect->activeSelf());

    // The gun area equips another level ("PREVIEW_WEAPON"), and the equipped one does nothing.
    EventRecorder preview(GameEvent::PREVIEW_WEAPON);
    DragCellTo(0, PointOn(board->GunHitArea.Get()));
    EXPECT_TRUE(preview.calls.empty());
    DragCellTo(2, PointOn(board->GunHitArea.Get()));
    EXPECT_EQ(Mix().GetCurEquipGun(), 7u);
    ASSERT_EQ(preview.calls.size(), 1u);
    EXPECT_EQ(engine::ArgUInt(preview.calls[0], 0), 7u);
    EXPECT_EQ(Levels(4), (std::vector<int>{4, 0, 7, 0}));
}

TEST_F(BoardDrop, DuringTheFirstRunGuideOnlyMergesWork)
{
    Seed({Gun(1), Gun(1), Gun(2)}, 4);
    Rec().GuideStep = 3;
    Mix().SwitchEquipGun(1);
    DragCellTo(2, PointOn(board->DestroyBtn.Get()));
    DragCellTo(2, PointOn(board->GunHitArea.Get()));
    DragCellTo(2, PointOn(CellRect(3)));
    EXPECT_EQ(Levels(4), (std::vector<int>{1, 1, 2, 0}));
    EXPECT_EQ(Mix().GetCurEquipGun(), 1u);
}

TEST_F(BoardDrop, ADropOnAHiddenLockedCellDoesNothing)
{
    Seed({Gun(2), Gun(3), Gun(4)}, 6);
    // A locked cell is hidden where a seventh cell would stand; the finger lands on that spot.
    GunBagItemView* locked = board->Item(7);
    ASSERT_FALSE(locked->gameObject()->activeSelf());
    locked->transform()->SetPosition(CellRect(3)->position() + (CellRect(4)->position() - CellRect(3)->position()) +
                                     (CellRect(3)->position() - CellRect(0)->position()));
    const glm::vec2 spot = PointOn(CellRect(7));
    DragCellTo(1, spot);
    EXPECT_EQ(Levels(8), (std::vector<int>{2, 3, 4, 0, 0, 0, 0, 0}));
    EXPECT_EQ(ToastText(), "");
}

TEST_F(BoardDrop, ATopLevelMergeToastsAndChangesNothing)
{
    const int top = static_cast<int>(Mix().GunMaxLevel());
    Seed({Gun(top), Gun(top)}, 4);
    DragCellTo(0, PointOn(CellRect(1)));
    EXPECT_EQ(Levels(2), (std::vector<int>{top, top}));
    EXPECT_EQ(ToastText(), LanguageUtil::GetLanguage(ErrorCode::AchieveMaxGunLevel));
}

TEST_F(BoardDrop, BoxesOpenAfterThreeSecondsOrOnATapAndAreNoPartners)
{
    Seed({Box(2), Box(2), Gun(2)}, 4);
    // A box refreshed while still closed rests; it is no partner and no swap target.
    DragCellTo(2, PointOn(CellRect(0)));
    EXPECT_EQ(Levels(3), (std::vector<int>{-2, -2, 2}));
    ASSERT_TRUE(world->Tap("GunBag/BagContainer/Bag0"));
    EXPECT_EQ(Levels(3), (std::vector<int>{2, -2, 2}));
    // A second tap on the opened box starts nothing.
    EventRecorder actived(EventName::EVENT_BAG_ACTIVED);
    ASSERT_TRUE(world->Tap("GunBag/BagContainer/Bag0"));
    EXPECT_TRUE(actived.calls.empty());
    EXPECT_EQ(Levels(3), (std::vector<int>{2, -2, 2}));
    ASSERT_TRUE(world->RunSeconds(3.1));
    EXPECT_EQ(Levels(3), (std::vector<int>{2, 2, 2}));
    EXPECT_EQ(actived.calls.size(), 1u);
}

TEST_F(BoardDrop, APauseMidDragDropsAtTheLastPosition)
{
    Seed({Gun(5), Empty(), Gun(5)}, 4);
    PressAndMove(2, PointOn(CellRect(0)));
    ASSERT_TRUE(board->DragTempView->gameObject()->activeSelf());
    world->host().Pause();
    world->RunFrames(1);
    world->host().Resume();
    world->RunFrames(2);
    EXPECT_EQ(Levels(3), (std::vector<int>{6, 0, 0}));
    EXPECT_FALSE(board->DragTempView->gameObject()->activeSelf());
    // The finger lifting later changes nothing more.
    world->host().PointerUp(PointOn(CellRect(1)));
    world->RunFrames(2);
    EXPECT_EQ(Levels(3), (std::vector<int>{6, 0, 0}));
}

TEST_F(BoardDrop, AShakeSortsByLevelAroundTheBoxes)
{
    Seed({Gun(3), Box(4), Gun(5), Empty(), Gun(5)}, 5);
    // The phone shaken: the hall's shake detector asks for the sort 1.5 s later.
    world->host().SetTilt({0.0f, 0.0f, 0.0f});
    world->RunFrames(1);
    world->host().SetTilt({0.0f, 2.0f, 0.0f});
    world->RunFrames(1);
    world->host().SetTilt({0.0f, 0.0f, 0.0f});
    EXPECT_EQ(Levels(5), (std::vector<int>{3, -4, 5, 0, 5}));
    ASSERT_TRUE(world->RunSeconds(1.6));
    EXPECT_EQ(Levels(5), (std::vector<int>{5, -4, 5, 3, 0}));
    // The pictures fly and land as the new levels.
    ExpectSlotPictures(5);
    EXPECT_EQ(board->Item(3)->Level->text(), "3");
    EXPECT_FALSE(board->Item(4)->Icon->gameObject()->activeSelf());
}

TEST_F(BoardDrop, EveryCellShowsItsSlotsPictureAfterASortOfGunsJustArrived)
{
    {
        SCOPED_TRACE("the box opened first");
        Seed({Gun(3), Box(4), Gun(5), Empty(), Gun(5)}, 5);
        world->RunFrames(30);
        Mix().GetBagByIndex(1)->ActiveGun();
        EventManger::Instance().Trigger(EventName::EVENT_SHAKE_SORT_BAG);
        EXPECT_EQ(Levels(5), (std::vector<int>{5, 5, 4, 3, 0}));
        ExpectSlotPictures(5);
    }
    // Sorted at once or a few frames in, while some of their icons have loaded and others not.
    for (int frames : {0, 1, 2, 4}) {
        SCOPED_TRACE("eight guns placed " + std::to_string(frames) + " frames before the sort");
        Seed({}, 8);
        engine::Resources::ClearCache();  // their icons load anew
        for (uint32_t level : {21u, 23u, 22u, 26u, 24u, 27u, 25u, 28u}) Mix().BuyGun(level, true);
        world->RunFrames(frames);
        ASSERT_GT(UITools::IconQueueLength(), 0) << "some icons still load";
        EventManger::Instance().Trigger(EventName::EVENT_SHAKE_SORT_BAG);
        EXPECT_EQ(Levels(8), (std::vector<int>{28, 27, 26, 25, 24, 23, 22, 21}));
        ExpectSlotPictures(8);
    }
}

TEST_F(BoardDrop, AutoMergeTakesTheFirstPairButNeverTheDraggedGunAndOnlyWhileShown)
{
    Seed({Gun(1), Gun(1), Gun(2), Gun(1), Gun(2)}, 6);
    GameDB::Instance().PlayerSupplyProxy->SupplyAutoMix();
    ASSERT_TRUE(board->IsAutoMixTimerRunning());
    world->RunSeconds(1.6);
    EXPECT_EQ(Levels(5), (std::vector<int>{0, 2, 2, 1, 2}));

    // The finger holds slot 1's level 2: the next pair of 2s is slots 2 and 4.
    PressAndMove(1, PointOn(CellRect(1), 0.0f, 40.0f));
    world->RunSeconds(1.5);
    EXPECT_EQ(Levels(5), (std::vector<int>{0, 2, 0, 1, 3}));
    world->host().PointerUp(PointOn(CellRect(1)));
    world->RunFrames(2);

    // While the hall is hidden nothing merges.
    Seed({Gun(4), Gun(4)}, 6);
    hall->Hide();
    ASSERT_TRUE(world->RunUntil([&] { return !hall->IsActive(); }, 120));
    EXPECT_FALSE(board->IsAutoMixTimerRunning());
    world->RunSeconds(3.0);
    EXPECT_EQ(Levels(2), (std::vector<int>{4, 4}));
}

TEST_F(BoardDrop, OutputReachesTheWalletOnlyWhileTheHallShows)
{
    Seed({Gun(3)}, 4);
    const Decimal before = Base().RealGold();
    EventManger::Instance().Trigger(EventName::EVENT_ROLE_OUTPUT, {engine::Value(0u), engine::Value(Decimal(50))});
    EXPECT_EQ(Base().RealGold(), before + Decimal(50));
    EXPECT_EQ(board->Item(0)->OutputText->text(), "+50");
    hall->Hide();
    ASSERT_TRUE(world->RunUntil([&] { return !hall->IsActive(); }, 120));
    EventManger::Instance().Trigger(EventName::EVENT_ROLE_OUTPUT, {engine::Value(0u), engine::Value(Decimal(50))});
    EXPECT_EQ(Base().RealGold(), before + Decimal(50));
}

/// The top bar's gold a second as it reads ("87/秒", "1.2K/秒"), and as a number (-1 unreadable).
std::string TopBarOutputText()
{
    auto* bar = PanelManager::Instance()->GetWindow<TopPlayerInfoWin>();
    if (!bar || !bar->mUIResView() || !bar->mUIResView()->EachSecondOutputText.Get()) return "";
    return bar->mUIResView()->EachSecondOutputText->text();
}
double ShownGoldASecond(const std::string& text)
{
    const size_t slash = text.find('/');
    if (slash == std::string::npos) return -1.0;
    size_t digits = 0;
    while (digits < slash &&
           (std::isdigit(static_cast<unsigned char>(text[digits])) || text[digits] == '.' || text[digits] == ',')) {
        ++digits;
    }
    std::string number = text.substr(0, digits);
    number.erase(std::remove(number.begin(), number.end(), ','), number.end());
    if (number.empty()) return -1.0;
    const std::string unit = text.substr(digits, slash - digits);
    const char* units[] = {"", "K", "M", "B", "T", "AA", "AB", "AC", "AD", "AE"};
    double scale = 1.0;
    for (const char* u : units) {
        if (unit == u) return std::stod(number) * scale;
        scale *= 1000.0;
    }
    return -1.0;
}

TEST_F(BoardDrop, AMergeNeverLowersTheGoldASecondTheTopBarShows)
{
    // One first gun alone: its gold a second, rounded down, is still at least one.
    Seed({Gun(1)}, 4);
    world->RunFrames(2);
    EXPECT_GE(ShownGoldASecond(TopBarOutputText()), 1.0) << "one level-1 gun shows " << TopBarOutputText();
    // Two guns of every level merged with the finger into one of the next.
    for (int level = 1; level < 40; ++level) {
        SCOPED_TRACE(level);
        Seed({Gun(level), Gun(level)}, 4);
        world->RunFrames(2);
        const std::string before = TopBarOutputText();
        DragCellTo(1, PointOn(CellRect(0)));
        ASSERT_EQ(Levels(2), (std::vector<int>{level + 1, 0}));
        world->RunFrames(2);
        const std::string after = TopBarOutputText();
        ASSERT_GE(ShownGoldASecond(before), 0.0) << before;
        EXPECT_GE(ShownGoldASecond(after), ShownGoldASecond(before))
            << "two level-" << level << " guns show " << before << ", merged " << after;
    }
}

// The cells' own states: a resting box after a refresh, an arriving one on its event; quick swaps
// through one cell; a merge cut short by the hall hiding still lands.
TEST_F(BoardDrop, OnlyAMergePastTheBestLevelOwnedUnlocksANewGun)
{
    Rec().MyGunMaxLevel = 6;
    Seed({Gun(5), Gun(5), Gun(6), Gun(6)}, 4);
    Mix().SwitchEquipGun(6);
    EventRecorder unlocked(EventName::EVENT_MIX_UNLOCK_NEXT_GUN);
    auto* newGun = PanelManager::Instance()->GetWindow<GunUnlockWin>();
    ASSERT_NE(newGun, nullptr);

    // Into the best level already owned: a merge like any other.
    DragCellTo(1, PointOn(CellRect(0)));
    ASSERT_EQ(Levels(4), (std::vector<int>{6, 0, 6, 6}));
    world->RunSeconds(1.0);
    EXPECT_FALSE(newGun->IsActive()) << "a new-gun pop-up for a level already owned";
    EXPECT_TRUE(unlocked.calls.empty());
    EXPECT_EQ(Rec().MyGunMaxLevel, 6u);
    EXPECT_EQ(Mix().GetCurEquipGun(), 6u);
    ClosePopUps();  // the level-up its experience may have brought

    // One past it: the new gun is unlocked, equipped and shown.
    DragCellTo(3, PointOn(CellRect(2)));
    ASSERT_EQ(Levels(4), (std::vector<int>{6, 0, 7, 0}));
    EXPECT_TRUE(world->RunUntil([&] { return newGun->IsActive(); }, 120, "the new-gun pop-up"));
    ASSERT_EQ(unlocked.calls.size(), 1u);
    EXPECT_EQ(engine::ArgUInt(unlocked.calls[0], 0), 7u);
    EXPECT_EQ(Rec().MyGunMaxLevel, 7u);
    EXPECT_EQ(Mix().GetCurEquipGun(), 7u);
}

class BoardCells : public boardtest::BoardWorld {
protected:
    static int State(GunBagItemView* cell) { return cell->GunAnimator->GetInteger("State"); }
};

TEST_F(BoardCells, ABoxRestsAfterARefreshAndArrivesOnItsEvent)
{
    Seed({Box(3), Gun(2)}, 4);
    EXPECT_EQ(State(board->Item(0)), 2);
    EXPECT_EQ(State(board->Item(1)), -1);
    Mix().PushGunBySupply(5, BagGunBoxType::Random);
    int arrived = -1;
    for (int i = 2; i < 4; ++i) {
        if (Mix().GetBagByIndex(i)->IsInActiving()) arrived = i;
    }
    ASSERT_GE(arrived, 0);
    EXPECT_EQ(State(board->Item(arrived)), 0);
    EXPECT_EQ(board->Item(arrived)->Level->text(), "");
}

TEST_F(BoardCells, TwoQuickSwapsThroughOneCellEndOnTheData)
{
    Seed({Gun(2), Gun(5), Gun(8)}, 4);
    board->ExchangeGun(0, 1);
    board->ExchangeGun(1, 2);  // completes the first flight of cell 1 at once
    EXPECT_EQ(Levels(3), (std::vector<int>{5, 8, 2}));
    ExpectSlotPictures(3);
    for (int i = 0; i < 3; ++i) {
        GunBagItemView* cell = board->Item(i);
        EXPECT_EQ(cell->Level->text(), std::to_string(Levels(3)[static_cast<size_t>(i)])) << i;
        EXPECT_FLOAT_EQ(cell->Icon->color().a, 1.0f) << i;
        ASSERT_NE(cell->MoveImage(), nullptr);
        EXPECT_FALSE(cell->MoveImage()->gameObject()->activeSelf()) << i;
    }
}

TEST_F(BoardCells, AMergeCutShortByTheHallHidingStillLands)
{
    Seed({Gun(4), Gun(4)}, 4);
    board->MixSameGun(0, 1);
    ASSERT_TRUE(board->MixTempViews().back()->IsPlayAni());
    EXPECT_FALSE(board->Item(1)->Icon->gameObject()->activeSelf());  // covered by the overlay
    hall->Hide();
    ASSERT_TRUE(world->RunUntil([&] { return !hall->IsActive(); }, 120));
    EXPECT_FALSE(board->MixTempViews().back()->IsPlayAni());
    EXPECT_EQ(board->Item(1)->Level->text(), "5");
    EXPECT_TRUE(board->Item(1)->Icon->gameObject()->activeSelf());
}

TEST_F(BoardCells, TheBattleButtonHidesTheHallAndAPlayedBattleShowsItAgainWithThePreview)
{
    Seed({Gun(3)}, 4);
    Mix().SwitchEquipGun(3);
    EventRecorder preview(GameEvent::PREVIEW_WEAPON);
    EventRecorder hidden(EventName::EVENT_GAME_UI_HIDE);
    EventRecorder shown(EventName::EVENT_GAME_UI_SHOW);
    ASSERT_TRUE(world->Tap("Hall/BattleButton", 0));
    const auto names = [](const EventRecorder& r, ViewName name) {
        return std::count_if(r.calls.begin(), r.calls.end(),
                             [&](const engine::Args& a) { return static_cast<ViewName>(a[0].AsInt()) == name; });
    };
    // The hall fades out, then the battle plays.
    ASSERT_TRUE(
        world->RunUntil([&] { return names(hidden, ViewName::Hall) == 1 && !hall->IsActive(); }, 60, "the hall hidden"));
    gametest::ScriptedPlayer player(*world);
    ASSERT_TRUE(player.PlayBattle());
    const size_t previewsInBattle = preview.calls.size();
    ASSERT_TRUE(player.LeaveResult());
    ASSERT_TRUE(
        world->RunUntil([&] { return names(shown, ViewName::Hall) == 1 && hall->IsActive(); }, 240, "the hall back"));
    EXPECT_TRUE(board->IsShow());
    // The top bar comes back with the hall.
    world->RunSeconds(0.5);
    UIWindow* bar = PanelManager::Instance()->GetWindowByName("TopPlayerInfoWin");
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->IsActive());
    // The hall shows the equipped gun again on its return.
    ASSERT_EQ(preview.calls.size(), previewsInBattle + 1);
    EXPECT_EQ(engine::ArgUInt(preview.calls.back(), 0), 3u);
}

TEST_F(BoardCells, AMergeSendsItsExperienceToTheTopBar)
{
    Seed({Gun(4), Gun(4)}, 4);
    ASSERT_NE(board->ExpRectTransform(), nullptr);
    // The experience bar the top bar binds as its own.
    auto* bar = PanelManager::Instance()->GetWindow<TopPlayerInfoWin>();
    ASSERT_TRUE(bar && bar->mUIResView());
    EXPECT_EQ(board->ExpRectTransform(), bar->mUIResView()->ExpRectTransform.Get());
    board->MixSameGun(0, 1);
    world->RunSeconds(0.3);  // the guns have met
    engine::GameObject* particle = board->ExpEffects().back().Get();
    ASSERT_NE(particle, nullptr);
    EXPECT_TRUE(particle->activeSelf());
    world->RunSeconds(0.6);
    EXPECT_FALSE(particle->activeSelf());
    const glm::vec3 target = board->ExpRectTransform()->position();
    EXPECT_NEAR(particle->transform()->position().x, target.x, 0.01f);
    EXPECT_NEAR(particle->transform()->position().y, target.y, 0.01f);
}

TEST_F(BoardCells, AStuckBagPointsFromItsWeakestGunToTheTrash)
{
    PlayerGuideProxy& guide = *GameDB::Instance().PlayerGuideProxy;
    Seed({Gun(5), Gun(2), Gun(7), Gun(4)}, 4);
    board->CheckIsNeedDestroyGuide();
    EXPECT_TRUE(guide.IsInDestroyGuide);
    // The weakest gun goes into the trash: the bag can move again and the hint goes away.
    DragCellTo(1, PointOn(board->DestroyBtn.Get()));
    EXPECT_EQ(Levels(4), (std::vector<int>{5, 0, 7, 4}));
    EXPECT_FALSE(guide.IsInDestroyGuide);
}

}  // namespace
