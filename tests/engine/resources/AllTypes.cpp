#include "AllTypes.h"

#include "engine/reflect/TypeRegistry.h"

namespace restest {

// Each module's registration function joins here as it appears (UI, animator, physics, game code),
// so that the content check knows every type the real resources use.
void RegisterAllTypesForContentChecks() { engine::RegisterCoreTypes(); }

}  // namespace restest
