#include "activities/TaskModule.h"

void RegisterTaskTypes() {}

void RegisterTaskProxies() {}

void InstallTaskHooks() {}
