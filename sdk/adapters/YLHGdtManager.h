#pragma once

#include <string>

/// Placeholder account adapter of the YouLiangHuiAndroid edition.
class YLHGdtManager {
public:
    static void Init() {}
    /// Called with the player id after every login judgement; nothing to do here.
    static void SetUserId(const std::string&) {}
};
