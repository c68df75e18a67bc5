#pragma once

#include "sdk/adapters/AdCallbacks.h"

/// Placeholder adapter of the Zentrel edition: plays answer the placeholder text.
class TriskoAdManager {
public:
    struct TriskoItem {
        AdTextCallback PlayCallback;
    };
    static inline TriskoItem Item;
    static void Init() {}
    static void OnClose() {}
    static void OnError(const std::string&) {}
    /// Called with the player id after every login judgement; nothing to do here.
    static void SetUserId(const std::string&) {}
    static void Play(const AdTextCallback& cb) { PlaceholderAnswer::Answer(cb); }
    static void PlayVideo(const AdTextCallback& cb) { PlaceholderAnswer::Answer(cb); }
};
