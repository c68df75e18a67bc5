/*
 * Runs the seven-slot sign-in calendar: which slot is today's, what it pays, and whether a base or
 * video reward is still open. Days are measured against one class-wide server time, with the
 * device clock standing in until a reply sets it. Opening the window draws the calendar from the
 * last known time, asks the server, and draws again on its answer; a failed request is repeated
 * after a delay. A claim, whether by button, video or closing, writes the player's record first
 * and adds the item afterwards. The drawing methods end in CheckTip, which announces whether
 * something is left to take.
 */
#include "activities/daily/SignWin.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "activities/daily/PlayerSignProxy.h"
#include "collection/economy/PlayerMixProxy.h"
#include "data/config/AppConst.h"
#include "data/config/GameConfigManager.h"
#include "data/net/NetSender.h"
#include "data/net/ServerClock.h"
#include "data/net/ReplyCode.h"
#include "data/net/ServerDB.h"
#include "data/player/CfgMuzzleFXProxy.h"
#include "data/player/ClientDataManager.h"
#include "data/player/GameDB.h"
#include "data/player/LogicUtil.h"
#include "data/player/PlayerBaseProxy.h"
#include "data/player/PlayerSimpleData.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "framework/util/DateTimeUtil.h"
#include "framework/services/EventManger.h"
#include "framework/services/EventName.h"
#include "framework/util/LanguageUtil.h"
#include "framework/services/Log.h"
#include "framework/util/StringUtil.h"
#include "framework/ui/PanelManager.h"
#include "framework/ui/UITools.h"
#include "sdk/AdTools.h"
#include "sdk/analytics/ExposureStatistics.h"
#include "sdk/analytics/Fennick.h"
#include "sdk/analytics/PlayerAnalysisProxy.h"
#include "sdk/video/PlayerVideoProxy.h"

using engine::DateTime;
using engine::Decimal;

bool SignWin::_isOutPost = false;
std::optional<DateTime> SignWin::_serverTime;

namespace {

// Slots in one round. The reward list holds the rounds back to back, so entry = round * 7 + slot:
// slot 2 of the second round is entry 9.
constexpr int kSlots = 7;
/// The text shown once today's sign-in is complete.
constexpr const char* kDoneKey = "KEY_SIGN_DONE";

// Null when there is no player record; the methods here check before reading it.
PlayerSimpleData* Rec()
{
    return ClientDataManager::Instance().SimpleData.get();
}

/// The day of a saved sign-in time is the server day or later. A time-zone change moves the server
/// day on the device's wall clock back and forth; a day counts as new only once it is later than the
/// saved one, so hopping between zones opens no second sign-in.
bool OnServerDay(const DateTime& time)
{
    // Only the dates count: a sign-in saved at 23:50 is no longer on the server day at 00:10,
    // though just twenty minutes have passed.
    return time.Date() >= SignWin::ServerTime().Date();
}

/// A saved sign-in time never moves back to an earlier day (see OnServerDay).
void KeepLater(DateTime& saved, const DateTime& now)
{
    if (now > saved) saved = now;
}

void SetShown(engine::GameObject* go, bool shown)
{
    if (go) go->SetActive(shown);
}
// For refs to components: the component's whole game object is switched. Refs to game objects are
// passed with Get() to the overload above. Both ignore null, so a view with an unbound field still
// works.
template <class C>
void SetShown(const engine::Ref<C>& ref, bool shown)
{
    if (C* c = ref.Get()) c->gameObject()->SetActive(shown);
}
// A missing component counts as hidden, so OnClickClose does not treat an unbound button as an
// open offer.
template <class C>
bool IsShown(const engine::Ref<C>& ref)
{
    C* c = ref.Get();
    return c && c->gameObject()->activeSelf();
}
/// Today's offer (its caption, icon and amount) is the group holding the amount text.
void SetOfferShown(SignBhvr& view, bool shown)
{
    engine::Text* num = view._videoShowNum.Get();
    engine::Transform* group = num ? num->transform()->parent() : nullptr;
    if (group) group->gameObject()->SetActive(shown);
}
void SetText(const engine::Ref<engine::Text>& ref, const std::string& text)
{
    if (engine::Text* t = ref.Get()) t->SetText(text);
}

const Configs::ItemBaseData* ItemRow(int32_t id)
{
    const auto& table = GameConfigManager::Instance().CfgItemBase;
    return table ? table->Item(id) : nullptr;
}

// An item without a table row gets the empty icon, so the image does not keep the picture of an
// earlier item.
void FillItemIcon(int32_t id, engine::Image* image)
{
    if (!image) return;
    if (const Configs::ItemBaseData* row = ItemRow(id)) {
        UITools::FillIcon(row->icon, image, true);
    } else {
        UITools::FillEmptyIcon(image);
    }
}

glm::vec3 PositionOf(const engine::Ref<engine::Button>& button)
{
    engine::Button* b = button.Get();
    return b ? b->transform()->position() : glm::vec3(0.0f);
}

// Any id other than gold yields the diamond balance, so call it for these two currencies only, as
// the coin reports below do.
double Balance(int32_t itemId)
{
    PlayerBaseProxy* base = GameDB::HasInstance() ? GameDB::Instance().PlayerBaseProxy.get() : nullptr;
    if (!base) return 0.0;
    return itemId == static_cast<int32_t>(AppConst::GoldId) ? base->RealGold().ToDouble()
                                                            : static_cast<double>(base->RealDiamond());
}

}  // namespace

