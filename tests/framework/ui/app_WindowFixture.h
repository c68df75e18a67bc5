/*
 * Gives each window test a fresh set of engine singletons, with four registry rows swapped for
 * probe controllers whose counters and flag show what the window code did to them. Building a
 * WindowWorld resets the shared state, installs the probes, builds the UI tree and then starts
 * PanelManager; its destructor puts the factories and the resource root back. Tests fetch a probe
 * with Win, step time with Frames or UntilBound, and read the result through StateOf. Registry,
 * events and resources are process-wide, so two worlds must not be alive together.
 */
#pragma once
// A UI world for window tests: canvas, GUI camera, seven layer roots, the window manager with
// its registry, and templates read from tests/framework/fixtures/app_ui.

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Screen.h"
#include "engine/resources/ResourceFolder.h"
#include "engine/resources/Resources.h"
#include "engine/resources/SceneManager.h"
#include "engine/ui/canvas/Camera.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/layout/CanvasScaler.h"
#include "engine/ui/events/EventSystem.h"
#include "engine/ui/layout/RectTransform.h"
#include "framework/services/EventManger.h"
#include "app/startup/StartupTypes.h"
#include "data/config/AppConst.h"
#include "framework/ui/PanelManager.h"
#include "framework/ui/WindowRegistry.h"
#include "tests/support/BuildPaths.h"

#include <iterator>
#include <string>
#include <vector>

namespace apptest {

/// A controller that records its life cycle and listens to "TEST_PING".
class ProbeWin : public UIWindow {
public:
    ProbeWin(std::string path, bool onlyHide) : mPath(std::move(path)), mOnlyHideRule(onlyHide) {}
    std::string UIPath() override { return mPath; }
    // One handler, bound to this object, so pings rises only while the window is registered for
    // its events.
    ListenMap ListenEvents() override { return {{"TEST_PING", EventFunc(this, &ProbeWin::OnPing)}}; }
    void OnSetBehavior() override { ++bindings; }
    // PanelManager::HideAll and direct callers both end up in this override, so a probe built with
    // onlyHide true keeps its view on a plain Hide.
    void Hide() override
    {
        if (mOnlyHideRule) {
            OnlyHide();
        } else {
            UIWindow::Hide();
        }
    }
    void OnShow() override
    {
        // Cleared before the base call, because a view without an animator finishes opening within
        // the show. Clearing it afterwards could wipe out a true that OnOpenAniComplete had just
        // set.
        openDone = false;
        ++shows;
        UIWindow::OnShow();
    }
    void OnOpenAniComplete() override { openDone = true; }
    void OnHide() override
    {
        ++hides;
        UIWindow::OnHide();
    }
    void OnPing() { ++pings; }

    // bindings counts views attached to this controller, so it reaches 2 when a fully closed
    // window is opened again, while reshowing a hidden one leaves it alone.
    int bindings = 0, shows = 0, hides = 0, pings = 0;
    bool openDone = false;

private:
    std::string mPath;
    bool mOnlyHideRule;
};

/// "Unbound", "Loading", "Opening", "Open", "Closing" or "Hidden".
inline std::string StateOf(const ProbeWin& w)
{
    // The order of the tests matters: the later ones only mean something once a view is bound.
    // Without a view, only the manager knows whether a load is under way for the path.
    if (!w.IsBindUI()) {
        return PanelManager::Instance()->IsLoading(w.CachedUIPath()) ? "Loading" : "Unbound";
    }
    if (!w.IsActive()) {
        return "Hidden";
    }
    if (!w.isCanHide()) {
        return "Closing";
    }
    return w.openDone ? "Open" : "Opening";
}

struct WindowWorld {
    engine::RectTransform* canvasRect = nullptr;
    engine::GameObject* cameraObject = nullptr;
    bool ready = false;
    /// The rows whose controllers the world replaces with probes.
    static constexpr const char* kProbeNames[] = {"SignWin", "ShopWin", "ToastWin", "RankWin"};
    // Same order as kProbeNames; the destructor pairs the two by index.
    std::vector<WindowRegistry::Factory> savedFactories;

