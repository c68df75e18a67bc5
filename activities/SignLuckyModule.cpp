/*
 * Three entry points with empty bodies: calling them registers nothing.
 */
#include "activities/SignLuckyModule.h"

void RegisterSignLuckyTypes() {}

void RegisterSignLuckyProxies() {}

void InstallSignLuckyHooks() {}
