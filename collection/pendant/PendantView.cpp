/*
 * Switches the attachment screen between the equip grid, the compose grid and a state where the
 * box tab covers both, and passes bus events on to the child views. Init must run first to
 * register the handlers and reset the mode flags. Each switch clears the old selection, sets the
 * proxy's mode, rebuilds its list and only then refills the grid, since the cells read mode and
 * list from the proxy. Close undoes the registrations and also runs on destruction.
 */
#include "collection/pendant/PendantView.h"

#include <algorithm>
#include <string>

#include "collection/pendant/MessagePendantComposeSuccessWin.h"
#include "collection/guide/PlayerGuideProxy.h"
#include "collection/pendant/PlayerPendantProxy.h"
#include "data/player/GameDB.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/ui/layout/RectTransform.h"
#include "framework/services/EventManger.h"
#include "framework/services/EventName.h"
#include "framework/services/Log.h"
#include "framework/ui/PanelManager.h"

namespace {

PlayerPendantProxy* Proxy()
{
    return GameDB::HasInstance() ? GameDB::Instance().PlayerPendantProxy.get() : nullptr;
}

PlayerGuideProxy* Guide()
{
    return GameDB::HasInstance() ? GameDB::Instance().PlayerGuideProxy.get() : nullptr;
}

std::string ListText(const std::vector<uint32_t>& list)
{
    std::string text;
    for (uint32_t id : list) text += std::to_string(id) + " ";
    return text;
}

}  // namespace

// The box flag is tested first because lastShowViewIsEquip keeps its value underneath: equip
// followed by the box tab gives BoxOverEquip. With both flags false, mListening tells Compose from
// NotShown.
PendantView::Mode PendantView::CurrentMode() const
{
    if (lastShowBoxView) return lastShowViewIsEquip ? Mode::BoxOverEquip : Mode::BoxOverCompose;
    if (lastShowViewIsEquip) return Mode::Equip;
    return mListening ? Mode::Compose : Mode::NotShown;
}

// Clearing the flags lets the next ShowEquipPendantView get past its early return and fill the
// grid.
void PendantView::Init()
{
    lastShowViewIsEquip = false;
    lastShowBoxView = false;
    // The leading :: is needed because the member has the same name as its type and hides it
    // inside the class.
    if (::PendantCurEquipView* strip = PendantCurEquipView.Get()) strip->ShowCurEquip();
    // A repeated Init resets the flags and the strip but does not register the handlers a second
    // time.
    if (mListening) return;
    mListening = true;
    EventManger& bus = EventManger::Instance();
    bus.Register(EventName::EVENT_CLICK_PENDANT_ITEM_IN_EQUIPVIEW,
                 EventFunc(this, &PendantView::OnClickPendantItemInEquipView));
    bus.Register(EventName::EVENT_CLICK_PENDANT_ITEM_IN_COMPOSEVIEW,
                 EventFunc(this, &PendantView::OnClickPendantItemInComposeView));
    bus.Register(EventName::EVENT_EQUIP_ONE_PENDANT, EventFunc(this, &PendantView::OnEquipOnePendant));
    bus.Register(EventName::EVENT_PENDANT_COMPOSE_SUCCESS, EventFunc(this, &PendantView::OnComposeSuccess));
}

// May run more than once, as OnDestroyThis calls it too; mListening limits the unregistering to
// one pass. The grid is enabled again in case the screen closes while GuideRoutine still has it
// frozen.
void PendantView::Close()
{
    if (::PendantCurEquipView* strip = PendantCurEquipView.Get()) strip->UnInitEquipItem();
    if (engine::LoopVerticalScrollRect* grid = PendantScroll.Get()) grid->SetEnabled(true);
    if (!mListening || !EventManger::HasInstance()) return;
    mListening = false;
    EventManger& bus = EventManger::Instance();
    bus.Unregister(EventName::EVENT_CLICK_PENDANT_ITEM_IN_EQUIPVIEW,
                   EventFunc(this, &PendantView::OnClickPendantItemInEquipView));
    bus.Unregister(EventName::EVENT_CLICK_PENDANT_ITEM_IN_COMPOSEVIEW,
                   EventFunc(this, &PendantView::OnClickPendantItemInComposeView));
    bus.Unregister(EventName::EVENT_EQUIP_ONE_PENDANT, EventFunc(this, &PendantView::OnEquipOnePendant));
    bus.Unregister(EventName::EVENT_PENDANT_COMPOSE_SUCCESS, EventFunc(this, &PendantView::OnComposeSuccess));
}

