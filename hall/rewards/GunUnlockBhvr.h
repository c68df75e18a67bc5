#pragma once

#include <vector>

#include "collection/viewer/GunPropertyView.h"
#include "engine/core/Ref.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/widgets/Image.h"
#include "framework/ui/UIBehavior.h"
#include "hall/widgets/ItemBaseView.h"

/// The new-gun pop-up's view: the gun's stat panel, the guns merged into it, the unlock rewards
/// and the two buttons (collect for a video, or leave).
class GunUnlockBhvr : public UIBehavior {
public:
    engine::Ref<engine::Button> SingleBtn;
    engine::Ref<engine::Button> DoubleBtn;
    engine::Ref<::GunPropertyView> GunPropertyView;
    std::vector<engine::Ref<ItemBaseView>> ItemBaseViews;
    /// The pictures of the merged gun.
    std::vector<engine::Ref<engine::Image>> PrevImages;

    /// Removes the listeners of both buttons.
    void RemoveAllListen() override;
};
