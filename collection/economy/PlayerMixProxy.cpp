/*
 * Keeps the merge board's state: the slots, the guns waiting for a free slot, purchase counts and
 * prices, pay for time away, and the unlocked muzzle effects. Init rebuilds all of it from the
 * saved texts and starts the slots' output; the text builders at the end give the bag and the
 * purchase counts back in saved form. Guns enter through a purchase, a supply or the waiting list,
 * and each action that may free a slot ends by trying to place a waiting gun. A repeating timer
 * stamps the last active time, and the gap since that stamp is what an absence pays for.
 */
#include "collection/economy/PlayerMixProxy.h"

#include <algorithm>
#include <cmath>

#include "collection/HallHooks.h"
#include "collection/guide/PlayerGuideProxy.h"
#include "collection/economy/PlayerShopProxy.h"
#include "collection/economy/PlayerPrivilegeProxy.h"
#include "data/config/AppConst.h"
#include "data/config/GameConfigManager.h"
#include "data/net/ServerDB.h"
#include "data/player/ClientDataManager.h"
#include "data/player/BattleSource.h"
#include "data/player/GameDB.h"
#include "data/player/LogicUtil.h"
#include "data/player/PlayerBaseProxy.h"
#include "data/player/PlayerKVProxy.h"
#include "data/player/PlayerSimpleData.h"
#include "data/player/PrivilegeBonusSource.h"
#include "data/player/SpeedUpSource.h"
#include "data/player/TaskBookSource.h"
#include "engine/core/RandomSource.h"
#include "engine/data/NumberText.h"
#include "framework/util/CastUtil.h"
#include "framework/util/DateTimeUtil.h"
#include "framework/services/EventManger.h"
#include "framework/services/EventName.h"
#include "framework/services/GameEvent.h"
#include "framework/services/Log.h"
#include "framework/services/TimerManager.h"
#include "sdk/analytics/Fennick.h"
#include "sdk/analytics/PlayerAnalysisProxy.h"

using engine::Decimal;

namespace {

constexpr uint32_t kDefaultWeaEff = 200001;
// Seconds between two stamps of the last-active time.
constexpr float kActiveLoopSeconds = 5.0f;

void Raise(const char* name, const engine::Args& args = {})
{
    EventManger::Instance().Trigger(name, args);
}

const Configs::WeaponData* WeaponRow(uint32_t gunId)
{
    const auto& table = GameConfigManager::Instance().CfgWeapon;
    return table ? table->Item(static_cast<long long>(gunId)) : nullptr;
}

Decimal Mul(const Decimal& a, const Decimal& b)
{
    return LogicUtil::DecimalMultiply(a, b);
}

// Out-of-range values are caught before the conversion, because a failed conversion yields zero: a
// price grown past the Decimal range must end at the maximum, not at nothing. NaN becomes zero.
Decimal FromDoubleSaturating(double value)
{
    Decimal out;
    if (std::isnan(value)) return Decimal::Zero;
    if (value >= 7.9228162514264337e28) return Decimal::MaxValue;
    if (value <= -7.9228162514264337e28) return Decimal::MinValue;
    return Decimal::TryFromDouble(value, out) ? out : Decimal::Zero;
}

std::vector<std::string_view> Split(std::string_view text, char separator)
{
    return LogicUtil::Split(text, separator);
}

}  // namespace

// ---- neighbour queries ----

PlayerMixProxy::Neighbours& PlayerMixProxy::Seams()
{
    static Neighbours seams;
    return seams;
}

// A function set in Seams answers first; otherwise the current speed-up source does, and without a
// source no boost is running.
bool PlayerMixProxy::SpeedUpLeftAbove(double offset)
{
    if (Seams().isInSpeedUp) return Seams().isInSpeedUp(offset);
    const SpeedUpSource* speedUp = SpeedUpSource::Current();
    return speedUp && speedUp->IsInSpeedUp(offset);
}

// ---- life cycle ----

PlayerMixProxy::~PlayerMixProxy()
{
    StopActiveLoop();
    // The bus may be gone before this object at shutdown, so it is asked for first.
    if (mHandlersOn && EventManger::HasInstance()) {
        EventManger::Instance().Unregister(EventName::EVENT_APPLICATION_PAUSE,
                                           EventFunc(this, &PlayerMixProxy::OnApplicationPause));
        EventManger::Instance().Unregister(EventName::EVENT_APPLICATION_RESUME,
                                           EventFunc(this, &PlayerMixProxy::OnApplicationResume));
        EventManger::Instance().Unregister(EventName::EVENT_GAME_ENTER_HALL, EventFunc(this, &PlayerMixProxy::OnEnterHall));
    }
}

