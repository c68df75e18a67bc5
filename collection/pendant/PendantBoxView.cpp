/*
 * Runs the timed attachment box. A repeating timer compares the next opening time with now and
 * swaps the countdown for the get button. A click asks for a video, whose callback stores the new
 * timing, grants the base attachments and opens a pop-up that can offer extra ones for a second
 * video. The key-value store holds the lasting timing, while mNextGetTime is this view's copy,
 * loaded in Show and replaced after a take. The callbacks given to the pop-ups lead on to the
 * attachment guide check.
 */
#include "collection/pendant/PendantBoxView.h"

#include <cmath>
#include <string>

#include "collection/HallHooks.h"
#include "collection/guide/PlayerGuideProxy.h"
#include "collection/pendant/PlayerPendantProxy.h"
#include "collection/viewer/SelectGunWin.h"
#include "data/config/AppConst.h"
#include "data/player/GameDB.h"
#include "data/player/LogicUtil.h"
#include "data/player/PlayerKVProxy.h"
#include "engine/data/Format.h"
#include "engine/data/NumberText.h"
#include "engine/ui/layout/RectTransform.h"
#include "framework/util/CastUtil.h"
#include "framework/util/DateTimeUtil.h"
#include "framework/services/EventManger.h"
#include "framework/services/EventName.h"
#include "framework/util/LanguageUtil.h"
#include "framework/services/Timer.h"
#include "framework/services/TimerManager.h"
#include "framework/ui/PanelManager.h"
#include "sdk/VideoTypes.h"
#include "sdk/analytics/PlayerAnalysisProxy.h"
#include "sdk/video/PlayerVideoProxy.h"

namespace {

using Key = PlayerKVProxy::KVKey;

// Passing NaN as the parser's fallback lets one isfinite test reject both unreadable text and
// infinite values. The time readers here pass now as the fallback, so a broken entry counts as the
// present moment.
double ReadDouble(const std::string& text, double otherwise)
{
    if (text.empty()) return otherwise;
    const double v = CastUtil::ParseDouble(text, std::nan(""));
    return std::isfinite(v) ? v : otherwise;
}

std::string Kv(const char* key)
{
    auto kv = GameDB::HasInstance() ? GameDB::Instance().PlayerKVProxy : nullptr;
    return kv ? kv->Get(key) : std::string();
}

void SetKv(const char* key, const std::string& value)
{
    if (auto kv = GameDB::HasInstance() ? GameDB::Instance().PlayerKVProxy : nullptr) kv->Set(key, value);
}

std::string DoubleText(double v)
{
    return engine::DoubleToString(v);
}

void Analysis(EVideoType type)
{
    if (auto a = PlayerAnalysisProxy::Get()) a->AnalysisShowVideo(type);
}

}  // namespace

bool PendantBoxView::IsBoxReady()
{
    // One reading of the clock serves both sides: a missing entry falls back to this same now, and
    // now <= now holds, so the box counts as ready.
    const double now = DateTimeUtil::GetTimeNow();
    return ReadDouble(Kv(Key::PendantBoxNextGetTime), now) <= now;
}

void PendantBoxView::Initialize()
{
    UIComponent::Initialize();
    if (engine::Button* b = mGetButton.Get()) b->onClick.AddListener(this, &PendantBoxView::OnClickGet);
}

void PendantBoxView::RemoveAllListen()
{
    if (engine::Button* b = mGetButton.Get()) b->onClick.RemoveListener(this, &PendantBoxView::OnClickGet);
}

void PendantBoxView::OnDestroyThis()
{
    Hide();
}

