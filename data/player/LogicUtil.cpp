/*
 * Turns config-table rows and the state of the running proxies into rewards, levels, gun output
 * and random picks, and converts saved lists to and from "|"-separated texts. Nothing is cached:
 * each rule looks up its table or proxy when called, and a missing one gives a neutral answer such
 * as zero, an empty list or no action. Gun output is built in layers, from table value to
 * attachments, privilege and supply boost, each calling the one before. Animated currency enters
 * the balance first and is shown by an end action, so an installed handler has to run that action.
 * Surplus attachments come back through AddItem as diamonds.
 */
#include "data/player/LogicUtil.h"

#include "data/player/MixBagSource.h"
#include "data/player/PendantSource.h"
#include "data/player/PlayerBaseProxy.h"
#include "data/player/PlayerKVProxy.h"
#include "data/player/SpeedUpSource.h"
#include "data/player/SupplySource.h"
#include "data/player/PrivilegeBonusSource.h"

#include <algorithm>

#include "data/config/AppConst.h"
#include "data/config/GameConfigManager.h"
#include "data/player/GameDB.h"
#include "engine/core/Random.h"
#include "engine/core/RandomSource.h"
#include "engine/data/NumberText.h"
#include "framework/util/CastUtil.h"
#include "framework/services/Log.h"
#include "framework/services/EventManger.h"
#include "framework/services/EventName.h"
#include "framework/util/MathUtil.h"

using engine::Decimal;

// Sections: items and rules; gun output; saturating decimals; random rolls and attachments;
// small utilities; player-id texts; saved-list codecs.

namespace {

std::shared_ptr<PlayerBaseProxy> Base()
{
    return GameDB::Instance().PlayerBaseProxy;
}

// Goes through the float's printed digits, so a table bonus enters decimal arithmetic as written
// text and not as its binary value. Text that does not parse counts as zero, meaning no bonus.
Decimal FromFloatText(float value)
{
    return CastUtil::ParseDecimal(engine::FloatToString(value), Decimal::Zero);
}

// Whole units for the 64-bit diamond balance: 2.9 gives 2, and zero or a negative value gives 0,
// so a grant can never wrap round to a huge amount. A whole part that does not parse as 64 bits
// falls back to the maximum.
uint64_t ToCount(const Decimal& value)
{
    if (value <= Decimal::Zero) return 0;
    return CastUtil::ParseUlong(Decimal::Truncate(value).ToString(), UINT64_MAX);
}

void RunEnd(const LogicUtil::EndAction& end)
{
    // Calling an empty std::function throws, so callers of PlayFlyEffect may pass no end action.
    if (end) end();
}

}  // namespace

// ---- items and rules ----

