/*
 * Shows the details of one selected attachment and equips it. Show resets the panel to no
 * selection, with id -1 and the equip button covered. ShowPendant then fills it in and lifts the
 * cover only if the proxy allows this id to be equipped. A click asks the proxy again, equips the
 * piece, restores the cover and reports the guide step.
 */
#include "collection/pendant/PendantEquipView.h"

#include <string>

#include "collection/guide/PlayerGuideProxy.h"
#include "collection/pendant/PlayerPendantProxy.h"
#include "data/config/GameConfigManager.h"
#include "data/player/GameDB.h"
#include "engine/core/GameObject.h"
#include "framework/util/LanguageUtil.h"
#include "framework/services/Log.h"
#include "framework/ui/UITools.h"

namespace {

// Gives null while there is no GameDB or no proxy in it, so callers test the result.
PlayerPendantProxy* Proxy()
{
    return GameDB::HasInstance() ? GameDB::Instance().PlayerPendantProxy.get() : nullptr;
}

void Shown(engine::CanvasGroup* g, bool shown)
{
    if (g) g->alpha = shown ? 1.0f : 0.0f;
}

}  // namespace

void PendantEquipView::Show()
{
    gameObject()->SetActive(true);
    if (!mBound) {
        mBound = true;
        if (engine::Button* b = EquipButton.Get()) b->onClick.AddListener(this, &PendantEquipView::OnClickEquipBtn);
    }
    curShowId = -1;
    Cover(true);
    Shown(LevelCanvasGroup.Get(), false);
    Shown(ItemIconCanvasGroup.Get(), false);
    if (engine::Text* t = NameText.Get()) t->SetText("");
    if (engine::Text* t = PropText.Get()) t->SetText("");
}

void PendantEquipView::Hide()
{
    RemoveAllListen();
    mBound = false;
    gameObject()->SetActive(false);
}

void PendantEquipView::RemoveAllListen()
{
    if (engine::Button* b = EquipButton.Get()) b->onClick.RemoveListener(this, &PendantEquipView::OnClickEquipBtn);
}

void PendantEquipView::Cover(bool covered)
{
    // Blocking raycasts is what keeps touches off the button; alpha only changes the look.
    if (engine::CanvasGroup* g = DisableEquipCanvasGroup.Get()) {
        g->alpha = covered ? 1.0f : 0.0f;
        g->blocksRaycasts = covered;
    }
}

void PendantEquipView::ShowPendant(int32_t id)
{
    // The id is stored even when it is 0 or less: OnClickEquipBtn then returns early, while the
    // pictures and texts stay as they were.
    curShowId = id;
    if (id <= 0) return;
    const uint32_t uid = static_cast<uint32_t>(id);
    const auto& items = GameConfigManager::Instance().CfgItemBase;
    const Configs::ItemBaseData* row = items ? items->Item(static_cast<long long>(uid)) : nullptr;
    if (engine::Image* image = LevelImage.Get()) {
        UITools::FillIcon("image/l" + std::to_string(PlayerPendantProxy::ColourOf(uid)), image, true);
    }
    Shown(LevelCanvasGroup.Get(), true);
    if (engine::Image* image = ItemIconImage.Get()) UITools::FillIcon(row ? row->icon : "", image, true);
    Shown(ItemIconCanvasGroup.Get(), true);
    if (engine::Text* t = NameText.Get()) t->SetText(row ? LanguageUtil::GetLanguage(row->nameKey) : "");
    if (engine::Text* t = PropText.Get()) t->SetText(PlayerPendantProxy::GetPropStrById(uid));
    PlayerPendantProxy* p = Proxy();
    // A missing proxy counts as not equippable, so the cover stays on.
    Cover(!(p && p->CheckPendantCanEquip(uid)));
}

void PendantEquipView::OnClickEquipBtn()
{
    PlayerPendantProxy* p = Proxy();
    // The proxy is asked again because its state may have changed since ShowPendant set the cover.
    if (!p || curShowId <= 0 || !p->CheckPendantCanEquip(static_cast<uint32_t>(curShowId))) return;
    Log::Debug("OnClickEquipBtn ");
    p->EquipPendant(static_cast<uint32_t>(curShowId));
    Cover(true);
    // The guide's step ends only once the piece is on.
    if (GameDB::Instance().PlayerGuideProxy) {
        // This runs after every equip, which is fine outside the guide, as PlayerDoGuideStep acts
        // only when the step is current.
        GameDB::Instance().PlayerGuideProxy->PlayerDoGuideStep(GuideType::Mountings,
                                                               static_cast<int>(MountingsGuideStep::ClickEquip));
    }
}
