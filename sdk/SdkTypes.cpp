#include "sdk/SdkTypes.h"

#include "data/player/SdkProxyFactory.h"
#include "engine/reflect/EnumRegistry.h"
#include "engine/reflect/Reflect.h"
#include "sdk/AdEnable.h"
#include "sdk/SdkManager.h"
#include "sdk/analytics/ExposureStatistics.h"
#include "sdk/analytics/PlayerAnalysisProxy.h"
#include "sdk/mi/MiListener.h"
#include "sdk/video/PlayerPopAdsProxy.h"
#include "sdk/video/PlayerVideoProxy.h"

void RegisterSdkTypes()
{
    static bool done = false;
    if (done) return;
    done = true;
    engine::ReflectEnum<EVideoType>(
        "EVideoType", {{"SignVideo", EVideoType::SignVideo},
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
    Reflect<SdkManager>("SdkManager").Base<engine::Behaviour>();
    Reflect<AdEnable>("AdEnable").Base<engine::Behaviour>().Field("Image", &AdEnable::Image);
    Reflect<MiListener>("MiListener")
        .Base<engine::Behaviour>()
        .Method("OnLoadFinish", &MiListener::OnLoadFinish)
        .Method("OnClose", &MiListener::OnClose)
        .Method("OnError", &MiListener::OnError);
    Reflect<ExposureStatistics>("ExposureStatistics")
        .Base<engine::Behaviour>()
        .Field("ExposureType", &ExposureStatistics::ExposureType);

    SdkProxyFactory::VideoMaker = [] { return std::make_shared<PlayerVideoProxy>(); };
    SdkProxyFactory::AnalysisMaker = [] { return std::make_shared<PlayerAnalysisProxy>(); };
    SdkProxyFactory::PopAdsMaker_ = [] { return std::make_shared<PlayerPopAdsProxy>(); };
}
