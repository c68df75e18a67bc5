#pragma once

#include "sdk/SdkCallRecorder.h"
#include "sdk/adapters/EUMeng.h"

/// Placeholder statistics adapter; its event call is empty.
class UMManager {
public:
    static void Init() {}
    static void OnEvent(EUMeng index) { SdkCallRecorder::RecordIndex("UMManager.OnEvent", static_cast<int>(index)); }
};
