/*
 * Keeps its object across scene loads, applies the channel setting before the channel start-up,
 * and schedules the preload last.
 */
#include "sdk/SdkManager.h"

#include "engine/core/Object.h"
#include "framework/services/CoroutineUtil.h"
#include "sdk/AdTools.h"

void SdkManager::Start()
{
    engine::Object::DontDestroyOnLoad(gameObject());
    AdTools::ApplyChannelSetting();
    AdTools::InitChannel();
    CoroutineUtil::StartDelayExec(kPreloadDelay, [] { AdTools::Preload(); });
}
