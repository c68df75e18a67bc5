#include "activities/ActivitiesModule.h"

#include "activities/SignLuckyModule.h"
#include "activities/StoreModule.h"
#include "activities/TaskModule.h"

void RegisterActivitiesTypes()
{
    RegisterTaskTypes();
    RegisterSignLuckyTypes();
    RegisterStoreTypes();
}

void RegisterActivitiesProxies()
{
    RegisterTaskProxies();
    RegisterSignLuckyProxies();
}

void InstallActivitiesHooks()
{
    InstallTaskHooks();
    InstallSignLuckyHooks();
    InstallStoreHooks();
}
