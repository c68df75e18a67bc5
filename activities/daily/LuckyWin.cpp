/*
 * Runs the prize wheel, from the timed return of free draws to the payout. A video or diamonds pay
 * for a spin; StartAnimal then picks the slot, enters the prize in the PendingGrants ledger and
 * starts the timer that turns the disc. On arrival the prize pop-up opens, and the first path to
 * take the ledger entry pays the prize. Free draws and their time live in the player's record,
 * while the countdown comes from a class-wide timer that CheckLuckyTip starts. _animalLock makes
 * the buttons ignore clicks while a spin is in progress.
 */
#include "activities/daily/LuckyWin.h"

#include <cmath>
#include <cstdio>
#include <numbers>

#include "activities/daily/LuckyInfoWin.h"
#include "activities/daily/PlayerLuckDrawProxy.h"
#include "activities/daily/ReceiveLuckyWin.h"
#include "activities/daily/SignWin.h"
#include "collection/economy/PlayerMixProxy.h"
#include "data/config/AppConst.h"
#include "data/config/ErrorCode.h"
#include "data/config/GameConfigManager.h"
#include "data/net/DynConfig.h"
#include "data/player/ClientDataManager.h"
#include "data/player/GameDB.h"
#include "data/player/ItemType.h"
#include "data/player/LogicUtil.h"
#include "data/player/PlayerBaseProxy.h"
#include "data/player/PlayerSimpleData.h"
#include "engine/core/GameObject.h"
#include "engine/core/RandomSource.h"
#include "engine/core/Transform.h"
#include "engine/ui/text/Outline.h"
#include "framework/util/DateTimeUtil.h"
#include "framework/services/EventManger.h"
#include "framework/services/EventName.h"
#include "framework/util/LanguageUtil.h"
#include "framework/services/Log.h"
#include "framework/util/StringUtil.h"
#include "framework/services/TimerManager.h"
#include "framework/sound/SoundManager.h"
#include "framework/sound/SoundName.h"
#include "framework/ui/PanelManager.h"
#include "framework/ui/UITools.h"
#include "sdk/analytics/ExposureStatistics.h"
#include "sdk/analytics/Fennick.h"
#include "sdk/analytics/PlayerAnalysisProxy.h"
#include "sdk/video/PlayerVideoProxy.h"

using engine::DateTime;
using engine::Decimal;

std::optional<Configs::LuckDrawData> LuckyWin::_sGettedLuckDraw;
std::shared_ptr<Timer> LuckyWin::_sCheckTimer;
// Seconds to the next free draw as the check timer last worked them out.
double LuckyWin::_sTicket = LuckyWin::cMaxWaitTime;
PendingGrants::Ticket LuckyWin::sPendingTicket = 0;

namespace {

constexpr uint32_t kCap = PlayerSimpleData::_freeLuckyNum;
// Eight slots of kSlotDegrees (45) make the full 360 degrees, so the two constants have to change
// together.
constexpr int kSlots = 8;
// The rim lights' two colours, swapped every 40 degrees of the spin.
const engine::Color kLightA{241.0f / 255.0f, 1.0f, 0.0f, 1.0f};
const engine::Color kLightB{0.0f, 244.0f / 255.0f, 1.0f, 1.0f};
const engine::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
const engine::Color kDisabled{0.33f, 0.33f, 0.33f, 1.0f};

PlayerSimpleData* Rec()
{
    return ClientDataManager::Instance().SimpleData.get();
}
PlayerBaseProxy* Base()
{
    return GameDB::HasInstance() ? GameDB::Instance().PlayerBaseProxy.get() : nullptr;
}

void TriggerLuckyTip(bool lit)
{
    EventManger::Instance().Trigger(EventName::EVENT_LUCKY_TIP, {engine::Value(lit)});
}

const Configs::ItemBaseData* ItemRow(int32_t id)
{
    const auto& table = GameConfigManager::Instance().CfgItemBase;
    return table ? table->Item(id) : nullptr;
}

/// "金币x2K": the name with the count when there is more than one.
std::string SlotLabel(const Configs::ItemBaseData& item, int32_t num)
{
    const std::string name = LanguageUtil::GetLanguage(item.nameKey);
    return num > 1 ? name + "x" + StringUtil::FormatNumberToString(Decimal(num)) : name;
}

std::string TwoDigits(uint64_t v)
{
    char text[24];
    std::snprintf(text, sizeof(text), "%02llu", static_cast<unsigned long long>(v));
    return text;
}

}  // namespace

