#pragma once

#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/layout/RectTransform.h"
#include "engine/ui/text/Text.h"
#include "framework/ui/UIBehavior.h"

namespace engine {
class Sprite;
}
class ExposureStatistics;

/// The lucky wheel's view: the disc with eight slots (label and icon each), eight rim lights, the
/// free-draw count and countdown, the video draw, the paid draw with its price and the odds button.
class LuckyBhvr : public UIBehavior {
public:
    engine::Ref<engine::Button> _closeBtn;
    engine::Ref<engine::Button> _closeBtn2;
    engine::Ref<engine::Button> _freeVideoBtn;
    /// Its second child carries the price text.
    engine::Ref<engine::Button> _diamondBtn;
    engine::Ref<engine::Button> _introduceBtn;
    /// The disc that turns; slot k sits where a turn of 45 x k degrees brings it under the pointer.
    engine::Ref<engine::RectTransform> _roundPlane;
    std::vector<engine::Ref<engine::Text>> _roundObjText;
    std::vector<engine::Ref<engine::Image>> _roundObjImg;
    std::vector<engine::Ref<engine::Image>> _lightImg;
    engine::Ref<engine::Text> _freeText;
    engine::Ref<engine::Text> _resumeTimeText;
    /// The video button's looks while a free draw is held and while none is.
    std::shared_ptr<engine::Sprite> _btnE;
    std::shared_ptr<engine::Sprite> _btnN;
    engine::Ref<engine::Text> _btnTxt;
    engine::Ref<ExposureStatistics> _exposureStatistics;

    void RemoveAllListen() override;
};
