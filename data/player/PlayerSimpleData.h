#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "data/player/NullableString.h"
#include "engine/data/DateTime.h"

namespace engine {
template <class T>
class RecordSchema;
}

/// The player record shared with the game server. Field order is the JSON key order and the
/// order in which defaults are applied; see Schema() for the default of each field.
class PlayerSimpleData {
public:
    /// Free lucky-wheel spins a player can hold (not saved).
    static constexpr uint32_t _freeLuckyNum = 10;

    uint32_t Uid = 0;
    std::string CharName;
    std::string CharExpStr;
    uint32_t CharLevel = 0;
    std::string GoldStr;
    std::string TotalGoldStr;
    uint64_t Gem = 0;
    uint64_t TotalGem = 0;
    uint32_t Signature = 0;
    engine::DateTime SignatureTime;
    engine::DateTime ViewSignatureTime;
    std::string SignTableData;
    uint32_t F = 0;
    engine::DateTime FSignatureTime;
    uint32_t LuckDraw = 0;
    engine::DateTime LuckDrawTime;
    uint32_t Stage = 0;
    std::string BagItemsStr;
    uint32_t MyGunMaxLevel = 0;
    uint32_t CallGunId = 0;
    uint32_t CurEquipId = 0;
    std::string GunBuyCntDicStr;
    double PrevActiveTime = 0.0;
    int32_t DailyRefreshTime = 0;
    NullableString DailyTaskIDList;
    NullableString DailyTaskDoneList;
    NullableString AchieveTaskDoneList;
    NullableString TaskTotalData;
    NullableString TaskDailyData;
    NullableString TaskTotalMixData;
    NullableString TaskDailyMixData;
    NullableString DailyFirstTotalGold;
    NullableString DailyFirstTotalDiamond;
    int32_t ReviveRefreshTime = 0;
    int32_t DailyStageReviveNum = 0;
    int32_t DailyChallengeReviveNum = 0;
    uint32_t WeaEffId = 0;
    std::string UnlockWeaEffL;
    double SpeedUpRemainingSecond = 0.0;
    double SupplyOutputSecond = 0.0;
    double SupplyAutoMixSecond = 0.0;
    int32_t PrivilegeOutputUpId = 0;
    int32_t PrivilegeGunSaleId = 0;
    bool SoundToggle = false;
    bool MusicToggle = false;
    bool ShakeToggle = false;
    uint32_t ChallengeUseCnt = 0;
    engine::DateTime ChallengeUseTime;
    uint32_t FreeGoldUseCnt = 0;
    engine::DateTime FreeGoldUseTime;
    NullableString EquipPendantIdList;
    NullableString TotalPendantIdList;
    int32_t GuideStep = 0;
    std::string KV;

    /// A record with zero values only (null texts, 0, false, the zero date).
    PlayerSimpleData() = default;

    /// A new player's record: every field with a default gets it, in field order.
    static PlayerSimpleData CreateNew();
    /// Sets one field to its default; false when the record has no such field.
    bool InitDefault(std::string_view fieldName);
    /// Sets every field to its default, in field order.
    void InitDefaultAll();

    /// The default display name for a device id: "玩家" + the first 5 of (its digits + "86521").
    static std::string DefaultCharName(std::string_view deviceId);
    /// The default bag text: 12 slots, 4 unlocked, gun 1 born now in slot 0.
    static std::string DefaultBagItemsStr();

    /// Reads a record object: missing, null or mistyped keys get their field's default.
    bool FromJson(const nlohmann::ordered_json& obj);
    /// The record as a JSON object in field order, after refreshing the encoded fields from the
    /// live proxies when the player-data container holds them.
    nlohmann::ordered_json ToJsonData();
    /// The record as a JSON object exactly as held.
    nlohmann::ordered_json ToJsonRaw() const;

    /// Merges the other (local) record into this (server) copy field by field: larger numbers,
    /// later dates and changed texts win, decimal texts compare as numbers; `other` never changes.
    /// Always true.
    bool MergeNewData(const PlayerSimpleData& other);
    /// The lifetime counts (`TotalGoldStr`, `TotalGem`) never go down: each takes the other
    /// record's value when that is larger (gold compared as a number; an unreadable text never wins).
    void KeepLargerLifetimeCounts(const PlayerSimpleData& other);

    /// Bounds of the fields without a table of their own.
    static constexpr uint64_t kMaxGems = 999999999;       ///< Gem and TotalGem
    static constexpr double kMaxSupplySeconds = 86400.0;  ///< SupplyOutputSecond, SupplyAutoMixSecond
    static constexpr size_t kMaxNameCharacters = 32;      ///< CharName, as the game-server peer keeps it
    /// Entries a "|"-joined list field keeps (the bag, maps, id lists, attachments): far above the
    /// largest table such a list names, so nothing the game wrote is cut.
    static constexpr size_t kMaxListEntries = 1000;

    /// Brings the fields of a record read from a save or the server into what the game can hold,
    /// one rule per kind: money texts saturate into [0, the decimal maximum] (NaN and other
    /// non-numbers read as 0), gems into [0, kMaxGems], the guide step and the level into their
    /// tables' range (once the tables are loaded), durations into [0, their longest legal value]
    /// (a non-finite one is 0), the last-active stamp into [0, now + a day], a name holding
    /// control or format characters (or empty, or too long) falls back to the default name, and
    /// each list field keeps its first kMaxListEntries entries.
    void ApplyValueRules();

    /// The field table.
    static const engine::RecordSchema<PlayerSimpleData>& Schema();
};