// ---- class-wide state ----

uint32_t& LuckyWin::HeldDraws()
{
    // Gives callers something to refer to when there is no record. It is zeroed on each such call,
    // so a write to it does not last.
    static uint32_t none = 0;
    PlayerSimpleData* rec = Rec();
    if (!rec) {
        none = 0;
        return none;
    }
    // Clamps the stored count itself, and the reference returned lets callers change the record
    // directly.
    if (rec->LuckDraw > kCap) rec->LuckDraw = kCap;
    return rec->LuckDraw;
}

void LuckyWin::ResetStatics()
{
    _sGettedLuckDraw.reset();
    _sCheckTimer.reset();
    _sTicket = cMaxWaitTime;
    sPendingTicket = 0;
}

LuckyWin* LuckyWin::Instance()
{
    return PanelManager::Find<LuckyWin>();
}

// Turns the time since LuckDrawTime into whole draws and carries the remainder over. With 3 draws
// held and 60000 s gone, n is 2, LuckDrawTime moves on by 57600 s, e becomes 2400, the count
// becomes 5 and 26400 is returned. Without a record, or with a full count, the result is the whole
// period of 28800.
double LuckyWin::UpdateFreeNumTime()
{
    double r = cMaxWaitTime;
    PlayerSimpleData* rec = Rec();
    if (!rec) return r;
    uint32_t& draws = HeldDraws();
    if (draws < kCap) {
        double e = DateTimeUtil::GetTimeFix(rec->LuckDrawTime);
        if (e >= cMaxWaitTime) {
            // Limited to kCap before the cast, so a very long absence cannot overflow uint32_t.
            auto n = static_cast<uint32_t>(std::min(std::floor(e / cMaxWaitTime), static_cast<double>(kCap)));
            if (draws + n > kCap) {
                // More draws are due than there is room for, so the surplus is dropped and the
                // period restarts now: 9 held and 2 due adds just 1.
                rec->LuckDrawTime = DateTime::Now();
                n = kCap - draws;
            } else {
                // Moving on by whole periods, not to the present, keeps the seconds already
                // counted towards the next draw.
                rec->LuckDrawTime = rec->LuckDrawTime.AddSeconds(n * cMaxWaitTime);
            }
            e = std::fmod(e, cMaxWaitTime);
            // Has to be read before draws changes. The event goes out just when a single draw
            // arrives at an empty count.
            const bool fromZero = n == 1 && draws == 0;
            draws += n;
            if (fromZero) EventManger::Instance().Trigger(EventName::EVENT_GET_LUCKY_DRAW_TIME_FROME_ZERO);
        }
        r = cMaxWaitTime - e;
    }
    // This only switches the tip on; CheckLuckyTip and the video spin that uses the last draw can
    // switch it off.
    if (HeldDraws() > 0) TriggerLuckyTip(true);
    return r;
}

void LuckyWin::CheckLuckyTip()
{
    UpdateFreeNumTime();
    TriggerLuckyTip(HeldDraws() > 0);
    // One timer serves the whole class, so later calls add none. If there is no TimerManager yet,
    // the pointer stays empty and the next call tries again.
    if (!_sCheckTimer) {
        TimerManager* timers = TimerManager::Instance();
        if (!timers) return;
        _sCheckTimer = timers->Register(
            1.0f, [] { _sTicket = UpdateFreeNumTime(); }, {}, true, true, nullptr);
    }
}

bool LuckyWin::GetCanRoll()
{
    if (!DynConfig::IsRouletteEnable()) return false;
    // No wheel after the hall-entry queue has opened the sign-in in this run.
    return !SignWin::_isOutPost && HeldDraws() > 0;
}

void LuckyWin::ShowByReward(const engine::Args& /*param*/)
{
    if (LuckyWin* win = Instance()) win->Show();
}

// ---- the window ----

LuckyWin::~LuckyWin()
{
    // Both timers' callbacks capture this, so they must be cancelled before the object is gone.
    StopTimer();
    CancelRotation();
}

UIWindow::ListenMap LuckyWin::ListenEvents()
{
    return {{EventName::EVENT_GET_LUCKY_DRAW_TIME_FROME_ZERO, EventFunc(this, &LuckyWin::SendExposureStatistics)}};
}

