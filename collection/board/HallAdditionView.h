#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Value.h"
#include "engine/ui/text/Text.h"

/// The hall's strip of running boosts: the current speed, the output with its bonuses, and the
/// auto-merge time left (its indicator only while some is left). Registered while the hall shows.
class HallAdditionView : public engine::Behaviour {
public:
    engine::Ref<engine::Text> SpeedUpText;
    engine::Ref<engine::Text> OutputText;
    engine::Ref<engine::Text> AutMixText;
    /// The auto-merge indicator.
    engine::Ref<engine::GameObject> AutoMixObj;

    /// Listens to the boosts and refreshes the three indicators.
    void Show();
    /// Stops listening.
    void Hide();
    /// Removes the handlers when the hall's view goes.
    void OnDestroy() override;

    /// "SpeedUp" with 200 while a speed-up runs, else 100.
    void UpdateSpeedUp(const engine::Args& args);
    /// "Output" with the privilege's percentage, five-fold while the output boost runs.
    void UpdateSupplyOutput(const engine::Args& args);
    /// The auto-merge time left; the indicator shows only while some is left.
    void UpdateAutoMixTime(const engine::Args& args);

private:
    bool mHandlersOn = false;
};
