// What keeps 3D frames cheap and what draws into textures, on the null backend: closed meshes and
// culling, detail levels of round shapes, cameras with target textures, raw images, stretched
// particles.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "RenderFixture.h"
#include "SampleScene.h"
#include "engine/render/backend/NullBackend.h"
#include "engine/render/scene/ParticleSystemRenderer.h"
#include "engine/render/scene/PrimitiveMesh.h"
#include "engine/render/scene/RenderFrame.h"
#include "engine/gfx/RenderTexture.h"
#include "engine/ui/widgets/RawImage.h"

using namespace rendertest;

namespace {
const RenderFrame& Frame()
{
    Renderer::RenderNow();
    return Renderer::lastFrame();
}

std::shared_ptr<Mesh> FromTriangles(const std::vector<glm::vec3>& v, std::vector<uint32_t> t)
{
    auto m = std::make_shared<Mesh>();
    m->SetVertices(v);
    m->SetTriangles(std::move(t));
    return m;
}
}  // namespace

TEST(RenderCulling, ClosedShellsAreFoundByTheirEdges)
{
    struct Case {
        PrimitiveType type;
        bool closed;
    };
    const Case cases[] = {{PrimitiveType::Cube, true},    {PrimitiveType::Sphere, true}, {PrimitiveType::Cylinder, true},
                          {PrimitiveType::Capsule, true}, {PrimitiveType::Cone, true},   {PrimitiveType::Plane, false},
                          {PrimitiveType::Quad, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(PrimitiveMesh::Get(c.type)->closed(), c.closed) << static_cast<int>(c.type);
        for (int seg : {8, 12, 16})
            EXPECT_EQ(PrimitiveMesh::Get(c.type, seg)->closed(), c.closed) << static_cast<int>(c.type) << "/" << seg;
    }
    // A tetrahedron wound one way is closed; one flipped face or a missing face makes it open.
    const std::vector<glm::vec3> v = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const std::vector<uint32_t> tet = {0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 3};
    EXPECT_TRUE(FromTriangles(v, tet)->closed());
    std::vector<uint32_t> flipped = tet;
    std::swap(flipped[1], flipped[2]);
    EXPECT_FALSE(FromTriangles(v, flipped)->closed());
    EXPECT_FALSE(FromTriangles(v, {tet.begin(), tet.begin() + 9})->closed());
    EXPECT_FALSE(FromTriangles(v, {})->closed());
    // Edits are seen: the answer follows the mesh's version.
    auto m = FromTriangles(v, tet);
    ASSERT_TRUE(m->closed());
    m->SetTriangles({tet.begin(), tet.begin() + 9});
    EXPECT_FALSE(m->closed());
}

TEST(RenderCulling, DrawsSayWhetherBackFacesMayBeCulled)
{
    RenderWorld w;
    RenderWorld::MakeCamera("Cam", {0, 1, -6}, 0);
    RenderWorld::MakeMesh("Box", PrimitiveType::Cube, {0, 0, 0});
    RenderWorld::MakeMesh("Floor", PrimitiveType::Plane, {0, -1, 0});
    RenderWorld::MakeMesh("Mirror", PrimitiveType::Cube, {2, 0, 0})->transform()->SetLocalScale({-1, 1, 1});
    auto room = std::make_shared<Mesh>(*PrimitiveMesh::Get(PrimitiveType::Cube));
    room->SetDoubleSided(true);  // a closed box seen from inside
    RenderWorld::MakeMesh("Room", PrimitiveType::Cube, {-2, 0, 0})->GetComponent<MeshFilter>()->SetSharedMesh(room);
    const auto& draws = Frame().passes.at(0).opaque;
    ASSERT_EQ(draws.size(), 4u);
    auto find = [&](const std::shared_ptr<Mesh>& mesh, bool mirrored) {
        for (const auto& d : draws)
            if (d.mesh == mesh && d.mirrored == mirrored) return &d;
        return static_cast<const MeshDraw*>(nullptr);
    };
    const MeshDraw* box = find(PrimitiveMesh::Get(PrimitiveType::Cube), false);
    const MeshDraw* floor = find(PrimitiveMesh::Get(PrimitiveType::Plane), false);
    const MeshDraw* mirror = find(PrimitiveMesh::Get(PrimitiveType::Cube), true);
    ASSERT_TRUE(box && floor && mirror);
    EXPECT_TRUE(box->cullBack);
    EXPECT_FALSE(floor->cullBack);  // open: seen from both sides
    EXPECT_TRUE(mirror->cullBack);  // still culled, with the winding turned around
    const MeshDraw* inside = find(room, false);
    ASSERT_TRUE(inside);
    EXPECT_FALSE(inside->cullBack);
}

TEST(RenderDetail, RoundShapesGetCoarserWhenSmallOnScreen)
{
    // The outline error r (1 - cos(pi / n)) stays within a pixel, never above full detail.
    EXPECT_EQ(PrimitiveMesh::SegmentsFor(0.0f), 8);
    EXPECT_EQ(PrimitiveMesh::SegmentsFor(10.0f), 8);
    EXPECT_EQ(PrimitiveMesh::SegmentsFor(20.0f), 12);
    EXPECT_EQ(PrimitiveMesh::SegmentsFor(40.0f), 16);
    EXPECT_EQ(PrimitiveMesh::SegmentsFor(100.0f), 24);
    EXPECT_EQ(PrimitiveMesh::SegmentsFor(5000.0f), PrimitiveMesh::kFullSegments);
    int last = 0;
    for (float r = 0; r < 400; r += 3) {
        int n = PrimitiveMesh::SegmentsFor(r);
        EXPECT_GE(n, last);
        last = n;
    }
    EXPECT_EQ(PrimitiveMesh::Get(PrimitiveType::Sphere, 24), PrimitiveMesh::Get(PrimitiveType::Sphere));
    EXPECT_EQ(PrimitiveMesh::Get(PrimitiveType::Cube, 8), PrimitiveMesh::Get(PrimitiveType::Cube));
    EXPECT_LT(PrimitiveMesh::Get(PrimitiveType::Sphere, 8)->vertices().size(),
              PrimitiveMesh::Get(PrimitiveType::Sphere)->vertices().size() / 4);
    // Coarse levels keep the unit size.
    for (PrimitiveType t : {PrimitiveType::Sphere, PrimitiveType::Cylinder, PrimitiveType::Capsule, PrimitiveType::Cone}) {
        const Bounds& full = PrimitiveMesh::Get(t)->bounds();
        const Bounds& coarse = PrimitiveMesh::Get(t, 8)->bounds();
        EXPECT_NEAR(coarse.extents.y, full.extents.y, 1e-5f);
        EXPECT_NEAR(coarse.extents.x, full.extents.x, 1e-5f);
    }

    RenderWorld w(640, 1200);
    RenderWorld::MakeCamera("Cam", {0, 0, -10}, 0);
    RenderWorld::MakeMesh("Near", PrimitiveType::Sphere, {0, 0, -8});  // 2 units away: big
    RenderWorld::MakeMesh("Far", PrimitiveType::Sphere, {0, 0, 60});   // 70 away: a few pixels
    RenderWorld::MakeMesh("BigFar", PrimitiveType::Sphere, {0, 0, 60})->transform()->SetLocalScale({40, 40, 40});
    auto own = std::make_shared<Mesh>(*PrimitiveMesh::Get(PrimitiveType::Sphere));
    RenderWorld::MakeMesh("Own", PrimitiveType::Sphere, {0, 0, 60})->GetComponent<MeshFilter>()->SetSharedMesh(own);
    const auto& draws = Frame().passes.at(0).opaque;
    ASSERT_EQ(draws.size(), 4u);
    EXPECT_EQ(draws[0].mesh, PrimitiveMesh::Get(PrimitiveType::Sphere));
    EXPECT_EQ(draws[1].mesh, PrimitiveMesh::Get(PrimitiveType::Sphere, 8));
    EXPECT_EQ(draws[2].mesh, PrimitiveMesh::Get(PrimitiveType::Sphere));
    EXPECT_EQ(draws[3].mesh, own);  // a mesh of its own is drawn as given
}

TEST(RenderTarget, CameraWithATextureDrawsIntoItFirstAndIsNeverMain)
{
    RenderWorld w(640, 1200);
    const int previewLayer = 9;
    Camera* screen = RenderWorld::MakeCamera("Main Camera", {0, 0, -5}, 0, ~(1u << previewLayer));
    screen->gameObject()->SetTag("MainCamera");
    Camera* preview = RenderWorld::MakeCamera("Preview", {0, 0, -3}, 50, 1u << previewLayer);
    auto rt = std::make_shared<RenderTexture>(256, 128);
    preview->targetTexture = rt;
    preview->gameObject()->SetTag("MainCamera");  // a copy of the main camera's object keeps its tag
    preview->rect = Rect{0.5f, 0, 0.5f, 1};
    RenderWorld::MakeMesh("Gun", PrimitiveType::Cube, {0, 0, 0}, nullptr, previewLayer);
    RenderWorld::MakeMesh("World", PrimitiveType::Cube, {0, 0, 0});

    EXPECT_EQ(Camera::main(), screen);
    screen->SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);  // the texture camera never stands in
    screen->SetEnabled(true);
    EXPECT_EQ(preview->pixelRect().width, 128.0f);  // in the texture's pixels
    EXPECT_EQ(preview->pixelRect().height, 128.0f);

    const RenderFrame& f = Frame();
    ASSERT_EQ(f.passes.size(), 2u);
    const CameraPass& first = f.passes[0];
    EXPECT_EQ(first.target, rt);  // before the screen, whatever the depth
    EXPECT_EQ(first.viewport.x, 128.0f);
    EXPECT_EQ(first.viewport.width, 128.0f);
    EXPECT_EQ(first.viewport.height, 128.0f);
    EXPECT_EQ(first.clear, CameraClearFlags::SolidColor);
    EXPECT_EQ(first.background.a, 0.0f);  // see-through where nothing is drawn
    ASSERT_EQ(first.opaque.size(), 1u);
    EXPECT_EQ(first.opaque[0].mesh, PrimitiveMesh::Get(PrimitiveType::Cube));
    EXPECT_FLOAT_EQ(first.projection[1][1] / first.projection[0][0], 1.0f);  // square viewport
    const CameraPass& second = f.passes[1];
    EXPECT_EQ(second.target, nullptr);
    EXPECT_EQ(second.clear, CameraClearFlags::SolidColor);  // still the screen's first pass
    EXPECT_EQ(second.opaque.size(), 1u);

    // A resize reaches the next frame; a camera's own clear settings win.
    rt->Resize(64, 64);
    EXPECT_GT(rt->storageVersion(), 1u);
    auto* clear = preview->gameObject()->AddComponent<CameraClear>();
    clear->clearFlags = CameraClearFlags::Depth;
    const RenderFrame& g = Frame();
    EXPECT_EQ(g.passes[0].viewport.width, 32.0f);
    EXPECT_EQ(g.passes[0].clear, CameraClearFlags::Depth);
    // The null backend takes such frames like any other.
    auto* null = dynamic_cast<NullBackend*>(&Renderer::backend());
    ASSERT_NE(null, nullptr);
    EXPECT_EQ(null->lastTriangles(), 24u);
}

