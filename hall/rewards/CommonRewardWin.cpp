#include "hall/rewards/CommonRewardWin.h"

#include <string>

#include "data/config/GameConfigManager.h"
#include "data/config/ItemBaseData.h"
#include "data/config/MountingsData.h"
#include "framework/util/LanguageUtil.h"

void CommonRewardWin::OnSetBehavior()
{
    CommonRewardBhvr* view = mUIResView();
    if (!view) return;
    if (engine::Button* button = view->GetButton.Get()) {
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener([this] { OnClickGetButton(); });
    }
    if (engine::Button* button = view->MountingsExtraButton.Get()) {
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener([this] { OnClickMountingsExtra(); });
    }
}

void CommonRewardWin::TakeGetAction(Action get, GetRule rule)
{
    // What an earlier showing still holds was paid for: it goes out before anything replaces it.
    GrantPending();
    if (rule == GetRule::Pending) {
        mPendingTicket = get ? PendingGrants::Add([get = std::move(get)](PendingGrants::Moment) { get(); }) : 0;
        mGetAction = nullptr;
    } else {
        mGetAction = std::move(get);
    }
}

void CommonRewardWin::GrantPending()
{
    // Forgotten before it runs: the grant may show this window again with a grant of its own.
    const PendingGrants::Ticket ticket = mPendingTicket;
    mPendingTicket = 0;
    PendingGrants::Take(ticket);
}

void CommonRewardWin::ShowByReward(const std::vector<uint32_t>& ids, const std::vector<engine::Decimal>& counts, Action get,
                                   GetRule rule)
{
    TakeGetAction(std::move(get), rule);
    mIds = ids;
    mCounts = counts;
    isShowBox = false;
    Show();
}

void CommonRewardWin::ShowByRewardFromBox(const std::vector<uint32_t>& ids, const std::vector<engine::Decimal>& counts,
                                          Action get, GetRule rule)
{
    TakeGetAction(std::move(get), rule);
    mIds = ids;
    mCounts = counts;
    isShowBox = true;
    Show();
}

void CommonRewardWin::ShowByMountingsBox(const std::vector<uint32_t>& ids, const std::vector<uint32_t>& extraIds, Action get,
                                         Action extraGet, Action hideAction)
{
    // The first box pop-up's get counts a declined offer: never a pending grant.
    TakeGetAction(std::move(get), GetRule::OnGet);
    mMountingsExtraGetAction = std::move(extraGet);
    mHideAction = std::move(hideAction);
    mIds = ids;
    mCounts.assign(ids.size(), engine::Decimal(1));
    isShowBox = false;
    const size_t extraCount = extraIds.size();
    Show([extraCount](UIWindow* window) { static_cast<CommonRewardWin*>(window)->ShowMountingsExtra(extraCount); });
}

void CommonRewardWin::ShowByMountingsBoxExtra(const std::vector<uint32_t>& ids, Action get, GetRule rule, Action hideAction)
{
    if (IsActive()) {
        // The box's hide action belongs to the box just collected, not to the extra reward.
        mHideAction = nullptr;
        Hide();
    }
    TakeGetAction(std::move(get), rule);
    mHideAction = std::move(hideAction);
    mIds = ids;
    mCounts.assign(ids.size(), engine::Decimal(1));
    isShowBox = false;
    Show();
}

void CommonRewardWin::ShowMountingsExtra(size_t extraCount)
{
    CommonRewardBhvr* view = mUIResView();
    if (!view) return;
    if (engine::GameObject* panel = view->MountingsExtraObj.Get()) panel->SetActive(true);
    int32_t colour = 0;
    if (!mIds.empty()) {
        const GameConfigManager& cfg = GameConfigManager::Instance();
        if (const Configs::MountingsData* row =
                cfg.CfgMountings ? cfg.CfgMountings->Item(std::to_string(mIds[0])) : nullptr) {
            colour = row->colour;
        }
    }
    if (engine::GameObject* tag = view->MountingsExtraWhiteTag.Get()) tag->SetActive(colour == 1);
    if (engine::GameObject* tag = view->MountingsExtraGreenTag.Get()) tag->SetActive(colour == 2);
    if (engine::Text* text = view->MountingsExtraCntText.Get()) text->SetText("x" + std::to_string(extraCount));
}

void CommonRewardWin::OnShow()
{
    UIWindow::OnShow();
    CommonRewardBhvr* view = mUIResView();
    if (!view) return;
    if (engine::GameObject* panel = view->MountingsExtraObj.Get()) panel->SetActive(false);
    if (engine::GameObject* box = view->BoxObj.Get()) box->SetActive(isShowBox);
    if (engine::CanvasGroup* group = view->ParticleCanvasGroup.Get()) group->alpha = isShowBox ? 1.0f : 0.0f;
    if (engine::Animator* animator = view->ani.Get()) animator->Play(isShowBox ? "Openbox" : "Open");
    // An opened box holding one item (the battle's chest): a picture alone often cannot name it (a
    // gun drop is a chest itself), so it shows its count even when that is 1, and its name under
    // the cells.
    const bool single = isShowBox && mIds.size() == 1;
    for (size_t i = 0; i < view->ItemBaseViews.size(); ++i) {
        ItemBaseView* cell = view->ItemBaseViews[i].Get();
        if (!cell) continue;
        if (i < mIds.size()) {
            const engine::Decimal count = i < mCounts.size() ? mCounts[i] : engine::Decimal(1);
            cell->UpdateData(mIds[i], count, false, !single);
        } else {
            cell->UpdateData(0, engine::Decimal(0), false, true);
        }
    }
    if (engine::Text* name = view->BoxRewardName.Get()) {
        const GameConfigManager& cfg = GameConfigManager::Instance();
        const Configs::ItemBaseData* row =
            single && cfg.CfgItemBase ? cfg.CfgItemBase->Item(std::to_string(mIds[0])) : nullptr;
        name->gameObject()->SetActive(row != nullptr);
        if (row) name->SetText(LanguageUtil::GetLanguage(row->nameKey));
    }
}

void CommonRewardWin::OnClickGetButton()
{
    Hide();
    if (mGetAction) {
        // Taken first: the action may show this window again with a new one.
        Action get = std::move(mGetAction);
        mGetAction = nullptr;
        get();
    }
}

void CommonRewardWin::OnClickMountingsExtra()
{
    if (mMountingsExtraGetAction) {
        Action extra = mMountingsExtraGetAction;
        extra();
    }
}

void CommonRewardWin::OnHide()
{
    UIWindow::OnHide();
    // Whatever closed the pop-up (get, a hide-all, a reopen), a paid reward goes out once.
    GrantPending();
    if (mHideAction) {
        Action hide = std::move(mHideAction);
        mHideAction = nullptr;
        hide();
    }
}
