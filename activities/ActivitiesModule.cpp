#include "activities/ActivitiesModule.h"

#include "activities/daily/SignLuckyModule.h"
#include "activities/store/StoreModule.h"
#include "activities/task/TaskModule.h"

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
