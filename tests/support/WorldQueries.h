#pragma once
// What whole-screen tests read off the booted game: the record, a text on screen, whether an
// object or a window shows. Paths are the scene paths GameWorld::Find takes.

#include <string>
#include <string_view>

#include "data/player/ClientDataManager.h"
#include "data/player/PlayerSimpleData.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "framework/ui/PanelManager.h"
#include "tests/support/GameWorld.h"

namespace gametest {

/// The player's record the game plays on.
inline PlayerSimpleData& Rec() { return *ClientDataManager::Instance().SimpleData; }

/// The text of the Text at path, or "<missing PATH>" when no active object with a Text is there.
inline std::string TextAt(std::string_view path)
{
    engine::GameObject* go = GameWorld::Find(path);
    engine::Text* text = go ? go->GetComponent<engine::Text>() : nullptr;
    return text ? text->text() : "<missing " + std::string(path) + ">";
}

/// True when an active object is at path.
inline bool Shown(std::string_view path) { return GameWorld::Find(path) != nullptr; }

/// True when the window of that controller name is open.
inline bool WindowShown(std::string_view controller)
{
    UIWindow* w = PanelManager::Instance()->GetWindowByName(std::string(controller));
    return w && w->IsActive();
}

}  // namespace gametest
