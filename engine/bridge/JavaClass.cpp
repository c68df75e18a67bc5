/*
 * Supplies the defaults for host classes: without overrides, no constructor matches and no static
 * method or field is found.
 */
#include "engine/bridge/JavaClass.h"

#include "engine/bridge/JavaInstance.h"

namespace engine {

std::shared_ptr<JavaInstance> JavaClass::NewInstance(const Args&)
{
    return nullptr;
}

bool JavaClass::CallStatic(std::string_view, const Args&, Value&)
{
    return false;
}

bool JavaClass::GetStatic(std::string_view, Value&)
{
    return false;
}

}  // namespace engine
