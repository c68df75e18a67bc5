/*
 * Fills the player info dialog from the player record and the game proxies, and keeps part of it
 * current as events arrive. OnShow runs the three event handlers itself, so opening and later
 * changes share the same code for gold, privileges and the name. Level, experience and id are
 * written in OnShow alone, so they stay as they were until the dialog is next shown.
 */
#include "hall/roleinfo/RoleInfoWin.h"

#include "collection/economy/PlayerMixProxy.h"
#include "collection/economy/PlayerPrivilegeProxy.h"
#include "data/net/ClientConfig.h"
#include "data/net/ServerDB.h"
#include "data/player/ClientDataManager.h"
#include "data/player/GameDB.h"
#include "data/player/LogicUtil.h"
#include "data/player/PlayerBaseProxy.h"
#include "data/player/PlayerSimpleData.h"
#include "engine/core/GameObject.h"
#include "engine/data/NumberText.h"
#include "framework/services/EventName.h"
#include "framework/util/FilterWordUtil.h"
#include "framework/util/LanguageUtil.h"
#include "framework/util/StringUtil.h"
#include "framework/ui/PanelManager.h"
#include "hall/roleinfo/ChangeNameWin.h"

namespace {

void SetText(const engine::Ref<engine::Text>& ref, const std::string& text)
{
    if (engine::Text* t = ref.Get()) t->SetText(text);
}

// Null while GameDB has no instance or its proxy is unset; asking HasInstance first avoids calling
// Instance without one.
PlayerBaseProxy* Base()
{
    return GameDB::HasInstance() ? GameDB::Instance().PlayerBaseProxy.get() : nullptr;
}

}  // namespace

UIWindow::ListenMap RoleInfoWin::ListenEvents()
{
    return {
        {EventName::EVENT_GAME_MAIN_GOLD, EventFunc(this, &RoleInfoWin::OnGoldChange)},
        {EventName::EVENT_PRIVILEGE_CHANGE, EventFunc(this, &RoleInfoWin::OnPrivilegeChange)},
        {EventName::EVENT_CHAR_NAME_CHANGE, EventFunc(this, &RoleInfoWin::UpdateCharName)},
    };
}

void RoleInfoWin::OnSetBehavior()
{
    RoleInfoBhvr* view = mUIResView();
    if (!view) return;
    if (engine::Button* b = view->CloseButton.Get()) b->onClick.AddListener([this] { Hide(); });
    if (engine::Button* b = view->BgButton.Get()) b->onClick.AddListener([this] { Hide(); });
    if (engine::Button* b = view->ChangeNameButton.Get()) {
        b->onClick.AddListener(this, &RoleInfoWin::OnClickChangeName);
        // The listener is added in every channel; in the excluded one, hiding the button's object
        // is what keeps the player from clicking it.
        b->gameObject()->SetActive(ClientConfig::Channel != ChannelType::Belvane_Uc);
    }
}

void RoleInfoWin::OnShow()
{
    UIWindow::OnShow();
    // These come before the check below, so the name and the bonuses are refreshed even when the
    // base proxy is absent.
    OnGoldChange();
    OnPrivilegeChange();
    UpdateCharName();
    RoleInfoBhvr* view = mUIResView();
    PlayerBaseProxy* base = Base();
    if (!view || !base) return;
    SetText(view->LevelText, std::to_string(base->Level()));
    const engine::Decimal current = base->CurrentLevelExp();
    const engine::Decimal need = base->LevelUpNeedExp();
    // Both zero means there is nothing to count, so the text is left empty instead of reading as
    // zero over zero. Zero progress towards a real span still shows both numbers.
    if (current == engine::Decimal::Zero && need == engine::Decimal::Zero) {
        SetText(view->ExpText, "");
    } else {
        SetText(view->ExpText, StringUtil::FormatNumberToString(current) + "/" + StringUtil::FormatNumberToString(need));
    }
    if (engine::Slider* slider = view->LevelSlider.Get()) {
        // A player at the top level gets a full bar whatever the numbers are. Otherwise 30 of 120
        // gives 0.25.
        float value = 1.0f;
        if (!base->IsAchieveMaxLevel()) {
            // No span (no level table) shows an empty bar rather than dividing by zero.
            value = need > engine::Decimal::Zero ? static_cast<float>((current / need).ToDouble()) : 0.0f;
        }
        slider->SetValue(value);
    }
    const auto& record = ClientDataManager::Instance().SimpleData;
    // A missing record is treated as id 0, for which UidTextOf gives the UidInexistence text.
    SetText(view->UidText, UidTextOf(record ? record->Uid : 0));
}

void RoleInfoWin::OnHide()
{
    UIWindow::OnHide();
    ServerDB::SendSetting();
}

std::string RoleInfoWin::UidTextOf(uint32_t uid)
{
    return "ID:" +
           (uid != 0 ? LogicUtil::ConvertBase32Cid(static_cast<int64_t>(uid)) : LanguageUtil::GetLanguage("UidInexistence"));
}

std::string RoleInfoWin::PercentText(float fraction)
{
    // A fraction of 0.125 becomes 12.5 and then "12.5%".
    const float percent = fraction * 100.0f;
    return engine::FloatToString(percent) + "%";
}

void RoleInfoWin::OnGoldChange()
{
    RoleInfoBhvr* view = mUIResView();
    PlayerBaseProxy* base = Base();
    if (!view || !base) return;
    SetText(view->TotalOutputText, StringUtil::FormatNumberToString(base->TotalGold()));
    engine::Decimal perSecond;
    // Base returned a proxy, so GameDB has an instance and Instance can be called here. Without a
    // mix proxy perSecond keeps its default value.
    if (GameDB::Instance().PlayerMixProxy) perSecond = GameDB::Instance().PlayerMixProxy->GetAverageOutputWithTotalUp();
    SetText(view->EachSecondOutputText, StringUtil::FormatNumberToString(perSecond));
}

void RoleInfoWin::OnPrivilegeChange()
{
    RoleInfoBhvr* view = mUIResView();
    if (!view || !GameDB::HasInstance()) return;
    const auto& privilege = GameDB::Instance().PlayerPrivilegeProxy;
    SetText(view->GunSaleText, PercentText(privilege ? privilege->CurGunSaleValue() : 0.0f));
    SetText(view->OutputText, PercentText(privilege ? privilege->CurOutputUpValue() : 0.0f));
}

void RoleInfoWin::UpdateCharName()
{
    RoleInfoBhvr* view = mUIResView();
    if (!view) return;
    // Only the shown text is filtered; the record keeps the name unmasked, and ChangeNameWin
    // compares new input with that.
    const auto& record = ClientDataManager::Instance().SimpleData;
    // A name that came from the server with a listed word shows masked.
    SetText(view->CharNameText, FilterWordUtil::Filter(record ? record->CharName : std::string()));
}

void RoleInfoWin::OnClickChangeName()
{
    if (ChangeNameWin* rename = PanelManager::Find<ChangeNameWin>()) rename->Show();
}
