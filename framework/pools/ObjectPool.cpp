/*
 * Forwards the typed pool's log lines and type names to the engine and singleton helpers, keeping
 * their includes out of the template header.
 */
#include "framework/pools/ObjectPool.h"

#include "engine/core/Debug.h"
#include "framework/services/SingleManger.h"

namespace pool_detail {

void PlatformError(const std::string& line)
{
    engine::Debug::LogError(line);
}

void PlatformWarning(const std::string& line)
{
    engine::Debug::LogWarning(line);
}

std::string FullTypeName(const std::type_info& type)
{
    return singleton_detail::FullTypeName(type);
}

}  // namespace pool_detail
