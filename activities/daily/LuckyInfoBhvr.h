#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/text/Text.h"
#include "framework/ui/UIBehavior.h"

/// The odds window's view: eight prize names and their chances.
class LuckyInfoBhvr : public UIBehavior {
public:
    engine::Ref<engine::Button> _closeBtn;
    std::vector<engine::Ref<engine::Text>> _freeText;
    std::vector<engine::Ref<engine::Text>> _resumeTimeText;

    void RemoveAllListen() override;
};