// ---- class-wide state ----

DateTime SignWin::ServerTime()
{
    // Until a reply has been accepted, the device clock stands in. It is read once and kept, so
    // the value does not advance between calls; only TakeServerTime or ResetStatics changes it.
    if (!_serverTime) _serverTime = DateTime::Now();
    return *_serverTime;
}

void SignWin::ResetStatics()
{
    _isOutPost = false;
    _serverTime.reset();
}

bool SignWin::TakeServerTime(const std::string& codeText, const std::optional<double>& seconds)
{
    // A refusal (205, 206 or any other code) carries no time to trust.
    if (ReplyCode::Of(codeText) != ReplyCode::kOk || !seconds) return false;
    // The reply counts seconds from 1970 in UTC, while saved times are on the device's wall clock,
    // so the zone offset is added. At UTC+2 the offset is 7200, and a reply of 86400 becomes 2
    // January 1970, 02:00.
    const double localOffset = (DateTime::Now() - DateTime::UtcNow()).TotalSeconds();
    _serverTime = DateTime(1970, 1, 1).AddSeconds(localOffset + *seconds);
    return true;
}

bool SignWin::IsCurrency(int32_t itemId)
{
    return itemId == static_cast<int32_t>(AppConst::GoldId) || itemId == static_cast<int32_t>(AppConst::DiamondId);
}

// The pointer leads into the proxy's own list and dangles once that list is rebuilt or cleared.
// Use it at once or copy the entry, as OnClickVideo does. Null means there is no proxy or the
// index is past the end.
const STUSign* SignWin::Entry(size_t index)
{
    auto proxy = PlayerSignProxy::Get();
    if (!proxy || index >= proxy->SignList().size()) return nullptr;
    return &proxy->SignList()[index];
}

// True while today's base sign-in has not been taken, and false once it has or when there is no
// record. Callers must read it as "can still sign".
bool SignWin::GetIsSigned()
{
    PlayerSimpleData* rec = Rec();
    return rec && !OnServerDay(rec->SignatureTime);
}

void SignWin::ShowByReward(const engine::Args& /*param*/)
{
    if (UIWindow* win = PanelManager::FindByName("SignWin")) win->Show();
    _isOutPost = true;
    CheckSignTip();
}

