#pragma once

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>

namespace singleton_detail {
/// The unqualified C++ name of a type ("TimerManager", "IconLoadItem").
std::string ShortTypeName(const std::type_info& type);
/// The qualified C++ name of a type ("ns::Outer::Item").
std::string FullTypeName(const std::type_info& type);
/// Writes a line to the platform error log.
void ReportSecondInstance(const std::string& typeName);
}  // namespace singleton_detail

/// Base of the plain-object managers: one lazily made instance of T for the whole run.
template <class T>
class SingleManger {
public:
    /// The one T, made with its parameterless constructor on first access.
    static T& Instance()
    {
        if (!sInstance) {
            sInstance = new T();
        }
        return *sInstance;
    }

    /// True once the instance exists.
    static bool HasInstance() { return sInstance != nullptr; }

    virtual ~SingleManger() = default;

    /// Starts the manager.
    virtual void Init() = 0;
    /// Stores the completion callback; derived managers that start over several frames call it.
    virtual void Init(std::function<void(bool)> callBack) { mCallBack = std::move(callBack); }
    /// Stops the manager.
    virtual void Uninit() = 0;

protected:
    SingleManger()
    {
        // Only a second, direct construction can see a stored instance: Instance() stores after
        // the constructor has returned.
        if (sInstance) {
            singleton_detail::ReportSecondInstance(singleton_detail::ShortTypeName(typeid(T)));
        }
    }

    std::function<void(bool)> mCallBack;

private:
    static inline T* sInstance = nullptr;
};
