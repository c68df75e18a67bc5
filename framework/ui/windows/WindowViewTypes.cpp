/*
 * Fills the lookups that let views and windows be reached by a text key, then connects the loading
 * window to scene switches. Each Reflect chain binds a type name, its base and its field names to
 * C++ members, and each factory builds one window controller on demand. The last step hands
 * GameSceneManager three callbacks that find the loading window through PanelManager at the moment
 * they run, so no window pointer is stored here.
 */
#include "framework/ui/windows/WindowViewTypes.h"

#include "engine/reflect/Reflect.h"
#include "framework/startup/GameSceneManager.h"
#include "framework/ui/PanelManager.h"
#include "framework/ui/AnimatorPlayOnce.h"
#include "framework/ui/MaskItem.h"
#include "framework/ui/TapGuard.h"
#include "framework/ui/WindowRegistry.h"
#include "framework/ui/windows/LoadingWin.h"
#include "framework/ui/windows/MessageCloseTwoBtnWin.h"
#include "framework/ui/windows/MessageCloseWin.h"
#include "framework/ui/windows/ObstructTouchWin.h"
#include "framework/ui/windows/SloadingWin.h"
#include "framework/ui/windows/StartWin.h"
#include "framework/ui/windows/ToastWin.h"

void RegisterWindowViewTypes()
{
    // The flag lives for the whole run and is set before the registrations, so a repeated or
    // nested call returns without registering anything twice.
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    using engine::Reflect;
    // The quoted keys are separate from the C++ identifiers: renaming a member leaves its key as
    // it was, and code that looks it up by text depends on the key.
    Reflect<StartBhvr>("StartBhvr")
        .Base<UIBehavior>()
        .Field("TipBox", &StartBhvr::TipBox)
        .Field("LoadingSlider", &StartBhvr::LoadingSlider)
        .Field("LoadingText", &StartBhvr::LoadingText)
        .Field("TipButton", &StartBhvr::TipButton)
        .Field("TipText", &StartBhvr::TipText)
        .Field("Version", &StartBhvr::Version)
        .Field("GunCanvasGroup", &StartBhvr::GunCanvasGroup);
    Reflect<LoadingBhvr>("LoadingBhvr").Base<UIBehavior>().Field("LoadingSlider", &LoadingBhvr::LoadingSlider);

    // The common dialogs and their helpers.
    Reflect<ToastBhvr>("ToastBhvr").Base<UIBehavior>().Field("Text", &ToastBhvr::Text);
    Reflect<MessageCloseBhvr>("MessageCloseBhvr")
        .Base<UIBehavior>()
        .Field("CloseButton", &MessageCloseBhvr::CloseButton)
        .Field("ConfirmButton", &MessageCloseBhvr::ConfirmButton)
        .Field("ConentText", &MessageCloseBhvr::ConentText);
    Reflect<MessageCloseTwoBtnBhvr>("MessageCloseTwoBtnBhvr")
        .Base<UIBehavior>()
        .Field("CloseButton", &MessageCloseTwoBtnBhvr::CloseButton)
        .Field("ConfirmButton", &MessageCloseTwoBtnBhvr::ConfirmButton)
        .Field("ConentText", &MessageCloseTwoBtnBhvr::ConentText)
        .Field("ConfirmText", &MessageCloseTwoBtnBhvr::ConfirmText)
        .Field("CloseText", &MessageCloseTwoBtnBhvr::CloseText);
    Reflect<ObstructTouchBhvr>("ObstructTouchBhvr").Base<UIBehavior>().Field("BgButton", &ObstructTouchBhvr::BgButton);
    Reflect<SloadingBhvr>("SloadingBhvr").Base<UIBehavior>().Field("_loadingSign", &SloadingBhvr::_loadingSign);
    Reflect<MaskItem>("MaskItem")
        .Base<engine::Behaviour>()
        .Field("HighLightImage", &MaskItem::HighLightImage)
        .Field("CenterImage", &MaskItem::CenterImage)
        .Field("LeftImage", &MaskItem::LeftImage)
        .Field("RightImage", &MaskItem::RightImage)
        .Field("TopImage", &MaskItem::TopImage)
        .Field("BottomImage", &MaskItem::BottomImage);
    Reflect<AnimatorPlayOnce>("AnimatorPlayOnce").Base<engine::Behaviour>().Field("ani", &AnimatorPlayOnce::ani);
    Reflect<TapGuard>("TapGuard").Base<engine::Behaviour>().Field("seconds", &TapGuard::seconds);

    // The factory returns a unique_ptr, so whoever calls it owns the new controller. The key is
    // plain text that the compiler cannot check against the class.
    WindowRegistry::SetFactory("ToastWin", [] { return std::make_unique<ToastWin>(); });
    WindowRegistry::SetFactory("MessageCloseWin", [] { return std::make_unique<MessageCloseWin>(); });
    WindowRegistry::SetFactory("MessageCloseTwoBtnWin", [] { return std::make_unique<MessageCloseTwoBtnWin>(); });
    WindowRegistry::SetFactory("ObstructTouchWin", [] { return std::make_unique<ObstructTouchWin>(); });
    WindowRegistry::SetFactory("SloadingWin", [] { return std::make_unique<SloadingWin>(); });
    WindowRegistry::SetFactory("StartWin", [] { return std::make_unique<StartWin>(); });
    WindowRegistry::SetFactory("LoadingWin", [] { return std::make_unique<LoadingWin>(); });

    GameSceneManager::LoadingCover cover;
    // The shown callback reports that the cover is up. Without a loading window it runs at once,
    // so the caller is not left waiting for a cover that cannot appear.
    cover.show = [](std::function<void()> shown) {
        LoadingWin* window = PanelManager::Instance()->GetWindow<LoadingWin>();
        if (!window) {
            shown();
            return;
        }
        // shown is captured by value because the window may call back after this function has
        // returned and its parameter is gone.
        window->Show([shown](UIWindow*) { shown(); });
    };
    // The window is looked up again on each report, and a report that finds none is dropped.
    cover.progress = [](float p) {
        if (LoadingWin* window = PanelManager::Instance()->GetWindow<LoadingWin>()) {
            window->OnLoadingProgress(p);
        }
    };
    cover.complete = [] {
        if (LoadingWin* window = PanelManager::Instance()->GetWindow<LoadingWin>()) {
            window->OnLoadingComplete();
        }
    };
    GameSceneManager::SetLoadingCover(std::move(cover));
}
