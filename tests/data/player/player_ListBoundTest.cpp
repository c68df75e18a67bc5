// The list fields of a save (the bag, maps, id lists, attachments) keep their first entries up to
// a bound far above what the game writes: a list that a save or the server made huge is cut when
// it is read, and a list of legal length is kept as it stands.
#include "player_TestSupport.h"

#include "framework/util/StorageUtil.h"

#include <algorithm>

namespace player_test {
namespace {

std::string Entries(size_t count, const char* inner)
{
    std::string out;
    for (size_t i = 1; i <= count; ++i) out += (i > 1 ? "|" : "") + std::to_string(i) + inner;
    return out;
}

/// The list is the first `count` entries of the written one (said briefly when it is not).
::testing::AssertionResult FirstEntries(const std::string& list, size_t count, const char* inner)
{
    if (list == Entries(count, inner)) return ::testing::AssertionSuccess();
    const size_t entries = list.empty() ? 0 : std::count(list.begin(), list.end(), '|') + 1;
    return ::testing::AssertionFailure() << entries << " entries, ending \"..."
                                         << list.substr(list.size() - std::min<size_t>(list.size(), 20))
                                         << "\"; want the first " << count;
}

class ListBoundTest : public PlayerTest {};

TEST_F(ListBoundTest, ASavedListKeepsItsFirstEntriesUpToTheBound)
{
    const size_t bound = PlayerSimpleData::kMaxListEntries;
    struct Case {
        size_t entries;
        size_t kept;
    };
    for (const Case c : {Case{40, 40}, Case{bound, bound}, Case{bound + 1, bound}, Case{100000, bound}}) {
        SCOPED_TRACE(c.entries);
        const std::string mix = Entries(c.entries, ",1");
        const std::string ids = Entries(c.entries, "");
        ASSERT_TRUE(StorageUtil::Save(ClientDataManager::FileName, R"({"PlayerData":{"TaskTotalMixData":")" + mix +
                                                                       R"(","GunBuyCntDicStr":")" + mix +
                                                                       R"(","AchieveTaskDoneList":")" + ids + R"("}})"));
        ClientDataManager::Instance().Reset();
        ClientDataManager::Instance().LoadClientData();
        const PlayerSimpleData& rec = *ClientDataManager::Instance().SimpleData;
        EXPECT_TRUE(FirstEntries(rec.TaskTotalMixData.Value(), c.kept, ",1"));
        EXPECT_TRUE(FirstEntries(rec.GunBuyCntDicStr, c.kept, ",1"));
        EXPECT_TRUE(FirstEntries(rec.AchieveTaskDoneList.Value(), c.kept, ""));
        EXPECT_TRUE(rec.DailyTaskIDList.IsNull()) << "an absent list stays absent";
    }
}

}  // namespace
}  // namespace player_test