void PendantBoxView::Show()
{
    // A second Show while open does nothing. Without this guard it would register another timer
    // and overwrite the handle that Hide needs to cancel the first.
    if (isShow) return;
    gameObject()->SetActive(true);
    isShow = true;
    if (TimerManager* tm = TimerManager::InstanceIfAlive()) {
        mTickTimer = tm->Register(
            1.0f, [this] { OnTimerTick(); }, {}, true, false, this);
    }
    const double now = DateTimeUtil::GetTimeNow();
    mNextGetTime = ReadDouble(Kv(Key::PendantBoxNextGetTime), now);
    // Both objects start switched off so that the tick below enters its state afresh. A get button
    // left active would make it return early, skipping the analysis call and the forced watch.
    if (engine::GameObject* g = mGetObj.Get()) g->SetActive(false);
    if (engine::GameObject* g = mCountdowntObj.Get()) g->SetActive(false);
    OnTimerTick();
}

void PendantBoxView::Hide()
{
    if (gameObject()) gameObject()->SetActive(false);
    if (!isShow) return;
    isShow = false;
    // A get button still active at closing means the offer was on screen and not taken, so it is
    // counted as not watched. After a take the tick has swapped in the countdown, and nothing is
    // counted.
    engine::GameObject* get = mGetObj.Get();
    if (get && get->activeSelf()) {
        get->SetActive(false);
        if (auto video = PlayerVideoProxy::Get()) video->AddDidNotWatchCnt();
    }
    if (mTickTimer) {
        if (TimerManager* tm = TimerManager::InstanceIfAlive()) tm->CancelTimer(mTickTimer);
        mTickTimer.reset();
    }
}

void PendantBoxView::OnTimerTick()
{
    const double now = DateTimeUtil::GetTimeNow();
    engine::GameObject* get = mGetObj.Get();
    engine::GameObject* countdown = mCountdowntObj.Get();
    if (mNextGetTime > now) {
        // The objects are switched only when the countdown is not yet up; later ticks just renew
        // the text.
        if (countdown && !countdown->activeSelf()) {
            if (get) get->SetActive(false);
            countdown->SetActive(true);
        }
        if (engine::Text* text = mCountdowntText.Get()) {
            // The cast drops the fraction, so 59.8 seconds left is shown as 59.
            const int left = static_cast<int>(mNextGetTime - now);
            text->SetText(engine::Format(LanguageUtil::GetLanguage("PendantBoxCountdown"),
                                         DateTimeUtil::SecondToStringNoDay(left, DateTimeUtil::TimeLanguage::Symbol,
                                                                           DateTimeUtil::TimePrecision::Second)));
        }
        return;
    }
    // An active get button means this opening was already announced, so the analysis call and the
    // forced watch below run when the button appears, not at each tick.
    if (get && get->activeSelf()) return;
    if (get) get->SetActive(true);
    if (countdown) countdown->SetActive(false);
    Analysis(EVideoType::PendantBox);
    auto video = PlayerVideoProxy::Get();
    // A forced watch takes the same path as a press: ForceWatchOnce is called first, then the
    // click handler.
    if (video && video->IsNeedForceWatch()) {
        video->ForceWatchOnce();
        OnClickGet();
    }
}

void PendantBoxView::OnClickGet()
{
    auto video = PlayerVideoProxy::Get();
    if (!video) return;
    // The video callback keeps a Ref and tests it before touching the view. The other steps use
    // static calls and captured values, so the grant does not depend on the view still being
    // there.
    engine::Ref<PendantBoxView> self(this);
    video->ShowVideo(EVideoType::PendantBox, [self] {
        // The box's timing goes with the grant: the panel may be gone by a late answer.
        const double next = RecordBoxTaken();
        if (PendantBoxView* box = self.Get()) box->OnGetComplete(next);
        const std::vector<uint32_t> origin = LogicUtil::GetMountingsBoxOutput();
        const std::vector<uint32_t> extra = LogicUtil::GetVideoRewardMountings(origin);
        Analysis(EVideoType::PendantBoxExtra);
        // The base attachments are added before the pop-up opens, so they do not hang on how it is
        // closed.
        LogicUtil::AddMountings(origin);
        HallHooks::ShowMountingsBox(
            origin, extra,
            [] {
                // This way out counts the extra video as not watched and grants nothing from
                // extra.
                if (auto v = PlayerVideoProxy::Get()) v->AddDidNotWatchCnt();
                CheckMountingsGuide();
            },
            [extra] {
                auto v = PlayerVideoProxy::Get();
                if (!v) return;
                // The list is captured by value at each level, because these callbacks run after
                // OnClickGet has returned.
                v->ShowVideo(EVideoType::PendantBoxExtra, [extra] {
                    // Paid for now: the pop-up grants them once, by its collect, any other hide,
                    // or a pause or quit. The guide waits until the pop-up is gone.
                    HallHooks::ShowMountingsBoxExtra(
                        extra, [extra] { LogicUtil::AddMountings(extra); }, [] { CheckMountingsGuide(); });
                });
            },
            [] { CheckMountingsGuide(); });
    });
}

