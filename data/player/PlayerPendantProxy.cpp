/*
 * Serves attachment data from the shared player record, which is held between Init and Uninit. The
 * saved texts pass through untouched, while granted pieces collect in a separate list that Init
 * empties. The inventory check therefore has to consult both places.
 */
#include "data/player/PlayerPendantProxy.h"

#include <limits>

#include "data/player/ClientDataManager.h"
#include "data/player/PlayerSimpleData.h"

void PlayerPendantProxy::Init()
{
    mData = ClientDataManager::Instance().SimpleData;
    mAdded.clear();
}

void PlayerPendantProxy::Uninit()
{
    mData.reset();
}

NullableString PlayerPendantProxy::GetEquipPendantStr() const
{
    // Without a record, before Init or after Uninit, the result is a default-constructed text.
    return mData ? mData->EquipPendantIdList : NullableString();
}

NullableString PlayerPendantProxy::GetTotalPendantStr() const
{
    return mData ? mData->TotalPendantIdList : NullableString();
}

std::vector<uint32_t> PlayerPendantProxy::GetCurEquipPendantList() const
{
    return std::vector<uint32_t>(6, 0u);
}

int PlayerPendantProxy::GetLeftLengthToPendantFull() const
{
    return std::numeric_limits<int>::max();
}

void PlayerPendantProxy::AddPendant(uint32_t id, int count)
{
    for (int i = 0; i < count; ++i) mAdded.push_back(id);
}

bool PlayerPendantProxy::CheckTotalPendantListIsEmpty() const
{
    // Granted pieces are not in the saved text, so they are checked first.
    if (!mAdded.empty()) return false;
    const std::string text = GetTotalPendantStr().Value();
    if (text.empty()) return true;
    // "id_count|id_count": owned when some count is not 0.
    size_t start = 0;
    // For "1_0|2_3" the first count is all zeros and the scan goes on; the second returns false.
    // Parts without '_' are skipped, including the empty one after a trailing '|'.
    while (start <= text.size()) {
        size_t end = text.find('|', start);
        if (end == std::string::npos) end = text.size();
        const std::string part = text.substr(start, end - start);
        const size_t cut = part.find('_');
        if (cut != std::string::npos) {
            const std::string count = part.substr(cut + 1);
            if (count.find_first_not_of('0') != std::string::npos && !count.empty()) return false;
        }
        start = end + 1;
    }
    return true;
}

bool PlayerPendantProxy::CheckEquipPendantListIsEmpty() const
{
    for (uint32_t id : GetCurEquipPendantList()) {
        if (id != 0) return false;
    }
    return true;
}