void PlayerMixProxy::Init()
{
    mData = ClientDataManager::Instance().SimpleData;
    mBagItems.clear();
    mGunBuyCntDic.clear();
    mWaitGuns.clear();
    mIsEnterHall = false;
    const auto& table = GameConfigManager::Instance().CfgWeapon;
    // The row count serves as the top gun level: FindNeedMixGun leaves guns at that level out, as
    // they have nothing to merge into. Without a table it is 0 and no merge is suggested.
    mGunMaxLevel = table ? static_cast<uint32_t>(table->Count()) : 0;

    // The bag text also comes from the server: whatever it holds, the bag has exactly MaxBagCnt
    // slots and each slot's Index is its position.
    const std::string bagText = mData ? mData->BagItemsStr : std::string();
    if (!bagText.empty()) {
        for (std::string_view part : Split(bagText, '|')) {
            if (mBagItems.size() >= static_cast<size_t>(AppConst::MaxBagCnt)) break;
            auto item = std::make_unique<BagItem>();
            item->ToValue(part);
            mBagItems.push_back(std::move(item));
        }
    }
    while (mBagItems.size() < static_cast<size_t>(AppConst::MaxBagCnt)) mBagItems.push_back(std::make_unique<BagItem>());
    for (size_t i = 0; i < mBagItems.size(); ++i) mBagItems[i]->MovePos(static_cast<uint32_t>(i));
    // Without saved data the bag still has its full number of slots, all empty and locked, but no
    // timer starts and no handler is registered.
    if (!mData) return;

    mGunBuyCntDic = LogicUtil::StringToDictionary(mData->GunBuyCntDicStr);
    LoadWaitGuns();
    for (const auto& item : mBagItems) item->BeginOutput(true);
    // With an unpaid absence the loop stays off, so the old stamp survives until GetOffline pays
    // it and starts the loop.
    if (!IsHaveOfflineReward()) StartActiveLoop();

    // Init may run again on the same object; the flag keeps the handlers single.
    if (!mHandlersOn) {
        EventManger& bus = EventManger::Instance();
        bus.Register(EventName::EVENT_APPLICATION_PAUSE, EventFunc(this, &PlayerMixProxy::OnApplicationPause));
        bus.Register(EventName::EVENT_APPLICATION_RESUME, EventFunc(this, &PlayerMixProxy::OnApplicationResume));
        bus.Register(EventName::EVENT_GAME_ENTER_HALL, EventFunc(this, &PlayerMixProxy::OnEnterHall));
        mHandlersOn = true;
    }

    // Saved or server text: empty and repeated entries are dropped. The default effect is every
    // player's, so it is on the list whatever the text holds (the chest never offers it as new).
    _unlockWeaEffL.clear();
    for (std::string_view part : Split(mData->UnlockWeaEffL, '|')) {
        if (part.empty() || std::find(_unlockWeaEffL.begin(), _unlockWeaEffL.end(), part) != _unlockWeaEffL.end()) continue;
        _unlockWeaEffL.emplace_back(part);
    }
    const std::string standard = std::to_string(kDefaultWeaEff);
    if (std::find(_unlockWeaEffL.begin(), _unlockWeaEffL.end(), standard) == _unlockWeaEffL.end()) {
        _unlockWeaEffL.insert(_unlockWeaEffL.begin(), standard);
    }
}

// Anything to be saved must be read before this call: with the slots gone, GetBagItemsStr returns
// an empty text.
void PlayerMixProxy::Uninit()
{
    mIsEnterHall = false;
    StopActiveLoop();
    if (mHandlersOn) {
        EventManger& bus = EventManger::Instance();
        bus.Unregister(EventName::EVENT_APPLICATION_PAUSE, EventFunc(this, &PlayerMixProxy::OnApplicationPause));
        bus.Unregister(EventName::EVENT_APPLICATION_RESUME, EventFunc(this, &PlayerMixProxy::OnApplicationResume));
        bus.Unregister(EventName::EVENT_GAME_ENTER_HALL, EventFunc(this, &PlayerMixProxy::OnEnterHall));
        mHandlersOn = false;
    }
    // The slots stop their timers and remove their handlers as they go.
    mBagItems.clear();
    mWaitGuns.clear();
    mData.reset();
}

// Steps 0 to 3 count as unfinished. Without saved data the answer is false, so the special slot
// rules of the guide do not apply.
bool PlayerMixProxy::IsGuideUnfinished() const
{
    return mData && mData->GuideStep < 4;
}

// ---- the bag ----

uint32_t PlayerMixProxy::MyGunMaxLevel() const
{
    return mData ? mData->MyGunMaxLevel : 0;
}

BagItem* PlayerMixProxy::GetBagByIndex(int index) const
{
    if (index < 0 || index >= static_cast<int>(mBagItems.size())) return nullptr;
    return mBagItems[static_cast<size_t>(index)].get();
}

bool PlayerMixProxy::IsBagUnlock(int index) const
{
    const BagItem* item = GetBagByIndex(index);
    return item && item->IsUnlock;
}

int PlayerMixProxy::GetTotalUnlockBag() const
{
    int count = 0;
    for (const auto& item : mBagItems) count += item->IsUnlock ? 1 : 0;
    return count;
}

// Closed boxes are not counted, although they do occupy their slots.
int PlayerMixProxy::GetTotalHaveGunBag() const
{
    int count = 0;
    for (const auto& item : mBagItems) count += item->IsHavePlainGun() ? 1 : 0;
    return count;
}

int PlayerMixProxy::GetEmptyBagPos()
{
    // The guided first purchase lands beside the starting gun, where the guide points next.
    if (IsGuideUnfinished()) return 1;
    // The list is a scratch buffer shared with GetArrivalBagPos, so it is emptied before each use
    // and holds nothing of value between calls.
    mEmptyCacheList.clear();
    for (const auto& item : mBagItems) {
        if (item->IsUnlock && !item->IsHaveGun()) mEmptyCacheList.push_back(static_cast<int32_t>(item->Index));
    }
    // GetBagByIndex turns -1 into null, which the callers read as no room.
    if (mEmptyCacheList.empty()) return -1;
    // The draw is used directly as an index, so this relies on Range leaving out its upper bound.
    const int32_t at = engine::RandomSource::Game().Range(0, static_cast<int32_t>(mEmptyCacheList.size()));
    return mEmptyCacheList[static_cast<size_t>(at)];
}

