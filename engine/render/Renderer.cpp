#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"
#include "engine/render/CameraClear.h"
#include "engine/render/CanvasBatcher.h"
#include "engine/render/GlyphAtlas.h"
#include "engine/render/ImageFile.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullBackend.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Material.h"
#include "engine/ui/Texture2D.h"

namespace engine {

namespace {
struct State {
    std::unique_ptr<RenderBackend> backend = std::make_unique<NullBackend>();
    RenderFrame frame;
    int callbackId = -1;
    bool refreshCanvases = true;
};
State& S() {
    static State s;
    return s;
}

bool InMask(uint32_t mask, const GameObject* go) {
    int layer = go->layer();
    return layer >= 0 && layer < 32 && (mask & (1u << layer)) != 0;
}

const std::shared_ptr<Texture2D>& SoftDot() {
    // The default particle picture: a round dot fading to its edge.
    static std::shared_ptr<Texture2D> tex = [] {
        const int n = 32;
        auto t = std::make_shared<Texture2D>(n, n);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
                float a = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
                t->pixels()[static_cast<size_t>(y * n + x)] = Color32{255, 255, 255, static_cast<uint8_t>(std::lround(a * 255))};
            }
        t->SetPath("ParticleDot");
        t->Apply();
        return t;
    }();
    return tex;
}

glm::mat4 ViewMatrix(const Transform* t) {
    glm::mat4 world = glm::translate(glm::mat4(1.0f), t->position()) * glm::mat4_cast(t->rotation());
    return glm::inverse(world);
}

glm::mat4 Projection(const Camera& cam, float aspect) {
    float nearP = std::max(1e-4f, cam.nearClipPlane), farP = std::max(nearP + 1e-3f, cam.farClipPlane);
    if (cam.orthographic) {
        float h = cam.orthographicSize, w = h * aspect;
        return glm::orthoLH_NO(-w, w, -h, h, nearP, farP);
    }
    return glm::perspectiveLH_NO(glm::radians(std::clamp(cam.fieldOfView, 0.01f, 179.0f)), aspect, nearP, farP);
}

glm::mat4 ScreenCanvasMatrix(const CanvasDrawList& l, int w, int h) {
    glm::mat4 ortho = glm::ortho(0.0f, static_cast<float>(w), 0.0f, static_cast<float>(h), -1000.0f, 1000.0f);
    return ortho * glm::translate(glm::mat4(1.0f), glm::vec3(w * 0.5f, h * 0.5f, 0.0f)) *
           glm::scale(glm::mat4(1.0f), glm::vec3(l.scaleFactor, l.scaleFactor, 0.0f));
}

void AddMeshes(CameraPass& pass, uint32_t mask) {
    for (MeshRenderer* mr : MeshRenderer::enabledRenderers()) {
        GameObject* go = mr->gameObject();
        if (!InMask(mask, go) || !mr->isActiveAndEnabled()) continue;
        std::shared_ptr<Mesh> mesh;
        if (auto* skinned = dynamic_cast<SkinnedMeshRenderer*>(mr)) mesh = skinned->sharedMesh;
        else if (auto* mf = go->GetComponent<MeshFilter>()) mesh = mf->sharedMesh();
        if (!mesh) continue;
        const auto& mats = mr->sharedMaterials();
        glm::mat4 model = go->transform()->localToWorldMatrix();
        float depth = (pass.view * model[3]).z;
        for (int i = 0; i < mesh->subMeshCount(); ++i) {
            const auto& sm = mesh->subMeshes()[static_cast<size_t>(i)];
            if (sm.indexCount == 0) continue;
            const Material* m = mats.empty() ? nullptr : mats[std::min<size_t>(static_cast<size_t>(i), mats.size() - 1)].get();
            if (!m) m = BuiltinShader::DefaultLit().get();
            MeshDraw d;
            d.mesh = mesh;
            d.indexStart = sm.indexStart;
            d.indexCount = sm.indexCount;
            d.model = model;
            d.shader = BuiltinShader::KindOf(m->shaderName(), true);
            d.color = m->color();
            d.texture = m->mainTexture() ? CanvasBatcher::WithPixels(m->mainTexture(), nullptr) : nullptr;
            d.viewDepth = depth;
            if (BuiltinShader::IsBlended(d.shader) || d.color.a < 1.0f) {
                if (d.shader == ShaderKind::Lit || d.shader == ShaderKind::Unlit) d.shader = ShaderKind::Transparent;
                pass.blended.push_back(std::move(d));
            } else {
                pass.opaque.push_back(std::move(d));
            }
        }
    }
    std::stable_sort(pass.blended.begin(), pass.blended.end(),
                     [](const MeshDraw& a, const MeshDraw& b) { return a.viewDepth > b.viewDepth; });
}

void AddParticles(CameraPass& pass, uint32_t mask) {
    SpriteList& out = pass.particles;
    out.viewProjection = pass.projection * pass.view;
    out.view = pass.view;
    out.fog = pass.fog.enabled;
    out.depthTest = true;
    glm::mat4 inv = glm::inverse(pass.view);
    glm::vec3 right = glm::vec3(inv[0]), up = glm::vec3(inv[1]);
    struct Entry {
        ParticleSystem* ps;
        int order;
        float depth;
    };
    std::vector<Entry> systems;
    for (ParticleSystem* ps : ParticleSystem::enabledSystems()) {
        if (ps->particleCount() == 0 || !InMask(mask, ps->gameObject())) continue;
        auto* r = ps->gameObject()->GetComponent<ParticleSystemRenderer>();
        systems.push_back({ps, r ? r->sortingOrder : 0, (pass.view * glm::vec4(ps->transform()->position(), 1.0f)).z});
    }
    std::stable_sort(systems.begin(), systems.end(), [](const Entry& a, const Entry& b) {
        return a.order != b.order ? a.order < b.order : a.depth > b.depth;
    });
    for (const Entry& e : systems) {
        ParticleSystem* ps = e.ps;
        auto* r = ps->gameObject()->GetComponent<ParticleSystemRenderer>();
        const Material* m = r && r->material ? r->material.get() : BuiltinShader::DefaultParticle().get();
        auto tex = m->mainTexture() ? CanvasBatcher::WithPixels(m->mainTexture(), nullptr) : SoftDot();
        ShaderKind shader = BuiltinShader::KindOf(m->shaderName(), false);
        if (shader != ShaderKind::ParticleAdd && shader != ShaderKind::BlackMask) shader = ShaderKind::Particle;
        const auto firstIndex = static_cast<uint32_t>(out.indices.size());
        for (const auto& p : ps->particles()) {
            glm::vec3 c = ps->WorldPosition(p);
            float h = ps->CurrentSize(p) * 0.5f;
            Color32 col = Color32::From(ps->CurrentColor(p) * m->color());
            const auto b = static_cast<uint32_t>(out.vertices.size());
            out.vertices.push_back({c + (-right - up) * h, col, {0, 0}, {}});
            out.vertices.push_back({c + (-right + up) * h, col, {0, 1}, {}});
            out.vertices.push_back({c + (right + up) * h, col, {1, 1}, {}});
            out.vertices.push_back({c + (right - up) * h, col, {1, 0}, {}});
            out.indices.insert(out.indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
        }
        const auto count = static_cast<uint32_t>(out.indices.size()) - firstIndex;
        if (!out.batches.empty() && out.batches.back().texture == tex && out.batches.back().shader == shader) {
            out.batches.back().indexCount += count;
        } else {
            SpriteBatch batch;
            batch.firstIndex = firstIndex;
            batch.indexCount = count;
            batch.texture = tex;
            batch.shader = shader;
            out.batches.push_back(std::move(batch));
        }
    }
}
}  // namespace

void Renderer::SetBackend(std::unique_ptr<RenderBackend> backend) {
    S().backend = backend ? std::move(backend) : std::make_unique<NullBackend>();
}

RenderBackend& Renderer::backend() { return *S().backend; }

void Renderer::Install() {
    if (S().callbackId >= 0) return;
    // The UI's own Render-phase callback (earlier order) has updated the canvases by now.
    S().callbackId = Runtime::AddPhaseCallback(Phase::Render, [] {
        BuildFrame(S().frame, Screen::width(), Screen::height());
        S().backend->Execute(S().frame);
    }, 100);
}

void Renderer::Uninstall() {
    if (S().callbackId < 0) return;
    Runtime::RemovePhaseCallback(S().callbackId);
    S().callbackId = -1;
}

bool Renderer::installed() { return S().callbackId >= 0; }

void Renderer::SetRefreshCanvases(bool refresh) { S().refreshCanvases = refresh; }

const RenderFrame& Renderer::lastFrame() { return S().frame; }

void Renderer::RenderNow() {
    if (S().refreshCanvases) Canvas::ForceUpdateCanvases();
    BuildFrame(S().frame, Screen::width(), Screen::height());
    S().backend->Execute(S().frame);
}

void Renderer::BuildFrame(RenderFrame& out, int width, int height) {
    out.width = std::max(1, width);
    out.height = std::max(1, height);
    out.passes.clear();
    out.overlays.clear();
    GlyphAtlas& atlas = GlyphAtlas::Shared();

    LightState light;
    light.ambient = RenderSettings::ambientLight();
    if (Light* l = Light::mainDirectional()) {
        light.enabled = true;
        light.direction = l->transform()->forward();
        light.color = l->color;
        light.intensity = l->intensity;
    }
    FogState fog{RenderSettings::fog() && RenderSettings::fogMode() == FogMode::Linear, RenderSettings::fogColor(),
                 RenderSettings::fogStartDistance(), RenderSettings::fogEndDistance()};

    std::vector<Camera*> cameras = Camera::allCameras();  // by depth
    std::vector<Canvas*> canvases = Canvas::rootCanvases();
    for (size_t ci = 0; ci < cameras.size(); ++ci) {
        Camera* cam = cameras[ci];
        CameraPass pass;
        Rect r = cam->rect;
        float x0 = std::clamp(r.x, 0.0f, 1.0f), y0 = std::clamp(r.y, 0.0f, 1.0f);
        float x1 = std::clamp(r.x + r.width, 0.0f, 1.0f), y1 = std::clamp(r.y + r.height, 0.0f, 1.0f);
        if (x1 <= x0 || y1 <= y0) continue;
        pass.viewport = {std::round(x0 * out.width), std::round(y0 * out.height), std::round((x1 - x0) * out.width),
                         std::round((y1 - y0) * out.height)};
        if (auto* cc = cam->gameObject()->GetComponent<CameraClear>()) {
            pass.clear = cc->clearFlags;
            pass.background = cc->backgroundColor;
        } else {
            // Without settings the bottom camera clears the screen and the ones above keep it.
            pass.clear = ci == 0 ? CameraClearFlags::SolidColor : CameraClearFlags::Depth;
            pass.background = Color{0.19f, 0.30f, 0.47f, 1.0f};
        }
        pass.view = ViewMatrix(cam->transform());
        pass.projection = Projection(*cam, pass.viewport.width / pass.viewport.height);
        pass.fog = fog;
        pass.light = light;
        uint32_t mask = cam->cullingMask;
        AddMeshes(pass, mask);
        AddParticles(pass, mask);
        for (Canvas* cv : canvases) {
            const CanvasDrawList& dl = cv->drawList();
            if (dl.items.empty() || !InMask(mask, cv->gameObject())) continue;
            bool mine = false;
            glm::mat4 vp;
            if (cv->renderMode == Canvas::RenderMode::ScreenSpaceCamera && cv->worldCamera.Get() == cam) {
                mine = true;
                vp = ScreenCanvasMatrix(dl, out.width, out.height);
            } else if (cv->renderMode == Canvas::RenderMode::WorldSpace) {
                Camera* wc = cv->worldCamera.Get();
                mine = !wc || wc == cam || !wc->isActiveAndEnabled();
                vp = pass.projection * pass.view * dl.canvasToWorld;
            }
            if (!mine) continue;
            SpriteList sl;
            sl.viewProjection = vp;
            sl.depthTest = cv->renderMode == Canvas::RenderMode::WorldSpace;
            sl.screenSpace = !sl.depthTest;
            CanvasBatcher::BuildKept(dl, atlas, sl);  // canvas batches kept while the draw list is unchanged
            pass.canvases.push_back(std::move(sl));
        }
        out.passes.push_back(std::move(pass));
    }
    for (Canvas* cv : canvases) {
        const CanvasDrawList& dl = cv->drawList();
        if (dl.items.empty()) continue;
        bool overlay = cv->renderMode == Canvas::RenderMode::ScreenSpaceOverlay;
        if (cv->renderMode == Canvas::RenderMode::ScreenSpaceCamera) {
            Camera* wc = cv->worldCamera.Get();
            overlay = !wc || !wc->isActiveAndEnabled();  // no camera: drawn like an overlay
        }
        if (!overlay) continue;
        SpriteList sl;
        sl.viewProjection = ScreenCanvasMatrix(dl, out.width, out.height);
        sl.screenSpace = true;
        CanvasBatcher::BuildKept(dl, atlas, sl);  // canvas batches kept while the draw list is unchanged
        out.overlays.push_back(std::move(sl));
    }
}

bool Renderer::CaptureScreenshot(const std::string& file, std::string* error) {
    RenderNow();
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    if (!S().backend->ReadPixels(w, h, rgba)) {
        if (error) *error = std::string("the ") + S().backend->name() + " backend has no pixels to read";
        return false;
    }
    if (!ImageFile::WritePng(file, w, h, rgba)) {
        if (error) *error = "cannot write " + file;
        return false;
    }
    return true;
}

void Renderer::ResetState() {
    Uninstall();
    S().backend = std::make_unique<NullBackend>();
    S().frame = RenderFrame{};
    S().refreshCanvases = true;
    GlyphAtlas::Shared().Clear();
    CanvasBatcher::ClearFileCache();
}

}  // namespace engine