    explicit WindowWorld(int width = 640, int height = 1200)
    {
        RegisterStartupTypes();
        engine::Runtime::Reset();
        engine::SceneManager::Reset();
        engine::EventSystem::Reset();
        EventManger::Instance().Uninit();
        // The root moves before the cache is cleared, so templates kept from another folder do not
        // stand in for the fixtures.
        engine::ResourceFolder::SetRoot(buildpaths::Source("tests/framework/fixtures/app_ui"));
        engine::Resources::ClearCache();
        engine::Screen::SetSize(width, height);
        // The game's own factories come back when the world goes.
        for (const char* name : kProbeNames) savedFactories.push_back(WindowRegistry::GetFactory(name));
        // Each probe covers one case: SignWin has an animated view and closes fully, ShopWin has a
        // view without an animator, ToastWin only hides, and RankWin's path has no template. They
        // must be in place before Init, since controllers exist from start-up on, view or not.
        WindowRegistry::SetFactory("SignWin", [] { return std::make_unique<ProbeWin>("Builds/sign/sign", false); });
        WindowRegistry::SetFactory("ShopWin", [] { return std::make_unique<ProbeWin>("Builds/shop/shop", false); });
        WindowRegistry::SetFactory("ToastWin", [] { return std::make_unique<ProbeWin>("Builds/tishi/tishi", true); });
        WindowRegistry::SetFactory("RankWin", [] { return std::make_unique<ProbeWin>("Builds/none/none", false); });

        engine::GameObject* canvas = engine::GameObject::Create("UICanvas");
        canvasRect = canvas->AddComponent<engine::RectTransform>();
        canvas->AddComponent<engine::Canvas>();
        canvas->AddComponent<engine::CanvasScaler>();
        engine::Object::DontDestroyOnLoad(canvas);
        cameraObject = engine::GameObject::Create("GuiCamera", canvasRect);
        cameraObject->SetTag("GuiCamera");
        auto* cameraRect = cameraObject->AddComponent<engine::RectTransform>();
        cameraRect->SetLayout({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        cameraObject->AddComponent<engine::Camera>();
        // The roots start as 100 by 100 boxes in the middle, so a root that later covers the
        // canvas was resized by the manager and not by this set-up.
        for (const char* name : {"Scene", "Base", "Popup", "Tip", "Net", "Loading", "Compel"}) {
            engine::GameObject* layer = engine::GameObject::Create(name, cameraRect);
            layer->AddComponent<engine::RectTransform>()->SetLayout({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
                                                                    {100, 100});
        }
        engine::Canvas::ForceUpdateCanvases();
        PanelManager::SetDesignSize(AppConst::DesignWidth, AppConst::DesignHeight);  // as the start-up does
        // The callback writes through this, so the world has to stay at its address until it has
        // run. Tests read ready straight after construction, which is why two frames follow here.
        PanelManager::Instance()->Init([this](bool ok) { ready = ok; });
        Frames(2);
    }
    ~WindowWorld()
    {
        engine::Runtime::Reset();
        engine::SceneManager::Reset();
        EventManger::Instance().Uninit();
        engine::Resources::ClearCache();
        engine::ResourceFolder::SetRoot(buildpaths::Source("resources"));
        // Runs after the runtime reset, so the game's factories return only once this world's
        // objects are gone.
        for (size_t i = 0; i < std::size(kProbeNames); ++i) {
            WindowRegistry::SetFactory(kProbeNames[i], i < savedFactories.size() ? savedFactories[i] : nullptr);
        }
    }
    // A fixed step of a sixtieth of a second keeps the tests independent of the real clock.
    static void Frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            engine::Runtime::Frame(1.0 / 60.0);
        }
    }
    // The name must belong to a controller of class T, for example a kProbeNames entry for
    // ProbeWin, because the result of the cast is dereferenced directly.
    template <class T>
    static T& Win(const char* controller)
    {
        return *dynamic_cast<T*>(PanelManager::Instance()->GetWindowByName(controller));
    }
    /// Runs frames until the window has a view (at most 30).
    static void UntilBound(const UIWindow& w)
    {
        // Running out of frames is not reported here; callers find out from the state they check
        // next.
        for (int i = 0; i < 30 && !w.IsBindUI(); ++i) {
            Frames(1);
        }
    }
};

}  // namespace apptest