// Asks for the server's time and then announces the tip. A refused reply or a failed request
// announces false; an accepted one leaves the decision to CheckTip. The callbacks capture nothing
// and look the window up when the reply comes, so it may have been closed meanwhile.
void SignWin::CheckSignTip()
{
    ServerDB::SendGetServerTime(
        [](const nlohmann::ordered_json& reply) {
            if (!TakeServerTime(NetSender::CodeText(reply), ServerClock::ReplySeconds(reply))) {
                EventManger::Instance().Trigger(EventName::EVENT_SIGN_TIP, {engine::Value(false)});
                return;
            }
            // A calendar on screen follows the server's day at once.
            auto* win = PanelManager::Find<SignWin>();
            // A window still waiting for its own reply is left alone, since _isCanSign is false
            // until then and that reply will draw it. The flag is cleared because UpdateShow
            // returns early once a drawing is complete.
            if (win && win->mUIResView() && win->_isCanSign) {
                win->_isUpdateShowed = false;
                win->UpdateShow();
            }
            CheckTip();
        },
        [](const std::string&) { EventManger::Instance().Trigger(EventName::EVENT_SIGN_TIP, {engine::Value(false)}); });
}

void SignWin::CheckTip()
{
    PlayerSimpleData* rec = Rec();
    bool lit = rec != nullptr;
    // Either of two saved days settles it: the video sign-in was taken today, or the first round
    // was completed today. In both cases nothing more is announced, whatever the reward is.
    if (lit && (OnServerDay(rec->ViewSignatureTime) || OnServerDay(rec->FSignatureTime))) lit = false;
    if (lit && OnServerDay(rec->SignatureTime)) {
        // A day whose reward is not a currency has no video to come: done with the base sign-in.
        const SlotInfo info = TodaySlotInfo();
        const STUSign* today = Entry(static_cast<size_t>(info.Round * kSlots + info.TodaySlotIndex));
        if (today && !IsCurrency(today->itemId)) lit = false;
    }
    EventManger::Instance().Trigger(EventName::EVENT_SIGN_TIP, {engine::Value(lit)});
}

// ---- the calendar ----

SignWin::SlotInfo SignWin::TodaySlotInfo()
{
    SlotInfo info;
    PlayerSimpleData* rec = Rec();
    if (!rec) return info;
    info.IsSignedAtToday = OnServerDay(rec->SignatureTime);
    info.IsViewSignedAtToday = OnServerDay(rec->ViewSignatureTime);
    const int64_t signature = rec->Signature;
    // Signature is the number of the slot last taken, 1 to 7. With Signature 3, a signed day shows
    // index 2, the slot just taken, and an unsigned day shows index 3, the next one. With
    // Signature 7, a signed day shows index 6 and an unsigned day wraps to 0. The clamp covers a
    // record marked as signed with Signature 0, which would give -1.
    const int64_t index = info.IsSignedAtToday ? signature - 1 : signature % kSlots;
    info.TodaySlotIndex = static_cast<int>(std::clamp<int64_t>(index, 0, kSlots - 1));
    if (rec->F == 0) {
        info.Round = 0;
    } else if (!info.IsSignedAtToday) {
        info.Round = 1;
    } else {
        // The day the first round is completed still shows the first round.
        info.Round = OnServerDay(rec->FSignatureTime) ? 0 : 1;
    }
    return info;
}

// For gold, itemCount is a factor on the price of the gun at the player's highest level: a price
// of 200 and a count of 1.5 pay 300. Without that gun's row, the bare count is paid. Other items
// use their count unchanged. The result is a single share; callers multiply it for the video.
Decimal SignWin::GetGoldNum(const STUSign& data)
{
    if (data.itemId == static_cast<int32_t>(AppConst::GoldId)) {
        const auto& weapons = GameConfigManager::Instance().CfgWeapon;
        PlayerMixProxy* mix = GameDB::HasInstance() ? GameDB::Instance().PlayerMixProxy.get() : nullptr;
        const Configs::WeaponData* gun = (weapons && mix) ? weapons->Item(mix->MyGunMaxLevel()) : nullptr;
        if (gun) {
            const float amount = gun->goldCost.ToFloat() * data.itemCount;
            return Decimal::FromFloat(amount);
        }
    }
    return Decimal::FromFloat(data.itemCount);
}

