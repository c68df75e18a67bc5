/*
 * Runs one air-drop offer from entry to grant or refusal. ShowByEnter fixes the kind in curType
 * before Show, and OnShow opens the offer, may turn guns into super guns and fills the view. The
 * video answer and the diamond button both lead to GrantSupply, which closes the offer through
 * mIsOfferOpen, applies the supply rules and hides the window; OnClickClose closes the offer
 * without a grant. The analytics events follow the grant and use a copy of the kind taken before
 * it.
 */
#include "hall/videos/SupplyWin.h"

#include <string>

#include "collection/economy/PlayerSupplyProxy.h"
#include "data/config/AppConst.h"
#include "data/config/ErrorCode.h"
#include "data/player/GameDB.h"
#include "data/player/PlayerBaseProxy.h"
#include "engine/core/Debug.h"
#include "framework/services/EventManger.h"
#include "framework/services/EventName.h"
#include "framework/util/LanguageUtil.h"
#include "framework/sound/SoundManager.h"
#include "framework/sound/SoundName.h"
#include "framework/ui/UITools.h"
#include "sdk/analytics/Fennick.h"
#include "sdk/analytics/PlayerAnalysisProxy.h"
#include "sdk/video/PlayerVideoProxy.h"

namespace {

// Null while GameDB has no instance, so callers test the result before using it.
PlayerSupplyProxy* Supply()
{
    return GameDB::HasInstance() ? GameDB::Instance().PlayerSupplyProxy.get() : nullptr;
}

PlayerBaseProxy* Base()
{
    return GameDB::HasInstance() ? GameDB::Instance().PlayerBaseProxy.get() : nullptr;
}

const std::string& IconOf(KongTouSupplyType type)
{
    // Returned by reference, so the fallback for a kind outside the switch has to outlive the
    // call.
    static const std::string none;
    switch (type) {
    case KongTouSupplyType::Gun:
    case KongTouSupplyType::SuperGun: return AppConst::SupplyGunIcon;
    case KongTouSupplyType::OutputMuliti: return AppConst::SupplyOutputIcon;
    case KongTouSupplyType::AutoMix: return AppConst::SupplyAutoMix;
    case KongTouSupplyType::Mountings: return AppConst::SupplyGunPartIcon;
    }
    return none;
}

std::string Text(uint32_t id)
{
    return std::to_string(id);
}

}  // namespace

// OnShow takes the empty key as a kind it cannot present and stops filling the view, so a new kind
// needs a case here, in TitleKey and in IconOf.
const char* SupplyWin::TextKey(KongTouSupplyType type)
{
    switch (type) {
    case KongTouSupplyType::Gun: return "SupplyGun";
    case KongTouSupplyType::OutputMuliti: return "SupplyOutput";
    case KongTouSupplyType::AutoMix: return "SupplyAutoMix";
    case KongTouSupplyType::SuperGun: return "SupplySuperGun";
    case KongTouSupplyType::Mountings: return "SupplyGunPart";
    }
    return "";
}

const char* SupplyWin::TitleKey(KongTouSupplyType type)
{
    switch (type) {
    case KongTouSupplyType::Gun: return "SupplyGunTitle";
    case KongTouSupplyType::OutputMuliti: return "SupplyOutputTitle";
    case KongTouSupplyType::AutoMix: return "SupplyAutoMixTitle";
    case KongTouSupplyType::SuperGun: return "SupplySuperGunTitle";
    case KongTouSupplyType::Mountings: return "SupplyGunPartTitle";
    }
    return "";
}

// An attachment has no fixed id here. ItemTypeOfId turns its 0 into 0 as well, so the diamond path
// sends the air-drop event with id 0 and no item event.
uint32_t SupplyWin::ReportedId(KongTouSupplyType type)
{
    switch (type) {
    case KongTouSupplyType::Gun: return AppConst::SupplyGunId;
    case KongTouSupplyType::OutputMuliti: return AppConst::MulitOutputId;
    case KongTouSupplyType::AutoMix: return AppConst::AutoMixId;
    case KongTouSupplyType::SuperGun: return AppConst::SupplySuperGunId;
    case KongTouSupplyType::Mountings: return 0;
    }
    return 0;
}

int SupplyWin::ItemTypeOfId(uint32_t id)
{
    if (id == AppConst::SupplyGunId || id == AppConst::SupplySuperGunId) return 8;
    if (id == AppConst::MulitOutputId) return 7;
    if (id == AppConst::AutoMixId) return 9;
    return 0;
}

