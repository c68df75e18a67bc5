/*
 * Places children in equal cells. Arrange gets the column and row limits from CellCounts, trims
 * them to the block the children really fill, aligns that block inside the padding and then turns
 * each child index into a cell. PreferredSize uses the same counting for height, but estimates a
 * flexible width from the child count alone.
 */
#include "engine/ui/layout/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/layout/RectTransform.h"

namespace engine {

void GridLayoutGroup::CellCounts(int n, int& cx, int& cy) const
{
    RectTransform* self = rectTransform();
    Rect r = self ? self->rect() : Rect{};
    int cc = std::max(1, constraintCount);
    if (constraint == Constraint::FixedColumnCount) {
        cx = cc;
        // Integer division rounded up: 7 children in 3 columns give (7 + 2) / 3 = 3 rows.
        cy = (n + cx - 1) / cx;
    } else if (constraint == Constraint::FixedRowCount) {
        cy = cc;
        cx = (n + cy - 1) / cy;
    } else {
        // A row of k cells has k - 1 gaps, so one extra spacing makes the division exact: width
        // 320 without padding, cells of 100 and spacing 10 give 330 / 110 = 3. The small addend
        // keeps float rounding from losing a cell that just fits.
        float w = r.width - static_cast<float>(padding.horizontal()) + spacing.x + 0.001f;
        float h = r.height - static_cast<float>(padding.vertical()) + spacing.y + 0.001f;
        cx = cellSize.x + spacing.x <= 0 ? 1 : std::max(1, static_cast<int>(std::floor(w / (cellSize.x + spacing.x))));
        cy = cellSize.y + spacing.y <= 0 ? 1 : std::max(1, static_cast<int>(std::floor(h / (cellSize.y + spacing.y))));
    }
    cx = std::max(cx, 1);
    cy = std::max(cy, 1);
}

float GridLayoutGroup::PreferredSize(int axis)
{
    int n = static_cast<int>(rectChildren().size());
    int cx = 1, cy = 1;
    if (axis == 0) {
        // A flexible grid asks for a roughly square block, so 7 children want 3 columns whatever
        // the current width is.
        cx = constraint == Constraint::FixedColumnCount ? std::max(1, constraintCount)
             : constraint == Constraint::FixedRowCount
                 ? (n + std::max(1, constraintCount) - 1) / std::max(1, constraintCount)
                 : static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
        cx = std::max(cx, 1);
        return static_cast<float>(padding.horizontal()) + cellSize.x * cx + spacing.x * (cx - 1);
    }
    int tmp;
    // Height follows from the columns that fit the current width, so the width has to be settled
    // first.
    CellCounts(n, cx, tmp);
    cy = std::max(1, (n + cx - 1) / cx);
    if (constraint == Constraint::FixedRowCount) cy = std::max(1, constraintCount);
    return static_cast<float>(padding.vertical()) + cellSize.y * cy + spacing.y * (cy - 1);
}

void GridLayoutGroup::Arrange()
{
    auto kids = rectChildren();
    int n = static_cast<int>(kids.size());
    if (n == 0) return;
    int cx, cy;
    CellCounts(n, cx, cy);
    int perMain, ax, ay;
    if (startAxis == Axis::Horizontal) {
        perMain = cx;
        // Alignment must see only the used cells: 2 children with room for 5 columns form a block
        // 2 wide.
        ax = std::clamp(cx, 1, n);
        ay = std::clamp(cy, 1, (n + perMain - 1) / perMain);
    } else {
        perMain = cy;
        ay = std::clamp(cy, 1, n);
        ax = std::clamp(cx, 1, (n + perMain - 1) / perMain);
    }
    glm::vec2 required{ax * cellSize.x + (ax - 1) * spacing.x, ay * cellSize.y + (ay - 1) * spacing.y};
    glm::vec2 start{StartOffset(0, required.x), StartOffset(1, required.y)};
    int corner = static_cast<int>(startCorner);
    for (int i = 0; i < n; ++i) {
        int px, py;
        if (startAxis == Axis::Horizontal) {
            px = i % perMain;
            py = i / perMain;
        } else {
            px = i / perMain;
            py = i % perMain;
        }
        // The corner's numeric value is decoded here, odd for right and 2 or more for lower, so
        // the order of the enumerators matters. Mirroring swaps cell 0 with the last cell of the
        // used block.
        if (corner % 2 == 1) px = ax - 1 - px;
        if (corner / 2 == 1) py = ay - 1 - py;
        SetChildAlongAxis(kids[static_cast<size_t>(i)], 0, start.x + (cellSize.x + spacing.x) * px, cellSize.x);
        SetChildAlongAxis(kids[static_cast<size_t>(i)], 1, start.y + (cellSize.y + spacing.y) * py, cellSize.y);
    }
}

}  // namespace engine
