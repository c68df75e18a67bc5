/*
 * Keeps the player's attachments: a count for each id, one equipped id per slot, the two sorted
 * grid lists and the current compose choice. Init loads the saved strings over a zeroed entry for
 * each config row, and the string getters turn the state back into the same formats. Entries whose
 * id has no config row carry colour 0; they are saved again but left out of totals, lists and red
 * dots. Equipping and composing change the state first and then tell the views through events, and
 * index lookups depend on the equip list as it was last built.
 */
#include "collection/pendant/PlayerPendantProxy.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

#include "data/config/GameConfigManager.h"
#include "data/player/ClientDataManager.h"
#include "data/player/LogicUtil.h"
#include "data/player/PlayerSimpleData.h"
#include "engine/data/Format.h"
#include "framework/services/EventManger.h"
#include "framework/services/EventName.h"
#include "framework/util/LanguageUtil.h"
#include "framework/services/Log.h"

namespace {

// Plain unsigned decimal digits only; anything else is a bad part. Values past 64 bits fail too.
bool ParseDigits(std::string_view text, uint64_t& out)
{
    // On failure out may already hold the leading digits: "12x" returns false with 12 stored.
    // Callers must test the result before using the value.
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// Empty parts are passed on too, so "5||7" gives three calls, which lets the equip codec keep its
// slot positions. A return inside fn skips just that part, not the rest of the text.
template <class Fn>
void ForEachPart(std::string_view text, Fn&& fn)
{
    size_t start = 0;
    while (true) {
        const size_t cut = text.find('|', start);
        fn(text.substr(start, cut == std::string_view::npos ? std::string_view::npos : cut - start));
        if (cut == std::string_view::npos) return;
        start = cut + 1;
    }
}

const Configs::MountingsData* Row(uint32_t id)
{
    const auto& table = GameConfigManager::Instance().CfgMountings;
    return table ? table->Item(static_cast<long long>(id)) : nullptr;
}

}  // namespace

PlayerPendantProxy::PlayerPendantProxy() : mEquipPendantList(SlotCount, 0u) {}

// GetDefaultTotalData must come before SetTotalDataNumByString: it creates the entries with their
// colour and type, and the saved counts are then written into them. The display lists start empty
// and are filled when a view asks for them. Without SimpleData both strings count as empty.
void PlayerPendantProxy::Init()
{
    mData = ClientDataManager::Instance().SimpleData;
    isInEquipView = true;
    CurHighLightInEquipViewIdx = 0;
    SetCurSelectToComposePendantIDToNull();
    mTotalPendantByEquipViewIDList.clear();
    mTotalPendantByComposeViewIDList.clear();
    mEquipPendantList = StringToEquipData(mData ? mData->EquipPendantIdList.Value() : std::string());
    GetDefaultTotalData();
    SetTotalDataNumByString(mData ? mData->TotalPendantIdList.Value() : std::string());
}

// Only the link to the saved data is dropped; counts, slots and lists stay until the next Init.
void PlayerPendantProxy::Uninit()
{
    mData.reset();
}

// The map stores positions rather than pointers because mTotalPendantDic may move when it grows.
// For the same reason a returned pointer is good only until the next entry is added.
PlayerPendantProxy::Entry* PlayerPendantProxy::Find(uint32_t id)
{
    auto it = mDicIndex.find(id);
    return it == mDicIndex.end() ? nullptr : &mTotalPendantDic[it->second];
}

const PlayerPendantProxy::Entry* PlayerPendantProxy::Find(uint32_t id) const
{
    auto it = mDicIndex.find(id);
    return it == mDicIndex.end() ? nullptr : &mTotalPendantDic[it->second];
}

// Colour 0 stands for an id without a config row, so in comparisons it ranks below any positive
// colour.
int32_t PlayerPendantProxy::ColourOf(uint32_t id)
{
    const Configs::MountingsData* row = Row(id);
    return row ? row->colour : 0;
}

int32_t PlayerPendantProxy::TypeOf(uint32_t id)
{
    const Configs::MountingsData* row = Row(id);
    return row ? row->type : 0;
}

// Sends the values as unsigned, matching handlers that read them with ArgUInt. EquipPendant
// triggers the click event directly because that one carries signed values.
void PlayerPendantProxy::Raise(const char* name, const std::vector<uint32_t>& unsignedArgs) const
{
    engine::Args args;
    for (uint32_t v : unsignedArgs) args.push_back(engine::Value(v));
    EventManger::Instance().Trigger(name, args);
}

// ---- inventory and equip slots ----

void PlayerPendantProxy::AddPendant(uint32_t id, uint32_t num)
{
    Entry* e = Find(id);
    if (!e) {
        // A grant of an id the table lacks is kept like a saved one: written back, counted nowhere.
        mDicIndex.emplace(id, mTotalPendantDic.size());
        mTotalPendantDic.push_back(Entry{id, 0, 0, 0});
        e = &mTotalPendantDic.back();
    }
    // Added in 64 bits and cut at the uint32_t maximum, so a huge grant cannot wrap to a small
    // count. MaxPendantNum is not applied here.
    const uint64_t sum = static_cast<uint64_t>(e->count) + num;
    e->count = static_cast<uint32_t>(std::min<uint64_t>(sum, 0xFFFFFFFFu));
}

// Summed in 64 bits since single counts may reach the 32-bit limit.
uint64_t PlayerPendantProxy::GetTotalPendantNum() const
{
    uint64_t total = 0;
    for (const Entry& e : mTotalPendantDic) {
        if (e.colour != 0) total += e.count;
    }
    return total;
}

// Compares before subtracting: a total above MaxPendantNum gives 0 instead of a wrapped, huge
// number.
uint32_t PlayerPendantProxy::GetLeftLengthToPendantFull() const
{
    const uint64_t total = GetTotalPendantNum();
    return total >= MaxPendantNum ? 0u : static_cast<uint32_t>(MaxPendantNum - total);
}

uint32_t PlayerPendantProxy::GetPendantNum(uint32_t id) const
{
    const Entry* e = Find(id);
    return e && e->colour != 0 ? e->count : 0u;
}

std::vector<uint32_t> PlayerPendantProxy::GetCurEquipPendantList() const
{
    return mEquipPendantList;
}

// A slot holding an id without a config row counts as empty for comparisons, although the id
// itself stays in the list to be saved. The slot must be below SlotCount.
bool PlayerPendantProxy::IsKnownSlot(size_t slot) const
{
    const uint32_t id = mEquipPendantList[slot];
    return id != 0 && Row(id) != nullptr;
}

// True only for a real upgrade: over a piece of colour 3, colour 4 passes and another colour 3
// does not. Types run from 1 to SlotCount and map to slot type - 1; anything outside that range is
// refused before it can index the list.
bool PlayerPendantProxy::CheckPendantCanEquip(uint32_t id) const
{
    Log::Debug("id is " + std::to_string(id));
    const Configs::MountingsData* row = Row(id);
    if (!row || row->type < 1 || row->type > static_cast<int32_t>(SlotCount)) return false;
    const size_t slot = static_cast<size_t>(row->type - 1);
    if (!IsKnownSlot(slot)) return true;
    return ColourOf(mEquipPendantList[slot]) < row->colour;
}

// Does not check ownership or colour, and the count stays as it is, so an equipped piece remains
// part of the inventory. The order matters: the old mark is hidden by the old id's index, the slot
// is filled before listeners recompute red dots, and the highlight index is set before the click
// event that makes cells read it.
void PlayerPendantProxy::EquipPendant(uint32_t id)
{
    const int32_t type = TypeOf(id);
    if (type < 1 || type > static_cast<int32_t>(SlotCount)) return;
    const size_t slot = static_cast<size_t>(type - 1);
    const uint32_t old = mEquipPendantList[slot];
    if (old != 0) Raise(EventName::EVENT_HIDE_PENDANT_EQUIP_WORD, {GetFirstTypeIdxFromEquipListById(old)});
    mEquipPendantList[slot] = id;
    Raise(EventName::EVENT_EQUIP_ONE_PENDANT, {id});
    const uint32_t n = GetFirstTypeIdxFromEquipListById(id);
    Raise(EventName::EVENT_SHOW_PENDANT_EQUIP_WORD, {n});
    CurHighLightInEquipViewIdx = n;
    EventManger::Instance().Trigger(EventName::EVENT_CLICK_PENDANT_ITEM_IN_EQUIPVIEW,
                                    {engine::Value(static_cast<int32_t>(n)), engine::Value(static_cast<int32_t>(id))});
}

// Id 0 is refused because empty slots hold 0 and would match.
bool PlayerPendantProxy::CheckPendantIdIsEquiped(uint32_t id) const
{
    if (id == 0) return false;
    return std::find(mEquipPendantList.begin(), mEquipPendantList.end(), id) != mEquipPendantList.end();
}

// Three pieces become one of the next colour: a count of 7 drops to 4 and the target gains 1.
// Nothing changes if the id is unknown, fewer than three are owned or no higher piece exists. With
// isPendantInEquip set, the result takes over the slot of the piece's type.
void PlayerPendantProxy::ComposePendant(uint32_t id, bool isPendantInEquip)
{
    Entry* e = Find(id);
    const uint32_t target = GetComposePendantID(id);
    if (!e || e->colour == 0 || e->count < 3 || target == 0) {
        Log::Error("ComposePendant Error!");
        return;
    }
    // Taken before AddPendant, which may append an entry and so leave e pointing at freed memory.
    e->count -= 3;
    AddPendant(target, 1);
    if (isPendantInEquip) {
        const int32_t type = TypeOf(id);
        mEquipPendantList[static_cast<size_t>(type - 1)] = target;
        Raise(EventName::EVENT_EQUIP_ONE_PENDANT, {target});
    }
    Raise(EventName::EVENT_PENDANT_COMPOSE_SUCCESS, {target});
}

// Finds the row of the same type one colour higher: type 2, colour 3 leads to type 2, colour 4.
// Returns 0 when there is none, which ComposePendant treats as not composable.
uint32_t PlayerPendantProxy::GetComposePendantID(uint32_t id) const
{
    const Configs::MountingsData* row = Row(id);
    const auto& table = GameConfigManager::Instance().CfgMountings;
    if (!row || !table) return 0;
    for (const auto& [key, r] : *table) {
        if (r.colour == row->colour + 1 && r.type == row->type) return static_cast<uint32_t>(r.id);
    }
    return 0;
}

bool PlayerPendantProxy::CheckTotalPendantListIsEmpty() const
{
    return GetTotalPendantNum() == 0;
}

// Slots with an unknown id count as empty here, so this can be true while the saved string still
// holds a nonzero id.
bool PlayerPendantProxy::CheckEquipPendantListIsEmpty() const
{
    for (size_t slot = 0; slot < SlotCount; ++slot) {
        if (IsKnownSlot(slot)) return false;
    }
    return true;
}

// ---- codecs ----

NullableString PlayerPendantProxy::GetEquipPendantStr() const
{
    return NullableString(EquipDataToString(mEquipPendantList));
}

NullableString PlayerPendantProxy::GetTotalPendantStr() const
{
    return NullableString(TotalDataToString());
}

// Position carries the meaning, so empty slots must be written as 0: a piece 12 in the second slot
// starts the text with "0|12|0".
std::string PlayerPendantProxy::EquipDataToString(const std::vector<uint32_t>& list)
{
    std::string text;
    for (size_t i = 0; i < list.size(); ++i) {
        if (i > 0) text += '|';
        text += std::to_string(list[i]);
    }
    return text;
}

// Writes entries as id_count, for example "101_3|102_0". Zero counts and ids without a config row
// are included. The reserve is only an estimate, and the string still grows if needed.
std::string PlayerPendantProxy::TotalDataToString() const
{
    std::string text;
    text.reserve(mTotalPendantDic.size() * 10);
    for (size_t i = 0; i < mTotalPendantDic.size(); ++i) {
        if (i > 0) text += '|';
        text += std::to_string(mTotalPendantDic[i].id);
        text += '_';
        text += std::to_string(mTotalPendantDic[i].count);
    }
    return text;
}

// The result has exactly SlotCount entries whatever the text holds; missing parts read as 0 and
// surplus ones are ignored.
std::vector<uint32_t> PlayerPendantProxy::StringToEquipData(const std::string& text)
{
    std::vector<uint32_t> slots(SlotCount, 0u);
    if (text.empty()) return slots;
    size_t slot = 0;
    ForEachPart(text, [&](std::string_view part) {
        if (slot >= SlotCount) return;
        uint64_t id = 0;
        if (ParseDigits(part, id) && id <= 0xFFFFFFFFu && id != 0) {
            const Configs::MountingsData* row = Row(static_cast<uint32_t>(id));
            // An id of another type would raise the wrong stat: the slot reads as empty. An id
            // this build does not know keeps its place so that it is written back.
            if (!row || row->type == static_cast<int32_t>(slot + 1)) slots[slot] = static_cast<uint32_t>(id);
        }
        // Advances for bad parts as well, so in "5|x|7" the 7 is still checked against the third
        // slot.
        ++slot;
    });
    return slots;
}

void PlayerPendantProxy::GetDefaultTotalData()
{
    mTotalPendantDic.clear();
    mDicIndex.clear();
    const auto& table = GameConfigManager::Instance().CfgMountings;
    if (!table) return;
    for (const auto& [key, row] : *table) {
        const uint32_t id = static_cast<uint32_t>(row.id);
        // If the table repeats an id, the first row wins, which keeps one entry per id.
        if (mDicIndex.count(id)) continue;
        mDicIndex.emplace(id, mTotalPendantDic.size());
        mTotalPendantDic.push_back(Entry{id, 0, row.colour, row.type});
    }
}

// Bad parts are skipped one by one and the rest is still read. If an id appears twice, the later
// count replaces the earlier one instead of adding to it.
void PlayerPendantProxy::SetTotalDataNumByString(const std::string& text)
{
    if (text.empty()) return;
    ForEachPart(text, [&](std::string_view part) {
        const size_t cut = part.find('_');
        if (cut == std::string_view::npos) return;
        uint64_t id = 0;
        uint64_t count = 0;
        if (!ParseDigits(part.substr(0, cut), id) || id > 0xFFFFFFFFu) return;
        if (!ParseDigits(part.substr(cut + 1), count)) {
            // A count too long for 64 bits is still a count: far above the limit.
            const std::string_view digits = part.substr(cut + 1);
            // Separates overflow from garbage, since ParseDigits reports both as failure: only a
            // nonempty run of digits reaches the clamp.
            if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) return;
            count = MaxPendantNum;
        }
        const uint32_t clamped = static_cast<uint32_t>(std::min<uint64_t>(count, MaxPendantNum));
        Entry* e = Find(static_cast<uint32_t>(id));
        if (!e) {
            // Colour and type 0 mark the id as unknown, which keeps it out of the game's counts
            // but in the saved text.
            mDicIndex.emplace(static_cast<uint32_t>(id), mTotalPendantDic.size());
            mTotalPendantDic.push_back(Entry{static_cast<uint32_t>(id), clamped, 0, 0});
        } else {
            e->count = clamped;
        }
    });
}