void SupplyWin::OnSetBehavior()
{
    SupplyBhvr* view = mUIResView();
    if (!view) return;
    // Unset buttons are skipped, so a view lacking one still gets the others wired.
    auto bind = [this](engine::Button* button, void (SupplyWin::*handler)()) {
        if (!button) return;
        button->onClick.AddListener(this, handler);
    };
    bind(view->CloseButton.Get(), &SupplyWin::OnClickClose);
    bind(view->DiamondButton.Get(), &SupplyWin::OnClickDiamondButton);
    bind(view->FreeButton.Get(), &SupplyWin::OnClickFreeButton);
}

void SupplyWin::ShowByEnter(bool isEnterByAutoMix_, Action onDecline)
{
    isEnterByAutoMix = isEnterByAutoMix_;
    mOnDecline = std::move(onDecline);
    PlayerSupplyProxy* supply = Supply();
    // Must be settled before Show, since OnShow reads curType for the texts and the icon. Without
    // the supply proxy the offer falls back to guns.
    curType = isEnterByAutoMix ? KongTouSupplyType::AutoMix : (supply ? supply->CurType() : KongTouSupplyType::Gun);
    Show();
}

void SupplyWin::OnShow()
{
    UIWindow::OnShow();
    SupplyBhvr* view = mUIResView();
    if (!view) return;
    // Opens the offer for this showing; GrantSupply and OnClickClose clear the flag.
    mIsOfferOpen = true;
    if (SoundManager* sound = SoundManager::InstanceIfAlive()) sound->Play(SoundName::Supply);
    if (engine::Text* text = view->DiamondCostText.Get()) text->SetText(std::to_string(AppConst::SupplyDiamondCost));
    PlayerSupplyProxy* supply = Supply();
    // Only a gun offer from the normal entry can turn. curType changes before the texts are looked
    // up, so a Gun entry that passes this check reads SupplySuperGun and SupplySuperGunTitle
    // below.
    if (!isEnterByAutoMix && curType == KongTouSupplyType::Gun && supply && supply->IsCanShowSuperGunSupply()) {
        supply->CompelSupplySuperGun();
        supply->SetTriggerSuperGunSupply();
        curType = KongTouSupplyType::SuperGun;
    }
    // Hidden ahead of the early return, so a decoration shown by an earlier super-gun offer does
    // not stay on for another kind.
    if (engine::GameObject* deco = view->SuperGunObj.Get()) deco->SetActive(false);
    const std::string textKey = TextKey(curType);
    if (textKey.empty()) return;  // an unknown kind leaves the view as it is
    if (engine::Text* text = view->SupplyTypeText.Get()) text->SetText(LanguageUtil::GetLanguage(textKey));
    if (engine::Text* text = view->SupplyTypeTitleText.Get()) text->SetText(LanguageUtil::GetLanguage(TitleKey(curType)));
    UITools::FillIcon(IconOf(curType), view->SupplyTypeIcon.Get(), false);
    if (curType == KongTouSupplyType::SuperGun) {
        if (engine::GameObject* deco = view->SuperGunObj.Get()) deco->SetActive(true);
    }
}

void SupplyWin::OnOpenAniComplete()
{
    UIWindow::OnOpenAniComplete();
    auto video = PlayerVideoProxy::Get();
    if (video && video->IsNeedForceWatch()) {
        // Counted before the video starts: starting one clears the declined count.
        video->ForceWatchOnce();
        OnClickFreeButton();
    }
    if (isEnterByAutoMix) return;
    if (SupplyBhvr* view = mUIResView()) {
        if (ExposureStatistics* exposure = view->_exposureStatistics.Get()) exposure->SendExposureAfterUIShow();
    }
}

bool SupplyWin::GrantSupply()
{
    // One grant per showing: a late video answer after a decline or a purchase gives nothing more.
    PlayerSupplyProxy* supply = Supply();
    if (!mIsOfferOpen || !supply) {
        engine::Debug::Log("SupplyWin: the offer of this showing is no longer open");
        return false;
    }
    // Cleared before the supply rules run, so a nested or repeated call is refused.
    mIsOfferOpen = false;
    if (isEnterByAutoMix) {
        supply->SupplyAutoMix();
    } else {
        supply->BuySupply();
    }
    BuySupplyComplete();
    return true;
}