void SignWin::SaveSignData(bool isBaseSign, bool isViewSign)
{
    PlayerSimpleData* rec = Rec();
    if (!rec) return;
    const DateTime now = ServerTime();
    // Only a base sign-in steps the calendar on: a video-only save after the seventh slot must
    // not turn the day's count back to 0.
    if (isBaseSign) {
        // The remainder comes before the increment so that the value stays within 1 to 7: 6
        // becomes 7, and 7 becomes 1 on the next sign-in.
        rec->Signature = rec->Signature % kSlots;
        rec->Signature += 1;
    }
    KeepLater(rec->SignatureTime, now);
    if (isViewSign) KeepLater(rec->ViewSignatureTime, now);
    // Runs once, when the first round reaches its seventh slot. F then moves later days on to the
    // second round, while FSignatureTime lets TodaySlotInfo keep showing the first round for the
    // rest of this day.
    if (rec->F == 0 && rec->Signature == static_cast<uint32_t>(kSlots)) {
        rec->F = 1;
        rec->FSignatureTime = now;
    }
}

void SignWin::OnSetBehavior()
{
    SignBhvr* view = mUIResView();
    if (!view) return;
    for (engine::Button* button : {view->_closeBtn.Get(), view->_closeBtn2.Get()}) {
        if (button) button->onClick.AddListener(this, &SignWin::OnClickClose);
    }
    if (engine::Button* button = view->_signBtn.Get()) button->onClick.AddListener(this, &SignWin::OnClickSign);
    if (engine::Button* button = view->_videoBtn.Get()) button->onClick.AddListener(this, &SignWin::OnClickVideo);
    _isUpdateShowed = false;
    // The list has to be copied before RefreshData, whose table callback runs at once and draws
    // from _signList.
    if (auto proxy = PlayerSignProxy::Get()) _signList = proxy->SignList();
    FillEmptyShow();
    // Every opening asks for the server's time: a day may have passed since the last answer.
    RefreshData();
}

// Blanks the slots and hides both buttons until UpdateShow decides which one applies. Slots
// without a reward or item row keep this blank state, because UpdateShow skips them.
void SignWin::FillEmptyShow()
{
    SignBhvr* view = mUIResView();
    if (!view) return;
    for (const auto& image : view->_itemImgs) UITools::FillEmptyIcon(image.Get());
    for (const auto& text : view->_itemCounts) SetText(text, "");
    UITools::FillEmptyIcon(view->GunEffectRewardImg.Get());
    SetShown(view->_signBtn, false);
    SetShown(view->_videoBtn, false);
}

void SignWin::RefreshData()
{
    // Claims stay blocked until the reply below is accepted, because the day might still come from
    // the device clock.
    _isCanSign = false;
    if (SignBhvr* view = mUIResView()) {
        if (engine::GameObject* mask = view->_mask.Get()) {
            mask->SetActive(true);
            if (mask->transform()->childCount() > 0) SetShown(mask->transform()->GetChild(0)->gameObject(), true);
        }
    }
    if (auto proxy = PlayerSignProxy::Get()) {
        // The callback may capture this alone, since RefreshTable runs it before returning. On a
        // retry _isUpdateShowed is usually still set from the first drawing, so UpdateShow does
        // nothing here and the redraw waits for the reply.
        proxy->RefreshTable(
            [this] {
                SignBhvr* view = mUIResView();
                if (!view) return;
                SetText(view->_hadGetted, LanguageUtil::GetLanguage(kDoneKey));
                UpdateShow();
            },
            {});
    }
    // Replies can arrive after the window is gone. The weak token is tested before anything
    // touches this, in the success and the failure callback alike.
    std::weak_ptr<int> alive = mAlive;
    ServerDB::SendGetServerTime(
        [this, alive](const nlohmann::ordered_json& reply) {
            if (alive.expired()) return;
            const std::string code = NetSender::CodeText(reply);
            if (!TakeServerTime(code, ServerClock::ReplySeconds(reply))) {
                OnServerTimeFailed(code, "no usable server time, code " + code);
                return;
            }
            _isCanSign = true;
            if (SignBhvr* view = mUIResView()) {
                SetShown(view->_mask.Get(), false);
                SetShown(view->_outLine, false);
                // Drawn again on the server's day: the first drawing used the last known time.
                _isUpdateShowed = false;
                UpdateShow();
            }
        },
        [this, alive](const std::string& error) {
            if (alive.expired()) return;
            OnServerTimeFailed("", error);
        });
}

