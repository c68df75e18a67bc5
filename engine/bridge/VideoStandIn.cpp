/*
 * Builds a full-screen overlay from plain UI objects and runs a countdown on it. The constructor
 * makes the whole tree and stores the start time; later Tick calls compare the clock with that
 * time and refresh the texts. Close, reached from the button or from the owner, reports the
 * outcome through the callback but leaves the objects standing, so they go only when the
 * destructor runs.
 */
#include "engine/bridge/VideoStandIn.h"

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/layout/CanvasScaler.h"
#include "engine/ui/text/Font.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/layout/RectTransform.h"
#include "engine/ui/text/Text.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace engine {

namespace {

constexpr int kUiLayer = 5;

// The new object is parented to the RectTransform of `parent`, so that component must be added
// before the first child is made, as the constructor does for the root.
RectTransform* Child(GameObject* parent, const char* name, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pos,
                     glm::vec2 size)
{
    GameObject* go = GameObject::Create(name, parent->GetComponent<RectTransform>());
    go->SetLayer(kUiLayer);
    auto* rect = go->AddComponent<RectTransform>();
    rect->SetLayout(anchorMin, anchorMax, {0.5f, 0.5f}, pos, size);
    return rect;
}

Text* Label(GameObject* go, const std::string& text, int size, const Color& color)
{
    auto* label = go->AddComponent<Text>();
    label->SetFont(Font::Default());
    label->SetFontSize(size);
    label->SetAlignment(TextAnchor::MiddleCenter);
    label->SetColor(color);
    // Labels take no touches, so a press on the "X" is left to the close button's image beneath
    // it.
    label->SetRaycastTarget(false);
    label->SetText(text);
    return label;
}

}  // namespace

// A negative length becomes 0, which makes the countdown finished from the start.
VideoStandIn::VideoStandIn(double seconds, Closed closed)
    : mStart(Time::realtimeSinceStartupAsDouble()), mSeconds(std::max(0.0, seconds)), mOnClosed(std::move(closed))
{
    GameObject* root = GameObject::Create("VideoStandIn");
    root->SetLayer(kUiLayer);
    root->AddComponent<RectTransform>();
    auto* canvas = root->AddComponent<Canvas>();
    canvas->renderMode = Canvas::RenderMode::ScreenSpaceOverlay;
    canvas->sortingOrder = kSortingOrder;
    auto* scaler = root->AddComponent<CanvasScaler>();
    scaler->matchWidthOrHeight = 1.0f;
    Object::DontDestroyOnLoad(root);
    mRoot = root;

    // The dark panel takes every touch: nothing under the video can be pressed.
    RectTransform* panel = Child(root, "Panel", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    panel->gameObject()->AddComponent<Image>()->SetColor(Color{0.03f, 0.03f, 0.06f, 0.96f});

    RectTransform* screen = Child(root, "Screen", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 60}, {560, 320});
    screen->gameObject()->AddComponent<Image>()->SetColor(Color{0.10f, 0.16f, 0.34f, 1.0f});
    RectTransform* title = Child(screen->gameObject(), "Title", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 40}, {520, 80});
    Label(title->gameObject(), "奖励视频", 48, Color{1, 1, 1, 1});
    RectTransform* count = Child(screen->gameObject(), "Countdown", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -60}, {520, 90});
    mCountdown = Label(count->gameObject(), "", 64, Color{1.0f, 0.82f, 0.25f, 1.0f});
    RectTransform* hint = Child(root, "Hint", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -200}, {600, 60});
    mHint = Label(hint->gameObject(), "", 30, Color{0.85f, 0.88f, 0.95f, 1.0f});

    // Anchored to the top right corner: the centre lies 70 units in from both edges and the button
    // is 90 wide, so 70 - 45 = 25 units stay free.
    RectTransform* close = Child(root, "CloseButton", {1, 1}, {1, 1}, {-70, -70}, {90, 90});
    close->gameObject()->AddComponent<Image>()->SetColor(Color{0.85f, 0.22f, 0.22f, 1.0f});
    auto* button = close->gameObject()->AddComponent<Button>();
    // The listener holds a bare `this`, so the button must not outlive this object in a clickable
    // state.
    button->onClick.AddListener([this] { Close(); });
    RectTransform* cross = Child(close->gameObject(), "Label", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    Label(cross->gameObject(), "X", 44, Color{1, 1, 1, 1});
    mCloseButton = close->gameObject();
    UpdateTexts();
}

VideoStandIn::~VideoStandIn()
{
    // Deferred: the close button's own click may be what ends the picture.
    if (GameObject* root = mRoot.Get()) {
        // Destruction comes later, so switching the root off is what hides the picture at once.
        root->SetActive(false);
        Object::Destroy(root);
    }
}

int VideoStandIn::SecondsLeft() const
{
    // Rounded up, so 0 appears only when the time is really over: with 5 seconds and 1.2 elapsed,
    // 3.8 is left and 4 is shown.
    const double left = mSeconds - (Time::realtimeSinceStartupAsDouble() - mStart);
    return left <= 0.0 ? 0 : static_cast<int>(std::ceil(left));
}

bool VideoStandIn::Finished() const
{
    return Time::realtimeSinceStartupAsDouble() - mStart >= mSeconds;
}

void VideoStandIn::UpdateTexts()
{
    const int left = SecondsLeft();
    // The texts are rewritten only when the whole second changes. mShownLeft starts at -1, a value
    // SecondsLeft never returns, so the constructor's call always fills them.
    if (left == mShownLeft) {
        return;
    }
    mShownLeft = left;
    if (Text* countdown = mCountdown.Get()) {
        countdown->SetText(left > 0 ? std::to_string(left) + " 秒" : "播放完毕");
    }
    if (Text* hint = mHint.Get()) {
        hint->SetText(left > 0 ? "现在关闭将得不到奖励" : "点击右上角关闭，领取奖励");
    }
}

bool VideoStandIn::Tick()
{
    if (!mRoot.Get()) {
        return false;
    }
    UpdateTexts();
    return true;
}

void VideoStandIn::Close()
{
    if (mClosed) {
        return;
    }
    // Set before the callback runs, so a Close made from inside it returns at once.
    mClosed = true;
    const bool watched = Finished();
    if (mOnClosed) {
        // The callback is moved to a local because it may destroy this object; no member is
        // touched after the call.
        Closed cb = std::move(mOnClosed);
        mOnClosed = nullptr;
        cb(watched);
    }
}

}  // namespace engine
