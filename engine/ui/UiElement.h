#pragma once
#include <cstdint>

#include "engine/core/Behaviour.h"

namespace engine {

class RectTransform;

/// Base of the UI components. Carries a kind mask so the canvas walk can sort components
/// without a chain of casts.
class UiElement : public Behaviour {
public:
    enum Kind : uint32_t {
        kGraphic = 1u << 0,
        kCanvasGroup = 1u << 1,
        kLayoutGroup = 1u << 2,
        kMask = 1u << 3,
        kSizeFitter = 1u << 4,
        kSelectable = 1u << 5,
        kMeshEffect = 1u << 6,
    };
    uint32_t uiKind() const { return mUiKind; }
    /// The object's transform as a RectTransform (nullptr when it has a plain one).
    RectTransform* rectTransform() const;

protected:
    uint32_t mUiKind = 0;
};

}  // namespace engine
