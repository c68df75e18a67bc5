#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/data/Decimal.h"

namespace engine {
class Animator;
class Image;
class Text;
}  // namespace engine

/// One pooled flying amount with a gold or diamond icon; making it credits that amount to the
/// battle record.
class BattleGoldFly : public engine::Behaviour {
public:
    static constexpr uint32_t kHooks = engine::Hook::Update;
    static constexpr const char* PoolName = "BattleGoldFly";

    engine::Ref<engine::Image> IconImage;
    engine::Ref<engine::Text> num;

    /// Diamond (2): 2 to 10 diamonds; gold (1): the equipped gun's offline value x 56..61; other
    /// types: nothing. The amount is added to the battle record.
    void SetData(int itemType);
    /// Plays the flight ("FlyGold").
    void PlayAni();
    void Update() override;

    const engine::Decimal& amount() const { return mAmount; }

private:
    engine::Ref<engine::Animator> mAni;
    engine::Decimal mAmount;
};
