/*
 * Turns the scene into a RenderFrame and hands it to the current backend to draw. One static State
 * holds the backend, the frame and the callback id, so the entry points work on the same set.
 * BuildFrame makes one pass per camera with a visible viewport: settings and matrices first, then
 * meshes, particles and the canvases that camera shows; screen canvases left without a live camera
 * go into the overlays. It runs from the Render phase after Install, or directly through
 * RenderNow, which by default updates the canvases itself first.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/geometric.hpp>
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
#include "engine/render/RenderTexture.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Material.h"
#include "engine/ui/Texture2D.h"

namespace engine {

namespace {
struct State {
    // Never null: SetBackend and ResetState fall back to a NullBackend, so callers use it without
    // a check.
    std::unique_ptr<RenderBackend> backend = std::make_unique<NullBackend>();
    RenderFrame frame;
    // Negative while no Render callback is registered; Install, Uninstall and installed() go by
    // its sign.
    int callbackId = -1;
    bool refreshCanvases = true;
};
State& S() {
    static State s;
    return s;
}

// Layers outside 0 to 31 never match, since shifting a 32-bit one that far is undefined. Layer 5
// is drawn when the mask contains the bit 1 << 5, which is 32.
bool InMask(uint32_t mask, const GameObject* go) {
    int layer = go->layer();
    return layer >= 0 && layer < 32 && (mask & (1u << layer)) != 0;
}

const std::shared_ptr<Texture2D>& SoftDot() {
    // The default particle picture: a round dot fading to its edge (the GL backend computes the
    // same fall-off in its shader rather than sampling this).
    static std::shared_ptr<Texture2D> tex = [] {
        const int n = 32;
        auto t = std::make_shared<Texture2D>(n, n);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                // Texel centres mapped to -1..1. Texel 16 lies at 0.03125, so the four middle
                // texels are 0.044 from the centre and get alpha 244; the corner texels lie beyond
                // 1 and clamp to 0.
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

// Built from position and rotation alone, so a scaled camera object does not stretch the picture
// and the inverse keeps unit-length axes, which AddParticles uses as its billboard directions.
glm::mat4 ViewMatrix(const Transform* t) {
    glm::mat4 world = glm::translate(glm::mat4(1.0f), t->position()) * glm::mat4_cast(t->rotation());
    return glm::inverse(world);
}

glm::mat4 Projection(const Camera& cam, float aspect) {
    // Keeps 0 < near < far whatever the camera holds; equal planes would divide by zero in the
    // matrix.
    float nearP = std::max(1e-4f, cam.nearClipPlane), farP = std::max(nearP + 1e-3f, cam.farClipPlane);
    if (cam.orthographic) {
        // The size is half the visible height: 5 at aspect 2 shows 10 units by 20.
        float h = cam.orthographicSize, w = h * aspect;
        return glm::orthoLH_NO(-w, w, -h, h, nearP, farP);
    }
    return glm::perspectiveLH_NO(glm::radians(std::clamp(cam.fieldOfView, 0.01f, 179.0f)), aspect, nearP, farP);
}

// Canvas units start at the screen centre with y up. On 800 x 600 at scale factor 2, the point
// (100, 50) lands on pixel (600, 400), counted from the lower left. The zero z scale flattens the
// canvas.
glm::mat4 ScreenCanvasMatrix(const CanvasDrawList& l, int w, int h) {
    glm::mat4 ortho = glm::ortho(0.0f, static_cast<float>(w), 0.0f, static_cast<float>(h), -1000.0f, 1000.0f);
    return ortho * glm::translate(glm::mat4(1.0f), glm::vec3(w * 0.5f, h * 0.5f, 0.0f)) *
           glm::scale(glm::mat4(1.0f), glm::vec3(l.scaleFactor, l.scaleFactor, 0.0f));
}

// ---- 3D: meshes, level of detail, particles -------------------------------------------------

/// Screen pixels per world unit at a view depth in the pass.
float PixelsPerUnit(const CameraPass& pass, float viewDepth) {
    const float perspective = pass.projection[2][3];  // 1 for perspective, 0 for orthographic
    // projection[1][1] is the scale from view height to the -1..1 range. With a 90 degree field of
    // view it is 1, so a 600 pixel viewport gives 300, which is 30 pixels per unit at depth 10.
    const float scale = pass.projection[1][1] * pass.viewport.height * 0.5f;
    if (perspective == 0.0f) return scale;
    // At or behind the eye the division would blow up or turn negative, so a very large size is
    // returned instead.
    return viewDepth > 1e-3f ? scale / viewDepth : 1e9f;
}

/// The built-in round shapes come in coarser levels for when they are small on screen.
std::shared_ptr<Mesh> DetailFor(const CameraPass& pass, const MeshFilter* mf, std::shared_ptr<Mesh> mesh,
                                const glm::mat4& model, float viewDepth) {
    // Only an object still showing the shared built-in mesh is swapped; a mesh of its own has to
    // be drawn as it is, even if its filter names a round shape.
    if (!mf || !PrimitiveMesh::IsRound(mf->primitive()) || mesh != PrimitiveMesh::Get(mf->primitive())) return mesh;
    const glm::vec3& ext = mesh->bounds().extents;
    // The columns of the model matrix are the object's axes in world space, so the longest one is
    // its largest scale.
    float scale = std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])), glm::length(glm::vec3(model[2]))});
    float radiusWorld = std::max(ext.x, ext.z) * scale;
    // Nearer parts of a big shape are larger on screen than its centre: judge by its near side.
    float nearDepth = viewDepth - std::max({ext.x, ext.y, ext.z}) * scale;
    // A cylinder with extents (0.5, 1, 0.5) at scale 2 and depth 10 has a world radius of 1 and a
    // near side at depth 8; at 300 pixels per unit of depth 1 that makes 37.5 pixels.
    float radiusPx = radiusWorld * PixelsPerUnit(pass, nearDepth);
    return PrimitiveMesh::Get(mf->primitive(), PrimitiveMesh::SegmentsFor(radiusPx));
}

/// The six planes of a pass's view volume (normals inward, world space).
struct Frustum {
    glm::vec4 planes[6];
    explicit Frustum(const glm::mat4& viewProjection) {
        const glm::mat4 t = glm::transpose(viewProjection);  // rows of the matrix as columns
        // A point is inside when -w <= x, y, z <= w in clip space. Each plane is one of these six
        // tests, written as row 3 plus or minus another row.
        planes[0] = t[3] + t[0];
        planes[1] = t[3] - t[0];
        planes[2] = t[3] + t[1];
        planes[3] = t[3] - t[1];
        planes[4] = t[3] + t[2];
        planes[5] = t[3] - t[2];
        for (auto& p : planes) {
            // With unit normals the plane equation yields a distance in world units, which MayShow
            // compares with a radius.
            float l = glm::length(glm::vec3(p));
            if (l > 0) p /= l;
        }
    }
    /// False only when the sphere lies wholly outside one plane.
    bool MayShow(const glm::vec3& centre, float radius) const {
        for (const auto& p : planes)
            if (glm::dot(glm::vec3(p), centre) + p.w < -radius) return false;
        return true;
    }
};

void AddMeshes(CameraPass& pass, uint32_t mask) {
    pass.opaque.reserve(MeshRenderer::enabledRenderers().size());
    const Frustum frustum(pass.projection * pass.view);
    for (MeshRenderer* mr : MeshRenderer::enabledRenderers()) {
        GameObject* go = mr->gameObject();
        if (!InMask(mask, go) || !mr->isActiveAndEnabled()) continue;
        std::shared_ptr<Mesh> mesh;
        MeshFilter* mf = nullptr;
        // mf stays null for a skinned mesh, which makes DetailFor hand its mesh back unchanged.
        if (auto* skinned = dynamic_cast<SkinnedMeshRenderer*>(mr)) mesh = skinned->sharedMesh;
        else if ((mf = go->GetComponent<MeshFilter>())) mesh = mf->sharedMesh();
        if (!mesh) continue;
        const auto& mats = mr->sharedMaterials();
        glm::mat4 model = go->transform()->localToWorldMatrix();
        // Meshes wholly outside the view are left out before the GPU has to clip them.
        const Bounds& bounds = mesh->bounds();
        const float maxScale = std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])), glm::length(glm::vec3(model[2]))});
        // The sphere around the bounds uses the largest axis scale, so it encloses the mesh under
        // uneven scaling too. It can keep a mesh that is just out of view, but does not drop a
        // visible one for its scale.
        if (!frustum.MayShow(glm::vec3(model * glm::vec4(bounds.center, 1.0f)), glm::length(bounds.extents) * maxScale)) continue;
        // View space looks along +Z, so a larger z is farther away. The depth is that of the
        // object's origin, not of its nearest point.
        float depth = (pass.view * model[3]).z;
        mesh = DetailFor(pass, mf, std::move(mesh), model, depth);
        // Back faces may be culled only where the front ones hide them; an open or double-sided
        // mesh would show holes.
        const bool closed = mesh->closed() && !mesh->doubleSided();
        // A scale such as (-1, 1, 1) reverses the triangles' winding, so the backend has to swap
        // which side counts as the front.
        const bool mirrored = glm::determinant(glm::mat3(model)) < 0.0f;
        for (int i = 0; i < mesh->subMeshCount(); ++i) {
            const auto& sm = mesh->subMeshes()[static_cast<size_t>(i)];
            if (sm.indexCount == 0) continue;
            // Submeshes beyond the last material reuse it: with two materials, submeshes 0, 1 and
            // 2 take 0, 1 and 1. An empty slot falls through to the default lit material.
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
            d.cullBack = closed;
            d.mirrored = mirrored;
            if (BuiltinShader::IsBlended(d.shader) || d.color.a < 1.0f) {
                // A Lit or Unlit material with alpha 0.5 moves to the Transparent program, which
                // applies no light. Other kinds keep their program and only change lists.
                if (d.shader == ShaderKind::Lit || d.shader == ShaderKind::Unlit) d.shader = ShaderKind::Transparent;
                pass.blended.push_back(std::move(d));
            } else {
                pass.opaque.push_back(std::move(d));
            }
        }
    }
    // Blended colours depend on what is already drawn, so the farthest goes first. Equal depths
    // keep the renderers' order, which avoids flicker between frames.
    std::stable_sort(pass.blended.begin(), pass.blended.end(),
                     [](const MeshDraw& a, const MeshDraw& b) { return a.viewDepth > b.viewDepth; });
}

/// Corners of an octagon around the unit circle, clockwise from the lower left (as the quads go).
const std::array<glm::vec2, 8> kOctagon = [] {
    constexpr float kPi = 3.14159265f;
    std::array<glm::vec2, 8> o{};
    const float r = 1.0f / std::cos(kPi / 8.0f);  // its sides touch the circle
    for (int k = 0; k < 8; ++k) {
        // Starts at 247.5 degrees and steps back 45 each time: the first corner is (-0.414, -1),
        // the second (-1, -0.414). No coordinate passes 1, so the texture coordinates made from
        // them stay within 0..1.
        float a = kPi * (11.0f / 8.0f) - kPi / 4.0f * static_cast<float>(k);
        o[static_cast<size_t>(k)] = {r * std::cos(a), r * std::sin(a)};
    }
    return o;
}();

void AddParticles(CameraPass& pass, uint32_t mask) {
    SpriteList& out = pass.particles;
    out.viewProjection = pass.projection * pass.view;
    out.view = pass.view;
    out.fog = pass.fog.enabled;
    out.depthTest = true;
    glm::mat4 inv = glm::inverse(pass.view);
    // The columns of the inverse view matrix are the camera's right, up and forward axes and its
    // position in world space.
    glm::vec3 right = glm::vec3(inv[0]), up = glm::vec3(inv[1]), eye = glm::vec3(inv[3]), forward = glm::vec3(inv[2]);
    const bool orthographic = pass.projection[2][3] == 0.0f;
    struct Entry {
        ParticleSystem* ps;
        int order;
        float depth;
    };
    std::vector<Entry> systems;
    for (ParticleSystem* ps : ParticleSystem::enabledSystems()) {
        if (ps->particleCount() == 0 || !InMask(mask, ps->gameObject())) continue;
        auto* r = ps->gameObject()->GetComponent<ParticleSystemRenderer>();
        // One depth per system, taken at its object's position. Particles inside a system are not
        // sorted; they draw in list order.
        systems.push_back({ps, r ? r->sortingOrder : 0, (pass.view * glm::vec4(ps->transform()->position(), 1.0f)).z});
    }
    std::stable_sort(systems.begin(), systems.end(), [](const Entry& a, const Entry& b) {
        return a.order != b.order ? a.order < b.order : a.depth > b.depth;
    });
    size_t total = 0;
    for (const Entry& e : systems) total += e.ps->particles().size();
    // Sized for the largest shape, the octagon: 8 corners and 6 triangles, thus 18 indices. Quads
    // need only 4 and 6.
    out.vertices.reserve(out.vertices.size() + total * 8);
    out.indices.reserve(out.indices.size() + total * 18);
    for (const Entry& e : systems) {
        ParticleSystem* ps = e.ps;
        auto* r = ps->gameObject()->GetComponent<ParticleSystemRenderer>();
        const Material* m = r && r->material ? r->material.get() : BuiltinShader::DefaultParticle().get();
        auto tex = m->mainTexture() ? CanvasBatcher::WithPixels(m->mainTexture(), nullptr) : SoftDot();
        ShaderKind shader = BuiltinShader::KindOf(m->shaderName(), false);
        // Any other kind would not suit a billboard: a material on "Standard" comes back from
        // KindOf as UiDefault and is drawn alpha blended here.
        if (shader != ShaderKind::ParticleAdd && shader != ShaderKind::BlackMask) shader = ShaderKind::Particle;
        const auto firstIndex = static_cast<uint32_t>(out.indices.size());
        const bool stretched = r && r->renderMode == ParticleSystemRenderer::RenderMode::StretchedBillboard;
        const bool softDot = tex == SoftDot();
        for (const auto& p : ps->particles()) {
            glm::vec3 c = ps->WorldPosition(p);
            float size = ps->CurrentSize(p), h = size * 0.5f;
            Color32 col = Color32::From(ps->CurrentColor(p) * m->color());
            // Every particle blend weighs the picture by its alpha: a clear one changes no pixel,
            // and a fading effect would otherwise still pay for all of its largest ones.
            if (col.a == 0) continue;
            const auto b = static_cast<uint32_t>(out.vertices.size());
            glm::vec3 v = stretched ? ps->WorldVelocity(p) : glm::vec3(0.0f);
            // Under an orthographic camera the view direction is the same for every particle;
            // under perspective it runs from the particle to the eye.
            glm::vec3 toEye = orthographic ? -forward : eye - c;
            glm::vec3 side = glm::cross(v, toEye);
            float speed = glm::length(v), sideLen = glm::length(side);
            // A particle at rest, or flying straight at or away from the eye, gives no usable side
            // axis: the division below would fail, so it is drawn as an ordinary billboard.
            // Comparing with the product of both lengths makes this a test of the angle alone.
            if (stretched && speed > 1e-5f && sideLen > 1e-6f * speed * glm::length(toEye)) {
                // A streak along the velocity, centred on the particle, turned to face the camera
                // around that axis; uv v runs from the tail (0) to the head (1).
                glm::vec3 along = v / speed * (0.5f * (size * r->lengthScale + speed * r->velocityScale));
                glm::vec3 across = side / sideLen * h;
                out.vertices.push_back({c - along - across, col, {0, 0}, {}});
                out.vertices.push_back({c + along - across, col, {0, 1}, {}});
                out.vertices.push_back({c + along + across, col, {1, 1}, {}});
                out.vertices.push_back({c - along + across, col, {1, 0}, {}});
            } else if (softDot) {
                // The dot is clear outside its circle: an octagon around that circle leaves out
                // the corners a quad would fill, a sixth of the pixels.
                for (int k = 0; k < 8; ++k) {
                    const glm::vec2& o = kOctagon[static_cast<size_t>(k)];
                    // Octagon corners use the same 0..1 texture space as quad corners, so streaks
                    // and octagons of the dot can share a batch.
                    out.vertices.push_back({c + (right * o.x + up * o.y) * h, col, {0.5f + 0.5f * o.x, 0.5f + 0.5f * o.y}, {}});
                }
                // A fan from the first corner: (0, 1, 2), (0, 2, 3) up to (0, 6, 7).
                for (uint32_t k = 1; k + 1 < 8; ++k) {
                    out.indices.push_back(b);
                    out.indices.push_back(b + k);
                    out.indices.push_back(b + k + 1);
                }
                // The quad indices after the branches would draw four of the eight corners a
                // second time.
                continue;
            } else {
                out.vertices.push_back({c + (-right - up) * h, col, {0, 0}, {}});
                out.vertices.push_back({c + (-right + up) * h, col, {0, 1}, {}});
                out.vertices.push_back({c + (right + up) * h, col, {1, 1}, {}});
                out.vertices.push_back({c + (right - up) * h, col, {1, 0}, {}});
            }
            for (uint32_t k : {b, b + 1, b + 2, b, b + 2, b + 3}) out.indices.push_back(k);
        }
        const auto count = static_cast<uint32_t>(out.indices.size()) - firstIndex;
        if (count == 0) continue;
        // Indices are only ever appended, so the previous batch ends exactly where this one starts
        // and can simply grow. softDot needs no comparison, as it follows from the texture.
        if (!out.batches.empty() && out.batches.back().texture == tex && out.batches.back().shader == shader) {
            out.batches.back().indexCount += count;
        } else {
            SpriteBatch batch;
            batch.firstIndex = firstIndex;
            batch.indexCount = count;
            batch.texture = tex;
            batch.shader = shader;
            batch.softDot = softDot;
            out.batches.push_back(std::move(batch));
        }
    }
}
// ---- end of the 3D part ----------------------------------------------------------------------
}  // namespace

void Renderer::SetBackend(std::unique_ptr<RenderBackend> backend) {
    S().backend = backend ? std::move(backend) : std::make_unique<NullBackend>();
}

RenderBackend& Renderer::backend() { return *S().backend; }

void Renderer::Install() {
    // A second call must not register another callback, or each frame would be built and drawn
    // twice.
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
    // Outside the Render phase nothing has brought the canvases' draw lists up to date, so it
    // happens here unless SetRefreshCanvases turned it off.
    if (S().refreshCanvases) Canvas::ForceUpdateCanvases();
    BuildFrame(S().frame, Screen::width(), Screen::height());
    S().backend->Execute(S().frame);
}

void Renderer::BuildFrame(RenderFrame& out, int width, int height) {
    // A minimised window may report a size of 0; at least one pixel keeps the later divisions by
    // width and height valid.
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
    // Only linear fog is carried over; with another mode set, the passes are drawn without fog.
    FogState fog{RenderSettings::fog() && RenderSettings::fogMode() == FogMode::Linear, RenderSettings::fogColor(),
                 RenderSettings::fogStartDistance(), RenderSettings::fogEndDistance()};

    // 3D/camera part: cameras drawing into textures go first (by depth), then the screen's.
    std::vector<Camera*> cameras = Camera::allCameras();  // by depth
    // A texture has to be filled before a screen camera or canvas shows it in the same frame. The
    // partition is stable, so each group stays in depth order.
    std::stable_partition(cameras.begin(), cameras.end(), [](Camera* c) { return c->targetTexture != nullptr; });
    std::vector<Canvas*> canvases = Canvas::rootCanvases();
    bool screenCleared = false;
    for (Camera* cam : cameras) {
        CameraPass pass;
        pass.target = cam->targetTexture;
        const int targetW = pass.target ? pass.target->width() : out.width;
        const int targetH = pass.target ? pass.target->height() : out.height;
        Rect r = cam->rect;
        float x0 = std::clamp(r.x, 0.0f, 1.0f), y0 = std::clamp(r.y, 0.0f, 1.0f);
        // The rectangle is cut to the target: x -0.25 with width 0.75 becomes 0 to 0.5, the left
        // half. Nothing left means no pass.
        float x1 = std::clamp(r.x + r.width, 0.0f, 1.0f), y1 = std::clamp(r.y + r.height, 0.0f, 1.0f);
        if (x1 <= x0 || y1 <= y0) continue;
        pass.viewport = {std::round(x0 * targetW), std::round(y0 * targetH), std::round((x1 - x0) * targetW),
                         std::round((y1 - y0) * targetH)};
        if (pass.viewport.width < 1 || pass.viewport.height < 1) continue;
        if (auto* cc = cam->gameObject()->GetComponent<CameraClear>()) {
            pass.clear = cc->clearFlags;
            pass.background = cc->backgroundColor;
        } else if (pass.target) {
            // A texture shown in the UI starts see-through, so only the model covers what is behind.
            pass.clear = CameraClearFlags::SolidColor;
            pass.background = Color{0.0f, 0.0f, 0.0f, 0.0f};
        } else {
            // Without settings the bottom camera clears the screen and the ones above keep it.
            pass.clear = !screenCleared ? CameraClearFlags::SolidColor : CameraClearFlags::Depth;
            pass.background = Color{0.19f, 0.30f, 0.47f, 1.0f};
        }
        // Set only for cameras that got this far, so one skipped for an empty viewport does not
        // use up the screen's colour clear.
        if (!pass.target) screenCleared = true;
        pass.view = ViewMatrix(cam->transform());
        // The aspect comes from the rounded viewport, so a camera on half the screen is not
        // stretched.
        pass.projection = Projection(*cam, pass.viewport.width / pass.viewport.height);
        pass.fog = fog;
        pass.light = light;
        uint32_t mask = cam->cullingMask;
        AddMeshes(pass, mask);
        AddParticles(pass, mask);
        // ---- end of the 3D/camera part; the canvases of the camera follow ----
        for (Canvas* cv : canvases) {
            const CanvasDrawList& dl = cv->drawList();
            if (dl.items.empty() || !InMask(mask, cv->gameObject())) continue;
            bool mine = false;
            glm::mat4 vp;
            if (cv->renderMode == Canvas::RenderMode::ScreenSpaceCamera && cv->worldCamera.Get() == cam) {
                mine = true;
                // Laid out over the whole frame, not over the camera's viewport.
                vp = ScreenCanvasMatrix(dl, out.width, out.height);
            } else if (cv->renderMode == Canvas::RenderMode::WorldSpace) {
                Camera* wc = cv->worldCamera.Get();
                // A world canvas with no live camera of its own appears in the pass of each camera
                // whose mask includes its layer.
                mine = !wc || wc == cam || !wc->isActiveAndEnabled();
                vp = pass.projection * pass.view * dl.canvasToWorld;
            }
            if (!mine) continue;
            SpriteList sl;
            sl.viewProjection = vp;
            // World canvases can be hidden by meshes in front of them; screen canvases lie flat on
            // top of the pass.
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
            // A canvas whose camera is active stays out even if that camera's mask or empty
            // viewport kept it from being drawn above.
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
    // Draws a fresh frame first, so the picture shows the current state and not the last one
    // presented. This happens even when reading or writing fails afterwards.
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
    // Goes first, so no callback is left to draw with the state being replaced below.
    Uninstall();
    S().backend = std::make_unique<NullBackend>();
    S().frame = RenderFrame{};
    S().refreshCanvases = true;
    GlyphAtlas::Shared().Clear();
    CanvasBatcher::ClearFileCache();
}

}  // namespace engine
