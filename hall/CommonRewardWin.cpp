/*
 * Shows a set of reward items in a pop-up and runs the caller's callbacks as it is used and
 * closed. The ShowBy methods store what they are given in members before calling Show, because
 * OnShow fills the view from those members. The get and hide callbacks are consumed when they run,
 * while the extra-offer callback is kept and can run again.
 */
#include "hall/CommonRewardWin.h"

#include <string>

#include "data/config/GameConfigManager.h"
#include "data/config/MountingsData.h"

void CommonRewardWin::OnSetBehavior()
{
    CommonRewardBhvr* view = mUIResView();
    if (!view) return;
    if (engine::Button* button = view->GetButton.Get()) {
        // Clearing first keeps one click from running the handler twice if the same view is wired
        // again.
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener([this] { OnClickGetButton(); });
    }
    if (engine::Button* button = view->MountingsExtraButton.Get()) {
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener([this] { OnClickMountingsExtra(); });
    }
}

void CommonRewardWin::ShowByReward(const std::vector<uint32_t>& ids, const std::vector<engine::Decimal>& counts,
                                   Action get)
{
    mIds = ids;
    mCounts = counts;
    mGetAction = std::move(get);
    isShowBox = false;
    Show();
}

void CommonRewardWin::ShowByRewardFromBox(const std::vector<uint32_t>& ids, const std::vector<engine::Decimal>& counts,
                                          Action get)
{
    mIds = ids;
    mCounts = counts;
    mGetAction = std::move(get);
    isShowBox = true;
    Show();
}

void CommonRewardWin::ShowByMountingsBox(const std::vector<uint32_t>& ids, const std::vector<uint32_t>& extraIds,
                                         Action get, Action extraGet, Action hideAction)
{
    mGetAction = std::move(get);
    mMountingsExtraGetAction = std::move(extraGet);
    mHideAction = std::move(hideAction);
    mIds = ids;
    // No counts are passed for this box, so each id is shown as one item.
    mCounts.assign(ids.size(), engine::Decimal(1));
    isShowBox = false;
    const size_t extraCount = extraIds.size();
    // OnShow switches the extra panel off, so the offer has to be turned on after it, through this
    // callback; only the count is captured, by value.
    Show([extraCount](UIWindow* window) { static_cast<CommonRewardWin*>(window)->ShowMountingsExtra(extraCount); });
}

void CommonRewardWin::ShowByMountingsBoxExtra(const std::vector<uint32_t>& ids, Action get)
{
    mIds = ids;
    mGetAction = std::move(get);
    mCounts.assign(ids.size(), engine::Decimal(1));
    isShowBox = false;
    if (IsActive()) {
        // The box's hide action belongs to the box just collected, not to the extra reward.
        mHideAction = nullptr;
        // OnHide here touches just the hide action, so the ids and get action stored above survive
        // this close.
        Hide();
    }
    Show();
}

void CommonRewardWin::ShowMountingsExtra(size_t extraCount)
{
    CommonRewardBhvr* view = mUIResView();
    if (!view) return;
    if (engine::GameObject* panel = view->MountingsExtraObj.Get()) panel->SetActive(true);
    // The first id alone picks the tag; with no ids, no table or no row, colour stays 0 and both
    // tags are hidden.
    int32_t colour = 0;
    if (!mIds.empty()) {
        const GameConfigManager& cfg = GameConfigManager::Instance();
        if (const Configs::MountingsData* row = cfg.CfgMountings ? cfg.CfgMountings->Item(std::to_string(mIds[0])) : nullptr) {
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
    for (size_t i = 0; i < view->ItemBaseViews.size(); ++i) {
        ItemBaseView* cell = view->ItemBaseViews[i].Get();
        if (!cell) continue;
        if (i < mIds.size()) {
            // A counts list shorter than the ids is filled up with 1.
            const engine::Decimal count = i < mCounts.size() ? mCounts[i] : engine::Decimal(1);
            cell->UpdateData(mIds[i], count, false, true);
        } else {
            // With 2 ids and 5 cells, cells 2 to 4 get id 0 and count 0 instead of keeping an
            // earlier reward.
            cell->UpdateData(0, engine::Decimal(0), false, true);
        }
    }
}

void CommonRewardWin::OnClickGetButton()
{
    Hide();
    if (mGetAction) {
        // Taken first: the action may show this window again with a new one.
        Action get = std::move(mGetAction);
        // A moved-from function object need not be empty, so this reset is what stops the same
        // action from running twice.
        mGetAction = nullptr;
        get();
    }
}

void CommonRewardWin::OnClickMountingsExtra()
{
    if (mMountingsExtraGetAction) {
        // Runs a copy, since the action may show another box and replace the member while it is
        // running.
        Action extra = mMountingsExtraGetAction;
        extra();
    }
}

void CommonRewardWin::OnHide()
{
    UIWindow::OnHide();
    if (mHideAction) {
        Action hide = std::move(mHideAction);
        mHideAction = nullptr;
        hide();
    }
}