ItemType LogicUtil::AddItem(int32_t id, const Decimal& count, bool isShowAni, const glm::vec3& flyFromGlobalPos,
                            bool isFllowUp)
{
    const auto& table = GameConfigManager::Instance().CfgItemBase;
    const Configs::ItemBaseData* row = table ? table->Item(static_cast<long long>(id)) : nullptr;
    // None is returned only here. Below, the row's type is returned even when the proxy or source
    // it needs is absent and nothing was added, so the answer tells the kind of item and not that
    // it was granted.
    if (!row) return ItemType::None;
    GameDB& db = GameDB::Instance();
    auto base = db.PlayerBaseProxy;
    const auto type = static_cast<ItemType>(row->type);
    switch (type) {
    case ItemType::Gold:
        if (!base) break;
        if (isShowAni) {
            // The flag true holds the amount back from the shown counter until the end action
            // releases it; the balance itself is already raised.
            base->AddGold(count, true);
            PlayFlyEffect(CurrentType::Gold, count, flyFromGlobalPos, [] {
                // The proxy is looked up again when the effect ends, because the action may run
                // much later than the grant.
                if (auto b = Base()) b->ShowFollowUpGold();
            });
        } else {
            // Without an animation the caller decides: passing isFllowUp as true leaves it to the
            // caller to release the display later, for instance with ShowCurrencyFllowUpAni.
            base->AddGold(count, isFllowUp);
        }
        break;
    case ItemType::Diamond: {
        if (!base) break;
        uint64_t amount = ToCount(count);
        if (isShowAni) {
            base->AddDiamond(amount, true);
            PlayFlyEffect(CurrentType::Diamond, count, flyFromGlobalPos, [] {
                if (auto b = Base()) b->ShowFollowUpDiamond();
            });
        } else {
            base->AddDiamond(amount, isFllowUp);
        }
        break;
    }
    case ItemType::Exp:
        // Experience is added in whole points, so 12.7 adds 12.
        if (base) base->AddExp(Decimal::Truncate(count));
        break;
    case ItemType::TimeProp: {
        MixBagSource* mix = MixBagSource::Current();
        if (!base || !mix) break;
        // The reward is the board's gold per second times the row's time: 50 per second and a time
        // of 3600 give 180000 gold. The count argument plays no part here, nor in the speed-up and
        // supply cases below.
        Decimal value = DecimalMultiply(mix->GetAverageOutputWithPrivilege(), Decimal(row->time));
        if (isShowAni) {
            // In the balance now, so no save misses it; the counter shows it when the burst lands.
            base->AddGold(value, true);
            EndAction end = [] {
                if (auto b = Base()) b->ShowFollowUpGold();
            };
            if (GetAniHandler) {
                GetAniHandler(1, std::move(end));
            } else {
                end();
            }
        } else {
            base->AddGold(value, false);
        }
        break;
    }
    case ItemType::SpeedUp:
        if (SpeedUpSource* speedUp = SpeedUpSource::Current()) speedUp->HandlePushTime(row->time, false, true);
        break;
    case ItemType::MulitOutput:
        if (SupplySource* supply = SupplySource::Current()) supply->SupplyOutput();
        break;
    case ItemType::KongTouGun:
        if (SupplySource* supply = SupplySource::Current()) supply->SupplyKongTouGun(false);
        break;
    default:
        // Bag slots, auto-merge time, muzzle effects and attachments are granted by their owners.
        break;
    }
    return type;
}

// Walks the rows in table order, which has to be ascending, since nextLevelExp is a running total
// and not the cost of one level. With totals 100, 300 and 600 for levels 1 to 3, an exp of 150
// passes the first row and stops at the second: level 2, with 150 - 100 = 50 gained out of 300 -
// 100 = 200.
LogicUtil::ExpResult LogicUtil::ComputeLevelByExp(const Decimal& exp)
{
    ExpResult result;
    const auto& table = GameConfigManager::Instance().CfgPlayerLevel;
    // Without rows the level stays 0 and counts as the last one, so callers get no span to divide
    // by.
    if (!table || table->Empty()) {
        result.exp = Decimal::Zero;
        result.nextLevelExp = Decimal::Zero;
        result.isMaxLevel = true;
        return result;
    }
    Decimal prev = Decimal::Zero;
    Decimal within = exp;
    Decimal span = Decimal::Zero;
    bool stopped = false;
    for (const auto& [key, row] : *table) {
        result.level = static_cast<uint32_t>(row.id);
        if (exp < row.nextLevelExp) {
            within = exp - prev;
            span = row.nextLevelExp - prev;
            stopped = true;
            break;
        }
        prev = row.nextLevelExp;
    }
    if (!stopped) span = prev;
    // The last level is the one with no row after it, so it is reported as soon as it is entered.
    // In the example above an exp of 350 stops at level 3, and its 50 out of 300 is replaced by
    // zeros. Callers should test isMaxLevel before dividing by nextLevelExp.
    if (!table->Item(static_cast<long long>(result.level) + 1)) {
        result.exp = Decimal::Zero;
        result.nextLevelExp = Decimal::Zero;
        result.isMaxLevel = true;
        return result;
    }
    result.exp = within;
    result.nextLevelExp = span;
    result.isMaxLevel = false;
    return result;
}

