#pragma once

#include <utility>
#include <vector>

/// A map that keeps its entries in the order of first insertion, as the saved map texts need.
template <class K, class V>
using OrderedDictionary = std::vector<std::pair<K, V>>;

/// Sets key to value: an existing key keeps its place and takes the new value.
template <class K, class V>
void OrderedDictionarySet(OrderedDictionary<K, V>& dic, const K& key, V value)
{
    for (auto& entry : dic) {
        if (entry.first == key) {
            entry.second = std::move(value);
            return;
        }
    }
    dic.emplace_back(key, std::move(value));
}

/// The value of key, or nullptr when absent.
template <class K, class V>
const V* OrderedDictionaryFind(const OrderedDictionary<K, V>& dic, const K& key)
{
    for (const auto& entry : dic) {
        if (entry.first == key) return &entry.second;
    }
    return nullptr;
}