void LuckyWin::OnSetBehavior()
{
    LuckyBhvr* view = mUIResView();
    if (!view) return;
    for (engine::Button* button : {view->_closeBtn.Get(), view->_closeBtn2.Get()}) {
        if (button) button->onClick.AddListener(this, &LuckyWin::OnClickClose);
    }
    if (engine::Button* b = view->_freeVideoBtn.Get()) b->onClick.AddListener(this, &LuckyWin::OnClickFreeVideo);
    if (engine::Button* b = view->_introduceBtn.Get()) b->onClick.AddListener(this, &LuckyWin::OnClickIntroduce);
    if (engine::Button* b = view->_diamondBtn.Get()) {
        b->onClick.AddListener(this, &LuckyWin::OnClickDiamond);
        engine::Transform* t = b->transform();
        if (t->childCount() > 1) {
            if (auto* price = t->GetChild(1)->gameObject()->GetComponent<engine::Text>()) {
                price->SetText(std::to_string(_costDiamond));
            }
        }
    }
    auto proxy = PlayerLuckDrawProxy::Get();
    // The list position is the slot number: entry k fills icon k and label k, and StartAnimal
    // turns the disc by the same k.
    _luckDrawList = proxy ? proxy->LuckDrawList() : std::vector<Configs::LuckDrawData>{};
    for (size_t k = 0; k < static_cast<size_t>(kSlots) && k < _luckDrawList.size(); ++k) {
        const Configs::ItemBaseData* item = ItemRow(_luckDrawList[k].rewards);
        if (!item) continue;
        if (k < view->_roundObjImg.size()) UITools::FillIcon(item->icon, view->_roundObjImg[k].Get(), true);
        if (k < view->_roundObjText.size()) {
            if (engine::Text* text = view->_roundObjText[k].Get()) text->SetText(SlotLabel(*item, _luckDrawList[k].num));
        }
    }
    UpdateShowFreeBumTime(HeldDraws(), UpdateFreeNumTime());
}

// Below the cap, shows the count, the video button's look and the countdown. A tick of 26400
// splits into 7 hours, 20 minutes and 0 seconds and reads ": 07:20:00"; a negative tick counts as
// 0.
void LuckyWin::UpdateShowFreeBumTime(uint32_t freeMum, double tick)
{
    LuckyBhvr* view = mUIResView();
    if (!view) return;
    const std::string cap = std::to_string(kCap);
    const uint32_t draws = HeldDraws();
    engine::Text* freeText = view->_freeText.Get();
    engine::Text* resume = view->_resumeTimeText.Get();
    if (freeMum < kCap) {
        if (freeText) freeText->SetText(":(" + std::to_string(draws) + "/" + cap + ")");
        engine::Image* image =
            view->_freeVideoBtn.Get() ? view->_freeVideoBtn->gameObject()->GetComponent<engine::Image>() : nullptr;
        engine::Outline* outline =
            view->_btnTxt.Get() ? view->_btnTxt->gameObject()->GetComponent<engine::Outline>() : nullptr;
        const bool available = draws > 0;
        if (image) {
            image->SetSprite(available ? view->_btnE : view->_btnN);
            image->SetColor(available ? kWhite : kDisabled);
        }
        if (outline) outline->SetEnabled(available);
        const double t = std::max(0.0, tick);
        const auto hours = static_cast<uint64_t>(std::floor(t / 3600.0));
        const auto minutes = static_cast<uint64_t>(std::floor(std::fmod(t, 3600.0) / 60.0));
        const auto seconds = static_cast<uint64_t>(std::fmod(t, 60.0));
        if (resume) resume->SetText(": " + TwoDigits(hours) + ":" + TwoDigits(minutes) + ":" + TwoDigits(seconds));
    } else {
        const std::string full = ":(" + cap + "/" + cap + ")";
        // Comparing with the text on screen avoids rewriting the full display every second. The
        // fixed 08:00:00 is cMaxWaitTime written out.
        if (freeText && freeText->text() != full) {
            freeText->SetText(full);
            if (resume) resume->SetText(": 08:00:00");
        }
    }
}

void LuckyWin::OnShow()
{
    UIWindow::OnShow();
    StartTimer();
    auto video = PlayerVideoProxy::Get();
    if (HeldDraws() > 0 && video && video->IsNeedForceWatch()) {
        // Counted before the video starts: starting one clears the declined count.
        video->ForceWatchOnce();
        OnClickFreeVideo();
    }
}

