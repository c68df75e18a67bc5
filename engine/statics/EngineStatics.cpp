#include "engine/statics/EngineStatics.h"

#include "engine/bridge/JavaBridge.h"
#include "engine/core/Random.h"
#include "engine/core/RandomSource.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/data/Clock.h"
#include "engine/platform/QuitSignals.h"
#include "engine/platform/Screen.h"
#include "engine/resources/ResourceFolder.h"
#include "engine/resources/Resources.h"
#include "engine/resources/SceneManager.h"
#include "engine/settings/Settings.h"
#include "engine/ui/events/EventSystem.h"

namespace engine {

void ResetEngineStatics()
{
    // The scenes with every object, the component singletons (timers, pools, windows, sounds,
    // routines) among them.
    Runtime::Reset();
    SceneManager::Reset();
    EventSystem::Reset();
    Resources::ClearCache();
    ResourceFolder::SetRoot({});
    Screen::ResetState();
    Time::SetTimeScale(1.0f);
    // The bridge, the settings and what the process was given from outside.
    JavaBridge::ClearClasses();
    JavaBridge::ClearMessages();
    Settings::Global().Clear();
    QuitSignals::ResetForTests();
    Clock::ResetToSystem();
    Random::InitState(0);
    RandomSource::SetGame(nullptr);
    RandomSource::SetCrypto(nullptr);
    RandomSource::SeedGame(0);
}

}  // namespace engine
