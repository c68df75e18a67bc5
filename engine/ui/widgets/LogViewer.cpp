/*
 * Shows the lines of LogViewerFeed in a scrolling list that has only enough row objects to fill
 * the viewport. Each Update pulls new entries into mLines, and Refilter then rebuilds mVisible,
 * the indices of the lines whose level is shown, and sets the content height and scroll offset.
 * LateUpdate writes the lines at the current offset onto the rows, and skips the work when nothing
 * moved or changed. mFollow decides whether new lines pull the list to its end. Any code that
 * changes mLines must call Refilter before mVisible is used again, as its indices go stale.
 */
#include "engine/ui/widgets/LogViewer.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/layout/CanvasScaler.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/widgets/RectMask2D.h"
#include "engine/ui/layout/RectTransform.h"
#include "engine/ui/widgets/ScrollRect.h"
#include "engine/ui/text/Text.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kPanelHeight = 560.0f;
constexpr float kToolbarHeight = 56.0f;
constexpr float kInset = 10.0f;
constexpr int kFontSize = 18;

const Color kPanelColor{0.02f, 0.03f, 0.09f, 0.88f};
const Color kButtonColor{0.16f, 0.22f, 0.40f, 1.0f};
const Color kButtonOffColor{0.10f, 0.11f, 0.15f, 1.0f};

Color LevelColor(LogViewerLevel level)
{
    switch (level) {
    case LogViewerLevel::Error: return {1.0f, 0.36f, 0.33f, 1.0f};
    case LogViewerLevel::Warning: return {1.0f, 0.83f, 0.30f, 1.0f};
    case LogViewerLevel::Info: return {0.93f, 0.95f, 1.0f, 1.0f};
    default: return {0.60f, 0.66f, 0.76f, 1.0f};
    }
}

RectTransform* MakeRect(const char* name, Transform* parent, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot,
                        glm::vec2 position, glm::vec2 size)
{
    GameObject* go = GameObject::Create(name, parent);
    // A child takes its parent's layer, so the whole tree stays on the layer Build gives the
    // canvas.
    go->SetLayer(parent ? parent->gameObject()->layer() : 5);
    auto* rect = go->AddComponent<RectTransform>();
    rect->SetLayout(anchorMin, anchorMax, pivot, position, size);
    return rect;
}

Text* MakeText(RectTransform* rect, const std::string& text, const Color& color, TextAnchor alignment)
{
    auto* label = rect->gameObject()->AddComponent<Text>();
    label->SetFontSize(kFontSize);
    label->SetAlignment(alignment);
    label->SetHorizontalOverflow(HorizontalWrapMode::Wrap);
    label->SetVerticalOverflow(VerticalWrapMode::Truncate);
    label->SetColor(color);
    // Captions and rows don't take part in raycasts, so presses and drags reach the button or
    // viewport image behind them.
    label->SetRaycastTarget(false);
    label->SetText(text);
    return label;
}

