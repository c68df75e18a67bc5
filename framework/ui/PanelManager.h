#pragma once

#include "engine/core/Ref.h"
#include "framework/services/SingleMonoManager.h"
#include "framework/ui/UIWindow.h"
#include "framework/ui/ViewLayer.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

namespace engine {
class Camera;
class CanvasScaler;
class RectTransform;
}  // namespace engine

/// The window manager: the registry of the 40 controllers (made once, kept for the run), the
/// seven layer roots under the GUI camera, view creation from templates and stacking.
class PanelManager : public SingleMonoManager<PanelManager> {
public:
    static constexpr uint32_t kHooks = engine::Hook::Update;
    using PanelCallback = std::function<void(UIBehavior*)>;

    /// Refuses: only the callback form starts the manager.
    void Init() override;
    /// Builds the scaler rule and the layer roots, then the registry; calls back true one frame
    /// later. Without an object tagged "GuiCamera" no callback comes (an error is logged).
    void Init(std::function<void(bool)> callBack) override;
    /// Forgets the layer roots.
    void Uninit() override;

    /// The registered controller whose class is exactly T, or nullptr.
    template <class T>
    T* GetWindow() const
    {
        for (const auto& entry : mUITypeMap) {
            if (entry.window && typeid(*entry.window) == typeid(T)) {
                return static_cast<T*>(entry.window.get());
            }
        }
        return nullptr;
    }
    /// The registered controller of class T while the manager is alive, or nullptr; never makes
    /// the manager (callers run during start-up and tear-down too).
    template <class T>
    static T* Find()
    {
        const PanelManager* panels = InstanceIfAlive();
        return panels ? panels->GetWindow<T>() : nullptr;
    }
    /// The controller registered under a controller class name ("HallWin"), or nullptr.
    UIWindow* GetWindowByName(std::string_view controller) const;
    /// GetWindowByName on the live manager, or nullptr; never makes the manager.
    static UIWindow* FindByName(std::string_view controller);
    /// The controller whose bound view this is, or nullptr.
    UIWindow* WindowOfView(const UIBehavior* view) const;
    /// Number of registered controllers (40 once the registry is built).
    int WindowCount() const { return static_cast<int>(mUITypeMap.size()); }

    /// Creates a view from its template over frames; a second request for a path still loading
    /// is dropped with its callback. A template that makes no view calls back with none.
    void CreatePanel(const std::string& path, PanelCallback callBack);
    /// Binds a new view to the controller registered under its view class; none: nothing.
    void RegisterBehavior(UIBehavior* view);
    /// Moves an object under a layer root at sibling index 100 (last when fewer), scale one,
    /// position zero.
    void ChangeLayer(engine::GameObject* go, ViewLayer newLayer);
    /// Puts the view last under its layer root (drawn above the others of that layer).
    void SetDepth(UIBehavior* view);
    /// Destroys the view's object.
    void ClosePanel(UIBehavior* view);
    /// Hide (as overridden) on every controller in registry order.
    void HideAll();
    /// Shows and hides the touch blocker, then shows the hall; complete once the hall is shown.
    void OpenBaseWin(std::function<void()> complete);

    /// The layer root of a layer, nullptr before Init or when the scene lacks it.
    engine::RectTransform* LayerRoot(ViewLayer layer) const;
    /// Number of layer roots kept.
    int LayerCount() const { return static_cast<int>(mLayers.size()); }
    engine::Camera* GetGuiCamera() const;
    engine::CanvasScaler* CanvasScaler() const;
    /// True while the template at path is loading.
    bool IsLoading(const std::string& path) const;

    /// The size the views are designed for (640 x 1200), handed in at start before Init.
    static void SetDesignSize(int width, int height);
    /// The screen is taller than the design (ratios in single precision); no screen is before a
    /// design was handed in.
    static bool IsScreenTallerThanDesign(int screenWidth, int screenHeight);

private:
    struct Entry {
        std::string viewClass;
        std::string controller;
        std::unique_ptr<UIWindow> window;
    };

    engine::Routine InitRoutine();
    /// Lays the screen out again when its size changed since the last layout.
    void Update() override;
    /// The scaler matches the width on screens taller than the design, else the height.
    void ApplyScalerRule();
    void BuildLayers();
    /// Each layer root over the whole canvas's rectangle, at every shape.
    void LayoutLayers();
    void BuildRegistry();

    std::vector<Entry> mUITypeMap;
    engine::Ref<engine::Camera> GuiCamera;
    std::vector<engine::Ref<engine::RectTransform>> mLayers;
    engine::Ref<engine::CanvasScaler> mCanvasScaler;
    std::vector<std::string> mLoadCache;
    /// The screen size the scaler's rule and the layer roots were laid out for.
    int mLaidOutWidth = 0, mLaidOutHeight = 0;
    static inline int sDesignWidth = 0;
    static inline int sDesignHeight = 0;
};
