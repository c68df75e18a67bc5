#pragma once

#include "battle/windows/BattleQuit.h"
#include "engine/core/Ref.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/text/Text.h"
#include "framework/ui/UIBehavior.h"

/// The failure window's view: the stage that was lost, the way back and the loading cover.
class BattleLevelFailedBhvr : public UIBehavior {
public:
    engine::Ref<engine::Button> BackButton;
    engine::Ref<engine::Text> StageText;
    engine::Ref<BattleQuit> battleQuit;

    void RemoveAllListen() override
    {
        if (engine::Button* b = BackButton.Get()) b->onClick.RemoveAllListeners();
    }
};
