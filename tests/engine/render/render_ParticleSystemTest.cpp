// Particle simulation: emission, bursts, lifetimes, playback state, simulation spaces, modules.
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/render/scene/ParticleSystemRenderer.h"
#include "engine/render/scene/RenderFrame.h"
#include "engine/gfx/Texture2D.h"

using namespace rendertest;

namespace {
ParticleSystem* MakeSystem(const std::string& name = "FX", Transform* parent = nullptr)
{
    GameObject* go = GameObject::Create(name, parent);
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->main.startSpeed = 0.0f;
    ps->main.startLifetime = 1.0f;
    ps->emission.rateOverTime = 0.0f;
    return ps;
}
void Frames(int n)
{
    for (int i = 0; i < n; ++i) Runtime::Frame(1.0 / 60.0);
}
}  // namespace

TEST(RenderParticles, RateAndBurstsEmitTheRightCounts)
{
    RenderWorld w;
    ParticleSystem* ps = MakeSystem();
    ps->main.startLifetime = 10.0f;
    ps->main.duration = 2.0f;
    ps->emission.rateOverTime = 30.0f;
    ps->emission.bursts = {{0.0f, 20, 1, 0.1f}, {0.5f, 5, 3, 0.25f}};
    ps->Clear();
    ps->Stop();
    ps->Play();
    ps->Simulate(1.0f);
    // 30 a second for one second, 20 at the start, 5 at 0.5, 0.75 and 1.0 (the last one lands at
    // the end of the second within a step of floating-point error, so allow it either way).
    EXPECT_GE(ps->particleCount(), 30 + 20 + 10 - 1);
    EXPECT_LE(ps->particleCount(), 30 + 20 + 15 + 1);
    ps->Simulate(0.5f);
    EXPECT_NEAR(ps->particleCount(), 45 + 20 + 15, 1);

    // The cap holds whatever the rate.
    ps->Clear();
    ps->main.maxParticles = 10;
    ps->Emit(50);
    EXPECT_EQ(ps->particleCount(), 10);
}

TEST(RenderParticles, OneShotPlaysUntilTheLastParticleDies)
{
    RenderWorld w;
    ParticleSystem* ps = MakeSystem();
    ps->main.loop = false;
    ps->main.duration = 0.5f;
    ps->main.startLifetime = 1.0f;
    ps->emission.bursts = {{0.0f, 12, 1, 0.01f}};
    ps->Stop(true, ParticleSystem::StopBehavior::StopEmittingAndClear);
    ps->Play();
    Frames(2);
    EXPECT_EQ(ps->particleCount(), 12);
    EXPECT_TRUE(ps->isPlaying());
    Frames(40);  // past the duration, particles still alive
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_TRUE(ps->isPlaying());
    Frames(40);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_TRUE(ps->isStopped());
    // Play starts it over, bursts included.
    ps->Play();
    Frames(1);
    EXPECT_EQ(ps->particleCount(), 12);
}

TEST(RenderParticles, StopClearAndReactivation)
{
    RenderWorld w;
    ParticleSystem* ps = MakeSystem();
    ps->emission.rateOverTime = 60.0f;
    Frames(30);  // playOnAwake started it
    int alive = ps->particleCount();
    EXPECT_GT(alive, 20);
    ps->Stop();
    EXPECT_FALSE(ps->isPlaying());
    Frames(1);
    EXPECT_LE(ps->particleCount(), alive);  // no new ones, the old ones live on
    EXPECT_GT(ps->particleCount(), 0);
    Frames(70);
    EXPECT_EQ(ps->particleCount(), 0);

    ps->Play();
    Frames(10);
    ps->Clear();
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(ps->isPlaying());

    // Hiding and showing the object replays the effect from the start.
    ps->emission.bursts = {{0.0f, 7, 1, 0.01f}};
    ps->emission.rateOverTime = 0;
    ps->gameObject()->SetActive(false);
    Frames(5);
    ps->gameObject()->SetActive(true);
    Frames(1);
    EXPECT_EQ(ps->particleCount(), 7);
}

TEST(RenderParticles, BurstsEditedWhilePlaying)
{
    RenderWorld w;
    ParticleSystem* ps = MakeSystem();  // already playing (play on awake) with no bursts
    ps->emission.bursts = {{0.0f, 4, 1, 0.01f}, {0.2f, 6, 1, 0.01f}};
    ps->Simulate(0.5f);
    EXPECT_EQ(ps->particleCount(), 10);
}

