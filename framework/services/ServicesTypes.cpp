#include "framework/services/ServicesTypes.h"

#include "engine/reflect/Reflect.h"
#include "framework/services/GlobalCoroutine.h"
#include "framework/services/GlobalTick.h"
#include "framework/pools/ObjectPoolManager.h"
#include "framework/pools/ResourceManager.h"
#include "framework/services/TimerManager.h"

void RegisterServicesTypes()
{
    static bool registered = false;
    if (registered) {
        return;
    }
    registered = true;
    engine::RegisterCoreTypes();
    engine::Reflect<GlobalTick>("GlobalTick").Base<engine::Behaviour>();
    engine::Reflect<GlobalCoroutine>("GlobalCoroutine").Base<engine::Behaviour>();
    engine::Reflect<TimerManager>("TimerManager").Base<engine::Behaviour>();
    engine::Reflect<ResourceManager>("ResourceManager").Base<engine::Behaviour>();
    engine::Reflect<ObjectPoolManager>("ObjectPoolManager").Base<engine::Behaviour>();
}
