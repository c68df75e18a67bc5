/*
 * Two entry points with empty bodies: calling them registers nothing.
 */
#include "activities/StoreModule.h"

void RegisterStoreTypes() {}

void InstallStoreHooks() {}
