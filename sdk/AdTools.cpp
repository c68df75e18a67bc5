/*
 * Routes ad calls to one SDK adapter, chosen by a switch on ClientConfig::Channel in each entry
 * point. ApplyChannelSetting can replace that channel from the settings, so it has to run before
 * InitChannel for the setting to decide which SDK starts. ShowVideo then checks the remote switch,
 * the editions without adapter and the test seam, in that order, before it reaches an adapter.
 * Banner calls also keep a shared record of what was last requested. All state is static, so there
 * is one set for the whole program.
 */
#include "sdk/AdTools.h"

#include "data/net/ClientConfig.h"
#include "data/net/DynConfig.h"
#include "engine/core/Debug.h"
#include "engine/settings/Settings.h"
#include "framework/util/CastUtil.h"
#include "sdk/adapters/BelvaneManager.h"
#include "sdk/adapters/CSJManager.h"
#include "sdk/adapters/GDTAndroid.h"
#include "sdk/adapters/GDTAndroidManager.h"
#include "sdk/adapters/GDTManager.h"
#include "sdk/adapters/IlmoManager.h"
#include "sdk/adapters/MeiZuManager.h"
#include "sdk/adapters/OppoManager.h"
#include "sdk/adapters/TriskoAdManager.h"
#include "sdk/adapters/UCManager.h"
#include "sdk/adapters/UMManager.h"
#include "sdk/adapters/VivoManager.h"
#include "sdk/adapters/YLHAdManager.h"
#include "sdk/adapters/YLHGdtManager.h"
#include "sdk/mi/MiManager.h"

namespace {

// Handed out by reference, so the test functions assign straight into the one stored function.
// While it is empty, ShowVideo goes on to the adapters.
AdTools::VideoSeam& Seam()
{
    static AdTools::VideoSeam seam;
    return seam;
}

/// App and slot ids of an edition: settings of that edition ("<Edition>_AppId" and so on).
std::string EditionSetting(const char* what)
{
    return engine::Settings::Global().GetString(ChannelTypeName(ClientConfig::Channel) + "_" + what, "");
}

std::map<int, std::string> OneSlot()
{
    return {{1, EditionSetting("VideoSlotId")}};
}

/// "success" is Success; in the Uc edition "sdk_not_init_success" is IsNotReady; else Error.
AdTextCallback WrapText(AdTools::ResultCallback cb)
{
    // The edition is read when the answer arrives, not when the callback is wrapped. Taking the
    // callback by move leaves the caller's copy unusable afterwards.
    return [cb = std::move(cb)](const std::string& text) {
        if (!cb) return;
        if (text == "success") {
            cb(VideoResult::Success);
        } else if (ClientConfig::Channel == ChannelType::Belvane_Uc && text == "sdk_not_init_success") {
            cb(VideoResult::IsNotReady);
        } else {
            cb(VideoResult::Error);
        }
    };
}

bool AdsEnabled()
{
    return DynConfig::IsAdEnable();
}

const char* Flag(bool on)
{
    return on ? "True" : "False";
}

bool HasBannerAdapter()
{
    return ClientConfig::Channel == ChannelType::RaveloTT || ClientConfig::Channel == ChannelType::RaveloGDT;
}

}  // namespace

// These editions get Success from ShowVideo without any video call. An edition missing both here
// and in ShowVideo's switch ends in its default case, with the same answer.
bool AdTools::HasNoAdapter(ChannelType channel)
{
    switch (channel) {
    case ChannelType::Dev:
    case ChannelType::RaveloTT_FC:
    case ChannelType::RaveloTT_BL:
    case ChannelType::RaveloTT_ZF:
    case ChannelType::RaveloKS: return true;
    default: return false;
    }
}

void AdTools::ShowVideo(EVideoType type, ResultCallback resultCb, ParamCallback paramCb)
{
    // Answering Success lets the caller carry on as after a watched video. This check comes before
    // the seam, so a test seam is not reached with ads off or in an edition without adapter.
    if (!AdsEnabled() || HasNoAdapter(ClientConfig::Channel)) {
        if (resultCb) resultCb(VideoResult::Success);
        return;
    }
    if (Seam()) {
        // The seam gets the callbacks unwrapped and so answers with a VideoResult, not with text.
        Seam()(type, std::move(resultCb), std::move(paramCb));
        return;
    }
    const int kind = static_cast<int>(type);
    // Adapters that report text get the callback through WrapText; Belvane, CSJ and Vivo take it
    // as it is. Of the adapters, only Vivo receives paramCb.
    switch (ClientConfig::Channel) {
    case ChannelType::Belvane: BelvaneManager::PlayVideo(std::to_string(kind), resultCb); break;
    case ChannelType::YouLiangHui: GDTManager::PlayVideo(kind, WrapText(std::move(resultCb))); break;
    case ChannelType::RaveloTT:
    case ChannelType::RaveloGDT: CSJManager::PlayVideo(resultCb); break;
    case ChannelType::Ilmo: IlmoManager::PlayVideo(kind, WrapText(std::move(resultCb))); break;
    case ChannelType::Belvane_Vivo: VivoManager::PlayVideo(resultCb, paramCb); break;
    case ChannelType::Belvane_Oppo: OppoManager::PlayVideo(WrapText(std::move(resultCb))); break;
    case ChannelType::Belvane_Meizu: MeiZuManager::PlayVideo(WrapText(std::move(resultCb))); break;
    case ChannelType::Belvane_Mi: MiManager::PlayVideo(WrapText(std::move(resultCb))); break;
    case ChannelType::Belvane_Uc: UCManager::PlayVideo(WrapText(std::move(resultCb))); break;
    case ChannelType::Zentrel: TriskoAdManager::PlayVideo(WrapText(std::move(resultCb))); break;
    case ChannelType::YouLiangHuiAndroid: YLHAdManager::PlayVideo(kind, WrapText(std::move(resultCb))); break;
    default:
        if (resultCb) resultCb(VideoResult::Success);
        break;
    }
}

