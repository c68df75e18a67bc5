/*
 * Simulates particles on the CPU. Update scales the frame time and hands it to Step, which ages
 * and moves the live particles, removes the dead ones and then, while playing, emits new ones from
 * the rate and the bursts. EmitOne places a particle in the emitter's frame and converts it to the
 * simulation space, where it stays until WorldPosition and WorldVelocity convert it back. Enabled
 * systems are kept in one static list that the renderer walks.
 */
#include "engine/render/scene/ParticleSystem.h"

#include "engine/render/scene/EnabledList.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {
constexpr float kPi = 3.14159265358979f;
const glm::vec3 kGravity{0.0f, -9.81f, 0.0f};

std::vector<ParticleSystem*>& List()
{
    static std::vector<ParticleSystem*> list;
    return list;
}
}  // namespace

// Finds the first key at or after t and interpolates from the key before it, so keys must be in
// ascending time order. Outside the keys the nearest end value holds. With keys (0, 1) and (0.5,
// 0.2), t = 0.25 lies halfway and gives 0.6.
float ParticleSystem::Curve::Evaluate(float t) const
{
    if (keys.empty()) return 1.0f;
    if (t <= keys.front().first) return keys.front().second;
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].first) {
            float span = keys[i].first - keys[i - 1].first;
            float f = span > 0 ? (t - keys[i - 1].first) / span : 1.0f;
            return keys[i - 1].second + (keys[i].second - keys[i - 1].second) * f;
        }
    }
    return keys.back().second;
}

Color ParticleSystem::Gradient::Evaluate(float t) const
{
    if (keys.empty()) return Color::white();
    if (t <= keys.front().first) return keys.front().second;
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].first) {
            float span = keys[i].first - keys[i - 1].first;
            return Color::Lerp(keys[i - 1].second, keys[i].second, span > 0 ? (t - keys[i - 1].first) / span : 1.0f);
        }
    }
    return keys.back().second;
}

ParticleSystem::~ParticleSystem()
{
    // The list holds raw pointers, so a system destroyed while listed must leave it first; an
    // index of -1 means it is not listed.
    if (mListIndex >= 0) OnDisable();
}

void ParticleSystem::OnEnable()
{
    EnabledListAdd(List(), this, &ParticleSystem::mListIndex);
    // Showing an effect object again restarts it, which the game relies on to replay effects.
    if (main.playOnAwake) {
        mParticles.clear();
        // Play returns early for a system that is already playing, so the flag must be cleared for
        // the restart to happen.
        mPlaying = false;
        Play(false);
    }
}

void ParticleSystem::OnDisable()
{
    EnabledListRemove(List(), this, &ParticleSystem::mListIndex);
}

const std::vector<ParticleSystem*>& ParticleSystem::enabledSystems()
{
    return List();
}

template <class F>
void ParticleSystem::ForSelfAndChildren(bool withChildren, F f)
{
    if (!withChildren) {
        f(*this);
        return;
    }
    for (ParticleSystem* ps : gameObject()->GetComponentsInChildren<ParticleSystem>(true)) f(*ps);
}

void ParticleSystem::Play(bool withChildren)
{
    ForSelfAndChildren(withChildren, [](ParticleSystem& ps) {
        if (ps.mPlaying) return;
        ps.mPlaying = true;
        ps.mEmitting = true;
        ps.mTime = 0.0f;
        ps.mEmitDebt = 0.0f;
        // Xorshift can't leave a state of zero, so a zero seed is replaced by 1. Reseeding here
        // makes a replay draw the same random numbers.
        ps.mRng = ps.randomSeed ? ps.randomSeed : 1u;
        ps.mBurstCyclesDone.assign(ps.emission.bursts.size(), 0);
    });
}

void ParticleSystem::Stop(bool withChildren, StopBehavior behavior)
{
    ForSelfAndChildren(withChildren, [behavior](ParticleSystem& ps) {
        // Step moves and ages particles before it checks mPlaying, so those left alive still
        // finish their lives after a stop.
        ps.mPlaying = false;
        ps.mEmitting = false;
        if (behavior == StopBehavior::StopEmittingAndClear) ps.mParticles.clear();
    });
}

void ParticleSystem::Clear(bool withChildren)
{
    ForSelfAndChildren(withChildren, [](ParticleSystem& ps) { ps.mParticles.clear(); });
}

