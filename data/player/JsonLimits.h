#pragma once

#include <cstddef>

/// Caps on JSON that comes from outside (replies, saves, request bodies): above the record's
/// largest legal list, far below what would cost real memory or time to read.
namespace JsonLimits {
/// Elements one array may hold.
inline constexpr std::size_t kMaxArrayElements = 100000;
/// Values (of any kind, containers included) one text may hold.
inline constexpr std::size_t kMaxValues = 1000000;
}  // namespace JsonLimits
