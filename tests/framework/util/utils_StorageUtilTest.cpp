/*
 * Exercises saving, loading, scrambling and setting aside of save files against real files in a
 * temporary folder. The fixture points the persistent data path at that folder, sets a well-formed
 * StorageKey and collects log lines, then undoes these global changes. Tests go through
 * StorageUtil and compare the outcome with the raw bytes on disk or with the collected lines.
 * Several of them change the key or the data path halfway, so the order of the steps inside a test
 * matters.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "engine/core/Application.h"
#include "engine/data/Utf16.h"
#include "engine/settings/Settings.h"
#include "framework/services/Log.h"
#include "engine/bridge/SafeFile.h"
#include "framework/util/StorageUtil.h"

namespace fs = std::filesystem;

namespace {

// Reads the file without StorageUtil, so that a test sees the scrambled bytes as stored.
std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class StorageUtilTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Process id and test name keep parallel runs apart. The folder is emptied first in case
        // an earlier run with the same id left files behind.
        mDir = fs::temp_directory_path() / ("utils_storage_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(mDir);
        fs::create_directories(mDir);
        mOldPath = engine::Application::persistentDataPath();
        engine::Application::SetPersistentDataPath(mDir.string());
        engine::Settings::Global().SetEnvironmentLookup({});
        // The keys accepted in these tests are five lowercase letters; other lengths, capitals and
        // punctuation are refused.
        engine::Settings::Global().Set("StorageKey", "abcde");
        Log::SetSink([this](LogType, const std::string& line, const engine::Object*) { mLines.push_back(line); });
    }

    void TearDown() override
    {
        // The sink captures this fixture and has to go first. The old data path is back in place
        // before the folder is deleted.
        Log::SetSink({});
        engine::Settings::Global().Unset("StorageKey");
        engine::Application::SetPersistentDataPath(mOldPath);
        fs::remove_all(mDir);
    }

    fs::path mDir;
    // The data path found at set-up, given back in TearDown.
    std::string mOldPath;
    // Log lines in the order written; tests clear or count them to prove that a failure was
    // reported.
    std::vector<std::string> mLines;
};

}  // namespace

// Saves each text under the same name, so each round also replaces the previous file. The text
// equal to the repeated key turns into ten NUL units on disk, which must survive reading just like
// the text with a NUL of its own.
TEST_F(StorageUtilTest, RoundTripKeepsEveryUnit)
{
    const std::string cases[] = {
        "",
        R"({"PlayerData":{"Gold":12.50,"Name":"player"}})",
        "玩家名字：小明，金币 1,000",
        "pair \xF0\x9F\x98\x80 and \xF0\xA0\x80\x80 end",  // two surrogate pairs
        "abcdeabcde",                                      // every unit equals its key unit
        std::string("nul\0inside", 10),
        "\x7F\x01\x1F control",
        "line\r\nbreaks\n",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        ASSERT_TRUE(StorageUtil::Save("player.data", text));
        const auto loaded = StorageUtil::Load("player.data");
        ASSERT_TRUE(loaded.has_value());
        EXPECT_EQ(*loaded, text);

        const std::string bytes = ReadBytes(mDir / "player.data");
        EXPECT_NE(bytes.rfind("\xEF\xBB\xBF", 0), 0u) << "no byte-order mark";
        // The scrambled file is plain UTF-8: pairs stay pairs, nothing needs replacing.
        EXPECT_EQ(engine::Utf16ToUtf8Replacing(engine::Utf8ToUtf16(bytes)), bytes);
        // Scrambling maps one UTF-16 unit to one unit, so the length in units stays the same even
        // where the number of bytes changes.
        EXPECT_EQ(engine::Utf16Length(bytes), engine::Utf16Length(text));
    }
    // The temporary file used while saving must not remain after a successful save.
    EXPECT_FALSE(fs::exists(engine::SafeFile::TempName((mDir / "player.data").string())));
}

// Unit i is XORed with key unit i modulo 5. Key letters are below 0x80 and change just the low
// seven bits, so a surrogate stays in its own range: 0xD83D with 'c' gives 0xD85E and 0xDE00 with
// 'd' gives 0xDE64. This is why the scrambled text can still be written as valid UTF-8.
TEST_F(StorageUtilTest, ScramblingIsPerUnitXorWithTheKey)
{
    const std::u16string key = u"abcde";
    std::u16string text = u"abcdef\u4E2D";
    text += static_cast<char16_t>(0xD83D);  // a surrogate pair
    text += static_cast<char16_t>(0xDE00);
    const std::u16string scrambled = StorageUtil::Encrypt(text, key);
    ASSERT_EQ(scrambled.size(), text.size());
    EXPECT_EQ(scrambled.substr(0, 5), std::u16string(5, u'\0'));  // key-equal units become NUL
    // Index 5 is back at the first key letter: 0x66 ^ 0x61 is 0x07.
    EXPECT_EQ(scrambled[5], static_cast<char16_t>(u'f' ^ u'a'));  // the key repeats
    EXPECT_EQ(scrambled[6], static_cast<char16_t>(0x4E2D ^ u'b'));
    EXPECT_TRUE(scrambled[7] >= 0xD800 && scrambled[7] <= 0xDBFF);
    EXPECT_TRUE(scrambled[8] >= 0xDC00 && scrambled[8] <= 0xDFFF);
    EXPECT_EQ(StorageUtil::Decrypt(scrambled, scrambled.size(), key), text);
    // The second argument limits how many units are decoded. A limit beyond the end, here 100 for
    // 9 units, decodes the whole text.
    EXPECT_EQ(StorageUtil::Decrypt(scrambled, 3, key), u"abc");
    EXPECT_EQ(StorageUtil::Decrypt(scrambled, 100, key), text);

    // The file holds exactly the UTF-8 form of the scrambled units.
    ASSERT_TRUE(StorageUtil::Save("x.data", engine::Utf16ToUtf8(text)));
    EXPECT_EQ(ReadBytes(mDir / "x.data"), engine::Utf16ToUtf8(scrambled));
}

TEST_F(StorageUtilTest, FileIsReadableOnlyWithItsKey)
{
    const std::string json = R"({"PlayerLocalData":{"Guide":3}})";
    ASSERT_TRUE(StorageUtil::Save("playerLocal.data", json, u"abcde"));
    EXPECT_EQ(StorageUtil::Read("playerLocal.data", u"abcde").text, json);
    // A well-formed but wrong key is not detected by Read: the status is Ok and the text is
    // garbage. Status Ok means the file was read, so the caller still has to validate the content.
    const StorageReadResult other = StorageUtil::Read("playerLocal.data", u"vwxyz");
    EXPECT_EQ(other.status, StorageReadStatus::Ok);
    EXPECT_NE(other.text, json);
    EXPECT_EQ(other.text.find("PlayerLocalData"), std::string::npos);

    // The key comes from the settings; without a well-formed one nothing is read or written.
    engine::Settings::Global().Set("StorageKey", "vwxyz");
    EXPECT_NE(*StorageUtil::Load("playerLocal.data"), json);
    // From here the settings hold a malformed key. Key() reports it as empty, Save writes no file,
    // and Read answers NoKey although the file exists.
    engine::Settings::Global().Set("StorageKey", "Bad-Key");
    EXPECT_EQ(StorageUtil::Key(), u"");
    EXPECT_FALSE(StorageUtil::Save("dev.data", json));
    EXPECT_FALSE(StorageUtil::Exists("dev.data"));
    EXPECT_EQ(StorageUtil::Read("playerLocal.data").status, StorageReadStatus::NoKey);
    EXPECT_FALSE(StorageUtil::MoveAside("dev.data"));
    EXPECT_TRUE(StorageUtil::Exists("playerLocal.data")) << "a key problem leaves the saves alone";
}

TEST_F(StorageUtilTest, AKeyProblemIsReportedOnceAndTouchesNoFile)
{
    ASSERT_TRUE(StorageUtil::Save("player.data", "kept"));
    const std::string before = ReadBytes(mDir / "player.data");
    // The report is given once per process, so an earlier test may have used it up. Resetting
    // makes the count below start from zero.
    StorageUtil::ResetKeyReportForTests();
    for (const char* key : {"", "abcd", "ABCDE", "abcdef"}) {
        SCOPED_TRACE(key);
        engine::Settings::Global().Set("StorageKey", key);
        EXPECT_FALSE(StorageUtil::CheckKey());
        EXPECT_FALSE(StorageUtil::Save("player.data", "overwritten"));
        EXPECT_EQ(StorageUtil::Read("player.data").status, StorageReadStatus::NoKey);
        // A malformed key passed as an argument is refused too.
        EXPECT_FALSE(StorageUtil::Save("player.data", "explicit", u"ABCDE"));
    }
    int reports = 0;
    for (const std::string& line : mLines) {
        reports += line.find("save-file key") != std::string::npos ? 1 : 0;
        EXPECT_EQ(line.find("abcd"), std::string::npos) << "no key value reaches the log: " << line;
    }
    // Four bad keys with four calls each give 16 refusals but a single report.
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(ReadBytes(mDir / "player.data"), before);
    // NoKey must not be handled like a damaged record: the file is neither rewritten nor moved
    // aside.
    EXPECT_FALSE(fs::exists(mDir / "player.data.bad"));
    engine::Settings::Global().Set("StorageKey", "abcde");
    EXPECT_TRUE(StorageUtil::CheckKey());
    EXPECT_EQ(*StorageUtil::Load("player.data"), "kept");
    // Lets a later test in the same process get its own report.
    StorageUtil::ResetKeyReportForTests();
}

// The limit counts UTF-16 units, not bytes: a text of exactly ReadLimit units passes, one more is
// too long, and a character of three UTF-8 bytes still counts as one.
TEST_F(StorageUtilTest, ReadLimitCutsAndIsReported)
{
    struct Case {
        // One character in UTF-8 that takes a single UTF-16 unit; the text is this repeated count
        // times.
        std::string unit;
        std::size_t count;
        StorageReadStatus status;
    };
    const Case cases[] = {
        {"a", StorageUtil::ReadLimit, StorageReadStatus::Ok},
        {"a", StorageUtil::ReadLimit + 1, StorageReadStatus::TooLong},
        {"\xE4\xB8\xAD", StorageUtil::ReadLimit + 10, StorageReadStatus::TooLong},  // 3 bytes a unit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        std::string text;
        text.reserve(c.unit.size() * c.count);
        for (std::size_t i = 0; i < c.count; ++i) {
            text += c.unit;
        }
        ASSERT_TRUE(StorageUtil::Save("big.data", "old"));
        // Drops earlier lines, so that the refused save below must account for exactly one.
        mLines.clear();
        const bool fits = c.count <= StorageUtil::ReadLimit;
        // A text the next read would cut is refused with a log line, and the old file stays.
        EXPECT_EQ(StorageUtil::Save("big.data", text), fits);
        if (!fits) {
            EXPECT_EQ(*StorageUtil::Load("big.data"), "old");
            ASSERT_EQ(mLines.size(), 1u);
            EXPECT_NE(mLines[0].find("read limit"), std::string::npos) << mLines[0];
            // Such a file can still come from elsewhere: written here by hand.
            std::ofstream(mDir / "big.data", std::ios::binary | std::ios::trunc)
                << engine::Utf16ToUtf8(StorageUtil::Encrypt(engine::Utf8ToUtf16(text), u"abcde"));
        }
        const StorageReadResult result = StorageUtil::Read("big.data");
        EXPECT_EQ(result.status, c.status);
        // Read returns the first ReadLimit units of a longer file. The comparison below turns
        // units back into bytes, three for each unit in the last case.
        const std::size_t expectedUnits = std::min(c.count, StorageUtil::ReadLimit);
        EXPECT_EQ(engine::Utf16Length(result.text), expectedUnits);
        EXPECT_EQ(result.text, text.substr(0, expectedUnits * c.unit.size()));
        // Load keeps the cut text, so a record parser rejects it instead of seeing "no file".
        EXPECT_EQ(StorageUtil::Load("big.data")->size(), result.text.size());
    }
}

TEST_F(StorageUtilTest, FailedWriteLeavesTheOldFile)
{
    ASSERT_TRUE(StorageUtil::Save("player.data", "old record"));
    // A folder with something in it occupies the temporary name, so Save cannot write its
    // temporary file. The real file is replaced only after that step, which is why the old record
    // survives.
    fs::create_directories(fs::path(engine::SafeFile::TempName((mDir / "player.data").string())) / "blocker");
    EXPECT_FALSE(StorageUtil::Save("player.data", "new record"));
    EXPECT_EQ(*StorageUtil::Load("player.data"), "old record");
    EXPECT_FALSE(mLines.empty()) << "the failure is logged";
    // With the obstacle gone the same save succeeds, so the failure left nothing behind that
    // blocks later saves.
    fs::remove_all(engine::SafeFile::TempName((mDir / "player.data").string()));
    EXPECT_TRUE(StorageUtil::Save("player.data", "new record"));
    EXPECT_EQ(*StorageUtil::Load("player.data"), "new record");

    // A data folder that cannot exist (a file is in the way) fails cleanly.
    std::ofstream(mDir / "file") << "x";
    // The data path now runs through a regular file. Save returns false, and Read reports Missing
    // rather than Failed.
    engine::Application::SetPersistentDataPath((mDir / "file" / "sub").string());
    EXPECT_FALSE(StorageUtil::Save("player.data", "anything"));
    EXPECT_EQ(StorageUtil::Read("player.data").status, StorageReadStatus::Missing);
}

// Fixes what callers may rely on when there is no file: Clear succeeds because nothing is left to
// delete, while MoveAside returns false because nothing was moved.
TEST_F(StorageUtilTest, MissingUnreadableClearAndMoveAside)
{
    EXPECT_EQ(StorageUtil::Read("player.data").status, StorageReadStatus::Missing);
    EXPECT_FALSE(StorageUtil::Load("player.data").has_value());
    EXPECT_TRUE(StorageUtil::Clear("player.data"));
    EXPECT_FALSE(StorageUtil::MoveAside("player.data"));

    // A folder where the file should be is unreadable, not missing: the caller must not overwrite it.
    fs::create_directories(mDir / "odd.data");
    EXPECT_EQ(StorageUtil::Read("odd.data").status, StorageReadStatus::Failed);
    // Load gives no value for both Missing and Failed. A caller that must tell them apart before
    // writing has to use Read.
    EXPECT_FALSE(StorageUtil::Load("odd.data").has_value());

    ASSERT_TRUE(StorageUtil::Save("player.data", "first bad"));
    ASSERT_TRUE(StorageUtil::MoveAside("player.data"));
    EXPECT_FALSE(StorageUtil::Exists("player.data"));
    EXPECT_EQ(StorageUtil::Read("player.data.bad").text, "first bad");
    // Later ones are numbered; none replaces an earlier one.
    for (const char* n : {"2", "3"}) {
        ASSERT_TRUE(StorageUtil::Save("player.data", std::string("bad ") + n));
        ASSERT_TRUE(StorageUtil::MoveAside("player.data"));
        EXPECT_EQ(StorageUtil::Read(std::string("player.data.bad.") + n).text, std::string("bad ") + n);
    }
    EXPECT_EQ(StorageUtil::Read("player.data.bad").text, "first bad");
    // The names .bad, .bad.2 and .bad.3 are taken by now, so the next free one ends in 4.
    EXPECT_EQ(StorageUtil::FreeName("player.data", ".bad"), "player.data.bad.4");

    ASSERT_TRUE(StorageUtil::Save("player.data", "x"));
    EXPECT_TRUE(StorageUtil::Clear("player.data"));
    EXPECT_FALSE(StorageUtil::Exists("player.data"));
    EXPECT_EQ(StorageUtil::PathOf("player.data"), (mDir / "player.data").string());
}
