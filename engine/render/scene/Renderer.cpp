#include "engine/render/scene/Renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"
#include "engine/render/scene/CameraClear.h"
#include "engine/render/batch/CanvasBatcher.h"
#include "engine/render/batch/GlyphAtlas.h"
#include "engine/render/backend/ImageFile.h"
#include "engine/render/scene/Light.h"
#include "engine/render/scene/MeshFilter.h"
#include "engine/render/scene/MeshRenderer.h"
#include "engine/render/backend/NullBackend.h"
#include "engine/render/scene/ParticleSystem.h"
#include "engine/render/scene/ParticleSystemRenderer.h"
#include "engine/render/scene/RenderFrame.h"
#include "engine/render/scene/RenderSettings.h"
#include "engine/gfx/RenderTexture.h"
#include "engine/render/scene/SkinnedMeshRenderer.h"
#include "engine/ui/canvas/Camera.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/gfx/Material.h"
#include "engine/gfx/Texture2D.h"

namespace engine {

namespace {
struct State {
    std::unique_ptr<RenderBackend> backend = std::make_unique<NullBackend>();
    RenderFrame frame;
    int callbackId = -1;
    bool refreshCanvases = true;
    // Skipping unchanged frames: the frame drawn last and the versions of what it read.
    bool skipUnchanged = false;
    bool skipped = false;
    bool haveShown = false;
    RenderFrame shown;
    std::vector<uint64_t> shownVersions;
    std::vector<uint64_t> versions;
    Rect damage;  // what the last drawn frame drew again, in pixels: the box around damageRects
    std::vector<Rect> damageRects;
    std::vector<size_t> redrawn;  ///< render-texture passes drawn again in a frame limited to boxes
    /// The last frame drew render textures it did not show yet (in any of its boxes: the boxes
    /// after the one that drew them say nothing of it).
    bool texturesPending = false;
    // Canvas sprite lists of an earlier frame, handed out again (first canvas first) so a canvas
    // that moves every frame fills the buffers it had instead of allocating new ones.
    std::vector<SpriteList> spareLists;
    double restRate = 0.0;
    double lastInput = -1e9;  ///< real time of the last frame with input
    double lastDrawn = -1e9;  ///< real time of the last frame drawn
    bool smallDrawn = false;  ///< the last frame drawn changed only in boxes, none a render texture's
};

// Input keeps every frame drawn for this long after it: what answers a touch shows at once.
constexpr double kRestAfterInput = 1.0;
State& S()
{
    static State s;
    return s;
}

bool InMask(uint32_t mask, const GameObject* go)
{
    int layer = go->layer();
    return layer >= 0 && layer < 32 && (mask & (1u << layer)) != 0;
}

const std::shared_ptr<Texture2D>& SoftDot()
{
    // The default particle picture: a round dot fading to its edge (the GL backend computes the
    // same fall-off in its shader rather than sampling this).
    static std::shared_ptr<Texture2D> tex = [] {
        const int n = 32;
        auto t = std::make_shared<Texture2D>(n, n);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
                float a = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
                t->pixels()[static_cast<size_t>(y * n + x)] =
                    Color32{255, 255, 255, static_cast<uint8_t>(std::lround(a * 255))};
            }
        t->SetPath("ParticleDot");
        t->Apply();
        return t;
    }();
    return tex;
}

glm::mat4 ViewMatrix(const Transform* t)
{
    glm::mat4 world = glm::translate(glm::mat4(1.0f), t->position()) * glm::mat4_cast(t->rotation());
    return glm::inverse(world);
}

glm::mat4 Projection(const Camera& cam, float aspect)
{
    float nearP = std::max(1e-4f, cam.nearClipPlane), farP = std::max(nearP + 1e-3f, cam.farClipPlane);
    if (cam.orthographic) {
        float h = cam.orthographicSize, w = h * aspect;
        return glm::orthoLH_NO(-w, w, -h, h, nearP, farP);
    }
    return glm::perspectiveLH_NO(glm::radians(std::clamp(cam.fieldOfView, 0.01f, 179.0f)), aspect, nearP, farP);
}

glm::mat4 ScreenCanvasMatrix(const CanvasDrawList& l, int w, int h)
{
    glm::mat4 ortho = glm::ortho(0.0f, static_cast<float>(w), 0.0f, static_cast<float>(h), -1000.0f, 1000.0f);
    return ortho * glm::translate(glm::mat4(1.0f), glm::vec3(w * 0.5f, h * 0.5f, 0.0f)) *
           glm::scale(glm::mat4(1.0f), glm::vec3(l.scaleFactor, l.scaleFactor, 0.0f));
}

// ---- 3D: meshes, level of detail, particles -------------------------------------------------

/// Screen pixels per world unit at a view depth in the pass.
float PixelsPerUnit(const CameraPass& pass, float viewDepth)
{
    const float perspective = pass.projection[2][3];  // 1 for perspective, 0 for orthographic
    const float scale = pass.projection[1][1] * pass.viewport.height * 0.5f;
    if (perspective == 0.0f) return scale;
    return viewDepth > 1e-3f ? scale / viewDepth : 1e9f;
}

/// The built-in round shapes come in coarser levels for when they are small on screen.
std::shared_ptr<Mesh> DetailFor(const CameraPass& pass, const MeshFilter* mf, std::shared_ptr<Mesh> mesh,
                                const glm::mat4& model, float viewDepth)
{
    if (!mf || !PrimitiveMesh::IsRound(mf->primitive()) || mesh != PrimitiveMesh::Get(mf->primitive())) return mesh;
    const glm::vec3& ext = mesh->bounds().extents;
    float scale =
        std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])), glm::length(glm::vec3(model[2]))});
    float radiusWorld = std::max(ext.x, ext.z) * scale;
    // Nearer parts of a big shape are larger on screen than its centre: judge by its near side.
    float nearDepth = viewDepth - std::max({ext.x, ext.y, ext.z}) * scale;
    float radiusPx = radiusWorld * PixelsPerUnit(pass, nearDepth);
    return PrimitiveMesh::Get(mf->primitive(), PrimitiveMesh::SegmentsFor(radiusPx));
}

