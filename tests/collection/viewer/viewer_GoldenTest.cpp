// Offscreen GL pictures of the gun viewer: the equipped level with its model, a locked level's
// silhouette, compose with three chosen, the success pop-up, the box countdown and the picker.
// GAME_UPDATE_GOLDEN=1 rewrites them (look at them before committing).

#include "data/player/PlayerKVProxy.h"
#include "tests/support/GoldenHall.h"
#include "viewer_Fixture.h"

#include "engine/data/NumberText.h"
#include "framework/util/DateTimeUtil.h"
#include "tests/support/WorldQueries.h"

namespace {

using namespace viewer_test;

// Each test drives the booted hall with taps, lets the game run until things have settled, then
// calls Shot once as its last step. SetUp seeds the player and opens the viewer on level 12, so
// the tests start from the same screen and add just what they need: steps to another level, chosen
// pieces, a saved time or an unlocked effect. Shot compares the picture first and then the texts
// found under SelectGun, so a change in wording or numbers shows up as text and not just as
// different pixels.
class ViewerGolden : public goldentest::GoldenHallTest {
protected:
    void SetUp() override
    {
        goldentest::GoldenHallTest::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function alone, so it has to
        // be tested here before the world is used.
        if (IsSkipped() || HasFatalFailure()) return;
        Seed seed;
        seed.bag = Bag({12});
        // One part for each of six slots, 0 meaning an empty one; the four filled slots match the
        // four 已装备 labels in the level 12 texts.
        seed.equipPendants = "300013|300025|300033|0|300053|0";
        // Parts are id_count. 300011 is the one id with at least three copies, which a compose
        // needs because it takes three identical pieces.
        seed.totalPendants = "300013_1|300025_1|300033_1|300053_1|300011_4|300062_2";
        SeedPlayer(*world, seed);
        ASSERT_NO_FATAL_FAILURE(OpenViewer(*world));
        world->RunSeconds(0.5);
    }
    /// Checks the picture and the texts the viewer shows.
    void Shot(const std::string& name, const std::vector<std::string>& texts)
    {
        goldentest::Shot shot;
        // A picture that fails leaves Shot here, so the texts are compared once the picture has
        // passed.
        ASSERT_NO_FATAL_FAILURE(hall->Check("collection", name, shot));
        gametest::ExpectShownTexts("SelectGun", texts);
    }
};

TEST_F(ViewerGolden, EquippedLevelWithItsModel)
{
    Shot("viewer_level12",
         {"12",     "苍鹰冲锋枪", "冲锋枪", "产出：10.2K", "伤害",   "25",     "射速",   "791.9999", "弹容量",
          "40",     "精准度",     "0.8",    "换弹",        "1.653",  "×",      "◀",      "▶",        "枪口特效",
          "使用中", "装备",       "合成",   "配件箱",      "已装备", "已装备", "已装备", "已装备",   "装备"});
}

TEST_F(ViewerGolden, LockedLevelIsASilhouette)
{
    for (int i = 0; i < 7; ++i) ASSERT_TRUE(world->Tap("SelectGun/SwitchRightButton"));
    world->RunSeconds(0.3);
    Shot("viewer_level19_locked",
         {"19",     "烈阳霰弹枪", "霰弹枪", "产出：1.3M", "伤害",   "???",    "射速",   "???",    "弹容量",
          "???",    "精准度",     "???",    "换弹",       "???",    "×",      "◀",      "▶",      "枪口特效",
          "未解锁", "装备",       "合成",   "配件箱",     "已装备", "已装备", "已装备", "已装备", "装备"});
}

TEST_F(ViewerGolden, ComposeWithThreeChosen)
{
    ASSERT_TRUE(world->Tap("SelectGun/Tabs/ComposePendantToggle"));
    for (int i : {0, 1, 2}) {
        ASSERT_TRUE(world->Tap("SelectGun/PendantView/PendantScroll/Content/CellPendantItem " + std::to_string(i)));
    }
    world->RunSeconds(0.3);
    Shot("viewer_compose_three",
         {"12",     "苍鹰冲锋枪", "冲锋枪", "产出：10.2K", "伤害",   "25", "射速", "791.9999", "弹容量", "40",
          "精准度", "0.8",        "换弹",   "1.653",       "×",      "◀",  "▶",    "枪口特效", "使用中", "装备",
          "合成",   "配件箱",     "已装备", "已装备",      "已装备", "✓",  "✓",    "✓",        "合成"});
}

TEST_F(ViewerGolden, TheSuccessPopupOverTheViewer)
{
    ASSERT_TRUE(world->Tap("SelectGun/Tabs/ComposePendantToggle"));
    for (int i : {0, 1, 2}) {
        ASSERT_TRUE(world->Tap("SelectGun/PendantView/PendantScroll/Content/CellPendantItem " + std::to_string(i)));
    }
    ASSERT_TRUE(world->Tap("SelectGun/PendantView/PendantComposeView/ComposeButton"));
    world->RunSeconds(1.0);
    // The compose has used up the selection: the three ticks and the button's label are gone and
    // the hint asking for three identical pieces is back.
    Shot("viewer_compose_success", {"12",     "苍鹰冲锋枪",
                                    "冲锋枪", "产出：10.2K",
                                    "伤害",   "25",
                                    "射速",   "791.9999",
                                    "弹容量", "40",
                                    "精准度", "0.8",
                                    "换弹",   "1.653",
                                    "×",      "◀",
                                    "▶",      "枪口特效",
                                    "使用中", "装备",
                                    "合成",   "配件箱",
                                    "已装备", "已装备",
                                    "已装备", "选择三个相同的配件合成更高级的配件"});
}

TEST_F(ViewerGolden, TheBoxCountdown)
{
    // The key holds an absolute time in seconds, saved as text. 200 s ahead is 3 × 60 + 20, hence
    // the 03:20 below.
    GameDB::Instance().PlayerKVProxy->Set("PBNGT", engine::DoubleToString(DateTimeUtil::GetTimeNow() + 200));
    ASSERT_TRUE(world->Tap("SelectGun/Tabs/BoxPendantToggle"));
    world->RunSeconds(0.3);
    Shot("viewer_box_countdown", {"12",
                                  "苍鹰冲锋枪",
                                  "冲锋枪",
                                  "产出：10.2K",
                                  "伤害",
                                  "25",
                                  "射速",
                                  "791.9999",
                                  "弹容量",
                                  "40",
                                  "精准度",
                                  "0.8",
                                  "换弹",
                                  "1.653",
                                  "×",
                                  "◀",
                                  "▶",
                                  "枪口特效",
                                  "使用中",
                                  "装备",
                                  "合成",
                                  "配件箱",
                                  "看视频打开配件箱，获得随机配件",
                                  "03:20后可领取"});
}

TEST_F(ViewerGolden, TheMuzzleEffectPicker)
{
    // Unlocks a second effect before the picker opens, so its rows show an unlocked effect beside
    // the equipped one.
    Mix().SetUnlockWeaEff("200002");
    ASSERT_TRUE(world->Tap("SelectGun/GunFireButton"));
    world->RunSeconds(1.0);
    // The texts equal those of viewer_level12 because they are read under SelectGun, while the
    // picker is a window of its own, SelectFire; its rows are covered by the picture.
    Shot("viewer_picker",
         {"12",     "苍鹰冲锋枪", "冲锋枪", "产出：10.2K", "伤害",   "25",     "射速",   "791.9999", "弹容量",
          "40",     "精准度",     "0.8",    "换弹",        "1.653",  "×",      "◀",      "▶",        "枪口特效",
          "使用中", "装备",       "合成",   "配件箱",      "已装备", "已装备", "已装备", "已装备",   "装备"});
}

}  // namespace