void LuckyWin::OnHide()
{
    UIWindow::OnHide();
    StopTimer();
    // A set _rotateTimer means the disc has not arrived yet. After arrival it is empty and the
    // prize is left to the pop-up.
    if (_rotateTimer) {
        // Hidden mid-spin: the spin ends here and what it was paid for is granted now.
        CancelRotation();
        GrantPendingPrize();
        _animalLock = false;
    }
    // Checked after the grant above, because PrizeAction may set the flag during it. If the window
    // is already inactive by then, PrizeAction sends the event itself and clears the flag, so the
    // tip is not started twice.
    if (_endShowHellAni) {
        EventManger::Instance().Trigger(EventName::EVENT_TRIGGER_HALL_TIP);
        _endShowHellAni = false;
    }
}

void LuckyWin::StartTimer()
{
    // Without this, a second start would leave the earlier timer running with nothing left to
    // cancel it by.
    StopTimer();
    if (TimerManager* timers = TimerManager::Instance()) {
        _timer = timers->Register(
            1.0f, [this] { OnTimer(); }, {}, true, true, nullptr);
    }
}

void LuckyWin::StopTimer()
{
    if (!_timer) return;
    // The destructor comes through here too, possibly when the manager is already gone, hence
    // InstanceIfAlive.
    if (TimerManager* timers = TimerManager::InstanceIfAlive()) timers->CancelTimer(_timer);
    _timer.reset();
}

void LuckyWin::OnTimer()
{
    // The regeneration is not worked out here. Until the timer from CheckLuckyTip has ticked,
    // _sTicket holds its starting value of 28800.
    UpdateShowFreeBumTime(HeldDraws(), _sTicket);
}

void LuckyWin::SendExposureStatistics()
{
    LuckyBhvr* view = mUIResView();
    if (ExposureStatistics* exposure = view ? view->_exposureStatistics.Get() : nullptr) {
        exposure->SendExposureAfterUIShow();
    }
}

// ---- draws ----

void LuckyWin::OnClickFreeVideo()
{
    if (_animalLock) return;
    if (HeldDraws() == 0) {
        UITools::ShowToastByKey("KEY_TIPS_1");
        return;
    }
    auto video = PlayerVideoProxy::Get();
    if (!video) return;
    // The draw is taken in the success callback, not at the click, so a video that fails costs no
    // draw.
    video->ShowVideo(
        EVideoType::LuckyVideo,
        [this] {
            uint32_t& draws = HeldDraws();
            // The count may have been spent meanwhile; the video is never paid twice for one draw.
            if (draws == 0 || _animalLock) return;
            PlayerSimpleData* rec = Rec();
            draws -= 1;
            // The regeneration period starts with the first draw taken from a full count.
            if (rec && DateTimeUtil::GetTimeFix(rec->LuckDrawTime) >= cMaxWaitTime) {
                // LuckDrawTime is left to age while the count is full. Kept that old, it would
                // make the next UpdateFreeNumTime hand back the draw just spent.
                rec->LuckDrawTime = DateTime::Now();
            }
            if (draws == 0) TriggerLuckyTip(false);
            StartAnimal(false);
        },
        [](VideoResult) { UITools::ShowToastByKey("KEY_TIPS_3"); });
}

void LuckyWin::OnClickDiamond()
{
    if (_animalLock) return;
    Log::Debug("OnClickDiamond");
    PlayerBaseProxy* base = Base();
    if (!base || !base->CanCostDiamond(_costDiamond)) {
        UITools::ShowToastByKey(ErrorCode::DiamondTooLittle);
        return;
    }
    base->CostDiamond(_costDiamond);
    Fennick::TriggerCostCoins(Fennick::CoinType::Gem, _costDiamond, Fennick::CostCoinMethod::LuckyDraw,
                              static_cast<double>(base->Diamond()));
    StartAnimal(true);
}