// Highlight and compose choice are stored as list positions. Kept across a switch or rebuild, they
// would point at whatever piece now has that index.
void PendantView::ResetSelection()
{
    if (PlayerPendantProxy* p = Proxy()) {
        p->SetCurHighLightInEquipViewIdxToNull();
        p->SetCurSelectToComposePendantIDToNull();
    }
}

// Call this after the proxy's mode and list are set. It also undoes the hiding done by
// HideEquipAndComposePendantView.
void PendantView::Refill(size_t listSize)
{
    if (engine::CanvasGroup* g = PendantScrollCanvasGroup.Get()) {
        g->alpha = 1.0f;
        g->blocksRaycasts = true;
    }
    engine::LoopVerticalScrollRect* grid = PendantScroll.Get();
    if (!grid) return;
    // Short lists are padded to a full page: with PageMaxNum at 24, 5 pieces give 24 cells, 19 of
    // them empty, while 30 pieces give 30.
    grid->SetTotalCount(std::max(static_cast<int>(listSize), PageMaxNum));
    grid->RefillCells(0);
}

void PendantView::ShowEquipPendantView()
{
    // Already in equip mode and not covered, so a repeated call keeps the selection and scroll
    // position. Coming back from the box tab gets through and rebuilds.
    if (lastShowViewIsEquip && !lastShowBoxView) return;
    PlayerPendantProxy* p = Proxy();
    if (!p) return;
    if (::PendantCurEquipView* strip = PendantCurEquipView.Get()) strip->InitEquipItem();
    ResetSelection();
    lastShowViewIsEquip = true;
    lastShowBoxView = false;
    // Must be set before Refill, because ScrollCellIndex copies the mode from the proxy to pick
    // its rules.
    p->isInEquipView = true;
    const std::vector<uint32_t>& list = p->GetTotalPendantsByEquipView();
    Refill(list.size());
    Log::Debug("ShowEquipView " + ListText(list));
    if (::PendantEquipView* detail = PendantEquipView.Get()) detail->Show();
    if (::PendantComposeView* bar = PendantComposeView.Get()) bar->Hide();
    if (PlayerGuideProxy* guide = Guide(); guide && guide->IsCanIntoMountingsGuide()) StartRoutine(GuideRoutine());
}

// Mirror of ShowEquipPendantView. It returns at once when compose is already the mode and the box
// tab does not cover it, so a caller that needs a redraw must change a flag first, as
// OnComposeSuccess does.
void PendantView::ShowComposePendantView()
{
    if (!lastShowViewIsEquip && !lastShowBoxView) return;
    PlayerPendantProxy* p = Proxy();
    if (!p) return;
    if (::PendantCurEquipView* strip = PendantCurEquipView.Get()) strip->UnInitEquipItem();
    ResetSelection();
    lastShowViewIsEquip = false;
    lastShowBoxView = false;
    p->isInEquipView = false;
    const std::vector<uint32_t>& list = p->GetTotalPendantsByComposeView();
    Refill(list.size());
    Log::Debug("ShowEquipView " + ListText(list));
    if (::PendantEquipView* detail = PendantEquipView.Get()) detail->Hide();
    if (::PendantComposeView* bar = PendantComposeView.Get()) bar->Show();
}