int PlayerMixProxy::GetArrivalBagPos()
{
    if (!IsGuideUnfinished()) return GetEmptyBagPos();
    // During the first-run guide only the guided quick buy goes to slot 1: anything else takes
    // another free slot or waits, so the guide's target is never replaced.
    mEmptyCacheList.clear();
    for (const auto& item : mBagItems) {
        if (item->Index != 1 && item->IsUnlock && !item->IsHaveGun()) {
            mEmptyCacheList.push_back(static_cast<int32_t>(item->Index));
        }
    }
    if (mEmptyCacheList.empty()) return -1;
    const int32_t at = engine::RandomSource::Game().Range(0, static_cast<int32_t>(mEmptyCacheList.size()));
    return mEmptyCacheList[static_cast<size_t>(at)];
}

// The freshly unlocked slot can take a waiting gun at once, so the list is tried right after.
void PlayerMixProxy::UnlockBag(int index)
{
    BagItem* item = GetBagByIndex(index);
    if (!item) return;
    item->UnlockBag();
    TryPopCacheGun();
}

void PlayerMixProxy::ExchangeBagIndex(int index1, int index2)
{
    // Both positions are checked before anything moves, so one bad index leaves the bag as it was.
    if (!GetBagByIndex(index1) || !GetBagByIndex(index2)) return;
    // The slot objects themselves trade places, timers included, so both guns keep their output
    // phase. Only Index has to be set again, since it must match the position and is what the
    // output events carry.
    std::swap(mBagItems[static_cast<size_t>(index1)], mBagItems[static_cast<size_t>(index2)]);
    mBagItems[static_cast<size_t>(index1)]->MovePos(static_cast<uint32_t>(index1));
    mBagItems[static_cast<size_t>(index2)]->MovePos(static_cast<uint32_t>(index2));
    Raise(EventName::EVENT_GUN_DATE_CHANGE);
}

// The caller must pass two different slots holding the same gun: nothing here compares them. The
// result is always the gun of index2 raised by one level, so merging two guns of level 5 leaves
// index1 empty and a level 6 gun at index2.
void PlayerMixProxy::MixSameGun(int index1, int index2, const std::function<void()>& callback)
{
    BagItem* from = GetBagByIndex(index1);
    BagItem* to = GetBagByIndex(index2);
    if (!from || !to || !mData) return;
    from->ClearGun();
    to->LevelUp();
    to->BeginOutput(false);
    const uint32_t newLevel = to->GunId();

    // AddExp may raise the character's level, so the old level is kept to tell afterwards whether
    // it did.
    const uint32_t levelBefore = mData->CharLevel;
    if (auto base = GameDB::Instance().PlayerBaseProxy) {
        if (const Configs::WeaponData* row = WeaponRow(newLevel)) base->AddExp(row->experience);
    }
    const bool levelRose = mData && mData->CharLevel > levelBefore;

    bool windowFlag = false;
    // Only a gun above the player's best is equipped by itself. With a best of 7, merging two 7s
    // gives 8 and equips it, while merging two 4s changes neither the best nor the equipped gun.
    if (newLevel > mData->MyGunMaxLevel) {
        mData->MyGunMaxLevel = newLevel;
        SwitchEquipGun(newLevel);
        Raise(EventName::EVENT_MIX_UNLOCK_NEXT_GUN, {engine::Value(mData->MyGunMaxLevel), engine::Value(levelRose)});
        windowFlag = true;
        // One window at most is asked for: a new gun takes precedence and is handed the level rise
        // as a flag, so ShowLevelUp is used only when there is no new gun.
        HallHooks::ShowNewGun(newLevel, levelRose);
    } else if (levelRose) {
        windowFlag = true;
        HallHooks::ShowLevelUp();
    }
    Raise(EventName::EVENT_GUN_DATE_CHANGE);
    Raise(EventName::EVENT_MIX_GUN, {engine::Value(newLevel), engine::Value(windowFlag)});
    if (callback) callback();
    // The task book counts a merge on EVENT_MIX_GUN, raised above, so the lifetime count includes this one.
    uint32_t mergesIntoLevel = 0;
    if (const TaskBookSource* task = TaskBookSource::Current()) {
        mergesIntoLevel = task->GetMixNumByLevel(newLevel, TaskType::Achieve);
    }
    Fennick::TriggerSynthesis(static_cast<int>(newLevel), static_cast<int>(mergesIntoLevel),
                              static_cast<int>(mData->CharLevel));
    // Left to the end because it may fill the slot emptied above: a box placed earlier would raise
    // its own event in the middle of this merge's events.
    TryPopCacheGun();
}

void PlayerMixProxy::SwitchEquipGun(uint32_t newEquipRoleId)
{
    if (!mData) return;
    // Stored before the events go out, so a listener that calls GetCurEquipGun gets the new gun.
    mData->CurEquipId = newEquipRoleId;
    Raise(GameEvent::PREVIEW_WEAPON, {engine::Value(mData->CurEquipId)});
    Raise(EventName::EVENT_SWITCH_GUN, {engine::Value(mData->CurEquipId)});
}

uint32_t PlayerMixProxy::GetCurEquipGun() const
{
    return mData ? mData->CurEquipId : 0;
}

