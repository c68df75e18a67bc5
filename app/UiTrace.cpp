/*
 * Reads the live panels and scene to tell what a player could touch now, and prints that as a text
 * snapshot. The snapshot lists the open windows, walks each one's view for buttons and toggles,
 * then adds the guide's lifted targets and, in battle, the aim's move. Each candidate passes the
 * touch test and has its screen point turned into a window point before it is printed. One map of
 * printed paths serves the whole snapshot, so the windows have to be walked before the guide box.
 * The soak player steers by the same queries.
 */
#include "app/UiTrace.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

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
#include "engine/ui/widgets/Button.h"
#include "engine/ui/widgets/Toggle.h"
#include "framework/ui/UIBehavior.h"
#include "framework/ui/PanelManager.h"
#include "framework/ui/WindowRegistry.h"

namespace app {

namespace {

// The guide lifts its target under this box; its children are printed whatever they are.
constexpr const char* kGuideBox = "Guide/TargetBox";

}  // namespace

bool WindowOpen(const char* name)
{
    UIWindow* w = PanelManager::FindByName(name);
    // A name that finds no window counts as closed, so callers can ask about any row of the
    // registry.
    return w && w->IsActive();
}

bool Touchable(engine::GameObject* go)
{
    if (!go || !go->activeInHierarchy()) return false;
    // The walk begins at the object itself, and one failing group anywhere up to the root is
    // enough. Each group's alpha is judged alone, not multiplied: 0.4 on a parent fails whatever
    // the child has.
    for (engine::Transform* t = go->transform(); t; t = t->parent()) {
        if (auto* g = t->gameObject()->GetComponent<engine::CanvasGroup>()) {
            if (!g->blocksRaycasts || g->alpha < 0.5f) return false;
        }
    }
    return true;
}

namespace {

/// Prints the object's point, when it can be touched, under path (a repeated path numbered).
void PrintAt(std::FILE* out, const std::string& path, engine::GameObject* go, std::map<std::string, int>& seen)
{
    glm::vec2 at;
    // This comes before the count, so an object that cannot be touched uses up no number: "#2" is
    // the second one printed.
    if (!Touchable(go) || !engine::UiHeadless::ScreenPointOf(go, at)) return;
    const int n = ++seen[path];
    float x = 0.0f, y = 0.0f;
    engine::Screen::ToWindow(at.x, at.y, x, y);
    std::fprintf(out, "trace: at %s%s %.1f %.1f\n", path.c_str(), n > 1 ? ("#" + std::to_string(n)).c_str() : "", x, y);
}

/// A button or toggle that takes a tap now.
bool TakesTaps(engine::GameObject* go)
{
    if (auto* b = go->GetComponent<engine::Button>(); b && b->IsActiveAndInteractable()) return true;
    if (auto* t = go->GetComponent<engine::Toggle>(); t && t->IsActiveAndInteractable()) return true;
    return false;
}

/// Every button and toggle under t that takes taps, by path.
void PrintButtons(std::FILE* out, const std::string& path, engine::Transform* t, std::map<std::string, int>& seen)
{
    engine::GameObject* go = t->gameObject();
    // Nothing below an inactive object can be active in the hierarchy, so the whole branch is
    // dropped.
    if (!go->activeInHierarchy()) return;
    if (TakesTaps(go)) PrintAt(out, path, go, seen);
    for (int i = 0; i < t->childCount(); ++i) {
        engine::Transform* child = t->GetChild(i);
        PrintButtons(out, path + "/" + child->gameObject()->name(), child, seen);
    }
}

}  // namespace

bool InBattle()
{
    BattleWin* win = PanelManager::Find<BattleWin>();
    // A decided battle whose window is still up counts as over: the soak player then lifts its
    // finger.
    return win && win->IsActive() && !win->IsEnded();
}

bool AimDrag(glm::vec2& drag)
{
    engine::Camera* cam = engine::Camera::main();
    glm::vec3 aim;
    if (!cam || !FirstLiveTargetAimPoint(aim)) return false;
    // The drag is the target's offset from the gun's aim centre, scaled by dpi / 96: a target 30
    // pixels to the right at 192 dpi needs a drag of 60.
    const glm::vec3 s = cam->WorldToScreenPoint(aim);
    // A point level with the camera or behind it has no usable place on the screen.
    if (s.z <= 0.0f) return false;
    // Aim pixels are finger pixels x 96 / dpi.
    drag = (glm::vec2(s.x, s.y) - glm::vec2(WeaponCameraControl::centerX, WeaponCameraControl::GetCenterY())) *
           (engine::Screen::dpi() / 96.0f);
    return true;
}

void PrintUiTrace(std::FILE* out)
{
    // Read once, so that the frame line and the aim line of one snapshot agree.
    const bool battle = InBattle();
    const uint32_t stage =
        GameDB::HasInstance() && GameDB::Instance().PlayerBaseProxy ? GameDB::Instance().PlayerBaseProxy->Stage() : 0;
    const auto& simple = ClientDataManager::Instance().SimpleData;
    std::fprintf(out, "trace: frame %llu screen %d %d window %d %d dpi %.1f stage %u guide %d battle %d\n",
                 static_cast<unsigned long long>(engine::Time::frameCount()), engine::Screen::width(),
                 engine::Screen::height(), engine::Screen::windowWidth(), engine::Screen::windowHeight(),
                 engine::Screen::dpi(), stage, simple ? simple->GuideStep : -1, battle ? 1 : 0);
    std::map<std::string, int> seen;
    // Views are gathered first so that all window lines precede the first point.
    std::vector<UIBehavior*> views;
    for (const WindowRegistry::Row& row : WindowRegistry::Rows()) {
        if (!WindowOpen(row.controller)) continue;
        std::fprintf(out, "trace: window %s\n", row.controller);
        if (UIWindow* w = PanelManager::FindByName(row.controller); w && w->mUIRes()) views.push_back(w->mUIRes());
    }
    for (UIBehavior* view : views) {
        engine::GameObject* root = view->gameObject();
        PrintButtons(out, root->name(), root->transform(), seen);
    }
    // Children without a button, such as a lifted board cell, get their point only here.
    if (engine::GameObject* box = engine::GameObject::FindFromAny(kGuideBox)) {
        engine::Transform* t = box->transform();
        for (int i = 0; i < t->childCount(); ++i) {
            engine::GameObject* child = t->GetChild(i)->gameObject();
            const std::string path = std::string(kGuideBox) + "/" + child->name();
            // A lifted button is printed with the guide's window already.
            if (!seen.count(path)) PrintAt(out, path, child, seen);
        }
    }
    glm::vec2 drag;
    if (battle && AimDrag(drag)) {
        // The move on the window: its pixels, y down.
        const float sx = static_cast<float>(engine::Screen::windowWidth()) / static_cast<float>(engine::Screen::width());
        const float sy = static_cast<float>(engine::Screen::windowHeight()) / static_cast<float>(engine::Screen::height());
        // A move needs scaling but no offset: with a window half the screen's size, a drag of (40,
        // 20) prints as 20.0 -10.0.
        std::fprintf(out, "trace: aim %.1f %.1f\n", drag.x * sx, -drag.y * sy);
    }
    std::fputs("trace: end\n", out);
    // Output to a pipe is held in a buffer; the flush hands the reader the complete snapshot at
    // once.
    std::fflush(out);
}

}  // namespace app
