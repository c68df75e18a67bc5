/*
 * Runs a queue of hall pop-ups as parallel lists of tests, openers and view names. Entering the
 * hall either pays the offline gold on the spot or fills the lists and starts DoOpen, which opens,
 * skips or waits for the front entry. Each close event that matches a queued view removes its
 * entry and calls DoOpen again, so control passes between DoOpen and OnUIHide until the lists are
 * empty. Init must come first, since it registers the handlers that drive all of this.
 */
#include "hall/screen/PlayerBeginProxy.h"

#include "collection/HallHooks.h"
#include "collection/guide/PlayerGuideProxy.h"
#include "collection/economy/PlayerMixProxy.h"
#include "data/config/AppConst.h"
#include "data/player/ClientDataManager.h"
#include "data/player/GameDB.h"
#include "data/player/PlayerBaseProxy.h"
#include "data/player/PlayerSimpleData.h"
#include "engine/core/Debug.h"
#include "framework/services/EventManger.h"
#include "framework/services/EventName.h"
#include "framework/ui/PanelManager.h"
#include "framework/ui/WindowRegistry.h"
#include "hall/videos/OfflineWin.h"
#include "sdk/analytics/Fennick.h"
#include "sdk/analytics/PlayerAnalysisProxy.h"

namespace {

// Null until GameDB exists, so callers test the result. A non-null result also tells them that
// GameDB::Instance() can be used.
PlayerMixProxy* Mix()
{
    return GameDB::HasInstance() ? GameDB::Instance().PlayerMixProxy.get() : nullptr;
}

// An unset hook counts as no, so its entry is skipped; calling an empty std::function would throw.
bool Ask(const std::function<bool()>& hook)
{
    return hook && hook();
}

void Run(const std::function<void()>& hook)
{
    if (hook) hook();
}

}  // namespace

void PlayerBeginProxy::Init()
{
    // Kept for IsGuideDue, which reads GuideStep from it at hall entry.
    mData = ClientDataManager::Instance().SimpleData;
    mIsBeginActive = false;
    mCheckIsOpenList.clear();
    mDoOpenList.clear();
    mViewNames.clear();
    mDoParamsList.clear();
    // A repeated Init still empties the lists above but must not register again, or one close
    // event could reach OnUIHide twice.
    if (mHandlersOn) return;
    // Registered at data initialisation, before any window's handler: when a queued pop-up
    // closes, the next one is already open when the hall looks at the closed view.
    EventManger& bus = EventManger::Instance();
    bus.Register(EventName::EVENT_GAME_ENTER_HALL, EventFunc(this, &PlayerBeginProxy::OnEnterHall));
    bus.Register(EventName::EVENT_GAME_RELOGIN, EventFunc(this, &PlayerBeginProxy::OnRelogin));
    bus.Register(EventName::EVENT_GAME_UI_HIDE, EventFunc(this, &PlayerBeginProxy::OnUIHide));
    mHandlersOn = true;
    mIsHideListened = true;
}

void PlayerBeginProxy::Uninit()
{
    mIsBeginActive = false;
    mCheckIsOpenList.clear();
    mDoOpenList.clear();
    mViewNames.clear();
    mDoParamsList.clear();
    // Asks HasInstance first, so that Uninit can also run when the event bus is already gone.
    if (mHandlersOn && EventManger::HasInstance()) {
        EventManger& bus = EventManger::Instance();
        bus.Unregister(EventName::EVENT_GAME_ENTER_HALL, EventFunc(this, &PlayerBeginProxy::OnEnterHall));
        bus.Unregister(EventName::EVENT_GAME_RELOGIN, EventFunc(this, &PlayerBeginProxy::OnRelogin));
        // OnRelogin may have taken this handler off already, so it has its own flag beside
        // mHandlersOn.
        if (mIsHideListened) {
            bus.Unregister(EventName::EVENT_GAME_UI_HIDE, EventFunc(this, &PlayerBeginProxy::OnUIHide));
        }
    }
    mHandlersOn = false;
    mIsHideListened = false;
    mData.reset();
}

