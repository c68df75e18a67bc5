/*
 * Stands in for a video and banner SDK: plays succeed at once, and banner calls keep at most a
 * kind in static state shared by all callers.
 */
#pragma once

#include "sdk/adapters/AdCallbacks.h"

/// Placeholder video and banner adapter of the RaveloTT editions: plays answer Success at once.
class CSJManager {
public:
    static inline bool _isLoaded = false;
    static inline EBannerType _currentBannerType = EBannerType::Any;
    static void Init(const std::string&, const std::string&, const std::string&) {}
    static void LoadBanner() {}
    static void ReloadBanner() {}
    static void HideBanner() {}
    static void LoadVerticalVideo() {}
    // The callback runs before this returns, so callers must have their own state ready first; an
    // empty callback is skipped.
    static void PlayVideo(const AdResultCallback& cb)
    {
        if (cb) cb(VideoResult::Success);
    }
    static void ShowBanner(EBannerType type) { _currentBannerType = type; }
    static void SetIsLoaded(bool loaded) { _isLoaded = loaded; }
    static void GetIsLoaded() { _isLoaded = false; }
};