// ---- gun output ----

Decimal LogicUtil::GetGunOutput(uint32_t gunId)
{
    const auto& table = GameConfigManager::Instance().CfgWeapon;
    const Configs::WeaponData* row = table ? table->Item(static_cast<long long>(gunId)) : nullptr;
    return row ? row->offline : Decimal::Zero;
}

Decimal LogicUtil::GetGunBaseOutputValue(uint32_t gunId)
{
    Decimal output = GetGunOutput(gunId);
    MixBagSource* mix = MixBagSource::Current();
    // Attachments belong to the equipped gun, so any other gun keeps its plain table value. The
    // bonus is a fraction: output 100 with a total of 0.2 becomes 120.
    if (mix && mix->GetCurEquipGun() == gunId) {
        Configs::MountingsData bonus = GetCurrentMountingsTotalAddition();
        output = DecimalMultiply(output, Decimal::One + FromFloatText(bonus.offline));
    }
    return output;
}

Decimal LogicUtil::GetGunOutputValueWithPrivilege(uint32_t gunId)
{
    PrivilegeBonusSource* privilege = PrivilegeBonusSource::Current();
    Decimal up = privilege ? FromFloatText(privilege->CurOutputUpValue()) : Decimal::Zero;
    // The floor comes after the privilege is applied, so fractions of the base value still count:
    // 7 with an increase of 0.5 is 10.5, answered as 10.
    return Decimal::Floor(DecimalMultiply(GetGunBaseOutputValue(gunId), Decimal::One + up));
}

Decimal LogicUtil::GetGunOutputValueWithTotalUp(uint32_t gunId)
{
    SupplySource* supply = SupplySource::Current();
    Decimal factor = supply && supply->IsInSupplyOutput(0.0) ? Decimal(AppConst::SupplyOutputValue) : Decimal::One;
    // The boost multiplies the value already floored. With an illustrative factor of 2, the 10
    // above becomes 20, whereas boosting 10.5 first would give 21; moving either floor changes the
    // numbers players see.
    return Decimal::Floor(DecimalMultiply(GetGunOutputValueWithPrivilege(gunId), factor));
}

Configs::MountingsData LogicUtil::GetCurrentMountingsTotalAddition()
{
    Configs::MountingsData sum;
    const PendantSource* pendant = PendantSource::Current();
    const auto& table = GameConfigManager::Instance().CfgMountings;
    if (!pendant || !table) return sum;
    // Each slot is added on its own, so the same id in two slots counts twice. Only the bonus
    // fields are summed; the rest of the result keeps its defaults.
    for (uint32_t id : pendant->GetCurEquipPendantList()) {
        if (id == 0) continue;
        const Configs::MountingsData* row = table->Item(static_cast<long long>(id));
        if (!row) continue;  // an id unknown to this build is kept but adds nothing
        sum.damage += row->damage;
        sum.firingRate += row->firingRate;
        sum.capacity += row->capacity;
        sum.diffusion += row->diffusion;
        sum.replacementTime += row->replacementTime;
        sum.offline += row->offline;
    }
    return sum;
}

// ---- saturating decimals ----

Decimal LogicUtil::DecimalMultiply(const Decimal& origin, const Decimal& multiply)
{
    if (origin == Decimal::Zero || multiply == Decimal::Zero) return Decimal::Zero;
    // A factor below one must skip the test that follows, because dividing the maximum by a
    // fraction such as 0.5 would itself overflow.
    if (multiply < Decimal::One) return origin * multiply;
    // The limit is tested by division before multiplying, since the product may not be
    // representable. With a factor of 2, an origin above half the maximum saturates.
    if (Decimal::MaxValue / multiply < origin) return Decimal::MaxValue;
    return origin * multiply;
}

Decimal LogicUtil::DecimalAdd(const Decimal& origin, const Decimal& add)
{
    if (origin >= Decimal::MaxValue) return origin;
    // Compares the room left with the amount to add, so for a non-negative origin the sum is
    // formed only when it fits.
    if (Decimal::MaxValue - origin < add) return Decimal::MaxValue;
    return origin + add;
}

