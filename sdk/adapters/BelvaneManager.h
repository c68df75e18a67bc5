#pragma once

#include "sdk/SdkCallRecorder.h"
#include "sdk/adapters/AdCallbacks.h"

/// Placeholder adapter of the publisher edition: plays answer Success at once; events end here.
class BelvaneManager {
public:
    static void Init() {}
    static void ReInit() {}
    /// Publisher event sink (empty in this build).
    static void SendEvent2(const std::string& name, const std::string& json)
    {
        SdkCallRecorder::Record("BelvaneManager.SendEvent2", name, json);
    }
    static void PlayVideo(const std::string&, const AdResultCallback& cb)
    {
        if (cb) cb(VideoResult::Success);
    }
};