// Handles refused replies and failed requests. Maintenance replaces the spinner with a notice,
// anything else keeps the spinner turning, and either way the mask stays up and _isCanSign stays
// false.
void SignWin::OnServerTimeFailed(const std::string& codeText, const std::string& error)
{
    Log::Debug("222 NetSender.LoginState = " + std::to_string(static_cast<int>(NetSender::LoginState)));
    if (SignBhvr* view = mUIResView()) {
        engine::GameObject* mask = view->_mask.Get();
        engine::GameObject* spinner =
            (mask && mask->transform()->childCount() > 0) ? mask->transform()->GetChild(0)->gameObject() : nullptr;
        if (ReplyCode::Of(codeText) == ReplyCode::kMaintenance ||
            NetSender::LoginState == NetSender::SenderLoginState::ServerMaintain) {
            SetText(view->_outLine, LanguageUtil::GetLanguage("KEY_TIPS_41"));
            SetShown(view->_outLine, true);
            SetShown(spinner, false);
        } else {
            SetText(view->_outLine, "");
            SetShown(view->_outLine, false);
            SetShown(spinner, true);
        }
        // RefreshData comes back here on another failure, so the request repeats about every 3 s
        // until it succeeds. The callback needs no token because the view's routine ends with the
        // view.
        view->LaterCallback([this] { RefreshData(); });
    }
    Log::Debug("SendGetServerTime error " + error);
    _isCanSign = false;
    if (SignBhvr* view = mUIResView()) SetShown(view->_mask.Get(), true);
}

// Draws the seven slots, then picks one of two endings: SetHadViewSigned when nothing is left
// today, or SetNotSigned with the open offer. Each ending sets _isUpdateShowed, so a caller that
// wants a redraw must clear the flag first.
void SignWin::UpdateShow()
{
    SignBhvr* view = mUIResView();
    if (!view || _isUpdateShowed) return;
    const SlotInfo info = GetTodaySlotInfo();
    const size_t base = static_cast<size_t>(info.Round * kSlots);
    for (int i = 0; i < kSlots; ++i) {
        const size_t at = static_cast<size_t>(i);
        engine::Image* icon = at < view->_itemImgs.size() ? view->_itemImgs[at].Get() : nullptr;
        // An empty ref stands in for a missing count text, and SetText ignores it.
        const engine::Ref<engine::Text> none;
        const engine::Ref<engine::Text>& count = at < view->_itemCounts.size() ? view->_itemCounts[at] : none;
        const STUSign* r = base + at < _signList.size() ? &_signList[base + at] : nullptr;
        const Configs::ItemBaseData* row = r ? ItemRow(r->itemId) : nullptr;
        if (r && row) {
            FillItemIcon(r->itemId, icon);
            SetText(count, "x " + StringUtil::FormatNumberToString(GetGoldNum(*r)));
        }
        // In the first round the seventh reward appears as the large picture with the item's name
        // in place of an amount. In later rounds it is an ordinary slot with its small icon.
        if (i == kSlots - 1) {
            if (r && row) FillItemIcon(r->itemId, view->GunEffectRewardImg.Get());
            if (icon) icon->gameObject()->SetActive(info.Round != 0);
            SetShown(view->GunEffectRewardImg, info.Round == 0);
            if (info.Round == 0 && row) SetText(count, LanguageUtil::GetLanguage(row->nameKey));
        }
        if (at < view->_outSideImgs.size()) SetShown(view->_outSideImgs[at].Get(), i == info.TodaySlotIndex);
        if (at < view->_getedMasks.size()) {
            // Slots before today's are covered, and today's only once it is signed. With today at
            // index 3, the covers are on 0 to 2 before the sign-in and on 0 to 3 after it.
            SetShown(view->_getedMasks[at].Get(),
                     i < info.TodaySlotIndex || (i == info.TodaySlotIndex && info.IsSignedAtToday));
        }
    }
    const size_t today = base + static_cast<size_t>(info.TodaySlotIndex);
    if (info.IsSignedAtToday && info.IsViewSignedAtToday) {
        SetHadViewSigned();
        _isUpdateShowed = true;
        return;
    }
    if (today >= _signList.size()) {
        Log::Warning("SignWin: the sign-in table has no entry " + std::to_string(today));
        SetHadViewSigned();
        _isUpdateShowed = true;
        return;
    }
    _readySign = _signList[today];
    if (info.IsSignedAtToday && !IsCurrency(_readySign.itemId)) {
        // Nothing is left to take today: the video of a non-currency reward would grant nothing more.
        SetHadViewSigned();
        _isUpdateShowed = true;
        return;
    }
    // The base sign-in has already paid one share, so the video offers one fewer.
    const int watchGetCount = info.IsSignedAtToday ? _watchGetCount - 1 : _watchGetCount;
    // Set before SetNotSigned, which can itself go on to start the video.
    _isUpdateShowed = true;
    SetNotSigned(_readySign, watchGetCount);
}

