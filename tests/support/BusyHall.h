#pragma once
// The busy hall of the hall benchmarks, on the 640 x 1200 bench screen: the booted game on its hall
// with the top bar, twelve producing slots on the merge board, three merge animations kept
// running, a 20-icon reward fly and a message box open over it all. With every widget on, the
// hall's red dots and tags show, a hall tip is always on show, the gold rain falls and the
// equipped gun turns in 3D as under a finger.

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

#include "tests/support/BenchScreen.h"

#include "battle/scene/SceneControl.h"
#include "battle/weapon/WeaponBase.h"
#include "collection/economy/BagItem.h"
#include "collection/board/GunBagView.h"
#include "collection/board/GunMixTempView.h"
#include "collection/guide/PlayerGuideProxy.h"
#include "collection/economy/PlayerMixProxy.h"
#include "data/player/ClientDataManager.h"
#include "data/player/GameDB.h"
#include "data/player/LogicUtil.h"
#include "data/player/PlayerBaseProxy.h"
#include "data/player/PlayerSimpleData.h"
#include "framework/services/EventManger.h"
#include "framework/services/EventName.h"
#include "framework/ui/PanelManager.h"
#include "framework/ui/UITools.h"
#include "framework/ui/WindowRegistry.h"
#include "framework/ui/windows/MessageCloseWin.h"
#include "hall/screen/HallWin.h"

namespace gametest {

class BusyHall {
public:
    BusyHall(Draw draw, bool everyWidget) : screen(draw), mEveryWidget(everyWidget)
    {
        if (!screen.BootToHall()) return;
        GameWorld& world = screen.world();
        ClientDataManager::Instance().SimpleData->GuideStep = 5;
        GameDB::Instance().PlayerGuideProxy->RestoreTarget();
        mHall = PanelManager::Instance()->GetWindow<HallWin>();
        mBoard = mHall && mHall->mUIResView() ? mHall->mUIResView()->GunBagView.Get() : nullptr;
        if (!mBoard) {
            screen.Fail("no merge board in the hall");
            return;
        }
        // The frame shows one pop-up: a player at the top level who owns the top gun opens no
        // level-up or new-gun window for the merges below. Levels gained outside a merge open no
        // window of their own.
        ClientDataManager::Instance().SimpleData->MyGunMaxLevel = kTopGun;
        GameDB::Instance().PlayerBaseProxy->AddExp(engine::Decimal::MaxValue);
        PlayerMixProxy& mix = *GameDB::Instance().PlayerMixProxy;
        for (int i = 0; i < GunBagView::kCellCount; ++i) {
            BagItem* item = mix.GetBagByIndex(i);
            item->IsUnlock = true;
            item->Birth(static_cast<uint32_t>(1 + i / 2));
            item->BeginOutput(false);
        }
        mBoard->RefreAllData();
        mBoard->UpdateGridGroup();
        if (mEveryWidget) {
            EventManger& bus = EventManger::Instance();
            bus.Trigger(EventName::EVENT_SIGN_TIP, {engine::Value(true)});
            bus.Trigger(EventName::EVENT_LUCKY_TIP, {engine::Value(true)});
            bus.Trigger(EventName::EVENT_TASK_TIP, {engine::Value(true), engine::Value(true)});
            bus.Trigger(EventName::EVENT_SUPPLY_OUTPUT_BEGIN);
        }
        UITools::ShowMsgClose("MsgQuit", nullptr, nullptr);
        world.RunFrames(30);
        if (!CheckScene()) return;
        if (!screen.StartDrawing()) return;
        if (screen.gl()) screen.WarmUp(60, [this] { Frame(); });
        CheckScene();
    }

    static constexpr uint32_t kTopGun = 30;
    BenchScreen screen;

