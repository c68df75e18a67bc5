#pragma once

#include "engine/ui/widgets/Slider.h"
#include "framework/ui/UIBehavior.h"

/// The loading window's view: a progress bar.
class LoadingBhvr : public UIBehavior {
public:
    engine::Ref<engine::Slider> LoadingSlider;

    void RemoveAllListen() override {}
};
