/*
 * Gives render tests a fresh engine to build in: constructing a RenderWorld registers the
 * component types and clears the static state, and its destructor clears that state again. The
 * static helpers add cameras, meshes and a canvas to the running world and keep nothing
 * themselves, so make the RenderWorld first. UI objects share kUiLayer, which is how the canvas,
 * UiRect and the UI camera's mask fit together.
 */
#pragma once
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/backend/BuiltinShader.h"
#include "engine/render/scene/CameraClear.h"
#include "engine/render/scene/Light.h"
#include "engine/render/scene/MeshFilter.h"
#include "engine/render/scene/MeshRenderer.h"
#include "engine/render/scene/ParticleSystem.h"
#include "engine/render/scene/RenderSettings.h"
#include "engine/render/scene/RenderTypes.h"
#include "engine/render/scene/Renderer.h"
#include "engine/ui/canvas/Camera.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/layout/CanvasScaler.h"
#include "engine/gfx/Material.h"
#include "engine/ui/layout/RectTransform.h"
#include "engine/ui/canvas/UiTypes.h"

namespace rendertest {

using namespace engine;

// An index, not a mask: shifted, 1u << 5 = 32 is the one bit the UI camera draws.
inline constexpr int kUiLayer = 5;

/// A clean world on a 640 x 1200 screen with the null backend.
struct RenderWorld {
    explicit RenderWorld(int w = 640, int h = 1200)
    {
        RegisterCoreTypes();
        RegisterUiTypes();
        RegisterRenderTypes();
        // This state is static and outlives a test, so leftovers go before the new screen size is
        // set.
        Runtime::Reset();
        Renderer::ResetState();
        RenderSettings::ResetState();
        Screen::SetSize(w, h);
    }
    // The screen size and the registered types are left as they are; the next RenderWorld sets its
    // own size.
    ~RenderWorld()
    {
        Runtime::Reset();
        Renderer::ResetState();
        RenderSettings::ResetState();
    }
    static Camera* MakeCamera(const std::string& name, const glm::vec3& pos, float depth, uint32_t mask = 0xFFFFFFFFu)
    {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(pos);
        auto* cam = go->AddComponent<Camera>();
        cam->depth = depth;
        // The default has all 32 bits set, so a camera takes in the UI layer too unless the caller
        // masks it out.
        cam->cullingMask = mask;
        return cam;
    }
    static MeshRenderer* MakeMesh(const std::string& name, PrimitiveType type, const glm::vec3& pos,
                                  std::shared_ptr<Material> material = nullptr, int layer = 0)
    {
        GameObject* go = GameObject::Create(name);
        go->SetLayer(layer);
        go->transform()->SetPosition(pos);
        go->AddComponent<MeshFilter>()->SetPrimitive(type);
        auto* r = go->AddComponent<MeshRenderer>();
        if (material) r->SetSharedMaterial(std::move(material));
        return r;
    }
    /// The UI layer's orthographic camera and a scaled canvas it draws (reach the camera through
    /// the canvas's worldCamera).
    static Canvas* MakeUiCanvas()
    {
        Camera* ui = MakeCamera("UICamera", {0, 0, -100}, 10, 1u << kUiLayer);
        ui->orthographic = true;
        GameObject* go = GameObject::Create("Canvas");
        // UICamera's mask holds only this layer; on layer 0 the canvas would fall outside it.
        go->SetLayer(kUiLayer);
        go->AddComponent<RectTransform>();
        auto* canvas = go->AddComponent<Canvas>();
        canvas->worldCamera = Ref<Camera>(ui);
        go->AddComponent<CanvasScaler>();
        return canvas;
    }
};

/// A w x h rectangle on the UI layer, centred at (x, y) of its parent.
inline RectTransform* UiRect(Transform* parent, const std::string& name, float x, float y, float w, float h)
{
    GameObject* go = GameObject::Create(name, parent);
    go->SetLayer(kUiLayer);
    auto* rt = go->AddComponent<RectTransform>();
    // Both anchors and the pivot sit at the middle, so the size stays w x h whatever the parent
    // measures.
    rt->SetLayout({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {x, y}, {w, h});
    return rt;
}

}  // namespace rendertest