/// The six planes of a pass's view volume (normals inward, world space).
struct Frustum {
    glm::vec4 planes[6];
    explicit Frustum(const glm::mat4& viewProjection)
    {
        const glm::mat4 t = glm::transpose(viewProjection);  // rows of the matrix as columns
        planes[0] = t[3] + t[0];
        planes[1] = t[3] - t[0];
        planes[2] = t[3] + t[1];
        planes[3] = t[3] - t[1];
        planes[4] = t[3] + t[2];
        planes[5] = t[3] - t[2];
        for (auto& p : planes) {
            float l = glm::length(glm::vec3(p));
            if (l > 0) p /= l;
        }
    }
    /// False only when the sphere lies wholly outside one plane.
    bool MayShow(const glm::vec3& centre, float radius) const
    {
        for (const auto& p : planes)
            if (glm::dot(glm::vec3(p), centre) + p.w < -radius) return false;
        return true;
    }
};

void AddMeshes(CameraPass& pass, uint32_t mask)
{
    pass.opaque.reserve(MeshRenderer::enabledRenderers().size());
    const Frustum frustum(pass.projection * pass.view);
    for (MeshRenderer* mr : MeshRenderer::enabledRenderers()) {
        GameObject* go = mr->gameObject();
        if (!InMask(mask, go) || !mr->isActiveAndEnabled()) continue;
        std::shared_ptr<Mesh> mesh;
        MeshFilter* mf = nullptr;
        if (auto* skinned = dynamic_cast<SkinnedMeshRenderer*>(mr)) mesh = skinned->sharedMesh;
        else if ((mf = go->GetComponent<MeshFilter>())) mesh = mf->sharedMesh();
        if (!mesh) continue;
        const auto& mats = mr->sharedMaterials();
        glm::mat4 model = go->transform()->localToWorldMatrix();
        // Meshes wholly outside the view are left out before the GPU has to clip them.
        const Bounds& bounds = mesh->bounds();
        const float maxScale =
            std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])), glm::length(glm::vec3(model[2]))});
        if (!frustum.MayShow(glm::vec3(model * glm::vec4(bounds.center, 1.0f)), glm::length(bounds.extents) * maxScale))
            continue;
        float depth = (pass.view * model[3]).z;
        mesh = DetailFor(pass, mf, std::move(mesh), model, depth);
        const bool closed = mesh->closed() && !mesh->doubleSided();
        const bool mirrored = glm::determinant(glm::mat3(model)) < 0.0f;
        for (int i = 0; i < mesh->subMeshCount(); ++i) {
            const auto& sm = mesh->subMeshes()[static_cast<size_t>(i)];
            if (sm.indexCount == 0) continue;
            const Material* m =
                mats.empty() ? nullptr : mats[std::min<size_t>(static_cast<size_t>(i), mats.size() - 1)].get();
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

/// Corners of an octagon around the unit circle, clockwise from the lower left (as the quads go).
const std::array<glm::vec2, 8> kOctagon = [] {
    constexpr float kPi = 3.14159265f;
    std::array<glm::vec2, 8> o{};
    const float r = 1.0f / std::cos(kPi / 8.0f);  // its sides touch the circle
    for (int k = 0; k < 8; ++k) {
        float a = kPi * (11.0f / 8.0f) - kPi / 4.0f * static_cast<float>(k);
        o[static_cast<size_t>(k)] = {r * std::cos(a), r * std::sin(a)};
    }
    return o;
}();

void AddParticles(CameraPass& pass, uint32_t mask)
{
    SpriteList& out = pass.particles;
    out.viewProjection = pass.projection * pass.view;
    out.view = pass.view;
    out.fog = pass.fog.enabled;
    out.depthTest = true;
    glm::mat4 inv = glm::inverse(pass.view);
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
        systems.push_back({ps, r ? r->sortingOrder : 0, (pass.view * glm::vec4(ps->transform()->position(), 1.0f)).z});
    }
    std::stable_sort(systems.begin(), systems.end(), [](const Entry& a, const Entry& b) {
        return a.order != b.order ? a.order < b.order : a.depth > b.depth;
    });
    size_t total = 0;
    for (const Entry& e : systems) total += e.ps->particles().size();
    out.vertices.reserve(out.vertices.size() + total * 8);
    out.indices.reserve(out.indices.size() + total * 18);
    for (const Entry& e : systems) {
        ParticleSystem* ps = e.ps;
        auto* r = ps->gameObject()->GetComponent<ParticleSystemRenderer>();
        const Material* m = r && r->material ? r->material.get() : BuiltinShader::DefaultParticle().get();
        auto tex = m->mainTexture() ? CanvasBatcher::WithPixels(m->mainTexture(), nullptr) : SoftDot();
        ShaderKind shader = BuiltinShader::KindOf(m->shaderName(), false);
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
            glm::vec3 toEye = orthographic ? -forward : eye - c;
            glm::vec3 side = glm::cross(v, toEye);
            float speed = glm::length(v), sideLen = glm::length(side);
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
                    out.vertices.push_back(
                        {c + (right * o.x + up * o.y) * h, col, {0.5f + 0.5f * o.x, 0.5f + 0.5f * o.y}, {}});
                }
                for (uint32_t k = 1; k + 1 < 8; ++k) {
                    out.indices.push_back(b);
                    out.indices.push_back(b + k);
                    out.indices.push_back(b + k + 1);
                }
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
// ---- unchanged frames ------------------------------------------------------------------------
bool SameVertices(const std::vector<SpriteVertex>& a, const std::vector<SpriteVertex>& b)
{
    static_assert(sizeof(SpriteVertex) == 36, "sprite vertices are compared as bytes: no padding");
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(SpriteVertex)) == 0);
}

