#pragma once

#include "framework/ui/ViewLayer.h"
#include "framework/ui/ViewName.h"

/// Per-view record read by the top resource bar; serialised inside every view.
struct TopPlayerWinConfig {
    /// The view wants the top resource bar shown while it is open (template data).
    bool IsActiveTopPlayer = false;
    /// The bar's player-info button is enabled while this view is on top (template data).
    bool IsActiveRoleInfo = false;
    /// Copied from the view when the view is initialised.
    ::ViewName ViewName = ::ViewName::None;
    /// Copied from the view when the view is initialised; the bar moves itself to this layer.
    ::ViewLayer ViewLayer = ::ViewLayer::Base;
};
