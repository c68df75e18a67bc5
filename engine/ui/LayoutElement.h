#pragma once
#include "engine/ui/UiElement.h"

namespace engine {

/// Sizes a layout child asks for (negative: not set) or excludes it from layout.
class LayoutElement : public UiElement {
public:
    bool ignoreLayout = false;
    float minWidth = -1, minHeight = -1;
    float preferredWidth = -1, preferredHeight = -1;
    float flexibleWidth = -1, flexibleHeight = -1;
};

}  // namespace engine
