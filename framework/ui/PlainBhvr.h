#pragma once

#include "framework/ui/UIBehavior.h"

/// A view with no behaviour of its own, standing in for the view class named by ViewClass (used
/// by the templates of windows whose own view class is not written yet).
class PlainBhvr : public UIBehavior {
public:
    /// The view class this template stands for ("SignBhvr").
    std::string ViewClass;

    void RemoveAllListen() override {}
    /// ViewClass when set, else the registered type name.
    std::string ViewClassName() const override;
};
