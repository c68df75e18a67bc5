#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Value.h"

namespace engine {
class Animator;
class GameObject;
class Image;
}  // namespace engine

/// The battle screen's answer to a warning hit on a fail target: an ink blot (kind 4) at a random
/// spot, or a flash (kind 3).
class FailGameTargetInterface : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::Image>> inkImageList;
    std::vector<engine::Ref<engine::GameObject>> inkObjectList;
    engine::Ref<engine::Animator> blastAni;
    engine::Ref<engine::Animator> flashAni;
    /// Half-width of the square the ink lands in: a quarter of the screen width.
    float inkPosRadius = 0.0f;

    /// "HIT_FAIL_GAME_TARGET" [kind]; nothing for the destroying hit (no argument).
    void OnHitFailGameTarget(const engine::Args& args);
    int InkImageNum() const { return inkImageNum; }

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    int inkImageNum = 0;
    bool mRegistered = false;
};
