#pragma once

#include "framework/ui/ViewName.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class UIWindow;

/// The table of the game's 40 windows in registration order, and the factories that make their
/// controllers. A row without a factory gets a RegistryWin with the row's path and hide rule, so
/// every window exists from start-up even before its own class is written.
class WindowRegistry {
public:
    struct Row {
        const char* controller;  // controller class name ("HallWin")
        const char* viewClass;   // view class name ("HallBhvr")
        ::ViewName viewName;
        const char* path;  // view template path
        bool onlyHide;     // Hide keeps the view
    };
    using Factory = std::function<std::unique_ptr<UIWindow>()>;

    /// The 40 rows in registration order.
    static const std::vector<Row>& Rows();
    /// The row of a controller name, nullptr when none.
    static const Row* FindRow(std::string_view controller);
    /// Makes the given controller's window with factory from now on (replaces an earlier one).
    static void SetFactory(std::string_view controller, Factory factory);
    /// The factory set for a controller, empty when none (tests put it back after replacing it).
    static Factory GetFactory(std::string_view controller);
    /// A new controller for the row: its factory's, or a RegistryWin.
    static std::unique_ptr<UIWindow> Create(const Row& row);
};
