#include "app/startup/StartupTypes.h"

#include "activities/ActivitiesModule.h"
#include "battle/BattleModule.h"
#include "collection/CollectionModule.h"

#include "data/config/ConfigTypes.h"
#include "data/net/NetTypes.h"
#include "data/player/GameDB.h"
#include "engine/anim/AnimTypes.h"
#include "engine/audio/AudioTypes.h"
#include "engine/core/LayerMask.h"
#include "engine/core/StaticResets.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/statics/EngineStatics.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/scene/RenderTypes.h"
#include "engine/gfx/Sprite.h"
#include "engine/ui/canvas/UiTypes.h"
#include "framework/services/ServicesTypes.h"
#include "framework/sound/SoundTypes.h"
#include "framework/startup/StartupHooks.h"
#include "engine/ui/widgets/LogViewer.h"
#include "app/startup/Main.h"
#include "app/startup/ReporterConfig.h"
#include "framework/ui/WindowTypes.h"
#include "framework/ui/windows/WindowViewTypes.h"
#include "sdk/SdkTypes.h"
#include "hall/screen/HallModule.h"

void RegisterStartupTypes()
{
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    // The game's physics and camera layers, before any template names them: shootable models,
    // the gun overlay, and debris the gun must never keep firing at.
    engine::LayerMask::DefineLayers({{8, "HitTarget"}, {9, "Weapon"}, {10, "Debris"}, {11, "Preview"}});
    // Engine modules first: game types build on their components and asset loaders.
    engine::RegisterUiTypes();
    engine::RegisterAnimTypes();
    engine::RegisterRenderTypes();
    engine::RegisterAudioTypes();
    engine::RegisterPhysicsTypes();
    engine::RegisterPlatformTypes();
    // Each module's reset beside its types, after the modules it builds on: they run last added
    // first, so a module is reset while what it stands on still exists.
    engine::StaticResets& resets = engine::StaticResets::Global();
    resets.Add("engine", &engine::ResetEngineStatics);
    RegisterServicesTypes();
    RegisterSoundTypes();
    resets.Add("framework", &ResetFrameworkStatics);
    RegisterConfigTypes();
    resets.Add("data/config", &ResetConfigStatics);
    RegisterNetTypes();
    resets.Add("data/net", &ResetNetStatics);
    RegisterWindowTypes();
    RegisterWindowViewTypes();
    RegisterSdkTypes();
    resets.Add("sdk", &ResetSdkStatics);
    RegisterCollectionTypes();
    resets.Add("collection", &ResetCollectionStatics);
    RegisterBattleTypes();
    resets.Add("battle", &ResetBattleStatics);
    RegisterHallTypes();
    resets.Add("hall", &ResetHallStatics);
    RegisterActivitiesTypes();
    resets.Add("activities", &ResetActivitiesStatics);
    // The player-data proxies, module by module (each subsystem adds its own line here).
    RegisterPlayerDataProxies();
    // Added after every module whose proxies it holds: the proxies end before their modules reset.
    resets.Add("data/player", &ResetPlayerDataStatics);
    RegisterCollectionProxies();
    RegisterHallProxies();
    RegisterBattleProxies();
    RegisterActivitiesProxies();
    resets.Add("app", &ResetStartupStatics);
    using engine::Reflect;
    Reflect<Main>("Main")
        .Base<engine::Behaviour>()
        .Field("EventSystem", &Main::EventSystem)
        .Field("UICanvas", &Main::UICanvas)
        .Field("EmptyFillIcon", &Main::EmptyFillIcon)
        .Field("InitPanel", &Main::InitPanel);
    Reflect<ReporterConfig>("ReporterConfig").Base<engine::Behaviour>().Field("target", &ReporterConfig::target);
}

void ResetStartupStatics()
{
    Main::SetHooks(DefaultStartupHooks());
}
