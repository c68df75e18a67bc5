/*
 * Fills one row of the muzzle-effect list and keeps its marks current. ScrollCellIndex turns a row
 * index into a catalog id, sets icon and name, and ends in OnUpdateState, which redraws just the
 * three marks. While enabled, the row listens to two events: a changed preview refreshes the
 * marks, a changed selection refills the whole row.
 */
#include "collection/viewer/SelectEffectItemView.h"

#include <string>

#include "collection/economy/PlayerMixProxy.h"
#include "data/config/GameConfigManager.h"
#include "data/player/CfgMuzzleFXProxy.h"
#include "data/player/GameDB.h"
#include "framework/services/EventManger.h"
#include "framework/services/EventName.h"
#include "framework/util/LanguageUtil.h"
#include "framework/ui/UITools.h"

namespace {

// Gives null when there is no GameDB, so callers test the result before use.
PlayerMixProxy* Mix()
{
    return GameDB::HasInstance() ? GameDB::Instance().PlayerMixProxy.get() : nullptr;
}

CfgMuzzleFXProxy* Catalog()
{
    return GameDB::HasInstance() ? GameDB::Instance().CfgMuzzleFXProxy.get() : nullptr;
}

void SetActive(engine::GameObject* go, bool on)
{
    if (go) go->SetActive(on);
}

}  // namespace

void SelectEffectItemView::OnEnable()
{
    EventManger& bus = EventManger::Instance();
    bus.Register(EventName::EVENT_CHANGE_VIEW_GUN_FIRE, EventFunc(this, &SelectEffectItemView::OnUpdateState));
    bus.Register(EventName::EVENT_CHANGE_SELECT_GUN_FIRE, EventFunc(this, &SelectEffectItemView::OnChangeSelect));
}

void SelectEffectItemView::OnDisable()
{
    // The event bus can be gone before the row is disabled; then there is nothing left to
    // unregister from.
    if (!EventManger::HasInstance()) return;
    EventManger& bus = EventManger::Instance();
    bus.Unregister(EventName::EVENT_CHANGE_VIEW_GUN_FIRE, EventFunc(this, &SelectEffectItemView::OnUpdateState));
    bus.Unregister(EventName::EVENT_CHANGE_SELECT_GUN_FIRE, EventFunc(this, &SelectEffectItemView::OnChangeSelect));
}

void SelectEffectItemView::OnChangeSelect()
{
    // A full refill, because the unlock state and the icon colour are worked out only in
    // ScrollCellIndex.
    ScrollCellIndex(static_cast<int>(mIndex));
}

void SelectEffectItemView::ScrollCellIndex(int idx)
{
    mIsUnlock = false;
    // A negative index is treated as row 0: -1 and 0 show the same effect.
    mIndex = idx < 0 ? 0u : static_cast<uint32_t>(idx);
    gameObject()->SetName("EffectCell " + std::to_string(mIndex));
    // Cleared before the lookup, so a reused row that finds no catalog entry keeps id 0, which
    // OnUpdateState and OnPointerClick ignore.
    mId = 0;
    CfgMuzzleFXProxy* catalog = Catalog();
    engine::Transform* content = mScaleTransform.Get();
    const Configs::MuzzleFXData* row = catalog ? catalog->GetFXData(mIndex) : nullptr;
    if (!row) {
        if (content) content->gameObject()->SetActive(false);
        return;
    }
    // A reused row may have been hidden by an earlier index past the end.
    if (content) content->gameObject()->SetActive(true);
    mId = static_cast<uint32_t>(row->id);
    const auto& items = GameConfigManager::Instance().CfgItemBase;
    const Configs::ItemBaseData* item = items ? items->Item(static_cast<long long>(mId)) : nullptr;
    if (engine::Image* icon = Icon.Get()) UITools::FillIcon(item ? item->icon : "", icon, true);
    if (engine::Text* name = NameText.Get()) name->SetText(item ? LanguageUtil::GetLanguage(item->nameKey) : "");
    PlayerMixProxy* mix = Mix();
    mIsUnlock = mix && mix->IsUnlockWeaEff(mId);
    if (engine::Image* icon = Icon.Get()) icon->SetColor(mIsUnlock ? engine::Color::white() : engine::Color::black());
    OnUpdateState();
}

void SelectEffectItemView::OnUpdateState()
{
    PlayerMixProxy* mix = Mix();
    CfgMuzzleFXProxy* catalog = Catalog();
    if (!mix || !catalog || mId == 0) return;
    SetActive(UsingObj.Get(), mId == mix->GetCurEquipEffect());
    SetActive(SelectingObj.Get(), mId == catalog->CurViewGunFire());
    bool tagged = false;
    for (uint32_t id : mix->GetUnlockWeaEffectTagList()) tagged = tagged || id == mId;
    SetActive(NewTag.Get(), tagged);
}

void SelectEffectItemView::OnPointerClick(engine::PointerEventData&)
{
    PlayerMixProxy* mix = Mix();
    CfgMuzzleFXProxy* catalog = Catalog();
    if (!mix || !catalog || mId == 0) return;
    // Copied so that both calls below use the same id even if the first one leads to this row
    // being refilled.
    const uint32_t id = mId;
    mix->RemoveUnlockWeaEffTag(id);
    catalog->ChangeViewGunFire(id);
}
