/*
 * Turns calls by name into virtual calls on host classes and instances. A handle resolves its
 * class once, on construction, and holds shared pointers to the class and the instance; the static
 * helpers search the registry on each call instead. Failures do not throw here: each leads to a
 * warning and an empty Value, so a caller cannot tell a missing method from one that returned
 * nothing.
 */
#include "engine/bridge/JavaObject.h"

#include "engine/bridge/JavaBridge.h"
#include "engine/bridge/JavaClass.h"
#include "engine/bridge/JavaInstance.h"
#include "engine/core/Debug.h"

namespace engine {

namespace {

void ReportMissing(std::string_view what, std::string_view className, std::string_view member)
{
    std::string line = "JavaBridge: no ";
    line += what;
    line += " ";
    line += member;
    line += " in class ";
    line += className;
    Debug::LogWarning(line);
}

}  // namespace

JavaObject::JavaObject(std::string_view className, const Args& ctorArgs)
    : mClassName(className), mClass(JavaBridge::FindClass(className))
{
    // Without a class both pointers stay null, and each later call on the handle warns again.
    if (!mClass) {
        Debug::LogWarning("JavaBridge: class not found: " + mClassName);
        return;
    }
    // A null instance still leaves mClass set, so static calls work on a handle whose valid() is
    // false.
    mInstance = mClass->NewInstance(ctorArgs);
    if (!mInstance) {
        Debug::LogWarning("JavaBridge: no matching constructor in class " + mClassName);
    }
}

Value JavaObject::Call(std::string_view method, const Args& args) const
{
    Value result;
    // A default-constructed handle also ends here, with an empty class name in the warning.
    if (!mInstance) {
        ReportMissing("instance for method", mClassName, method);
        return result;
    }
    if (!mInstance->Call(method, args, result)) {
        ReportMissing("method", mClassName, method);
    }
    return result;
}

Value JavaObject::CallStatic(std::string_view method, const Args& args) const
{
    Value result;
    if (!mClass) {
        ReportMissing("class for static method", mClassName, method);
        return result;
    }
    if (!mClass->CallStatic(method, args, result)) {
        ReportMissing("static method", mClassName, method);
    }
    return result;
}

Value JavaObject::GetStatic(std::string_view field) const
{
    Value result;
    if (!mClass) {
        ReportMissing("class for static field", mClassName, field);
        return result;
    }
    if (!mClass->GetStatic(field, result)) {
        ReportMissing("static field", mClassName, field);
    }
    return result;
}

Value JavaObject::CallStaticOn(std::string_view className, std::string_view method, const Args& args)
{
    Value result;
    // The local shared_ptr keeps the class alive through the call, even if the method unregisters
    // it.
    auto cls = JavaBridge::FindClass(className);
    if (!cls) {
        Debug::LogWarning("JavaBridge: class not found: " + std::string(className));
        return result;
    }
    if (!cls->CallStatic(method, args, result)) {
        ReportMissing("static method", className, method);
    }
    return result;
}

Value JavaObject::GetStaticOn(std::string_view className, std::string_view field)
{
    Value result;
    auto cls = JavaBridge::FindClass(className);
    if (!cls) {
        Debug::LogWarning("JavaBridge: class not found: " + std::string(className));
        return result;
    }
    if (!cls->GetStatic(field, result)) {
        ReportMissing("static field", className, field);
    }
    return result;
}

}  // namespace engine
