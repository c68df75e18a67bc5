/*
 * Keeps a stack of window records and dresses the resource bar after the last one. A show event
 * whose window wants the bar adds its record, a hide event erases the record with the same view
 * name, and RefreshView applies what is then at the back. The output text is independent of the
 * stack: it is recomputed on show and on the gun and supply events.
 */
#include "hall/topbar/TopPlayerInfoWin.h"

#include <algorithm>

#include "collection/economy/PlayerMixProxy.h"
#include "data/player/GameDB.h"
#include "engine/core/GameObject.h"
#include "framework/services/EventName.h"
#include "framework/util/LanguageUtil.h"
#include "framework/util/StringUtil.h"
#include "framework/ui/PanelManager.h"
#include "hall/screen/HallWin.h"

UIWindow::ListenMap TopPlayerInfoWin::ListenEvents()
{
    return {
        {EventName::EVENT_GUN_DATE_CHANGE, EventFunc(this, &TopPlayerInfoWin::OnUpdateEachSecondOutput)},
        {EventName::EVENT_SUPPLY_OUTPUT_BEGIN, EventFunc(this, &TopPlayerInfoWin::OnUpdateEachSecondOutput)},
        {EventName::EVENT_SUPPLY_OUTPUT_END, EventFunc(this, &TopPlayerInfoWin::OnUpdateEachSecondOutput)},
        {EventName::EVENT_GAME_UI_SHOW, EventFunc(this, &TopPlayerInfoWin::OnUIShow)},
        {EventName::EVENT_GAME_UI_HIDE, EventFunc(this, &TopPlayerInfoWin::OnUIHide)},
    };
}

void TopPlayerInfoWin::OnSetBehavior()
{
    TopPlayerInfoBhvr* view = mUIResView();
    if (!view) return;
    if (engine::Button* button = view->RolInfoButton.Get()) {
        // Cleared first, so wiring the same view again still leaves one handler per click.
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener(this, &TopPlayerInfoWin::OnClickRoleInfo);
    }
}

void TopPlayerInfoWin::OnShow()
{
    UIWindow::OnShow();
    // The stack is empty only when no window has asked for the bar yet or all of them have left;
    // the hall's record then becomes the bottom one. When OnUIShow opened the bar, its record is
    // already there and the hall's is not added.
    if (mCallQueue.empty()) {
        HallWin* hall = PanelManager::Find<HallWin>();
        if (hall && hall->mUIRes()) {
            mCallQueue.push_back(hall->mUIRes()->TopPlayerWinConfig);
            RefreshView();
        }
    }
    if (TopPlayerInfoBhvr* view = mUIResView()) {
        if (::PlayerBaseView* player = view->PlayerBaseView.Get()) player->Initialize();
    }
    OnUpdateEachSecondOutput();
}

void TopPlayerInfoWin::RefreshView()
{
    TopPlayerInfoBhvr* view = mUIResView();
    // With no record left the bar keeps the button state and layer it had.
    if (mCallQueue.empty() || !view) return;
    const TopPlayerWinConfig& top = mCallQueue.back();
    if (engine::Text* text = view->EachSecondOutputText.Get()) text->gameObject()->SetActive(true);
    if (engine::Button* button = view->RolInfoButton.Get()) button->SetInteractable(top.IsActiveRoleInfo);
    if (PanelManager* panels = PanelManager::InstanceIfAlive()) panels->ChangeLayer(view->gameObject(), top.ViewLayer);
    view->ViewLayer = top.ViewLayer;
}

bool TopPlayerInfoWin::Contains(::ViewName name) const
{
    return std::any_of(mCallQueue.begin(), mCallQueue.end(),
                       [&](const TopPlayerWinConfig& c) { return c.ViewName == name; });
}

void TopPlayerInfoWin::OnUIShow(const engine::Args& args)
{
    const engine::Value* second = engine::ArgAt(args, 1);
    UIBehavior* shown = second ? second->AsObject<UIBehavior>() : nullptr;
    if (!shown || !shown->TopPlayerWinConfig.IsActiveTopPlayer) return;
    // The bar's own show event must not put the bar on its own stack.
    if (shown == mUIRes()) return;
    // A window shown again keeps its old place: with records [A, B], another show of A leaves B on
    // top.
    if (!Contains(shown->TopPlayerWinConfig.ViewName)) mCallQueue.push_back(shown->TopPlayerWinConfig);
    if (IsActive()) {
        RefreshView();
    } else {
        Show([](UIWindow* window) { static_cast<TopPlayerInfoWin*>(window)->RefreshView(); });
    }
}

void TopPlayerInfoWin::OnUIHide(const engine::Args& args)
{
    const engine::Value* first = engine::ArgAt(args, 0);
    if (!first) return;
    const auto hidden = static_cast<::ViewName>(first->AsInt(-1));
    auto it = std::find_if(mCallQueue.begin(), mCallQueue.end(),
                           [&](const TopPlayerWinConfig& c) { return c.ViewName == hidden; });
    if (it == mCallQueue.end()) return;
    // Worked out before the erase, which invalidates the iterator. With [A, B, C], hiding B leaves
    // C in charge and needs no refresh, while hiding C hands the bar to B.
    const bool wasTop = it + 1 == mCallQueue.end();
    mCallQueue.erase(it);
    if (wasTop) RefreshView();
}

void TopPlayerInfoWin::OnUpdateEachSecondOutput()
{
    TopPlayerInfoBhvr* view = mUIResView();
    engine::Text* text = view ? view->EachSecondOutputText.Get() : nullptr;
    if (!text) return;
    // Without the proxy the default-constructed amount is shown.
    engine::Decimal output;
    if (GameDB::HasInstance() && GameDB::Instance().PlayerMixProxy) {
        output = GameDB::Instance().PlayerMixProxy->GetAverageOutputWithTotalUp();
    }
    text->SetText(StringUtil::FormatNumberToString(output) + "/" + LanguageUtil::GetLanguage("Second"));
}

void TopPlayerInfoWin::OnClickRoleInfo()
{
    if (UIWindow* info = PanelManager::FindByName("RoleInfoWin")) info->Show();
}
