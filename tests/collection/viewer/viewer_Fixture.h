#pragma once

// The booted game with the gun viewer a tap away: a player past the first-run guide whose record
// is set up the way a save would hold it (best gun, equipped gun, bag, attachments), read again by
// the proxies as at a start.

#include "tests/support/EventRecorder.h"
#include "tests/support/GameWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "collection/viewer/GunPropertyView.h"
#include "collection/economy/PlayerMixProxy.h"
#include "collection/pendant/PlayerPendantProxy.h"
#include "collection/viewer/SelectEffectItemView.h"
#include "collection/viewer/SelectFireWin.h"
#include "collection/viewer/SelectGunWin.h"
#include "data/player/CfgMuzzleFXProxy.h"
#include "data/player/ClientDataManager.h"
#include "data/player/GameDB.h"
#include "data/player/PlayerKVProxy.h"
#include "data/player/PlayerSimpleData.h"
#include "engine/core/GameObject.h"
#include "engine/ui/widgets/LoopScrollRect.h"
#include "engine/ui/widgets/Slider.h"
#include "engine/ui/text/Text.h"
#include "framework/ui/PanelManager.h"
#include "tests/support/WorldQueries.h"

namespace viewer_test {

using gametest::Rec;
using gametest::Shown;
inline PlayerMixProxy& Mix()
{
    return *GameDB::Instance().PlayerMixProxy;
}
inline PlayerPendantProxy& Pendants()
{
    return *GameDB::Instance().PlayerPendantProxy;
}

/// A bag text: the guns in slots 0.., four slots unlocked.
inline std::string Bag(std::initializer_list<uint32_t> guns)
{
    std::string text;
    std::vector<uint32_t> list(guns);
    for (int i = 0; i < 12; ++i) {
        const uint32_t gun = i < static_cast<int>(list.size()) ? list[static_cast<size_t>(i)] : 0;
        text += (i ? "|" : "") + std::to_string(i) + "," + std::to_string(gun) + ",0," + (i < 4 ? "True" : "False");
    }
    return text;
}

struct Seed {
    uint32_t best = 18;
    uint32_t equipped = 12;
    std::string bag;
    std::string equipPendants;
    std::string totalPendants;
    std::string unlockedFx = "200001";
    uint32_t fx = 200001;
};

/// Writes the seed into the record of a booted game and lets the proxies read it again, as they
/// would at the next start.
inline void SeedPlayer(gametest::GameWorld& world, const Seed& seed)
{
    world.FinishFirstRunGuide();
    PlayerSimpleData& rec = Rec();
    rec.MyGunMaxLevel = seed.best;
    rec.CurEquipId = seed.equipped;
    rec.BagItemsStr = seed.bag.empty() ? Bag({seed.equipped}) : seed.bag;
    rec.EquipPendantIdList = NullableString(seed.equipPendants);
    rec.TotalPendantIdList = NullableString(seed.totalPendants);
    rec.UnlockWeaEffL = seed.unlockedFx;
    rec.WeaEffId = seed.fx;
    Mix().Init();
    Pendants().Init();
    world.RunFrames(2);
}

inline SelectGunWin* Viewer()
{
    return PanelManager::Find<SelectGunWin>();
}

/// Taps the hall's gun button and waits for the viewer's view.
inline void OpenViewer(gametest::GameWorld& world)
{
    ASSERT_TRUE(world.Tap("Hall/SwitchGunButton"));
    ASSERT_TRUE(world.RunUntil([] { return Viewer() && Viewer()->IsActive() && Viewer()->GetUI(); }, 600, "the gun viewer"));
    world.RunFrames(3);
}

/// The path GameWorld::Find takes to an object.
inline std::string PathOf(engine::GameObject* go)
{
    std::string path = go->name();
    for (engine::Transform* t = go->transform()->parent(); t; t = t->parent()) path = t->gameObject()->name() + "/" + path;
    return path;
}

/// The picker's cell showing the effect id, or null.
inline SelectEffectItemView* EffectCell(uint32_t id)
{
    auto* win = PanelManager::Instance()->GetWindow<SelectFireWin>();
    auto* view = win ? win->GetUI() : nullptr;
    if (!view || !view->LoopVerticalScroll.Get()) return nullptr;
    for (const auto& [index, cell] : view->LoopVerticalScroll.Get()->visibleCells()) {
        auto* item = cell->GetComponent<SelectEffectItemView>();
        if (item && item->ShownId() == id) return item;
    }
    return nullptr;
}

inline GunPropertyView& Panel()
{
    return *Viewer()->GetUI()->GunPropertyView.Get();
}
inline std::string Text(const engine::Ref<engine::Text>& t)
{
    return t.Get() ? t.Get()->text() : "<none>";
}

class ViewerTest : public ::testing::Test {
protected:
    void Boot(const Seed& seed)
    {
        world = std::make_unique<gametest::GameWorld>(gametest::WithoutPeer());
        ASSERT_TRUE(world->BootToHall());
        SeedPlayer(*world, seed);
    }
    void OpenViewer() { viewer_test::OpenViewer(*world); }
    void TearDown() override { world.reset(); }

    std::unique_ptr<gametest::GameWorld> world;
};

}  // namespace viewer_test
