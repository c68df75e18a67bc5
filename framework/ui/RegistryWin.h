#pragma once

#include "framework/ui/UIWindow.h"
#include "framework/ui/WindowRegistry.h"

/// The controller of a registered window whose own class is not written yet: it opens and closes
/// the view at its row's path with the row's hide rule, and listens to nothing.
class RegistryWin : public UIWindow {
public:
    explicit RegistryWin(const WindowRegistry::Row& row) : mRow(row) {}

    std::string UIPath() override { return mRow.path; }
    ListenMap ListenEvents() override { return {}; }
    void OnSetBehavior() override {}
    /// A full close, or an only-hide for the rows that keep their views.
    void Hide() override;

    const WindowRegistry::Row& row() const { return mRow; }

private:
    WindowRegistry::Row mRow;
};