bool SameSprites(const SpriteList& a, const SpriteList& b)
{
    if (a.viewProjection != b.viewProjection || a.view != b.view || a.fog != b.fog || a.depthTest != b.depthTest ||
        a.screenSpace != b.screenSpace || a.indices != b.indices || a.batches.size() != b.batches.size() ||
        !SameVertices(a.vertices, b.vertices))
        return false;
    for (size_t i = 0; i < a.batches.size(); ++i) {
        const SpriteBatch &x = a.batches[i], &y = b.batches[i];
        if (x.firstIndex != y.firstIndex || x.indexCount != y.indexCount || x.texture != y.texture || x.shader != y.shader ||
            x.softDot != y.softDot || x.outline != y.outline || x.clipped != y.clipped || !(x.clipRect == y.clipRect))
            return false;
    }
    return true;
}

bool SameMeshes(const std::vector<MeshDraw>& a, const std::vector<MeshDraw>& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const MeshDraw &x = a[i], &y = b[i];
        if (x.mesh != y.mesh || x.indexStart != y.indexStart || x.indexCount != y.indexCount || x.model != y.model ||
            x.shader != y.shader || !(x.color == y.color) || x.texture != y.texture || x.cullBack != y.cullBack ||
            x.mirrored != y.mirrored)
            return false;
    }
    return true;
}

bool SameFog(const FogState& a, const FogState& b)
{
    return a.enabled == b.enabled && a.color == b.color && a.start == b.start && a.end == b.end;
}