void ParticleSystem::Emit(int count)
{
    for (int i = 0; i < count; ++i) EmitOne();
}

// Calls Step directly, so simulationSpeed does not apply here. 0.04 seconds runs as two steps of
// 1/60 and one of about 0.0067.
void ParticleSystem::Simulate(float seconds)
{
    // Small steps keep bursts and lifetimes exact enough for long jumps.
    const float step = 1.0f / 60.0f;
    while (seconds > 0.0f) {
        float dt = std::min(step, seconds);
        Step(dt);
        seconds -= dt;
    }
}

void ParticleSystem::Update()
{
    float dt = main.useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    Step(dt * main.simulationSpeed);
}

float ParticleSystem::NextRandom()
{
    // xorshift32: cheap, and the same seed gives the same effect on every machine.
    mRng ^= mRng << 13;
    mRng ^= mRng >> 17;
    mRng ^= mRng << 5;
    // Keeps the upper 24 bits, which a float holds exactly, so the result is at least 0 and stays
    // below 1.
    return static_cast<float>(mRng >> 8) / static_cast<float>(1u << 24);
}

// Returns the frame in which particles are stored, or nullptr for world space, where callers skip
// the conversion.
const Transform* ParticleSystem::SpaceTransform() const
{
    switch (main.simulationSpace) {
    case SimulationSpace::Local: return transform();
    case SimulationSpace::Custom: {
        // A missing custom frame falls back to the emitter's own frame.
        const Transform* t = main.customSimulationSpace.Get();
        return t ? t : transform();
    }
    case SimulationSpace::World: break;
    }
    return nullptr;
}

void ParticleSystem::EmitOne()
{
    // At the limit new particles are dropped, not postponed: Step has already taken them off the
    // emission debt or counted the burst.
    if (static_cast<int>(mParticles.size()) >= main.maxParticles) return;
    glm::vec3 pos{0.0f}, dir{0.0f, 0.0f, 1.0f};
    if (shape.enabled) {
        switch (shape.shapeType) {
        case ShapeType::Sphere:
        case ShapeType::Hemisphere: {
            // A uniform height z with a uniform angle spreads directions evenly over the sphere;
            // picking two uniform angles would crowd them at the poles.
            float z = NextRandom() * 2.0f - 1.0f, a = NextRandom() * 2.0f * kPi;
            float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
            dir = {r * std::cos(a), r * std::sin(a), z};
            if (shape.shapeType == ShapeType::Hemisphere) dir.z = std::abs(dir.z);
            pos = dir * (shape.radius * NextRandom());
            break;
        }
        case ShapeType::Cone:
        case ShapeType::Circle: {
            // The square root spreads points evenly over the disc; a plain random distance would
            // crowd the centre.
            float a = NextRandom() * 2.0f * kPi, d = std::sqrt(NextRandom());
            glm::vec3 radial{std::cos(a), std::sin(a), 0.0f};
            pos = radial * (shape.radius * d);
            if (shape.shapeType == ShapeType::Circle) {
                dir = radial;
            } else {
                // The tilt grows with the distance from the axis: at a 25 degree angle, a particle
                // starting halfway out leans 12.5 degrees and one at the rim nearly 25.
                float tilt = glm::radians(std::clamp(shape.angle, 0.0f, 90.0f)) * d;
                dir = glm::normalize(glm::vec3(0, 0, std::cos(tilt)) + radial * std::sin(tilt));
            }
            break;
        }
        case ShapeType::Box: pos = {NextRandom() - 0.5f, NextRandom() - 0.5f, NextRandom() - 0.5f}; break;
        case ShapeType::Point: break;
        }
    }
    Particle p;
    // The lower bound keeps the division by startLifetime in CurrentColor and CurrentSize away
    // from zero.
    p.startLifetime = std::max(1e-4f, Pick(main.startLifetime));
    p.remainingLifetime = p.startLifetime;
    p.startSize = Pick(main.startSize);
    p.startColor = main.startColor;
    float speed = Pick(main.startSpeed);
    // Shapes are in the emitter's frame; store the particle in the simulation space.
    const Transform* emitter = transform();
    glm::vec3 worldPos = emitter->TransformPoint(pos);
    glm::vec3 worldVel = emitter->TransformDirection(dir) * speed;
    if (const Transform* space = SpaceTransform()) {
        p.position = space->InverseTransformPoint(worldPos);
        p.velocity = space->InverseTransformDirection(worldVel);
    } else {
        p.position = worldPos;
        p.velocity = worldVel;
    }
    mParticles.push_back(p);
}

