#pragma once

#include "data/net/ChannelType.h"
#include "sdk/VideoTypes.h"

#include <functional>
#include <string>

/// The one seam between the game and the edition's ad SDKs: hands rewarded-video and banner
/// requests to the adapter of the current edition (ClientConfig::Channel) and turns the
/// adapter's answer into a VideoResult.
class AdTools {
public:
    using ResultCallback = std::function<void(VideoResult)>;
    using ParamCallback = std::function<void(int)>;
    /// Takes over the adapter leg of ShowVideo (tests): gets the kind and both callbacks.
    using VideoSeam = std::function<void(EVideoType, ResultCallback, ParamCallback)>;

    /// A banner has been requested and not hidden since.
    static inline bool _isBannerShow = false;
    /// Kind of the last banner requested; Any after every hide.
    static inline EBannerType _savedShowedBannerType = EBannerType::Any;

    /// Plays one rewarded video; the result callback is invoked once with the outcome (never in
    /// the Vivo edition). With ads off remotely, or an edition without adapter, Success at once.
    static void ShowVideo(EVideoType type, ResultCallback resultCb, ParamCallback paramCb = {});
    /// Asks the edition's adapter to start loading a video (not gated by the remote switch).
    static void Preload();
    static void ShowBanner(EBannerType type);
    static void HideBanner(EBannerType type);
    static void ReloadBanner();

    /// The start-up calls of the current edition, in order.
    static void InitChannel();
    /// True for editions with no video adapter (their plays succeed at once).
    static bool HasNoAdapter(ChannelType channel);
    /// The edition named by the setting "Channel" (number or member name); fallback when unset
    /// or unknown.
    static ChannelType ChannelFromSettings(ChannelType fallback);
    /// Sets ClientConfig::Channel from the setting "Channel" when it is given.
    static void ApplyChannelSetting();

    /// Test seam: answers in place of the adapter (empty: the real adapter).
    static void SetVideoSeamForTests(VideoSeam seam);
    /// Back to no banner and no seam (tests).
    static void ResetForTests();
};