bool SameLight(const LightState& a, const LightState& b)
{
    return a.enabled == b.enabled && a.direction == b.direction && a.color == b.color && a.intensity == b.intensity &&
           a.ambient == b.ambient;
}

// Textures and meshes can change in place; their versions, in the order the frame reads them.
void CollectVersions(const RenderFrame& f, std::vector<uint64_t>& out)
{
    out.clear();
    auto sprites = [&out](const SpriteList& l) {
        for (const SpriteBatch& b : l.batches) out.push_back(b.texture ? b.texture->version() : 0u);
    };
    auto meshes = [&out](const std::vector<MeshDraw>& draws) {
        for (const MeshDraw& d : draws) {
            out.push_back(d.mesh ? d.mesh->version() : 0u);
            out.push_back(d.texture ? d.texture->version() : 0u);
        }
    };
    for (const CameraPass& p : f.passes) {
        meshes(p.opaque);
        meshes(p.blended);
        sprites(p.particles);
        for (const SpriteList& l : p.canvases) sprites(l);
    }
    for (const SpriteList& l : f.overlays) sprites(l);
}
// The pixels a changed frame must draw again, when it differs from the last drawn one only in
// sprites that kept their batches and vertex counts (a hand moving, a counter rolling): the screen
// rectangle around the changed triangles, before and after. Anything else draws the whole frame.
struct Damage {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // the box being gathered
    bool any = false;
    bool full = false;
    // Closed boxes, kept apart while they lie far from each other (a guide hand low on the screen
    // and a gun swaying high up redraw two small boxes, not the big one around both).
    std::vector<Rect> boxes;
    void Add(float x, float y)
    {
        if (!any) {
            x0 = x1 = x;
            y0 = y1 = y;
            any = true;
            return;
        }
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
    }
    /// Ends the box being gathered: it joins the kept box it adds least area to, unless it lies
    /// apart from all of them and there is room for one more.
    void Close()
    {
        if (!any || full) return;
        any = false;
        const Rect box = Rect::MinMax(x0, y0, x1, y1);
        constexpr size_t kMaxBoxes = 4;
        // Less extra area than this: drawn as one. A box drawn on its own costs a frame's set-up
        // again (every canvas handed over, the driver's threads woken and joined), which on a
        // software driver is about what filling this much more area costs.
        constexpr float kApart = 200.0f * 200.0f;
        auto joined = [](const Rect& a, const Rect& b) {
            return Rect::MinMax(std::min(a.xMin(), b.xMin()), std::min(a.yMin(), b.yMin()), std::max(a.xMax(), b.xMax()),
                                std::max(a.yMax(), b.yMax()));
        };
        auto area = [](const Rect& r) { return r.width * r.height; };
        size_t best = boxes.size();
        float bestCost = 0.0f;
        for (size_t i = 0; i < boxes.size(); ++i) {
            const float cost = area(joined(boxes[i], box)) - area(boxes[i]) - area(box);
            if (best == boxes.size() || cost < bestCost) {
                best = i;
                bestCost = cost;
            }
        }
        if (best == boxes.size() || (bestCost > kApart && boxes.size() < kMaxBoxes)) {
            boxes.push_back(box);
            return;
        }
        boxes[best] = joined(boxes[best], box);
        // The grown box may now reach another one: join those too.
        for (size_t i = 0; i < boxes.size(); ++i)
            for (size_t j = i + 1; j < boxes.size(); ++j)
                if (area(joined(boxes[i], boxes[j])) - area(boxes[i]) - area(boxes[j]) <= kApart) {
                    boxes[i] = joined(boxes[i], boxes[j]);
                    boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(j));
                    j = i;
                }
    }
};

void AddTriangle(Damage& d, const SpriteList& l, const std::vector<SpriteVertex>& v, const uint32_t* idx, const Rect& vp)
{
    for (int k = 0; k < 3; ++k) {
        const glm::vec4 c = l.viewProjection * glm::vec4(v[idx[k]].position, 1.0f);
        if (!(c.w > 1e-6f)) {  // behind the eye or degenerate: no screen rectangle to trust
            d.full = true;
            return;
        }
        d.Add(vp.x + (c.x / c.w * 0.5f + 0.5f) * vp.width, vp.y + (c.y / c.w * 0.5f + 0.5f) * vp.height);
    }
}