TEST(RenderTarget, RawImageShowsATextureAndItsPart)
{
    RenderWorld w(640, 1200);
    Canvas* canvas = RenderWorld::MakeUiCanvas();
    auto rt = std::make_shared<RenderTexture>(200, 100);
    auto* raw = UiRect(canvas->transform(), "Model", 0, 0, 300, 150)->gameObject()->AddComponent<RawImage>();
    raw->SetTexture(rt);
    raw->SetUvRect({0.25f, 0.5f, 0.5f, 0.5f});

    const RenderFrame& f = Frame();
    ASSERT_EQ(f.passes.size(), 1u);
    ASSERT_EQ(f.passes[0].canvases.size(), 1u);
    const SpriteList& sl = f.passes[0].canvases[0];
    ASSERT_EQ(sl.batches.size(), 1u);
    EXPECT_EQ(sl.batches[0].texture, rt);  // the render texture itself, though it has no pixels
    ASSERT_EQ(sl.vertices.size(), 4u);
    glm::vec2 lo{1e9f}, hi{-1e9f}, ulo{1e9f}, uhi{-1e9f};
    for (const auto& v : sl.vertices) {
        lo = glm::min(lo, glm::vec2(v.position));
        hi = glm::max(hi, glm::vec2(v.position));
        ulo = glm::min(ulo, v.uv);
        uhi = glm::max(uhi, v.uv);
    }
    EXPECT_EQ(hi - lo, glm::vec2(300, 150));
    EXPECT_EQ(ulo, glm::vec2(0.25f, 0.5f));
    EXPECT_EQ(uhi, glm::vec2(0.75f, 1.0f));

    raw->SetNativeSize();
    EXPECT_EQ(raw->rectTransform()->rect().width, 100.0f);
    EXPECT_EQ(raw->rectTransform()->rect().height, 50.0f);
    // A raw image without a texture is a plain rectangle of its colour.
    raw->SetTexture(nullptr);
    const RenderFrame& g = Frame();
    ASSERT_EQ(g.passes[0].canvases.size(), 1u);
    EXPECT_EQ(g.passes[0].canvases[0].batches.at(0).texture, nullptr);
}