// ---- random rolls and attachments ----

uint32_t LogicUtil::CreateFreeGun()
{
    MixBagSource* mix = MixBagSource::Current();
    const int64_t best = mix ? mix->MyGunMaxLevel() : 0;
    if (best < 3) return 0;
    const auto& range = AppConst::FreeGunRange;
    // Uses offsets 5 and 3 when the configured range lacks them. The upper end is exclusive, so
    // with those offsets a best level of 10 draws from 5 and 6.
    const int64_t low = best - (range.size() > 0 ? range[0] : 5);
    const int64_t high = best - (range.size() > 1 ? range[1] : 3);
    int64_t r = high > low ? engine::Random::Range(static_cast<int32_t>(low), static_cast<int32_t>(high)) : low;
    // Low best levels push the draw to zero or below: best 3 gives -2 or -1, raised here to level
    // 1. Zero stays reserved for "no free gun".
    return static_cast<uint32_t>(std::max<int64_t>(1, r));
}

std::vector<uint32_t> LogicUtil::RandomMountings(int32_t colour, int32_t cnt)
{
    std::vector<uint32_t> ids;
    const auto& table = GameConfigManager::Instance().CfgMountings;
    if (!table) return ids;
    for (const auto& [key, row] : *table) {
        if (row.colour == colour) ids.push_back(static_cast<uint32_t>(row.id));
    }
    // Shuffling before the cut gives every row of the colour a chance, and because each row was
    // collected once, the picks are distinct.
    MathUtil::SortRandom(ids);
    // A negative count has to become zero before the cast below, which would turn it into a huge
    // size and return the whole colour.
    if (cnt < 0) cnt = 0;
    if (ids.size() > static_cast<size_t>(cnt)) ids.resize(static_cast<size_t>(cnt));
    return ids;
}

std::vector<uint32_t> LogicUtil::GetMountingsBoxOutput()
{
    // The upper bound 4 is exclusive, so one to three are asked for.
    return RandomMountings(1, engine::Random::Range(1, 4));
}

uint32_t LogicUtil::GetLevelAndSupplyMountings()
{
    std::vector<uint32_t> ids = RandomMountings(1, 1);
    return ids.empty() ? 0 : ids[0];
}

std::vector<uint32_t> LogicUtil::GetVideoRewardMountings(const std::vector<uint32_t>& list)
{
    if (list.empty()) return {};
    const auto& table = GameConfigManager::Instance().CfgMountings;
    const Configs::MountingsData* first = table ? table->Item(static_cast<long long>(list[0])) : nullptr;
    // The first id speaks for the whole list, so the ids should share one colour, as those from
    // RandomMountings do. An id without a row counts as colour 0.
    const int32_t colour = first ? first->colour : 0;
    // Three of colour 1 earn one of colour 2; two of colour 1 earn two more of colour 1. If the
    // table has no row of the next colour, the result is empty.
    if (list.size() == 3) return RandomMountings(colour + 1, 1);
    return RandomMountings(colour, static_cast<int32_t>(list.size()));
}

uint64_t LogicUtil::GetDiamondNumByConvertMounting(uint32_t id)
{
    const auto& table = GameConfigManager::Instance().CfgMountings;
    const Configs::MountingsData* row = table ? table->Item(static_cast<long long>(id)) : nullptr;
    // Each colour is worth three of the one before, in line with the three-for-one step in
    // GetVideoRewardMountings. An unknown id is worth nothing.
    switch (row ? row->colour : 0) {
    case 1: return 1;
    case 2: return 3;
    case 3: return 9;
    case 4: return 27;
    case 5: return 81;
    default: return 0;
    }
}

