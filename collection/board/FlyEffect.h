#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include <glm/vec3.hpp>

#include "data/player/ItemType.h"
#include "engine/data/Decimal.h"
#include "engine/core/Routine.h"

namespace engine {
class GameObject;
}

/// The reward fly animation: a burst of up to 20 coin or gem icons pops out around where a reward
/// came from and flies to the gold or diamond counter; the callback runs when the last icon lands.
/// All state is static and any number of bursts may run at once. Icons come from the named pool
/// "FlyEffect" of 80 copies of the fly template (a maximum of 100 that the pool never grows to); a
/// burst that finds the pool empty still ends.
class FlyEffect {
public:
    using Callback = std::function<void()>;

    static constexpr const char* FlyEffectObjPath = "Builds/profabs/Fly";
    static constexpr const char* PoolName = "FlyEffect";
    static constexpr int PoolSize = 80;
    static constexpr int PoolMaxSize = 100;
    static constexpr int MaxCount = 20;
    static constexpr float SpawnDelay = 0.02f;
    static constexpr float FlyDuration1 = 0.3f;
    static constexpr float FlyDuration2 = 0.8f;
    static constexpr float EffectTime = 0.1f;
    static constexpr const char* GoldName = "gold";
    static constexpr const char* DiamondName = "diamond";
    static constexpr const char* EffectName = "ps";
    static constexpr float RandomX = 1.0f;
    static constexpr float RandomY = 1.0f;

    /// World positions of the gold and diamond counters; the top bar writes them when shown.
    static inline glm::vec3 GoldPosition{0.0f};
    static inline glm::vec3 DiamondPosition{0.0f};

    /// Starts one burst from a world position. A fractional count rounds up, so the last icon
    /// (which runs the callback) always exists; a count of 0 or less shows nothing and never calls back.
    static void Fly(CurrentType type, const engine::Decimal& count, const glm::vec3& fromGlobalPos, Callback callback = {});
    /// Icons one burst of that count spawns: ceil(min(count, 20)), 0 for nothing.
    static int IconCount(const engine::Decimal& count);
    /// Makes the item-granting rules fly their gold and diamonds through this effect.
    static void Install();
    /// Forgets the pool and the counters (world resets, tests); the objects die with their scene.
    static void Reset();

    /// Icons started since the last reset (with or without a pooled object).
    static int StartedIcons() { return sStartedIcons; }
    /// Icons whose pooled object is out of the pool now.
    static int ActiveIcons() { return sActiveIcons; }
    /// Icons that found the pool empty.
    static int MissedIcons() { return sMissedIcons; }
    /// Bursts still spawning or flying.
    static int RunningBursts() { return sRunningBursts; }

private:
    static bool InitEffect();
    static engine::Routine SpawnFlyItem(CurrentType type, int count, glm::vec3 from, glm::vec3 to,
                                        std::shared_ptr<Callback> callback);
    static void PlayFlyItem(CurrentType type, const glm::vec3& from, const glm::vec3& to, bool isLast,
                            const std::shared_ptr<Callback>& callback);
    static void Land(engine::GameObject* icon, bool isLast, const std::shared_ptr<Callback>& callback);
    static void FinishIcon(bool isLast, const std::shared_ptr<Callback>& callback);

    static inline bool sPoolReady = false;
    static inline int sStartedIcons = 0;
    static inline int sActiveIcons = 0;
    static inline int sMissedIcons = 0;
    static inline int sRunningBursts = 0;
};