TEST(RenderParticles, PlayAndStopReachChildSystems)
{
    RenderWorld w;
    ParticleSystem* root = MakeSystem("Root");
    ParticleSystem* child = MakeSystem("Child", root->transform());
    root->Stop();
    EXPECT_FALSE(child->isPlaying());
    root->Play();
    EXPECT_TRUE(child->isPlaying());
    root->Stop(false);
    EXPECT_TRUE(child->isPlaying());
}

TEST(RenderParticles, SimulationSpacesAndGravity)
{
    RenderWorld w;
    GameObject* frame = GameObject::Create("Frame");
    struct Case {
        ParticleSystem::SimulationSpace space;
        bool followsEmitter;
        bool followsFrame;
    } cases[] = {
        {ParticleSystem::SimulationSpace::Local, true, false},
        {ParticleSystem::SimulationSpace::World, false, false},
        {ParticleSystem::SimulationSpace::Custom, false, true},
    };
    for (const Case& c : cases) {
        ParticleSystem* ps = MakeSystem();
        ps->main.simulationSpace = c.space;
        ps->main.customSimulationSpace = Ref<Transform>(frame->transform());
        ps->main.startLifetime = 100.0f;
        ps->shape.shapeType = ParticleSystem::ShapeType::Point;
        ps->Emit(1);
        glm::vec3 before = ps->WorldPosition(ps->particles()[0]);
        ps->transform()->SetPosition(ps->transform()->position() + glm::vec3(1, 0, 0));
        frame->transform()->SetPosition(frame->transform()->position() + glm::vec3(0, 0, 3));
        glm::vec3 moved = ps->WorldPosition(ps->particles()[0]) - before;
        EXPECT_NEAR(moved.x, c.followsEmitter ? 1.0f : 0.0f, 1e-5f) << static_cast<int>(c.space);
        EXPECT_NEAR(moved.z, c.followsFrame ? 3.0f : 0.0f, 1e-5f) << static_cast<int>(c.space);
        Object::DestroyImmediate(ps->gameObject());
    }

    // Gravity pulls down in the world even when the emitter is upside down.
    ParticleSystem* ps = MakeSystem();
    ps->transform()->SetEulerAngles({0, 0, 180});
    ps->main.gravityModifier = 1.0f;
    ps->main.startLifetime = 10.0f;
    ps->shape.shapeType = ParticleSystem::ShapeType::Point;
    ps->Emit(1);
    glm::vec3 start = ps->WorldPosition(ps->particles()[0]);
    ps->Simulate(1.0f);
    glm::vec3 end = ps->WorldPosition(ps->particles()[0]);
    EXPECT_NEAR(end.y - start.y, -9.81f * 0.5f, 0.2f);
    EXPECT_NEAR(end.x - start.x, 0.0f, 1e-4f);
}

