#pragma once
// The booted game on the hall with the merge board, a seeded bag, and a finger that presses,
// moves and lifts at points given in reference-canvas units around a cell or a board part.

#include "tests/support/GameWorld.h"
#include "tests/support/WorldQueries.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "collection/economy/BagItem.h"
#include "collection/board/GunBagItemView.h"
#include "collection/board/GunBagView.h"
#include "collection/HallHooks.h"
#include "hall/screen/HallWin.h"
#include "collection/guide/PlayerGuideProxy.h"
#include "collection/economy/PlayerMixProxy.h"
#include "data/player/ClientDataManager.h"
#include "data/player/GameDB.h"
#include "data/player/PlayerBaseProxy.h"
#include "data/player/PlayerSimpleData.h"
#include "engine/core/GameObject.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/ui/canvas/Camera.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/layout/RectTransform.h"
#include "engine/gfx/Sprite.h"
#include "engine/ui/text/Text.h"
#include "framework/services/EventManger.h"
#include "framework/services/EventName.h"
#include "framework/ui/PanelManager.h"
#include "framework/ui/UITools.h"
#include "hall/rewards/GunUnlockWin.h"
#include "hall/rewards/LevelUpWin.h"
#include "framework/ui/windows/ToastBhvr.h"
#include "framework/ui/windows/ToastWin.h"

namespace boardtest {

using gametest::Rec;

/// A slot to seed: a plain gun level, a closed box of a level, or empty.
struct Slot {
    int level = 0;
    bool box = false;
    BagGunBoxType boxType = BagGunBoxType::KongTou;
};
inline Slot Gun(int level)
{
    return {level, false};
}
inline Slot Box(int level, BagGunBoxType type = BagGunBoxType::KongTou)
{
    return {level, true, type};
}
inline Slot Empty()
{
    return {0, false};
}

/// Writes the slots into the bag, the first `unlocked` unlocked and every other cell empty, the
/// way the bag's own operations leave them: plain guns producing, boxes closed, then the bag's
/// change event (the top bar's output follows it). The board shows them once it refreshes.
inline void WriteSlots(const std::vector<Slot>& slots, int unlocked)
{
    PlayerMixProxy& mix = *GameDB::Instance().PlayerMixProxy;
    for (int i = 0; i < GunBagView::kCellCount; ++i) {
        BagItem* item = mix.GetBagByIndex(i);
        item->ClearGun();
        item->IsUnlock = i < unlocked;
        if (i >= static_cast<int>(slots.size()) || slots[i].level == 0) continue;
        if (slots[i].box) {
            item->ToActiving(static_cast<uint32_t>(slots[i].level), slots[i].boxType);
        } else {
            item->Birth(static_cast<uint32_t>(slots[i].level));
            item->BeginOutput(false);
        }
    }
    EventManger::Instance().Trigger(EventName::EVENT_GUN_DATE_CHANGE);
}

/// Puts the booted hall past every first-run step: the guide's hand on the battle button goes away.
inline void PutPastTheFirstRun()
{
    ClientDataManager::Instance().SimpleData->GuideStep = 5;
    if (auto guide = GameDB::Instance().PlayerGuideProxy) {
        guide->RestoreTarget();
        guide->IsInGuide = false;
    }
}

class BoardWorld : public ::testing::Test {
protected:
    void SetUp() override
    {
        world = std::make_unique<gametest::GameWorld>(gametest::WithoutPeer());
        ASSERT_TRUE(world->BootToHall());
        PutPastTheFirstRun();
        // Guns up to level 30 owned before: a merge here opens no new-gun pop-up over the board.
        Rec().MyGunMaxLevel = 30;
        world->RunFrames(2);
        hall = PanelManager::Instance()->GetWindow<HallWin>();
        ASSERT_NE(hall, nullptr);
        ASSERT_NE(hall->mUIResView(), nullptr);
        board = hall->mUIResView()->GunBagView.Get();
        ASSERT_NE(board, nullptr);
        ASSERT_TRUE(board->IsShow());
    }
    void TearDown() override
    {
        HallHooks::Table().freeGunUpWin = nullptr;
        HallHooks::Table().freeGoldWin = nullptr;
        world.reset();
    }

    static PlayerMixProxy& Mix() { return *GameDB::Instance().PlayerMixProxy; }
    static PlayerBaseProxy& Base() { return *GameDB::Instance().PlayerBaseProxy; }

    /// Writes the slots (the first `unlocked` unlocked) and shows them on the board.
    void Seed(const std::vector<Slot>& slots, int unlocked)
    {
        ClosePopUps();
        WriteSlots(slots, unlocked);
        board->RefreAllData();
        board->UpdateGridGroup();
        world->RunFrames(3);  // the grid lays the cells out
    }

