#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace server {

/// What the peer stores of a player record: only the record's own fields (the game's field list),
/// each with the JSON kind the game writes it as, within a size cap.
class RecordRules {
public:
    /// Largest stored record, as compact JSON.
    static constexpr std::size_t kMaxRecordBytes = 1024u * 1024u;

    /// Longest stored player name, in code points: above the longest name the game's rename takes.
    static constexpr std::size_t kMaxNameCodePoints = 32;

    /// True for a player name others may be shown: UTF-8, at most kMaxNameCodePoints, no control
    /// or format characters (bidirectional overrides, zero widths); false with why set otherwise.
    static bool AcceptsName(std::string_view name, std::string* why = nullptr);
    /// True when key names a field of the player record.
    static bool IsField(std::string_view key);
    /// True when value has the kind of record field key; false with why set otherwise.
    static bool Accepts(std::string_view key, const nlohmann::ordered_json& value, std::string* why = nullptr);
    /// Number of record fields.
    static std::size_t FieldCount();

    /// The player's lifetime counts (all gold and all diamonds ever gained): an upload never takes
    /// them down, so that a device that lost its last minutes, or a copy handed out before a later
    /// gain, cannot lower them. The store's patch passes them in this order.
    static constexpr std::string_view kLifetimeCounts[] = {"TotalGoldStr", "TotalGem"};
    /// True when a lifetime count's stored value stands against the sent one: it is a number and
    /// at least as large, or the sent one is no number. Both are JSON texts as stored (a decimal
    /// string or a whole number); amounts compare exactly, however many digits they have.
    static bool KeepsStoredCount(std::string_view storedJson, std::string_view sentJson);
};

}  // namespace server
