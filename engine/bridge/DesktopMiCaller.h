#pragma once

#include "engine/bridge/JavaClass.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class VideoStandIn;

/// The desktop stand-in for the phone's rewarded-video helper class: static "Load", "Play",
/// "Break" and "IsVideoValid", answering through messages to the scene object "MiListener"
/// ("OnLoadFinish", "OnClose", "OnError" with a text), always in a later frame, never inside the
/// call. Answers are scripted by the settings "VideoAnswer" (plays) and "VideoLoadAnswer"
/// (loads): comma lists consumed one answer per call, the last one repeating, each answer with an
/// optional "@seconds" delay of real time. With a picture (a real renderer installed), a play
/// that is to succeed shows a full-screen video with a countdown of "VideoSeconds" and a close
/// button, and the player's close decides the answer.
class DesktopMiCaller : public JavaClass {
public:
    static constexpr const char* kClassName = "com.corlith.lumo.sdk.mi.MiCaller";
    static constexpr const char* kListenerObject = "MiListener";
    /// The text of a scripted play error and of a video closed before its end.
    static constexpr const char* kPlayErrorText = "video play failed";
    static constexpr const char* kCloseEarlyText = "video closed before the end";
    static constexpr const char* kLoadErrorText = "no video to load";

    /// One scripted answer: its word and its delay in seconds.
    struct Answer {
        std::string word;
        double delay = 0.0;
    };
    /// One call the class received, with the real time and frame it came in.
    struct Call {
        std::string method;
        double realTime = 0.0;
        uint64_t frame = 0;
    };

    DesktopMiCaller();
    ~DesktopMiCaller() override;

    /// Registers the class with the bridge (once; later calls keep the registered one) and
    /// returns it.
    static std::shared_ptr<DesktopMiCaller> Register();
    /// The registered instance, nullptr before Register.
    static std::shared_ptr<DesktopMiCaller> Instance();

    /// Parses a script ("success@2,error,none"); false (and nothing filled) when a word is not in
    /// words or a delay is not a number of seconds >= 0.
    static bool ParseScript(const std::string& text, const std::vector<std::string>& words, std::vector<Answer>& out);
    /// The words of a play script and of a load script.
    static const std::vector<std::string>& PlayWords();
    static const std::vector<std::string>& LoadWords();

    // Test API.
    /// Replaces both scripts (an empty text keeps the settings' script for that kind) and
    /// restarts their positions.
    void Script(const std::string& playAnswers, const std::string& loadAnswers = {});
    /// Back to the settings' scripts, no calls logged, nothing pending, no picture.
    void ResetForTests();
    /// A test's answer source for plays: asked once per play, before any script; an empty word
    /// leaves that play to the script. An empty function removes the source.
    static void SetPlaySource(std::function<std::string()> source);
    /// Every call received, oldest first.
    const std::vector<Call>& Calls() const { return mCalls; }
    /// The names of the calls received, oldest first.
    std::vector<std::string> CallNames() const;
    /// Forces the picture on or off (default: on when a renderer with a real backend is installed).
    void SetPictureMode(int mode) { mPictureMode = mode; }
    /// The video picture now on screen, nullptr when none.
    VideoStandIn* standIn() const { return mStandIn.get(); }

    /// True while the video picture takes the Back key (shown, or closed by Back in this frame):
    /// the desktop native helper then does not quit.
    static bool TakesBackKey();

    std::shared_ptr<JavaInstance> NewInstance(const Args& args) override;
    bool CallStatic(std::string_view method, const Args& args, Value& result) override;

    /// Runs once per frame: sends the answers that are due and drives the picture.
    void Tick();
    /// The picture's close: before the end of the countdown the video closed early, else OnClose.
    void OnStandInClosed(bool watchedToEnd);

private:
    // What sending an answer does to the stand-in's own state.
    static constexpr int kEffectNone = 0;
    static constexpr int kEffectLoadFailed = 1;
    static constexpr int kEffectLoaded = 2;
    static constexpr int kEffectLoadedInvalid = 3;
    struct Pending {
        std::string method;
        std::string text;
        double dueRealTime = 0.0;
        uint64_t notBeforeFrame = 0;
        int effect = kEffectNone;
    };

    Answer NextPlay();
    Answer NextLoad();
    void Schedule(const std::string& method, const std::string& text, double delay, int effect);
    bool PictureOn() const;
    void Log(const std::string& method);

    std::vector<Answer> mPlayScript;
    std::vector<Answer> mLoadScript;
    std::string mPlayScriptText;
    std::string mLoadScriptText;
    bool mPlayOverride = false;
    bool mLoadOverride = false;
    size_t mPlayIndex = 0;
    size_t mLoadIndex = 0;
    std::vector<Call> mCalls;
    std::vector<Pending> mPending;
    bool mHasVideo = false;
    bool mInvalidOnce = false;
    int mPictureMode = -1;  // -1 auto, 0 off, 1 on
    std::unique_ptr<VideoStandIn> mStandIn;
    std::unique_ptr<VideoStandIn> mClosing;
    uint64_t mBackTakenFrame = UINT64_MAX;
    int mTickId = -1;
};

}  // namespace engine
