/*
 * The default for instances without methods: each name counts as unknown.
 */
#include "engine/bridge/JavaInstance.h"

namespace engine {

bool JavaInstance::Call(std::string_view, const Args&, Value&)
{
    return false;
}

}  // namespace engine
