/*
 * Answers the Java calls Load, Play, Break and IsVideoValid on the desktop with scripted results.
 * CallStatic logs the call, takes the next scripted answer and queues it through Schedule; Tick,
 * run in EarlyUpdate, later sends what is due to the listener object. A successful Play may
 * instead open a VideoStandIn, whose close comes back through OnStandInClosed and is queued the
 * same way. A video becomes ready only when a load answer is delivered, and one Play uses it up.
 * Scripts come from the settings unless Script has replaced them.
 */
#include "engine/bridge/DesktopMiCaller.h"

#include "engine/bridge/JavaBridge.h"
#include "engine/bridge/JavaInstance.h"
#include "engine/bridge/VideoStandIn.h"
#include "engine/core/Debug.h"
#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/render/backend/RenderBackend.h"
#include "engine/render/scene/Renderer.h"
#include "engine/settings/Settings.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace engine {

namespace {

// Holds the one registered instance. It is null until Register runs, which Instance and
// TakesBackKey rely on to tell that there is none.
std::shared_ptr<DesktopMiCaller>& Registered()
{
    static std::shared_ptr<DesktopMiCaller> instance;
    return instance;
}

std::string Trim(std::string_view text)
{
    size_t b = 0, e = text.size();
    while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
    return std::string(text.substr(b, e - b));
}

// The whole text must be one number: "2" passes, "2s" fails because ptr stops before last. By then
// out already holds 2, so a caller must not use it after a false return.
bool ParseSeconds(const std::string& text, double& out)
{
    if (text.empty()) return false;
    const char* first = text.data();
    const char* last = first + text.size();
    auto [ptr, ec] = std::from_chars(first, last, out);
    return ec == std::errc() && ptr == last && out >= 0.0;
}

double VideoSeconds()
{
    double seconds = 3.0;
    const std::string text = Settings::Global().GetString("VideoSeconds", "3");
    // The fallback is set again here because a failed parse may have overwritten seconds.
    if (!ParseSeconds(Trim(text), seconds)) seconds = 3.0;
    return seconds;
}

}  // namespace

DesktopMiCaller::DesktopMiCaller() : JavaClass(kClassName) {}

// The registered instance lives for the process; its frame callback holds it weakly and is left
// to the Runtime, which may already be gone at exit.
DesktopMiCaller::~DesktopMiCaller() = default;

std::shared_ptr<DesktopMiCaller> DesktopMiCaller::Register()
{
    auto& instance = Registered();
    if (!instance) {
        instance = std::make_shared<DesktopMiCaller>();
        // Runtime gets a weak pointer, so its callback list does not keep the instance alive.
        std::weak_ptr<DesktopMiCaller> weak = instance;
        // Before input: answers due this frame reach "MiListener" in this frame's delivery.
        instance->mTickId = Runtime::AddPhaseCallback(Phase::EarlyUpdate, [weak] {
            if (auto self = weak.lock()) self->Tick();
        });
    }
    JavaBridge::RegisterClass(instance);
    return instance;
}

std::shared_ptr<DesktopMiCaller> DesktopMiCaller::Instance()
{
    return Registered();
}

const std::vector<std::string>& DesktopMiCaller::PlayWords()
{
    static const std::vector<std::string> words = {"success", "error", "close-early", "none"};
    return words;
}

const std::vector<std::string>& DesktopMiCaller::LoadWords()
{
    static const std::vector<std::string> words = {"ok", "error", "none", "invalid"};
    return words;
}

// Splits at commas, then each item at its '@'. For "success@2,error" the first comma is at 9,
// giving "success" with delay 2; the next item runs from 10 to the end and keeps delay 0. Results
// gather in a local list, so out is untouched on failure.
bool DesktopMiCaller::ParseScript(const std::string& text, const std::vector<std::string>& words, std::vector<Answer>& out)
{
    std::vector<Answer> parsed;
    size_t start = 0;
    // The test is <= so that an empty last item is still looked at: "error," fails on the empty
    // word after its comma, and an empty text fails on its only item.
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos) comma = text.size();
        const std::string item = Trim(std::string_view(text).substr(start, comma - start));
        Answer answer;
        const size_t at = item.find('@');
        answer.word = Trim(item.substr(0, at));
        if (at != std::string::npos && !ParseSeconds(Trim(item.substr(at + 1)), answer.delay)) return false;
        if (std::find(words.begin(), words.end(), answer.word) == words.end()) return false;
        parsed.push_back(std::move(answer));
        start = comma + 1;
    }
    if (parsed.empty()) return false;
    out = std::move(parsed);
    return true;
}