// ---- display lists and red dots ----

const std::vector<uint32_t>& PlayerPendantProxy::GetTotalPendantsByEquipView()
{
    std::vector<const Entry*> owned;
    for (const Entry& e : mTotalPendantDic) {
        if (e.colour != 0 && e.count > 0) owned.push_back(&e);
    }
    std::stable_sort(owned.begin(), owned.end(), [](const Entry* a, const Entry* b) {
        if (a->colour != b->colour) return a->colour > b->colour;
        return a->type < b->type;
    });
    mTotalPendantByEquipViewIDList.clear();
    for (const Entry* e : owned)
        mTotalPendantByEquipViewIDList.insert(mTotalPendantByEquipViewIDList.end(), e->count, e->id);
    return mTotalPendantByEquipViewIDList;
}

const std::vector<uint32_t>& PlayerPendantProxy::GetTotalPendantsByComposeView()
{
    std::vector<const Entry*> owned;
    for (const Entry& e : mTotalPendantDic) {
        if (e.colour != 0 && e.count > 0 && e.colour < topLevel) owned.push_back(&e);
    }
    std::stable_sort(owned.begin(), owned.end(), [](const Entry* a, const Entry* b) {
        const bool fullA = a->count >= 3;
        const bool fullB = b->count >= 3;
        if (fullA != fullB) return fullA;
        if (a->colour != b->colour) return a->colour < b->colour;
        return a->type < b->type;
    });
    mTotalPendantByComposeViewIDList.clear();
    for (const Entry* e : owned) {
        mTotalPendantByComposeViewIDList.insert(mTotalPendantByComposeViewIDList.end(), e->count, e->id);
    }
    return mTotalPendantByComposeViewIDList;
}

