#pragma once

#include <cstdint>
#include <optional>

#include <nlohmann/json_fwd.hpp>

/// The server's clock as requests are signed with it: the device's clock plus an offset learnt from
/// every reply that carries the server's time (the time queries, and the server's refusal of a
/// timestamp outside its window). A device clock within kToleranceSeconds of the server's is left
/// as it is, so that the small errors of each reading (its rounding, the reply's way back) never
/// step the stamps back and forth. Safe from any thread.
class ServerClock {
public:
    /// How far the signing clock may be from a reply's time before it follows it.
    static constexpr int64_t kToleranceSeconds = 30;

    /// Seconds the server's clock is ahead of the device's (negative: behind); 0 until a reply said.
    static int64_t OffsetSeconds();
    /// A reply said the server's time, in seconds since 1970-01-01 00:00 UTC: the offset follows it
    /// when the signing clock is more than kToleranceSeconds away.
    static void OnServerTime(double serverSeconds);
    /// Takes the time of a reply ("data"."serverTime" as a number or numeric text), whatever its
    /// code; false, changing nothing, when it carries no usable time.
    static bool TakeReply(const nlohmann::ordered_json& reply);
    /// "data"."serverTime" of a reply as seconds since 1970: a number or numeric text within the
    /// dates a clock can show; none otherwise.
    static std::optional<double> ReplySeconds(const nlohmann::ordered_json& reply);
    /// Forgets the offset (a new start of the server link).
    static void Reset();
};
