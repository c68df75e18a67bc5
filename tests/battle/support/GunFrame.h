#pragma once

// The frame the battle benchmarks share: the gun held down by a finger on the headless pointer that
// drags the aim onto the next live target (the gun fires by itself), a target broken every 20
// frames besides, and 30 ray casts a frame in all (the gun's own plus extra casts fanned around the
// aim through the physics query the gun uses, nearest first).

#include "tests/battle/support/ThumbDrag.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "battle/targets/HitTarget.h"
#include "battle/weapon/WeaponBase.h"
#include "battle/weapon/WeaponCameraControl.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectRegistry.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/ui/canvas/Camera.h"

namespace battle_test {

/// The targets in scene order, searched again only when objects came or went, one of them died or
/// every 20th frame (targets spawn and break on those): the search itself is no part of a frame.
class TargetList {
public:
    const std::vector<HitTarget*>& Get()
    {
        const size_t live = engine::ObjectRegistry::liveCount();
        const uint64_t now = engine::Time::frameCount();
        bool stale = live != mLive || now < mFrame || now >= mFrame + 20;
        for (size_t i = 0; !stale && i < mRefs.size(); ++i) stale = mRefs[i].Get() != mTargets[i];
        if (stale) {
            mTargets = engine::GameObject::FindObjectsOfType<HitTarget>();
            mRefs.assign(mTargets.begin(), mTargets.end());
            mLive = live;
            mFrame = now;
        }
        return mTargets;
    }

    /// The first live target (the one the finger aims at), or with last the last one (the one
    /// the script breaks, so the gun keeps its own target).
    HitTarget* Live(bool last = false)
    {
        HitTarget* found = nullptr;
        for (HitTarget* t : Get()) {
            if (t->dead() || !t->started() || !t->hitTarget) continue;
            found = t;
            if (!last) break;
        }
        return found;
    }

private:
    std::vector<HitTarget*> mTargets;
    std::vector<engine::Ref<HitTarget>> mRefs;
    size_t mLive = 0;
    uint64_t mFrame = 0;
};

/// The finger, the scripted breaks and the ray fan on a width x height screen, with what the frames
/// held counted.
class GunFrame {
public:
    static constexpr int kRaysPerFrame = 30;
    static constexpr float kRayLength = 100.0f;  // the gun's own reach

    GunFrame(engine::HeadlessHost& host, WeaponBase& gun, int width, int height)
        : mHost(host), mGun(gun), mWidth(width), mHeight(height), mFinger(Middle())
    {
    }

    void Press() { mHost.PointerDown(mFinger); }
    void Release() { mHost.PointerUp(mFinger); }

    /// Counts the frame; on every 20th the last live target breaks (true: a new group of flies is
    /// due).
    bool Break()
    {
        if (++frames % 20 != 0) return false;
        if (HitTarget* t = targets.Live(true)) {
            t->hitTarget->SendMessageUpwards("OnHit", {1.0e6f, t->transform()->position()});
            ++scripted;
        }
        return true;
    }

    /// Moves the finger a step towards aim, runs one frame on the host and casts the frame's rays.
    void Step(engine::Transform* aim)
    {
        glm::vec2 next = DragStepTowards(mFinger, aim);
        if (next.x < 0 || next.y < 0 || next.x > static_cast<float>(mWidth) || next.y > static_cast<float>(mHeight)) {
            // The thumb ran off the glass: it comes back down in the middle.
            mHost.PointerUp(mFinger);
            next = Middle();
            mHost.PointerDown(next);
        } else if (next != mFinger) {
            mHost.PointerMove(next);
        }
        mFinger = next;
        const int raysBefore = mGun.rayCount();
        mHost.Step();
        // The held trigger casts one aim ray a frame besides the shots' rays; the rest of the 30
        // go the way the gun's would, fanned around the aim, nearest first.
        const int own = (mGun.rayCount() - raysBefore) + (WeaponCameraControl::IsMouseDown() ? 1 : 0);
        gunRays += own;
        aimOn += WeaponCameraControl::isTriggerDown;
        moving += WeaponCameraControl::IsMoving();
        engine::Camera* cam = engine::Camera::main();
        const glm::vec3 origin = cam ? cam->transform()->position() : glm::vec3(0.0f);
        const glm::vec3 dirAim = WeaponCameraControl::getAimDir();
        const glm::vec3 side = glm::normalize(glm::cross(dirAim, glm::vec3(0, 1, 0)) + glm::vec3(1e-6f, 0, 0));
        const glm::vec3 up = glm::cross(side, dirAim);
        for (int i = own; i < kRaysPerFrame; ++i) {
            const float a = 0.7f * static_cast<float>(i);
            const float r = 0.002f * static_cast<float>(i);
            const glm::vec3 dir = glm::normalize(dirAim + r * std::cos(a) * side + r * std::sin(a) * up);
            const int n = engine::Physics::RaycastNonAlloc(origin, dir, mHits, kRayLength, engine::Physics::kAllLayers);
            mNearestFirst.Sort(mHits.data(), n);
            struck += n;
            ++extraRays;
        }
    }

    /// Forgets what the warm-up frames held.
    void ResetCounts()
    {
        frames = 0;
        scripted = gunRays = extraRays = struck = aimOn = moving = 0;
        mShotsBefore = mGun.shotCount();
    }

    double RaysPerFrame() const
    {
        return frames > 0 ? static_cast<double>(gunRays + extraRays) / static_cast<double>(frames) : 0.0;
    }
    int Shots() const { return mGun.shotCount() - mShotsBefore; }

    TargetList targets;
    int frames = 0;
    int64_t scripted = 0, gunRays = 0, extraRays = 0, struck = 0, aimOn = 0, moving = 0;

private:
    glm::vec2 Middle() const { return glm::vec2(static_cast<float>(mWidth) * 0.5f, static_cast<float>(mHeight) * 0.5f); }

    engine::HeadlessHost& mHost;
    WeaponBase& mGun;
    int mWidth, mHeight;
    glm::vec2 mFinger;
    int mShotsBefore = 0;
    std::array<engine::RaycastHit, WeaponBase::kHitBufferSize> mHits{};
    HitResultSortCompare mNearestFirst;
};

}  // namespace battle_test
