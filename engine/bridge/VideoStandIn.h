#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/text/Text.h"

#include <functional>

namespace engine {

/// The full-screen "video" of the desktop rewarded-video stand-in: an overlay canvas above every
/// window with a dark panel, a real-time countdown and a close button. It counts in real time, so
/// a game time scale of 0 does not stop it. Built in code; its objects survive scene changes.
class VideoStandIn {
public:
    /// The close: watchedToEnd is true when the countdown had finished.
    using Closed = std::function<void(bool watchedToEnd)>;
    /// Sorting order of the overlay canvas: above every window canvas.
    static constexpr int kSortingOrder = 32000;

    /// Shows the picture with a countdown of seconds (at least 0).
    VideoStandIn(double seconds, Closed closed);
    /// Removes the picture's objects (no close is reported).
    ~VideoStandIn();
    VideoStandIn(const VideoStandIn&) = delete;
    VideoStandIn& operator=(const VideoStandIn&) = delete;

    /// Advances the countdown text from the real clock; false once the objects are gone (reset).
    bool Tick();
    /// Closes as the close button does (reports once).
    void Close();
    /// Whole seconds left on the countdown (0 at the end).
    int SecondsLeft() const;
    /// True once the countdown has reached 0.
    bool Finished() const;
    /// The picture's root object (nullptr once destroyed).
    GameObject* root() const { return mRoot.Get(); }
    /// The close button's object.
    GameObject* closeButton() const { return mCloseButton.Get(); }

private:
    void UpdateTexts();

    Ref<GameObject> mRoot;
    Ref<GameObject> mCloseButton;
    Ref<Text> mCountdown;
    Ref<Text> mHint;
    double mStart = 0.0;
    double mSeconds = 0.0;
    int mShownLeft = -1;
    bool mClosed = false;
    Closed mOnClosed;
};

}  // namespace engine