    /// Closes the new-gun and level-up pop-ups an earlier merge opened over the board.
    void ClosePopUps()
    {
        auto close = [this](UIWindow* win) {
            if (!win || !win->IsActive()) return;
            win->Hide();
            world->RunUntil([win] { return !win->IsBindUI(); }, 200, "the pop-up closes");
        };
        close(PanelManager::Instance()->GetWindow<GunUnlockWin>());
        close(PanelManager::Instance()->GetWindow<LevelUpWin>());
    }

    /// Slot levels in index order (0 empty, negative a closed box).
    std::vector<int> Levels(int count) const
    {
        std::vector<int> out;
        for (int i = 0; i < count; ++i) {
            BagItem* item = Mix().GetBagByIndex(i);
            out.push_back(item->IsInActiving() ? -static_cast<int>(item->GunId()) : static_cast<int>(item->GunId()));
        }
        return out;
    }

    /// The picture a slot's cell must show: its gun's icon, its box's picture, or none.
    static std::string SlotPicture(const BagItem& slot)
    {
        if (!slot.IsHaveGun()) return "";
        if (slot.IsInActiving()) {
            switch (slot.ActiveSupplyType()) {
            case BagGunBoxType::KongTou:
            case BagGunBoxType::Stage: return "image/chest1";
            case BagGunBoxType::Shop: return "image/chest2";
            default: return "image/chest3";
            }
        }
        char path[32];
        std::snprintf(path, sizeof path, "icon/gun/gun_%02u", slot.GunId());
        return path;
    }
    /// What a cell's picture shows: the path end of its sprite, "" while hidden, "(empty)" while
    /// its icon is still loading.
    static std::string CellPicture(GunBagItemView* cell)
    {
        engine::Image* icon = cell->Icon.Get();
        if (!icon || !icon->gameObject()->activeSelf()) return "";
        if (!icon->sprite() || icon->sprite() == UITools::EmptyIcon) return "(empty)";
        return icon->sprite()->spriteName();
    }
    /// Every shown picture is its slot's own or still loading, every frame until the flights have
    /// landed and the icons loaded; then every picture is its slot's.
    void ExpectSlotPictures(int count)
    {
        auto check = [&](bool settled) {
            for (int i = 0; i < count; ++i) {
                GunBagItemView* cell = board->Item(i);
                if (!settled && (cell->Icon->color().a < 1.0f || cell->MoveImage()->gameObject()->activeSelf()))
                    continue;  // in flight: the move picture shows the former one
                const std::string want = SlotPicture(*Mix().GetBagByIndex(i));
                const std::string shown = CellPicture(cell);
                const bool ok = want.empty() ? shown.empty()
                                             : (!shown.empty() && shown != "(empty)" && want.ends_with(shown)) ||
                                                   (!settled && shown == "(empty)");
                EXPECT_TRUE(ok) << "cell " << i << " shows \"" << shown << "\" for \"" << want << "\"";
                if (!ok) return false;
            }
            return true;
        };
        for (int frame = 0; frame < 120; ++frame) {
            if (!check(false)) return;
            world->RunFrames(1);
        }
        check(true);
    }

    /// Screen point of a rectangle's centre moved by (dx, dy) reference units.
    static glm::vec2 PointOn(const engine::RectTransform* rect, float dx = 0.0f, float dy = 0.0f)
    {
        glm::vec3 corners[4];
        rect->GetWorldCorners(corners);
        const engine::Camera* camera = PanelManager::Instance()->GetGuiCamera();
        const glm::vec3 a = camera->WorldToScreenPoint(corners[0]);
        const glm::vec3 c = camera->WorldToScreenPoint(corners[2]);
        const engine::Rect r = rect->rect();
        const float ppu = (c.x - a.x) / r.width;  // screen pixels per reference unit
        return {(a.x + c.x) * 0.5f + dx * ppu, (a.y + c.y) * 0.5f + dy * ppu};
    }
    engine::RectTransform* CellRect(int i) const { return board->Item(i)->RectTransform(); }

    /// Presses on a cell, moves the finger to `to` in a few steps and keeps it down.
    void PressAndMove(int cell, const glm::vec2& to)
    {
        const glm::vec2 from = PointOn(CellRect(cell));
        world->host().PointerDown(from);
        world->RunFrames(1);
        for (int s = 1; s <= 6; ++s) {
            world->host().PointerMove(from + (to - from) * (static_cast<float>(s) / 6.0f));
            world->RunFrames(1);
        }
    }
    /// A whole drag from a cell to a point, released there.
    void DragCellTo(int cell, const glm::vec2& to)
    {
        PressAndMove(cell, to);
        world->host().PointerUp(to);
        world->RunFrames(2);
    }

    /// The toast's text while it shows, else empty.
    static std::string ToastText()
    {
        ToastWin* toast = PanelManager::Instance()->GetWindow<ToastWin>();
        if (!toast || !toast->IsActive() || !toast->mUIResView()) return "";
        return toast->mUIResView()->Text->text();
    }

    std::unique_ptr<gametest::GameWorld> world;
    HallWin* hall = nullptr;
    GunBagView* board = nullptr;
};

}  // namespace boardtest
