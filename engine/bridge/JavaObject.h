#pragma once

#include "engine/core/Value.h"

#include <memory>
#include <string>
#include <string_view>

namespace engine {

class JavaClass;
class JavaInstance;

/// The game's handle to a "Java" object: made by class name, methods called by name with loosely
/// typed arguments. An unknown class or method is logged and gives an empty Value.
class JavaObject {
public:
    /// An empty handle (no instance).
    JavaObject() = default;
    /// Creates an instance of the named class with these constructor arguments.
    explicit JavaObject(std::string_view className, const Args& ctorArgs = {});

    /// True when an instance was made.
    bool valid() const { return mInstance != nullptr; }
    /// The class name asked for.
    const std::string& className() const { return mClassName; }

    /// Calls an instance method.
    Value Call(std::string_view method, const Args& args = {}) const;
    /// Calls a static method of this object's class.
    Value CallStatic(std::string_view method, const Args& args = {}) const;
    /// Reads a static field of this object's class.
    Value GetStatic(std::string_view field) const;

    /// Calls a static method of a class by name, with no instance.
    static Value CallStaticOn(std::string_view className, std::string_view method, const Args& args = {});
    /// Reads a static field of a class by name.
    static Value GetStaticOn(std::string_view className, std::string_view field);

private:
    std::string mClassName;
    std::shared_ptr<JavaClass> mClass;
    std::shared_ptr<JavaInstance> mInstance;
};

}  // namespace engine
