/*
 * Starts the window system, keeps it fitted to the screen and turns templates into views bound to
 * controllers. Init with a callback comes first: its routine finds the camera, sets the scaler,
 * waits a frame, then builds the layer roots and one controller per registry row. CreatePanel
 * loads a template, puts the new view under its layer root and hands it to the controller
 * registered for its view class. Update repeats the layout when the screen size differs from the
 * recorded one. An empty mLayers means there is no layout yet, so Update then does nothing.
 */
#include "framework/ui/PanelManager.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/platform/Screen.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Template.h"
#include "engine/ui/canvas/Camera.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/layout/CanvasScaler.h"
#include "engine/ui/layout/RectTransform.h"
#include "framework/services/EventManger.h"
#include "framework/services/EventName.h"
#include "framework/pools/ResourceManager.h"
#include "framework/ui/BackKey.h"
#include "framework/ui/Tag.h"
#include "framework/ui/WindowRegistry.h"

#include <algorithm>

namespace {
// The order must follow ViewLayer's values: BuildLayers makes the roots in this order and
// LayerRoot uses the enum value as the index.
constexpr const char* kLayerNames[] = {"Scene", "Base", "Popup", "Tip", "Net", "Loading", "Compel"};
}  // namespace

void PanelManager::SetDesignSize(int width, int height)
{
    sDesignWidth = width;
    sDesignHeight = height;
}

bool PanelManager::IsScreenTallerThanDesign(int screenWidth, int screenHeight)
{
    if (screenWidth <= 0 || sDesignWidth <= 0) {
        return false;
    }
    // With a 640 x 1200 design the ratio is 1.875: a 1080 x 2400 screen gives about 2.22 and is
    // taller, a 1920 x 1080 one gives 0.5625 and is not. An equal ratio counts as not taller.
    const float screenRatio = static_cast<float>(screenHeight) / static_cast<float>(screenWidth);
    const float designRatio = static_cast<float>(sDesignHeight) / static_cast<float>(sDesignWidth);
    return screenRatio > designRatio;
}

void PanelManager::Init()
{
    engine::Debug::LogError("PanelManager.Init: not implemented, use Init(callBack)");
}

void PanelManager::Init(std::function<void(bool)> callBack)
{
    mCallBack = std::move(callBack);
    // On the desktop, Back goes to the window on top.
    BackKey::Install();
    StartRoutine(InitRoutine());
}

void PanelManager::Uninit()
{
    // With no roots kept, LayerRoot returns nullptr and Update stays idle; the controllers and
    // their registry remain.
    mLayers.clear();
}

engine::Routine PanelManager::InitRoutine()
{
    engine::GameObject* cameraObject = engine::GameObject::FindWithTag(TagText(Tag::GuiCamera));
    if (!cameraObject) {
        engine::Debug::LogError("PanelManager: no object tagged GuiCamera");
        co_return;
    }
    GuiCamera = engine::Ref<engine::Camera>(cameraObject->GetComponent<engine::Camera>());
    // The scaler is looked for on the camera's parent, so the camera object must sit directly
    // under the canvas.
    engine::Transform* canvasTransform = cameraObject->transform()->parent();
    mCanvasScaler = engine::Ref<engine::CanvasScaler>(
        canvasTransform ? canvasTransform->gameObject()->GetComponent<engine::CanvasScaler>() : nullptr);
    ApplyScalerRule();
    // The canvas takes its new size in this frame's UI update.
    co_await engine::NextFrame{};
    BuildLayers();
    BuildRegistry();
    if (mCallBack) {
        // A copy is run, so a callback that calls Init again does not replace the function while
        // it is executing.
        auto callBack = mCallBack;
        callBack(true);
    }
}

void PanelManager::ApplyScalerRule()
{
    // Recorded whether or not there is a scaler, so that Update takes this size as handled and
    // does not lay out again each frame.
    mLaidOutWidth = engine::Screen::width();
    mLaidOutHeight = engine::Screen::height();
    if (engine::CanvasScaler* scaler = mCanvasScaler.Get()) {
        scaler->matchWidthOrHeight = IsScreenTallerThanDesign(mLaidOutWidth, mLaidOutHeight) ? 0.0f : 1.0f;
    }
}

void PanelManager::Update()
{
    // A screen that changes size (the desktop window resized) is laid out as a start at that
    // size would lay it out: the scaler's rule, then the layer roots over the new canvas.
    if (mLayers.empty() || (engine::Screen::width() == mLaidOutWidth && engine::Screen::height() == mLaidOutHeight)) {
        return;
    }
    ApplyScalerRule();
    LayoutLayers();
    // The views take the new roots before the windows place things over them.
    engine::Canvas::UpdateLayoutAndHits();
    for (Entry& entry : mUITypeMap) {
        // Controllers with no active window are passed over; the others can place things using
        // roots that already have their new size.
        if (entry.window && entry.window->IsActive()) entry.window->OnScreenLaidOut();
    }
}

