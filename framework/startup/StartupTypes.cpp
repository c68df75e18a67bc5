/*
 * Single entry point that registers the reflected types of the engine modules, the framework and
 * the start-up components. It calls each module's own function in dependency order, then describes
 * Main and ReporterConfig itself. A static flag lets later calls return at once, and the work has
 * to be done before scenes using these types are loaded.
 */
#include "framework/startup/StartupTypes.h"

#include "data/config/ConfigTypes.h"
#include "data/net/NetTypes.h"
#include "engine/anim/AnimTypes.h"
#include "engine/audio/AudioTypes.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/RenderTypes.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiTypes.h"
#include "framework/ServicesTypes.h"
#include "framework/sound/SoundTypes.h"
#include "framework/startup/Main.h"
#include "framework/startup/ReporterConfig.h"
#include "framework/ui/WindowTypes.h"
#include "framework/ui/windows/WindowViewTypes.h"
#include "sdk/SdkTypes.h"

void RegisterStartupTypes()
{
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    // Engine modules first: game types build on their components and asset loaders.
    engine::RegisterUiTypes();
    engine::RegisterAnimTypes();
    engine::RegisterRenderTypes();
    // RegisterSoundTypes calls this as well, so it has to tolerate being called twice.
    engine::RegisterAudioTypes();
    engine::RegisterPhysicsTypes();
    RegisterServicesTypes();
    RegisterSoundTypes();
    RegisterConfigTypes();
    RegisterNetTypes();
    RegisterWindowTypes();
    RegisterWindowViewTypes();
    RegisterSdkTypes();
    using engine::Reflect;
    // The quoted names are the keys under which data refers to these members; renaming a member
    // does not require changing its string.
    Reflect<Main>("Main")
        .Base<engine::Behaviour>()
        .Field("EventSystem", &Main::EventSystem)
        .Field("UICanvas", &Main::UICanvas)
        .Field("EmptyFillIcon", &Main::EmptyFillIcon)
        .Field("InitPanel", &Main::InitPanel);
    Reflect<ReporterConfig>("ReporterConfig").Base<engine::Behaviour>().Field("target", &ReporterConfig::target);
}