// Gives -1 for the padding cells past the end of the list, which callers treat as empty.
int32_t PlayerPendantProxy::GetPendantIdByScrollItemIndex(const std::vector<uint32_t>& list, int32_t idx)
{
    if (idx < 0 || static_cast<size_t>(idx) >= list.size()) return -1;
    return static_cast<int32_t>(list[static_cast<size_t>(idx)]);
}

// Equal ids form one run in the lists, so comparing with the neighbour before is enough: in 7, 7,
// 5 the indexes 0 and 2 are first positions.
bool PlayerPendantProxy::CheckIsFristPosInSameIdByIndex(int32_t idx) const
{
    if (idx <= 0) return true;
    const std::vector<uint32_t>& list = CurViewList();
    if (static_cast<size_t>(idx) >= list.size()) return true;
    return list[static_cast<size_t>(idx)] != list[static_cast<size_t>(idx) - 1];
}

bool PlayerPendantProxy::CheckPendantItemIsEquiped(int32_t idx) const
{
    const int32_t id = GetPendantIdByScrollItemIndex(CurViewList(), idx);
    if (id <= 0) return false;
    return CheckIsFristPosInSameIdByIndex(idx) && CheckPendantIdIsEquiped(static_cast<uint32_t>(id));
}

// Searches the equip list as last built, whichever mode is shown, and returns NoIndex for an id
// that is not in it.
uint32_t PlayerPendantProxy::GetFirstTypeIdxFromEquipListById(uint32_t id) const
{
    const auto& list = mTotalPendantByEquipViewIDList;
    auto it = std::find(list.begin(), list.end(), id);
    if (it == list.end()) {
        Log::Debug("GetFirstTypeIdxFromEquipListById  id Not found!");
        return NoIndex;
    }
    return static_cast<uint32_t>(it - list.begin());
}