// Settles the result before anything moves: the slot is picked and the prize entered in the
// ledger, so the animation merely shows what is already decided. The click handlers take the
// payment before they call this.
void LuckyWin::StartAnimal(bool isUseDiamond)
{
    // A prize still waiting (never expected here) goes out before a new one is drawn.
    GrantPendingPrize();
    auto proxy = PlayerLuckDrawProxy::Get();
    const int32_t roll = engine::RandomSource::Game().Range(1, 101);
    // No proxy and an empty list both give -1, so past the check below proxy is known to be set.
    const int k = proxy ? proxy->PickSlot(roll) : -1;
    if (k < 0) {
        Log::Error("LuckyWin: the wheel has no slots; the spin is not started");
        return;
    }
    _animalLock = true;
    const Configs::LuckDrawData row = proxy->LuckDrawList()[static_cast<size_t>(k)];
    // Eight whole turns plus the slot's angle: slot 3 gives 2880 + 135 = 3015, which leaves the
    // disc at 135 degrees.
    _roundToDegree = kSpinDegrees + kSlotDegrees * k;
    _sGettedLuckDraw = row;
    // Holds copies of the row and the payment kind and looks the window up when it runs, so it
    // does not depend on this object still existing. Without a window the item is added, but the
    // reports and the hall tip of PrizeAction are left out.
    sPendingTicket = PendingGrants::Add([row, isUseDiamond](PendingGrants::Moment) {
        if (LuckyWin* win = Instance()) {
            win->PrizeAction(row, isUseDiamond);
        } else {
            LogicUtil::AddItem(row.rewards, Decimal(row.num), false, glm::vec3(0.0f), false);
        }
    });
    if (ReceiveLuckyWin* prize = ReceiveLuckyWin::Instance()) prize->RegConfirm([] { GrantPendingPrize(); });

    LuckyBhvr* view = mUIResView();
    if (!view) {
        // No wheel on screen to turn: the prize is granted at once.
        GrantPendingPrize();
        _animalLock = false;
        return;
    }
    _currentDegree = 0.0f;
    CancelRotation();
    _rotateIndex = 0;
    if (TimerManager* timers = TimerManager::Instance()) {
        _rotateTimer = timers->Register(
            0.01f, [this] { OnTimerRotation(); }, {}, true, true, nullptr);
    }
    if (engine::RectTransform* plane = view->_roundPlane.Get()) plane->SetLocalEulerAngles({0.0f, 0.0f, 0.0f});
    SoundManager* sound = SoundManager::InstanceIfAlive();
    if (sound && sound->CanPlaySoundEffect()) sound->Play(SoundName::LuckyDraw);
}

void LuckyWin::CancelRotation()
{
    if (!_rotateTimer) return;
    if (TimerManager* timers = TimerManager::InstanceIfAlive()) timers->CancelTimer(_rotateTimer);
    _rotateTimer.reset();
}

// One step of the eased spin. theta goes from 0 to a full circle as the disc nears its target, and
// the cosine makes the steps grow towards the middle and shrink after it. The first tick has theta
// 0 and adds 3 and then 2 degrees; just before halfway a tick adds about 49.
void LuckyWin::OnTimerRotation()
{
    LuckyBhvr* view = mUIResView();
    if (!view) {
        CancelRotation();
        return;
    }
    ++_rotateIndex;
    float c = _currentDegree;
    const auto target = static_cast<float>(_roundToDegree);
    const float ratio = c / target * 2.0f;
    const double theta = static_cast<double>(ratio) * std::numbers::pi;
    const auto cosine = static_cast<float>(std::cos(theta));
    // The last tenth of the way slows from about 4 degrees a tick to about 1. The step does not
    // fall to zero, so the disc cannot stall short of its target.
    if (theta > 1.8 * std::numbers::pi) {
        c = c + 18.0f - 17.0f * cosine;
    } else {
        if (theta < std::numbers::pi) c = c + (18.0f - 12.0f * cosine) * 0.5f;
        c = c + 18.0f - 16.0f * cosine;
    }
    _currentDegree = c;
    // At 30 degrees the even-numbered lights have kLightA, at 50 the odd-numbered ones do.
    const bool odd = static_cast<int64_t>(c / 40.0f) % 2 != 0;
    for (size_t i = 0; i < view->_lightImg.size(); ++i) {
        engine::Image* light = view->_lightImg[i].Get();
        if (!light) continue;
        const bool oddLight = i % 2 != 0;
        light->SetColor(oddLight == odd ? kLightA : kLightB);
    }
    // The last step can overshoot; cutting it back puts the disc exactly on the slot's angle.
    if (c >= target) c = target;
    _currentDegree = c;
    if (engine::RectTransform* plane = view->_roundPlane.Get()) plane->SetLocalEulerAngles({0.0f, 0.0f, c});
    if (c >= target) {
        for (const auto& light : view->_lightImg) {
            if (light.Get()) light->SetColor(kWhite);
        }
        // Cancelled before the pop-up opens, so no later tick opens it again and OnHide no longer
        // sees a running spin.
        CancelRotation();
        if (ReceiveLuckyWin* prize = ReceiveLuckyWin::Instance()) {
            prize->Show();
        } else {
            GrantPendingPrize();
            _animalLock = false;
        }
    }
}