void LogicUtil::AddMountings(const std::vector<uint32_t>& list)
{
    PendantSource* pendant = PendantSource::Current();
    if (!pendant || list.empty()) return;
    // Read before anything is added, because the loop at the end uses up this space.
    const size_t free = pendant->GetLeftLengthToPendantFull();
    size_t keep = list.size();
    if (free < list.size()) {
        uint64_t diamonds = 0;
        // The tail of the list is converted, so order decides what is kept. With 2 free places and
        // 5 ids, the last three are exchanged; colours 1, 1 and 2 make 1 + 1 + 3 = 5 diamonds,
        // paid in a single grant with one effect.
        for (size_t i = free; i < list.size(); ++i) diamonds += GetDiamondNumByConvertMounting(list[i]);
        AddItem(static_cast<int32_t>(AppConst::DiamondId), Decimal(diamonds), true, glm::vec3(0.0f), false);
        keep = free;
    }
    for (size_t i = 0; i < keep; ++i) pendant->AddPendant(list[i], 1);
    // Raised once after all additions, and not at all when everything became diamonds.
    if (keep > 0) EventManger::Instance().Trigger(EventName::EVENT_GET_NEW_PENDANT);
}

// ---- small utilities ----

void LogicUtil::PlayFlyEffect(CurrentType type, const Decimal& count, const glm::vec3& from, EndAction end)
{
    if (FlyHandler) {
        FlyHandler(type, count, from, std::move(end));
    } else {
        RunEnd(end);
    }
}

void LogicUtil::ShowCurrencyFllowUpAni(uint32_t id)
{
    int kind = id == AppConst::GoldId ? 1 : id == AppConst::DiamondId ? 2 : 0;
    if (kind == 0) return;
    EndAction end = [kind] {
        auto b = Base();
        if (!b) return;
        if (kind == 1) {
            b->ShowFollowUpGold();
        } else {
            b->ShowFollowUpDiamond();
        }
    };
    if (GetAniHandler) {
        GetAniHandler(kind, std::move(end));
    } else {
        end();
    }
}

void LogicUtil::TryToStoreReview()
{
    GameDB& db = GameDB::Instance();
    if (!db.PlayerKVProxy || !db.PlayerBaseProxy) return;
    // Any stored text means the offer was already made. The mark is written only after the stage
    // and level test passes, so earlier calls leave it open.
    if (!db.PlayerKVProxy->Get(PlayerKVProxy::KVKey::StoreReview).empty()) return;
    if (db.PlayerBaseProxy->Stage() <= 1 || db.PlayerBaseProxy->Level() <= 1) return;
    Log::Debug("ShowStoreReview");
    db.PlayerKVProxy->Set(PlayerKVProxy::KVKey::StoreReview, "1");
}

std::vector<int32_t> LogicUtil::GetRandomArray(int32_t n, int32_t a, int32_t b)
{
    // Bounds are widened to 64 bits because the distance between two 32-bit values may not fit in
    // 32. For n = 5, a = 10 and b = 7 the range is 7 to 9 and the count is cut to 3.
    const int64_t low = std::min(a, b);
    const int64_t high = std::max(a, b);
    const int64_t count = std::min<int64_t>(n, high - low);
    std::vector<int32_t> out;
    // Also keeps an empty range away from the size() - 1 below, which would wrap round.
    if (count <= 0) return out;
    std::vector<int32_t> values;
    values.reserve(static_cast<size_t>(high - low));
    // The whole range is listed before the cut, so time and memory grow with its width and not
    // with n.
    for (int64_t v = low; v < high; ++v) values.push_back(static_cast<int32_t>(v));
    // Fisher-Yates from the back: j in [0, i], so every value can land anywhere, itself included.
    engine::RandomSource& random = engine::RandomSource::Game();
    for (size_t i = values.size() - 1; i > 0; --i) {
        const auto j = static_cast<size_t>(random.Range(0, static_cast<int32_t>(i) + 1));
        std::swap(values[i], values[j]);
    }
    values.resize(static_cast<size_t>(count));
    return values;
}

