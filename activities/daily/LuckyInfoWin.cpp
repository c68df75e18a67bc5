/*
 * Fills the odds window: for each slot of the wheel it writes the prize's name and its chance,
 * taken from the slot list of PlayerLuckDrawProxy.
 */
#include "activities/daily/LuckyInfoWin.h"

#include "activities/daily/PlayerLuckDrawProxy.h"
#include "data/config/GameConfigManager.h"
#include "framework/util/LanguageUtil.h"
#include "framework/services/Log.h"
#include "framework/util/StringUtil.h"
#include "framework/ui/PanelManager.h"

LuckyInfoWin* LuckyInfoWin::Instance()
{
    return PanelManager::Find<LuckyInfoWin>();
}

void LuckyInfoWin::OnSetBehavior()
{
    LuckyInfoBhvr* view = mUIResView();
    if (!view) return;
    if (engine::Button* button = view->_closeBtn.Get()) button->onClick.AddListener(this, &LuckyInfoWin::OnClickClose);
    // The copy is kept once it has rows; an empty one is asked for again the next time.
    if (_luckDrawList.empty()) {
        if (auto proxy = PlayerLuckDrawProxy::Get()) _luckDrawList = proxy->LuckDrawList();
    }
    const auto& items = GameConfigManager::Instance().CfgItemBase;
    for (size_t k = 0; k < PlayerLuckDrawProxy::kSlotCount && k < _luckDrawList.size(); ++k) {
        const Configs::LuckDrawData& slot = _luckDrawList[k];
        const Configs::ItemBaseData* item = items ? items->Item(slot.rewards) : nullptr;
        // A prize without an item row leaves its two texts untouched and the other slots go on.
        if (!item) {
            Log::Debug("cant find ID " + std::to_string(slot.rewards));
            continue;
        }
        const std::string name = LanguageUtil::GetLanguage(item->nameKey);
        const std::string label =
            slot.num > 1 ? name + "x" + StringUtil::FormatNumberToString(engine::Decimal(slot.num)) : name;
        if (k < view->_freeText.size() && view->_freeText[k].Get()) view->_freeText[k]->SetText(label);
        if (k < view->_resumeTimeText.size() && view->_resumeTimeText[k].Get()) {
            // The weight is printed as a percentage as it stands, which holds because the weights
            // are meant to sum to 100.
            view->_resumeTimeText[k]->SetText(std::to_string(slot.random) + "%");
        }
    }
}
