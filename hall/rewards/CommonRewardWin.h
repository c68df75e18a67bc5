#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/data/Decimal.h"
#include "framework/services/PendingGrants.h"
#include "framework/ui/UIWindow.h"
#include "hall/rewards/CommonRewardBhvr.h"

/// The common reward pop-up: up to five reward cells, an optional opened box and an optional
/// offer of extra attachments. It grants nothing; the caller grants before or in its get action,
/// or hands it a pending grant (GetRule::Pending) that no close or quit can lose.
/// Its view has no close animation, so a close completes within the call and a reopen from the
/// hide action (the extra attachments) makes a fresh view.
class CommonRewardWin : public UIWindow {
public:
    using Action = std::function<void()>;

    std::string UIPath() override { return "Builds/commonreward/commonreward"; }
    ListenMap ListenEvents() override { return {}; }
    /// Wires the get and the extra-attachment buttons.
    void OnSetBehavior() override;
    /// The base step, then the box or plain presentation and the cells.
    void OnShow() override;
    /// The base step, then the hide action once.
    void OnHide() override;

    /// How a showing's get action runs. OnGet: only by the get button. Pending, for a reward the
    /// player already paid for: the action is a grant of the ledger of pending grants, run exactly
    /// once, by the get button, by any other hide, or by the settle before any save. A later
    /// showing never overwrites a pending grant: it is granted first.
    enum class GetRule { OnGet, Pending };

    /// Plain presentation of the items (the caller grants them).
    void ShowByReward(const std::vector<uint32_t>& ids, const std::vector<engine::Decimal>& counts, Action get,
                      GetRule rule = GetRule::OnGet);
    /// The same with the opened box.
    void ShowByRewardFromBox(const std::vector<uint32_t>& ids, const std::vector<engine::Decimal>& counts, Action get,
                             GetRule rule = GetRule::OnGet);
    /// The attachment box: each id once, and once shown the extra offer of extraIds.
    void ShowByMountingsBox(const std::vector<uint32_t>& ids, const std::vector<uint32_t>& extraIds, Action get,
                            Action extraGet, Action hideAction);
    /// The extra attachments earned by the video; an open window is closed first without its
    /// hide action, then shown with these. hideAction runs once when this showing hides, after
    /// its grant.
    void ShowByMountingsBoxExtra(const std::vector<uint32_t>& ids, Action get, GetRule rule = GetRule::OnGet,
                                 Action hideAction = nullptr);

    /// A paid reward waits in this pop-up for its grant.
    bool HasPendingGrant() const { return PendingGrants::IsPending(mPendingTicket); }
    /// Runs the pending grant now, once; nothing when none is pending.
    void GrantPending();

    /// Hides, then runs the get action once.
    void OnClickGetButton();
    /// Runs the extra action (the window stays open and keeps it).
    void OnClickMountingsExtra();

    const std::vector<uint32_t>& Ids() const { return mIds; }
    const std::vector<engine::Decimal>& Counts() const { return mCounts; }
    bool IsShowBox() const { return isShowBox; }
    CommonRewardBhvr* mUIResView() const { return ViewAs<CommonRewardBhvr>(); }

private:
    void ShowMountingsExtra(size_t extraCount);
    /// Settles the pending grant of an earlier showing, then takes get by its rule.
    void TakeGetAction(Action get, GetRule rule);

    Action mGetAction;
    PendingGrants::Ticket mPendingTicket = 0;
    Action mMountingsExtraGetAction;
    Action mHideAction;
    std::vector<uint32_t> mIds;
    std::vector<engine::Decimal> mCounts;
    bool isShowBox = false;
};