void DiffSprites(const SpriteList& now, const SpriteList& before, const Rect& vp, Damage& d)
{
    if (now.viewProjection != before.viewProjection || now.view != before.view || now.fog != before.fog ||
        now.depthTest != before.depthTest || now.screenSpace != before.screenSpace ||
        now.vertices.size() != before.vertices.size() || now.indices != before.indices ||
        now.batches.size() != before.batches.size()) {
        d.full = true;
        return;
    }
    for (size_t i = 0; i < now.batches.size(); ++i) {
        const SpriteBatch &x = now.batches[i], &y = before.batches[i];
        if (x.firstIndex != y.firstIndex || x.indexCount != y.indexCount || x.texture != y.texture || x.shader != y.shader ||
            x.softDot != y.softDot || x.outline != y.outline || x.clipped != y.clipped || !(x.clipRect == y.clipRect)) {
            d.full = true;
            return;
        }
    }
    if (SameVertices(now.vertices, before.vertices)) return;
    const size_t n = now.vertices.size();
    for (size_t t = 0; t + 2 < now.indices.size(); t += 3) {
        const uint32_t* idx = &now.indices[t];
        if (idx[0] >= n || idx[1] >= n || idx[2] >= n) {
            d.full = true;
            return;
        }
        bool changed = false;
        for (int k = 0; k < 3 && !changed; ++k)
            changed = std::memcmp(&now.vertices[idx[k]], &before.vertices[idx[k]], sizeof(SpriteVertex)) != 0;
        if (!changed) continue;
        AddTriangle(d, now, now.vertices, idx, vp);
        AddTriangle(d, before, before.vertices, idx, vp);
        if (d.full) return;
        d.Close();
    }
}

// A model that only moved or changed colour (a turning gun): its box on screen, before and after.
void AddMeshBox(Damage& d, const CameraPass& pass, const MeshDraw& m)
{
    if (!m.mesh) return;
    const Bounds& b = m.mesh->bounds();
    const glm::mat4 mvp = pass.projection * pass.view * m.model;
    const Rect& vp = pass.viewport;
    for (int k = 0; k < 8; ++k) {
        const glm::vec3 corner =
            b.center + glm::vec3((k & 1) ? b.extents.x : -b.extents.x, (k & 2) ? b.extents.y : -b.extents.y,
                                 (k & 4) ? b.extents.z : -b.extents.z);
        const glm::vec4 c = mvp * glm::vec4(corner, 1.0f);
        if (!(c.w > 1e-6f)) {  // reaches behind the eye: no box to trust
            d.full = true;
            return;
        }
        d.Add(vp.x + (c.x / c.w * 0.5f + 0.5f) * vp.width, vp.y + (c.y / c.w * 0.5f + 0.5f) * vp.height);
    }
}

void DiffMeshes(const CameraPass& pass, const std::vector<MeshDraw>& now, const std::vector<MeshDraw>& before, Damage& d)
{
    if (now.size() != before.size()) {
        d.full = true;
        return;
    }
    for (size_t i = 0; i < now.size() && !d.full; ++i) {
        const MeshDraw &x = now[i], &y = before[i];
        if (x.mesh != y.mesh || x.indexStart != y.indexStart || x.indexCount != y.indexCount || x.shader != y.shader ||
            x.texture != y.texture || x.cullBack != y.cullBack || x.mirrored != y.mirrored) {
            d.full = true;
            return;
        }
        if (x.model == y.model && x.color == y.color) continue;
        AddMeshBox(d, pass, x);
        AddMeshBox(d, pass, y);
        d.Close();
    }
}

/// Adds the screen boxes of what samples render texture `target` (any render texture: nullptr) in
/// the frame's canvases; false when a model samples it (no box to trust on screen).
bool AddTextureShown(const RenderFrame& f, const Texture2D* target, Damage& d)
{
    const Rect screen{0.0f, 0.0f, static_cast<float>(f.width), static_cast<float>(f.height)};
    auto shows = [target](const std::shared_ptr<Texture2D>& t) {
        return t && (target ? t.get() == target : dynamic_cast<const RenderTexture*>(t.get()) != nullptr);
    };
    auto addList = [&](const SpriteList& l, const Rect& vp) {
        for (const SpriteBatch& b : l.batches) {
            if (!shows(b.texture)) continue;
            for (uint32_t t = b.firstIndex; t + 2 < b.firstIndex + b.indexCount && t + 2 < l.indices.size(); t += 3) {
                const uint32_t* idx = &l.indices[t];
                if (idx[0] >= l.vertices.size() || idx[1] >= l.vertices.size() || idx[2] >= l.vertices.size()) {
                    d.full = true;
                    return;
                }
                AddTriangle(d, l, l.vertices, idx, vp);
                if (d.full) return;
            }
            d.Close();
        }
    };
    for (const CameraPass& p : f.passes) {
        for (const MeshDraw& m : p.opaque)
            if (shows(m.texture)) return false;
        for (const MeshDraw& m : p.blended)
            if (shows(m.texture)) return false;
        if (p.target) continue;  // what is drawn into a texture shows only through it
        for (const SpriteList& c : p.canvases) addList(c, c.screenSpace ? screen : p.viewport);
        addList(p.particles, p.viewport);
    }
    for (const SpriteList& l : f.overlays) addList(l, screen);
    return !d.full;
}