// A script that parses overrides the settings until ResetForTests; one that does not parse leaves
// the current script and its position as they were.
void DesktopMiCaller::Script(const std::string& playAnswers, const std::string& loadAnswers)
{
    if (!playAnswers.empty()) {
        std::vector<Answer> parsed;
        if (ParseScript(playAnswers, PlayWords(), parsed)) {
            mPlayScript = std::move(parsed);
            mPlayOverride = true;
            mPlayIndex = 0;
        } else {
            Debug::LogWarning("MiCaller stand-in: play script not understood: " + playAnswers);
        }
    }
    if (!loadAnswers.empty()) {
        std::vector<Answer> parsed;
        if (ParseScript(loadAnswers, LoadWords(), parsed)) {
            mLoadScript = std::move(parsed);
            mLoadOverride = true;
            mLoadIndex = 0;
        } else {
            Debug::LogWarning("MiCaller stand-in: load script not understood: " + loadAnswers);
        }
    }
}

// The registration, the frame callback and a source given to SetPlaySource stay in place.
// UINT64_MAX stands for "Back was not taken in any frame".
void DesktopMiCaller::ResetForTests()
{
    mPlayOverride = mLoadOverride = false;
    mPlayScript.clear();
    mLoadScript.clear();
    mPlayScriptText.clear();
    mLoadScriptText.clear();
    mPlayIndex = mLoadIndex = 0;
    mCalls.clear();
    mPending.clear();
    mHasVideo = false;
    mInvalidOnce = false;
    mPictureMode = -1;
    mStandIn.reset();
    mClosing.reset();
    mBackTakenFrame = UINT64_MAX;
}

std::vector<std::string> DesktopMiCaller::CallNames() const
{
    std::vector<std::string> names;
    names.reserve(mCalls.size());
    for (const Call& c : mCalls) names.push_back(c.method);
    return names;
}

namespace {

std::function<std::string()>& PlaySource()
{
    static std::function<std::string()> source;
    return source;
}

}  // namespace

void DesktopMiCaller::SetPlaySource(std::function<std::string()> source)
{
    PlaySource() = std::move(source);
}

// Asks the test source first; a word from it goes out with no delay and does not move the script
// position. Otherwise the script is read in order and its last answer repeats: "error,success"
// gives error, success, success and so on.
DesktopMiCaller::Answer DesktopMiCaller::NextPlay()
{
    if (const auto& source = PlaySource()) {
        std::string word = source();
        if (!word.empty()) return {std::move(word), 0.0};
    }
    if (!mPlayOverride) {
        const std::string text = Settings::Global().GetChecked("VideoAnswer");
        // The settings text is compared on each play, so editing it while running starts the new
        // script from its first answer. A text that does not parse is remembered too, so it is not
        // parsed again until it changes.
        if (text != mPlayScriptText || mPlayScript.empty()) {
            mPlayScriptText = text;
            mPlayIndex = 0;
            if (!ParseScript(text, PlayWords(), mPlayScript)) mPlayScript = {{"success", 0.0}};
        }
    }
    // Size minus one needs a script that is not empty: ParseScript never succeeds with an empty
    // list, and the fallback supplies one answer.
    const Answer answer = mPlayScript[std::min(mPlayIndex, mPlayScript.size() - 1)];
    ++mPlayIndex;
    return answer;
}

// Works like NextPlay on the load script, without a test source, and falls back to "ok".
DesktopMiCaller::Answer DesktopMiCaller::NextLoad()
{
    if (!mLoadOverride) {
        const std::string text = Settings::Global().GetChecked("VideoLoadAnswer");
        if (text != mLoadScriptText || mLoadScript.empty()) {
            mLoadScriptText = text;
            mLoadIndex = 0;
            if (!ParseScript(text, LoadWords(), mLoadScript)) mLoadScript = {{"ok", 0.0}};
        }
    }
    const Answer answer = mLoadScript[std::min(mLoadIndex, mLoadScript.size() - 1)];
    ++mLoadIndex;
    return answer;
}

void DesktopMiCaller::Log(const std::string& method)
{
    mCalls.push_back({method, Time::realtimeSinceStartupAsDouble(), Time::frameCount()});
}

// Both conditions must hold before Tick sends the answer. With delay 0 in frame 10 it goes out in
// frame 11 at the earliest; with delay 2 it waits for the first tick at least two real seconds
// later.
void DesktopMiCaller::Schedule(const std::string& method, const std::string& text, double delay, int effect)
{
    Pending p;
    p.method = method;
    p.text = text;
    p.dueRealTime = Time::realtimeSinceStartupAsDouble() + delay;
    p.notBeforeFrame = Time::frameCount() + 1;  // never inside the call, never in the same frame
    p.effect = effect;
    mPending.push_back(std::move(p));
}

// A mode of 0 or above decides by itself, and only 1 means on. A negative mode asks for an
// installed renderer whose backend is not the "null" one.
bool DesktopMiCaller::PictureOn() const
{
    if (mPictureMode >= 0) return mPictureMode == 1;
    return Renderer::installed() && std::strcmp(Renderer::backend().name(), "null") != 0;
}

std::shared_ptr<JavaInstance> DesktopMiCaller::NewInstance(const Args& args)
{
    if (!args.empty()) return nullptr;
    return std::make_shared<JavaInstance>(shared_from_this());
}

