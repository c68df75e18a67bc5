#pragma once

#include "engine/core/Ref.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/widgets/Slider.h"
#include "framework/ui/UIComponent.h"

/// The sound, music and vibration switches of the player info dialog. A click flips the switch in
/// the player record at once (and applies the volumes); a slider shows 0 while its switch is on
/// and 1 while it is off.
class GameSettingView : public UIComponent {
public:
    engine::Ref<engine::Button> SoundButton;
    engine::Ref<engine::Button> MusicButton;
    engine::Ref<engine::Button> ShakeButton;
    engine::Ref<engine::Slider> SoundSlider;
    engine::Ref<engine::Slider> MusicSlider;
    engine::Ref<engine::Slider> ShakeSlider;

    /// Wires the three buttons.
    void Awake() override;
    /// Shows the three switches as the record holds them.
    void OnEnable() override;
    /// Removes the three click listeners.
    void RemoveAllListen() override;

    void OnClickSound();
    void OnClickMusic();
    void OnClickShake();
    /// The three sliders from the switches.
    void RefreshAll();

    /// The slider value of a switch state.
    static float SliderValueOf(bool on) { return on ? 0.0f : 1.0f; }
};
