#include "framework/ui/windows/WindowViewTypes.h"

#include "engine/reflect/Reflect.h"
#include "framework/startup/GameSceneManager.h"
#include "framework/ui/PanelManager.h"
#include "framework/ui/WindowRegistry.h"
#include "framework/ui/windows/HallWin.h"
#include "framework/ui/windows/LoadingWin.h"
#include "framework/ui/windows/StartWin.h"

void RegisterWindowViewTypes()
{
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    using engine::Reflect;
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
    Reflect<HallBhvr>("HallBhvr")
        .Base<UIBehavior>()
        .Field("Background", &HallBhvr::Background)
        .Field("Title", &HallBhvr::Title);

    WindowRegistry::SetFactory("StartWin", [] { return std::make_unique<StartWin>(); });
    WindowRegistry::SetFactory("LoadingWin", [] { return std::make_unique<LoadingWin>(); });
    WindowRegistry::SetFactory("HallWin", [] { return std::make_unique<HallWin>(); });

    GameSceneManager::LoadingCover cover;
    cover.show = [](std::function<void()> shown) {
        LoadingWin* window = PanelManager::Instance()->GetWindow<LoadingWin>();
        if (!window) {
            shown();
            return;
        }
        window->Show([shown](UIWindow*) { shown(); });
    };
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
