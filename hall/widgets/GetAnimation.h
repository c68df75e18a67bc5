#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

/// The coin burst: six gold (or diamond) icons pop up one after another, then fly one by one into
/// the top bar's counter; each arrival flashes there and the burst destroys itself at frame 101.
/// Counted in rendered frames. Every burst keeps its own end action, run at its first arrival (or
/// when the burst is destroyed before it), so overlapping bursts of one currency each credit what
/// they carry.
class GetAnimation : public engine::Behaviour {
public:
    static constexpr uint32_t kHooks = engine::Hook::Update;
    using Action = std::function<void()>;

    static constexpr const char* TemplatePath = "Builds/profabs/GetAni";
    static constexpr int IconCount = 6;
    static constexpr int SoundFrame = 75;
    static constexpr int DestroyAfterFrame = 100;

    /// One flying icon.
    struct STUObjInfo {
        engine::Ref<engine::GameObject> obj;
        int32_t index = 0;
        int32_t lifeFrame = 0;
        float scare = 0.001f;
    };

    /// The gold icon copied six times (template child).
    engine::Ref<engine::GameObject> _goldObj;
    /// The diamond icon copied six times (template child).
    engine::Ref<engine::GameObject> _diamondObj;
    /// The arrival flash with its particle system (template child).
    engine::Ref<engine::GameObject> _effectObj;

    /// Stores the two targets; finds the parent of new bursts (the "GuiCamera" object) when unset.
    static void RegToPos(const glm::vec3& toPos1, const glm::vec3& toPos2);
    /// Starts a burst: type 1 is gold, any other value diamonds. The end action runs at its first
    /// arrival; when the template cannot be made it runs at once, so nothing held back is lost.
    static void PlayGetAni(int type, Action endcb);
    /// Makes the item-granting rules play their currency animation through this burst.
    static void Install();
    /// Forgets the targets, the parent and the counters (world resets, tests).
    static void Reset();

    /// Restarts this burst from a world position (the target comes from RegToPos).
    void Play(int type, const glm::vec3& from, const glm::vec3& to);
    void Update() override;

    int32_t Frames() const { return _frames; }
    int32_t Type() const { return _type; }
    const std::vector<STUObjInfo>& Icons() const { return _tempList; }

    static glm::vec3 GoldTarget() { return _toPos1; }
    static glm::vec3 DiamondTarget() { return _toPos2; }
    /// Bursts alive now.
    static int RunningBursts() { return sRunning; }

    void OnDestroy() override;

private:
    void CreateOne(int index, float degree, const glm::vec3& fix);
    void Arrive(const glm::vec3& target);

    glm::vec3 _fromPos{0.0f};
    int32_t _frames = -1;
    int32_t _type = 1;
    std::vector<STUObjInfo> _tempList;
    Action mEndcb;
    bool mCounted = false;

    static inline glm::vec3 _toPos1{0.0f};
    static inline glm::vec3 _toPos2{0.0f};
    static inline engine::Ref<engine::Transform> _parent;
    static inline int sStarted = 0;
    static inline int sRunning = 0;
};
