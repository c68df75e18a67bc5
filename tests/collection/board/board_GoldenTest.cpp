// An offscreen GL picture of the hall's merge board: six unlocked slots with two closed boxes and
// a mergeable pair marked by the merge hint, compared with the committed picture by RGB with a
// tolerance. GAME_UPDATE_GOLDEN=1 rewrites it (look at it before committing).

#include "tests/collection/board/board_Fixture.h"
#include "tests/support/GoldenHall.h"

#include "collection/board/GunDragTempView.h"
#include "engine/render/scene/Renderer.h"

namespace {

using boardtest::Box;
using boardtest::Gun;

/// The hall booted on offscreen GL past the first run, and its merge board.
class BoardGolden : public goldentest::GoldenHallTest {
protected:
    void SetUp() override
    {
        GoldenHallTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        boardtest::PutPastTheFirstRun();
        board = PanelManager::Instance()->GetWindow<HallWin>()->mUIResView()->GunBagView.Get();
        ASSERT_NE(board, nullptr);
    }

    GunBagView* board = nullptr;
};

TEST_F(BoardGolden, SixSlotsWithTwoBoxesAndTheMergeHint)
{
    boardtest::WriteSlots({Gun(6), Box(4), Gun(9), Gun(6), Box(2, BagGunBoxType::Shop), Gun(12)}, 6);
    GameDB::Instance().PlayerMixProxy->SwitchEquipGun(12);
    board->RefreAllData();
    board->UpdateGridGroup();
    board->CheckCanMixTip();
    world->RunSeconds(1.0);  // past the open fades; icons loaded

    goldentest::Shot shot;
    ASSERT_NO_FATAL_FAILURE(hall->Check("collection", "board_six_slots", shot));
    engine::Renderer::ResetState();
    EXPECT_TRUE(board->Item(0)->CanMixTip->activeSelf());
    EXPECT_TRUE(board->Item(3)->CanMixTip->activeSelf());
}

TEST_F(BoardGolden, ADragLightsTheSameLevelAndTheTrash)
{
    boardtest::WriteSlots({Gun(3), Gun(8), Gun(14), Gun(3), Gun(21), Gun(8), Gun(3), Gun(27), Gun(5), Gun(34)}, 10);
    board->RefreAllData();
    board->UpdateGridGroup();
    world->RunSeconds(1.0);

    // The finger holds the level 3 of slot 3 on its way down towards the next row.
    glm::vec2 from;
    ASSERT_TRUE(gametest::GameWorld::ScreenPointOf(*board->Item(3)->gameObject(), from));
    world->host().PointerDown(from);
    world->RunFrames(1);
    for (int s = 1; s <= 5; ++s) {
        world->host().PointerMove(from + glm::vec2(6.0f * s, -14.0f * s));
        world->RunFrames(1);
    }
    world->RunSeconds(0.4);

    goldentest::Shot shot;
    ASSERT_NO_FATAL_FAILURE(hall->Check("collection", "board_drag", shot));
    engine::Renderer::ResetState();
    EXPECT_TRUE(board->Item(0)->SameTip->activeSelf());
    EXPECT_TRUE(board->Item(6)->SameTip->activeSelf());
    EXPECT_FALSE(board->Item(1)->SameTip->activeSelf());
    EXPECT_TRUE(board->DragTempView->gameObject()->activeSelf());
    world->host().PointerUp(from);
    world->RunFrames(2);
}

}  // namespace
