#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/text/Text.h"

/// One cell of the multiplier strip: shows the strip value at its index.
class MultipleRollingItem : public engine::Behaviour {
public:
    engine::Ref<engine::Text> MultipleText;

    /// Shows the strip value at index ("x{0}" of the language table), 0 beyond the strip.
    void ScrollCellIndex(int index);
};
