/*
 * Implements comparable event handlers and the bus that calls them by name. An EventFunc carries a
 * pair of function pointers, one to invoke and one to compare, chosen when it is built, so free,
 * member and keyed handlers share one type without virtual calls. The bus keeps a handler list per
 * name, which Register creates, Unregister drops once empty and Trigger walks by index.
 */
#include "framework/services/EventManger.h"

EventFunc::EventFunc(void (*function)(const engine::Args&))
    : mFree(function), mInvoke(function ? &InvokeFree : nullptr), mEquals(&EqualsFree)
{
}

EventFunc EventFunc::Keyed(const void* owner, int tag, std::function<void(const engine::Args&)> fn)
{
    EventFunc f;
    f.mObject = owner;
    f.mTag = tag;
    f.mCallable = std::make_shared<const std::function<void(const engine::Args&)>>(std::move(fn));
    f.mInvoke = &InvokeKeyed;
    f.mEquals = &EqualsKeyed;
    return f;
}

void EventFunc::operator()(const engine::Args& args) const
{
    if (mInvoke) {
        mInvoke(*this, args);
    }
}

bool EventFunc::operator==(const EventFunc& other) const
{
    // Matching pointers prove both handlers are of the same kind, so the comparer below reads
    // fields that both have filled in.
    if (mInvoke != other.mInvoke || mEquals != other.mEquals) {
        return false;
    }
    // Two default handlers are equal; returning here also avoids calling their null mEquals.
    if (!mInvoke) {
        return true;
    }
    return mObject == other.mObject && mEquals(*this, other);
}

void EventFunc::InvokeFree(const EventFunc& self, const engine::Args& args)
{
    self.mFree(args);
}

bool EventFunc::EqualsFree(const EventFunc& a, const EventFunc& b)
{
    return a.mFree == b.mFree;
}

void EventFunc::InvokeKeyed(const EventFunc& self, const engine::Args& args)
{
    // A keyed handler built from an empty callable still tests true as a bool, but invoking it
    // does nothing.
    if (self.mCallable && *self.mCallable) {
        (*self.mCallable)(args);
    }
}

bool EventFunc::EqualsKeyed(const EventFunc& a, const EventFunc& b)
{
    return a.mTag == b.mTag;
}

void EventManger::Register(std::string_view evtName, EventFunc func)
{
    auto it = mCacheList.find(evtName);
    if (it == mCacheList.end()) {
        it = mCacheList.emplace(std::string(evtName), std::make_shared<HandlerList>()).first;
    }
    it->second->push_back(std::move(func));
}

void EventManger::Unregister(std::string_view evtName, const EventFunc& func)
{
    auto it = mCacheList.find(evtName);
    if (it == mCacheList.end()) {
        return;
    }
    HandlerList& list = *it->second;
    // A handler registered twice needs two calls to be fully removed.
    for (auto h = list.begin(); h != list.end(); ++h) {
        if (*h == func) {
            list.erase(h);
            break;
        }
    }
    // HasEvent tests only for the name, so an empty list must not stay in the map.
    if (list.empty()) {
        mCacheList.erase(it);
    }
}

void EventManger::Trigger(std::string_view evtName, const engine::Args& param)
{
    auto it = mCacheList.find(evtName);
    if (it == mCacheList.end()) {
        return;
    }
    std::shared_ptr<HandlerList> live = it->second;
    // The length is re-read before every call: additions are reached, removals shift.
    for (size_t i = 0; i < live->size(); ++i) {
        // A copy, so a handler that unregisters itself is not destroyed while it runs.
        EventFunc handler = (*live)[i];
        // With handlers A, B and C, if A unregisters itself at index 0, B moves to 0 and the loop
        // goes on to C at 1. If A was alone and registers again, it lands in a new list that this
        // raise does not visit.
        handler(param);
    }
}

bool EventManger::HasEvent(std::string_view evtName) const
{
    return mCacheList.find(evtName) != mCacheList.end();
}

int EventManger::HandlerCount(std::string_view evtName) const
{
    auto it = mCacheList.find(evtName);
    return it == mCacheList.end() ? 0 : static_cast<int>(it->second->size());
}

void EventManger::Init() {}

void EventManger::Uninit()
{
    // Dropping the map entries would not stop a raise in progress, which holds its own share of
    // the list; emptying the list ends it after the current handler.
    for (auto& [name, list] : mCacheList) {
        list->clear();
    }
    mCacheList.clear();
}
