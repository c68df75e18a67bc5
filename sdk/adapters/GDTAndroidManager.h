#pragma once

#include "sdk/SdkCallRecorder.h"

#include <string>

/// Placeholder publisher adapter of the RaveloGDT edition; its action sink is empty.
class GDTAndroidManager {
public:
    static void Init() {}
    static void LogAction(const std::string& type, const std::string& json)
    {
        SdkCallRecorder::Record("GDTAndroidManager.LogAction", type, json);
    }
};
