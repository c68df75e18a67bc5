#pragma once

#include "sdk/adapters/AdCallbacks.h"

/// Placeholder adapter of an edition whose SDK is not bound: every play answers the placeholder text.
class OppoManager {
public:
    static inline AdItem Item;
    static void Init() {}
    static void PreloadVideo() {}
    static void OnLoadFinish() {}
    static void OnClose() {}
    static void OnError(const std::string&) {}
    static void BreakLoadingVideo() {}
    static void TriggerLayoutScreen() {}
    static void Load(const AdTextCallback& cb) { PlaceholderAnswer::Answer(cb); }
    static void Play(const AdTextCallback& cb) { PlaceholderAnswer::Answer(cb); }
    static void PlayVideo(const AdTextCallback& cb) { PlaceholderAnswer::Answer(cb); }
};
