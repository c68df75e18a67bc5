/*
 * Drives the game's table loader against a temporary folder of small JSON files, stepping a
 * headless host frame by frame so that the asynchronous load can advance. The fixture writes one
 * valid file per table and points the resource folder at them; a test may then damage a file
 * before calling Init. Results are judged from the callback's answers, from which table pointers
 * are set and from captured error lines. The manager, resource cache, resource root and log sink
 * are shared by the process, so both set-up and tear-down put them in a known state.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "data/config/GameConfigManager.h"
#include "engine/core/Runtime.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/resources/ResourceFolder.h"
#include "engine/resources/Resources.h"
#include "framework/util/LanguageUtil.h"
#include "framework/services/Log.h"
#include "tests/support/BuildPaths.h"

namespace {

namespace fs = std::filesystem;

// The smallest valid file of each table, by loading position.
std::string MinimalTable(size_t index)
{
    const std::string name = GameConfigManager::TableName(index);
    // Rows come in two forms: these two tables hold a list under mDataList, the rest a dictionary
    // under Dic. The language row is further keyed by a text id, which the lookup checks rely on.
    if (name == "CfgTargetStyle" || name == "CfgStageElement") {
        return R"({"mDataList": [{"stageIdStart": 1}]})";
    }
    if (name == "CfgLanguage") {
        return R"({"Dic": {"InitFailed": {"id": "InitFailed", "Chinese": "加载失败", "English": "Failed"}}})";
    }
    return R"({"Dic": {"1": {"id": 1}}})";
}

// Keeps the shared loader state separate for each test and supplies the helpers that damage files,
// inspect the table fields and run a load to its answer.
class GameConfigManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::Runtime::Reset();
        // The process id keeps test programs running at the same time out of each other's folder;
        // within one process the folder is emptied and rebuilt before each test.
        mDir = fs::temp_directory_path() / ("config_tables_" + std::to_string(::getpid()));
        fs::remove_all(mDir);
        fs::create_directories(mDir / "Config");
        for (size_t i = 0; i < GameConfigManager::TableCount(); ++i) {
            WriteTable(i, MinimalTable(i));
        }
        engine::ResourceFolder::SetRoot(mDir);
        // Cleared after the root has moved, so that a table cached from another folder or an
        // earlier test cannot stand in for the files just written.
        engine::Resources::ClearCache();
        GameConfigManager::Instance().Clear();
        // The sink captures this fixture and appends to mErrors, so it must be removed before the
        // fixture is destroyed; TearDown does that first.
        Log::SetSink([this](LogType kind, const std::string& line, const engine::Object*) {
            if (kind == LogType::Error) {
                mErrors.push_back(line);
            }
        });
    }

    void TearDown() override
    {
        Log::SetSink(nullptr);
        GameConfigManager::Instance().Clear();
        engine::Runtime::Reset();
        engine::Resources::ClearCache();
        engine::ResourceFolder::SetRoot(buildpaths::Source("resources"));
        fs::remove_all(mDir);
    }

    void WriteTable(size_t index, const std::string& text)
    {
        std::ofstream(mDir / "Config" / (std::string(GameConfigManager::TableName(index)) + ".json")) << text;
    }
    void RemoveTable(size_t index)
    {
        fs::remove(mDir / "Config" / (std::string(GameConfigManager::TableName(index)) + ".json"));
    }

    // Whether the field at a loading position holds a table.
    static bool IsSet(size_t index)
    {
        const GameConfigManager& m = GameConfigManager::Instance();
        // The order must follow the loading positions that TableName uses, since the index is
        // applied directly to this array. It has 13 entries, so valid indexes are 0 to 12.
        const bool set[] = {m.CfgWeapon != nullptr,      m.CfgLanguage != nullptr,     m.CfgPlayerLevel != nullptr,
                            m.CfgItemBase != nullptr,    m.CfgTask != nullptr,         m.CfgSignInReward != nullptr,
                            m.CfgTimeProps != nullptr,   m.CfgLuckDraw != nullptr,     m.CfgPrivilege != nullptr,
                            m.CfgTargetStyle != nullptr, m.CfgStageElement != nullptr, m.CfgMuzzleFX != nullptr,
                            m.CfgMountings != nullptr};
        return set[index];
    }

    // Runs one Init to its callback; returns the answers the callback got.
    std::vector<bool> RunInit(engine::HeadlessHost& host)
    {
        std::vector<bool> answers;
        GameConfigManager::Instance().Init([&answers](bool ok) { answers.push_back(ok); });
        // Gives up after 200 frames. If the callback never came, the returned vector is empty and
        // matches neither {true} nor {false}, so the caller's comparison fails rather than
        // hanging.
        host.RunUntil([&] { return !answers.empty(); }, 200);
        host.Step(5);  // a second answer would show up here
        return answers;
    }

    fs::path mDir;
    std::vector<std::string> mErrors;
};

TEST_F(GameConfigManagerTest, LoadsTheTablesOneAfterAnotherInDeclarationOrder)
{
    ASSERT_EQ(GameConfigManager::TableCount(), 13u);
    EXPECT_STREQ(GameConfigManager::TableName(0), "CfgWeapon");
    EXPECT_STREQ(GameConfigManager::TableName(12), "CfgMountings");

    engine::HeadlessHost host;
    std::vector<bool> answers;
    // -1 marks a table not seen yet. The first frame in which its field is set is recorded once
    // and not overwritten, so a table that never arrives also fails the increasing-order check.
    std::vector<int> arrivalFrame(13, -1);
    GameConfigManager::Instance().Init([&](bool ok) { answers.push_back(ok); });
    EXPECT_FALSE(IsSet(0));  // nothing arrives inside the call
    for (int frame = 0; frame < 200 && answers.empty(); ++frame) {
        host.Step();
        for (size_t i = 0; i < 13; ++i) {
            if (arrivalFrame[i] < 0 && IsSet(i)) {
                arrivalFrame[i] = frame;
            }
        }
    }
    host.Step(5);
    ASSERT_EQ(answers, std::vector<bool>{true});
    // Each table is requested only after the previous one was read, so each arrives in a later frame.
    for (size_t i = 1; i < 13; ++i) {
        EXPECT_GT(arrivalFrame[i], arrivalFrame[i - 1]) << GameConfigManager::TableName(i);
    }
    EXPECT_TRUE(GameConfigManager::Instance().IsLoaded());
    EXPECT_TRUE(mErrors.empty());
    // The language table answers text lookups from now on.
    EXPECT_EQ(LanguageUtil::GetLanguage("InitFailed"), "加载失败");
    EXPECT_EQ(LanguageUtil::GetLanguage("NoSuchKey"), "NoSuchKey");
}

TEST_F(GameConfigManagerTest, AMissingOrBrokenTableStopsTheLoadAndTheRetryStartsFromTheFirst)
{
    enum class Fault { Missing, BrokenJson, NoRows };
    struct Case {
        size_t index;
        Fault fault;
    };
    // The positions cover the first, middle and last tables and both row forms. For {4,
    // BrokenJson}, tables 0 to 3 must be set, 4 to 12 must stay null, and the callback must get a
    // single false.
    const Case cases[] = {{0, Fault::Missing},     {4, Fault::BrokenJson}, {4, Fault::Missing}, {9, Fault::BrokenJson},
                          {12, Fault::BrokenJson}, {12, Fault::Missing},   {3, Fault::NoRows},  {10, Fault::NoRows}};
    for (const Case& c : cases) {
        static const char* const kFaultNames[] = {" missing", " broken", " without rows"};
        SCOPED_TRACE(std::string(GameConfigManager::TableName(c.index)) + kFaultNames[static_cast<int>(c.fault)]);
        // The previous case ended with a complete load, so without this its tables would still be
        // set and the check on positions after the fault would mean nothing.
        GameConfigManager::Instance().Clear();
        for (size_t i = 0; i < 13; ++i) {
            WriteTable(i, MinimalTable(i));
        }
        if (c.fault == Fault::Missing) {
            RemoveTable(c.index);
        } else if (c.fault == Fault::BrokenJson) {
            WriteTable(c.index, "{\"Dic\": {\"1\": ");
        } else {
            WriteTable(c.index, "{\"rows\": []}");  // valid JSON, but not a table
        }
        engine::Resources::ClearCache();
        mErrors.clear();
        engine::HeadlessHost host;

        EXPECT_EQ(RunInit(host), std::vector<bool>{false});
        for (size_t i = 0; i < 13; ++i) {
            EXPECT_EQ(IsSet(i), i < c.index) << GameConfigManager::TableName(i);
        }
        EXPECT_FALSE(mErrors.empty());

        // Repair the file and change the first table: the retry must read it again.
        WriteTable(c.index, MinimalTable(c.index));
        // The first table had one row in the failed attempt and now has two, so a Count of 2 after
        // the retry proves it was read again instead of kept. For the case at index 0 this also
        // replaces the repaired file.
        WriteTable(0, R"({"Dic": {"1": {"id": 1}, "2": {"id": 2}}})");
        engine::Resources::ClearCache();
        EXPECT_EQ(RunInit(host), std::vector<bool>{true});
        EXPECT_TRUE(GameConfigManager::Instance().IsLoaded());
        EXPECT_EQ(GameConfigManager::Instance().CfgWeapon->Count(), 2u);
    }
}

TEST_F(GameConfigManagerTest, StartingOverWhileLoadingAnswersOnlyTheNewCallback)
{
    engine::HeadlessHost host;
    int first = 0;
    std::vector<bool> second;
    GameConfigManager::Instance().Init([&](bool) { ++first; });
    // Tables arrive in 13 different frames, so after three frames the first load is still under
    // way when the second Init replaces it.
    host.Step(3);
    GameConfigManager::Instance().Init([&](bool ok) { second.push_back(ok); });
    host.RunUntil([&] { return !second.empty(); }, 200);
    // Runs on past the second answer, so that a late call of the first callback, or a second call
    // of the new one, would be counted.
    host.Step(30);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, std::vector<bool>{true});
}

TEST_F(GameConfigManagerTest, InitWithoutCallbackOnlyLogs)
{
    engine::HeadlessHost host;
    GameConfigManager::Instance().Init();
    host.Step(30);
    // Exactly one line is expected: the refusal itself. A load that had started anyway would show
    // in the table check below.
    ASSERT_EQ(mErrors.size(), 1u);
    EXPECT_NE(mErrors[0].find("Please use Init(Action<bool>)"), std::string::npos);
    EXPECT_FALSE(IsSet(0));
}

}  // namespace
