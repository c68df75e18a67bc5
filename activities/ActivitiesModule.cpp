/*
 * Passes each start-up stage of the activities on to the feature modules, tasks first, then
 * sign-in and wheel, then the store where it takes part. Resetting covers the leaderboards and the
 * sign-in group.
 */
#include "activities/ActivitiesModule.h"

#include "activities/daily/SignLuckyModule.h"
#include "activities/rank/RankWin.h"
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

void ResetActivitiesStatics()
{
    RankWin::ResetStatics();
    ResetSignLuckyStatics();
}

void InstallActivitiesHooks()
{
    InstallTaskHooks();
    InstallSignLuckyHooks();
    InstallStoreHooks();
}
