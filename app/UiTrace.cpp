#include "app/UiTrace.h"

#include <string>
#include <string_view>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "battle/targets/LiveTarget.h"
#include "battle/modes/PlayerBattleProxy.h"
#include "battle/weapon/WeaponCameraControl.h"
#include "battle/windows/BattleWin.h"
#include "data/player/ClientDataManager.h"
#include "data/player/GameDB.h"
#include "data/player/PlayerBaseProxy.h"
#include "data/player/PlayerSimpleData.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"
#include "engine/ui/canvas/Camera.h"
#include "engine/ui/canvas/CanvasGroup.h"
#include "engine/ui/layout/RectTransform.h"
#include "engine/ui/canvas/UiHeadless.h"
#include "framework/ui/PanelManager.h"
#include "framework/ui/WindowRegistry.h"

namespace app {

namespace {

// The guide lifts its target under this box; its children are printed whatever they are.
constexpr const char* kGuideBox = "Guide/TargetBox";
// The buttons of the first start besides the guide's.
constexpr const char* kButtons[] = {
    "Hall/BattleButton",
    "Battle/Teach/OkBtn",
    "BattleSuccess/Panel/CloseBtn",
    "BattleLevelFailed/Panel/BackButton",
    "GunUnlock/Panel/SingleBtn",
};

}  // namespace

bool WindowOpen(const char* name)
{
    UIWindow* w = PanelManager::FindByName(name);
    return w && w->IsActive();
}

bool Touchable(engine::GameObject* go)
{
    if (!go || !go->activeInHierarchy()) return false;
    for (engine::Transform* t = go->transform(); t; t = t->parent()) {
        if (auto* g = t->gameObject()->GetComponent<engine::CanvasGroup>()) {
            if (!g->blocksRaycasts || g->alpha < 0.5f) return false;
        }
    }
    return true;
}

namespace {

void PrintAt(std::FILE* out, const std::string& path, engine::GameObject* go)
{
    glm::vec2 at;
    if (Touchable(go) && engine::UiHeadless::ScreenPointOf(go, at)) {
        std::fprintf(out, "trace: at %s %.1f %.1f\n", path.c_str(), at.x, at.y);
    }
}

}  // namespace

bool InBattle()
{
    BattleWin* win = PanelManager::Find<BattleWin>();
    return win && win->IsActive() && !win->IsEnded();
}

bool AimDrag(glm::vec2& drag)
{
    engine::Camera* cam = engine::Camera::main();
    engine::GameObject* aim = FirstLiveTargetPart();
    if (!aim || !cam) return false;
    const glm::vec3 s = cam->WorldToScreenPoint(aim->transform()->position());
    if (s.z <= 0.0f) return false;
    // Aim pixels are finger pixels x 96 / dpi.
    drag = (glm::vec2(s.x, s.y) - glm::vec2(WeaponCameraControl::centerX, WeaponCameraControl::GetCenterY())) *
           (engine::Screen::dpi() / 96.0f);
    return true;
}

void PrintUiTrace(std::FILE* out)
{
    const bool battle = InBattle();
    const uint32_t stage =
        GameDB::HasInstance() && GameDB::Instance().PlayerBaseProxy ? GameDB::Instance().PlayerBaseProxy->Stage() : 0;
    const auto& simple = ClientDataManager::Instance().SimpleData;
    std::fprintf(out, "trace: frame %llu screen %d %d dpi %.1f stage %u guide %d battle %d\n",
                 static_cast<unsigned long long>(engine::Time::frameCount()), engine::Screen::width(),
                 engine::Screen::height(), engine::Screen::dpi(), stage, simple ? simple->GuideStep : -1,
                 battle ? 1 : 0);
    for (const WindowRegistry::Row& row : WindowRegistry::Rows()) {
        if (WindowOpen(row.controller)) std::fprintf(out, "trace: window %s\n", row.controller);
    }
    if (engine::GameObject* box = engine::GameObject::FindFromAny(kGuideBox)) {
        engine::Transform* t = box->transform();
        for (int i = 0; i < t->childCount(); ++i) {
            engine::GameObject* child = t->GetChild(i)->gameObject();
            PrintAt(out, std::string(kGuideBox) + "/" + child->name(), child);
        }
    }
    for (const char* path : kButtons) PrintAt(out, path, engine::GameObject::FindFromAny(path));
    glm::vec2 drag;
    if (battle && AimDrag(drag)) std::fprintf(out, "trace: aim %.1f %.1f\n", drag.x, drag.y);
    std::fputs("trace: end\n", out);
    std::fflush(out);
}

}  // namespace app
