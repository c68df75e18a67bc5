/*
 * Holds the two process-wide steps of the framework's services: making the component types known
 * by name, and putting static state back to its start. The two are independent: the reset leaves
 * the registration flag alone, so types stay registered across resets and a later registration
 * call does nothing. A new service with static state needs its own line in the reset, or its old
 * state carries over into the next start.
 */
#include "framework/services/ServicesTypes.h"

#include "engine/reflect/Reflect.h"
#include "framework/pools/ObjectPoolManager.h"
#include "framework/pools/ResourceManager.h"
#include "framework/services/EventManger.h"
#include "framework/services/GlobalCoroutine.h"
#include "framework/services/GlobalTick.h"
#include "framework/services/Log.h"
#include "framework/services/PendingGrants.h"
#include "framework/services/TimerManager.h"
#include "framework/sound/SoundHooks.h"
#include "framework/tick/GlobalTicker.h"
#include "framework/ui/UITools.h"
#include "framework/util/FilterWordUtil.h"
#include "framework/util/LanguageUtil.h"
#include "framework/util/NativeUtil.h"
#include "framework/util/SaveFailures.h"
#include "framework/util/StorageUtil.h"

void RegisterServicesTypes()
{
    static bool registered = false;
    if (registered) {
        return;
    }
    // Set before the work, so a call made during registration returns at once instead of
    // registering twice.
    registered = true;
    engine::RegisterCoreTypes();
    engine::Reflect<GlobalTick>("GlobalTick").Base<engine::Behaviour>();
    engine::Reflect<GlobalCoroutine>("GlobalCoroutine").Base<engine::Behaviour>();
    engine::Reflect<TimerManager>("TimerManager").Base<engine::Behaviour>();
    engine::Reflect<ResourceManager>("ResourceManager").Base<engine::Behaviour>();
    engine::Reflect<ObjectPoolManager>("ObjectPoolManager").Base<engine::Behaviour>();
}

void ResetFrameworkStatics()
{
    EventManger::Instance().Uninit();
    // Drops the pending rewards uncredited; SettleAll() would run each grant here, in the middle
    // of the reset.
    PendingGrants::Clear();
    // Before the engine's reset: the queued icons go back to their pool while it still exists.
    UITools::ResetState();
    UITools::EmptyIcon.reset();
    SoundHooks::Reset();
    FilterWordUtil::Reset();
    // Takes the table away from LanguageUtil, so one has to be set again after a reset.
    LanguageUtil::SetTable(nullptr);
    Tessel::GameTick::GlobalTicker::Instance().Clear();
    NativeUtil::ResetForTests();
    StorageUtil::ResetKeyReportForTests();
    SaveFailures::ResetForTests();
    // Comes last, so lines logged by the steps above still reach the installed sink.
    Log::SetSink(nullptr);
}