/// False when the whole frame must be drawn; else the rectangles to draw again (none: nothing).
/// A render texture whose pass changed is drawn again (its pass index goes to redrawn) and so
/// is where it shows; with pending, every render texture drawn in the last frame shows now.
bool FindDamage(const RenderFrame& now, const RenderFrame& before, std::vector<Rect>& out, bool pending,
                std::vector<size_t>& redrawn)
{
    redrawn.clear();
    out.clear();
    if (now.width != before.width || now.height != before.height || now.passes.size() != before.passes.size() ||
        now.overlays.size() != before.overlays.size())
        return false;
    Damage d;
    const Rect screen{0.0f, 0.0f, static_cast<float>(now.width), static_cast<float>(now.height)};
    for (size_t i = 0; i < now.passes.size() && !d.full; ++i) {
        const CameraPass &x = now.passes[i], &y = before.passes[i];
        if (x.target != y.target || !(x.viewport == y.viewport)) return false;
        const bool sameSetUp = x.clear == y.clear && x.background == y.background && x.view == y.view &&
                               x.projection == y.projection && SameFog(x.fog, y.fog) && SameLight(x.light, y.light) &&
                               x.canvases.size() == y.canvases.size();
        if (!x.target && !sameSetUp) return false;
        // A render texture that changed is drawn again whole; on screen, where it shows.
        if (x.target) {
            if (!sameSetUp || !SameMeshes(x.opaque, y.opaque) || !SameMeshes(x.blended, y.blended) ||
                !SameSprites(x.particles, y.particles) ||
                !std::equal(x.canvases.begin(), x.canvases.end(), y.canvases.begin(), SameSprites)) {
                redrawn.push_back(i);
                if (!AddTextureShown(now, x.target.get(), d) || !AddTextureShown(before, x.target.get(), d)) return false;
            }
            continue;
        }
        DiffMeshes(x, x.opaque, y.opaque, d);
        DiffMeshes(x, x.blended, y.blended, d);
        DiffSprites(x.particles, y.particles, x.viewport, d);
        for (size_t c = 0; c < x.canvases.size() && !d.full; ++c)
            DiffSprites(x.canvases[c], y.canvases[c], x.canvases[c].screenSpace ? screen : x.viewport, d);
    }
    for (size_t i = 0; i < now.overlays.size() && !d.full; ++i) DiffSprites(now.overlays[i], before.overlays[i], screen, d);
    if (pending && !d.full && !AddTextureShown(now, nullptr, d)) return false;
    if (d.full) return false;
    d.Close();
    // A margin for filtering and anti-aliased edges, whole pixels, inside the frame.
    float total = 0.0f;
    for (const Rect& b : d.boxes) {
        const float x0 = std::clamp(std::floor(b.xMin()) - 2.0f, 0.0f, screen.width);
        const float y0 = std::clamp(std::floor(b.yMin()) - 2.0f, 0.0f, screen.height);
        const float x1 = std::clamp(std::ceil(b.xMax()) + 2.0f, 0.0f, screen.width);
        const float y1 = std::clamp(std::ceil(b.yMax()) + 2.0f, 0.0f, screen.height);
        if (x1 <= x0 || y1 <= y0) continue;
        out.push_back(Rect{x0, y0, x1 - x0, y1 - y0});
        total += (x1 - x0) * (y1 - y0);
    }
    // Most of the screen changed: drawing it whole costs no more.
    return total <= 0.6f * screen.width * screen.height;
}
// ---- end of unchanged frames -----------------------------------------------------------------
}  // namespace

void Renderer::SetBackend(std::unique_ptr<RenderBackend> backend)
{
    S().backend = backend ? std::move(backend) : std::make_unique<NullBackend>();
}

