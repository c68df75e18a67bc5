/*
 * Tracks which grid cells fill the three compose places and starts the compose. ManageOnePendant
 * is called for each pick or unpick; idxList keeps the cell index for each place, with -1 for a
 * free one, and curComposePendantId keeps the last picked id. The button opens when no place is
 * free and closes on an unpick. Clear restores the empty state, and Show runs it at each opening.
 */
#include "collection/pendant/PendantComposeView.h"

#include <string>

#include "collection/pendant/PlayerPendantProxy.h"
#include "data/config/GameConfigManager.h"
#include "data/player/GameDB.h"
#include "engine/core/GameObject.h"
#include "framework/services/Log.h"
#include "framework/ui/UITools.h"

void PendantComposeView::Show()
{
    gameObject()->SetActive(true);
    // mBound keeps a repeated Show from adding the listener twice; Hide removes the listener and
    // resets the flag.
    if (!mBound) {
        mBound = true;
        if (engine::Button* b = ComposeButton.Get()) b->onClick.AddListener(this, &PendantComposeView::OnClickComposeBtn);
    }
    Clear();
}

void PendantComposeView::Hide()
{
    RemoveAllListen();
    mBound = false;
    gameObject()->SetActive(false);
}

void PendantComposeView::RemoveAllListen()
{
    if (engine::Button* b = ComposeButton.Get()) b->onClick.RemoveListener(this, &PendantComposeView::OnClickComposeBtn);
}

void PendantComposeView::Blank(size_t place)
{
    for (auto* list : {&PendantLevelList, &PendantIconList}) {
        if (place < list->size()) {
            if (engine::Image* image = (*list)[place].Get()) image->gameObject()->SetActive(false);
        }
    }
}

void PendantComposeView::SetComposeButton(bool shown)
{
    // Alpha alone would leave an invisible button that still takes touches, so raycasts and
    // interaction switch with it. The text group gets the opposite alpha.
    if (engine::CanvasGroup* g = ComposeCanvasGroup.Get()) {
        g->alpha = shown ? 1.0f : 0.0f;
        g->blocksRaycasts = shown;
        g->interactable = shown;
    }
    if (engine::CanvasGroup* g = TextCanvasGroup.Get()) g->alpha = shown ? 0.0f : 1.0f;
    CanClickCompose = shown;
}

void PendantComposeView::Clear()
{
    for (size_t i = 0; i < idxList.size(); ++i) Blank(i);
    curComposePendantId = -1;
    idxList = {-1, -1, -1};
    SetComposeButton(false);
}

// A pick takes the first free place: with {7, -1, 9}, picking cell 4 gives {7, 4, 9} and opens the
// button. Callers must pick cells of one id, as only the latest id goes to the compose.
void PendantComposeView::ManageOnePendant(int32_t idx, int32_t id, bool chosen)
{
    if (chosen) {
        curComposePendantId = id;
        for (size_t place = 0; place < idxList.size(); ++place) {
            if (idxList[place] != -1) continue;
            idxList[place] = idx;
            const uint32_t uid = static_cast<uint32_t>(id);
            const auto& items = GameConfigManager::Instance().CfgItemBase;
            const Configs::ItemBaseData* row = items ? items->Item(static_cast<long long>(uid)) : nullptr;
            if (place < PendantLevelList.size()) {
                if (engine::Image* image = PendantLevelList[place].Get()) {
                    image->gameObject()->SetActive(true);
                    UITools::FillIcon("image/l" + std::to_string(PlayerPendantProxy::ColourOf(uid)), image, true);
                }
            }
            if (place < PendantIconList.size()) {
                if (engine::Image* image = PendantIconList[place].Get()) {
                    image->gameObject()->SetActive(true);
                    UITools::FillIcon(row ? row->icon : "", image, true);
                }
            }
            break;
        }
        bool full = true;
        for (int32_t v : idxList) full = full && v != -1;
        if (full) SetComposeButton(true);
        return;
    }
    // Unpicking leaves the other places where they are: {7, 4, 9} without cell 4 is {7, -1, 9},
    // and the gap is filled by the next pick. When the last place empties, Clear also forgets the
    // id.
    bool any = false;
    for (size_t place = 0; place < idxList.size(); ++place) {
        if (idxList[place] == idx) {
            idxList[place] = -1;
            Blank(place);
        }
        any = any || idxList[place] != -1;
    }
    if (!any) {
        Clear();
        return;
    }
    SetComposeButton(false);
}

void PendantComposeView::OnClickComposeBtn()
{
    if (!CanClickCompose || !GameDB::HasInstance()) return;
    PlayerPendantProxy* p = GameDB::Instance().PlayerPendantProxy.get();
    if (!p) return;
    bool isPendantInEquip = false;
    // One equipped cell among the three is enough to set the flag that ComposePendant receives.
    for (int32_t idx : idxList) isPendantInEquip = isPendantInEquip || (idx >= 0 && p->CheckPendantItemIsEquiped(idx));
    Log::Debug("OnClickComposeBtn  id is " + std::to_string(curComposePendantId));
    p->ComposePendant(static_cast<uint32_t>(curComposePendantId), isPendantInEquip);
}