TEST(RenderParticles, StretchedAlongTheirVelocityFacingTheCamera)
{
    RenderWorld w;
    RenderWorld::MakeCamera("Cam", {0, 0, -10}, 0);
    GameObject* go = GameObject::Create("Tracer");
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->main.playOnAwake = false;
    ps->main.startSpeed = 20.0f;
    ps->main.startSize = 0.2f;
    ps->main.simulationSpace = ParticleSystem::SimulationSpace::World;
    ps->shape.shapeType = ParticleSystem::ShapeType::Point;
    ps->emission.rateOverTime = 0;
    go->transform()->SetEulerAngles({0, 90, 0});  // emits along +X
    auto* r = go->AddComponent<ParticleSystemRenderer>();
    r->renderMode = ParticleSystemRenderer::RenderMode::StretchedBillboard;
    r->material = BuiltinShader::CreateMaterial(BuiltinShader::kParticleAdditive);
    r->material->SetMainTexture(MakeTexture(4, 4, [](int, int) { return Color32{255, 255, 255, 255}; }));
    r->lengthScale = 3.0f;
    r->velocityScale = 0.05f;
    ps->Emit(1);
    ASSERT_EQ(ps->particleCount(), 1);
    glm::vec3 vel = ps->WorldVelocity(ps->particles()[0]);
    ASSERT_NEAR(vel.x, 20.0f, 1e-3f);

    auto quad = [&] {
        const SpriteList& sl = Frame().passes.at(0).particles;
        EXPECT_EQ(sl.vertices.size(), 4u);
        std::vector<glm::vec3> p;
        for (const auto& v : sl.vertices) p.push_back(v.position);
        return p;
    };
    std::vector<glm::vec3> q = quad();
    ASSERT_EQ(q.size(), 4u);
    // Tail to head along +X: size x lengthScale + speed x velocityScale = 0.6 + 1.0.
    EXPECT_NEAR(glm::length(q[1] - q[0]), 1.6f, 1e-4f);
    EXPECT_NEAR(glm::normalize(q[1] - q[0]).x, 1.0f, 1e-4f);
    // One size across, at right angles to the view ray and the velocity.
    EXPECT_NEAR(glm::length(q[3] - q[0]), 0.2f, 1e-4f);
    EXPECT_NEAR(std::abs(glm::normalize(q[3] - q[0]).y), 1.0f, 1e-4f);

    // Flying straight at the camera there is no streak to show: a plain billboard is drawn.
    go->transform()->SetEulerAngles({0, 180, 0});
    ps->Clear();
    ps->Emit(1);
    q = quad();
    ASSERT_EQ(q.size(), 4u);
    EXPECT_NEAR(glm::length(q[1] - q[0]), 0.2f, 1e-4f);
    EXPECT_NEAR(glm::length(q[3] - q[0]), 0.2f, 1e-4f);

    // Billboard mode ignores the velocity.
    r->renderMode = ParticleSystemRenderer::RenderMode::Billboard;
    go->transform()->SetEulerAngles({0, 90, 0});
    ps->Clear();
    ps->Emit(1);
    q = quad();
    ASSERT_EQ(q.size(), 4u);
    EXPECT_NEAR(glm::length(q[1] - q[0]), 0.2f, 1e-4f);
}