void ParticleSystem::Step(float dt)
{
    if (dt <= 0.0f) return;
    // Age and move the live particles.
    glm::vec3 g = kGravity * main.gravityModifier;
    // Velocities are stored in the simulation space, so gravity is turned into it too; otherwise
    // it would pull along the frame's own axes in a rotated emitter.
    if (const Transform* space = SpaceTransform(); space && main.gravityModifier != 0.0f)
        g = space->InverseTransformDirection(g);
    for (auto& p : mParticles) {
        p.remainingLifetime -= dt;
        p.velocity += g * dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(mParticles, [](const Particle& p) { return p.remainingLifetime <= 0.0f; });

    if (!mPlaying) return;
    float duration = std::max(1e-3f, main.duration);
    float t0 = mTime, t1 = mTime + dt;
    // Bursts may be edited while playing; new ones start uncounted.
    if (mBurstCyclesDone.size() != emission.bursts.size()) mBurstCyclesDone.resize(emission.bursts.size(), 0);
    if (mEmitting && emission.enabled) {
        // Carries the fraction of a particle over to later steps. At 10 per second and steps of
        // 1/60, about 0.17 is added each time, so roughly every sixth step emits one.
        mEmitDebt += emission.rateOverTime * dt;
        int n = static_cast<int>(mEmitDebt);
        mEmitDebt -= static_cast<float>(n);
        Emit(n);
        for (size_t i = 0; i < emission.bursts.size(); ++i) {
            const Burst& b = emission.bursts[i];
            int cycles = std::max(1, b.cycleCount);
            while (mBurstCyclesDone[i] < cycles) {
                // Cycle k is due at time + k * repeatInterval: a burst at 1 with interval 0.5 and
                // three cycles fires at 1, 1.5 and 2. The loop catches up on several cycles within
                // one long step, and a burst added after its time has passed fires at once.
                float at = b.time + static_cast<float>(mBurstCyclesDone[i]) * std::max(1e-4f, b.repeatInterval);
                if (at >= t1 || at > duration) break;
                Emit(b.count);
                ++mBurstCyclesDone[i];
            }
        }
    }
    (void)t0;
    mTime = t1;
    if (mTime >= duration) {
        if (main.loop) {
            // Keeps the overshoot so loops don't drift: with a duration of 5, a time of 5.01
            // becomes 0.01. Clearing the counts lets the bursts fire again.
            mTime = std::fmod(mTime, duration);
            std::fill(mBurstCyclesDone.begin(), mBurstCyclesDone.end(), 0);
        } else {
            mTime = duration;
            mEmitting = false;
            // A one-shot effect counts as playing until its last particle has died.
            if (mParticles.empty()) mPlaying = false;
        }
    }
    if (!mEmitting && mParticles.empty()) mPlaying = false;
}

glm::vec3 ParticleSystem::WorldPosition(const Particle& p) const
{
    const Transform* space = SpaceTransform();
    return space ? space->TransformPoint(p.position) : p.position;
}

glm::vec3 ParticleSystem::WorldVelocity(const Particle& p) const
{
    // Velocities were taken into the space by InverseTransformDirection: undo just that.
    const Transform* space = SpaceTransform();
    return space ? space->TransformDirection(p.velocity) : p.velocity;
}

Color ParticleSystem::CurrentColor(const Particle& p) const
{
    Color c = p.startColor;
    // The curve position is the share of life already spent: a particle with 1 of 4 seconds left
    // is evaluated at 0.75.
    if (colorOverLifetime.enabled) c = c * colorOverLifetime.color.Evaluate(1.0f - p.remainingLifetime / p.startLifetime);
    return c;
}

float ParticleSystem::CurrentSize(const Particle& p) const
{
    float s = p.startSize;
    if (sizeOverLifetime.enabled) s *= sizeOverLifetime.size.Evaluate(1.0f - p.remainingLifetime / p.startLifetime);
    return s;
}

}  // namespace engine