// Shows today's open offer. A currency reward gets only the video button, and its base share is
// taken by closing the window; another reward gets only the sign button.
void SignWin::SetNotSigned(const STUSign& data, int watchGetCount)
{
    SignBhvr* view = mUIResView();
    if (!view) return;
    SetShown(view->_hadGetted, false);
    SetOfferShown(*view, true);
    const bool currency = IsCurrency(data.itemId);
    bool forced = false;
    if (currency) {
        SetShown(view->_videoBtn, true);
        SetShown(view->_signBtn, false);
        // Reported once per opening: the drawing before the server's time is replaced by this one.
        if (_isCanSign) SendExposureStatistics();
        SetText(view->_viewText,
                LanguageUtil::GetLanguage(TodaySlotInfo().IsSignedAtToday ? "KEY_Button_42" : "KEY_Button_30"));
        auto video = PlayerVideoProxy::Get();
        // Forced play waits for the server's time: before it the video could not be taken.
        forced = _isCanSign && video && video->IsNeedForceWatch();
    } else {
        SetShown(view->_videoBtn, false);
        SetShown(view->_signBtn, true);
        if (PlayerSimpleData* rec = Rec(); rec && OnServerDay(rec->FSignatureTime)) SetHadViewSigned();
        SetText(view->_viewText, LanguageUtil::GetLanguage("KEY_GET_BTN"));
    }
    FillItemIcon(data.itemId, view->_videoShowImgs.Get());
    // The sign button of another reward grants it once: the offer shows what will come.
    const int64_t shownCount = currency ? watchGetCount : 1;
    SetText(view->_videoShowNum,
            "x " + StringUtil::FormatNumberToString(LogicUtil::DecimalMultiply(GetGoldNum(data), Decimal(shownCount))));
    CheckTip();
    // Comes last so that the offer is fully drawn and the tip announced before the video starts.
    // The proxy cannot be null here, because forced is set only when one was found.
    if (forced) {
        // Counted before the video starts: starting one clears the declined count.
        PlayerVideoProxy::Get()->ForceWatchOnce();
        OnClickVideo();
    }
}

void SignWin::SetHadViewSigned()
{
    if (SignBhvr* view = mUIResView()) {
        SetShown(view->_hadGetted, true);
        SetOfferShown(*view, false);
        SetShown(view->_signBtn, false);
        SetShown(view->_videoBtn, false);
    }
    CheckTip();
}

