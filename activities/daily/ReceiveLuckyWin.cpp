/*
 * Shows the prize held in LuckyWin::_sGettedLuckDraw and settles it on the way out. Both buttons
 * lead to OnClickConform, which runs the registered action and hides the window; OnHide then has
 * LuckyWin grant whatever is still pending and unlocks the wheel if it exists.
 */
#include "activities/daily/ReceiveLuckyWin.h"

#include "activities/daily/LuckyWin.h"
#include "data/config/GameConfigManager.h"
#include "framework/util/LanguageUtil.h"
#include "framework/ui/PanelManager.h"
#include "framework/ui/UITools.h"

ReceiveLuckyWin* ReceiveLuckyWin::Instance()
{
    return PanelManager::Find<ReceiveLuckyWin>();
}

void ReceiveLuckyWin::OnSetBehavior()
{
    ReceiveLuckyBhvr* view = mUIResView();
    if (!view) return;
    for (engine::Button* button : {view->_closeBtn.Get(), view->_conformBtn.Get()}) {
        if (button) button->onClick.AddListener(this, &ReceiveLuckyWin::OnClickConform);
    }
}

void ReceiveLuckyWin::OnShow()
{
    UIWindow::OnShow();
    ReceiveLuckyBhvr* view = mUIResView();
    const auto& won = LuckyWin::_sGettedLuckDraw;
    if (!view || !won) return;
    const auto& items = GameConfigManager::Instance().CfgItemBase;
    const Configs::ItemBaseData* item = items ? items->Item(won->rewards) : nullptr;
    if (!item) return;
    const std::string name = LanguageUtil::GetLanguage(item->nameKey);
    if (engine::Text* text = view->_gettedInfo.Get()) {
        text->SetText(won->num > 1 ? name + " x" + std::to_string(won->num) : name);
    }
    UITools::FillIcon(item->icon, view->_gettedImg.Get(), false);
}

void ReceiveLuckyWin::OnClickConform()
{
    if (!isCanHide()) return;  // closing already
    if (_conformCB) {
        // Moved out and cleared before the call, so an action that comes back into this method
        // cannot run a second time. The explicit nullptr matters because a moved-from
        // std::function is not guaranteed to be empty.
        Action cb = std::move(_conformCB);
        _conformCB = nullptr;
        cb();
    }
    Hide();
}

void ReceiveLuckyWin::OnHide()
{
    UIWindow::OnHide();
    // Hidden by any other path than its buttons: the prize still goes out, once.
    LuckyWin::GrantPendingPrize();
    if (LuckyWin* wheel = LuckyWin::Instance()) wheel->SetAnimalLock();
}
