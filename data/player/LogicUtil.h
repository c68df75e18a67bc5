#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include "data/config/MountingsData.h"
#include "data/player/BagItemText.h"
#include "data/player/ItemType.h"
#include "data/player/OrderedDictionary.h"
#include "engine/data/Decimal.h"

/// Game rules shared by the economy, the hall, the battle and the daily features: item granting,
/// level from experience, gun output, saturating decimals, random rolls, and the flat text
/// codecs of the lists and maps saved inside the records.
class LogicUtil {
public:
    /// Level of a total experience: level, experience within it, its span, last level reached.
    struct ExpResult {
        uint32_t level = 0;
        engine::Decimal exp;
        engine::Decimal nextLevelExp;
        bool isMaxLevel = false;
    };

    using EndAction = std::function<void()>;
    /// Runs the reward fly effect (currency, count, start, action when the last icon lands); set by
    /// the fly effect. Unset: the end action runs at once so held-back amounts are still shown.
    static inline std::function<void(CurrentType, const engine::Decimal&, const glm::vec3&, EndAction)> FlyHandler;
    /// Runs the "get" animation of a currency (1 gold, 2 diamonds) then the end action; set by the
    /// hall. Unset: the end action runs at once.
    static inline std::function<void(int, EndAction)> GetAniHandler;

    static constexpr std::string_view BaseChars = "0123456789ABCDEFGHIJKLMNOPQRSTUV";

    // ---- items and rules ----
    /// Grants an item-table reward; answers its type, or None (nothing granted) without a row.
    static ItemType AddItem(int32_t id, const engine::Decimal& count, bool isShowAni, const glm::vec3& flyFromGlobalPos,
                            bool isFllowUp);
    /// The first level row whose cumulative threshold exceeds exp; the last row is the end.
    static ExpResult ComputeLevelByExp(const engine::Decimal& exp);

    /// The gun's `offline` output; 0 without a row.
    static engine::Decimal GetGunOutput(uint32_t gunId);
    /// Output with the equipped attachments' bonus when the gun is the equipped one.
    static engine::Decimal GetGunBaseOutputValue(uint32_t gunId);
    /// Base output with the bought output privilege, floored.
    static engine::Decimal GetGunOutputValueWithPrivilege(uint32_t gunId);
    /// Privilege output times the supply boost while one runs, floored.
    static engine::Decimal GetGunOutputValueWithTotalUp(uint32_t gunId);
    /// Summed bonuses of the equipped attachments (empty slots skipped).
    static Configs::MountingsData GetCurrentMountingsTotalAddition();

    /// origin x multiply, saturating at the decimal maximum.
    static engine::Decimal DecimalMultiply(const engine::Decimal& origin, const engine::Decimal& multiply);
    /// origin + add, saturating at the decimal maximum.
    static engine::Decimal DecimalAdd(const engine::Decimal& origin, const engine::Decimal& add);

    /// The shop's free gun: 0 below best level 3, else a level 4 or 5 below the best (at least 1).
    static uint32_t CreateFreeGun();

    /// cnt distinct attachments of a colour in random order (fewer when the table has fewer).
    static std::vector<uint32_t> RandomMountings(int32_t colour, int32_t cnt);
    /// The attachment box: 1 to 3 attachments of colour 1.
    static std::vector<uint32_t> GetMountingsBoxOutput();
    /// One attachment of colour 1.
    static uint32_t GetLevelAndSupplyMountings();
    /// The box's video bonus: three ids give one of the next colour, others as many of the same.
    static std::vector<uint32_t> GetVideoRewardMountings(const std::vector<uint32_t>& list);
    /// Diamonds for a surplus attachment by colour (1, 3, 9, 27, 81; 0 otherwise).
    static uint64_t GetDiamondNumByConvertMounting(uint32_t id);
    /// Adds attachments up to the free inventory space; the surplus becomes diamonds.
    static void AddMountings(const std::vector<uint32_t>& list);

