#pragma once

#include <cstddef>
#include <string>

#include <nlohmann/json_fwd.hpp>

/// Safe log forms of server replies. A reply can be large or deeply nested: these walk it with an
/// explicit stack (never recursing) and stop early, so logging one never copies it whole.
class ReplyLog {
public:
    /// Characters of a reply that reach the log.
    static constexpr std::size_t kMaxLogChars = 2048;
    /// Deepest nesting of arrays and objects a reply may have before it is refused.
    static constexpr std::size_t kMaxDepth = 128;

    /// The compact JSON text of `reply`, cut after `limit` characters (then ending in "..."), with
    /// "data"."token" (the login token) left out.
    static std::string Text(const nlohmann::ordered_json& reply, std::size_t limit = kMaxLogChars);
    /// The nesting depth of `node` (a scalar is 0, [] is 1), counted only up to `cap` + 1.
    static std::size_t Depth(const nlohmann::ordered_json& node, std::size_t cap = kMaxDepth);
};
