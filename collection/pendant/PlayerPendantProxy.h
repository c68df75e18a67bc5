#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/player/DataInterface.h"
#include "data/player/PendantSource.h"

class PlayerSimpleData;

/// The attachment inventory: counts per id (at most 200 pieces through granting), the six equip
/// slots (one per type), the two display orders of the attachment screen and its compose choice.
/// Only the slots and the counts are saved; ids this build has no row for are kept for saving but
/// ignored by every rule.
class PlayerPendantProxy : public DataInterface, public PendantSource {
public:
    /// Inventory capacity in pieces.
    static constexpr uint32_t MaxPendantNum = 200;
    /// The top colour, which cannot be composed.
    static constexpr int32_t topLevel = 5;
    /// "Nothing chosen / not found" of the display-list indexes: a value no index can take, even
    /// when a saved text lists more than 200 pieces.
    static constexpr uint32_t NoIndex = 0xFFFFFFFFu;
    static constexpr size_t SlotCount = 6;

    PlayerPendantProxy();

    void Init() override;
    void Uninit() override;

    // ---- inventory and equip slots ----
    void AddPendant(uint32_t id, uint32_t num) override;
    /// Pieces owned of the ids the table knows, summed in 64 bits.
    uint64_t GetTotalPendantNum() const;
    uint32_t GetLeftLengthToPendantFull() const override;
    /// Count of one id (0 for an id the table lacks).
    uint32_t GetPendantNum(uint32_t id) const;
    /// The six slots as saved (an id without a row keeps its place).
    std::vector<uint32_t> GetCurEquipPendantList() const override;
    /// The slot of id's type is empty, or holds a piece of a lower colour.
    bool CheckPendantCanEquip(uint32_t id) const;
    void EquipPendant(uint32_t id);
    bool CheckPendantIdIsEquiped(uint32_t id) const;
    void ComposePendant(uint32_t id, bool isPendantInEquip);
    /// First row of the next colour and the same type; 0 when none.
    uint32_t GetComposePendantID(uint32_t id) const;
    bool CheckTotalPendantListIsEmpty() const;
    bool CheckEquipPendantListIsEmpty() const;

    // ---- codecs ----
    NullableString GetEquipPendantStr() const override;
    NullableString GetTotalPendantStr() const override;
    static std::string EquipDataToString(const std::vector<uint32_t>& list);
    std::string TotalDataToString() const;
    /// Slots reader: parts are positional; a bad part or an id of another type is an empty slot,
    /// parts past six are ignored.
    static std::vector<uint32_t> StringToEquipData(const std::string& text);
    /// Every table id with count 0, in table order.
    void GetDefaultTotalData();
    /// Counts reader: bad parts skipped, a repeated id keeps the last, counts above 200 read as 200.
    void SetTotalDataNumByString(const std::string& text);

    // ---- display lists and red dots ----
    const std::vector<uint32_t>& GetTotalPendantsByEquipView();
    const std::vector<uint32_t>& GetTotalPendantsByComposeView();
    const std::vector<uint32_t>& EquipViewList() const { return mTotalPendantByEquipViewIDList; }
    const std::vector<uint32_t>& ComposeViewList() const { return mTotalPendantByComposeViewIDList; }
    /// The list of the mode the screen shows.
    const std::vector<uint32_t>& CurViewList() const
    {
        return isInEquipView ? mTotalPendantByEquipViewIDList : mTotalPendantByComposeViewIDList;
    }
    static int32_t GetPendantIdByScrollItemIndex(const std::vector<uint32_t>& list, int32_t idx);
    bool CheckIsFristPosInSameIdByIndex(int32_t idx) const;
    bool CheckPendantItemIsEquiped(int32_t idx) const;
    uint32_t GetFirstTypeIdxFromEquipListById(uint32_t id) const;
    bool IsTopLevelPendantCanEquip(int32_t id) const;
    bool CheckPendantIdCanCompose(uint32_t id) const;
    bool IsExistHighLevelPendantNotEquip() const;
    bool IsExistCanComposePendant() const;

    // ---- compose choice ----
    void AddCurChooseToComposePendantIdx(int32_t idx);
    void DelCurChooseToComposePendantIdx(int32_t idx);
    bool CheckPendantIdxIsInCurChooseToComposeList(int32_t idx) const;
    bool IsCurChooseToComposePendantListFull() const;
    bool IsCurChooseToComposePendantListClear() const;
    void ClearCurChooseToComposePendantIdx();
    void SetCurSelectToComposePendantIDToNull();
    void SetCurHighLightInEquipViewIdxToNull();
    const std::array<int32_t, 3>& CurChooseComposeIdxList() const { return mCurChooseComposeIdxList; }

    /// The bonus text of one piece: its stat value x 100 in single precision, truncated, in the
    /// language text of its descriptionKey ("" for an id without a row).
    static std::string GetPropStrById(uint32_t id);
    /// Colour and type of a row (0 for an id without one).
    static int32_t ColourOf(uint32_t id);
    static int32_t TypeOf(uint32_t id);

    bool isInEquipView = true;
    uint32_t CurHighLightInEquipViewIdx = 0;
    uint32_t CurSelectToComposePendantID = 0;

private:
    struct Entry {
        uint32_t id = 0;
        uint32_t count = 0;
        int32_t colour = 0;  // 0: no row in this build
        int32_t type = 0;
    };
    Entry* Find(uint32_t id);
    const Entry* Find(uint32_t id) const;
    bool IsKnownSlot(size_t slot) const;
    void Raise(const char* name, const std::vector<uint32_t>& unsignedArgs) const;

    std::shared_ptr<PlayerSimpleData> mData;
    std::vector<uint32_t> mEquipPendantList;
    std::vector<Entry> mTotalPendantDic;
    std::unordered_map<uint32_t, size_t> mDicIndex;
    std::vector<uint32_t> mTotalPendantByEquipViewIDList;
    std::vector<uint32_t> mTotalPendantByComposeViewIDList;
    std::array<int32_t, 3> mCurChooseComposeIdxList{-1, -1, -1};
};
