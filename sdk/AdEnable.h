#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/widgets/Image.h"

/// Hides an ad mark (the video icon of a button) while ads are switched off remotely.
class AdEnable : public engine::Behaviour {
public:
    engine::Ref<engine::Image> Image;

    /// Shows the image exactly when ads are enabled.
    void OnEnable() override;
};