    static void PlayFlyEffect(CurrentType type, const engine::Decimal& count, const glm::vec3& from, EndAction end);
    /// Plays the get animation that releases held-back gold or diamonds.
    static void ShowCurrencyFllowUpAni(uint32_t id);
    /// Marks the store review as offered once stage and level are past 1.
    static void TryToStoreReview();

    /// n distinct integers from [min(a,b), max(a,b)), n cut to the range size: the first n of a
    /// uniform shuffle of the range on the game's seedable random source.
    static std::vector<int32_t> GetRandomArray(int32_t n, int32_t a, int32_t b);
    static bool IsRepeat(const std::vector<int32_t>& array);
    /// Display length of a name: ASCII characters count 1, every other character and "?" 2.
    static int32_t StrLength(std::string_view text);

    // ---- player-id texts (one implementation, shared with CastUtil) ----
    static std::string LongToBase(int64_t value);
    static int64_t BaseToLong(std::string_view text);
    static std::string ConvertEasyIdentify(std::string_view text);
    static std::string ConvertOrigin32Base(std::string_view text);
    static std::string ConvertBase32Cid(int64_t cid);
    static int64_t ConvertCid(std::string_view text);

    // ---- saved-list codecs ----
    static std::string BagItemsToString(const std::vector<BagItemText>& items);
    /// One slot per "|" part, in order; none for the empty text.
    static std::vector<BagItemText> StringToBagItems(std::string_view text);
    static std::string TaskDataToString(const std::vector<std::string>& list);
    /// Empty or null text: no item for a done list, five "0" counters otherwise.
    static std::vector<std::string> StringToTaskData(std::string_view text, bool isDoneList);
    static uint32_t StringToUint(std::string_view text);
    static engine::Decimal StringToDecimal(std::string_view text);
    /// Unsigned to unsigned map text.
    static OrderedDictionary<uint32_t, uint32_t> StringToDictionary(std::string_view text);

    /// Default texts used by the writers.
    static std::string ToText(uint32_t v) { return std::to_string(v); }
    static std::string ToText(int32_t v) { return std::to_string(v); }
    static std::string ToText(uint64_t v) { return std::to_string(v); }
    static std::string ToText(int64_t v) { return std::to_string(v); }
    static std::string ToText(double v);
    static std::string ToText(const engine::Decimal& v) { return v.ToString(); }
    static std::string ToText(const std::string& v) { return v; }

    /// "key,value" entries joined by "|" in the map's order.
    template <class K, class V>
    static std::string DictionaryToString(const OrderedDictionary<K, V>& dic)
    {
        std::string out;
        for (size_t i = 0; i < dic.size(); ++i) {
            out += ToText(dic[i].first);
            out += ',';
            out += ToText(dic[i].second);
            if (i + 1 < dic.size()) out += '|';
        }
        return out;
    }

    /// Reads a map text; parts without "," are skipped and a repeated key keeps the last value
    /// in the place of its first appearance.
    template <class K, class V, class KC, class VC>
    static OrderedDictionary<K, V> StringToDictionary(std::string_view text, KC keyConverter, VC valueConverter)
    {
        OrderedDictionary<K, V> dic;
        if (text.empty()) return dic;
        for (std::string_view part : Split(text, '|')) {
            size_t comma = part.find(',');
            if (comma == std::string_view::npos) continue;
            std::string_view value = part.substr(comma + 1);
            value = value.substr(0, value.find(','));
            OrderedDictionarySet<K, V>(dic, keyConverter(part.substr(0, comma)), valueConverter(value));
        }
        return dic;
    }

    template <class T, class C>
    static std::string ListToString(const std::vector<T>& list, C converter)
    {
        std::string out;
        for (size_t i = 0; i < list.size(); ++i) {
            out += converter(list[i]);
            if (i + 1 < list.size()) out += '|';
        }
        return out;
    }

    template <class T, class C>
    static std::vector<T> StringToList(std::string_view text, C converter)
    {
        std::vector<T> list;
        if (text.empty()) return list;
        for (std::string_view part : Split(text, '|')) list.push_back(converter(part));
        return list;
    }

    /// Every piece between separators, empty pieces included.
    static std::vector<std::string_view> Split(std::string_view text, char separator);
};