/// A flat button with a centred caption, placed from the toolbar's left edge.
Button* MakeButton(const char* name, Transform* parent, float x, float width, const std::string& caption, Text** labelOut)
{
    RectTransform* rect = MakeRect(name, parent, {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {x, 0}, {width, 44});
    auto* image = rect->gameObject()->AddComponent<Image>();
    image->SetColor(kButtonColor);
    auto* button = rect->gameObject()->AddComponent<Button>();
    // RefreshButtons reaches the background through targetGraphic to recolour it when a level is
    // switched on or off.
    button->targetGraphic = Ref<Graphic>(image);
    RectTransform* labelRect = MakeRect("Text", rect, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    Text* label = MakeText(labelRect, caption, Color::white(), TextAnchor::MiddleCenter);
    if (labelOut) {
        *labelOut = label;
    }
    return button;
}

}  // namespace

void LogViewer::Awake()
{
    LogViewerFeed::SetCapture(true);
    Build();
}

void LogViewer::OnEnable()
{
    // The canvas is a root object and not a child of the viewer, so it doesn't follow the viewer's
    // active state by itself and has to be switched here and in OnDisable.
    if (GameObject* canvas = mCanvas.Get()) {
        canvas->SetActive(true);
    }
}

void LogViewer::OnDisable()
{
    if (GameObject* canvas = mCanvas.Get()) {
        canvas->SetActive(false);
    }
}

void LogViewer::OnDestroy()
{
    // The canvas outlives scene changes and has no parent to take it along, so it must be
    // destroyed by hand. Its buttons hold callbacks that capture this viewer.
    Object::Destroy(mCanvas.Get());
}

GameObject* LogViewer::canvasObject() const
{
    return mCanvas.Get();
}

Button* LogViewer::levelButton(LogViewerLevel level) const
{
    return mLevelButtons[static_cast<int>(level)].Get();
}

void LogViewer::Build()
{
    if (mCanvas) {
        return;
    }
    // A root canvas of its own: drawn over everything the game shows, and surviving scene changes
    // as long as the viewer does (it goes in OnDestroy).
    GameObject* canvasGo = GameObject::Create("LogViewerCanvas");
    canvasGo->SetLayer(5);
    auto* canvasRect = canvasGo->AddComponent<RectTransform>();
    auto* canvas = canvasGo->AddComponent<Canvas>();
    canvas->renderMode = Canvas::RenderMode::ScreenSpaceOverlay;
    canvas->sortingOrder = kSortingOrder;
    auto* scaler = canvasGo->AddComponent<CanvasScaler>();
    scaler->referenceResolution = {640.0f, 1200.0f};
    scaler->matchWidthOrHeight = 0.0f;
    Object::DontDestroyOnLoad(canvasGo);
    mCanvas = Ref<GameObject>(canvasGo);

    // The anchors span the canvas width, so a width of -20 means 20 less than the canvas: 10 units
    // free on each side.
    RectTransform* panel = MakeRect("Panel", canvasRect, {0, 1}, {1, 1}, {0.5f, 1}, {0, -40}, {-2 * kInset, kPanelHeight});
    panel->gameObject()->AddComponent<Image>()->SetColor(kPanelColor);
    mPanel = Ref<GameObject>(panel->gameObject());

    RectTransform* toolbar = MakeRect("Toolbar", panel, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, kToolbarHeight});
    // x runs along the toolbar: the level buttons start at 10, 128, 246 and 364, Clear at 482 and
    // the fold button at 562. That one ends at 606, inside the 620 units the panel has at the
    // reference width of 640.
    float x = kInset;
    constexpr float kLevelWidth = 112.0f, kGap = 6.0f;
    for (int i = 0; i < 4; ++i) {
        const auto level = static_cast<LogViewerLevel>(i);
        Text* label = nullptr;
        Button* button = MakeButton(LevelName(level), toolbar, x, kLevelWidth, LevelName(level), &label);
        label->SetColor(LevelColor(level));
        // The shown state is read at the click, not when the button is built, so each click flips
        // the current state, even after SetLevelShown was called from code.
        button->onClick.AddListener([this, level] { SetLevelShown(level, !IsLevelShown(level)); });
        mLevelButtons[i] = Ref<Button>(button);
        mLevelLabels[i] = Ref<Text>(label);
        x += kLevelWidth + kGap;
    }
    mClearButton = Ref<Button>(MakeButton("Clear", toolbar, x, 74.0f, "Clear", nullptr));
    mClearButton->onClick.AddListener([this] { Clear(); });
    x += 74.0f + kGap;
    mFoldButton = Ref<Button>(MakeButton("Fold", toolbar, x, 44.0f, "-", nullptr));
    mFoldButton->onClick.AddListener([this] { SetFolded(true); });

    // The list: a clipped viewport dragged by a scroll rect, rows reused as it scrolls.
    RectTransform* viewport = MakeRect("Viewport", panel, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, -kToolbarHeight / 2},
                                       {-2 * kInset, -kToolbarHeight - kInset});
    auto* hit = viewport->gameObject()->AddComponent<Image>();
    hit->SetColor(Color::clear());  // catches the drags
    viewport->gameObject()->AddComponent<RectMask2D>();
    RectTransform* content = MakeRect("Content", viewport, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0});
    auto* scroll = viewport->gameObject()->AddComponent<ScrollRect>();
    scroll->content = Ref<RectTransform>(content);
    scroll->viewport = Ref<RectTransform>(viewport);
    scroll->horizontal = false;
    scroll->vertical = true;
    scroll->movementType = ScrollRect::MovementType::Clamped;
    scroll->inertia = false;
    mViewport = Ref<RectTransform>(viewport);
    mContent = Ref<RectTransform>(content);
    mScroll = Ref<ScrollRect>(scroll);
    // The height the viewport's layout gives it: 560 - 56 - 10 = 494. It must change together with
    // the size passed for the viewport above.
    const float viewHeight = kPanelHeight - kToolbarHeight - kInset;
    // One row more than fits, because a list stopped between two rows shows part of a row at both
    // ends: 494 / 26 is 19, so 20 rows are made.
    const int rows = static_cast<int>(std::ceil(viewHeight / kRowHeight)) + 1;
    for (int i = 0; i < rows; ++i) {
        RectTransform* row = MakeRect("Row", content, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {-8, kRowHeight});
        Text* text = MakeText(row, "", Color::white(), TextAnchor::MiddleLeft);
        // Rows stay off until LateUpdate has a line for them.
        row->gameObject()->SetActive(false);
        mRows.emplace_back(text);
    }

    // The folded form: one small tab at the top right that opens the panel again.
    Text* tabLabel = nullptr;
    // The holder, not the button in it, is what SetFolded switches on and off; it starts off
    // because the panel starts open.
    RectTransform* tabHolder = MakeRect("Tab", canvasRect, {1, 1}, {1, 1}, {1, 1}, {-kInset, -48}, {90, 44});
    Button* tab = MakeButton("TabButton", tabHolder, 0, 90, "Log", &tabLabel);
    tab->onClick.AddListener([this] { SetFolded(false); });
    mTabButton = Ref<Button>(tab);
    tabHolder->gameObject()->SetActive(false);

    RefreshButtons();
    // Gives the new canvas the viewer's present state; OnEnable and OnDisable carry later changes
    // over.
    canvasGo->SetActive(gameObject()->activeInHierarchy());
}

