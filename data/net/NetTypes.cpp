/*
 * Registers the edition and roulette components with the reflection system under their field
 * names, and returns the networking statics to their starting values between runs. Registration
 * happens once per process, whereas the reset can be repeated.
 */
#include "data/net/NetTypes.h"

#include "data/net/DynConfig.h"
#include "data/net/HttpResultCantainer.h"
#include "data/net/HttpViaWebRequest.h"
#include "data/net/LogoAutoSelector.h"
#include "data/net/NetSender.h"
#include "data/net/ObjAutoSelector.h"
#include "data/net/RouletteEnable.h"
#include "data/net/ServerDB.h"
#include "data/net/ServerDef.h"
#include "engine/reflect/Reflect.h"
#include "engine/gfx/Sprite.h"

#include <chrono>

void RegisterNetTypes()
{
    static bool registered = false;
    if (registered) {
        return;
    }
    // Stays set through ResetNetStatics, so registrations outlive a reset.
    registered = true;
    engine::RegisterCoreTypes();
    engine::Reflect<RouletteEnable>("RouletteEnable")
        .Base<engine::Behaviour>()
        .Field("RouletteObj", &RouletteEnable::RouletteObj);
    engine::Reflect<LogoAutoSelector>("LogoAutoSelector")
        .Base<engine::Behaviour>()
        .Field("微光猎手", &LogoAutoSelector::微光猎手)
        .Field("星弧靶场", &LogoAutoSelector::星弧靶场)
        .Field("千羽神射", &LogoAutoSelector::千羽神射);
    engine::Reflect<ObjAutoSelector>("ObjAutoSelector")
        .Base<engine::Behaviour>()
        .Field("Obj", &ObjAutoSelector::Obj)
        .Field("微光猎手", &ObjAutoSelector::微光猎手)
        .Field("星弧靶场", &ObjAutoSelector::星弧靶场)
        .Field("千羽神射", &ObjAutoSelector::千羽神射);
}

// The wait has to come first: a request counts as finished only after its result is queued, so
// once none is in flight, HttpResultCantainer::ResetForTests can drop them all with their
// callbacks unrun. WaitIdle itself delivers nothing.
void ResetNetStatics()
{
    // Requests still on their way must not land in the next run.
    HttpViaWebRequest::WaitIdle(std::chrono::seconds(10));
    if (ServerDB::HasInstance()) ServerDB::Instance().Uninit();
    ServerDB::SetHooks({});
    NetSender::LoginState = NetSender::SenderLoginState::NotLogin;
    // Ends its tick on the global ticker, which the framework's reset clears after this one.
    HttpResultCantainer::ResetForTests();
    ServerDef::ResetForTests();
    DynConfig::ResetForTests();
}