// Only auto merge and output have a hall tip; for guns, super guns and attachments tipId stays 0
// and the method ends after hiding. The tip is pushed first, then triggered.
void SupplyWin::BuySupplyComplete()
{
    Hide();
    int tipId = 0;
    if (curType == KongTouSupplyType::AutoMix) tipId = static_cast<int>(AppConst::AutoMixId);
    if (curType == KongTouSupplyType::OutputMuliti) tipId = static_cast<int>(AppConst::MulitOutputId);
    if (tipId == 0) return;
    EventManger::Instance().Trigger(EventName::EVENT_PUSH_HALL_TIP, {tipId});
    EventManger::Instance().Trigger(EventName::EVENT_TRIGGER_HALL_TIP, {});
}

void SupplyWin::OnClickFreeButton()
{
    auto video = PlayerVideoProxy::Get();
    if (!video) return;
    // The tap itself grants nothing; the supply follows only when ShowVideo runs this callback.
    video->ShowVideo(EVideoType::Supply, [this] {
        // Copied first: GrantSupply hides the window, and the reports must name the granted kind
        // whatever curType holds afterwards.
        const KongTouSupplyType type = curType;
        if (!GrantSupply()) return;
        if (auto analysis = PlayerAnalysisProxy::Get()) analysis->AnalysisAirBorne(false, type);
        const auto kongTou = Fennick::CommonMethod::KongTou;
        const auto ad = Fennick::CommonMethod::Ad;
        uint32_t id = 0;
        std::string itemType;
        switch (type) {
        case KongTouSupplyType::Gun: id = AppConst::SupplyGunId, itemType = "8"; break;
        case KongTouSupplyType::OutputMuliti: id = AppConst::MulitOutputId, itemType = "7"; break;
        case KongTouSupplyType::AutoMix: id = AppConst::AutoMixId, itemType = "9"; break;
        case KongTouSupplyType::SuperGun: id = AppConst::SupplySuperGunId, itemType = "8"; break;
        case KongTouSupplyType::Mountings:
            // Unlike the constants above, this id is asked from the supply rules, with 0 when they
            // are absent.
            id = Supply() ? Supply()->MountingsSupplyId() : 0;
            itemType = "11";
            break;
        }
        // A kind outside the switch leaves itemType empty: no item event, but the air drop is
        // still reported with id 0.
        if (!itemType.empty()) Fennick::TriggerGetItem(itemType, Text(id), kongTou);
        Fennick::TriggerAirDrop(Text(id), ad);
    });
}

void SupplyWin::OnClickDiamondButton()
{
    PlayerBaseProxy* base = Base();
    const auto cost = static_cast<uint64_t>(AppConst::SupplyDiamondCost);
    if (!base || !base->CanCostDiamond(cost)) {
        UITools::ShowToastByKey(ErrorCode::DiamondTooLittle);
        return;
    }
    // Tested before CostDiamond, so a second press after the supply was taken or declined costs
    // nothing.
    if (!mIsOfferOpen) return;
    const KongTouSupplyType type = curType;
    base->CostDiamond(cost);
    GrantSupply();
    if (auto analysis = PlayerAnalysisProxy::Get()) analysis->AnalysisAirBorne(true, type);
    const uint32_t id = ReportedId(type);
    Fennick::TriggerAirDrop(Text(id), Fennick::CommonMethod::Gem);
    Fennick::TriggerCostCoins(Fennick::CoinType::Gem, static_cast<double>(cost), Fennick::CostCoinMethod::Supply,
                              static_cast<double>(base->RealDiamond()));
    if (const int itemType = ItemTypeOfId(id); itemType != 0) {
        Fennick::TriggerGetItem(std::to_string(itemType), Text(id), Fennick::CommonMethod::KongTou);
    }
}

void SupplyWin::OnClickClose()
{
    // Comes first, so a video answer that arrives after the refusal finds no open offer.
    mIsOfferOpen = false;
    // Closing an auto-merge entry leaves the offer cycle alone. Otherwise the caller's action
    // replaces the whole default below, the refusal count included.
    if (!isEnterByAutoMix) {
        if (mOnDecline) {
            mOnDecline();
        } else if (PlayerSupplyProxy* supply = Supply()) {
            // Only plain guns count: an offer that OnShow turned into super guns has curType
            // SuperGun and adds nothing.
            if (curType == KongTouSupplyType::Gun) supply->AddPlayerDontGetGunSupplyCount();
            supply->BeginShowTimer();
        }
    }
    mOnDecline = nullptr;
    if (auto video = PlayerVideoProxy::Get()) video->AddDidNotWatchCnt();
    Hide();
}
