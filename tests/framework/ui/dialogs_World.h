/*
 * Constructing the world resets the static engine and framework state, builds a canvas with a
 * camera and its layer nodes, then starts the window manager and steps two frames. Tests fetch a
 * window from it, show it and step frames by hand until the state they want is reached. Destroying
 * the world resets the static state again, so two worlds alive at once would disturb each other. A
 * separate collector swaps the engine's log sink for as long as it lives.
 */
#pragma once
// A UI world for the common dialogs: the game's real view templates, a camera canvas laid out as
// the start scene lays it out, the window manager with its registry, and a tiny language table.

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/Screen.h"
#include "engine/render/scene/CameraClear.h"
#include "engine/resources/ResourceFolder.h"
#include "engine/resources/Resources.h"
#include "engine/resources/SceneManager.h"
#include "engine/ui/canvas/Camera.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/layout/CanvasScaler.h"
#include "engine/ui/events/EventSystem.h"
#include "engine/ui/layout/RectTransform.h"
#include "framework/services/EventManger.h"
#include "framework/util/LanguageUtil.h"
#include "app/startup/StartupTypes.h"
#include "data/config/AppConst.h"
#include "framework/ui/PanelManager.h"
#include "framework/ui/UITools.h"
#include "tests/support/BuildPaths.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace dialogstest {

// An index, not a mask: objects are given 5, while the camera's culling mask is 1u << 5 = 32.
inline constexpr int kUiLayer = 5;

struct DialogWorld {
    engine::RectTransform* canvasRect = nullptr;
    engine::Camera* camera = nullptr;
    // Holds what PanelManager::Init reported. The constructor does not check it, so a test that
    // depends on the start-up asserts it.
    bool ready = false;
    // Looked up at the time of the call, so a test may add or change entries after construction.
    std::map<std::string, std::string> texts = {
        {"TipNoGold", "金币不足"},
        {"TipNoDiamond", "钻石不足"},
        {"MsgQuit", "确定要退出游戏吗？"},
        {"MsgAgain", "再来一次？"},
        {"MsgBuy", "花费 200 钻石购买这把枪？"},
    };

