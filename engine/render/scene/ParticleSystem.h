#pragma once
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/gfx/Color.h"

namespace engine {

class Transform;

/// Particles emitted over time and in bursts, moved by their speed and gravity, fading through
/// colour and size over their lifetime. Simulated in Update on every backend (the null one too);
/// the renderer draws them as camera-facing billboards, or stretched along their velocity.
class ParticleSystem : public Behaviour {
public:
    static constexpr uint32_t kHooks = Hook::Update;

    enum class SimulationSpace { Local = 0, World = 1, Custom = 2 };
    enum class StopBehavior { StopEmittingAndClear = 0, StopEmitting = 1 };
    enum class ShapeType { Sphere = 0, Hemisphere = 1, Cone = 4, Box = 5, Circle = 10, Point = 100 };

    /// A value picked between min and max for each particle (min == max: constant).
    struct MinMax {
        float min = 0.0f, max = 0.0f;
        MinMax() = default;
        MinMax(float v) : min(v), max(v) {}  // NOLINT: constants read naturally
        MinMax(float a, float b) : min(a), max(b) {}
    };
    /// A piecewise-linear curve over 0..1 (time, value) keys; empty evaluates to 1.
    struct Curve {
        std::vector<std::pair<float, float>> keys;
        float Evaluate(float t) const;
    };
    /// A piecewise-linear colour ramp over 0..1; empty evaluates to white.
    struct Gradient {
        std::vector<std::pair<float, Color>> keys;
        Color Evaluate(float t) const;
    };
    struct Burst {
        float time = 0.0f;
        int count = 30;
        int cycleCount = 1;
        float repeatInterval = 0.01f;
    };
    struct MainModule {
        float duration = 5.0f;
        bool loop = true;
        MinMax startLifetime{5.0f};
        MinMax startSpeed{5.0f};
        MinMax startSize{1.0f};
        Color startColor = Color::white();
        float gravityModifier = 0.0f;
        SimulationSpace simulationSpace = SimulationSpace::Local;
        /// Frame of the custom simulation space.
        Ref<Transform> customSimulationSpace;
        float simulationSpeed = 1.0f;
        bool playOnAwake = true;
        bool useUnscaledTime = false;
        int maxParticles = 1000;
    };
    struct EmissionModule {
        bool enabled = true;
        float rateOverTime = 10.0f;
        std::vector<Burst> bursts;
    };
    struct ShapeModule {
        bool enabled = true;
        ShapeType shapeType = ShapeType::Cone;
        /// Cone half angle in degrees.
        float angle = 25.0f;
        float radius = 1.0f;
    };
    struct ColorOverLifetimeModule {
        bool enabled = false;
        Gradient color;
    };
    struct SizeOverLifetimeModule {
        bool enabled = false;
        Curve size;
    };
    /// One live particle; position and velocity are in the simulation space.
    struct Particle {
        glm::vec3 position{0.0f};
        glm::vec3 velocity{0.0f};
        float startLifetime = 1.0f;
        float remainingLifetime = 1.0f;
        float startSize = 1.0f;
        Color startColor = Color::white();
    };

    MainModule main;
    EmissionModule emission;
    ShapeModule shape;
    ColorOverLifetimeModule colorOverLifetime;
    SizeOverLifetimeModule sizeOverLifetime;
    /// Seed of this system's own random numbers (the same run gives the same particles).
    uint32_t randomSeed = 1;

    ~ParticleSystem() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    /// Starts emitting (from the beginning when stopped); also the systems below when withChildren.
    void Play(bool withChildren = true);
    /// Stops emitting; live particles finish their lives unless the behaviour clears them.
    void Stop(bool withChildren = true, StopBehavior behavior = StopBehavior::StopEmitting);
    /// Removes every live particle.
    void Clear(bool withChildren = true);
    /// Emits count particles at once.
    void Emit(int count);
    /// Advances the simulation by seconds (as if that much time passed while playing).
    void Simulate(float seconds);

    bool isPlaying() const { return mPlaying; }
    bool isEmitting() const { return mPlaying && mEmitting; }
    /// Not playing and no particle left.
    bool isStopped() const { return !mPlaying && mParticles.empty(); }
    bool isPaused() const { return false; }
    int particleCount() const { return static_cast<int>(mParticles.size()); }
    /// Playback time within the current loop.
    float time() const { return mTime; }
    const std::vector<Particle>& particles() const { return mParticles; }
    /// The particle's current world position, colour and size.
    glm::vec3 WorldPosition(const Particle& p) const;
    /// The particle's current velocity in world units per second.
    glm::vec3 WorldVelocity(const Particle& p) const;
    Color CurrentColor(const Particle& p) const;
    float CurrentSize(const Particle& p) const;

    /// Every active and enabled particle system (renderer's walk list).
    static const std::vector<ParticleSystem*>& enabledSystems();

private:
    void Step(float dt);
    void EmitOne();
    float NextRandom();  // 0..1
    float Pick(const MinMax& m) { return m.min + (m.max - m.min) * NextRandom(); }
    const Transform* SpaceTransform() const;
    template <class F>
    void ForSelfAndChildren(bool withChildren, F f);

    std::vector<Particle> mParticles;
    std::vector<int> mBurstCyclesDone;
    bool mPlaying = false;
    bool mEmitting = false;
    float mTime = 0.0f;
    float mEmitDebt = 0.0f;
    uint32_t mRng = 1;
    int mListIndex = -1;
};

}  // namespace engine
