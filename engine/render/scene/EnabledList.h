#pragma once

#include <vector>

namespace engine {

/// Flat lists of enabled components for the renderer: each item keeps its own index so that
/// OnEnable appends and OnDisable swap-removes in constant time.
template <class T>
void EnabledListAdd(std::vector<T*>& list, T* item, int T::*index)
{
    if (item->*index >= 0) return;
    item->*index = static_cast<int>(list.size());
    list.push_back(item);
}

template <class T>
void EnabledListRemove(std::vector<T*>& list, T* item, int T::*index)
{
    const int at = item->*index;
    if (at < 0) return;
    list[static_cast<size_t>(at)] = list.back();
    list[static_cast<size_t>(at)]->*index = at;
    list.pop_back();
    item->*index = -1;
}

}  // namespace engine