RenderBackend& Renderer::backend()
{
    return *S().backend;
}

void Renderer::Install()
{
    if (S().callbackId >= 0) return;
    // The UI's own Render-phase callback (earlier order) has updated the canvases by now.
    S().callbackId = Runtime::AddPhaseCallback(
        Phase::Render,
        [] {
            State& s = S();
            const double now = Time::realtimeSinceStartupAsDouble();
            if (!Input::pointerEvents().empty() || Input::touchCount() > 0 || !Input::inputString().empty())
                s.lastInput = now;
            // At rest, small motions (a guide's hand, a pulsing button) are drawn at the rest rate:
            // the eye sees the same motion, and the frames between cost nothing, not even their
            // building. The frame drawn compares with the last one drawn, so it holds every change
            // since; what waits is at most one rest frame late.
            const bool resting = s.skipUnchanged && s.restRate > 0.0 && now - s.lastInput >= kRestAfterInput &&
                                 now - s.lastDrawn < 1.0 / s.restRate - 1e-6;
            if (resting && s.haveShown && s.smallDrawn && !s.texturesPending) {
                s.skipped = true;
                return;
            }
            BuildFrame(s.frame, Screen::width(), Screen::height());
            s.skipped = false;
            if (s.skipUnchanged) {
                CollectVersions(s.frame, s.versions);
                std::vector<Rect>& rects = s.damageRects;
                // Render textures drawn last frame show from this one on, wherever they are shown.
                const bool partial = s.haveShown && s.versions == s.shownVersions &&
                                     FindDamage(s.frame, s.shown, rects, s.texturesPending, s.redrawn);
                if (partial && rects.empty()) {
                    s.skipped = true;
                    return;
                }
                // A render texture's new picture (a model turning in a viewer) is no small motion.
                if (resting && partial && s.redrawn.empty() && !s.texturesPending) {
                    s.skipped = true;
                    return;
                }
                s.lastDrawn = now;
                s.smallDrawn = partial && s.redrawn.empty();
                if (partial) {
                    // Each box is drawn again whole, from its clear up, so boxes that overlap agree.
                    Rect all = rects.front();
                    bool pending = false;
                    for (const Rect& r : rects) {
                        all = Rect::MinMax(std::min(all.xMin(), r.xMin()), std::min(all.yMin(), r.yMin()),
                                           std::max(all.xMax(), r.xMax()), std::max(all.yMax(), r.yMax()));
                        s.backend->SetDamage(&r);
                        for (size_t p : s.redrawn) s.frame.passes[p].redraw = true;
                        s.backend->Execute(s.frame);
                        pending = pending || s.backend->TexturesPending();
                        for (size_t p : s.redrawn) s.frame.passes[p].redraw = false;  // drawn once a frame
                        s.redrawn.clear();
                    }
                    s.texturesPending = pending;
                    s.damage = all;
                } else {
                    rects.assign(1, Rect{0.0f, 0.0f, static_cast<float>(s.frame.width), static_cast<float>(s.frame.height)});
                    s.damage = rects.front();
                    s.backend->SetDamage(nullptr);
                    s.backend->Execute(s.frame);
                    s.texturesPending = s.backend->TexturesPending();
                }
                s.backend->SetDamage(nullptr);
                std::swap(s.frame, s.shown);
                std::swap(s.versions, s.shownVersions);
                s.haveShown = true;
                return;
            }
            s.backend->Execute(s.frame);
        },
        100);
}

void Renderer::Uninstall()
{
    if (S().callbackId < 0) return;
    Runtime::RemovePhaseCallback(S().callbackId);
    S().callbackId = -1;
}

bool Renderer::installed()
{
    return S().callbackId >= 0;
}

const RenderFrame& Renderer::lastFrame()
{
    return S().skipUnchanged && S().haveShown ? S().shown : S().frame;
}

void Renderer::SetRestFrameRate(double hz)
{
    S().restRate = std::max(0.0, hz);
}

void Renderer::SetSkipUnchangedFrames(bool skip)
{
    State& s = S();
    s.skipUnchanged = skip;
    s.skipped = false;
    s.lastDrawn = -1e9;
    s.smallDrawn = false;
    s.haveShown = false;
    s.texturesPending = false;
    s.shown = RenderFrame{};
    s.shownVersions.clear();
}

bool Renderer::lastFrameSkipped()
{
    return S().skipped;
}

Rect Renderer::lastDamage()
{
    return S().damage;
}

