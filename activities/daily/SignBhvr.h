#pragma once

#include <functional>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/text/Text.h"
#include "framework/ui/UIBehavior.h"

namespace engine {
class Animator;
class GameObject;
}  // namespace engine
class ExposureStatistics;

/// The sign-in calendar's view: seven reward slots (icon, count, claimed overlay, today's
/// frame), the large picture of the first round's seventh reward, today's offer beside the two
/// buttons, the done text, and the mask shown while the server time is awaited.
class SignBhvr : public UIBehavior {
public:
    engine::Ref<engine::Button> _closeBtn;
    engine::Ref<engine::Button> _closeBtn2;
    engine::Ref<engine::Button> _signBtn;
    engine::Ref<engine::Button> _videoBtn;
    std::vector<engine::Ref<engine::Image>> _itemImgs;
    std::vector<engine::Ref<engine::Text>> _itemCounts;
    std::vector<engine::Ref<engine::GameObject>> _getedMasks;
    std::vector<engine::Ref<engine::GameObject>> _outSideImgs;
    engine::Ref<engine::Text> _hadGetted;
    engine::Ref<engine::Image> _videoShowImgs;
    engine::Ref<engine::Text> _videoShowNum;
    engine::Ref<engine::Animator> FiveBtnAni;
    engine::Ref<engine::Image> GunEffectRewardImg;
    engine::Ref<ExposureStatistics> _exposureStatistics;
    /// Shown while the server time is awaited; its first child is the spinner.
    engine::Ref<engine::GameObject> _mask;
    engine::Ref<engine::Text> _viewText;
    /// The maintenance notice inside the mask.
    engine::Ref<engine::Text> _outLine;

    /// Runs cb after 3 s of game time, unless the view is gone by then.
    void LaterCallback(std::function<void()> cb);

    void RemoveAllListen() override;

private:
    engine::Routine LaterCall();

    std::function<void()> _cb;
};
