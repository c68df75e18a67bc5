/*
 * Supplies the parts of the singleton templates that do not depend on T: readable type names, used
 * in the error line and as the name of a manager's object, and the report of a second
 * construction.
 */
#include "framework/services/SingleManger.h"

#include "engine/core/Debug.h"

#include <cxxabi.h>

#include <cstdlib>

namespace singleton_detail {

std::string FullTypeName(const std::type_info& type)
{
    int status = 0;
    // The returned text is allocated with malloc and has to be freed here. On failure the raw type
    // name is used instead, and free accepts the null pointer.
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = (status == 0 && demangled) ? demangled : type.name();
    std::free(demangled);
    return name;
}

std::string ShortTypeName(const std::type_info& type)
{
    std::string name = FullTypeName(type);
    // Strip template arguments before looking for the last scope.
    std::string base = name.substr(0, name.find('<'));
    // For "ns::Box<a::B>" the search runs on "ns::Box" and finds the scope at 2, so the result is
    // "Box<a::B>". Searching the full name would stop at the scope inside the argument and give
    // "B>".
    size_t scope = base.rfind("::");
    return scope == std::string::npos ? name : name.substr(scope + 2);
}

void ReportSecondInstance(const std::string& typeName)
{
    // Only logs; the second object is still constructed, and the stored instance stays the first
    // one.
    engine::Debug::LogError("This " + typeName + " Singleton Instance is not null !!!");
}

}  // namespace singleton_detail
