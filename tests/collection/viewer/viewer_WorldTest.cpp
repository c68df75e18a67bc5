// The gun viewer on the booted game: opened from the hall's gun button, stepped through the
// levels, equipped with Use, and its muzzle-effect picker. Expected texts are the shipped tables'.

#include "viewer_Fixture.h"

#include "collection/viewer/SelectEffectItemView.h"
#include "collection/viewer/SelectFireWin.h"
#include "battle/scene/SceneControl.h"
#include "engine/platform/Screen.h"
#include "engine/gfx/RenderTexture.h"
#include "data/net/HttpViaWebRequest.h"
#include "data/config/GameConfigManager.h"
#include "data/player/PlayerKVProxy.h"
#include "engine/render/scene/MeshRenderer.h"
#include "engine/gfx/Material.h"
#include "engine/ui/widgets/LoopScrollRect.h"
#include "framework/services/EventName.h"
#include "framework/services/GameEvent.h"
#include "engine/ui/events/EventSystem.h"

#include <sqlite3.h>

#include <chrono>

namespace {

using namespace viewer_test;
using gametest::EventRecorder;

// The tests tap through the real hall and viewer, then read the result from three places: the
// panel's widgets, the saved player record and the events sent on the way. Stat and ExpectStats
// hold one level's five stats as text, bar and colour, so a whole panel is checked in one table.
// The muzzle helpers read the effect's name off a gun model, whether it is the viewer's or the
// hall's. Most tests use the ViewerTest fixture, but the report test builds its own world because
// it counts what the peer stored in its database.
struct Stat {
    const char* text;
    float slider;
    bool bonus;
};

// The slider may be unset, in which case the text and colour alone are checked. The bar is
// compared to 1e-6, so expected values need about seven digits.
void ExpectStat(const engine::Ref<engine::Text>& text, const engine::Ref<engine::Slider>& slider, const Stat& want,
                const char* what)
{
    SCOPED_TRACE(what);
    EXPECT_EQ(Text(text), want.text);
    if (slider.Get()) {
        EXPECT_NEAR(slider.Get()->value(), want.slider, 1e-6f);
    }
    const engine::Color c = text.Get()->color();
    // The bonus colour is read from the panel and not written here, so a restyled panel does not
    // break the tests. Plain text is recognised by full red and blue.
    const engine::Color bonus = Panel().HaveMountingsTagColor;
    if (want.bonus) {
        EXPECT_FLOAT_EQ(c.g, bonus.g);
    } else {
        EXPECT_FLOAT_EQ(c.r, 1.0f);
        EXPECT_FLOAT_EQ(c.b, 1.0f);
    }
}

/// damage, fire rate, capacity, accuracy, reload.
void ExpectStats(const Stat (&s)[5])
{
    GunPropertyView& p = Panel();
    ExpectStat(p.ShangHaiText, p.ShangHaiSlider, s[0], "damage");
    ExpectStat(p.SheSuText, p.SheSuSlider, s[1], "fire rate");
    ExpectStat(p.RongLiangText, p.RongLiangSlider, s[2], "capacity");
    ExpectStat(p.JingZhuDuText, p.JingZhunDuSlider, s[3], "accuracy");
    ExpectStat(p.HuanDanSuDuText, p.HuanDanSuDuSlider, s[4], "reload");
}

// Relies on the Seed defaults for the best level, 18, and the equipped level, 12; the four pieces
// give bonuses to damage, fire rate, capacity and reload but leave accuracy alone.
Seed Best18Equipped12()
{
    Seed seed;
    seed.bag = Bag({12});
    seed.equipPendants = "300013|300025|300033|0|300053|0";
    seed.totalPendants = "300013_1|300025_1|300033_1|300053_1";
    return seed;
}

TEST_F(ViewerTest, StepsThroughLevelsShowsBonusesOnTheEquippedGunAndEquipsWithUse)
{
    Boot(Best18Equipped12());
    // Recorded from before the viewer opens, so calls.back() is the latest preview request.
    // Argument 0 is the level and argument 1 tells whether it is shown as locked.
    EventRecorder preview(GameEvent::PREVIEW_WEAPON);
    OpenViewer();
    EXPECT_EQ(Text(Panel().LevelText), "12");
    // With the pieces, damage is 21.3 × 1.18 = 25.134, shown as 25 with a bar of 25.134 / 1000.
    // Reload is 1.9 × 0.87 = 1.653 s, and its bar is (3.5 − 1.653) / 3.5 = 0.5277, so a shorter
    // reload fills more of it. Accuracy also runs backwards: 1 − 0.8 / 5 = 0.84.
    ExpectStats({{"25", 0.025134f, true},
                 {"791.9999", 0.7919999f, true},
                 {"40", 0.4f, true},
                 {"0.8", 0.84f, false},
                 {"1.653", 0.5277143f, true}});
    EXPECT_EQ(Text(Panel().GunOutPutText), "产出：10.2K");
    EXPECT_TRUE(Shown("SelectGun/UsingButton"));
    EXPECT_FALSE(Shown("SelectGun/UseButton"));
    ASSERT_NE(Panel().GetWeapon(), nullptr);
    EXPECT_TRUE(Panel().GetWeapon()->name().ends_with("_UI"));

    // 12 + 6 = 18, the best level owned. It is not the equipped one, so its stats are the plain
    // table values without any bonus.
    for (int i = 0; i < 6; ++i) ASSERT_TRUE(world->Tap("SelectGun/SwitchRightButton"));
    EXPECT_EQ(Text(Panel().LevelText), "18");
    ExpectStats({{"272", 0.2723f, false},
                 {"70", 0.07f, false},
                 {"6", 0.06f, false},
                 {"2.5", 0.5f, false},
                 {"3.4", 0.0285714f, false}});
    EXPECT_TRUE(Shown("SelectGun/UseButton"));

    // One step past the best level: the stats are hidden and the bars empty, but the output is
    // still shown.
    ASSERT_TRUE(world->Tap("SelectGun/SwitchRightButton"));
    EXPECT_EQ(Text(Panel().LevelText), "19");
    EXPECT_TRUE(Shown("SelectGun/LockButton"));
    for (const auto& t :
         {Panel().ShangHaiText, Panel().SheSuText, Panel().RongLiangText, Panel().JingZhuDuText, Panel().HuanDanSuDuText}) {
        EXPECT_EQ(Text(t), "???");
    }
    EXPECT_EQ(Panel().ShangHaiSlider.Get()->value(), 0.0f);
    EXPECT_EQ(Text(Panel().GunOutPutText), "产出：1.3M");
    ASSERT_FALSE(preview.calls.empty());
    EXPECT_EQ(engine::ArgUInt(preview.calls.back(), 0), 19u);
    EXPECT_TRUE(engine::ArgBool(preview.calls.back(), 1));
    // The silhouette: every mesh renderer keeps its material count, all of them the black mask.
    int renderers = 0;
    for (engine::MeshRenderer* r : Panel().GetWeapon()->GetComponentsInChildren<engine::MeshRenderer>(true)) {
        ++renderers;
        // An empty list would let the loop below pass without checking a material, and the count
        // after it guards the same way against a model without renderers.
        ASSERT_FALSE(r->sharedMaterials().empty());
        for (const auto& m : r->sharedMaterials()) {
            ASSERT_NE(m, nullptr);
            EXPECT_EQ(m->shaderName(), "Unlit/BlackMask");
        }
    }
    EXPECT_GE(renderers, 4);

    ASSERT_TRUE(world->Tap("SelectGun/CloseButton"));
    world->RunFrames(30);
    EXPECT_FALSE(Viewer()->IsActive());
    // Closing without Use sends the equipped level again, so the hall goes back from the previewed
    // 19 to 12.
    EXPECT_EQ(engine::ArgUInt(preview.calls.back(), 0), 12u);
    EXPECT_EQ(gametest::GameWorld::Find("GunViewerCamera"), nullptr) << "the preview goes with the viewer";

    // Use on 18 equips it and closes.
    OpenViewer();
    // The viewer reopens on the equipped 12 and not on the level last looked at, so it takes six
    // steps again.
    for (int i = 0; i < 6; ++i) ASSERT_TRUE(world->Tap("SelectGun/SwitchRightButton"));
    ASSERT_TRUE(world->Tap("SelectGun/UseButton"));
    world->RunFrames(30);
    EXPECT_EQ(Rec().CurEquipId, 18u);
    EXPECT_EQ(engine::ArgUInt(preview.calls.back(), 0), 18u);
    EXPECT_FALSE(engine::ArgBool(preview.calls.back(), 1));
    EXPECT_FALSE(Viewer()->IsActive());
    OpenViewer();
    EXPECT_EQ(Text(Panel().LevelText), "18");
    // The bonuses follow the equipped gun: 272.3 × 1.18 = 321.314 for damage, 70 × 1.32 = 92.4 for
    // fire rate and 3.4 × 0.87 = 2.958 for reload.
    ExpectStats({{"321", 0.321314f, true},
                 {"92.39999", 0.09239999f, true},
                 {"8", 0.08f, true},
                 {"2.5", 0.5f, false},
                 {"2.958", 0.1548571f, true}});
    // Back on 12, which is no longer equipped, the same level that read 25 and 791.9999 at the
    // start now shows its plain 21 and 600.
    for (int i = 0; i < 6; ++i) ASSERT_TRUE(world->Tap("SelectGun/SwitchLeftButton"));
    ExpectStats({{"21", 0.0213f, false},
                 {"600", 0.6f, false},
                 {"30", 0.3f, false},
                 {"0.8", 0.84f, false},
                 {"1.9", 0.4571429f, false}});
}

TEST_F(ViewerTest, SwitchesHideAtTheEndsOfTheTable)
{
    Seed seed;
    seed.best = 40;
    seed.equipped = 1;
    Boot(seed);
    OpenViewer();
    EXPECT_FALSE(Shown("SelectGun/SwitchLeftButton"));
    EXPECT_TRUE(Shown("SelectGun/SwitchRightButton"));
    // 1 + 39 = 40, the last row of the table, where the right button hides in turn.
    for (int i = 0; i < 39; ++i) ASSERT_TRUE(world->Tap("SelectGun/SwitchRightButton", 1));
    EXPECT_EQ(Text(Panel().LevelText), "40");
    EXPECT_FALSE(Shown("SelectGun/SwitchRightButton"));
    EXPECT_TRUE(Shown("SelectGun/SwitchLeftButton"));
}

TEST_F(ViewerTest, TheGoldChipRaisesEveryTickOfTheEquippedLevelOnly)
{
    Seed seed;
    seed.best = 11;
    seed.equipped = 11;
    // Bag slots 0 and 1 hold the equipped level 11 and slot 2 holds level 10, which must not
    // profit from the chip in the last pendant slot.
    seed.bag = Bag({11, 11, 10});
    seed.equipPendants = "0|0|0|0|0|300065";
    seed.totalPendants = "300065_1";
    Boot(seed);
    EventRecorder ticks(EventName::EVENT_ROLE_OUTPUT);
    OpenViewer();
    // 7680 is shown as 7.6K: the second decimal is cut off, not rounded up to 7.7K.
    EXPECT_EQ(Text(Panel().GunOutPutText), "产出：7.6K");
    EXPECT_FLOAT_EQ(Panel().GunOutPutText.Get()->color().g, Panel().HaveMountingsTagColor.g);
    ASSERT_TRUE(world->Tap("SelectGun/CloseButton"));
    world->RunSeconds(5.5);
    std::map<uint32_t, std::string> bySlot;
    // Later ticks overwrite earlier ones for the same slot. A slot that never ticked reads as an
    // empty string and fails the comparison below.
    for (const auto& args : ticks.calls) bySlot[engine::ArgUInt(args, 0)] = engine::ArgDecimal(args, 1).ToString();
    EXPECT_EQ(bySlot[0], "7680");
    EXPECT_EQ(bySlot[1], "7680");
    EXPECT_EQ(bySlot[2], "2560");
}

// Gives the name of the last child under the muzzle node without its "(Clone)" ending, or an empty
// string when the gun, the node or the effect is missing.
std::string MuzzleFxOf(engine::GameObject* gun)
{
    engine::Transform* node = gun ? gun->transform()->Find("Body/muzzleFX") : nullptr;
    if (!node || node->children().empty()) return "";
    const std::string name = node->children().back()->gameObject()->name();
    return name.substr(0, name.find('('));  // "blaze_3(Clone)"
}

std::string MuzzleFx()
{
    return MuzzleFxOf(Panel().GetWeapon());
}

TEST_F(ViewerTest, ThePickerPreviewsAnEffectAndUseEquipsIt)
{
    Seed seed;
    // Best is 30 so that the sniper rifle reached at the end is an unlocked level.
    seed.best = 30;
    seed.equipped = 18;
    seed.bag = Bag({18});
    Boot(seed);
    OpenViewer();
    Mix().SetUnlockWeaEff("200002");
    EXPECT_EQ(GameDB::Instance().PlayerKVProxy->Get("NGEU"), "200002");
    EXPECT_TRUE(Shown("SelectGun/GunFireButton/GunFireNewTag"));
    ASSERT_TRUE(world->Tap("SelectGun/GunFireButton"));
    auto* picker = PanelManager::Instance()->GetWindow<SelectFireWin>();
    // The rows are not there right after the tap, so the test waits for the cell before touching
    // it.
    ASSERT_TRUE(world->RunUntil([&] { return EffectCell(200002) != nullptr; }, 300, "the picker's rows"));
    ASSERT_TRUE(EffectCell(200002)->NewTag.Get()->activeSelf());

    // Tapping a cell previews it and drops its new tag.
    ASSERT_TRUE(world->Tap(PathOf(EffectCell(200002)->gameObject())));
    EXPECT_EQ(picker->CurViewFireId(), 200002u);
    EXPECT_EQ(MuzzleFx(), "blaze_3");
    EXPECT_EQ(GameDB::Instance().PlayerKVProxy->Get("NGEU"), "");
    EXPECT_FALSE(Shown("SelectGun/GunFireButton/GunFireNewTag"));
    // Closed without Use: the equipped effect goes back on.
    ASSERT_TRUE(world->Tap("SelectFire/Panel/CloseButton"));
    world->RunFrames(40);
    EXPECT_EQ(MuzzleFx(), "standard_3");
    EXPECT_EQ(Rec().UnlockWeaEffL, "200001|200002");
    // A preview changes the model but not the saved effect; the new id was added to the unlocked
    // list by SetUnlockWeaEff.
    EXPECT_EQ(Rec().WeaEffId, 200001u);

    // A locked effect shows the Lock button and leaves the model as it is.
    ASSERT_TRUE(world->Tap("SelectGun/GunFireButton"));
    ASSERT_TRUE(world->RunUntil([&] { return EffectCell(200003) != nullptr; }, 300, "the picker's rows"));
    ASSERT_TRUE(world->Tap(PathOf(EffectCell(200003)->gameObject())));
    EXPECT_TRUE(Shown("SelectFire/Panel/LockButton"));
    EXPECT_EQ(MuzzleFx(), "standard_3");

    ASSERT_TRUE(world->Tap(PathOf(EffectCell(200002)->gameObject())));
    ASSERT_TRUE(world->Tap("SelectFire/Panel/UseButton"));
    // Use saves the effect at once and leaves the picker open, unlike the viewer's own Use button,
    // which closes the viewer.
    EXPECT_EQ(Rec().WeaEffId, 200002u);
    ASSERT_TRUE(world->Tap("SelectFire/Panel/CloseButton"));
    world->RunFrames(40);
    // 18 − 7 = 11 and then 11 + 19 = 30. The chosen effect follows to the other guns, and the
    // number after blaze_ changes with the gun shown: 3 on 18, 4 on 11, 5 on 30.
    for (int i = 0; i < 7; ++i) ASSERT_TRUE(world->Tap("SelectGun/SwitchLeftButton"));  // 11, a revolver
    EXPECT_EQ(MuzzleFx(), "blaze_4");
    for (int i = 0; i < 19; ++i) ASSERT_TRUE(world->Tap("SelectGun/SwitchRightButton"));  // 30, a sniper rifle
    EXPECT_EQ(MuzzleFx(), "blaze_5");

    // Closing the viewer puts the equipped gun back in the hall, with the effect chosen above.
    ASSERT_TRUE(world->Tap("SelectGun/CloseButton"));
    world->RunFrames(40);
    EXPECT_EQ(Rec().WeaEffId, 200002u);
    SceneControl* scene = SceneControl::instance();
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(scene->currentWeaponBehaviour(), nullptr);
    // The hall's gun is a different object from the viewer's model, so it is read through the
    // scene.
    EXPECT_EQ(MuzzleFxOf(scene->currentWeaponBehaviour()->gameObject()), "blaze_3");
}

TEST_F(ViewerTest, TheModelsTextureFollowsThePictureOnScreen)
{
    Boot(Best18Equipped12());
    OpenViewer();
    // Looks the texture up anew on each call, so a texture replaced after a resize is the one
    // measured; a missing texture counts as 0 × 0.
    auto size = [] {
        const auto& texture = Panel().PreviewTexture();
        return texture ? glm::ivec2(texture->width(), texture->height()) : glm::ivec2(0);
    };
    const glm::ivec2 full = size();
    ASSERT_GT(full.x, 0);
    EXPECT_LT(full.x * full.y, engine::Screen::width() * engine::Screen::height() / 4)
        << "the picture's size, not the screen's";
    const engine::Rect picture = Panel().ModelImage.Get()->rectTransform()->rect();
    EXPECT_NEAR(static_cast<float>(full.x) / static_cast<float>(full.y), picture.width / picture.height, 0.02f);
    const int w = engine::Screen::width(), h = engine::Screen::height();
    engine::Screen::SetSize(w / 2, h / 2);
    world->RunFrames(3);
    // One pixel of slack, because halving an odd size has to round.
    EXPECT_NEAR(size().x, full.x / 2, 1);
    EXPECT_NEAR(size().y, full.y / 2, 1);
    // The screen size is global state, so it is put back, and the texture has to return to exactly
    // its first size.
    engine::Screen::SetSize(w, h);
    world->RunFrames(3);
    EXPECT_EQ(size(), full);
}

/// The reports of one type the peer stored.
int64_t LogsOfType(gametest::GameWorld& world, const char* type)
{
    // The frames let pending reports be sent, and the wait lets the requests finish; counting
    // earlier could miss a report still on its way.
    world.RunFrames(2);
    HttpViaWebRequest::WaitIdle(HttpViaWebRequest::Timeout() + std::chrono::seconds(5));
    sqlite3* db = nullptr;
    const std::string file = (world.dataDir() / "server.db").string();
    // Stays -1 when the database cannot be opened or the query fails, so callers can tell that
    // from a true count of 0.
    int64_t n = -1;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM logs WHERE log_type = ?1", -1, &stmt, nullptr);
        sqlite3_bind_text(stmt, 1, type, -1, SQLITE_STATIC);
        if (stmt && sqlite3_step(stmt) == SQLITE_ROW) n = sqlite3_column_int64(stmt, 0);
        // The statement is finalized before the connection closes, since sqlite3_close refuses
        // while one is open. Both calls accept null, which covers a failed open or prepare.
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return n;
}

TEST(ViewerReports, EachOpeningReportsTheAttachmentScreenOnce)
{
    // A world with the default options, peer included, because the reports are counted in the
    // server.db the peer writes.
    gametest::GameWorld world;
    ASSERT_TRUE(world.BootToHall());
    SeedPlayer(world, Best18Equipped12());
    GameDB::Instance().PlayerKVProxy->Set("MGS", "5");
    constexpr const char* kEnter = "Module:entermountings|";
    const int64_t before = LogsOfType(world, kEnter);
    // Stops here on -1; otherwise the before + 1 comparisons below would rest on a failed read.
    ASSERT_GE(before, 0);
    OpenViewer(world);
    // Moving between the tabs and the levels is still the same visit.
    ASSERT_TRUE(world.Tap("SelectGun/Tabs/ComposePendantToggle"));
    ASSERT_TRUE(world.Tap("SelectGun/Tabs/EquipPendantToggle"));
    ASSERT_TRUE(world.Tap("SelectGun/SwitchRightButton"));
    EXPECT_EQ(LogsOfType(world, kEnter), before + 1);
    ASSERT_TRUE(world.Tap("SelectGun/CloseButton"));
    world.RunFrames(40);
    // Closing the viewer sends no report of its own; the next opening does.
    EXPECT_EQ(LogsOfType(world, kEnter), before + 1);
    OpenViewer(world);
    EXPECT_EQ(LogsOfType(world, kEnter), before + 2);
}

TEST_F(ViewerTest, ThePickerOpensAtTheEquippedEffectsRow)
{
    // Rows count from 0 and start at 200001, so 200008 sits in row 7. 299999 is in no row and
    // falls back to row 0.
    const std::pair<uint32_t, int> cases[] = {{200008, 7}, {299999, 0}};
    for (auto [fx, row] : cases) {
        Seed seed;
        seed.fx = fx;
        seed.unlockedFx = "200001|200008";
        Boot(seed);
        OpenViewer();
        ASSERT_TRUE(world->Tap("SelectGun/GunFireButton"));
        world->RunSeconds(1.0);
        auto* list = PanelManager::Instance()->GetWindow<SelectFireWin>()->GetUI()->LoopVerticalScroll.Get();
        const auto cells = list->visibleCells();
        ASSERT_FALSE(cells.empty());
        bool shown = false;
        // Several rows are visible at once, so the wanted one may be anywhere among them; the
        // front index checked below tells whether the list really scrolled.
        for (const auto& [index, cell] : cells) shown = shown || index == row;
        EXPECT_TRUE(shown) << fx;
        if (row == 0) {
            EXPECT_EQ(cells.front().first, 0) << "an id the catalog lacks starts at the top";
        }
        if (row == 7) {
            EXPECT_GT(cells.front().first, 0) << "scrolled towards the equipped row";
        }
        // Ends this game before the next Boot, as GameDB and PanelManager are reached through
        // process-wide instances.
        world.reset();
    }
}

}  // namespace