// Leaves lastShowViewIsEquip untouched so that CurrentMode still knows what lies under the box.
// Setting lastShowBoxView is what lets either Show method run again afterwards.
void PendantView::HideEquipAndComposePendantView()
{
    if (::PendantCurEquipView* strip = PendantCurEquipView.Get()) strip->UnInitEquipItem();
    lastShowBoxView = true;
    if (engine::CanvasGroup* g = PendantScrollCanvasGroup.Get()) {
        g->alpha = 0.0f;
        g->blocksRaycasts = false;
    }
    if (::PendantEquipView* detail = PendantEquipView.Get()) detail->Hide();
    if (::PendantComposeView* bar = PendantComposeView.Get()) bar->Hide();
}

// Touches are obstructed for the two frames of waiting. Grid and guide are looked up after the
// wait, not before it, so the routine works with what exists then.
engine::Routine PendantView::GuideRoutine()
{
    EventManger::Instance().Trigger(EventName::EVENT_SHOW_OBSTRUCT_TOUCH);
    co_await engine::EndOfFrame{};
    co_await engine::EndOfFrame{};
    // Raised ahead of the early exits below, so that a missing grid, guide or first cell cannot
    // leave the screen obstructed.
    EventManger::Instance().Trigger(EventName::EVENT_HIDE_OBSTRUCT_TOUCH);
    engine::LoopVerticalScrollRect* grid = PendantScroll.Get();
    PlayerGuideProxy* guide = Guide();
    if (!grid || !guide) co_return;
    engine::GameObject* first = nullptr;
    for (const auto& [index, cell] : grid->visibleCells()) {
        if (index == 0) first = cell;
    }
    if (!first) co_return;
    // No scrolling or recycling while the first cell is lifted into the guide: it must come back
    // to the place it left.
    grid->SetEnabled(false);
    auto* target = dynamic_cast<engine::RectTransform*>(first->transform());
    guide->ActiveGuideStep(GuideType::Mountings, static_cast<int>(MountingsGuideStep::ClickFirstPendant), {target}, true,
                           false);
}

// Arguments are index and id. The event comes from a clicked cell and also from EquipPendant,
// which raises it to refresh the detail panel after equipping.
void PendantView::OnClickPendantItemInEquipView(const engine::Args& args)
{
    const int32_t id = engine::ArgInt(args, 1);
    if (::PendantEquipView* detail = PendantEquipView.Get()) detail->ShowPendant(id);
    PlayerGuideProxy* guide = Guide();
    if (!guide) return;
    guide->PlayerDoGuideStep(GuideType::Mountings, static_cast<int>(MountingsGuideStep::ClickFirstPendant));
    if (::PendantEquipView* detail = PendantEquipView.Get()) {
        if (engine::Button* equip = detail->EquipButton.Get()) {
            auto* target = dynamic_cast<engine::RectTransform*>(equip->transform());
            guide->ActiveGuideStep(GuideType::Mountings, static_cast<int>(MountingsGuideStep::ClickEquip), {target}, true,
                                   false);
        }
    }
}

void PendantView::OnClickPendantItemInComposeView(const engine::Args& args)
{
    if (::PendantComposeView* bar = PendantComposeView.Get()) {
        bar->ManageOnePendant(engine::ArgInt(args, 0), engine::ArgInt(args, 1), engine::ArgBool(args, 2));
    }
}

// Argument 0 is the piece's id, not a grid index. ComposePendant raises the same event when the
// result replaces an equipped piece, so the strip follows that case too.
void PendantView::OnEquipOnePendant(const engine::Args& args)
{
    if (::PendantCurEquipView* strip = PendantCurEquipView.Get()) strip->ShowPendantById(engine::ArgUInt(args, 0));
    // The guide's lifted cell is back: the grid may scroll again.
    if (engine::LoopVerticalScrollRect* grid = PendantScroll.Get()) grid->SetEnabled(true);
}

void PendantView::OnComposeSuccess(const engine::Args& args)
{
    const uint32_t id = engine::ArgUInt(args, 0);
    if (auto* win = PanelManager::Find<MessagePendantComposeSuccessWin>()) win->ShowByPendantID(id);
    // Pretends equip was shown, since ShowComposePendantView would otherwise return early in
    // compose mode. The full switch then drops the used-up choices and rebuilds the list from the
    // new counts.
    lastShowViewIsEquip = true;
    ShowComposePendantView();
}