TEST(RenderParticles, ColourAndSizeOverLifetimeAndBillboards)
{
    RenderWorld w;
    ParticleSystem* ps = MakeSystem();
    ps->main.startLifetime = 2.0f;
    ps->main.startSize = 2.0f;
    ps->main.startColor = Color{1, 1, 1, 1};
    ps->colorOverLifetime.enabled = true;
    ps->colorOverLifetime.color.keys = {{0.0f, Color{1, 0, 0, 1}}, {1.0f, Color{0, 0, 1, 0}}};
    ps->sizeOverLifetime.enabled = true;
    ps->sizeOverLifetime.size.keys = {{0.0f, 1.0f}, {1.0f, 0.0f}};
    ps->Clear();
    ps->Emit(1);
    ps->Simulate(1.0f);  // half way
    const auto& p = ps->particles()[0];
    Color c = ps->CurrentColor(p);
    EXPECT_NEAR(c.r, 0.5f, 0.02f);
    EXPECT_NEAR(c.b, 0.5f, 0.02f);
    EXPECT_NEAR(c.a, 0.5f, 0.02f);
    EXPECT_NEAR(ps->CurrentSize(p), 1.0f, 0.02f);

    // Drawn camera-facing at that size, with the renderer's material: a textured one as a quad,
    // the default dot as an octagon around its circle (the dot is clear beyond it).
    Camera* cam = RenderWorld::MakeCamera("Cam", {0, 0, -10}, 0);
    cam->transform()->SetEulerAngles({0, 30, 0});
    auto* r = ps->gameObject()->AddComponent<ParticleSystemRenderer>();
    r->material = BuiltinShader::CreateMaterial(BuiltinShader::kParticleAdditive);
    auto picture = std::make_shared<Texture2D>(4, 4);
    r->material->SetMainTexture(picture);
    Renderer::RenderNow();
    const SpriteList& sl = Renderer::lastFrame().passes[0].particles;
    ASSERT_EQ(sl.vertices.size(), 4u);
    ASSERT_EQ(sl.batches.size(), 1u);
    EXPECT_EQ(sl.batches[0].shader, ShaderKind::ParticleAdd);
    EXPECT_EQ(sl.batches[0].texture, picture);
    EXPECT_FALSE(sl.batches[0].softDot);
    glm::vec3 edge = sl.vertices[2].position - sl.vertices[0].position;
    EXPECT_NEAR(glm::length(edge), std::sqrt(2.0f) * ps->CurrentSize(p), 0.05f);
    EXPECT_NEAR(glm::dot(edge, cam->transform()->forward()), 0.0f, 1e-4f);

    r->material->SetMainTexture(nullptr);
    Renderer::RenderNow();
    const SpriteList& dot = Renderer::lastFrame().passes[0].particles;
    ASSERT_EQ(dot.vertices.size(), 8u);
    ASSERT_EQ(dot.indices.size(), 18u);
    ASSERT_EQ(dot.batches.size(), 1u);
    EXPECT_TRUE(dot.batches[0].softDot);
    glm::vec3 centre = ps->WorldPosition(p);
    for (const auto& v : dot.vertices) {
        glm::vec3 d = v.position - centre;
        EXPECT_NEAR(glm::length(d), 0.5f * ps->CurrentSize(p) / std::cos(3.14159265f / 8), 1e-3f);
        EXPECT_NEAR(glm::dot(d, cam->transform()->forward()), 0.0f, 1e-4f);
        // uv follows the position, so the dot's circle lands where the texture's would.
        glm::vec2 uv = v.uv - glm::vec2(0.5f);
        EXPECT_NEAR(glm::length(uv), 0.5f / std::cos(3.14159265f / 8), 1e-3f);
    }

    // A particle that has faded out, or is made clear by its material, is not drawn at all;
    // one still faintly visible is.
    ps->Emit(1);
    ps->Simulate(0.9f);  // the first one is faint near its end, the second well visible
    ASSERT_EQ(ps->particleCount(), 2);
    Renderer::RenderNow();
    EXPECT_EQ(Renderer::lastFrame().passes[0].particles.vertices.size(), 16u);
    r->material->SetColor(Color{1, 1, 1, 0});
    Renderer::RenderNow();
    const SpriteList& clear = Renderer::lastFrame().passes[0].particles;
    EXPECT_TRUE(clear.vertices.empty());
    EXPECT_TRUE(clear.batches.empty());
    r->material->SetColor(Color{1, 1, 1, 1});
    ps->Simulate(0.099f);  // the first is still alive but has faded to nothing
    ASSERT_EQ(ps->particleCount(), 2);
    Renderer::RenderNow();
    EXPECT_EQ(Renderer::lastFrame().passes[0].particles.vertices.size(), 8u);
}

TEST(RenderParticles, SameSeedSameEffect)
{
    RenderWorld w;
    auto run = [] {
        ParticleSystem* ps = MakeSystem();
        ps->main.startSpeed = ParticleSystem::MinMax(1.0f, 5.0f);
        ps->emission.bursts = {{0.0f, 10, 1, 0.01f}};
        ps->Stop(true, ParticleSystem::StopBehavior::StopEmittingAndClear);
        ps->Play();
        ps->Simulate(0.5f);
        std::vector<glm::vec3> out;
        for (const auto& p : ps->particles()) out.push_back(p.position);
        Object::DestroyImmediate(ps->gameObject());
        return out;
    };
    auto a = run(), b = run();
    ASSERT_EQ(a.size(), 10u);
    EXPECT_EQ(a, b);
    EXPECT_NE(a[0], a[1]);
}
