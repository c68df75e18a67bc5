#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/Random.h"

/// List helpers.
class MathUtil {
public:
    /// Shuffles the list in place (Fisher-Yates over the game's seeded random) and returns it;
    /// every order is possible, the unchanged one included.
    template <class T>
    static std::vector<T>& SortRandom(std::vector<T>& list)
    {
        for (std::size_t i = list.size(); i > 1; --i) {
            const auto last = i - 1;
            const auto j = static_cast<std::size_t>(engine::Random::Range(0, static_cast<int32_t>(i)));
            if (j != last) {
                using std::swap;
                swap(list[last], list[j]);
            }
        }
        return list;
    }
};
