#pragma once

#include <functional>

#include "framework/ui/UIWindow.h"
#include "hall/videos/MessageChallengeBhvr.h"

/// The free-challenge pop-up: once the day's free challenge entries are used up, offers one more
/// for a video and then starts the challenge with the action it was given. From the press of
/// its video button until it has closed, the battle record says a free challenge is about to
/// start, so coming back to the game meanwhile pays the offline gold without a pop-up.
class MessageChallengeWin : public UIWindow {
public:
    using Action = std::function<void()>;

    std::string UIPath() override { return "Builds/message/Messagetiaozan"; }
    ListenMap ListenEvents() override { return {}; }
    /// Wires both buttons.
    void OnSetBehavior() override;
    /// Forced play: the video as if its button was tapped.
    void OnOpenAniComplete() override;
    /// The base step; the free-challenge flag is cleared.
    void OnHide() override;

    /// Stores the action run after the video and shows the pop-up.
    void ShowByFreeAction(Action freeAction);
    /// Sets the free-challenge flag and plays the video; after it the action runs and the pop-up hides.
    void OnClickFree();
    /// Declines the offer and closes.
    void OnClickClose();

    Action mFreeAction;

    MessageChallengeBhvr* mUIResView() const { return ViewAs<MessageChallengeBhvr>(); }
};
