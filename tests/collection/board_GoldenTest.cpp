// An offscreen GL picture of the hall's merge board: six unlocked slots with two closed boxes and
// a mergeable pair marked by the merge hint, compared with the committed picture by RGB with a
// tolerance. GAME_UPDATE_GOLDEN=1 rewrites it (look at it before committing).

#include "tests/collection/board_Fixture.h"
#include "tests/support/GoldenHall.h"

#include "collection/GunDragTempView.h"
#include "engine/render/Renderer.h"

namespace {

using boardtest::Box;
using boardtest::Gun;

/// Puts the booted hall past every first-run step, the guide's hand gone; the hall's merge board.
GunBagView* PastTheFirstRun()
{
    ClientDataManager::Instance().SimpleData->GuideStep = 5;
    if (auto guide = GameDB::Instance().PlayerGuideProxy) {
        guide->RestoreTarget();
        guide->IsInGuide = false;
    }
    return PanelManager::Instance()->GetWindow<HallWin>()->mUIResView()->GunBag.Get();
}

TEST(BoardGolden, SixSlotsWithTwoBoxesAndTheMergeHint)
{
    goldentest::GoldenHall hall;
    REQUIRE_GOLDEN_GL(hall);
    gametest::GameWorld& world = hall.World();
    ASSERT_TRUE(world.BootToHall());
    GunBagView* board = PastTheFirstRun();
    ASSERT_NE(board, nullptr);
    PlayerMixProxy& mix = *GameDB::Instance().PlayerMixProxy;
    const std::vector<boardtest::Slot> slots = {Gun(6), Box(4), Gun(9), Gun(6), Box(2), Gun(12)};
    for (int i = 0; i < GunBagView::kCellCount; ++i) {
        BagItem* item = mix.GetBagByIndex(i);
        item->ClearGun();
        item->IsUnlock = i < 6;
        if (i >= 6) continue;
        if (slots[i].box) {
            item->ToActiving(static_cast<uint32_t>(slots[i].level), i == 1 ? BagGunBoxType::KongTou : BagGunBoxType::Shop);
        } else {
            item->Birth(static_cast<uint32_t>(slots[i].level));
        }
    }
    mix.SwitchEquipGun(12);
    board->RefreAllData();
    board->UpdateGridGroup();
    board->CheckCanMixTip();
    world.RunSeconds(1.0);  // past the open fades; icons loaded

    goldentest::Shot shot;
    ASSERT_NO_FATAL_FAILURE(hall.Check("collection", "board_six_slots", shot));
    engine::Renderer::ResetState();
    EXPECT_TRUE(board->Item(0)->CanMixTip->activeSelf());
    EXPECT_TRUE(board->Item(3)->CanMixTip->activeSelf());
}

TEST(BoardGolden, ADragLightsTheSameLevelAndTheTrash)
{
    goldentest::GoldenHall hall;
    REQUIRE_GOLDEN_GL(hall);
    gametest::GameWorld& world = hall.World();
    ASSERT_TRUE(world.BootToHall());
    GunBagView* board = PastTheFirstRun();
    ASSERT_NE(board, nullptr);
    PlayerMixProxy& mix = *GameDB::Instance().PlayerMixProxy;
    const int levels[10] = {3, 8, 14, 3, 21, 8, 3, 27, 5, 34};
    for (int i = 0; i < GunBagView::kCellCount; ++i) {
        BagItem* item = mix.GetBagByIndex(i);
        item->ClearGun();
        item->IsUnlock = i < 10;
        if (i < 10) item->Birth(static_cast<uint32_t>(levels[i]));
    }
    board->RefreAllData();
    board->UpdateGridGroup();
    world.RunSeconds(1.0);

    // The finger holds the level 3 of slot 3 on its way down towards the next row.
    glm::vec2 from;
    ASSERT_TRUE(gametest::GameWorld::ScreenPointOf(*board->Item(3)->gameObject(), from));
    world.host().PointerDown(from);
    world.RunFrames(1);
    for (int s = 1; s <= 5; ++s) {
        world.host().PointerMove(from + glm::vec2(6.0f * s, -14.0f * s));
        world.RunFrames(1);
    }
    world.RunSeconds(0.4);

    goldentest::Shot shot;
    ASSERT_NO_FATAL_FAILURE(hall.Check("collection", "board_drag", shot));
    engine::Renderer::ResetState();
    EXPECT_TRUE(board->Item(0)->SameTip->activeSelf());
    EXPECT_TRUE(board->Item(6)->SameTip->activeSelf());
    EXPECT_FALSE(board->Item(1)->SameTip->activeSelf());
    EXPECT_TRUE(board->DragTempView->gameObject()->activeSelf());
    world.host().PointerUp(from);
    world.RunFrames(2);
}

}  // namespace
