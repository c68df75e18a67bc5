#pragma once
#include <functional>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/GameObject.h"
#include "engine/ui/layout/RectOffset.h"
#include "engine/ui/widgets/ScrollRect.h"

namespace engine {

/// A scroll list of totalCount rows that keeps only the cells in view (plus one row of spare)
/// alive and recycles them: a cell that leaves the view is handed the next index coming in.
/// Each cell is told its index by the message "ScrollCellIndex" (int) and by onCellIndex.
/// Cells are copies of cellTemplate placed in content, all of the template's size; with
/// constraintCount > 1 the list is a grid (columns of a vertical list, rows of a horizontal one).
class LoopScrollRect : public ScrollRect {
public:
    /// The row template (a live object, usually inactive, outside the content).
    Ref<GameObject> cellTemplate;
    int constraintCount = 1;
    glm::vec2 spacing{0.0f, 0.0f};
    RectOffset padding;
    /// Called with (cell, index) whenever a cell is given an index.
    std::function<void(GameObject*, int)> onCellIndex;
    UiEvent<GameObject*> onCellCreated;
    UiEvent<GameObject*> onCellDestroyed;

    int totalCount() const { return mTotal; }
    /// The number of rows; takes effect at the next RefreshCells / RefillCells.
    void SetTotalCount(int n) { mTotal = n < 0 ? 0 : n; }
    /// Scrolls so that the cell at startIndex is first in view and tells every visible cell its index.
    void RefillCells(int startIndex = 0);
    /// Tells the visible cells their indices again (after data changes or a new total count).
    void RefreshCells();
    /// Returns every cell to the pool.
    void ClearCells();
    /// Scrolls until the cell at index is first in view (or the end is reached), at speed units/second.
    void ScrollToCell(int index, float speed);
    bool isScrollingToCell() const { return mScrollTarget >= 0; }

    /// Index -> cell of the cells in view, in index order.
    std::vector<std::pair<int, GameObject*>> visibleCells() const;
    /// Cells alive (visible or pooled).
    int cellObjectCount() const;

    void LateUpdate() override;
    void OnDestroy() override;

protected:
    explicit LoopScrollRect(bool verticalList);
    void OnContentMoved() override { UpdateCells(); }

private:
    glm::vec2 CellSize() const;
    float Step() const;
    int Lines() const;
    float ContentLength() const;
    float ViewLength() const;
    float Offset() const;
    void SetOffset(float o);
    float OffsetOf(int index) const;
    void PrepareContent();
    void UpdateCells();
    void Place(GameObject* cell, int index) const;
    GameObject* TakeCell();

    bool mVerticalList;
    int mTotal = 0;
    std::vector<std::pair<int, Ref<GameObject>>> mActive;
    std::vector<Ref<GameObject>> mPool;
    float mScrollTarget = -1.0f;
    float mScrollSpeed = 0.0f;
    bool mUpdating = false;
};

/// A vertical looping list (rows top to bottom).
class LoopVerticalScrollRect : public LoopScrollRect {
public:
    LoopVerticalScrollRect() : LoopScrollRect(true) {}
};

/// A horizontal looping list (columns left to right).
class LoopHorizontalScrollRect : public LoopScrollRect {
public:
    LoopHorizontalScrollRect() : LoopScrollRect(false) {}
};

}  // namespace engine