// Each block adds one element to all three lists, in the same order, because index i must mean the
// same pop-up in each. The order of the blocks is the order of opening. The tests run later, when
// their entry reaches the front, so a reward taken in the meantime is noticed.
void PlayerBeginProxy::PushList()
{
    mCheckIsOpenList.push_back([] {
        PlayerMixProxy* mix = Mix();
        return mix && mix->IsHaveOfflineReward();
    });
    mDoOpenList.push_back([](const engine::Args& param) {
        OfflineWin* win = PanelManager::Find<OfflineWin>();
        if (win) {
            win->ShowByReward(param);
        } else {
            // Without an OfflineWin to be found, the hook gets the same two numbers: gold at index
            // 0, seconds at index 1.
            HallHooks::ShowOffline(engine::ArgDecimal(param, 0), engine::ArgDecimal(param, 1));
        }
    });
    mViewNames.push_back(ViewName::Offline);

    // A true answer from signGetIsSigned opens the sign-in pop-up and false skips it, whatever the
    // name suggests.
    mCheckIsOpenList.push_back([] { return Ask(HallHooks::Table().signGetIsSigned); });
    mDoOpenList.push_back([](const engine::Args&) { Run(HallHooks::Table().signShowByReward); });
    mViewNames.push_back(ViewName::Sign);

    mCheckIsOpenList.push_back([] { return Ask(HallHooks::Table().luckyGetCanRoll); });
    mDoOpenList.push_back([](const engine::Args&) { Run(HallHooks::Table().luckyShowByReward); });
    mViewNames.push_back(ViewName::Lucky);

    // Gold and seconds are read once, while the queue is filled, and not again when the pop-up
    // opens. Without a mix proxy both are zero.
    PlayerMixProxy* mix = Mix();
    const engine::Decimal gold = mix ? mix->GetOfflineRewardValue() : engine::Decimal::Zero;
    const engine::Decimal seconds = mix ? mix->GetOfflineTime() : engine::Decimal::Zero;
    mDoParamsList.push_back({engine::Value(gold), engine::Value(seconds)});
}

// The first registry row for the view decides, and later rows are not looked at. An active window
// gives true at once; otherwise the answer is whether its view is still loading.
bool PlayerBeginProxy::IsWindowOpenOrLoading(ViewName view)
{
    PanelManager* panels = PanelManager::InstanceIfAlive();
    if (!panels) return false;
    for (const WindowRegistry::Row& row : WindowRegistry::Rows()) {
        if (row.viewName != view) continue;
        UIWindow* window = panels->GetWindowByName(row.controller);
        if (window && window->IsActive()) return true;
        // A window that has cached its path is looked up under that one; the path in the registry
        // row serves when there is no window yet or its cache is empty.
        const std::string path = window && !window->CachedUIPath().empty() ? window->CachedUIPath() : row.path;
        return panels->IsLoading(path);
    }
    return false;
}

void PlayerBeginProxy::DoOpen()
{
    if (mCheckIsOpenList.empty() || mDoOpenList.empty() || mViewNames.empty()) return;
    const ViewName view = mViewNames.front();
    if (IsWindowOpenOrLoading(view)) {
        // Already on its way (shown by other means, or tried again after a later entry closed):
        // its own close ends the entry. Opening it again could pay the same reward twice, and
        // skipping it would open the next pop-up over it.
        engine::Debug::Log("PlayerBeginProxy: " + ViewNameText(view) + " already open, waiting for it");
        return;
    }
    if (!mCheckIsOpenList.front()()) {
        // Skipped: as if its window had closed at once.
        OnUIHide({engine::Value(static_cast<int32_t>(view))});
        return;
    }
    static const engine::Args kNoParams;
    // RemoveEntry leaves mDoParamsList alone, so the front stays the offline pair for all three
    // openers; the sign-in and lucky openers ignore it.
    const engine::Args& param = mDoParamsList.empty() ? kNoParams : mDoParamsList.front();
    // A copy: the opener may close windows and so change the lists.
    const Opener open = mDoOpenList.front();
    open(param);
}