// Returns whether the method is known, not whether it succeeded: a failed load or play still
// returns true and reports through a later message. The result stays an empty Value except for
// IsVideoValid.
bool DesktopMiCaller::CallStatic(std::string_view method, const Args&, Value& result)
{
    result = Value();
    if (method == "Load") {
        Log("Load");
        // An earlier video is dropped at once, so a Play before the new answer arrives gets an
        // error.
        mHasVideo = false;
        const Answer a = NextLoad();
        if (a.word == "ok") {
            Schedule("OnLoadFinish", "", a.delay, kEffectLoaded);
        } else if (a.word == "invalid") {
            Schedule("OnLoadFinish", "", a.delay, kEffectLoadedInvalid);
        } else if (a.word == "error") {
            // This effect changes no state on delivery; being other than kEffectNone marks the
            // answer as a load's, so Break can remove it.
            Schedule("OnError", kLoadErrorText, a.delay, kEffectLoadFailed);
        }  // "none": the load never answers
        return true;
    }
    if (method == "Play") {
        Log("Play");
        // A play without a loaded video, or while a picture is showing, fails without using up a
        // scripted answer.
        if (!mHasVideo || mStandIn) {
            Schedule("OnError", kPlayErrorText, 0.0, kEffectNone);
            return true;
        }
        mHasVideo = false;  // a video plays once
        const Answer a = NextPlay();
        if (a.word == "success") {
            if (PictureOn()) {
                // The picture is owned by this object, so a shared pointer in its callback would
                // form a cycle and neither would be freed.
                std::weak_ptr<DesktopMiCaller> weak = std::static_pointer_cast<DesktopMiCaller>(shared_from_this());
                mStandIn = std::make_unique<VideoStandIn>(VideoSeconds(), [weak](bool watched) {
                    if (auto self = weak.lock()) self->OnStandInClosed(watched);
                });
            } else {
                Schedule("OnClose", "", a.delay, kEffectNone);
            }
        } else if (a.word == "error") {
            Schedule("OnError", kPlayErrorText, a.delay, kEffectNone);
        } else if (a.word == "close-early") {
            Schedule("OnError", kCloseEarlyText, a.delay, kEffectNone);
        }  // "none": the play never answers
        return true;
    }
    if (method == "Break") {
        Log("Break");
        // The broken load never answers.
        std::erase_if(mPending, [](const Pending& p) { return p.effect != kEffectNone; });
        return true;
    }
    if (method == "IsVideoValid") {
        Log("IsVideoValid");
        // After an "invalid" load the first query gives 0 and later ones give 1 while the video is
        // still unplayed.
        if (mInvalidOnce) {
            mInvalidOnce = false;
            result = Value(int32_t{0});
            return true;
        }
        result = Value(int32_t{mHasVideo ? 1 : 0});
        return true;
    }
    return false;
}

// The picture is driven before the queue is read. An answer queued by its closing carries the next
// frame's number, so this tick does not send it.
void DesktopMiCaller::Tick()
{
    mClosing.reset();
    if (mStandIn) {
        if (!mStandIn->Tick()) {
            mStandIn.reset();  // the world was reset under the picture
        } else if (Input::GetKeyUp(KeyCode::Escape)) {
            // The frame is stored before Close because closing can empty mStandIn; TakesBackKey
            // then still returns true for the rest of this frame.
            mBackTakenFrame = Time::frameCount();
            mStandIn->Close();
        }
    }
    const double now = Time::realtimeSinceStartupAsDouble();
    const uint64_t frame = Time::frameCount();
    // Due answers are moved out before any is sent: a listener may call Load, Play or Break in
    // reply, which changes mPending and would invalidate an iterator into it.
    std::vector<Pending> due;
    for (auto it = mPending.begin(); it != mPending.end();) {
        if (it->dueRealTime <= now && it->notBeforeFrame <= frame) {
            due.push_back(std::move(*it));
            it = mPending.erase(it);
        } else {
            ++it;
        }
    }
    for (Pending& p : due) {
        // State is updated before the message goes out, so a listener that calls Play from
        // OnLoadFinish finds the video ready. A normal load also clears an unused invalid mark.
        if (p.effect == kEffectLoaded || p.effect == kEffectLoadedInvalid) {
            mHasVideo = true;
            mInvalidOnce = p.effect == kEffectLoadedInvalid;
        }
        JavaBridge::SendMessageToScene(kListenerObject, p.method, p.text);
    }
}

// Called from within the picture's own close, so it only queues the answer and hands the picture
// over to mClosing.
void DesktopMiCaller::OnStandInClosed(bool watchedToEnd)
{
    if (watchedToEnd) {
        Schedule("OnClose", "", 0.0, kEffectNone);
    } else {
        Schedule("OnError", kCloseEarlyText, 0.0, kEffectNone);
    }
    mClosing = std::move(mStandIn);  // freed at the next tick, outside the click that closed it
}

bool DesktopMiCaller::TakesBackKey()
{
    const auto& self = Registered();
    if (!self) return false;
    return self->mStandIn != nullptr || self->mBackTakenFrame == Time::frameCount();
}

}  // namespace engine