// The list is sorted by falling colour, so the first entry of the same type is the best one owned.
// Only that id may show the red dot, and all its copies do.
bool PlayerPendantProxy::IsTopLevelPendantCanEquip(int32_t id) const
{
    if (id <= 0 || !CheckPendantCanEquip(static_cast<uint32_t>(id))) return false;
    const int32_t type = TypeOf(static_cast<uint32_t>(id));
    for (uint32_t other : mTotalPendantByEquipViewIDList) {
        if (TypeOf(other) == type) return other == static_cast<uint32_t>(id);
    }
    return false;
}

// Tests only the number; topLevel pieces are already kept out by the compose list.
bool PlayerPendantProxy::CheckPendantIdCanCompose(uint32_t id) const
{
    return GetPendantNum(id) >= 3;
}

bool PlayerPendantProxy::IsExistHighLevelPendantNotEquip() const
{
    for (const Entry& e : mTotalPendantDic) {
        // The type check must precede the slot arithmetic below, which would otherwise index
        // outside the slot list.
        if (e.colour == 0 || e.count == 0 || e.type < 1 || e.type > static_cast<int32_t>(SlotCount)) continue;
        const size_t slot = static_cast<size_t>(e.type - 1);
        if (!IsKnownSlot(slot) || ColourOf(mEquipPendantList[slot]) < e.colour) return true;
    }
    return false;
}

