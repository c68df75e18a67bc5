/*
 * Turns an item id and a count into what one reward cell shows. The id is looked up as text in the
 * item table, and a missing row ends the call with the cell hidden. Otherwise the icon, the
 * optional badge and the label are refreshed in that order, so a cell without a text still gets
 * its pictures. Nothing is kept between calls, so a cell can be filled again for another item.
 */
#include "hall/widgets/ItemBaseView.h"

#include <string>

#include "data/config/GameConfigManager.h"
#include "data/player/ItemType.h"
#include "engine/core/GameObject.h"
#include "framework/util/LanguageUtil.h"
#include "framework/services/Log.h"
#include "framework/util/StringUtil.h"
#include "framework/ui/UITools.h"

void ItemBaseView::UpdateData(uint32_t id, const engine::Decimal& count, bool isShowName, bool isIgnore1)
{
    if (id == 0) {
        gameObject()->SetActive(false);
        return;
    }
    const GameConfigManager& cfg = GameConfigManager::Instance();
    const Configs::ItemBaseData* row = cfg.CfgItemBase ? cfg.CfgItemBase->Item(std::to_string(id)) : nullptr;
    if (!row) {
        Log::Warning("ItemBaseView: no item " + std::to_string(id));
        gameObject()->SetActive(false);
        return;
    }
    // An earlier call may have hidden this cell, so a found item has to switch it back on.
    gameObject()->SetActive(true);
    UITools::FillIcon(row->icon, Icon.Get(), false);
    if (engine::Image* badge = LevelIcon.Get()) {
        // Only items of the Mountings type are looked up in the second table, under the same id;
        // for others the badge is switched off, which also clears one left by an earlier item.
        const Configs::MountingsData* mounting = row->type == static_cast<int32_t>(ItemType::Mountings) && cfg.CfgMountings
                                                     ? cfg.CfgMountings->Item(std::to_string(id))
                                                     : nullptr;
        if (mounting) {
            // The colour number picks the badge picture: colour 3 gives "image/l3".
            UITools::FillIcon("image/l" + std::to_string(mounting->colour), badge, false);
        }
        badge->gameObject()->SetActive(mounting != nullptr);
    }
    engine::Text* text = NameAndCntText.Get();
    if (!text) return;
    // The count is dropped only when it is exactly 1 and the caller asked for that; a count of 1
    // without isIgnore1 is still written.
    const bool one = count == engine::Decimal::One && isIgnore1;
    const std::string name = LanguageUtil::GetLanguage(row->nameKey);
    const std::string number = StringUtil::FormatNumberToString(count);
    // GunFx items show their name alone, whatever the count and even when isShowName is false.
    if (row->type == static_cast<int32_t>(ItemType::GunFx)) {
        text->SetText(name);
    } else if (isShowName) {
        text->SetText(one ? name : name + "x" + number);
    } else {
        text->SetText(one ? std::string() : "x" + number);
    }
}