// Editions not listed here do nothing, including some that can play videos, such as Belvane and
// RaveloTT.
void AdTools::Preload()
{
    switch (ClientConfig::Channel) {
    case ChannelType::YouLiangHui: GDTManager::PreloadVideo(); break;
    case ChannelType::Ilmo: IlmoManager::PreloadVideo(); break;
    case ChannelType::Belvane_Vivo: VivoManager::PreloadVideo(); break;
    case ChannelType::Belvane_Oppo: OppoManager::PreloadVideo(); break;
    case ChannelType::Belvane_Meizu: MeiZuManager::PreloadVideo(); break;
    case ChannelType::Belvane_Mi: MiManager::PreloadVideo(); break;
    case ChannelType::Belvane_Uc: UCManager::PreloadVideo(); break;
    case ChannelType::YouLiangHuiAndroid: YLHAdManager::PreloadVideo(); break;
    default: break;
    }
}

void AdTools::ShowBanner(EBannerType type)
{
    const bool enabled = AdsEnabled();
    engine::Debug::Log(std::string("ShowBanner ") + Flag(enabled) + "   " + EBannerTypeName(type));
    // With ads off the request is logged but not recorded, so the banner state stays as it was.
    if (!enabled) return;
    if (HasBannerAdapter()) CSJManager::ShowBanner(type);
    // Recorded in every edition while ads are on, also where no banner adapter was called.
    _isBannerShow = true;
    _savedShowedBannerType = type;
}

void AdTools::HideBanner(EBannerType type)
{
    const bool enabled = AdsEnabled();
    engine::Debug::Log(std::string("HideBanner ") + Flag(enabled) + "   " + EBannerTypeName(type));
    if (!enabled) return;
    _isBannerShow = false;
    _savedShowedBannerType = EBannerType::Any;
}

// Depends on the edition alone: neither the remote switch nor the recorded banner state is
// consulted.
void AdTools::ReloadBanner()
{
    if (HasBannerAdapter()) CSJManager::ReloadBanner();
}

void AdTools::InitChannel()
{
    switch (ClientConfig::Channel) {
    case ChannelType::Belvane: BelvaneManager::Init(); break;
    case ChannelType::YouLiangHui: GDTManager::Init(EditionSetting("AppId"), OneSlot()); break;
    case ChannelType::RaveloTT:
        CSJManager::Init(EditionSetting("AppId"), EditionSetting("VideoSlotId"), EditionSetting("BannerSlotId"));
        UMManager::Init();
        break;
    // Starts two ad SDKs, the GDT one first, yet ShowVideo and ShowBanner use CSJManager in this
    // edition.
    case ChannelType::RaveloGDT:
        GDTAndroidManager::Init();
        GDTAndroid::START_APP();
        CSJManager::Init(EditionSetting("AppId"), EditionSetting("VideoSlotId"), EditionSetting("BannerSlotId"));
        UMManager::Init();
        break;
    case ChannelType::Ilmo: IlmoManager::Init(OneSlot()); break;
    case ChannelType::Belvane_Vivo: VivoManager::Init(); break;
    case ChannelType::Belvane_Meizu: MeiZuManager::Init(); break;
    case ChannelType::Belvane_Mi: MiManager::Init(); break;
    case ChannelType::Belvane_Uc: UCManager::Init(); break;
    case ChannelType::Zentrel: TriskoAdManager::Init(); break;
    // YLHGdtManager is started before YLHAdManager, the one that plays and preloads videos here.
    case ChannelType::YouLiangHuiAndroid:
        YLHGdtManager::Init();
        YLHAdManager::Init(EditionSetting("AppId"), OneSlot());
        break;
    default: break;  // Dev, the RaveloTT variants without SDK, RaveloKS and Oppo start nothing
    }
}

ChannelType AdTools::ChannelFromSettings(ChannelType fallback)
{
    const engine::Settings& settings = engine::Settings::Global();
    if (!settings.Has("Channel")) return fallback;
    const std::string text = settings.GetChecked("Channel");
    // Text that is no number is meant to come out as -1, which fails the range check and leads on
    // to the search by name.
    const int number = CastUtil::ParseInt(text, -1);
    if (number >= 0 && number <= 16) return static_cast<ChannelType>(number);
    // Names must match exactly, including case. The limit of 16 stands here and in the check
    // above; an edition with a higher value is not found unless both are raised.
    for (int i = 0; i <= 16; ++i) {
        if (ChannelTypeName(static_cast<ChannelType>(i)) == text) return static_cast<ChannelType>(i);
    }
    engine::Debug::LogWarning("[AdTools] unknown edition in the setting Channel; keeping " + ChannelTypeName(fallback));
    return fallback;
}

void AdTools::ApplyChannelSetting()
{
    // The present channel is its own fallback, so an unset or unknown setting changes nothing.
    ClientConfig::Channel = ChannelFromSettings(ClientConfig::Channel);
}

void AdTools::SetVideoSeamForTests(VideoSeam seam)
{
    Seam() = std::move(seam);
}

// ClientConfig::Channel is not reset, so a test that changes the edition has to put it back
// itself.
void AdTools::ResetForTests()
{
    _isBannerShow = false;
    _savedShowedBannerType = EBannerType::Any;
    Seam() = nullptr;
    PlaceholderAnswer::Set("");
}
