// The native bridge gateway with the desktop helper class behind it.
#include "engine/bridge/DesktopNativeUtil.h"
#include "engine/bridge/DeviceId.h"
#include "engine/bridge/JavaBridge.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/Runtime.h"
#include "engine/data/DateTime.h"
#include "engine/platform/HeadlessHost.h"
#include "framework/util/NativeUtil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

namespace {

// Checks the NativeUtil gateway end to end against the desktop helper, which stands behind it as a
// bridge class. A call goes through NativeUtil into the helper, and the tests read the outcome
// back from the helper's stored notifications, the captured log lines or the application state.
// The fixture gives the tests a private data folder named by process id and a log sink that fills
// `lines`. The helper is registered in SetUp but not connected: a test that needs it has to call
// NativeUtil::Init itself.
class NativeUtilTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::Runtime::Reset();
        dir = std::filesystem::temp_directory_path() / ("services_native_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        engine::Application::SetPersistentDataPath(dir.string());
        engine::JavaBridge::ClearClasses();
        engine::DesktopNativeUtil::Register();
        NativeUtil::ResetForTests();
        // Keeps the previous sink so TearDown can put it back; the lambda holds `this`, so it must
        // not outlive the fixture.
        mOldSink = engine::Debug::SetSink(
            [this](engine::LogLevel, std::string_view msg, const engine::Object*) { lines.emplace_back(msg); });
    }
    void TearDown() override
    {
        // Goes first, so the resets below no longer log into `lines` through this fixture.
        engine::Debug::SetSink(mOldSink);
        NativeUtil::ResetForTests();
        engine::JavaBridge::ClearClasses();
        engine::Runtime::Reset();
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir;
    std::vector<std::string> lines;
    engine::Debug::Sink mOldSink;
};

TEST_F(NativeUtilTest, CallsBeforeInitReachNothingAndInitFindsTheHelper)
{
    EXPECT_EQ(NativeUtil::GetVersion(), "");
    NativeUtil::AddNotify(1, "t", "c", engine::DateTime(2024, 1, 2, 12, 0, 0));
    EXPECT_TRUE(engine::DesktopNativeUtil::LoadNotifications().empty());
    EXPECT_FALSE(lines.empty());  // reported, not silent

    NativeUtil::Init();
    const std::string version = NativeUtil::GetVersion();
    EXPECT_EQ(version, engine::DesktopNativeUtil::BuildVersion());
    // regex_match needs the whole string to fit: 1.2.3 or 1.2.3-dev passes, 1.2 does not.
    EXPECT_TRUE(std::regex_match(version, std::regex(R"(\d+\.\d+\.\d+.*)"))) << version;
    EXPECT_EQ(NativeUtil::GetIDFA(), "");
    EXPECT_EQ(NativeUtil::GetGAID(), "");
    EXPECT_EQ(NativeUtil::GetDataPath(), dir.string());
}

struct ZoneRow {
    const char* name;
    int offsetMinutes;
    // The clock digits are counted as if they were UTC, with no offset taken off. 2024-01-02 12:00
    // is 1704196800000 in both zones; subtracting UTC+8 would give a value 28800000 lower.
    int64_t expectedTomorrowNoonMs;  // "tomorrow 12:00" on the local wall clock of that zone
};

TEST_F(NativeUtilTest, FireTimesAreWallClockMillisecondsInEveryZone)
{
    // The host's wall clock starts at 2024-01-01 00:00 UTC.
    const ZoneRow rows[] = {
        {"UTC+8: local 2024-01-01 08:00, tomorrow is Jan 2", 480, 1704196800000},
        {"UTC-5: local 2023-12-31 19:00, tomorrow is Jan 1", -300, 1704110400000},
    };
    const int64_t fixedNoonMs = 1704196800000;  // 2024-01-02 12:00 on any wall clock
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        engine::HeadlessOptions options;
        options.localOffsetMinutes = row.offsetMinutes;
        // Lives for one pass of the loop, so Now() below follows this row's offset.
        engine::HeadlessHost host(options);
        NativeUtil::Init();
        // Both rows share one data folder, so the first row's notifications are dropped before the
        // second adds its own.
        NativeUtil::ClearNotify();

        // Date() cuts the time of day, so at UTC-5 the local 2023-12-31 19:00 becomes midnight,
        // then Jan 1 00:00, then Jan 1 12:00.
        const engine::DateTime tomorrowNoon = engine::DateTime::Now().Date().AddDays(1).AddHours(12);
        NativeUtil::AddNotify(1, "Offline gold", "Come back", tomorrowNoon);
        NativeUtil::AddNotify(2, "Sign in", "Day 2", engine::DateTime(2024, 1, 2, 12, 0, 0));
        EXPECT_EQ(NativeUtil::FireTimeMs(tomorrowNoon), row.expectedTomorrowNoonMs);

        auto stored = engine::DesktopNativeUtil::LoadNotifications();
        ASSERT_EQ(stored.size(), 2u);
        EXPECT_EQ(stored[0].id, 1);
        EXPECT_EQ(stored[0].title, "Offline gold");
        EXPECT_EQ(stored[0].fireTimeMs, row.expectedTomorrowNoonMs);
        EXPECT_EQ(stored[1].fireTimeMs, fixedNoonMs);
    }
}

