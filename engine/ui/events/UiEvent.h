#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <typeindex>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace engine {

/// Identity of one listener of a UiEvent (0 is never used).
using ListenerId = uint64_t;

/// A list of callbacks raised by UI controls (onClick, onValueChanged...).
///
/// Listeners are removable by the id AddListener returned, or, for bound member functions, by the
/// same object and member again. Listeners bound to an engine Object are skipped once it is gone.
/// Invoke is safe against listeners that add or remove listeners, or destroy the owner of the
/// event, while it runs: it walks a snapshot and skips listeners removed in the meantime.
template <class... A>
class UiEvent {
public:
    using Fn = std::function<void(A...)>;

    UiEvent() : mState(std::make_shared<State>()) {}
    UiEvent(const UiEvent&) = delete;
    UiEvent& operator=(const UiEvent&) = delete;

    /// Adds a callback; returns its id for RemoveListener.
    ListenerId AddListener(Fn fn) { return Add(std::move(fn), nullptr, {}, MethodKeyData{}); }

    /// Adds obj->method; the pair identifies the listener for RemoveListener(obj, method).
    template <class C, class M>
    requires std::is_member_function_pointer_v<M> ListenerId AddListener(C* obj, M method)
    {
        Ref<Object> owner;
        if constexpr (std::is_base_of_v<Object, C>) owner = Ref<Object>(static_cast<Object*>(obj));
        Fn fn = [obj, method](A... args) { (obj->*method)(args...); };
        return Add(std::move(fn), obj, owner, MethodKey(method));
    }

    /// Removes the listener with that id; false when unknown.
    bool RemoveListener(ListenerId id)
    {
        auto& ls = mState->listeners;
        auto it = std::find_if(ls.begin(), ls.end(), [&](const Entry& e) { return e.id == id; });
        if (it == ls.end()) return false;
        ls.erase(it);
        return true;
    }

    /// Removes every listener added as obj->method.
    template <class C, class M>
    requires std::is_member_function_pointer_v<M>
    bool RemoveListener(C* obj, M method)
    {
        auto key = MethodKey(method);
        auto& ls = mState->listeners;
        auto n = ls.size();
        std::erase_if(ls, [&](const Entry& e) { return e.target == static_cast<const void*>(obj) && e.method == key; });
        return ls.size() != n;
    }

    void RemoveAllListeners() { mState->listeners.clear(); }

    /// Calls every listener in the order they were added.
    void Invoke(A... args) const
    {
        std::shared_ptr<State> state = mState;  // keeps the list alive if the owner dies meanwhile
        if (state->listeners.empty()) return;
        std::vector<ListenerId> ids;
        ids.reserve(state->listeners.size());
        for (const auto& e : state->listeners) ids.push_back(e.id);
        for (ListenerId id : ids) {
            auto it =
                std::find_if(state->listeners.begin(), state->listeners.end(), [&](const Entry& e) { return e.id == id; });
            if (it == state->listeners.end()) continue;  // removed by an earlier listener
            if (it->bound && !it->owner) continue;       // its object was destroyed
            Fn fn = it->fn;                              // the entry may go during the call
            fn(args...);
        }
    }

private:
    // Identity of a member function pointer: its type and its bytes (member pointers are plain data).
    struct MethodKeyData {
        std::type_index type = std::type_index(typeid(void));
        std::array<unsigned char, 32> bytes{};
        friend bool operator==(const MethodKeyData& x, const MethodKeyData& y)
        {
            return x.type == y.type && x.bytes == y.bytes;
        }
    };
    struct Entry {
        ListenerId id;
        Fn fn;
        const void* target;
        Ref<Object> owner;
        bool bound;
        MethodKeyData method;
    };
    struct State {
        std::vector<Entry> listeners;
        ListenerId next = 1;
    };

    template <class M>
    static MethodKeyData MethodKey(M method)
    {
        static_assert(sizeof(M) <= 32);
        MethodKeyData k;
        k.type = std::type_index(typeid(M));
        std::memcpy(k.bytes.data(), &method, sizeof(M));
        return k;
    }

    ListenerId Add(Fn fn, const void* target, Ref<Object> owner, MethodKeyData method)
    {
        ListenerId id = mState->next++;
        bool bound = static_cast<bool>(owner.handle());
        mState->listeners.push_back(Entry{id, std::move(fn), target, owner, bound, std::move(method)});
        return id;
    }

    std::shared_ptr<State> mState;
};

}  // namespace engine
