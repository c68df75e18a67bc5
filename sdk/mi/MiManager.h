#pragma once

#include "sdk/adapters/AdCallbacks.h"

#include <cstdint>
#include <memory>

/// The adapter of the built edition's rewarded-video SDK: one video slot that loads, waits for a
/// running load, breaks a load stuck for more than 10 s, and plays; every request is answered
/// "success" (the video was closed) or "error", each callback at most once.
class MiManager {
public:
    /// The one video slot.
    struct MiAdItem {
        /// Local-clock ticks at which the running load started; 0 when none runs.
        int64_t LoadBeginTime = 0;
        bool IsLoading = false;
        /// The last load finished; cleared only when a new load starts.
        bool IsLoaded = false;
        AdTextCallback LoadCallback;
        AdTextCallback PlayCallback;
    };
    /// A load older than this (10 s in 100 ns ticks) is considered stuck.
    static constexpr int64_t kStuckLoadTicks = 100'000'000;

    /// The slot; missing until Init, and every request answers "error" meanwhile.
    static inline std::unique_ptr<MiAdItem> Item;

    /// Creates the slot, then the bridge.
    static void Init();
    /// Starts or joins a load; cb gets "success" or "error".
    static void Load(AdTextCallback cb);
    /// Plays a video, loading it first when needed.
    static void Play(AdTextCallback cb);
    /// Play, then on its answer the next preload before the caller hears the answer.
    static void PlayVideo(AdTextCallback cb);
    /// Load with no callback.
    static void PreloadVideo();
    /// Cancels a running load and answers its callback "error".
    static void BreakLoadingVideo();
    static void OnLoadFinish();
    static void OnClose();
    static void OnError(const std::string& error);
    /// No slot (tests).
    static void ResetForTests();

private:
    static void TakeAndCall(AdTextCallback& slot, const char* text);
};