TEST(RenderCulling, MeshesOutsideTheViewAreLeftOut)
{
    RenderWorld w(640, 1200);
    Camera* cam = RenderWorld::MakeCamera("Cam", {0, 0, -10}, 0);
    cam->farClipPlane = 100;
    RenderWorld::MakeMesh("Ahead", PrimitiveType::Cube, {0, 0, 0});
    RenderWorld::MakeMesh("Behind", PrimitiveType::Cube, {0, 0, -20});
    RenderWorld::MakeMesh("Aside", PrimitiveType::Cube, {30, 0, 0});
    RenderWorld::MakeMesh("BeyondFar", PrimitiveType::Cube, {0, 0, 200});
    RenderWorld::MakeMesh("EdgeOfView", PrimitiveType::Sphere, {3.4f, 0, 0});  // centre outside the side, its edge inside
    RenderWorld::MakeMesh("Huge", PrimitiveType::Cube, {30, 0, 0})->transform()->SetLocalScale({50, 1, 1});
    std::vector<std::string> names;
    const RenderFrame& f = Frame();
    for (const auto& d : f.passes.at(0).opaque)
        for (MeshRenderer* mr : MeshRenderer::enabledRenderers())
            if (mr->transform()->localToWorldMatrix() == d.model) names.push_back(mr->gameObject()->name());
    EXPECT_EQ(names, (std::vector<std::string>{"Ahead", "EdgeOfView", "Huge"}));
}
