#include "framework/ui/BackKey.h"

#include <optional>
#include <string_view>

#include "engine/bridge/DesktopNativeUtil.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/canvas/CanvasGroup.h"
#include "engine/ui/layout/RectTransform.h"
#include "framework/util/LanguageUtil.h"
#include "framework/ui/PanelManager.h"
#include "framework/ui/UITools.h"
#include "framework/ui/UIWindow.h"

namespace {

// The names the views give their close buttons (the drawer closes by its arrow, the failure
// window by its back button, the revive offer by its cancel).
constexpr std::string_view kCloseNames[] = {"CloseButton",     "CloseBtn",   "_closeBtn",  "CancleButton",
                                            "ReviveCancelBtn", "BackButton", "ArrowButton"};

bool IsCloseName(const std::string& name)
{
    for (std::string_view n : kCloseNames) {
        if (name == n) return true;
    }
    return false;
}

/// The player sees the button and a tap would press it: active, interactable, and no canvas group
/// above it clear or letting touches through.
bool Reachable(const engine::Button& button)
{
    if (!button.IsActiveAndInteractable()) return false;
    for (engine::Transform* t = button.transform(); t; t = t->parent()) {
        if (auto* g = t->gameObject()->GetComponent<engine::CanvasGroup>()) {
            if (!g->blocksRaycasts || g->alpha <= 0.01f) return false;
        }
    }
    return true;
}

engine::Button* FindClose(engine::Transform* t)
{
    for (int i = 0; i < t->childCount(); ++i) {
        engine::Transform* child = t->GetChild(i);
        if (!child || !child->gameObject()->activeSelf()) continue;
        if (IsCloseName(child->gameObject()->name())) {
            if (auto* b = child->gameObject()->GetComponent<engine::Button>()) return b;
        }
        if (engine::Button* b = FindClose(child)) return b;
    }
    return nullptr;
}

bool LetsBackThrough(ViewName name)
{
    return name == ViewName::Toast || name == ViewName::TopPlayerInfo;
}

}  // namespace

void BackKey::Install()
{
    engine::DesktopNativeUtil::SetBackHandler(&BackKey::Press);
}

void BackKey::Press()
{
    if (UIWindow* top = TopWindow()) top->OnBackKey();
}

UIWindow* BackKey::TopWindow()
{
    PanelManager* panels = PanelManager::InstanceIfAlive();
    if (!panels) return nullptr;
    for (int layer = static_cast<int>(ViewLayer::Compel); layer >= static_cast<int>(ViewLayer::Scene); --layer) {
        engine::RectTransform* root = panels->LayerRoot(static_cast<ViewLayer>(layer));
        if (!root) continue;
        for (int i = root->childCount() - 1; i >= 0; --i) {
            engine::Transform* child = root->GetChild(i);
            if (!child || !child->gameObject()->activeInHierarchy()) continue;
            auto* view = child->gameObject()->GetComponent<UIBehavior>();
            if (!view || LetsBackThrough(view->ViewName)) continue;
            UIWindow* window = panels->WindowOfView(view);
            if (!window) continue;
            // A settled view that lets every touch through (a hint over the hall) lets Back through
            // as well; a closing one still takes it.
            auto* group = view->gameObject()->GetComponent<engine::CanvasGroup>();
            if (group && !group->blocksRaycasts && window->isCanHide()) continue;
            return window;
        }
    }
    return nullptr;
}

engine::Button* BackKey::CloseButtonOf(const UIBehavior* view)
{
    engine::Button* button = view ? FindClose(view->transform()) : nullptr;
    return button && Reachable(*button) ? button : nullptr;
}

void BackKey::AskQuit()
{
    // Captions given: the box keeps an earlier caller's captions otherwise.
    UITools::ShowMsgCloseTwoBtn(
        "HallQuitAsk", [] { engine::Application::Quit(); }, {}, LanguageUtil::GetLanguage("KEY_Button_OK"),
        LanguageUtil::GetLanguage("KEY_Button_Cancel"));
}