void PlayerMixProxy::DestroyGun(int index)
{
    BagItem* item = GetBagByIndex(index);
    if (!item) return;
    item->ClearGun();
    Raise(EventName::EVENT_GUN_DATE_CHANGE);
    // The slot just emptied may be taken by a waiting gun straight away.
    TryPopCacheGun();
}

void PlayerMixProxy::PushGunBySupply(uint32_t gunId, BagGunBoxType type)
{
    BagItem* item = GetBagByIndex(GetArrivalBagPos());
    if (!item) {
        // The callers check for a free slot; a gun that still finds none waits rather than vanish.
        PushWaitGun(gunId, type);
        return;
    }
    item->ToActiving(gunId, type);
}

void PlayerMixProxy::PushGunByShopFree(uint32_t gunId)
{
    // Same rule as PushGunBySupply, with the box marked as coming from the shop: a gun without
    // room waits instead of being lost.
    BagItem* item = GetBagByIndex(GetArrivalBagPos());
    if (item) {
        item->ToActiving(gunId, BagGunBoxType::Shop);
    } else {
        PushWaitGun(gunId, BagGunBoxType::Shop);
    }
}

void PlayerMixProxy::TryPopCacheGun()
{
    if (!IsHaveWaitGun()) return;
    // The slot is looked for before the list is touched, so a gun leaves the list only when it has
    // a place to go. One call places at most one gun.
    const int index = GetArrivalBagPos();
    if (index < 0) return;
    SupplyCacheGun gun;
    if (!PopWaitGun(gun)) return;
    GetBagByIndex(index)->ToActiving(gun.GunId, gun.Type);
}

// Returns a gun level, not a slot: the first level in slot order that has a twin. Slots holding 3,
// 5, 4, 5 give 5; without a pair the result is -1. Boxes are passed over, since they cannot be
// merged until opened.
int PlayerMixProxy::FindNeedMixGun() const
{
    std::vector<uint32_t> levels;
    for (const auto& item : mBagItems) {
        if (item->IsHavePlainGun() && item->GunId() < mGunMaxLevel) levels.push_back(item->GunId());
    }
    for (size_t i = 0; i < levels.size(); ++i) {
        for (size_t j = i + 1; j < levels.size(); ++j) {
            if (levels[i] == levels[j]) return static_cast<int>(levels[i]);
        }
    }
    return -1;
}

// Suggests a slot to clear only when the board is stuck: every unlocked slot holds an opened gun
// and no two levels are equal. Four unlocked slots with 6, 3, 5, 4 give slot 1, the lowest gun. A
// free slot, a closed box or a pair gives -1.
int PlayerMixProxy::FindNeedDestroyGun() const
{
    std::vector<uint32_t> levels;
    for (const auto& item : mBagItems) {
        if (item->IsHavePlainGun()) levels.push_back(item->GunId());
    }
    if (static_cast<int>(levels.size()) != GetTotalUnlockBag() || levels.empty()) return -1;
    std::vector<uint32_t> sorted = levels;
    std::sort(sorted.begin(), sorted.end());
    // Sorting puts equal levels side by side, so checking neighbours is enough to find a pair.
    if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) return -1;
    const uint32_t lowest = sorted.front();
    for (const auto& item : mBagItems) {
        if (item->IsHavePlainGun() && item->GunId() == lowest) return static_cast<int>(item->Index);
    }
    return -1;
}

// ---- the waiting list ----

void PlayerMixProxy::PushWaitGun(uint32_t gunId, BagGunBoxType type)
{
    mWaitGuns.push_back({gunId, type});
    // Saved on each change, so the stored list does not lag behind the one in memory.
    SaveWaitGuns();
}

bool PlayerMixProxy::PopWaitGun(SupplyCacheGun& out)
{
    // A gun without a table row stays on the saved list, but never comes onto the board.
    const auto next = std::find_if(mWaitGuns.begin(), mWaitGuns.end(),
                                   [](const SupplyCacheGun& gun) { return WeaponRow(gun.GunId) != nullptr; });
    if (next == mWaitGuns.end()) return false;
    // Copied out before the erase, which invalidates the iterator.
    out = *next;
    mWaitGuns.erase(next);
    SaveWaitGuns();
    return true;
}

bool PlayerMixProxy::IsHaveWaitGun() const
{
    // Uses the same test as PopWaitGun, and the two must stay alike: otherwise TryPopCacheGun
    // would give up on a gun it could place, or search for a slot in vain.
    return std::any_of(mWaitGuns.begin(), mWaitGuns.end(),
                       [](const SupplyCacheGun& gun) { return WeaponRow(gun.GunId) != nullptr; });
}

void PlayerMixProxy::SaveWaitGuns()
{
    auto kv = GameDB::Instance().PlayerKVProxy;
    if (!kv) return;
    std::string text;
    // Entries are joined by '|' and each is the gun and its origin as a number: gun 12 from Random
    // and gun 7 from Shop become "12,2|7,4".
    for (const SupplyCacheGun& gun : mWaitGuns) {
        if (!text.empty()) text += '|';
        text += std::to_string(gun.GunId) + "," + std::to_string(static_cast<int32_t>(gun.Type));
    }
    kv->Set(PlayerKVProxy::KVKey::WaitGunList, text);
}