bool PlayerPendantProxy::IsExistCanComposePendant() const
{
    for (const Entry& e : mTotalPendantDic) {
        if (e.colour != 0 && e.count >= 3 && e.colour != topLevel) return true;
    }
    return false;
}

// ---- compose choice ----

void PlayerPendantProxy::AddCurChooseToComposePendantIdx(int32_t idx)
{
    for (int32_t& place : mCurChooseComposeIdxList) {
        if (place == -1) {
            place = idx;
            return;
        }
    }
}

// Frees the place without moving the others, so a later choice may land in the middle.
void PlayerPendantProxy::DelCurChooseToComposePendantIdx(int32_t idx)
{
    if (idx < 0) return;
    for (int32_t& place : mCurChooseComposeIdxList) {
        if (place == idx) {
            place = -1;
            return;
        }
    }
}

bool PlayerPendantProxy::CheckPendantIdxIsInCurChooseToComposeList(int32_t idx) const
{
    // Without this, -1 would match a free place and count as chosen.
    if (idx < 0) return false;
    return std::find(mCurChooseComposeIdxList.begin(), mCurChooseComposeIdxList.end(), idx) !=
           mCurChooseComposeIdxList.end();
}

bool PlayerPendantProxy::IsCurChooseToComposePendantListFull() const
{
    return std::find(mCurChooseComposeIdxList.begin(), mCurChooseComposeIdxList.end(), -1) == mCurChooseComposeIdxList.end();
}