    /// Keeps three merges and one reward fly going (and, with every widget, a tip on show and the
    /// gun turning), then runs one frame.
    void Frame()
    {
        PlayerMixProxy& mix = *GameDB::Instance().PlayerMixProxy;
        for (int pair = 0; pair < 3; ++pair) {
            GunMixTempView* overlay = mPairOverlay[pair].Get();
            if (overlay && overlay->IsPlayAni()) continue;
            BagItem* a = mix.GetBagByIndex(2 * pair);
            BagItem* b = mix.GetBagByIndex(2 * pair + 1);
            if (b->GunId() >= kTopGun) {
                b->Birth(1);
                b->BeginOutput(false);
                a->Birth(1);
                a->BeginOutput(false);
            }
            mBoard->MixSameGun(2 * pair, 2 * pair + 1);
            mPairOverlay[pair] = mBoard->MixTempViews().back();
            // The merged-away slot gets the new level at once, so all twelve keep producing.
            a->Birth(b->GunId());
            a->BeginOutput(false);
            mBoard->RefreshItem(2 * pair);
        }
        if (mEveryWidget) {
            if (!mHall->HallTipTimer()) {
                EventManger& bus = EventManger::Instance();
                bus.Trigger(EventName::EVENT_PUSH_HALL_TIP, {engine::Value(100010)});
                bus.Trigger(EventName::EVENT_TRIGGER_HALL_TIP);
            }
            if (SceneControl* director = SceneControl::instance()) {
                if (auto* gun = dynamic_cast<WeaponBase*>(director->currentWeaponBehaviour())) gun->RotateBody(2.0f);
            }
        }
        if (!mFlying) {
            mFlying = true;
            LogicUtil::PlayFlyEffect(CurrentType{}, engine::Decimal(1000), glm::vec3(0.0f), [this] { mFlying = false; });
        }
        screen.Frame();
    }

    /// Slots producing now (all twelve while the scene holds).
    static int Producing()
    {
        int n = 0;
        for (const auto& item : GameDB::Instance().PlayerMixProxy->BagItems()) n += item->IsTick() ? 1 : 0;
        return n;
    }

    /// Fails the set-up when the screen is not the scene the benchmarks name: the hall, its top bar
    /// and the one message box open and no other window (a level-up or new-gun window the merges
    /// opened would add its dim and panel), all twelve slots producing; false when it failed.
    bool CheckScene()
    {
        if (!screen.ok()) return false;
        static constexpr const char* kOpen[] = {"HallWin", "TopPlayerInfoWin", "MessageCloseWin"};
        std::string wrong;
        for (const WindowRegistry::Row& row : WindowRegistry::Rows()) {
            const UIWindow* w = PanelManager::Instance()->GetWindowByName(row.controller);
            const bool open = w && w->IsActive();
            const bool named = std::find_if(std::begin(kOpen), std::end(kOpen), [&row](const char* name) {
                                   return std::string_view(name) == row.controller;
                               }) != std::end(kOpen);
            if (open != named)
                wrong += std::string(wrong.empty() ? "" : ", ") + row.controller + (open ? " open" : " not open");
        }
        if (Producing() != GunBagView::kCellCount) {
            wrong += std::string(wrong.empty() ? "" : ", ") + std::to_string(Producing()) + " slots producing";
        }
        return wrong.empty() || screen.Fail("not the busy hall: " + wrong);
    }

private:
    bool mEveryWidget;
    HallWin* mHall = nullptr;
    GunBagView* mBoard = nullptr;
    bool mFlying = false;
    engine::Ref<GunMixTempView> mPairOverlay[3];
};

/// Times a busy hall's frames (Hall is a BusyHall kept from one call to the next).
template <class Hall>
void BusyHallFrames(benchmark::State& state, Draw draw)
{
    Hall& hall = Kept<Hall>(draw);
    if (!Usable(state, hall.screen)) return;
    TimeFrames(state, hall.screen, [&hall] { hall.Frame(); });
    state.counters["producing"] = Hall::Producing();
    // The frames measured were the scene's only while it still holds.
    if (!hall.CheckScene()) state.SkipWithError(hall.screen.error().c_str());
}

}  // namespace gametest