void LogViewer::Pull()
{
    // mSeenSeq is the number of the last entry taken, so each entry is pulled once. Taking it from
    // the back relies on the feed returning entries in rising order.
    std::vector<LogViewerFeed::Entry> fresh = LogViewerFeed::Since(mSeenSeq);
    if (fresh.empty()) {
        return;
    }
    mSeenSeq = fresh.back().seq;
    for (LogViewerFeed::Entry& entry : fresh) {
        ++mCounts[static_cast<int>(entry.level)];
        mLines.push_back({entry.level, std::move(entry.text)});
    }
    if (mLines.size() > kMaxLines) {
        const size_t drop = mLines.size() - kMaxLines;
        for (size_t i = 0; i < drop; ++i) {
            --mCounts[static_cast<int>(mLines[i].level)];
        }
        mLines.erase(mLines.begin(), mLines.begin() + static_cast<std::ptrdiff_t>(drop));
    }
    // Needed even if no new line is visible: dropping old lines shifts every index kept in
    // mVisible.
    Refilter();
    RefreshButtons();
}

void LogViewer::Refilter()
{
    mVisible.clear();
    for (size_t i = 0; i < mLines.size(); ++i) {
        if (mShown[static_cast<int>(mLines[i].level)]) {
            mVisible.push_back(static_cast<int>(i));
        }
    }
    if (RectTransform* content = mContent.Get()) {
        content->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, mVisible.size() * kRowHeight);
    }
    // When following, the list jumps to its new end. Otherwise it stays put unless it became too
    // short for the offset: going from 30 visible lines to 20 in a 494 unit viewport lowers the
    // maximum from 286 to 26, so an offset of 200 becomes 26.
    SetOffset(mFollow ? MaxOffset() : std::min(Offset(), MaxOffset()));
    // The same offset may now stand for other lines, so comparing offsets alone would leave old
    // text on the rows.
    mRowsDirty = true;
}

void LogViewer::RefreshButtons()
{
    for (int i = 0; i < 4; ++i) {
        const auto level = static_cast<LogViewerLevel>(i);
        if (Text* label = mLevelLabels[i].Get()) {
            // The number counts every held line of the level, hidden ones too; only the button
            // colour tells whether they are shown.
            label->SetText(std::string(LevelName(level)) + " " + std::to_string(mCounts[i]));
        }
        if (Button* button = mLevelButtons[i].Get()) {
            if (Graphic* g = button->targetGraphic.Get()) {
                g->SetColor(mShown[i] ? kButtonColor : kButtonOffColor);
            }
        }
    }
}

void LogViewer::Update()
{
    Pull();
}

float LogViewer::MaxOffset() const
{
    const RectTransform* viewport = mViewport.Get();
    if (!viewport) {
        return 0.0f;
    }
    // The part of the list that doesn't fit: 25 lines take 650 units, which leaves 156 to scroll
    // in a 494 unit viewport. A list that fits gives 0.
    return std::max(0.0f, mVisible.size() * kRowHeight - viewport->rect().height);
}

float LogViewer::Offset() const
{
    const RectTransform* content = mContent.Get();
    // The content hangs from the viewport's top edge by its own top, so moving it up by y hides
    // exactly y units of the list.
    return content ? content->anchoredPosition().y : 0.0f;
}

void LogViewer::SetOffset(float offset)
{
    if (RectTransform* content = mContent.Get()) {
        const float clamped = std::clamp(offset, 0.0f, MaxOffset());
        content->SetAnchoredPosition({content->anchoredPosition().x, clamped});
        mRowsDirty = true;
    }
}