    explicit DialogWorld(int width = 640, int height = 1200)
    {
        RegisterStartupTypes();
        // The resets come before the first object is created; run later, they could take the new
        // canvas with them.
        engine::Runtime::Reset();
        engine::SceneManager::Reset();
        engine::EventSystem::Reset();
        EventManger::Instance().Uninit();
        engine::Time::SetTimeScale(1.0f);
        UITools::ResetState();
        engine::ResourceFolder::SetRoot(buildpaths::Source("resources"));
        engine::Resources::ClearCache();
        engine::Screen::SetSize(width, height);
        // The lookup captures this world, so the world must stay at its address while the table is
        // set. An unknown key gives nullptr, not an empty text.
        LanguageUtil::SetTable([this](const std::string& key) -> const std::string* {
            auto it = texts.find(key);
            return it == texts.end() ? nullptr : &it->second;
        });

        engine::GameObject* canvasObject = engine::GameObject::Create("UICanvas");
        canvasObject->SetLayer(kUiLayer);
        canvasRect = canvasObject->AddComponent<engine::RectTransform>();
        auto* canvas = canvasObject->AddComponent<engine::Canvas>();
        auto* scaler = canvasObject->AddComponent<engine::CanvasScaler>();
        scaler->matchWidthOrHeight = 1.0f;
        engine::Object::DontDestroyOnLoad(canvasObject);
        engine::GameObject* cameraObject = engine::GameObject::Create("GuiCamera", canvasRect);
        cameraObject->SetTag("GuiCamera");
        cameraObject->SetLayer(kUiLayer);
        auto* cameraRect = cameraObject->AddComponent<engine::RectTransform>();
        // Anchors from corner to corner with zero position and size make this rect fill the canvas
        // at whatever screen size the test chose.
        cameraRect->SetLayout({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        camera = cameraObject->AddComponent<engine::Camera>();
        camera->orthographic = true;
        // Half of the visible height: 600 gives 1200 units, the height of the layer nodes below.
        camera->orthographicSize = 600.0f;
        camera->depth = 10;
        camera->cullingMask = 1u << kUiLayer;
        auto* clear = cameraObject->AddComponent<engine::CameraClear>();
        clear->clearFlags = engine::CameraClearFlags::SolidColor;
        clear->backgroundColor = engine::Color{0.05f, 0.09f, 0.22f, 1.0f};
        canvas->renderMode = engine::Canvas::RenderMode::ScreenSpaceCamera;
        canvas->worldCamera = engine::Ref<engine::Camera>(camera);
        for (const char* name : {"Scene", "Base", "Popup", "Tip", "Net", "Loading", "Compel"}) {
            engine::GameObject* layer = engine::GameObject::Create(name, cameraRect);
            layer->SetLayer(kUiLayer);
            // A fixed box centred in its parent, so unlike the stretched camera rect it keeps its
            // size on another screen shape.
            layer->AddComponent<engine::RectTransform>()->SetLayout({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
                                                                    {640, 1200});
        }
        // Brings the layout up to date before the window manager starts on these nodes.
        engine::Canvas::ForceUpdateCanvases();
        PanelManager::SetDesignSize(AppConst::DesignWidth, AppConst::DesignHeight);  // as the start-up does
        PanelManager::Instance()->Init([this](bool ok) { ready = ok; });
        Frames(2);
    }
    ~DialogWorld()
    {
        engine::Time::SetTimeScale(1.0f);
        UITools::ResetState();
        // The installed lookup points into texts, which is destroyed right after this body, so it
        // has to be removed here.
        LanguageUtil::SetTable(nullptr);
        engine::Runtime::Reset();
        engine::SceneManager::Reset();
        EventManger::Instance().Uninit();
        engine::Resources::ClearCache();
    }
    // Frames(20) at the default step is a third of a second of game time; a count of zero or less
    // runs nothing.
    static void Frames(int n, double dt = 1.0 / 60.0)
    {
        for (int i = 0; i < n; ++i) {
            engine::Runtime::Frame(dt);
        }
    }
    /// Runs frames of game time until pred holds (at most maxFrames); true when it held.
    template <class Pred>
    static bool FramesUntil(Pred pred, int maxFrames = 120)
    {
        // The condition is tested before the frame, so one that already holds costs no time. The
        // default limit is 120 / 60 = 2 seconds.
        for (int i = 0; i < maxFrames; ++i) {
            if (pred()) {
                return true;
            }
            Frames(1);
        }
        // The last frame may have made it true, so it is asked once more: up to maxFrames + 1
        // calls.
        return pred();
    }
    // T must be a window the manager knows, because the pointer is dereferenced without a check.
    template <class T>
    static T& Win()
    {
        return *PanelManager::Instance()->GetWindow<T>();
    }
    /// A plain rectangle under a layer root.
    engine::RectTransform* Rect(const char* name, ViewLayer layer, glm::vec2 pos, glm::vec2 size) const
    {
        engine::GameObject* go = engine::GameObject::Create(name, PanelManager::Instance()->LayerRoot(layer));
        go->SetLayer(kUiLayer);
        auto* rect = go->AddComponent<engine::RectTransform>();
        // With anchors and pivot at the middle, pos is the offset from the parent's centre to the
        // centre of the rectangle.
        rect->SetLayout({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
        return rect;
    }
};

/// Collects the engine's log lines while alive.
struct LogCapture {
    std::vector<std::string> lines;
    // Put back by the destructor, so nested captures must end in reverse order, as scopes do.
    // Meanwhile lines are not passed on to it.
    engine::Debug::Sink previous;
    LogCapture()
    {
        previous = engine::Debug::SetSink(
            [this](engine::LogLevel, std::string_view message, const engine::Object*) { lines.emplace_back(message); });
    }
    ~LogCapture() { engine::Debug::SetSink(previous); }
    // Counts lines, not occurrences: a line holding part twice adds 1, and an empty part matches
    // every line.
    int Count(const std::string& part) const
    {
        int n = 0;
        for (const std::string& line : lines) {
            n += line.find(part) != std::string::npos ? 1 : 0;
        }
        return n;
    }
};

}  // namespace dialogstest
