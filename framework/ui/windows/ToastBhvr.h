#pragma once

#include "engine/ui/text/Text.h"
#include "framework/ui/UIBehavior.h"

/// The toast's view: one line of text.
class ToastBhvr : public UIBehavior {
public:
    engine::Ref<engine::Text> Text;

    /// The toast wires no controls.
    void RemoveAllListen() override {}
};
