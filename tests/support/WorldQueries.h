#pragma once
// What whole-screen tests read off the booted game (the record, a text on screen, whether an
// object or a window shows) and the few seeds they share. Paths are the scene paths GameWorld::Find takes.

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "collection/economy/BagItem.h"
#include "collection/economy/PlayerMixProxy.h"
#include "data/config/AppConst.h"
#include "data/config/ConfigTables.h"
#include "data/config/GameConfigManager.h"
#include "data/config/WeaponData.h"
#include "data/player/ClientDataManager.h"
#include "data/player/GameDB.h"
#include "data/player/PlayerSimpleData.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/canvas/CanvasGroup.h"
#include "engine/ui/text/Text.h"
#include "framework/services/EventManger.h"
#include "framework/services/EventName.h"
#include "framework/ui/PanelManager.h"
#include "tests/support/GameWorld.h"

namespace gametest {

/// The player's record the game plays on.
inline PlayerSimpleData& Rec()
{
    return *ClientDataManager::Instance().SimpleData;
}

/// Puts a producing gun of level into each of the first count bag slots (unlocked), as the
/// board's own births do, and tells the board.
inline void FillProducingSlots(int count, int level)
{
    PlayerMixProxy& mix = *GameDB::Instance().PlayerMixProxy;
    for (int i = 0; i < count; ++i) {
        BagItem* slot = mix.GetBagByIndex(i);
        slot->IsUnlock = true;
        slot->Birth(level);
        slot->BeginOutput(false);
    }
    EventManger::Instance().Trigger(EventName::EVENT_GUN_DATE_CHANGE);
}

/// The gold an absence of seconds pays for count guns of level, read off the gun table: each gun
/// makes its table output once an output cycle (the tests' absences are whole cycles).
inline engine::Decimal AbsenceGold(int count, int level, int seconds)
{
    const Configs::WeaponData* row = GameConfigManager::Instance().CfgWeapon->Item(static_cast<long long>(level));
    EXPECT_TRUE(row) << "gun level " << level;
    if (!row) return {};
    const int cycles = seconds / static_cast<int>(AppConst::BagOutputNormalInterval);
    return row->offline * engine::Decimal(static_cast<int64_t>(count) * cycles);
}

/// The text of the Text at path, or "<missing PATH>" when no active object with a Text is there.
inline std::string TextAt(std::string_view path)
{
    engine::GameObject* go = GameWorld::Find(path);
    engine::Text* text = go ? go->GetComponent<engine::Text>() : nullptr;
    return text ? text->text() : "<missing " + std::string(path) + ">";
}

/// True when an active object is at path.
inline bool Shown(std::string_view path)
{
    return GameWorld::Find(path) != nullptr;
}

/// True when the window of that controller name is open.
inline bool WindowShown(std::string_view controller)
{
    UIWindow* w = PanelManager::Instance()->GetWindowByName(std::string(controller));
    return w && w->IsActive();
}

/// The non-empty texts a player sees under the active object at path, in drawing order: enabled
/// Text components of active objects, neither transparent nor under a transparent canvas group.
inline std::vector<std::string> ShownTexts(std::string_view path)
{
    std::vector<std::string> out;
    auto walk = [&out](auto& self, engine::Transform* t) -> void {
        engine::GameObject* go = t->gameObject();
        if (!go->activeInHierarchy()) return;
        if (const engine::CanvasGroup* group = go->GetComponent<engine::CanvasGroup>(); group && group->alpha <= 0.0f)
            return;
        if (engine::Text* text = go->GetComponent<engine::Text>();
            text && text->enabled() && text->color().a > 0.0f && !text->text().empty()) {
            out.push_back(text->text());
        }
        for (int i = 0; i < t->childCount(); ++i) self(self, t->GetChild(i));
    };
    if (engine::GameObject* root = GameWorld::Find(path)) walk(walk, root->transform());
    return out;
}

/// Expects exactly these texts shown under path (see ShownTexts): a picture retaken over a
/// wrong number or caption fails on the text. The failure lists what shows, written as code.
inline void ExpectShownTexts(std::string_view path, const std::vector<std::string>& expected)
{
    const std::vector<std::string> shown = ShownTexts(path);
    if (shown == expected) return;
    std::string listed;
    for (const std::string& t : shown) listed += (listed.empty() ? "\"" : ", \"") + t + "\"";
    ADD_FAILURE() << "texts shown under " << path << ": {" << listed << "}";
}

/// The views shown in every layer, bottom to top, for failure messages.
inline std::string OpenViews()
{
    std::string names;
    PanelManager* panels = PanelManager::Instance();
    for (int layer = 0; layer < panels->LayerCount(); ++layer) {
        engine::RectTransform* root = panels->LayerRoot(static_cast<ViewLayer>(layer));
        if (!root) continue;
        for (int i = 0; i < root->childCount(); ++i) {
            engine::GameObject* go = root->GetChild(i)->gameObject();
            if (go->activeInHierarchy()) names += go->name() + " ";
        }
    }
    return names;
}

}  // namespace gametest
