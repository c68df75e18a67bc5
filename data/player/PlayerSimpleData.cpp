/*
 * Creates, reads, writes, bounds and merges the player record. One shared field list expands into
 * the schema, and defaults, JSON reading and JSON writing all go through that schema, so they
 * agree on names and order. ToJsonData first overwrites the encoded texts with the state of the
 * live sources, then writes the record. MergeNewData and ApplyValueRules name their fields by
 * hand, so a field added to the list gets no merge or bounds rule until it is added there too.
 */
#include "data/player/PlayerSimpleData.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <type_traits>
#include <vector>

#include "data/config/AppConst.h"
#include "data/config/GameConfigManager.h"
#include "data/player/BagItemText.h"
#include "data/player/MixBagSource.h"
#include "data/player/PendantSource.h"
#include "data/player/GameDB.h"
#include "data/player/LogicUtil.h"
#include "data/player/NameRules.h"
#include "data/player/PlayerSimpleDataFields.h"
#include "data/player/TaskBookSource.h"
#include "engine/data/Decimal.h"
#include "engine/data/Record.h"
#include "framework/util/DateTimeUtil.h"
#include "framework/util/NativeUtil.h"

using engine::DateTime;
using engine::RecordSchema;
using S = PlayerSimpleData;

namespace {

using PlayerSimpleDataFields::JsonKind;

// The JSON kind a member type is written as, so that the shared field list cannot drift from the members.
template <class M>
constexpr JsonKind KindOfMember()
{
    // A member type outside this chain reaches the end without a return, which is no constant
    // expression, so its check below fails to compile.
    if constexpr (std::is_same_v<M, uint32_t>) return JsonKind::UInt32;
    else if constexpr (std::is_same_v<M, uint64_t>) return JsonKind::UInt64;
    else if constexpr (std::is_same_v<M, int32_t>) return JsonKind::Int32;
    else if constexpr (std::is_same_v<M, double>) return JsonKind::Number;
    else if constexpr (std::is_same_v<M, std::string>) return JsonKind::Text;
    else if constexpr (std::is_same_v<M, NullableString>) return JsonKind::NullableText;
    else if constexpr (std::is_same_v<M, DateTime>) return JsonKind::Date;
    else if constexpr (std::is_same_v<M, bool>) return JsonKind::Bool;
}

#define PSD_CHECK_KIND(name, kind)                                                    \
    static_assert(KindOfMember<decltype(PlayerSimpleData::name)>() == JsonKind::kind, \
                  "field list kind of " #name " does not match its member");
// The default plays no part in the kind check and is dropped, which lets the same macro serve
// fields with a value and fields with a routine.
#define PSD_CHECK_KIND_DEFAULT(name, kind, def) PSD_CHECK_KIND(name, kind)
// Expands to one static_assert for each field in the list, so a changed member type stops the
// build until the list is changed as well.
PLAYER_SIMPLE_DATA_FIELDS(PSD_CHECK_KIND, PSD_CHECK_KIND_DEFAULT, PSD_CHECK_KIND_DEFAULT)
#undef PSD_CHECK_KIND
#undef PSD_CHECK_KIND_DEFAULT

}  // namespace

namespace {

/// A money text as a non-negative amount the decimal type holds: saturated, never wrapped to 0.
std::string SaturatedMoney(const std::string& text)
{
    engine::Decimal value;
    // A readable amount that is not negative is returned as the original text, so no digits are
    // lost by formatting it again.
    if (engine::Decimal::TryParse(text, value)) {
        return value < engine::Decimal::Zero ? std::string("0") : text;
    }
    // Past what the decimal parse takes: an exponent that overflows, an infinity, NaN or no number.
    double number = 0.0;
    const char* end = text.data() + text.size();
    const auto [at, ec] = std::from_chars(text.data(), end, number);
    // The whole text must be consumed, so a number followed by other characters counts as no
    // number. An out-of-range result still moves the end pointer past the number, which is why it
    // is accepted here.
    const bool isNumber = at == end && (ec == std::errc() || ec == std::errc::result_out_of_range);
    if (!isNumber || std::isnan(number)) return "0";
    // This case must come before the test for zero or less: from_chars leaves number at 0.0 when
    // out of range, so "1e999" would otherwise become "0".
    if (ec == std::errc::result_out_of_range) {
        // Too large or too small for a double: its sign and exponent say which.
        const bool negative = !text.empty() && text[0] == '-';
        // "1e-999" is tiny and gives "0", "-1e999" is negative and gives "0", and "1e999" gives
        // the decimal maximum.
        const bool tiny = text.find("e-") != std::string::npos || text.find("E-") != std::string::npos;
        return negative || tiny ? std::string("0") : engine::Decimal::MaxValue.ToString();
    }
    if (number <= 0.0) return "0";
    // Infinity and everything at or above the maximum stop here, so FromDouble is handed only
    // amounts below it.
    if (number >= engine::Decimal::MaxValue.ToDouble()) return engine::Decimal::MaxValue.ToString();
    return engine::Decimal::FromDouble(number).ToString();
}

double Bounded(double value, double high)
{
    // The finite test comes first because clamp would hand NaN back unchanged. Infinity also
    // becomes 0, not the upper bound.
    return std::isfinite(value) ? std::clamp(value, 0.0, high) : 0.0;
}

/// A name others may be shown: UTF-8, 1 to max characters, none of them control or format ones.
bool IsShowableName(std::string_view name, size_t max)
{
    return !name.empty() && NameRules::FindNameFault(name, max) == NameRules::NameFault::None;
}

/// The first max entries of a "|"-joined list (its readers take time in the entries).
void KeepFirstEntries(std::string& list, size_t max)
{
    // After each round, at stands just past one more separator. With max 2, "a|b|c" moves it to 2
    // and then 4, and the resize to 3 leaves "a|b". A list with fewer than max separators returns
    // unchanged. max must be at least 1, or the final at - 1 wraps around.
    size_t at = 0;
    for (size_t n = 0; n < max; ++n) {
        at = list.find('|', at);
        if (at == std::string::npos) return;
        ++at;
    }
    list.resize(at - 1);
}

}  // namespace

void PlayerSimpleData::ApplyValueRules()
{
    for (std::string* list : {&BagItemsStr, &GunBuyCntDicStr, &UnlockWeaEffL}) KeepFirstEntries(*list, kMaxListEntries);
    for (NullableString* list : {&DailyTaskIDList, &DailyTaskDoneList, &AchieveTaskDoneList, &TaskTotalData, &TaskDailyData,
                                 &TaskTotalMixData, &TaskDailyMixData, &EquipPendantIdList, &TotalPendantIdList}) {
        // A null text stays null, since writing back an empty string would change what the record
        // saves.
        if (list->IsNull()) continue;
        std::string text = list->Value();
        KeepFirstEntries(text, kMaxListEntries);
        *list = NullableString(std::move(text));
    }
    GoldStr = SaturatedMoney(GoldStr);
    TotalGoldStr = SaturatedMoney(TotalGoldStr);
    CharExpStr = SaturatedMoney(CharExpStr);
    Gem = std::min(Gem, kMaxGems);
    TotalGem = std::min(TotalGem, kMaxGems);
    // The first-run guide counts from its first step to its end (5); a finished guide stays finished.
    GuideStep = std::clamp(GuideStep, 0, 5);
    SpeedUpRemainingSecond = Bounded(SpeedUpRemainingSecond, static_cast<double>(AppConst::SpeedUpMaxTime));
    SupplyOutputSecond = Bounded(SupplyOutputSecond, kMaxSupplySeconds);
    SupplyAutoMixSecond = Bounded(SupplyAutoMixSecond, kMaxSupplySeconds);
    // A stamp from the future beyond any time zone's reach is no stamp at all.
    const double latestStamp = DateTimeUtil::ConvertToDouble(DateTime::UtcNow()) + 86400.0;
    // NaN compares false with everything, so the range tests alone would let it through.
    if (!std::isfinite(PrevActiveTime) || PrevActiveTime < 0.0 || PrevActiveTime > latestStamp) PrevActiveTime = 0.0;
    // The fallback is built from the device id, so the same id gives the same name each time.
    if (!IsShowableName(CharName, kMaxNameCharacters)) CharName = DefaultCharName(NativeUtil::GetDeviceId());
    if (GameConfigManager::HasInstance()) {
        const auto& levels = GameConfigManager::Instance().CfgPlayerLevel;
        // An empty table would make the upper bound 0, below the lower bound of 1, which clamp
        // does not allow. With 60 levels, a stored 75 becomes 60 and a stored 0 becomes 1.
        if (levels && !levels->Empty()) {
            CharLevel = std::clamp<uint32_t>(CharLevel, 1u, static_cast<uint32_t>(levels->Count()));
        }
    }
}

const RecordSchema<PlayerSimpleData>& PlayerSimpleData::Schema()
{
    // Fields added without a default keep the zero value of their type when a file lacks them.
#define PSD_FIELD(name, kind) .Field(#name, &S::name)
#define PSD_FIELD_DEFAULT(name, kind, def) .Field(#name, &S::name, def)
// Passes the routine itself rather than its result, so defaults such as the current time are
// computed when they are needed, not when the table is built.
#define PSD_FIELD_WITH(name, kind, routine) .FieldWith(#name, &S::name, routine)
    // Built once, on the first call, and shared by all records afterwards.
    static const RecordSchema<S> schema =
        RecordSchema<S>() PLAYER_SIMPLE_DATA_FIELDS(PSD_FIELD, PSD_FIELD_DEFAULT, PSD_FIELD_WITH);
#undef PSD_FIELD
#undef PSD_FIELD_DEFAULT
#undef PSD_FIELD_WITH
    return schema;
}

PlayerSimpleData PlayerSimpleData::CreateNew()
{
    PlayerSimpleData rec;
    rec.InitDefaultAll();
    return rec;
}

void PlayerSimpleData::InitDefaultAll()
{
    Schema().Reset(*this);
}

// Resets one field by a round trip: the record is written to JSON, the field's key is removed, and
// reading it into a fresh record fills the gap with the default. The other fields pass through
// JSON as well, so each must survive being written and read. An unknown name leaves the record
// unchanged.
bool PlayerSimpleData::InitDefault(std::string_view fieldName)
{
    // Resetting through the table keeps one source of truth for every default.
    const auto& schema = Schema();
    for (size_t i = 0; i < schema.FieldCount(); ++i) {
        if (schema.FieldName(i) != fieldName) continue;
        nlohmann::ordered_json current = ToJsonRaw();
        current.erase(std::string(fieldName));
        PlayerSimpleData copy;
        // Reads into a separate record because this one replaces its contents only once the read
        // is done.
        schema.Read(copy, engine::RecordSource{&current, nullptr, std::string()});
        *this = std::move(copy);
        return true;
    }
    return false;
}

std::string PlayerSimpleData::DefaultCharName(std::string_view deviceId)
{
    std::string digits;
    for (char c : deviceId) {
        if (c >= '0' && c <= '9') digits.push_back(c);
    }
    // The padding alone has five digits, so the cut below always finds enough. An id of "ab12-3"
    // gives "12386521" and keeps "12386"; an id without digits keeps "86521".
    digits += "86521";
    return "玩家" + digits.substr(0, 5);
}

std::string PlayerSimpleData::DefaultBagItemsStr()
{
    std::vector<BagItemText> bag(static_cast<size_t>(AppConst::MaxBagCnt));
    for (size_t i = 0; i < bag.size(); ++i) {
        bag[i].Index = static_cast<uint32_t>(i);
        // Index is compared with the unlock count, so the unlocked slots are always the lowest
        // ones.
        bag[i].IsUnlock = static_cast<int32_t>(i) < AppConst::InitBagCnt;
    }
    if (!bag.empty()) {
        bag[0].SetGunId(1);
        // The birth time is read on each call, which is why the field list registers this default
        // as a routine.
        bag[0].BirthTime = DateTimeUtil::GetTimeNow();
    }
    return LogicUtil::BagItemsToString(bag);
}

bool PlayerSimpleData::FromJson(const nlohmann::ordered_json& obj)
{
    return engine::ReadRecord(*this, obj);
}

nlohmann::ordered_json PlayerSimpleData::ToJsonRaw() const
{
    return engine::WriteRecord(*this);
}

// Not const: the live state is stored in the record's own text fields before writing, so the
// record stays refreshed after the call. Texts whose source is not live are written as they were
// last held.
nlohmann::ordered_json PlayerSimpleData::ToJsonData()
{
    if (const MixBagSource* mix = MixBagSource::Current()) {
        BagItemsStr = mix->GetBagItemsStr();
        GunBuyCntDicStr = mix->GetGunBuyCntDicStr();
        // The task texts are refreshed only while a bag source is live too; a task source alone
        // leaves them as held.
        if (const TaskBookSource* book = TaskBookSource::Current()) {
            const TaskBookSource& task = *book;
            TaskDailyData = LogicUtil::TaskDataToString(task.GetTaskDataByType(TaskType::Daily));
            TaskTotalData = LogicUtil::TaskDataToString(task.GetTaskDataByType(TaskType::Achieve));
            // The flag picks which daily list is returned: true fills the done list here, and
            // false fills the id list below.
            DailyTaskDoneList = LogicUtil::TaskDataToString(task.GetTaskDoneListByType(TaskType::Daily, true));
            AchieveTaskDoneList = LogicUtil::TaskDataToString(task.GetTaskDoneListByType(TaskType::Achieve, false));
            DailyTaskIDList = LogicUtil::TaskDataToString(task.GetTaskDoneListByType(TaskType::Daily, false));
            TaskDailyMixData = LogicUtil::DictionaryToString(task.DailyMixGunDic());
            TaskTotalMixData = LogicUtil::DictionaryToString(task.TotalMixGunDic());
        }
    }
    // Independent of the bag source, so attachments are refreshed even when the bag is not.
    if (const PendantSource* pendant = PendantSource::Current()) {
        EquipPendantIdList = pendant->GetEquipPendantStr();
        TotalPendantIdList = pendant->GetTotalPendantStr();
    }
    return ToJsonRaw();
}

namespace {

/// Takes the other value when it is larger (numbers, dates).
template <class T>
void TakeLarger(T& mine, const T& theirs)
{
    if (theirs > mine) mine = theirs;
}

/// Takes the other value when it differs.
template <class T>
void TakeDifferent(T& mine, const T& theirs)
{
    // The result equals the other value in either case, so the other record wins even with a
    // smaller or empty one.
    if (!(theirs == mine)) mine = theirs;
}

/// Decimal texts compare as numbers; an unreadable text never wins, and loses to a readable one.
void TakeLargerDecimalText(std::string& mine, const std::string& theirs, bool takeWhenMineEmpty)
{
    // An empty text takes the other one as it stands, without testing that it is readable.
    if (takeWhenMineEmpty && mine.empty()) {
        mine = theirs;
        return;
    }
    engine::Decimal theirValue;
    if (!engine::Decimal::TryParse(theirs, theirValue)) return;
    engine::Decimal myValue;
    // Compared as numbers, "10" beats "9", which a text comparison would get wrong. Equal amounts
    // keep the present spelling.
    if (!engine::Decimal::TryParse(mine, myValue) || theirValue > myValue) mine = theirs;
}

}  // namespace

// Also used by MergeNewData, so the lifetime counts follow the same rule there.
void PlayerSimpleData::KeepLargerLifetimeCounts(const PlayerSimpleData& other)
{
    TakeLargerDecimalText(TotalGoldStr, other.TotalGoldStr, false);
    TakeLarger(TotalGem, other.TotalGem);
}

bool PlayerSimpleData::MergeNewData(const PlayerSimpleData& other)
{
    // Copy first: `other` may be this very object (the server copy after a create or takeover).
    const PlayerSimpleData local = other;

    // Uid, SignTableData and SupplyAutoMixSecond are the server's own.
    TakeDifferent(CharName, local.CharName);
    // Experience is the one decimal text that passes true, so an empty one is filled directly from
    // the other record.
    TakeLargerDecimalText(CharExpStr, local.CharExpStr, true);
    TakeLarger(CharLevel, local.CharLevel);
    TakeLargerDecimalText(GoldStr, local.GoldStr, false);
    TakeLarger(Gem, local.Gem);
    KeepLargerLifetimeCounts(local);
    TakeLarger(Signature, local.Signature);
    // A count and its time are compared separately: 5 from day 1 merged with 3 from day 2 gives 5
    // with day 2.
    TakeLarger(SignatureTime, local.SignatureTime);
    TakeLarger(ViewSignatureTime, local.ViewSignatureTime);
    TakeDifferent(F, local.F);
    TakeDifferent(FSignatureTime, local.FSignatureTime);
    TakeLarger(LuckDraw, local.LuckDraw);
    TakeLarger(LuckDrawTime, local.LuckDrawTime);
    TakeLarger(Stage, local.Stage);
    TakeDifferent(BagItemsStr, local.BagItemsStr);
    TakeLarger(MyGunMaxLevel, local.MyGunMaxLevel);
    TakeDifferent(CallGunId, local.CallGunId);
    TakeLarger(CurEquipId, local.CurEquipId);
    TakeDifferent(GunBuyCntDicStr, local.GunBuyCntDicStr);
    TakeLarger(PrevActiveTime, local.PrevActiveTime);
    TakeLarger(DailyRefreshTime, local.DailyRefreshTime);
    TakeDifferent(DailyTaskIDList, local.DailyTaskIDList);
    TakeDifferent(DailyTaskDoneList, local.DailyTaskDoneList);
    TakeDifferent(AchieveTaskDoneList, local.AchieveTaskDoneList);
    TakeDifferent(TaskTotalData, local.TaskTotalData);
    TakeDifferent(TaskDailyData, local.TaskDailyData);
    TakeDifferent(TaskTotalMixData, local.TaskTotalMixData);
    TakeDifferent(TaskDailyMixData, local.TaskDailyMixData);
    TakeDifferent(DailyFirstTotalGold, local.DailyFirstTotalGold);
    TakeDifferent(DailyFirstTotalDiamond, local.DailyFirstTotalDiamond);
    TakeLarger(ReviveRefreshTime, local.ReviveRefreshTime);
    TakeLarger(DailyStageReviveNum, local.DailyStageReviveNum);
    TakeLarger(DailyChallengeReviveNum, local.DailyChallengeReviveNum);
    TakeDifferent(WeaEffId, local.WeaEffId);
    // The other record's 0 replaces a valid id in the line above, so the default is restored
    // afterwards: 200003 merged with 0 becomes 0, then 200001.
    if (WeaEffId == 0) WeaEffId = 200001u;
    TakeDifferent(UnlockWeaEffL, local.UnlockWeaEffL);
    // The same repair for the list, using the field's default, so it is never left empty.
    if (UnlockWeaEffL.empty()) UnlockWeaEffL = "200001";
    // The remaining seconds follow the other record even downwards: 300 merged with 120 gives 120.
    TakeDifferent(SpeedUpRemainingSecond, local.SpeedUpRemainingSecond);
    TakeDifferent(SupplyOutputSecond, local.SupplyOutputSecond);
    TakeLarger(PrivilegeOutputUpId, local.PrivilegeOutputUpId);
    TakeLarger(PrivilegeGunSaleId, local.PrivilegeGunSaleId);
    TakeDifferent(SoundToggle, local.SoundToggle);
    TakeDifferent(MusicToggle, local.MusicToggle);
    TakeDifferent(ShakeToggle, local.ShakeToggle);
    // Use counts may go down, as 3 merged with 1 gives 1, while their times only move forward.
    TakeDifferent(ChallengeUseCnt, local.ChallengeUseCnt);
    TakeLarger(ChallengeUseTime, local.ChallengeUseTime);
    TakeDifferent(FreeGoldUseCnt, local.FreeGoldUseCnt);
    TakeLarger(FreeGoldUseTime, local.FreeGoldUseTime);
    TakeDifferent(EquipPendantIdList, local.EquipPendantIdList);
    TakeDifferent(TotalPendantIdList, local.TotalPendantIdList);
    TakeLarger(GuideStep, local.GuideStep);
    TakeDifferent(KV, local.KV);
    // The result does not tell whether any field changed.
    return true;
}
