/*
 * Registers the framework's service behaviours with the engine's reflection, after the core types,
 * and does so once however often it is called.
 */
#include "framework/ServicesTypes.h"

#include "engine/reflect/Reflect.h"
#include "framework/GlobalCoroutine.h"
#include "framework/GlobalTick.h"
#include "framework/ObjectPoolManager.h"
#include "framework/ResourceManager.h"
#include "framework/TimerManager.h"

void RegisterServicesTypes()
{
    static bool registered = false;
    if (registered) {
        return;
    }
    // Set before the work starts, so a call made from inside a registration returns at once.
    registered = true;
    engine::RegisterCoreTypes();
    engine::Reflect<GlobalTick>("GlobalTick").Base<engine::Behaviour>();
    engine::Reflect<GlobalCoroutine>("GlobalCoroutine").Base<engine::Behaviour>();
    engine::Reflect<TimerManager>("TimerManager").Base<engine::Behaviour>();
    engine::Reflect<ResourceManager>("ResourceManager").Base<engine::Behaviour>();
    engine::Reflect<ObjectPoolManager>("ObjectPoolManager").Base<engine::Behaviour>();
}
