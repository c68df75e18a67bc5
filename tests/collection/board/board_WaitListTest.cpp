// Guns waiting for a free slot, read from a saved list that names guns the tables do not have:
// a merge frees a slot and the next real gun comes in; the unknown ones stay saved, never placed.

#include "board_Fixture.h"

#include "data/player/PlayerKVProxy.h"

namespace {

using namespace boardtest;

class BoardWaitList : public BoardWorld {};

TEST_F(BoardWaitList, AMergeLetsTheNextKnownGunInAndKeepsUnknownOnesSavedOffTheBoard)
{
    PlayerKVProxy& kv = *GameDB::Instance().PlayerKVProxy;
    // Guns 41 and 0 have no row (the tables stop at 40); 3 and 6 do.
    kv.Set("WGL", "41,4|41,4|0,4|3,4|41,2|6,1");
    Mix().Init();  // read again as at a start
    Seed({Gun(4), Gun(4), Gun(7), Gun(7)}, 4);
    ASSERT_TRUE(Mix().IsHaveWaitGun());

    // The merge frees slot 0 and its level-up opens slot 4: the two known guns come in, in order.
    DragCellTo(0, PointOn(CellRect(1)));
    world->RunFrames(10);
    EXPECT_EQ(Levels(5), (std::vector<int>{-3, 5, 7, 7, -6}));
    EXPECT_EQ(kv.Get("WGL"), "41,4|41,4|41,2");
    EXPECT_FALSE(Mix().IsHaveWaitGun());

    // The next freed slot stays free: only unknown guns wait.
    ClosePopUps();  // the level-up's
    world->RunFrames(3);
    DragCellTo(2, PointOn(CellRect(3)));
    world->RunFrames(10);
    EXPECT_EQ(Levels(5), (std::vector<int>{-3, 5, 0, 8, -6}));
    EXPECT_EQ(kv.Get("WGL"), "41,4|41,4|41,2");
}

}  // namespace