void PlayerMixProxy::LoadWaitGuns()
{
    mWaitGuns.clear();
    auto kv = GameDB::Instance().PlayerKVProxy;
    if (!kv) return;
    const std::string text = kv->Get(PlayerKVProxy::KVKey::WaitGunList);
    if (text.empty()) return;
    for (std::string_view part : Split(text, '|')) {
        std::vector<std::string_view> fields = Split(part, ',');
        const uint32_t gunId = CastUtil::ParseUint(fields[0], 0);
        if (gunId == 0) continue;  // a broken entry is dropped, the others still arrive
        // An entry without an origin counts as a shop gun, as does one whose number is outside 1
        // to 4. The text "12,2|7" therefore loads gun 12 as Random and gun 7 as Shop.
        int32_t type = fields.size() > 1 ? static_cast<int32_t>(CastUtil::ParseUint(fields[1], 4)) : 4;
        if (type < 1 || type > 4) type = static_cast<int32_t>(BagGunBoxType::Shop);
        mWaitGuns.push_back({gunId, static_cast<BagGunBoxType>(type)});
    }
}

// ---- prices and purchases ----

bool PlayerMixProxy::IsBuyByDiamond(uint32_t gunId) const
{
    // The diamond band moves with the best gun owned. Up to a best of 6 nothing costs diamonds; at
    // 7 it is level 5 and above; from 8 on it is exactly two levels, so a best of 10 gives levels
    // 7 and 8.
    const int64_t best = MyGunMaxLevel();
    const int64_t gun = gunId;
    if (best <= 6) return false;
    if (best == 7) return gun >= 5;
    return gun == best - 3 || gun == best - 2;
}

// Returns only the amount, in diamonds or gold depending on the gun, so a caller that charges it
// must ask IsBuyByDiamond which currency is meant. An unknown gun costs zero.
Decimal PlayerMixProxy::GetGunBuyCost(uint32_t gunId)
{
    if (IsBuyByDiamond(gunId)) {
        const Configs::WeaponData* row = WeaponRow(gunId);
        return row ? Decimal(row->diamondCost) : Decimal::Zero;
    }
    return GetGunBuyCostOnlyGold(gunId, true);
}

// The price rises with the number already bought, n: base × (1 + 0.0635 × (n - 1)) × 1.0438^(n -
// 1) × (1 - sale), rounded down. A base of 1000 with n = 3 and no sale gives 1000 × 1.127 ×
// 1.0895, so 1227; a sale of 0.1 makes it 1105. Without isPrivilege the plain table price comes
// back, with neither growth nor sale.
Decimal PlayerMixProxy::GetGunBuyCostOnlyGold(uint32_t gunId, bool isPrivilege)
{
    const Configs::WeaponData* row = WeaponRow(gunId);
    const Decimal base = row ? row->goldCost : Decimal::Zero;
    if (!isPrivilege) return base;
    const uint32_t n = GetGunBuyCnt(gunId);
    const PrivilegeBonusSource* privilege = PrivilegeBonusSource::Current();
    const float sale =
        Seams().curGunSaleValue ? Seams().curGunSaleValue() : (privilege ? privilege->CurGunSaleValue() : 0.0f);
    Decimal s;
    // A sale value that does not convert counts as no sale.
    if (!Decimal::TryFromFloat(sale, s)) s = Decimal::Zero;
    const Decimal keep = Decimal::SaturatingSubtract(Decimal::One, s);
    // Handled apart because n is unsigned and n - 1 would wrap to a huge number. The first and the
    // second purchase therefore cost the same, as growth starts at n = 2.
    if (n == 0) return Decimal::Floor(Mul(base, keep));
    static const Decimal kLinear = Decimal::ParseOr("0.0635", Decimal::Zero);
    const Decimal linear = Decimal::SaturatingAdd(Decimal::One, Mul(kLinear, Decimal(n - 1)));
    const Decimal growth = FromDoubleSaturating(std::pow(1.0438, static_cast<double>(n - 1)));
    return Decimal::Floor(Mul(Mul(Mul(base, linear), growth), keep));
}

// Asking for a gun that was not bought yet adds an entry with a count of 0, so this lookup changes
// the dictionary and that entry also reaches the saved text.
uint32_t PlayerMixProxy::GetGunBuyCnt(uint32_t gunId)
{
    if (const uint32_t* count = OrderedDictionaryFind(mGunBuyCntDic, gunId)) return *count;
    mGunBuyCntDic.emplace_back(gunId, 0u);
    return 0;
}

void PlayerMixProxy::AddGunBuyCnt(uint32_t gunId)
{
    const uint32_t count = GetGunBuyCnt(gunId);
    OrderedDictionarySet(mGunBuyCntDic, gunId, count + 1);
}

uint32_t PlayerMixProxy::GetMaxFreeGoldGun() const
{
    const int64_t best = MyGunMaxLevel();
    // Signed arithmetic lets the difference go below zero for a new player, and the floor then
    // lifts it to level 1.
    if (best <= 6) return static_cast<uint32_t>(std::max<int64_t>(1, best - AppConst::ShopBuyGunUpperLimit));
    if (best == 7) return 4;
    return static_cast<uint32_t>(best - 3);
}

