/*
 * Checks the log's line format, level filter, level cycling, value printing and hand-over to the
 * platform log. The fixture pins the clock and installs a sink that collects lines into mLines,
 * which the tests then compare with exact texts. Sink, level and clock are process-wide, so the
 * fixture puts them back after each test. The last test removes the fixture's sink to watch the
 * engine's own one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/data/Clock.h"
#include "engine/data/DateTime.h"
#include "framework/services/Log.h"

namespace {

// What the sink received for one call. The kind can differ from the level named in the text: a
// Debug line arrives with kind Info.
struct Line {
    LogType kind;
    std::string text;
};

class LogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // 07:08:09 UTC with an offset of +8 hours gives the 15:08:09 seen in the expected lines.
        engine::Clock::SetFixedUtcNow(engine::DateTime(2024, 3, 5, 7, 8, 9, engine::DateTimeKind::Utc).Ticks());
        engine::Clock::SetFixedLocalOffset(engine::TimeSpan(8, 0, 0));
        Log::SetSink([this](LogType kind, const std::string& line, const engine::Object*) {
            mLines.push_back({kind, line});
        });
    }

    void TearDown() override
    {
        // The sink captures this fixture, so it must be gone before the fixture is destroyed. An
        // empty sink sends lines to the platform log again.
        Log::SetSink({});
        Log::SetLogLevel(LogType::Debug);
        engine::Clock::ResetToSystem();
    }

    std::vector<Line> mLines;
};

}  // namespace

TEST_F(LogTest, LineFormatUsesLocalTimeAndLevelName)
{
    EXPECT_EQ(Log::LogLevel(), LogType::Debug);
    Log::Error("broken");
    Log::Warning("careful");
    Log::Info("hello");
    // The braces must come out unchanged: a single text is not treated as a format string.
    Log::Debug("details {0}");
    ASSERT_EQ(mLines.size(), 4u);
    EXPECT_EQ(mLines[0].text, "[2024-03-05 15:08:09] [Error] broken");
    EXPECT_EQ(mLines[1].text, "[2024-03-05 15:08:09] [Warning] careful");
    EXPECT_EQ(mLines[2].text, "[2024-03-05 15:08:09] [Info] hello");
    EXPECT_EQ(mLines[3].text, "[2024-03-05 15:08:09] [Debug] details {0}");
    EXPECT_EQ(mLines[0].kind, LogType::Error);
    EXPECT_EQ(mLines[1].kind, LogType::Warning);
    EXPECT_EQ(mLines[2].kind, LogType::Info);  // info and debug are plain lines
    EXPECT_EQ(mLines[3].kind, LogType::Info);
}

// Sends one message of each kind at each level and compares the level names that got through.
// EventLog passes even at Invalid, while Print with Invalid is dropped even at Debug.
TEST_F(LogTest, LevelFilterAndEventLog)
{
    struct Case {
        LogType level;
        std::vector<std::string> printed;
    };
    const Case cases[] = {
        {LogType::Invalid, {"EventLog"}},
        {LogType::Error, {"Error", "EventLog"}},
        {LogType::Warning, {"Error", "Warning", "EventLog"}},
        {LogType::Info, {"Error", "Warning", "Info", "EventLog"}},
        {LogType::Debug, {"Error", "Warning", "Info", "Debug", "EventLog"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Log::LevelName(c.level));
        mLines.clear();
        Log::SetLogLevel(c.level);
        Log::Error("m");
        Log::Warning("m");
        Log::Info("m");
        Log::Debug("m");
        Log::Print(LogType::Invalid, "m");
        Log::EventLog("m");
        std::vector<std::string> names;
        for (const Line& line : mLines) {
            // Cuts out the level name. In "[2024-03-05 15:08:09] [Error] m" the separator is at
            // 20, so the name starts at 23 and ends before the bracket at 28.
            const auto open = line.text.find("] [") + 3;
            names.push_back(line.text.substr(open, line.text.find(']', open) - open));
        }
        EXPECT_EQ(names, c.printed);
    }
}

TEST_F(LogTest, NextLogTypeCycles)
{
    Log::SetLogLevel(LogType::Invalid);
    // Six steps for five levels: the last one shows that the cycle goes on from Invalid to Error.
    const LogType expected[] = {LogType::Error, LogType::Warning, LogType::Info,
                                LogType::Debug, LogType::Invalid, LogType::Error};
    for (LogType next : expected) {
        Log::NextLogType();
        EXPECT_EQ(Log::LogLevel(), next);
    }
}

TEST_F(LogTest, DebugOfValues)
{
    // A typed null pointer can select another overload than a bare nullptr, so both are tried.
    const char* nothing = nullptr;
    Log::Debug(nullptr);
    Log::Debug(nothing);
    Log::Debug(true);
    Log::Debug(42);
    Log::Debug(1.5f);
    Log::Debug(0.1);
    ASSERT_EQ(mLines.size(), 6u);
    const char* expected[] = {"Null", "Null", "True", "42", "1.5", "0.1"};
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(mLines[i].text, std::string("[2024-03-05 15:08:09] [Debug] ") + expected[i]);
    }
}

TEST_F(LogTest, DefaultSinkIsThePlatformLogAndCallstackIsPlain)
{
    Log::SetSink({});
    std::vector<std::pair<engine::LogLevel, std::string>> platform;
    auto previous =
        engine::Debug::SetSink([&platform](engine::LogLevel level, std::string_view line, const engine::Object*) {
            platform.emplace_back(level, std::string(line));
        });
    Log::Error("to the platform");
    Log::Info("plain");
    Log::DumpCallstack();
    // Restored before the assertions, since a failing ASSERT leaves the test at once and the sink
    // refers to the local vector.
    engine::Debug::SetSink(previous);
    ASSERT_GE(platform.size(), 3u);
    EXPECT_EQ(platform[0].first, engine::LogLevel::Error);
    EXPECT_EQ(platform[0].second, "[2024-03-05 15:08:09] [Error] to the platform");
    EXPECT_EQ(platform[1].first, engine::LogLevel::Info);
    // The first two entries are the calls above; the rest come from DumpCallstack. rfind with
    // position 0 tests for a prefix.
    for (std::size_t i = 2; i < platform.size(); ++i) {
        EXPECT_EQ(platform[i].second.rfind("File :", 0), 0u) << platform[i].second;
        EXPECT_EQ(platform[i].first, engine::LogLevel::Info);
    }
}
