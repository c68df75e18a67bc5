/*
 * Registers GetAnimation and three of its fields for reflection once, however often it is called,
 * and passes hook installation on to GetAnimation.
 */
#include "hall/HallModule.h"

#include "engine/reflect/Reflect.h"
#include "hall/GetAnimation.h"

void RegisterHallTypes()
{
    static bool done = false;
    if (done) return;
    done = true;
    using engine::Reflect;
    Reflect<GetAnimation>("GetAnimation")
        .Base<engine::Behaviour>()
        .Field("_goldObj", &GetAnimation::_goldObj)
        .Field("_diamondObj", &GetAnimation::_diamondObj)
        .Field("_effectObj", &GetAnimation::_effectObj);
}

void InstallHallHooks()
{
    GetAnimation::Install();
}