// Must follow SaveSignData, as it reads the FSignatureTime that call may just have written. A
// currency reward normally leaves the video offer open for the remaining shares, but not on the
// day the first round is completed.
void SignWin::SetHadSigned()
{
    PlayerSimpleData* rec = Rec();
    const bool done = (rec && OnServerDay(rec->FSignatureTime)) || !IsCurrency(_readySign.itemId);
    if (done) {
        SetHadViewSigned();
        return;
    }
    if (SignBhvr* view = mUIResView()) {
        SetShown(view->_hadGetted, false);
        SetOfferShown(*view, true);
        SetShown(view->_signBtn, false);
        SetShown(view->_videoBtn, true);
        SetText(view->_viewText, LanguageUtil::GetLanguage("KEY_Button_42"));
        SetText(view->_videoShowNum, "x " + StringUtil::FormatNumberToString(LogicUtil::DecimalMultiply(
                                                GetGoldNum(_readySign), Decimal(static_cast<int64_t>(_watchGetCount - 1)))));
    }
    CheckTip();
}

void SignWin::SendExposureStatistics()
{
    SignBhvr* view = mUIResView();
    if (ExposureStatistics* exposure = view ? view->_exposureStatistics.Get() : nullptr) {
        exposure->SendExposureAfterUIShow();
    }
}

// Takes the base reward, from the sign button or from OnClickClose. It returns silently without a
// successful login, without a record or when the day is already signed; only the wait for the
// server's time shows a toast.
void SignWin::OnClickSign()
{
    if (NetSender::LoginState != NetSender::SenderLoginState::LoginSuccess) return;
    PlayerSimpleData* rec = Rec();
    if (!rec || OnServerDay(rec->SignatureTime)) return;
    if (!_isCanSign) {
        UITools::ShowToastByKey("KEY_TIPS_4");
        return;
    }
    const SlotInfo info = GetTodaySlotInfo();
    if (SignBhvr* view = mUIResView()) {
        const size_t at = static_cast<size_t>(info.TodaySlotIndex);
        if (at < view->_getedMasks.size()) SetShown(view->_getedMasks[at].Get(), true);
    }
    // Saved before the item is added, so another call for the same day stops at the check above
    // and cannot pay twice.
    SaveSignData(true, false);
    SetHadSigned();
    const Decimal amount = GetGoldNum(_readySign);
    const int day = info.TodaySlotIndex + 1;
    if (auto analysis = PlayerAnalysisProxy::Get()) analysis->AnalysisSign(day, false, _readySign.itemId, amount);
    Fennick::TriggerSignIn(day, std::to_string(_readySign.itemId), Fennick::SignMethod::Normal);
    SignBhvr* view = mUIResView();
    LogicUtil::AddItem(_readySign.itemId, amount, true, view ? PositionOf(view->_signBtn) : glm::vec3(0.0f), false);
    // The coin reports read the balance after AddItem. An item that is a known muzzle effect is
    // unlocked as well as added.
    if (_readySign.itemId == static_cast<int32_t>(AppConst::GoldId)) {
        Fennick::TriggerGetCoins(Fennick::CoinType::Gold, amount.ToDouble(), Fennick::AddCoinMethod::Sign,
                                 Balance(_readySign.itemId));
    } else if (_readySign.itemId == static_cast<int32_t>(AppConst::DiamondId)) {
        Fennick::TriggerGetCoins(Fennick::CoinType::Gem, amount.ToDouble(), Fennick::AddCoinMethod::Sign,
                                 Balance(_readySign.itemId));
    } else if (CfgMuzzleFXProxy::Contains(std::to_string(_readySign.itemId))) {
        if (GameDB::Instance().PlayerMixProxy)
            GameDB::Instance().PlayerMixProxy->SetUnlockWeaEff(std::to_string(_readySign.itemId));
    }
}