void PlayerMixProxy::CreateCallGunId()
{
    if (!mData) return;
    const int64_t best = mData->MyGunMaxLevel;
    // The offer is drawn from a window below the best gun. With a best of 12 and an upper limit of
    // 4, low is 4 and high is 9; an empty window, as for a new player, gives level 1.
    const int64_t low = std::max<int64_t>(1, best - 8);
    const int64_t high = std::max<int64_t>(1, best + 1 - AppConst::ShopBuyGunUpperLimit);
    if (high <= low) {
        mData->CallGunId = 1;
    } else {
        const std::vector<int32_t> candidates = LogicUtil::GetRandomArray(
            static_cast<int32_t>(high - low), static_cast<int32_t>(low), static_cast<int32_t>(high));
        uint32_t chosen = 0;
        for (int32_t level : candidates) {
            const auto gun = static_cast<uint32_t>(level);
            // Takes the first candidate that is paid in gold and differs from the current offer,
            // so the offer changes whenever the candidates allow it.
            if (!IsBuyByDiamond(gun) && gun != mData->CallGunId) {
                chosen = gun;
                break;
            }
        }
        // When no candidate fits, the lowest level of the window is offered, even if it repeats
        // the previous one.
        mData->CallGunId = chosen != 0 ? chosen : static_cast<uint32_t>(low);
    }
    Raise(EventName::EVENT_MIX_CREATE_CALL_ID, {engine::Value(mData->CallGunId)});
}

// Places a gun without charging for it: payment is the caller's task. A call purchase appears as
// an opened gun that produces at once, any other arrives as a closed shop box. The result is the
// slot, or -1 when the gun went to the waiting list, which is still a completed purchase.
int PlayerMixProxy::BuyGun(uint32_t gunId, bool isCall)
{
    // Settled before the gun is placed, since listeners to the events below could change the best
    // level and with it the currency. Only gold purchases are counted, because only gold prices
    // grow.
    const bool countIt = !IsBuyByDiamond(gunId);
    const int index = isCall ? GetEmptyBagPos() : GetArrivalBagPos();
    BagItem* item = GetBagByIndex(index);
    if (!item) {
        PushWaitGun(gunId, BagGunBoxType::Shop);
    } else if (isCall) {
        item->IsPlayGunAppear = true;
        item->Birth(gunId);
        item->BeginOutput(false);
        Raise(EventName::EVENT_GET_A_GUN, {engine::Value(gunId), engine::Value(static_cast<uint32_t>(index))});
        Raise(EventName::EVENT_GUN_DATE_CHANGE);
    } else {
        item->ToActiving(gunId, BagGunBoxType::Shop);
    }
    if (countIt) AddGunBuyCnt(gunId);
    return item ? index : -1;
}

void PlayerMixProxy::BuyCallGun()
{
    // The current offer must be bought first: CreateCallGunId replaces the id read here.
    BuyGun(CallGunId(), true);
    CreateCallGunId();
}

void PlayerMixProxy::BuyFreeUpGun(uint32_t baseGunId)
{
    // One level above the bought gun is only the fallback; a function in Seams decides first, then
    // the shop's target, which is held at 1 or more.
    uint32_t target = baseGunId + 1;
    if (Seams().freeUpTargetLevel) {
        target = Seams().freeUpTargetLevel(baseGunId);
    } else if (auto shop = GameDB::Instance().PlayerShopProxy) {
        target = static_cast<uint32_t>(std::max<int32_t>(1, shop->GetFreeUpTargetLevel()));
    }
    BagItem* item = GetBagByIndex(GetArrivalBagPos());
    if (item) {
        item->ToActiving(target, BagGunBoxType::Shop);
    } else {
        PushWaitGun(target, BagGunBoxType::Shop);
    }
    // Counted for the gun that was paid for, not for the upgraded one, so the price of the base
    // gun is the one that rises.
    if (!IsBuyByDiamond(baseGunId)) AddGunBuyCnt(baseGunId);
}

uint32_t PlayerMixProxy::CallGunId() const
{
    return mData ? mData->CallGunId : 1;
}

// ---- income ----

void PlayerMixProxy::StartActiveLoop()
{
    // A second timer would escape StopActiveLoop, which knows only the last one stored.
    if (IsActiveLoopRunning()) return;
    mActiveTimer = TimerManager::Instance()->Register(
        kActiveLoopSeconds, [this] { OnRefreshActiveData(); }, {}, true);
}

void PlayerMixProxy::StopActiveLoop()
{
    if (!mActiveTimer) return;
    mActiveTimer->Cancel();
    if (TimerManager* manager = TimerManager::InstanceIfAlive()) manager->CancelTimer(mActiveTimer);
    // Also makes IsActiveLoopRunning false, which is what stops OnRefreshActiveData from stamping.
    mActiveTimer.reset();
}

bool PlayerMixProxy::IsActiveLoopRunning() const
{
    return mActiveTimer && !mActiveTimer->isDone();
}

double PlayerMixProxy::ActiveClockNow()
{
    // Universal time, so moving to another time zone does not look like an absence.
    return DateTimeUtil::ConvertToDouble(engine::DateTime::UtcNow());
}

void PlayerMixProxy::OnRefreshActiveData()
{
    // The loop stands still while an absence is unpaid: a save at pause or quit must not stamp it away.
    // The stamp never moves back, so a clock set back and forward again pays no absence.
    if (mData && mIsEnterHall && IsActiveLoopRunning())
        mData->PrevActiveTime = std::max(mData->PrevActiveTime, ActiveClockNow());
}

void PlayerMixProxy::OnEnterHall(const engine::Args&)
{
    // Until this event arrives OnRefreshActiveData writes no stamp, so the saved time outlives
    // loading.
    mIsEnterHall = true;
}

void PlayerMixProxy::OnApplicationPause(const engine::Args&) {}