bool LogicUtil::IsRepeat(const std::vector<int32_t>& array)
{
    // Sorts a copy to bring equal values side by side, leaving the caller's order alone: 3, 1, 3
    // becomes 1, 3, 3 and is a repeat.
    std::vector<int32_t> sorted = array;
    std::sort(sorted.begin(), sorted.end());
    return std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end();
}

int32_t LogicUtil::StrLength(std::string_view text)
{
    // Every character ASCII cannot hold becomes one "?" byte, and each "?" counts 2.
    int32_t length = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            length += c == '?' ? 2 : 1;
        } else if ((c & 0xC0) != 0x80) {
            length += 2;  // lead byte of a multi-byte character
        }
    }
    return length;
}

// ---- player-id texts ----

std::string LogicUtil::LongToBase(int64_t value)
{
    return CastUtil::LongToBase(value);
}
int64_t LogicUtil::BaseToLong(std::string_view text)
{
    return CastUtil::BaseToLong(text);
}
std::string LogicUtil::ConvertEasyIdentify(std::string_view text)
{
    return CastUtil::ConvertEasyIdentify(text);
}
std::string LogicUtil::ConvertOrigin32Base(std::string_view text)
{
    return CastUtil::ConvertOrigin32Base(text);
}
std::string LogicUtil::ConvertBase32Cid(int64_t cid)
{
    return CastUtil::ConvertBase32Cid(cid);
}
int64_t LogicUtil::ConvertCid(std::string_view text)
{
    return CastUtil::ConvertCid(text);
}

// ---- saved-list codecs ----

std::vector<std::string_view> LogicUtil::Split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        size_t pos = text.find(separator, start);
        if (pos == std::string_view::npos) {
            // The rest after the last separator is always a piece, so "a||b" gives "a", "" and
            // "b", and an empty text gives one empty piece. Callers that want no items must test
            // for empty text first.
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, pos - start));
        start = pos + 1;
    }
}

std::string LogicUtil::ToText(double v)
{
    return engine::DoubleToString(v);
}

std::string LogicUtil::BagItemsToString(const std::vector<BagItemText>& items)
{
    return ListToString(items, [](const BagItemText& item) { return item.ValueToString(); });
}

std::vector<BagItemText> LogicUtil::StringToBagItems(std::string_view text)
{
    std::vector<BagItemText> items;
    if (text.empty()) return items;
    for (std::string_view part : Split(text, '|')) {
        BagItemText item;
        item.ToValue(part);
        // Empty parts are kept as slots too, since a slot's position is its index in the bag.
        items.push_back(item);
    }
    return items;
}

std::string LogicUtil::TaskDataToString(const std::vector<std::string>& list)
{
    return ListToString(list, [](const std::string& s) { return s; });
}

std::vector<std::string> LogicUtil::StringToTaskData(std::string_view text, bool isDoneList)
{
    constexpr size_t kCounters = 5;
    if (text.empty()) return isDoneList ? std::vector<std::string>() : std::vector<std::string>(kCounters, "0");
    std::vector<std::string> list;
    for (std::string_view part : Split(text, '|')) list.emplace_back(part);
    if (!isDoneList) {
        // Counter texts also come from the server: the task rules index all five counters.
        list.resize(kCounters, "0");
        for (std::string& counter : list) {
            if (counter.empty() || counter.find_first_not_of("0123456789") != std::string::npos) counter.assign(1, '0');
        }
    }
    return list;
}

uint32_t LogicUtil::StringToUint(std::string_view text)
{
    return CastUtil::ParseUint(text, 0);
}

Decimal LogicUtil::StringToDecimal(std::string_view text)
{
    return CastUtil::ParseDecimal(text, Decimal::Zero);
}

OrderedDictionary<uint32_t, uint32_t> LogicUtil::StringToDictionary(std::string_view text)
{
    // Keys and values that do not parse become 0, so several unreadable keys share one entry and
    // the last value wins.
    return StringToDictionary<uint32_t, uint32_t>(text, StringToUint, StringToUint);
}