TEST_F(NativeUtilTest, NotificationsAreKeptPerIdInTheDataFolderAndLogged)
{
    engine::HeadlessHost host;
    NativeUtil::Init();
    NativeUtil::AddNotify(3, "Sign in", "first", engine::DateTime(2024, 1, 3, 20, 0, 0));
    // Same id as the line above: this replaces the 20:00 entry, so three calls leave two
    // notifications.
    NativeUtil::AddNotify(3, "Sign in", "again", engine::DateTime(2024, 1, 3, 21, 0, 0));
    NativeUtil::AddNotify(1, "Gold", "full", engine::DateTime(2024, 1, 1, 10, 30, 0));
    ASSERT_TRUE(std::filesystem::exists(dir / engine::DesktopNativeUtil::kNotifyFileName));
    auto stored = engine::DesktopNativeUtil::LoadNotifications(dir.string());
    ASSERT_EQ(stored.size(), 2u);
    // Id 1 was added last yet comes first, so the list is not in insertion order.
    EXPECT_EQ(stored[0].id, 1);
    EXPECT_EQ(stored[1].content, "again");
    bool logged = false;
    for (const auto& l : lines) {
        // 21:00 belongs to the second call for id 3, which shows that a replacement is logged too.
        logged = logged || (l.find("notification 3 at 2024-01-03T21:00:00") != std::string::npos);
    }
    EXPECT_TRUE(logged);

    NativeUtil::RemoveNotify(3);
    NativeUtil::RemoveNotify(7);  // never scheduled
    stored = engine::DesktopNativeUtil::LoadNotifications();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].id, 1);
    NativeUtil::ClearNotify();
    EXPECT_TRUE(engine::DesktopNativeUtil::LoadNotifications().empty());

    // A damaged file is read as empty and replaced by the next change.
    std::ofstream(dir / engine::DesktopNativeUtil::kNotifyFileName) << "{not json";
    EXPECT_TRUE(engine::DesktopNativeUtil::LoadNotifications().empty());
    // The damaged text counts as an empty list, so the file holds just this one entry afterwards.
    NativeUtil::AddNotify(2, "a", "b", engine::DateTime(2024, 1, 2));
    EXPECT_EQ(engine::DesktopNativeUtil::LoadNotifications().size(), 1u);
}

TEST_F(NativeUtilTest, BackAsksTheApplicationToQuit)
{
    engine::HeadlessHost host;
    NativeUtil::Init();
    EXPECT_FALSE(engine::Application::quitRequested());
    NativeUtil::Escape();
    EXPECT_TRUE(engine::Application::quitRequested());
}

TEST_F(NativeUtilTest, DeviceIdIsCreatedOnceStoredAndNeverLoggedInFull)
{
    const std::string id = NativeUtil::GetDeviceId();
    // Works without NativeUtil::Init, which this test does not call.
    EXPECT_TRUE(engine::DeviceId::IsWellFormed(id)) << id;
    EXPECT_EQ(NativeUtil::GetDeviceId(), id);
    for (const auto& l : lines) {
        EXPECT_EQ(l.find(id), std::string::npos) << l;
    }

    // Cached: the platform is asked once; the uncached read sees the stored file.
    const std::string other(32, 'a');
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next read. The newline is not part of the id that comes back.
    std::ofstream(dir / "device.id") << other << "\n";
    EXPECT_EQ(NativeUtil::GetDeviceId(), id);
    EXPECT_EQ(NativeUtil::InnerGetDeviceId(), other);

    // A new run reads the stored id; another data folder gets another id; a damaged file is replaced.
    NativeUtil::ResetForTests();
    EXPECT_EQ(NativeUtil::GetDeviceId(), other);
    // The test does not create this folder; storing the first id there does.
    auto elsewhere = dir / "other";
    const std::string fresh = engine::DeviceId::Get(elsewhere.string());
    EXPECT_NE(fresh, other);
    EXPECT_EQ(engine::DeviceId::Get(elsewhere.string()), fresh);
    // Five characters do not make a well-formed id, so the next Get has to write a new one, and
    // the Get after that must return the same.
    std::ofstream(elsewhere / "device.id") << "short";
    const std::string replaced = engine::DeviceId::Get(elsewhere.string());
    EXPECT_TRUE(engine::DeviceId::IsWellFormed(replaced));
    EXPECT_EQ(engine::DeviceId::Get(elsewhere.string()), replaced);
    EXPECT_EQ(engine::DeviceId::Masked(replaced).find(replaced), std::string::npos);
}

}  // namespace