void SignWin::OnClickVideo()
{
    if (!_isCanSign) {
        UITools::ShowToastByKey("KEY_TIPS_4");
        return;
    }
    auto video = PlayerVideoProxy::Get();
    if (!video) return;
    std::weak_ptr<int> alive = mAlive;
    video->ShowVideo(EVideoType::SignVideo, [this, alive] {
        if (alive.expired()) return;
        PlayerSimpleData* rec = Rec();
        // One video sign-in per server day, whatever the device clock said when the offer was drawn.
        if (!rec || OnServerDay(rec->ViewSignatureTime)) return;
        // The day is read when the answer comes: a late answer may find the base sign-in taken
        // meanwhile (the close takes it), and then brings only the shares that make the day five.
        const SlotInfo info = GetTodaySlotInfo();
        const STUSign* entry = Entry(static_cast<size_t>(info.Round * kSlots + info.TodaySlotIndex));
        if (!entry) return;
        // Copied, so the steps below do not depend on the proxy's list staying unchanged.
        const STUSign reward = *entry;
        if (SignBhvr* view = mUIResView()) {
            const size_t at = static_cast<size_t>(info.TodaySlotIndex);
            if (at < view->_getedMasks.size()) SetShown(view->_getedMasks[at].Get(), true);
        }
        // With the base reward still open, the video takes both at once and steps the calendar on.
        // Otherwise only the video's day is recorded and Signature stays as it is.
        SaveSignData(!info.IsSignedAtToday, true);
        SetHadViewSigned();
        const Decimal b = GetGoldNum(reward);
        const int day = info.TodaySlotIndex + 1;
        if (auto analysis = PlayerAnalysisProxy::Get()) {
            analysis->AnalysisSign(day, true, reward.itemId, LogicUtil::DecimalMultiply(b, Decimal(int64_t{5})));
        }
        Fennick::TriggerSignIn(day, std::to_string(reward.itemId), Fennick::SignMethod::AD);
        // Uses the state read before SaveSignData. Reading it again here would find the day signed
        // and pay one share too few to a player who had not taken the base reward.
        const int64_t m = info.IsSignedAtToday ? _watchGetCount - 1 : _watchGetCount;
        const Decimal amount = LogicUtil::DecimalMultiply(b, Decimal(m));
        SignBhvr* view = mUIResView();
        LogicUtil::AddItem(reward.itemId, amount, true, view ? PositionOf(view->_videoBtn) : glm::vec3(0.0f), false);
        if (reward.itemId == static_cast<int32_t>(AppConst::GoldId)) {
            Fennick::TriggerGetCoins(Fennick::CoinType::Gold, amount.ToDouble(), Fennick::AddCoinMethod::SignDouble,
                                     Balance(reward.itemId));
        } else if (reward.itemId == static_cast<int32_t>(AppConst::DiamondId)) {
            Fennick::TriggerGetCoins(Fennick::CoinType::Gem, amount.ToDouble(), Fennick::AddCoinMethod::SignDouble,
                                     Balance(reward.itemId));
        }
    });
}

void SignWin::OnClickClose()
{
    SignBhvr* view = mUIResView();
    if (!view) return;
    // Closing with an offer on screen takes the base reward, and for a currency it also counts the
    // video as declined. If the base reward was taken earlier, OnClickSign returns without paying,
    // so only the count changes.
    if ((_isCanSign && IsShown(view->_signBtn)) || IsShown(view->_videoBtn)) {
        if (IsCurrency(_readySign.itemId)) {
            if (auto video = PlayerVideoProxy::Get()) video->AddDidNotWatchCnt();
        }
        OnClickSign();
    }
    Hide();
}

void SignWin::OnShow()
{
    UIWindow::OnShow();
    AdTools::ShowBanner(EBannerType::Sign);
}

void SignWin::OnOpenAniComplete()
{
    UIWindow::OnOpenAniComplete();
    SignBhvr* view = mUIResView();
    // Started after the opening animation has finished, and skipped when the view has no animator.
    if (engine::Animator* animator = view ? view->FiveBtnAni.Get() : nullptr) animator->Play("FiveRewardBtn");
}

void SignWin::OnHide()
{
    // Takes down the banner that OnShow put up, so the two calls must keep the same banner type.
    AdTools::HideBanner(EBannerType::Sign);
    UIWindow::OnHide();
}
