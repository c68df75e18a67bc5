#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Value.h"
#include "engine/ui/widgets/Slider.h"
#include "engine/ui/text/Text.h"
#include "framework/ui/UIComponent.h"
#include "hall/widgets/NumberRoll.h"

namespace engine {
class GameObject;
}

/// The player's level, experience bar, gold and diamonds in the top bar. It follows the wallet
/// and experience events, and tells the reward animations where the two counters are.
class PlayerBaseView : public UIComponent {
public:
    engine::Ref<engine::Text> LevelText;
    engine::Ref<engine::Text> ExpText;
    engine::Ref<engine::Slider> ExpSlider;
    engine::Ref<NumberRoll> GoldText;
    engine::Ref<NumberRoll> DiamondText;
    engine::Ref<engine::GameObject> GoldIconObj;
    engine::Ref<engine::GameObject> DiamondIconObj;

    /// Shows the current values at once, listens to the wallet and experience (once for the
    /// view's life) and registers the counters' positions with the coin burst and the fly effect.
    void Initialize() override;
    void RemoveAllListen() override {}
    /// Stops listening.
    void OnDestroyThis() override;
    void OnEnable() override { mIsSleep = false; }
    void OnDisable() override { mIsSleep = true; }

    /// A first argument true shows at once; otherwise the counter rolls.
    void OnGoldChange(const engine::Args& args);
    void OnDiamondChange(const engine::Args& args);
    void OnExpChange(const engine::Args& args);

private:
    static bool AtOnce(const engine::Args& args);

    bool mIsSleep = false;
    bool mListening = false;
};
