/*
 * Handles the leaderboard view's own wiring: tab sounds, tab highlights and the link from
 * looping-list cells to their rows. Awake adds the sound listeners and gives each list a callback
 * that hands a cell its position; RankItem then comes back through BoardOfList to learn which
 * board its list stands for. The highlight routines switch one frame after they start.
 * RemoveAllListen undoes the wiring, including the listeners RankWin adds to the same buttons and
 * toggles.
 */
#include "activities/rank/RankBhvr.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "framework/sound/PlaySound.h"

namespace {

/// A tab's highlight: the first child of its first child.
engine::GameObject* HighlightOf(const engine::Ref<engine::Toggle>& toggle)
{
    engine::Toggle* t = toggle.Get();
    if (!t) return nullptr;
    const auto& children = t->transform()->children();
    if (children.empty()) return nullptr;
    const auto& inner = children.front()->children();
    return inner.empty() ? nullptr : inner.front()->gameObject();
}

// Only turning on plays the sound, so the tab being left stays silent.
void PlayOn(const engine::Ref<engine::Toggle>& toggle, bool on)
{
    if (!on) return;
    if (engine::Toggle* t = toggle.Get()) {
        if (PlaySound* sound = t->gameObject()->GetComponent<PlaySound>()) sound->OnPlay();
    }
}

}  // namespace

void RankBhvr::Awake()
{
    UIBehavior::Awake();
    if (engine::Toggle* t = _toggleTrace1.Get()) t->onValueChanged.AddListener(this, &RankBhvr::OnToggleSound1);
    if (engine::Toggle* t = _toggleTrace2.Get()) t->onValueChanged.AddListener(this, &RankBhvr::OnToggleSound2);
    // Rows learn their index from the list directly: a reply may fill a list while it is hidden,
    // where no message reaches its rows.
    for (engine::LoopVerticalScrollRect* list : {_scrollTraceRect.Get(), _scrollLevelRect.Get()}) {
        if (!list) continue;
        list->onCellIndex = [](engine::GameObject* cell, int index) {
            if (RankItem* row = cell ? cell->GetComponent<RankItem>() : nullptr) row->ScrollCellIndex(index);
        };
    }
}

void RankBhvr::OnToggleSound1(bool on)
{
    PlayOn(_toggleTrace1, on);
}

void RankBhvr::OnToggleSound2(bool on)
{
    PlayOn(_toggleTrace2, on);
}

// Sets both highlights in one call, so at most one stays lit; a missing highlight object is
// skipped.
void RankBhvr::ShowHighlight(int board)
{
    engine::GameObject* first = HighlightOf(_toggleTrace1);
    engine::GameObject* second = HighlightOf(_toggleTrace2);
    if (first) first->SetActive(board == 1);
    if (second) second->SetActive(board == 2);
}

engine::Routine RankBhvr::laterShowTog1()
{
    co_await engine::NextFrame{};
    ShowHighlight(1);
}

engine::Routine RankBhvr::laterShowTog2()
{
    co_await engine::NextFrame{};
    ShowHighlight(2);
}

int RankBhvr::BoardOfList(const engine::LoopScrollRect* list) const
{
    // The null check matters: an unset list reference is null too, and a null argument would
    // otherwise match it and return 1.
    if (list && list == _scrollTraceRect.Get()) return 1;
    if (list && list == _scrollLevelRect.Get()) return 2;
    return 0;
}

void RankBhvr::RemoveAllListen()
{
    for (engine::Button* button : {_closeBtn.Get(), _closeBtn2.Get()}) {
        if (button) button->onClick.RemoveAllListeners();
    }
    for (engine::Toggle* toggle : {_toggleTrace1.Get(), _toggleTrace2.Get()}) {
        if (toggle) toggle->onValueChanged.RemoveAllListeners();
    }
    for (engine::LoopVerticalScrollRect* list : {_scrollTraceRect.Get(), _scrollLevelRect.Get()}) {
        if (!list) continue;
        list->onValueChanged.RemoveAllListeners();
        // A single callback rather than an event, so it is cleared by assignment; cells get no
        // index after this.
        list->onCellIndex = nullptr;
    }
}