const std::vector<Rect>& Renderer::lastDamageRects()
{
    return S().damageRects;
}

void Renderer::RenderNow()
{
    if (S().refreshCanvases) Canvas::ForceUpdateCanvases();
    BuildFrame(S().frame, Screen::width(), Screen::height());
    State& s = S();
    s.backend->Execute(s.frame);
    if (s.backend->TexturesPending()) {
        // Drawn now, not a frame late: the render textures just drawn are shown at once.
        const Rect all{0.0f, 0.0f, static_cast<float>(s.frame.width), static_cast<float>(s.frame.height)};
        s.backend->SetDamage(&all);
        s.backend->Execute(s.frame);
        s.backend->SetDamage(nullptr);
    }
    s.texturesPending = false;  // all shown
    s.smallDrawn = false;
    if (s.skipUnchanged) {
        // What is on the frame now is this frame, drawn whole: the next one compares with it.
        CollectVersions(s.frame, s.shownVersions);
        std::swap(s.frame, s.shown);
        s.haveShown = true;
        s.damage = Rect{0.0f, 0.0f, static_cast<float>(s.shown.width), static_cast<float>(s.shown.height)};
        s.damageRects.assign(1, s.damage);
    }
}

namespace {
// The canvas lists of the frame being rebuilt go back to the spares, in reverse so the back is
// the one the first canvas had.
void RecycleCanvasLists(RenderFrame& frame)
{
    std::vector<SpriteList>& spare = S().spareLists;
    const size_t first = spare.size();
    for (CameraPass& p : frame.passes)
        for (SpriteList& l : p.canvases) spare.push_back(std::move(l));
    for (SpriteList& l : frame.overlays) spare.push_back(std::move(l));
    std::reverse(spare.begin() + static_cast<std::ptrdiff_t>(first), spare.end());
    constexpr size_t kMaxSpare = 32;  // a frame with more canvases than this allocates for the rest
    if (spare.size() > kMaxSpare) spare.erase(spare.begin(), spare.end() - static_cast<std::ptrdiff_t>(kMaxSpare));
}

// An empty canvas list, with a spare's buffers when there is one.
SpriteList TakeCanvasList()
{
    std::vector<SpriteList>& spare = S().spareLists;
    if (spare.empty()) return SpriteList{};
    SpriteList l = std::move(spare.back());
    spare.pop_back();
    // A copy of kept batches stays: the canvas it came from, unchanged, takes it as it is.
    if (l.geometryId == 0) l.Clear();
    l.view = glm::mat4(1.0f);
    l.fog = false;
    l.depthTest = false;
    l.screenSpace = false;
    return l;
}
}  // namespace

void Renderer::BuildFrame(RenderFrame& out, int width, int height)
{
    out.width = std::max(1, width);
    out.height = std::max(1, height);
    RecycleCanvasLists(out);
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

    // 3D/camera part: cameras drawing into textures go first (by depth), then the screen's.
    std::vector<Camera*> cameras = Camera::allCameras();  // by depth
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
        if (!pass.target) screenCleared = true;
        pass.view = ViewMatrix(cam->transform());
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
                vp = ScreenCanvasMatrix(dl, out.width, out.height);
            } else if (cv->renderMode == Canvas::RenderMode::WorldSpace) {
                Camera* wc = cv->worldCamera.Get();
                mine = !wc || wc == cam || !wc->isActiveAndEnabled();
                vp = pass.projection * pass.view * dl.canvasToWorld;
            }
            if (!mine) continue;
            SpriteList sl = TakeCanvasList();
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
        SpriteList sl = TakeCanvasList();
        sl.viewProjection = ScreenCanvasMatrix(dl, out.width, out.height);
        sl.screenSpace = true;
        CanvasBatcher::BuildKept(dl, atlas, sl);  // canvas batches kept while the draw list is unchanged
        out.overlays.push_back(std::move(sl));
    }
}

bool Renderer::CaptureScreenshot(const std::string& file, std::string* error)
{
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

void Renderer::ResetState()
{
    Uninstall();
    S().backend = std::make_unique<NullBackend>();
    S().frame = RenderFrame{};
    S().spareLists.clear();
    S().refreshCanvases = true;
    S().restRate = 0.0;
    S().lastInput = S().lastDrawn = -1e9;
    S().smallDrawn = false;
    GlyphAtlas::Shared().Clear();
    CanvasBatcher::ClearFileCache();
}

}  // namespace engine