void PanelManager::BuildLayers()
{
    mLayers.clear();
    engine::Camera* camera = GuiCamera.Get();
    if (!camera) {
        return;
    }
    engine::Transform* cameraTransform = camera->transform();
    for (const char* name : kLayerNames) {
        engine::RectTransform* root = nullptr;
        for (int i = 0; i < cameraTransform->childCount(); ++i) {
            engine::Transform* child = cameraTransform->GetChild(i);
            if (child->gameObject()->name() == name) {
                root = dynamic_cast<engine::RectTransform*>(child);
                break;
            }
        }
        if (!root) {
            engine::Debug::LogError(std::string("PanelManager: no layer root named ") + name);
        }
        // A missing root still takes its slot as a null Ref; leaving it out would shift the index
        // of each later layer.
        mLayers.emplace_back(root);
    }
    LayoutLayers();
}

void PanelManager::LayoutLayers()
{
    engine::Camera* camera = GuiCamera.Get();
    if (!camera) {
        return;
    }
    // The canvas takes the scaler's new rule now, whenever in the frame this runs.
    engine::Canvas::UpdateLayoutAndHits();
    auto* canvasRect = dynamic_cast<engine::RectTransform*>(camera->transform()->parent());
    // Every root covers the whole canvas at every shape, a taller one too: the window has no
    // status bar or notch over its top to keep clear of, and a band left free there showed the
    // scene above the interface, undimmed by every backdrop.
    for (const engine::Ref<engine::RectTransform>& layer : mLayers) {
        engine::RectTransform* root = layer.Get();
        if (root && canvasRect) {
            // The canvas's rectangle about its pivot: a root anchored at the centre of the
            // camera object (which fills the canvas) covers the whole canvas. The canvas's
            // own offsets also hold its screen placement, so they are not copied as such.
            const engine::Rect area = canvasRect->rect();
            // For a 640 x 1200 canvas with a central pivot, area starts at (-320, -600), so the
            // offsets become (-320, -600) and (320, 600).
            root->SetOffsetMin({area.x, area.y});
            root->SetOffsetMax({area.x + area.width, area.y + area.height});
        }
    }
}

void PanelManager::BuildRegistry()
{
    if (!mUITypeMap.empty()) {
        return;  // controllers live for the whole run
    }
    for (const WindowRegistry::Row& row : WindowRegistry::Rows()) {
        mUITypeMap.push_back({row.viewClass, row.controller, WindowRegistry::Create(row)});
    }
    // A second pass, so that a controller's Init can already find the others in the registry,
    // whatever their order.
    for (Entry& entry : mUITypeMap) {
        entry.window->Init();
    }
}

UIWindow* PanelManager::FindByName(std::string_view controller)
{
    const PanelManager* panels = InstanceIfAlive();
    return panels ? panels->GetWindowByName(controller) : nullptr;
}

UIWindow* PanelManager::GetWindowByName(std::string_view controller) const
{
    for (const Entry& entry : mUITypeMap) {
        if (entry.controller == controller) {
            return entry.window.get();
        }
    }
    return nullptr;
}

UIWindow* PanelManager::WindowOfView(const UIBehavior* view) const
{
    // Without this check a null view could match a controller that has no view bound.
    if (!view) return nullptr;
    for (const Entry& entry : mUITypeMap) {
        if (entry.window && entry.window->mUIRes() == view) return entry.window.get();
    }
    return nullptr;
}

bool PanelManager::IsLoading(const std::string& path) const
{
    return std::find(mLoadCache.begin(), mLoadCache.end(), path) != mLoadCache.end();
}

