#pragma once

#include "sdk/adapters/AdCallbacks.h"

/// Placeholder adapter of the Vivo edition: it never answers (the flow's watchdog ends the wait).
class VivoManager {
public:
    static void Init() {}
    static void PreloadVideo() {}
    static void PlayVideo(const AdResultCallback&, const AdParamCallback&) {}
};