// Releases the lock, whatever the name suggests; StartAnimal is what sets it.
void LuckyWin::SetAnimalLock()
{
    _animalLock = false;
}

// Asks the ledger, because sPendingTicket keeps its number after the prize has been granted.
bool LuckyWin::HasPendingPrize()
{
    return PendingGrants::IsPending(sPendingTicket);
}

void LuckyWin::GrantPendingPrize()
{
    // The ledger lets it go before it runs: nothing the grant sets off can pay it again.
    PendingGrants::Take(sPendingTicket);
}

// Adds the item first: the type AddItem returns decides which reports and events follow, and the
// reported balances are read after the gain.
void LuckyWin::PrizeAction(const Configs::LuckDrawData& row, bool isUseDiamond)
{
    const Decimal num(row.num);
    const ItemType type = LogicUtil::AddItem(row.rewards, num, true, glm::vec3(0.0f), false);
    const Decimal gems(isUseDiamond ? static_cast<int>(_costDiamond) : 0);
    PlayerBaseProxy* base = Base();
    auto analysis = PlayerAnalysisProxy::Get();
    const Configs::ItemBaseData* item = ItemRow(row.rewards);
    // A time item is reported as gold, the average output multiplied by the item's time, under
    // GoldId instead of its own id.
    if (type == ItemType::TimeProp && item) {
        PlayerMixProxy* mix = GameDB::Instance().PlayerMixProxy.get();
        const Decimal gold =
            LogicUtil::DecimalMultiply(mix ? mix->GetAverageOutputWithPrivilege() : Decimal(), Decimal(item->time));
        if (analysis) analysis->AnalysisLuckyDraw(isUseDiamond, gems, static_cast<int>(AppConst::GoldId), gold);
        Fennick::TriggerGetCoins(Fennick::CoinType::Gold, gold.ToDouble(), Fennick::AddCoinMethod::LuckyDraw,
                                 base ? base->RealGold().ToDouble() : 0.0);
    } else if (analysis) {
        analysis->AnalysisLuckyDraw(isUseDiamond, gems, row.rewards, num);
    }
    Fennick::TriggerTurnTable(std::to_string(row.rewards),
                              isUseDiamond ? Fennick::CommonMethod::Gem : Fennick::CommonMethod::Ad);
    switch (type) {
    case ItemType::Gold:
        Fennick::TriggerGetCoins(Fennick::CoinType::Gold, num.ToDouble(), Fennick::AddCoinMethod::LuckyDraw,
                                 base ? base->RealGold().ToDouble() : 0.0);
        break;
    case ItemType::Diamond:
        Fennick::TriggerGetCoins(Fennick::CoinType::Gem, num.ToDouble(), Fennick::AddCoinMethod::LuckyDraw,
                                 base ? static_cast<double>(base->RealDiamond()) : 0.0);
        break;
    case ItemType::SpeedUp:
    case ItemType::MulitOutput:
        EventManger::Instance().Trigger(EventName::EVENT_PUSH_HALL_TIP, {engine::Value(row.rewards)});
        // The tip pushed above waits until the wheel hides, when OnHide finds this flag and starts
        // it.
        _endShowHellAni = true;
        if (!IsActive()) {
            // Granted after the wheel has gone (a hide-all): the hall shows its tip now.
            EventManger::Instance().Trigger(EventName::EVENT_TRIGGER_HALL_TIP);
            _endShowHellAni = false;
        }
        Fennick::TriggerGetItem(item ? std::to_string(item->type) : std::string(), std::to_string(row.rewards),
                                isUseDiamond ? Fennick::CommonMethod::Gem : Fennick::CommonMethod::LuckyDraw);
        break;
    default: break;
    }
}

void LuckyWin::OnClickClose()
{
    if (_animalLock) return;
    // Leaving with a free draw in hand counts as declining the video.
    if (HeldDraws() > 0) {
        if (auto video = PlayerVideoProxy::Get()) video->AddDidNotWatchCnt();
    }
    Hide();
}

void LuckyWin::OnClickIntroduce()
{
    if (_animalLock) return;
    if (LuckyInfoWin* info = LuckyInfoWin::Instance()) info->Show();
}