// Removes the first entry with this view from the three lists at the same index, which keeps them
// aligned. A view that is not queued changes nothing.
void PlayerBeginProxy::RemoveEntry(ViewName view)
{
    for (size_t i = 0; i < mViewNames.size(); ++i) {
        if (mViewNames[i] != view) continue;
        mViewNames.erase(mViewNames.begin() + static_cast<std::ptrdiff_t>(i));
        if (i < mCheckIsOpenList.size()) mCheckIsOpenList.erase(mCheckIsOpenList.begin() + static_cast<std::ptrdiff_t>(i));
        if (i < mDoOpenList.size()) mDoOpenList.erase(mDoOpenList.begin() + static_cast<std::ptrdiff_t>(i));
        return;
    }
}

void PlayerBeginProxy::OnUIHide(const engine::Args& args)
{
    const engine::Value* first = engine::ArgAt(args, 0);
    if (!first || mViewNames.empty()) return;
    const auto view = static_cast<ViewName>(first->AsInt(-1));
    // RemoveEntry returns nothing, so the size before and after tells whether the closed window
    // was queued. For example, with Offline, Sign and Lucky queued, closing Sign leaves Offline
    // and Lucky, and DoOpen then finds Offline still open and waits.
    const size_t before = mViewNames.size();
    RemoveEntry(view);
    if (mViewNames.size() == before) return;  // not a queued window
    if (!mViewNames.empty()) {
        DoOpen();
    } else {
        mIsBeginActive = false;
    }
}

void PlayerBeginProxy::OnRelogin(const engine::Args&)
{
    if (!mIsHideListened) return;
    EventManger::Instance().Unregister(EventName::EVENT_GAME_UI_HIDE, EventFunc(this, &PlayerBeginProxy::OnUIHide));
    mIsHideListened = false;
}

bool PlayerBeginProxy::IsGuideDue() const
{
    // Step 3 still holds the queue back; from step 4 on, only the challenge and attachment guides
    // can.
    if (mData && mData->GuideStep <= 3) return true;
    auto guide = GameDB::HasInstance() ? GameDB::Instance().PlayerGuideProxy : nullptr;
    return guide && (guide->IsInChallengeGuide() || guide->IsCanIntoMountingsGuide());
}

void PlayerBeginProxy::PayOfflineDirectly()
{
    PlayerMixProxy* mix = Mix();
    if (!mix || !mix->IsHaveOfflineReward()) return;
    // The amount is read before GetOffline settles the absence, so the payment and both reports
    // use the same value.
    const engine::Decimal value = mix->GetOfflineRewardValue();
    auto base = GameDB::Instance().PlayerBaseProxy;
    if (base) base->AddGold(value, false);
    mix->GetOffline();
    if (auto analysis = PlayerAnalysisProxy::Get()) analysis->AnalysisOfflineReward(value);
    // RealGold is read after AddGold, so the balance is reported as it stands after the payment.
    Fennick::TriggerGetCoins(Fennick::CoinType::Gold, value.ToDouble(), Fennick::AddCoinMethod::Offline,
                             base ? base->RealGold().ToDouble() : 0.0);
}

void PlayerBeginProxy::OnEnterHall(const engine::Args&)
{
    if (IsGuideDue()) {
        // The queue waits for no guide, but the absence is still paid, as the resume path does.
        PayOfflineDirectly();
        return;
    }
    PushList();
    // Set before DoOpen, because DoOpen can skip all three entries in one call and clear the flag.
    // Set afterwards, it would stay true over an empty queue.
    mIsBeginActive = true;
    DoOpen();
}