// Works out the day's count and the next opening time from the stored values, then writes all
// three entries back. A stored count of 4 from another day is reset to 0 and becomes 1; from today
// it becomes 5.
double PendantBoxView::RecordBoxTaken()
{
    const double now = DateTimeUtil::GetTimeNow();
    int n = CastUtil::ParseInt(Kv(Key::PendantBoxOneDayCnt), 0);
    if (n < 0) n = 0;
    // A missing or unreadable time falls back to now, which is today, so the stored count is kept.
    const double t = ReadDouble(Kv(Key::PendantBoxOneDayTime), now);
    if (!DateTimeUtil::GetIsSameDay(DateTimeUtil::GetDateTime(t))) n = 0;
    n = n + 1;
    // The comparison is strict: the take that brings n up to PendantBoxOneDayMax no longer gets
    // the short wait, but has to wait for tomorrow's zero time.
    const double next = n < AppConst::PendantBoxOneDayMax
                            ? now + AppConst::PendantBoxRefreshInverval
                            : DateTimeUtil::ConvertToDouble(DateTimeUtil::GetTomorrowZeroTime());
    SetKv(Key::PendantBoxOneDayCnt, std::to_string(n));
    SetKv(Key::PendantBoxOneDayTime, DoubleText(now));
    SetKv(Key::PendantBoxNextGetTime, DoubleText(next));
    return next;
}

void PendantBoxView::OnGetComplete(double nextGetTime)
{
    // The new time has to be in place before the tick, which otherwise would still see the old one
    // and leave the get button up.
    mNextGetTime = nextGetTime;
    OnTimerTick();
    // The box tab's dot goes now, not at the viewer's next one-second check.
    if (SelectGunWin* viewer = PanelManager::Find<SelectGunWin>()) viewer->UpdateBoxRedDot();
}

void PendantBoxView::CheckMountingsGuide()
{
    PlayerGuideProxy* guide = GameDB::HasInstance() ? GameDB::Instance().PlayerGuideProxy.get() : nullptr;
    if (!guide || !guide->IsCanIntoMountingsGuide()) return;
    // The step is written as 1 and then raised by one, so the guide stands at 2,
    // ClickSwitchEquipPendant. That must come before ActiveGuideStep, which shows only the current
    // step, and it stays stored even when the viewer or its tab is not found.
    guide->SetCurMountingsGuideStep(static_cast<int>(MountingsGuideStep::ClickSwitchGun));
    guide->SetCurMountingsGuideStep(guide->CurMountingsGuideStep() + 1);
    SelectGunWin* viewer = PanelManager::Find<SelectGunWin>();
    SelectGunBhvr* view = viewer ? viewer->GetUI() : nullptr;
    engine::Toggle* tab = view ? view->EquipPendantToggle.Get() : nullptr;
    if (!tab) return;
    guide->ActiveGuideStep(GuideType::Mountings, static_cast<int>(MountingsGuideStep::ClickSwitchEquipPendant),
                           {dynamic_cast<engine::RectTransform*>(tab->transform())}, true, false);
}
