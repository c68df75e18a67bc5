#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/text/Text.h"
#include "framework/ui/UIBehavior.h"

/// The wheel's prize pop-up: the prize's icon and name with its count.
class ReceiveLuckyBhvr : public UIBehavior {
public:
    engine::Ref<engine::Button> _conformBtn;
    engine::Ref<engine::Button> _closeBtn;
    engine::Ref<engine::Text> _gettedInfo;
    engine::Ref<engine::Image> _gettedImg;

    void RemoveAllListen() override;
};
