#pragma once
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Screen.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/layout/CanvasScaler.h"
#include "engine/ui/events/EventSystem.h"
#include "engine/ui/layout/RectTransform.h"
#include "engine/ui/canvas/UiTypes.h"

namespace uitest {

using namespace engine;

/// A fresh world with a 640 x 1200 screen and one screen-space canvas of the same size.
struct UiWorld {
    Canvas* canvas = nullptr;
    explicit UiWorld(int w = 640, int h = 1200)
    {
        RegisterUiTypes();
        Runtime::Reset();
        EventSystem::Reset();
        Screen::SetSize(w, h);
        GameObject* go = GameObject::Create("Canvas");
        go->AddComponent<RectTransform>();
        canvas = go->AddComponent<Canvas>();
        go->AddComponent<CanvasScaler>();
        Canvas::ForceUpdateCanvases();
    }
    ~UiWorld()
    {
        Runtime::Reset();
        EventSystem::Reset();
    }
    /// A rectangle child: anchored at the parent's centre, size w x h, centre at (x, y).
    static RectTransform* Rect(Transform* parent, const std::string& name, float x, float y, float w, float h)
    {
        GameObject* go = GameObject::Create(name, parent);
        auto* rt = go->AddComponent<RectTransform>();
        rt->SetLayout({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {x, y}, {w, h});
        return rt;
    }
    Transform* root() const { return canvas->transform(); }
    /// Screen point of canvas point (x, y) (canvas origin at the screen centre).
    glm::vec2 Screen(float x, float y) const { return canvas->CanvasToScreen({x, y}); }
    static void Frame() { Runtime::Frame(1.0 / 60.0); }
    static void Down(glm::vec2 p)
    {
        Input::PushPointerEvent({PointerEvent::Kind::Down, 0, p});
        Frame();
    }
    static void Move(glm::vec2 p)
    {
        Input::PushPointerEvent({PointerEvent::Kind::Move, 0, p});
        Frame();
    }
    static void Up(glm::vec2 p)
    {
        Input::PushPointerEvent({PointerEvent::Kind::Up, 0, p});
        Frame();
    }
};

}  // namespace uitest
