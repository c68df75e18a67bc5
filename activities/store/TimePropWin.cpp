/*
 * Runs the timed prop window: its close buttons, its banner and its list. The list is filled once
 * the opening animation is over and emptied as the hiding one starts, while the banner spans the
 * longer stretch from OnShow to OnHide.
 */
#include "activities/store/TimePropWin.h"

#include "data/config/GameConfigManager.h"
#include "sdk/AdTools.h"

void TimePropWin::OnSetBehavior()
{
    TimePropBhvr* view = mUIResView();
    if (!view) return;
    for (engine::Button* button : {view->CloseButton.Get(), view->BgButton.Get()}) {
        if (button) button->onClick.AddListener(this, &TimePropWin::OnClickClose);
    }
}

void TimePropWin::OnShow()
{
    UIWindow::OnShow();
    AdTools::ShowBanner(EBannerType::TimeProp);
}

void TimePropWin::OnOpenAniComplete()
{
    UIWindow::OnOpenAniComplete();
    TimePropBhvr* view = mUIResView();
    engine::LoopVerticalScrollRect* list = view ? view->TimePropScroll.Get() : nullptr;
    if (!list) return;
    const auto& table = GameConfigManager::Instance().CfgTimeProps;
    // This is a number of rows, while the cell at index 0 shows id 1, so the table's ids have to
    // run from 1 without gaps for each prop to appear.
    list->SetTotalCount(table ? static_cast<int>(table->Count()) : 0);
    list->RefillCells(0);
}

void TimePropWin::OnBeginPlayHideAni()
{
    UIWindow::OnBeginPlayHideAni();
    TimePropBhvr* view = mUIResView();
    engine::LoopVerticalScrollRect* list = view ? view->TimePropScroll.Get() : nullptr;
    if (!list) return;
    list->SetTotalCount(0);
    list->RefillCells(0);
}

void TimePropWin::OnHide()
{
    AdTools::HideBanner(EBannerType::TimeProp);
    UIWindow::OnHide();
}

void TimePropWin::OnClickClose()
{
    Hide();
}
