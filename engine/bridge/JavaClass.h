#pragma once

#include "engine/core/Value.h"

#include <memory>
#include <string>
#include <string_view>

namespace engine {

class JavaInstance;

/// A "Java" class of the phone build, implemented in C++ by the host and found by class name.
/// Calls are loosely typed: arguments and results are engine::Value. Held by shared_ptr.
class JavaClass : public std::enable_shared_from_this<JavaClass> {
public:
    explicit JavaClass(std::string className) : mClassName(std::move(className)) {}
    virtual ~JavaClass() = default;

    /// Full class name ("com.example.Tools").
    const std::string& className() const { return mClassName; }

    /// Makes an instance; nullptr when the class has no constructor taking these arguments.
    virtual std::shared_ptr<JavaInstance> NewInstance(const Args& args);
    /// Calls a static method; false when there is no such method (result left untouched).
    virtual bool CallStatic(std::string_view method, const Args& args, Value& result);
    /// Reads a static field; false when there is no such field.
    virtual bool GetStatic(std::string_view field, Value& result);

private:
    std::string mClassName;
};

}  // namespace engine
