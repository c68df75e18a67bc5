// The small state files of the desktop platform: the atomic writer they share, the device id and
// the notification list, each kept aside when unreadable and never logged in a way that leaks the id.
#include "engine/bridge/DesktopNativeUtil.h"
#include "engine/bridge/DeviceId.h"
#include "engine/bridge/JavaBridge.h"
#include "engine/bridge/JavaObject.h"
#include "engine/bridge/SafeFile.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using engine::Value;

class StateFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mDir = fs::temp_directory_path() / ("bridge_files_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(mDir);
        fs::create_directories(mDir);
        mOldPath = engine::Application::persistentDataPath();
        engine::Application::SetPersistentDataPath(mDir.string());
        mOld = engine::Debug::SetSink(
            [this](engine::LogLevel, std::string_view msg, const engine::Object*) { lines.emplace_back(msg); });
        engine::JavaBridge::ClearClasses();
        engine::DesktopNativeUtil::Register();
    }
    void TearDown() override
    {
        engine::JavaBridge::ClearClasses();
        engine::Debug::SetSink(mOld);
        engine::Application::SetPersistentDataPath(mOldPath);
        fs::remove_all(mDir);
    }

    std::string Read(const fs::path& path) const
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    void Write(const fs::path& path, const std::string& bytes) const
    {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }
    bool Logged(const std::string& text) const
    {
        for (const auto& l : lines) {
            if (l.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    static void Notify(int id, const std::string& title, int64_t ms)
    {
        engine::JavaObject::CallStaticOn(engine::DesktopNativeUtil::kClassName, "AddNotify",
                                         {Value(id), Value(title), Value(std::string("c")), Value(ms)});
    }

    fs::path mDir;
    std::string mOldPath;
    std::vector<std::string> lines;
    engine::Debug::Sink mOld;
};

TEST_F(StateFilesTest, LeftoverTemporariesOfEndedProcessesGoARunningOnesStays)
{
    const std::string path = (mDir / "state.txt").string();
    const pid_t ended = ::fork();
    if (ended == 0) ::_exit(0);
    int status = 0;
    ASSERT_EQ(::waitpid(ended, &status, 0), ended);
    // The parent runs while this test does: its temporary is a write in progress.
    const std::string running = path + ".tmp." + std::to_string(::getppid());
    const std::string gone[] = {path + ".tmp", path + ".tmp." + std::to_string(ended), engine::SafeFile::TempName(path)};
    for (const std::string& name : gone) Write(name, "cut short");
    Write(running, "being written");
    Write(mDir / "other.txt.tmp.1x", "not a temporary of state.txt");
    engine::SafeFile::RemoveLeftover(path);
    for (const std::string& name : gone) EXPECT_FALSE(fs::exists(name)) << name;
    EXPECT_EQ(Read(running), "being written");
    EXPECT_TRUE(fs::exists(mDir / "other.txt.tmp.1x"));
}

TEST_F(StateFilesTest, TheWriterReplacesWholeOrNotAtAllAndNumbersWhatItMovesAside)
{
    const std::string path = (mDir / "sub" / "state.txt").string();
    ASSERT_TRUE(engine::SafeFile::Write(path, "one"));  // makes the folder
    EXPECT_EQ(Read(path), "one");
    ASSERT_TRUE(engine::SafeFile::Write(path, ""));
    EXPECT_EQ(Read(path), "");
    ASSERT_TRUE(engine::SafeFile::Write(path, "two"));

    // A failed write leaves the old file and no temporary behind.
    fs::create_directories(engine::SafeFile::TempName(path));
    std::string reason;
    EXPECT_FALSE(engine::SafeFile::Write(path, "three", &reason));
    EXPECT_FALSE(reason.empty());
    EXPECT_EQ(Read(path), "two");
    fs::remove_all(engine::SafeFile::TempName(path));
    Write(mDir / "blocker", "x");
    EXPECT_FALSE(engine::SafeFile::Write((mDir / "blocker" / "f").string(), "y", &reason));
    EXPECT_FALSE(fs::exists(engine::SafeFile::TempName((mDir / "blocker" / "f").string())));

    // Moving aside never replaces an earlier file.
    EXPECT_EQ(engine::SafeFile::MoveAside((mDir / "none").string()), "");
    for (const char* expected : {"state.txt.bad", "state.txt.bad.2", "state.txt.bad.3"}) {
        ASSERT_TRUE(engine::SafeFile::Write(path, expected));
        const std::string moved = engine::SafeFile::MoveAside(path);
        EXPECT_EQ(fs::path(moved).filename(), expected);
        EXPECT_EQ(Read(moved), expected);
        EXPECT_FALSE(fs::exists(path));
    }
    EXPECT_EQ(fs::path(engine::SafeFile::FreeName(path, ".uid-7")).filename(), "state.txt.uid-7");
}

/// How a write went in a child process under a file-size limit, with the signal of a write past
/// it ignored as the game ignores it: 0 written, 1 refused with "File too large", 2 refused for
/// another reason, anything else a crash.
int WriteUnderLimit(const std::string& path, const std::string& bytes, rlim_t limit)
{
    const pid_t child = ::fork();
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit cap{limit, RLIM_INFINITY};
        if (::setrlimit(RLIMIT_FSIZE, &cap) != 0) ::_exit(3);
        std::string reason;
        const bool ok = engine::SafeFile::Write(path, bytes, &reason);
        ::_exit(ok ? 0 : reason == "File too large" ? 1 : 2);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

TEST_F(StateFilesTest, AWriteAFileSizeLimitCutsShortFailsAndLeavesTheOldFile)
{
    const std::string path = (mDir / "player.data").string();
    // stdio writes through a buffer of the file system's block size: a short write of a text
    // within it shows only at the flush, one larger than it at the write itself.
    struct stat st {};
    ASSERT_EQ(::stat(mDir.c_str(), &st), 0);
    const size_t buffer = std::max<size_t>(BUFSIZ, static_cast<size_t>(st.st_blksize));
    struct Case {
        const char* name;
        size_t bytes;
        size_t limit;
    };
    const Case cases[] = {
        {"within one buffer", buffer / 4, buffer / 8},
        {"larger than one buffer", buffer + buffer / 2, buffer * 3 / 4},
        {"many buffers", buffer * 20, buffer * 10},
        {"the limit at a buffer's end", buffer * 2, buffer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string good(c.bytes / 3, 'g');
        ASSERT_TRUE(engine::SafeFile::Write(path, good));
        EXPECT_EQ(WriteUnderLimit(path, std::string(c.bytes, 'n'), c.limit), 1)
            << c.bytes << " bytes under a limit of " << c.limit;
        const std::string now = Read(path);
        EXPECT_TRUE(now == good) << "the good save of " << good.size() << " bytes is now " << now.size() << " bytes of '"
                                 << now.substr(0, 1) << "'";
        for (const auto& entry : fs::directory_iterator(mDir)) {
            EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
        }
        // Under the limit the same write goes through.
        EXPECT_EQ(WriteUnderLimit(path, std::string(c.limit, 'n'), c.limit), 0);
        EXPECT_EQ(Read(path).size(), c.limit);
    }
}

TEST_F(StateFilesTest, AnUnusableDeviceIdIsKeptAsideAndReplacedWithoutBeingLogged)
{
    const fs::path file = mDir / "device.id";
    const std::string first = engine::DeviceId::Get();
    ASSERT_TRUE(engine::DeviceId::IsWellFormed(first));
    EXPECT_EQ(Read(file), first + "\n");
    EXPECT_EQ(engine::DeviceId::Get(), first);

    struct Case {
        const char* what;
        std::string content;  // empty: a folder in the way (unreadable)
    };
    const Case cases[] = {
        {"malformed", "0123456789ABCDEF0123456789abcdXY"},
        {"too short", "0123456789abcdef"},
        {"empty", "\n"},
        {"unreadable", ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lines.clear();
        if (c.content.empty()) {
            fs::remove(file);
            fs::create_directories(file / "inside");
        } else {
            Write(file, c.content);
        }
        const std::string id = engine::DeviceId::Get();
        EXPECT_TRUE(engine::DeviceId::IsWellFormed(id));
        EXPECT_EQ(Read(file), id + "\n") << "the new id is stored";
        const fs::path aside = mDir / (n == 0 ? std::string("device.id.bad") : "device.id.bad." + std::to_string(n + 1));
        ++n;
        EXPECT_TRUE(fs::exists(aside)) << aside;
        if (!c.content.empty()) {
            EXPECT_EQ(Read(aside), c.content);
        }
        EXPECT_TRUE(Logged("kept as " + aside.filename().string()));
        for (const auto& l : lines) {
            EXPECT_EQ(l.find(id), std::string::npos) << "the id is logged only shortened: " << l;
            if (c.content.size() > 8) {
                EXPECT_EQ(l.find(c.content), std::string::npos) << "nor the old one: " << l;
            }
        }
        EXPECT_EQ(engine::DeviceId::Get(), id);
    }
}

TEST_F(StateFilesTest, ADeviceIdInAnotherCaseOrWithBlanksIsTheSameIdNormalised)
{
    const fs::path file = mDir / "device.id";
    const std::string id = "0a1b2c3d4e5f60718293a4b5c6d7e8f9";
    const std::string forms[] = {
        "0A1B2C3D4E5F60718293A4B5C6D7E8F9",        // upper-cased by an editor or a backup tool
        "0a1B2c3D4e5F60718293a4B5c6D7e8F9\r\n",    // mixed, with a Windows line end
        "  0a1b2c3d4e5f60718293a4b5c6d7e8f9\t\n",  // blanks around it
        "\xEF\xBB\xBF"
        "0A1B2C3D4E5F60718293A4B5C6D7E8F9\n",  // a byte-order mark in front
    };
    for (const std::string& form : forms) {
        SCOPED_TRACE(form);
        Write(file, form);
        lines.clear();
        EXPECT_EQ(engine::DeviceId::Get(), id);
        EXPECT_EQ(Read(file), id + "\n") << "stored in its normal form";
        EXPECT_FALSE(fs::exists(mDir / "device.id.bad")) << "nothing was moved aside";
        for (const auto& l : lines) EXPECT_EQ(l.find(id.substr(4)), std::string::npos) << l;
    }
    // The login credential is readable by its owner only.
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(StateFilesTest, TheNotificationListIsReadTolerantlyAndABrokenOneKeptAside)
{
    const fs::path file = mDir / engine::DesktopNativeUtil::kNotifyFileName;
    // Wrong field types: an entry without a usable id is skipped, any other field takes its default.
    Write(file, R"([
        {"id": "2", "title": "text id"},
        {"id": 3, "title": 5, "content": ["x"], "fireTimeMs": "soon"},
        {"id": 4.5, "title": "fraction id"},
        {"id": 99999999999, "title": "too large"},
        {"title": "no id"},
        "not an entry", 7, null,
        {"id": 5, "title": "first five", "fireTimeMs": 1000},
        {"id": 5, "title": "last five", "fireTimeMs": 9223372036854775807},
        {"id": 6, "title": "ok", "content": "fine", "fireTimeMs": -3}
    ])");
    auto list = engine::DesktopNativeUtil::LoadNotifications();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].id, 3);
    EXPECT_EQ(list[0].title, "");
    EXPECT_EQ(list[0].content, "");
    EXPECT_EQ(list[0].fireTimeMs, 0);
    EXPECT_EQ(list[1].title, "last five") << "a repeated id keeps the last";
    EXPECT_EQ(list[2].content, "fine");
    EXPECT_EQ(list[2].fireTimeMs, -3);
    EXPECT_FALSE(fs::exists(mDir / "notifications.json.bad")) << "a readable list is not moved";

    // Scheduling through the bridge goes on over such a file, as the reminder routine does.
    Notify(1, "gold", 7200000);
    list = engine::DesktopNativeUtil::LoadNotifications();
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].title, "gold");

    // Not a list at all (or unreadable): kept aside under a free name, scheduling starts empty.
    const std::string broken[] = {"{not json", R"({"id":1})"};
    int n = 0;
    for (const std::string& text : broken) {
        SCOPED_TRACE(text);
        Write(file, text);
        Notify(2, "sign in", 1);
        const fs::path aside =
            mDir / (n == 0 ? std::string("notifications.json.bad") : "notifications.json.bad." + std::to_string(n + 1));
        ++n;
        EXPECT_EQ(Read(aside), text);
        list = engine::DesktopNativeUtil::LoadNotifications();
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].id, 2);
    }
    fs::remove(file);
    fs::create_directories(file / "inside");
    EXPECT_TRUE(engine::DesktopNativeUtil::LoadNotifications().empty());
    EXPECT_TRUE(fs::exists(mDir / "notifications.json.bad.3"));

    // Titles that are not valid UTF-8 are still written (with replacement characters).
    Notify(8, std::string("bad \xFF byte"), 5);
    list = engine::DesktopNativeUtil::LoadNotifications();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].title, "bad \xEF\xBF\xBD byte");
    EXPECT_FALSE(fs::exists(engine::SafeFile::TempName((mDir / "notifications.json").string())));
}

}  // namespace
