#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/platform/LogViewerFeed.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/layout/RectTransform.h"
#include "engine/ui/widgets/ScrollRect.h"
#include "engine/ui/text/Text.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;

/// An in-game log window for test builds: a panel over the top of the screen listing the lines
/// fed to it with their level (by colour), scrollable by drag, with one button per level that
/// shows or hides that level's lines, a clear button and a button that folds the panel into a
/// small tab. Its UI is built in code on a root overlay canvas of its own when first enabled.
/// Lines come from whoever feeds LogViewerFeed; a viewer switches the feed's capture on.
class LogViewer : public Behaviour {
public:
    static constexpr uint32_t kHooks = Hook::Update | Hook::LateUpdate;
    /// Lines kept; older ones are dropped first.
    static constexpr size_t kMaxLines = LogViewerFeed::kMaxLines;
    /// Height of one row in canvas units.
    static constexpr float kRowHeight = 26.0f;
    /// Sorting order of the viewer's canvas: above every game canvas.
    static constexpr int kSortingOrder = 30000;

    struct Line {
        LogViewerLevel level;
        std::string text;
    };

    /// "Error", "Warning", "Info", "Debug".
    static const char* LevelName(LogViewerLevel level) { return LogViewerFeed::LevelName(level); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    /// Takes the lines fed since the last frame.
    void Update() override;
    /// Puts the lines of the scrolled-to part on the rows.
    void LateUpdate() override;

    /// Shows or hides the lines of one level.
    void SetLevelShown(LogViewerLevel level, bool shown);
    bool IsLevelShown(LogViewerLevel level) const { return mShown[static_cast<int>(level)]; }
    /// Lines of a level held now (shown or not).
    int Count(LogViewerLevel level) const { return mCounts[static_cast<int>(level)]; }
    /// Every held line of the shown levels, oldest first.
    std::vector<Line> VisibleLines() const;
    /// The texts on the rows now, top to bottom (after the last LateUpdate).
    std::vector<std::string> RowTexts() const;
    /// Index into VisibleLines() of the top row.
    int FirstRowIndex() const;
    /// True while new lines keep the list scrolled to its end.
    bool IsFollowing() const { return mFollow; }
    void ScrollToTop();
    void ScrollToBottom();
    /// Moves the list by whole rows (positive: towards newer lines).
    void ScrollByRows(int rows);
    /// Forgets the held lines (the feed too).
    void Clear();
    /// Folds the panel into its tab, or opens it.
    void SetFolded(bool folded);
    bool IsFolded() const { return mFolded; }

    /// Parts of the built UI (nullptr before it is built).
    GameObject* canvasObject() const;
    Button* levelButton(LogViewerLevel level) const;
    Button* clearButton() const { return mClearButton.Get(); }
    Button* foldButton() const { return mFoldButton.Get(); }
    Button* tabButton() const { return mTabButton.Get(); }
    ScrollRect* scrollRect() const { return mScroll.Get(); }

private:
    void Build();
    void Pull();
    void Refilter();
    void RefreshButtons();
    float MaxOffset() const;
    float Offset() const;
    void SetOffset(float offset);

    std::vector<Line> mLines;
    std::vector<int> mVisible;  // indices into mLines of the shown levels
    std::array<bool, 4> mShown{true, true, true, true};
    std::array<int, 4> mCounts{};
    uint64_t mSeenSeq = 0;
    bool mFollow = true;
    bool mFolded = false;
    bool mRowsDirty = true;
    float mRowsOffset = -1.0f;

    Ref<GameObject> mCanvas;
    Ref<GameObject> mPanel;
    Ref<RectTransform> mViewport;
    Ref<RectTransform> mContent;
    Ref<ScrollRect> mScroll;
    std::vector<Ref<Text>> mRows;
    std::array<Ref<Button>, 4> mLevelButtons;
    std::array<Ref<Text>, 4> mLevelLabels;
    Ref<Button> mClearButton;
    Ref<Button> mFoldButton;
    Ref<Button> mTabButton;
};

/// Registers the platform's scene components (the log viewer). Idempotent.
void RegisterPlatformTypes();

}  // namespace engine
