/*
 * Makes the layer's components and the video enum known to the engine's reflection under text
 * names, and hands its player-data proxies to GameDB. One guarded call does both; the proxy step
 * can also be called alone. A separate reset returns the layer's static state to its start but
 * leaves the registrations in place, because the guard flag is local to the registering function.
 */
#include "sdk/SdkTypes.h"

#include "data/player/GameDB.h"
#include "engine/reflect/EnumRegistry.h"
#include "engine/reflect/Reflect.h"
#include "sdk/AdEnable.h"
#include "sdk/AdTools.h"
#include "sdk/SdkManager.h"
#include "sdk/analytics/ExposureStatistics.h"
#include "sdk/analytics/Fennick.h"
#include "sdk/analytics/PlayerAnalysisProxy.h"
#include "sdk/mi/MiListener.h"
#include "sdk/mi/MiManager.h"
#include "sdk/video/MultipleRollingBtn.h"
#include "sdk/video/MultipleRollingItem.h"
#include "sdk/video/PlayerPopAdsProxy.h"
#include "sdk/video/PlayerVideoProxy.h"

void RegisterSdkTypes()
{
    static bool done = false;
    if (done) return;
    // Set before the work starts, so a nested call would return at once instead of registering
    // twice.
    done = true;
    // Each enumerator of EVideoType has its pair here. The text is a literal of its own, so a new
    // enumerator needs a new entry, and renaming one in C++ leaves the registered text as it was.
    engine::ReflectEnum<EVideoType>("EVideoType", {{"SignVideo", EVideoType::SignVideo},
                                                   {"LuckyVideo", EVideoType::LuckyVideo},
                                                   {"FreeGun", EVideoType::FreeGun},
                                                   {"FreeUpGun", EVideoType::FreeUpGun},
                                                   {"Offline", EVideoType::Offline},
                                                   {"SpeedUp", EVideoType::SpeedUp},
                                                   {"GunUnlock", EVideoType::GunUnlock},
                                                   {"Supply", EVideoType::Supply},
                                                   {"LevelUp", EVideoType::LevelUp},
                                                   {"Challenge", EVideoType::Challenge},
                                                   {"ExchangeGold", EVideoType::ExchangeGold},
                                                   {"ReviveVideo", EVideoType::ReviveVideo},
                                                   {"StageReward", EVideoType::StageReward},
                                                   {"ChallengeReward", EVideoType::ChallengeReward},
                                                   {"PopAd", EVideoType::PopAd},
                                                   {"ChallengeReviveVideo", EVideoType::ChallengeReviveVideo},
                                                   {"OpenBoxVideo", EVideoType::OpenBoxVideo},
                                                   {"BattleAssistanceVideo", EVideoType::BattleAssistanceVideo},
                                                   {"PendantBox", EVideoType::PendantBox},
                                                   {"PendantBoxExtra", EVideoType::PendantBoxExtra}});
    using engine::Reflect;
    // Only the base is registered: the one data member, kPreloadDelay, is a compile-time constant
    // and not a per-object field.
    Reflect<SdkManager>("SdkManager").Base<engine::Behaviour>();
    Reflect<AdEnable>("AdEnable").Base<engine::Behaviour>().Field("Image", &AdEnable::Image);
    // The adapter's three outcomes are registered as methods, so they can be reached by these
    // names; the texts must stay equal to what callers use.
    Reflect<MiListener>("MiListener")
        .Base<engine::Behaviour>()
        .Method("OnLoadFinish", &MiListener::OnLoadFinish)
        .Method("OnClose", &MiListener::OnClose)
        .Method("OnError", &MiListener::OnError);
    // The kind has to be set per object. Left at its default, SignVideo, OnEnable returns without
    // a report.
    Reflect<ExposureStatistics>("ExposureStatistics")
        .Base<engine::Behaviour>()
        .Field("ExposureType", &ExposureStatistics::ExposureType);

    using B = MultipleRollingBtn;
    // Every entry binds a text name to a member pointer. The names are used exactly as spelled,
    // "BtnBlinkdAni" included, so changing one breaks whatever looks the field up by that text.
    Reflect<MultipleRollingBtn>("MultipleRollingBtn")
        .Base<engine::Behaviour>()
        .Field("RewardBtn", &B::RewardBtn)
        .Field("RewardBtnCanvasGroup", &B::RewardBtnCanvasGroup)
        .Field("MultipleScroll", &B::MultipleScroll)
        .Field("BtnBlinkdAni", &B::BtnBlinkdAni)
        .Field("State1CanvasGroup", &B::State1CanvasGroup)
        .Field("State2CanvasGroup", &B::State2CanvasGroup)
        .Field("State3CanvasGroup", &B::State3CanvasGroup)
        .Field("Reward1Image", &B::Reward1Image)
        .Field("Reward2Image", &B::Reward2Image)
        .Field("Reward1Text", &B::Reward1Text)
        .Field("Reward2Text", &B::Reward2Text)
        .Field("MultipleText", &B::MultipleText)
        .Field("Reward1TextRectTransform", &B::Reward1TextRectTransform)
        .Field("Reward1ImageRectTransform", &B::Reward1ImageRectTransform)
        .Field("Reward2TextCanvasGroup", &B::Reward2TextCanvasGroup)
        .Field("Reward2ImageCanvasGroup", &B::Reward2ImageCanvasGroup);
    Reflect<MultipleRollingItem>("MultipleRollingItem")
        .Base<engine::Behaviour>()
        .Field("MultipleText", &MultipleRollingItem::MultipleText)
        .Method("ScrollCellIndex", &MultipleRollingItem::ScrollCellIndex);

    // Runs under the same guard, so repeated calls of this function register the proxies once.
    RegisterSdkProxies();
}

// Has no guard of its own: a direct call passes all three to GameDB again, even after
// RegisterSdkTypes has run.
void RegisterSdkProxies()
{
    GameDB::RegisterProxy(&GameDB::PlayerVideoProxy);
    GameDB::RegisterProxy(&GameDB::PlayerAnalysisProxy);
    GameDB::RegisterProxy(&GameDB::PlayerPopAdsProxy);
}

// Touches static state only. The strip list is cleared directly, while the other three classes
// reset themselves.
void ResetSdkStatics()
{
    AdTools::ResetForTests();
    MiManager::ResetForTests();
    Fennick::ResetForTests();
    MultipleRollingBtn::RandomMultipleList.clear();
}