void PlayerMixProxy::OnApplicationResume(const engine::Args&)
{
    if (!mData || IsGuideUnfinished()) return;
    // A short break pays nothing and leaves the stamp alone; the running loop brings it up to date
    // again.
    if (ActiveClockNow() - mData->PrevActiveTime < static_cast<double>(AppConst::OfflinePauseTime)) return;
    const BattleSource* battle = BattleSource::Current();
    const bool inBattle = battle && (battle->IsInBattle() || battle->IsWillToChallengeByFree());
    bool guideDue = false;
    if (Seams().isGuideDue) {
        guideDue = Seams().isGuideDue();
    } else if (auto guide = GameDB::Instance().PlayerGuideProxy) {
        guideDue = guide->IsInChallengeGuide() || guide->IsCanIntoMountingsGuide();
    }
    // During a battle or a due guide no window may open on top, so the reward is paid silently.
    // Otherwise ShowOffline presents it, and nothing is added or stamped here.
    if (inBattle || guideDue) {
        // Computed before GetOffline, which moves the stamp to now and would leave a time away of
        // zero.
        const Decimal value = GetOfflineRewardValue();
        if (auto base = GameDB::Instance().PlayerBaseProxy) base->AddGold(value, false);
        GetOffline();
        if (auto analysis = PlayerAnalysisProxy::Get()) analysis->AnalysisOfflineReward(value);
        auto base = GameDB::Instance().PlayerBaseProxy;
        Fennick::TriggerGetCoins(Fennick::CoinType::Gold, value.ToDouble(), Fennick::AddCoinMethod::Offline,
                                 base ? base->RealGold().ToDouble() : 0.0);
        return;
    }
    HallHooks::ShowOffline(GetOfflineRewardValue(), GetOfflineTime());
}

bool PlayerMixProxy::IsHaveOfflineReward() const
{
    // A stamp of zero means that no active time was ever recorded, and must not be read as an
    // absence since the start of the clock.
    if (!mData || mData->PrevActiveTime == 0.0) return false;
    return ActiveClockNow() - mData->PrevActiveTime > static_cast<double>(AppConst::OfflineTime);
}

Decimal PlayerMixProxy::GetOfflineTime() const
{
    if (!mData) return Decimal::Zero;
    // A clock set back gives a stamp in the future: no time away, never a negative one.
    const double away =
        std::clamp(ActiveClockNow() - mData->PrevActiveTime, 0.0, static_cast<double>(AppConst::MaxOfflineTime));
    return FromDoubleSaturating(away);
}

// Output per second times seconds away. Guns making 12 a second over 600 seconds pay 7200. As
// GetOfflineTime is capped, so is the reward, however long the absence.
Decimal PlayerMixProxy::GetOfflineRewardValue() const
{
    const Decimal average = GetAverageOutputWithPrivilege();
    const Decimal time = GetOfflineTime();
    Log::Debug(average.ToString() + "   " + time.ToString());
    return Decimal::Floor(Mul(average, time));
}

// Closes an absence but adds no gold: the caller must read the value and pay it before calling
// this, as OnApplicationResume does. Output and the stamping loop then start again.
void PlayerMixProxy::GetOffline()
{
    // The absence is paid: stamped at once, so a pause before the loop's next beat cannot pay it again.
    if (mData) mData->PrevActiveTime = std::max(mData->PrevActiveTime, ActiveClockNow());
    for (const auto& item : mBagItems) item->BeginOutput(true);
    ServerDB::SendMix();
    StartActiveLoop();
}

// A slot yields its value once per normal interval, so the sum is divided by the interval to get a
// rate per second. With a 5-second interval, slots yielding 12 and 30 give 42 / 5, rounded down to
// 8. The supply multiplier is left out, so a temporary boost does not raise the offline reward.
Decimal PlayerMixProxy::GetAverageOutputWithPrivilege() const
{
    Decimal sum = Decimal::Zero;
    for (const auto& item : mBagItems) sum = LogicUtil::DecimalAdd(sum, item->GetOutputValueWithPrivilege());
    return Decimal::Floor(sum / Decimal(static_cast<int>(AppConst::BagOutputNormalInterval)));
}

// Same rate with the supply multiplier included. It still divides by the normal interval, so a
// running speed-up does not show in it.
Decimal PlayerMixProxy::GetAverageOutputWithTotalUp() const
{
    Decimal sum = Decimal::Zero;
    for (const auto& item : mBagItems) sum = LogicUtil::DecimalAdd(sum, item->GetOutputValueWithTotalUp());
    return Decimal::Floor(sum / Decimal(static_cast<int>(AppConst::BagOutputNormalInterval)));
}

// Estimates what a single slot would make per second if it held the player's best gun, with the
// privilege bonus; the guns actually on the board play no part.
Decimal PlayerMixProxy::GetEmptyBagAverageOutput() const
{
    const PrivilegeBonusSource* privilege = PrivilegeBonusSource::Current();
    Decimal up;
    // A missing source or a value that does not convert means no bonus, not a zero output.
    if (!privilege || !Decimal::TryFromFloat(privilege->CurOutputUpValue(), up)) up = Decimal::Zero;
    const Decimal best = Mul(LogicUtil::GetGunOutput(MyGunMaxLevel()), Decimal::SaturatingAdd(Decimal::One, up));
    return Decimal::Floor(best / Decimal(static_cast<int>(AppConst::BagOutputNormalInterval)));
}

