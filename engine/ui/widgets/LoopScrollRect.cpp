/*
 * Shows a long list or grid with only the cells that are in view. UpdateCells turns the scroll
 * offset into a range of indices, moves cells outside it from mActive to mPool, and fills the gaps
 * with cells from the pool or new copies of the template, each told its index. The content is
 * sized as if every cell existed, so scrolling works on the full length. Lines run across the
 * scroll direction and hold constraintCount cells each; offsets grow towards the end of the list
 * in both directions. Listeners may destroy a cell, so cells are held by Ref and checked again
 * after callbacks.
 */
#include "engine/ui/widgets/LoopScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/resources/Instantiate.h"
#include "engine/ui/layout/RectTransform.h"

namespace engine {

LoopScrollRect::LoopScrollRect(bool verticalList) : mVerticalList(verticalList)
{
    vertical = verticalList;
    horizontal = !verticalList;
    movementType = MovementType::Clamped;
}

glm::vec2 LoopScrollRect::CellSize() const
{
    GameObject* t = cellTemplate.Get();
    auto* rt = t ? dynamic_cast<RectTransform*>(t->transform()) : nullptr;
    glm::vec2 s = rt ? rt->rect().size() : glm::vec2(100.0f);
    // At least 1 in each direction, so that Step, which UpdateCells divides by, stays above zero
    // as long as the spacing isn't negative.
    return {std::max(s.x, 1.0f), std::max(s.y, 1.0f)};
}

float LoopScrollRect::Step() const
{
    glm::vec2 c = CellSize();
    return mVerticalList ? c.y + spacing.y : c.x + spacing.x;
}

int LoopScrollRect::Lines() const
{
    int per = std::max(1, constraintCount);
    // Rounds up, so a partly filled last line counts: 10 cells at 3 per line give (10 + 2) / 3 = 4
    // lines.
    return (mTotal + per - 1) / per;
}

float LoopScrollRect::ContentLength() const
{
    int lines = Lines();
    float pad = mVerticalList ? padding.vertical() : padding.horizontal();
    float cell = mVerticalList ? CellSize().y : CellSize().x;
    // Step() - cell is the spacing, which lies only between lines: 4 lines of 50 with spacing 10
    // and padding 20 make 20 + 200 + 30 = 250.
    return lines == 0 ? pad : pad + lines * cell + (lines - 1) * (Step() - cell);
}

float LoopScrollRect::ViewLength() const
{
    RectTransform* v = ViewRect();
    return v ? (mVerticalList ? v->rect().height : v->rect().width) : 0.0f;
}

float LoopScrollRect::Offset() const
{
    RectTransform* c = content.Get();
    if (!c) return 0;
    // Content moves up in a vertical list but left in a horizontal one, so x is negated to make
    // both offsets grow as the list advances.
    return mVerticalList ? c->anchoredPosition().y : -c->anchoredPosition().x;
}

void LoopScrollRect::SetOffset(float o)
{
    RectTransform* c = content.Get();
    if (!c) return;
    glm::vec2 ap = c->anchoredPosition();
    if (mVerticalList) ap.y = o;
    else ap.x = -o;
    SetContentPosition(ap);
}

float LoopScrollRect::OffsetOf(int index) const
{
    int line = index / std::max(1, constraintCount);
    float o = (mVerticalList ? padding.top : padding.left) + line * Step();
    float maxOff = std::max(0.0f, ContentLength() - ViewLength());
    return std::clamp(o, 0.0f, maxOff);
}

void LoopScrollRect::PrepareContent()
{
    RectTransform* c = content.Get();
    if (!c) return;
    float len = ContentLength();
    glm::vec2 ap = c->anchoredPosition();
    if (mVerticalList) {
        if (c->anchorMin() != glm::vec2(0, 1) || c->anchorMax() != glm::vec2(1, 1) || c->pivot() != glm::vec2(0.5f, 1) ||
            c->sizeDelta() != glm::vec2(0, len))
            c->SetLayout({0, 1}, {1, 1}, {0.5f, 1}, {0, ap.y}, {0, len});
    } else {
        if (c->anchorMin() != glm::vec2(0, 0) || c->anchorMax() != glm::vec2(0, 1) || c->pivot() != glm::vec2(0, 0.5f) ||
            c->sizeDelta() != glm::vec2(len, 0))
            c->SetLayout({0, 0}, {0, 1}, {0, 0.5f}, {ap.x, 0}, {len, 0});
    }
    float maxOff = std::max(0.0f, len - ViewLength());
    float o = Offset();
    // The list may have become shorter, or the view longer, since the offset was set.
    if (o > maxOff || o < 0) {
        mUpdating = true;
        SetOffset(std::clamp(o, 0.0f, maxOff));
        mUpdating = false;
    }
}

void LoopScrollRect::Place(GameObject* cell, int index) const
{
    auto* rt = dynamic_cast<RectTransform*>(cell->transform());
    if (!rt) return;
    int per = std::max(1, constraintCount);
    int line = index / per, across = index % per;
    glm::vec2 cs = CellSize();
    glm::vec2 pivot = rt->pivot();
    float x, y;  // top-left corner from the content's top-left
    if (mVerticalList) {
        x = padding.left + across * (cs.x + spacing.x);
        y = padding.top + line * (cs.y + spacing.y);
    } else {
        x = padding.left + line * (cs.x + spacing.x);
        y = padding.top + across * (cs.y + spacing.y);
    }
    // Turns the top-left corner into the pivot's position, with y pointing up. For index 4 at 3
    // per line, cells of 100 x 50, spacing 10, no padding and a centred pivot, the corner is (110,
    // 60) and the result (160, -85).
    glm::vec2 ap{x + cs.x * pivot.x, -y - cs.y * (1.0f - pivot.y)};
    rt->SetLayout({0, 1}, {0, 1}, pivot, ap, cs);
}

GameObject* LoopScrollRect::TakeCell()
{
    while (!mPool.empty()) {
        // A pooled cell may have been destroyed meanwhile; its empty Ref is dropped and the next
        // one tried.
        GameObject* g = mPool.back().Get();
        mPool.pop_back();
        if (g) return g;
    }
    GameObject* t = cellTemplate.Get();
    RectTransform* c = content.Get();
    if (!t || !c) return nullptr;
    GameObject* cell = Instantiate(*t, c, false);
    if (!cell) return nullptr;
    Ref<GameObject> ref(cell);
    onCellCreated.Invoke(cell);
    // Null if a listener destroyed the new cell.
    return ref.Get();
}

void LoopScrollRect::UpdateCells()
{
    if (mUpdating) return;
    RectTransform* c = content.Get();
    if (!c) return;
    mUpdating = true;
    PrepareContent();
    int per = std::max(1, constraintCount);
    float step = Step();
    float start = (mVerticalList ? padding.top : padding.left);
    float o = Offset();
    int firstLine = static_cast<int>(std::floor((o - start) / step));
    int lastLine = static_cast<int>(std::floor((o + ViewLength() - start) / step));
    firstLine = std::max(firstLine, 0);
    int first = firstLine * per;
    int last = std::min(mTotal - 1, (lastLine + 1) * per - 1);

    // Cells leaving the view go back to the pool.
    std::vector<std::pair<int, Ref<GameObject>>> keep;
    for (auto& [idx, ref] : mActive) {
        GameObject* g = ref.Get();
        if (!g) continue;
        if (idx >= first && idx <= last) keep.push_back({idx, ref});
        else {
            g->SetActive(false);
            mPool.push_back(ref);
        }
    }
    mActive = std::move(keep);
    for (int i = first; i <= last; ++i) {
        bool have = std::any_of(mActive.begin(), mActive.end(), [i](const auto& p) { return p.first == i; });
        // A cell that stays in view is neither moved nor told its index again; RefreshCells does
        // that when the data behind it changed.
        if (have) continue;
        GameObject* cell = TakeCell();
        if (!cell) break;
        Ref<GameObject> ref(cell);
        Place(cell, i);
        cell->SetActive(true);
        mActive.push_back({i, ref});
        if (GameObject* g = ref.Get()) g->SendMessage("ScrollCellIndex", {Value(int32_t(i))});
        if (onCellIndex && ref) onCellIndex(ref.Get(), i);
    }
    // New cells were added at the back, also those with lower indices after scrolling backwards,
    // so the index order is restored here.
    std::sort(mActive.begin(), mActive.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // Keep at most two spare cells.
    while (mPool.size() > 2) {
        Ref<GameObject> r = mPool.front();
        mPool.erase(mPool.begin());
        if (GameObject* g = r.Get()) {
            onCellDestroyed.Invoke(g);
            // Read from the Ref again, as a listener may already have destroyed the cell.
            Object::Destroy(r.Get());
        }
    }
    mUpdating = false;
}

void LoopScrollRect::RefillCells(int startIndex)
{
    // Offsets are never negative, so -1 stands for no scroll in progress. Left alone, an earlier
    // ScrollToCell would move the list away from startIndex.
    mScrollTarget = -1;
    StopMovement();
    // With every cell back in the pool, UpdateCells places each one afresh and tells it its index,
    // even where the same index was in view before.
    ClearCells();
    PrepareContent();
    mUpdating = true;
    SetOffset(OffsetOf(std::clamp(startIndex, 0, std::max(0, mTotal - 1))));
    // While mUpdating is set UpdateCells returns at once, so the cells are filled by the call
    // below, at the final offset.
    mUpdating = false;
    UpdateCells();
}

void LoopScrollRect::RefreshCells()
{
    UpdateCells();
    // Loops over a copy, because a callback may change mActive.
    for (auto& [idx, ref] : std::vector<std::pair<int, Ref<GameObject>>>(mActive)) {
        if (GameObject* g = ref.Get()) {
            Place(g, idx);
            g->SendMessage("ScrollCellIndex", {Value(int32_t(idx))});
            if (onCellIndex && ref) onCellIndex(ref.Get(), idx);
        }
    }
}

void LoopScrollRect::ClearCells()
{
    for (auto& [idx, ref] : mActive)
        if (GameObject* g = ref.Get()) {
            g->SetActive(false);
            mPool.push_back(ref);
        }
    mActive.clear();
}

void LoopScrollRect::ScrollToCell(int index, float speed)
{
    if (mTotal <= 0 || speed <= 0) return;
    PrepareContent();
    StopMovement();
    // The target is worked out once, so a later change of the total or the cell size doesn't move
    // it.
    mScrollTarget = OffsetOf(std::clamp(index, 0, mTotal - 1));
    mScrollSpeed = speed;
}

void LoopScrollRect::LateUpdate()
{
    if (mScrollTarget >= 0) {
        // The user's drag wins over the scroll and ends it for good.
        if (mDragging) mScrollTarget = -1;
        else {
            float o = Offset();
            // Unscaled time keeps the scroll running while the game's time is slowed or stopped.
            float stepLen = mScrollSpeed * Time::unscaledDeltaTime();
            float next =
                std::abs(mScrollTarget - o) <= stepLen ? mScrollTarget : o + (mScrollTarget > o ? stepLen : -stepLen);
            // A step that would pass the target lands on it exactly, which the comparison below
            // needs: at speed 600 and 0.02 s a step is 12, so from 95 a target of 100 is reached
            // at once.
            SetOffset(next);
            if (next == mScrollTarget) mScrollTarget = -1;
        }
    }
    ScrollRect::LateUpdate();
}

std::vector<std::pair<int, GameObject*>> LoopScrollRect::visibleCells() const
{
    std::vector<std::pair<int, GameObject*>> out;
    for (auto& [idx, ref] : mActive)
        if (GameObject* g = ref.Get()) out.push_back({idx, g});
    return out;
}

int LoopScrollRect::cellObjectCount() const
{
    int n = 0;
    for (auto& p : mActive) n += p.second ? 1 : 0;
    for (auto& r : mPool) n += r ? 1 : 0;
    return n;
}

void LoopScrollRect::OnDestroy()
{
    for (auto& [idx, ref] : mActive)
        if (GameObject* g = ref.Get()) onCellDestroyed.Invoke(g);
    // Spare cells were announced through onCellCreated as well, so their end is reported too.
    for (auto& ref : mPool)
        if (GameObject* g = ref.Get()) onCellDestroyed.Invoke(g);
}

}  // namespace engine