void PanelManager::CreatePanel(const std::string& path, PanelCallback callBack)
{
    if (IsLoading(path)) {
        return;
    }
    // Marked before the load starts, so a repeated request for the path is dropped until the
    // load's callback removes the mark.
    mLoadCache.push_back(path);
    EventManger::Instance().Trigger(EventName::EVENT_SHOW_OBSTRUCT_TOUCH);
    // The load can finish after the manager is gone; the callback then finds the Ref empty and
    // ends without touching the manager or calling back.
    engine::Ref<PanelManager> self(this);
    ResourceManager::Instance()->AsyncLoadResource<engine::Template>(
        path, [self, path, callBack](std::shared_ptr<engine::Template> tpl) {
            PanelManager* manager = self.Get();
            if (!manager) {
                return;
            }
            // Sent before the template is checked, so a failed load ends the touch block started
            // for it as well.
            EventManger::Instance().Trigger(EventName::EVENT_HIDE_OBSTRUCT_TOUCH);
            // The path is released before callBack runs, so a callback may ask for the same path
            // again, after a failure too.
            auto it = std::find(manager->mLoadCache.begin(), manager->mLoadCache.end(), path);
            if (it != manager->mLoadCache.end()) {
                manager->mLoadCache.erase(it);
            }
            if (!tpl) {
                engine::Debug::LogError("PanelManager: no view template at \"" + path + "\"");
                if (callBack) callBack(nullptr);
                return;
            }
            engine::GameObject* go = engine::Instantiate(*tpl);
            if (!go) {
                if (callBack) callBack(nullptr);
                return;
            }
            go->SetLayer(engine::LayerMask::NameToLayer("UI"));
            auto* view = go->GetComponent<UIBehavior>();
            if (!view) {
                engine::Debug::LogError("PanelManager: template \"" + path + "\" has no view component");
                engine::Object::Destroy(go);
                if (callBack) callBack(nullptr);
                return;
            }
            go->SetName(ViewNameText(view->ViewName));
            manager->ChangeLayer(go, view->ViewLayer);
            view->Initialize();
            // This follows ChangeLayer, because its new parent and zeroed position move the
            // rectangle; zero offsets then put the view's edges on its anchors.
            if (auto* rect = dynamic_cast<engine::RectTransform*>(go->transform())) {
                rect->SetOffsetMax({0.0f, 0.0f});
                rect->SetOffsetMin({0.0f, 0.0f});
            }
            manager->SetDepth(view);
            // Binding runs controller code, which may destroy the view. The Ref is tested
            // afterwards, so callBack is skipped rather than given a dead view.
            engine::Ref<UIBehavior> viewRef(view);
            manager->RegisterBehavior(view);
            if (callBack && viewRef) {
                callBack(viewRef.Get());
            }
        });
}

void PanelManager::RegisterBehavior(UIBehavior* view)
{
    // The view itself supplies the name, so a PlainBhvr is bound under the class its template
    // names. The first matching entry takes the view.
    const std::string viewClass = view->ViewClassName();
    for (Entry& entry : mUITypeMap) {
        if (entry.viewClass == viewClass) {
            entry.window->SetBehavior(view);
            return;
        }
    }
}

engine::RectTransform* PanelManager::LayerRoot(ViewLayer layer) const
{
    const int index = static_cast<int>(layer);
    // This also covers the time before the roots are built, when mLayers is empty and any index is
    // out of range.
    if (index < 0 || index >= static_cast<int>(mLayers.size())) {
        return nullptr;
    }
    return mLayers[index].Get();
}

void PanelManager::ChangeLayer(engine::GameObject* go, ViewLayer newLayer)
{
    engine::Transform* transform = go->transform();
    transform->SetParent(LayerRoot(newLayer), false);
    // The object is already counted among the children here: with 5 children last is 4 and it
    // stays at the end, with 150 it goes to index 100. CreatePanel calls SetDepth later, which
    // moves a new view to the end regardless. With no parent, the object's own index is the limit.
    const int last = transform->parent() ? transform->parent()->childCount() - 1 : transform->GetSiblingIndex();
    transform->SetSiblingIndex(std::min(100, last));
    transform->SetLocalScale({1.0f, 1.0f, 1.0f});
    transform->SetLocalPosition({0.0f, 0.0f, 0.0f});
}

void PanelManager::SetDepth(UIBehavior* view)
{
    view->transform()->SetAsLastSibling();
}

void PanelManager::ClosePanel(UIBehavior* view)
{
    engine::Object::Destroy(view->gameObject());
}

void PanelManager::HideAll()
{
    for (Entry& entry : mUITypeMap) {
        entry.window->Hide();
    }
}

void PanelManager::OpenBaseWin(std::function<void()> complete)
{
    UIWindow* blocker = GetWindowByName("ObstructTouchWin");
    UIWindow* hall = GetWindowByName("HallWin");
    // Both controllers are needed; if either is missing, nothing is shown and complete is not
    // called.
    if (!blocker || !hall) {
        return;
    }
    // The steps are chained through callbacks: the hall is requested once the blocker reports that
    // it is shown. The raw hall pointer can be captured because registry entries are not removed
    // during the run.
    blocker->Show([hall, complete](UIWindow* shown) {
        shown->Hide();
        hall->Show([complete](UIWindow*) {
            if (complete) {
                complete();
            }
        });
    });
}

engine::Camera* PanelManager::GetGuiCamera() const
{
    return GuiCamera.Get();
}

engine::CanvasScaler* PanelManager::CanvasScaler() const
{
    return mCanvasScaler.Get();
}
