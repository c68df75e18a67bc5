#pragma once
// The booted game on the hall with a seeded record (best gun, bag, gold, diamonds, player level)
// and the shop or the timed props opened as the hall's buttons open them; rows are found on the
// looping lists, scrolled to with drags and tapped through the real pointer input.

#include "tests/support/GameWorld.h"
#include "tests/support/PointerRows.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "activities/store/PrivilegeItem.h"
#include "activities/store/ShopItem.h"
#include "activities/store/ShopWin.h"
#include "activities/store/TimePropItemView.h"
#include "activities/store/TimePropWin.h"
#include "collection/economy/BagItem.h"
#include "collection/economy/PlayerMixProxy.h"
#include "collection/economy/PlayerPrivilegeProxy.h"
#include "collection/economy/PlayerShopProxy.h"
#include "data/config/AppConst.h"
#include "data/player/ClientDataManager.h"
#include "data/player/GameDB.h"
#include "data/player/PlayerBaseProxy.h"
#include "data/player/PlayerSimpleData.h"
#include "engine/core/GameObject.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/ui/widgets/LoopScrollRect.h"
#include "engine/ui/text/Text.h"
#include "framework/ui/PanelManager.h"
#include "framework/ui/windows/MessageCloseBhvr.h"
#include "framework/ui/windows/MessageCloseWin.h"
#include "framework/ui/windows/ToastBhvr.h"
#include "framework/ui/windows/ToastWin.h"
#include "hall/rewards/CommonRewardWin.h"
#include "tests/support/WorldQueries.h"

namespace storetest {

using gametest::Rec;
inline PlayerBaseProxy& Base()
{
    return *GameDB::Instance().PlayerBaseProxy;
}
inline PlayerMixProxy& Mix()
{
    return *GameDB::Instance().PlayerMixProxy;
}
inline PlayerShopProxy& Shop()
{
    return *GameDB::Instance().PlayerShopProxy;
}
inline PlayerPrivilegeProxy& Privilege()
{
    return *GameDB::Instance().PlayerPrivilegeProxy;
}

template <class W>
W* Win()
{
    return PanelManager::Instance()->GetWindow<W>();
}

/// What the record holds when a case starts.
struct Seed {
    uint32_t best = 10;
    std::vector<uint32_t> bag = {10, 10, 8};
    int unlocked = 6;
    int64_t gold = 1000;
    uint64_t diamonds = 50;
    uint32_t level = 3;
};

/// Writes the seed into the booted game's record and wallet.
inline void ApplySeed(gametest::GameWorld& world, const Seed& seed)
{
    Rec().MyGunMaxLevel = seed.best;
    Rec().CharLevel = seed.level;
    for (int i = 0; i < 12; ++i) {
        BagItem* slot = Mix().GetBagByIndex(i);
        slot->ClearGun();
        slot->IsUnlock = i < seed.unlocked;
        if (i < static_cast<int>(seed.bag.size()) && seed.bag[static_cast<size_t>(i)] != 0) {
            slot->Birth(seed.bag[static_cast<size_t>(i)]);
        }
    }
    Base().CostGold(Base().RealGold());
    Base().AddGold(engine::Decimal(seed.gold), false);
    Base().CostDiamond(Base().RealDiamond());
    Base().AddDiamond(seed.diamonds, false);
    Privilege().SortCsvData();
    world.RunFrames(2);
}

/// Makes the shop's offer timer draw `gun` as the free gun: the draw's range is pinned to that
/// many levels below the best gun for one tick, then put back.
inline void OfferFreeGun(uint32_t gun)
{
    const std::vector<int32_t> saved = AppConst::FreeGunRange;
    const int32_t below = static_cast<int32_t>(Rec().MyGunMaxLevel) - static_cast<int32_t>(gun);
    AppConst::FreeGunRange = {below, below};
    Shop().OnFreeGunTick();
    AppConst::FreeGunRange = saved;
}

class StoreWorld : public ::testing::Test {
protected:
    void SetUp() override
    {
        world = std::make_unique<gametest::GameWorld>(gametest::WithoutPeer());
        ASSERT_TRUE(world->BootToHall());
        world->FinishFirstRunGuide();
        // No free gun unless a case offers one (the day's first start may have drawn one).
        if (Shop().FreeGunId() != 0) Shop().UseFreeGun();
    }
    void TearDown() override { world.reset(); }

    void Apply(const Seed& seed) { ApplySeed(*world, seed); }

    /// Opens a window as the hall's buttons do and runs until its opening has ended.
    template <class W>
    W* Open(const char* controller)
    {
        W* win = Win<W>();
        EXPECT_NE(win, nullptr);
        if (!win) return nullptr;
        PanelManager::Instance()->GetWindowByName(controller)->Show();
        EXPECT_TRUE(world->RunUntil([win] { return win->IsActive() && win->isCanHide() && OpenDone(win); }, 300,
                                    "the window opens"));
        world->RunFrames(3);
        return win;
    }
    /// Seeds the record first, then opens the window.
    template <class W>
    W* Open(const char* controller, const Seed& seed)
    {
        Apply(seed);
        return Open<W>(controller);
    }
    /// A looping list of window W's view, by its field in the view; null while W has no view.
    template <class W, class Field>
    static engine::LoopScrollRect* ListOf(Field field)
    {
        W* win = Win<W>();
        auto* view = win ? win->mUIResView() : nullptr;
        return view ? (view->*field).Get() : nullptr;
    }
    static bool OpenDone(UIWindow* win)
    {
        UIBehavior* view = win->mUIRes();
        engine::Animator* animator = view ? view->Animator.Get() : nullptr;
        return !animator || animator->GetCurrentAnimatorStateInfo(0).name != "Open" ||
               animator->GetCurrentAnimatorStateInfo(0).normalizedTime >= 1.0f;
    }

    /// Taps an object through the pointer input.
    bool TapObject(engine::GameObject* object, int settle = 4) { return gametest::TapObject(*world, object, settle); }

    /// The row component of a list showing index, scrolled into full view; null when it never comes.
    template <class Row>
    Row* RowAt(engine::LoopScrollRect* list, int index)
    {
        return gametest::RowAt<Row>(*world, list, index);
    }

    /// Drags the list by dy screen pixels (positive: the finger moves up the screen) and lets it settle.
    void DragList(engine::LoopScrollRect* list, float dy) { gametest::DragList(*world, list, dy); }

    /// The text of the toast on screen ("" when none).
    static std::string Toast()
    {
        ToastWin* toast = Win<ToastWin>();
        if (!toast || !toast->IsActive()) return "";
        auto* view = dynamic_cast<ToastBhvr*>(toast->mUIRes());
        return view && view->Text ? view->Text->text() : "";
    }
    /// Waits for the toast to go by itself, so the next one can be read.
    void ClearToast()
    {
        ToastWin* toast = Win<ToastWin>();
        EXPECT_TRUE(world->RunUntil([toast] { return !toast || !toast->IsActive(); }, 600, "the toast goes"));
    }

    std::unique_ptr<gametest::GameWorld> world;
};

}  // namespace storetest
