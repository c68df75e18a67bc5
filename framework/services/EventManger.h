#pragma once

#include "engine/core/Value.h"
#include "framework/services/SingleManger.h"

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

/// An event handler with identity: two handlers are equal when they are the same operation bound
/// to the same object, so a listener can unregister exactly what it registered.
class EventFunc {
public:
    EventFunc() = default;

    /// A member function bound to its object; equal to every other binding of the same pair.
    template <class C>
    EventFunc(C* object, void (C::*method)(const engine::Args&))
        : mObject(object), mInvoke(&InvokeMember<C>), mEquals(&EqualsMember<C>)
    {
        static_assert(sizeof(method) <= sizeof(mMethod), "member pointer too large");
        std::memcpy(mMethod, &method, sizeof(method));
    }

    /// A member function that ignores the arguments.
    template <class C>
    EventFunc(C* object, void (C::*method)()) : mObject(object), mInvoke(&InvokeMember0<C>), mEquals(&EqualsMember0<C>)
    {
        static_assert(sizeof(method) <= sizeof(mMethod), "member pointer too large");
        std::memcpy(mMethod, &method, sizeof(method));
    }

    /// A free function; its identity is the function.
    EventFunc(void (*function)(const engine::Args&));

    /// Any callable; its identity is the (owner, tag) pair given here, not the callable.
    static EventFunc Keyed(const void* owner, int tag, std::function<void(const engine::Args&)> fn);

    /// Calls the handler; an empty handler does nothing.
    void operator()(const engine::Args& args) const;

    /// Same operation bound to the same object.
    bool operator==(const EventFunc& other) const;

    /// False for a default-constructed handler.
    explicit operator bool() const { return mInvoke != nullptr; }

    /// The bound object (or owner of a keyed handler); nullptr for free functions.
    const void* target() const { return mObject; }

private:
    using Invoker = void (*)(const EventFunc&, const engine::Args&);
    using Comparer = bool (*)(const EventFunc&, const EventFunc&);

    template <class C>
    static void InvokeMember(const EventFunc& self, const engine::Args& args)
    {
        void (C::*method)(const engine::Args&);
        std::memcpy(&method, self.mMethod, sizeof(method));
        (static_cast<C*>(const_cast<void*>(self.mObject))->*method)(args);
    }
    template <class C>
    static bool EqualsMember(const EventFunc& a, const EventFunc& b)
    {
        void (C::*ma)(const engine::Args&);
        void (C::*mb)(const engine::Args&);
        std::memcpy(&ma, a.mMethod, sizeof(ma));
        std::memcpy(&mb, b.mMethod, sizeof(mb));
        return ma == mb;
    }
    template <class C>
    static void InvokeMember0(const EventFunc& self, const engine::Args&)
    {
        void (C::*method)();
        std::memcpy(&method, self.mMethod, sizeof(method));
        (static_cast<C*>(const_cast<void*>(self.mObject))->*method)();
    }
    template <class C>
    static bool EqualsMember0(const EventFunc& a, const EventFunc& b)
    {
        void (C::*ma)();
        void (C::*mb)();
        std::memcpy(&ma, a.mMethod, sizeof(ma));
        std::memcpy(&mb, b.mMethod, sizeof(mb));
        return ma == mb;
    }
    static void InvokeFree(const EventFunc& self, const engine::Args& args);
    static bool EqualsFree(const EventFunc& a, const EventFunc& b);
    static void InvokeKeyed(const EventFunc& self, const engine::Args& args);
    static bool EqualsKeyed(const EventFunc& a, const EventFunc& b);

    const void* mObject = nullptr;
    alignas(void*) unsigned char mMethod[2 * sizeof(void*)] = {};
    void (*mFree)(const engine::Args&) = nullptr;
    int mTag = 0;
    // Shared so that copies taken during a raise stay callable if the registration goes away.
    std::shared_ptr<const std::function<void(const engine::Args&)>> mCallable;
    Invoker mInvoke = nullptr;
    Comparer mEquals = nullptr;
};

/// The named-event bus: handlers per event name, called synchronously in registration order.
class EventManger : public SingleManger<EventManger> {
public:
    using HandlerList = std::vector<EventFunc>;

    /// Appends the handler to the name's list (created on first use); no duplicate check.
    void Register(std::string_view evtName, EventFunc func);
    /// Removes the first equal handler; drops the name once its list is empty. Unknown is ignored.
    void Unregister(std::string_view evtName, const EventFunc& func);
    /// Calls the name's handlers over the live list: handlers added during the raise are called
    /// in it; removing one at or before the current position makes the next one be skipped.
    void Trigger(std::string_view evtName, const engine::Args& param = {});

    /// True while the name has at least one handler.
    bool HasEvent(std::string_view evtName) const;
    /// Number of registrations under the name (0 when absent).
    int HandlerCount(std::string_view evtName) const;
    /// Number of names with handlers.
    int EventCount() const { return static_cast<int>(mCacheList.size()); }

    void Init() override;
    using SingleManger<EventManger>::Init;
    /// Forgets every registration.
    void Uninit() override;

private:
    // Lists are shared so that a raise keeps walking its list even if the name is dropped
    // (and perhaps re-created) by a handler in the middle of it.
    std::map<std::string, std::shared_ptr<HandlerList>, std::less<>> mCacheList;
};