bool PlayerPendantProxy::IsCurChooseToComposePendantListClear() const
{
    return std::all_of(mCurChooseComposeIdxList.begin(), mCurChooseComposeIdxList.end(), [](int32_t p) { return p == -1; });
}

void PlayerPendantProxy::ClearCurChooseToComposePendantIdx()
{
    mCurChooseComposeIdxList = {-1, -1, -1};
}

// Id and places are reset together, because cells compare against both and a leftover in one would
// lock or mark the wrong cells.
void PlayerPendantProxy::SetCurSelectToComposePendantIDToNull()
{
    CurSelectToComposePendantID = 0;
    ClearCurChooseToComposePendantIdx();
}

// Uses NoIndex because 0 is a real position, the first cell.
void PlayerPendantProxy::SetCurHighLightInEquipViewIdxToNull()
{
    CurHighLightInEquipViewIdx = NoIndex;
}

// The type picks which config value is shown as a whole percentage, with the fraction cut off:
// 0.125 becomes 12.5 and is shown as 12. An unlisted type shows 0, and an unknown id gives an
// empty text.
std::string PlayerPendantProxy::GetPropStrById(uint32_t id)
{
    const Configs::MountingsData* row = Row(id);
    if (!row) return "";
    float value = 0.0f;
    switch (row->type) {
    case 1: value = row->damage; break;
    case 2: value = row->firingRate; break;
    case 3: value = row->capacity; break;
    case 4: value = row->diffusion; break;
    case 5: value = row->replacementTime; break;
    case 6: value = row->offline; break;
    default: break;
    }
    // Single precision on purpose: 0.04f * 100 is 4, where double arithmetic would give 3.
    volatile float percent = value * 100.0f;
    const int32_t whole = static_cast<int32_t>(std::trunc(static_cast<float>(percent)));
    return engine::Format(LanguageUtil::GetLanguage(row->descriptionKey), std::to_string(whole));
}