// ---- muzzle effects ----

uint32_t PlayerMixProxy::GetCurEquipEffect()
{
    if (!mData) return kDefaultWeaEff;
    // An unset effect is written back as the default, so this getter changes the saved data.
    if (mData->WeaEffId == 0) mData->WeaEffId = kDefaultWeaEff;
    return mData->WeaEffId;
}

// Whether the effect is unlocked is not checked here; a caller that needs the check has
// IsUnlockWeaEff.
void PlayerMixProxy::SetCurEquipEffect(uint32_t id)
{
    if (!mData) return;
    mData->WeaEffId = id;
    Raise(EventName::EVENT_CHANGE_SELECT_GUN_FIRE, {engine::Value(id)});
}

// Returns the member itself, so the reference follows later unlocks and must not outlive this
// object.
const std::vector<std::string>& PlayerMixProxy::GetUnlockWeaEffL()
{
    if (_unlockWeaEffL.empty()) _unlockWeaEffL = {std::to_string(kDefaultWeaEff)};
    return _unlockWeaEffL;
}

bool PlayerMixProxy::IsUnlockWeaEff(uint32_t id)
{
    // The default effect is every player's, whatever the saved list holds.
    if (id == kDefaultWeaEff) return true;
    const std::string text = std::to_string(id);
    const std::vector<std::string>& list = GetUnlockWeaEffL();
    return std::find(list.begin(), list.end(), text) != list.end();
}

void PlayerMixProxy::SetUnlockWeaEff(const std::string& id)
{
    // A repeated unlock ends here, so an effect the player already owns does not get its new tag
    // back.
    if (std::find(_unlockWeaEffL.begin(), _unlockWeaEffL.end(), id) != _unlockWeaEffL.end()) return;
    _unlockWeaEffL.push_back(id);
    WriteUnlockWeaEffL();
    SetUnlockWeaEffTag(id);
}

void PlayerMixProxy::WriteUnlockWeaEffL()
{
    if (!mData) return;
    std::string text;
    for (size_t i = 0; i < _unlockWeaEffL.size(); ++i) {
        if (i > 0) text += '|';
        text += _unlockWeaEffL[i];
    }
    // The saved text is replaced as a whole from the list in memory, in the order of unlocking.
    mData->UnlockWeaEffL = text;
}

// The tags have no copy in memory: each call reads the saved text again, so each change has to go
// through WriteTags to be seen.
std::vector<uint32_t> PlayerMixProxy::GetUnlockWeaEffectTagList() const
{
    std::vector<uint32_t> ids;
    auto kv = GameDB::Instance().PlayerKVProxy;
    if (!kv) return ids;
    const std::string text = kv->Get(PlayerKVProxy::KVKey::NewGunEffectUnlockTag);
    if (text.empty()) return ids;
    // Saved or server text: a part that is no effect id (it read as effect 0, a tag no tap could
    // clear) is skipped, and so is a repeated one.
    for (std::string_view part : Split(text, '|')) {
        const uint32_t id = CastUtil::ParseUint(part, 0);
        if (id != 0 && std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
    }
    return ids;
}

namespace {

// Replaces the whole saved list. No ids give an empty text, which GetUnlockWeaEffectTagList reads
// back as no tags.
void WriteTags(const std::vector<uint32_t>& ids)
{
    auto kv = GameDB::Instance().PlayerKVProxy;
    if (!kv) return;
    std::string text;
    for (size_t i = 0; i < ids.size(); ++i) {
        if (i > 0) text += '|';
        text += std::to_string(ids[i]);
    }
    kv->Set(PlayerKVProxy::KVKey::NewGunEffectUnlockTag, text);
}

}  // namespace

void PlayerMixProxy::SetUnlockWeaEffTag(const std::string& id)
{
    const uint32_t value = CastUtil::ParseUint(id, 0);
    std::vector<uint32_t> ids = GetUnlockWeaEffectTagList();
    if (std::find(ids.begin(), ids.end(), value) == ids.end()) ids.push_back(value);
    WriteTags(ids);
    // Raised even when the tag was already there, and with the effect's id.
    Raise(EventName::EVENT_UNLOCK_GUN_EFFECT_TAG_CHANGE, {engine::Value(value)});
}

void PlayerMixProxy::RemoveUnlockWeaEffTag(uint32_t id)
{
    std::vector<uint32_t> ids = GetUnlockWeaEffectTagList();
    auto at = std::find(ids.begin(), ids.end(), id);
    // Nothing is saved or raised when the effect had no tag, so calling this for any effect is
    // harmless.
    if (at == ids.end()) return;
    ids.erase(at);
    WriteTags(ids);
    Raise(EventName::EVENT_UNLOCK_GUN_EFFECT_TAG_CHANGE);
}

// ---- saved texts ----

std::string PlayerMixProxy::GetBagItemsStr() const
{
    // Slots are joined by '|' in bag order, the form that Init splits again. The order matters
    // more than the saved index, since Init sets each Index from the position.
    std::string text;
    for (size_t i = 0; i < mBagItems.size(); ++i) {
        if (i > 0) text += '|';
        text += mBagItems[i]->ValueToString();
    }
    return text;
}

std::string PlayerMixProxy::GetGunBuyCntDicStr() const
{
    // The counterpart of StringToDictionary in Init; entries with a count of 0 made by price
    // lookups are part of the dictionary handed over.
    return LogicUtil::DictionaryToString(mGunBuyCntDic);
}
