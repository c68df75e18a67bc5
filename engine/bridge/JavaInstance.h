#pragma once

#include "engine/core/Value.h"

#include <memory>
#include <string_view>

namespace engine {

class JavaClass;

/// An instance of a host-implemented JavaClass; keeps its class alive.
class JavaInstance {
public:
    explicit JavaInstance(std::shared_ptr<JavaClass> owner) : mClass(std::move(owner)) {}
    virtual ~JavaInstance() = default;

    /// The class this instance belongs to.
    JavaClass& javaClass() const { return *mClass; }

    /// Calls an instance method; false when there is no such method (result left untouched).
    virtual bool Call(std::string_view method, const Args& args, Value& result);

private:
    std::shared_ptr<JavaClass> mClass;
};

}  // namespace engine