void LogViewer::LateUpdate()
{
    RectTransform* content = mContent.Get();
    if (!content) {
        return;
    }
    // A drag to the end starts following again; a drag away stops it.
    if (ScrollRect* scroll = mScroll.Get(); scroll && scroll->dragging()) {
        // Half a unit of slack lets a drag that ends a rounding error short of the end still count
        // as the end.
        mFollow = Offset() >= MaxOffset() - 0.5f;
    }
    // Rows are refilled only when the lines or the scroll position changed.
    const float offset = Offset();
    if (!mRowsDirty && offset == mRowsOffset) {
        return;
    }
    mRowsOffset = offset;
    // Row r shows visible line first + r, so the row objects keep their order and only their
    // contents and positions change.
    const int first = FirstRowIndex();
    for (size_t r = 0; r < mRows.size(); ++r) {
        Text* text = mRows[r].Get();
        if (!text) {
            continue;
        }
        const int index = first + static_cast<int>(r);
        GameObject* row = text->gameObject();
        // Past the last visible line there is nothing to show, and a row left on would keep its
        // old text.
        if (index >= static_cast<int>(mVisible.size())) {
            row->SetActive(false);
            continue;
        }
        const Line& line = mLines[static_cast<size_t>(mVisible[static_cast<size_t>(index)])];
        if (!row->activeSelf()) {
            row->SetActive(true);
        }
        text->SetText(line.text);
        text->SetColor(LevelColor(line.level));
        if (auto* rect = dynamic_cast<RectTransform*>(text->transform())) {
            rect->SetAnchoredPosition({0.0f, -index * kRowHeight});
        }
    }
    mRowsDirty = false;
}

void LogViewer::SetLevelShown(LogViewerLevel level, bool shown)
{
    mShown[static_cast<int>(level)] = shown;
    Refilter();
    RefreshButtons();
}

std::vector<LogViewer::Line> LogViewer::VisibleLines() const
{
    std::vector<Line> out;
    out.reserve(mVisible.size());
    for (int i : mVisible) {
        out.push_back(mLines[static_cast<size_t>(i)]);
    }
    return out;
}

std::vector<std::string> LogViewer::RowTexts() const
{
    std::vector<std::string> out;
    for (const Ref<Text>& row : mRows) {
        if (const Text* text = row.Get(); text && text->gameObject()->activeSelf()) {
            out.push_back(text->text());
        }
    }
    return out;
}

int LogViewer::FirstRowIndex() const
{
    // The small addition makes up for float error on a row boundary: an offset of 77.999 gives
    // 2.99996, which would floor to row 2, but counts as row 3.
    return static_cast<int>(std::floor(Offset() / kRowHeight + 1e-3f));
}

void LogViewer::ScrollToTop()
{
    // Following goes on only if the whole list fits, since its top is then its end as well.
    // Otherwise the next line would pull the view down again.
    mFollow = MaxOffset() <= 0.0f;
    SetOffset(0.0f);
}

void LogViewer::ScrollToBottom()
{
    mFollow = true;
    SetOffset(MaxOffset());
}

void LogViewer::ScrollByRows(int rows)
{
    SetOffset(Offset() + rows * kRowHeight);
    // Tested after SetOffset has clamped, so a step past the end counts as reaching it: with a
    // maximum of 156, going 3 rows on from 130 asks for 208, lands on 156 and follows again.
    mFollow = Offset() >= MaxOffset() - 0.5f;
}

void LogViewer::Clear()
{
    LogViewerFeed::Clear();
    mLines.clear();
    // mSeenSeq keeps its value, so the next Pull asks for entries after the last one taken.
    mCounts = {};
    mFollow = true;
    Refilter();
    RefreshButtons();
}

void LogViewer::SetFolded(bool folded)
{
    // Only the panel is switched off. The viewer stays active, so lines and counts keep coming in
    // while folded.
    mFolded = folded;
    if (GameObject* panel = mPanel.Get()) {
        panel->SetActive(!folded);
    }
    if (Button* tab = mTabButton.Get()) {
        // The button's parent is the holder made in Build; switching the button alone would leave
        // the inactive holder hiding it.
        tab->transform()->parent()->gameObject()->SetActive(folded);
    }
}

void RegisterPlatformTypes()
{
    static bool done = false;
    if (done) {
        return;
    }
    // Set before registering, so a nested call returns at once.
    done = true;
    Reflect<LogViewer>("LogViewer").Base<Behaviour>();
}

}  // namespace engine
