#pragma once
#include <functional>
#include <type_traits>

#include "engine/core/Object.h"

namespace engine {

/// Generation handle to an Object of type T: resolves to nullptr once the target is destroyed.
/// Safe to keep across frames; a raw T* is only good for the current call.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* obj) : mHandle(obj ? static_cast<const Object*>(obj)->handle() : Handle{}) {}
    /// Conversion to a Ref of a base type.
    template <class U>
    requires std::is_base_of_v<T, U> Ref(const Ref<U>& other) : mHandle(other.handle()) {}

    /// The target, or nullptr once destroyed (or when never set).
    T* Get() const { return static_cast<T*>(ObjectRegistry::Resolve(mHandle)); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    Handle handle() const { return mHandle; }
    void Reset() { mHandle = {}; }

    template <class U>
    bool operator==(const Ref<U>& o) const
    {
        return mHandle == o.handle();
    }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

private:
    Handle mHandle;
};

}  // namespace engine

template <class T>
struct std::hash<engine::Ref<T>> {
    size_t operator()(const engine::Ref<T>& r) const noexcept
    {
        return (static_cast<size_t>(r.handle().index) << 32) ^ r.handle().generation;
    }
};
