/*
 * Checks how a setting's value is found. Loaded JSON lies at the bottom, the environment above it
 * and values set in code on top, and a key with a registered form has a malformed value swapped
 * for a fallback and recorded as a problem. The fixture answers environment lookups from a map, so
 * a test changes the environment by editing that map. The last test loads the settings file from
 * the source tree and checks that its values pass their forms.
 */
#include "engine/settings/Settings.h"

#include "engine/core/Debug.h"
#include "tests/support/BuildPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include <unistd.h>

using engine::Settings;

namespace {

// A settings object that sees only the environment the test gives it.
struct FakeEnvSettings : ::testing::Test {
    std::map<std::string, std::string> env;
    Settings settings;

    void SetUp() override
    {
        // The lambda searches the map at each call, so entries a test adds or clears later count
        // without installing the lookup again.
        settings.SetEnvironmentLookup([this](const std::string& name) -> std::optional<std::string> {
            auto it = env.find(name);
            if (it == env.end()) {
                // Unset has to differ from set-but-empty: an empty StorageKey variable is expected
                // to be reported as a problem.
                return std::nullopt;
            }
            return it->second;
        });
    }
};

}  // namespace

TEST_F(FakeEnvSettings, LayersFileThenEnvironmentThenSet)
{
    ASSERT_TRUE(settings.LoadText(R"({"_comment":"x","ServerURL_QA":"file","ServerType":5,"Flag":true})"));
    EXPECT_EQ(settings.GetString("ServerURL_QA"), "file");
    EXPECT_EQ(settings.GetInt("ServerType", -1), 5);
    EXPECT_TRUE(settings.GetBool("Flag"));
    // Has() is false although the loaded text contains the key, so this entry is not kept as a
    // setting.
    EXPECT_FALSE(settings.Has("_comment"));

    // The variable appears after the file was loaded and still wins, so the environment is
    // consulted on reading, not on loading.
    env["LUMO_SERVERURL_QA"] = "env";
    EXPECT_EQ(settings.GetString("ServerURL_QA"), "env");
    settings.Set("ServerURL_QA", "set");
    EXPECT_EQ(settings.GetString("ServerURL_QA"), "set");
    // Unset removes only the value put there by Set. The environment layer shows through again,
    // not the file's value.
    settings.Unset("ServerURL_QA");
    EXPECT_EQ(settings.GetString("ServerURL_QA"), "env");
}

TEST_F(FakeEnvSettings, DefaultsForMissingAndMalformedValues)
{
    // All four values are strings, so the typed getters must parse them. "12x" is refused as a
    // whole instead of being read as 12, which gives the default 9, while "-3" parses.
    ASSERT_TRUE(settings.LoadText(R"({"Count":"12x","Toggle":"maybe","Neg":"-3","Off":"off"})"));
    EXPECT_EQ(settings.GetString("Nothing", "d"), "d");
    EXPECT_EQ(settings.GetInt("Nothing", 9), 9);
    EXPECT_EQ(settings.GetInt("Count", 9), 9);
    EXPECT_EQ(settings.GetInt("Neg", 9), -3);
    // "maybe" is no boolean, so the default comes back. "off" is one, and its default of true
    // shows that the false below was really parsed.
    EXPECT_TRUE(settings.GetBool("Toggle", true));
    EXPECT_FALSE(settings.GetBool("Off", true));
}

TEST_F(FakeEnvSettings, BadFormsFallBackWithoutLeakingThemAndKeysHaveNoBuiltInValue)
{
    // One value the key's form refuses and one it accepts. The good one is read first, so the row
    // also fails if the form is too strict.
    struct Case {
        const char* key;
        const char* bad;
        const char* good;
    };
    const Case cases[] = {
        {"StorageKey", "QZMVK", "abcde"},   // upper case
        {"StorageKey", "abcdef", "zzzzz"},  // too long
        {"StorageKey", "ab1de", "qwert"},   // digit
        {"StorageKey", "", "hello"},        // empty
        {"SignKey", "A83C9A1C8EA660CAF9B9F6EF5A791CB1", "0123456789abcdef0123456789abcdef"},
        {"SignKey", "0123", "ffffffffffffffffffffffffffffffff"},
        {"ServerType", "6", "0"},
        {"ServerType", "two", "3"},
        {"VideoAnswer", "maybe", "none"},
        {"VideoAnswer", "success@soon", "success@1.5,error,close-early,none"},
        {"VideoAnswer", "success,,error", "error@0"},
        {"VideoAnswer", "success@-1", "close-early@2"},
        {"VideoLoadAnswer", "success", "ok,invalid,error@0.5,none"},
        {"VideoSeconds", "three", "0.5"},
        {"Channel", "17", "Belvane_Uc"},
        {"Channel", "Belvane Mi", "13"},
    };
    std::vector<std::string> platformLines;
    // Collects the log lines so that the loop can check that a refused value shows up in neither
    // the log nor Problems().
    auto previous = engine::Debug::SetSink([&platformLines](engine::LogLevel, std::string_view line, const engine::Object*) {
        platformLines.emplace_back(line);
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.bad);
        // Several rows share a key, and the check for exactly one problem below counts this row
        // alone, so earlier values and problems must go. platformLines is not cleared and grows
        // over the whole loop.
        settings.Clear();
        env.clear();
        env[Settings::EnvironmentName(c.key)] = c.good;
        EXPECT_EQ(settings.GetString(c.key), c.good);

        env[Settings::EnvironmentName(c.key)] = c.bad;
        const std::string fallback = settings.GetChecked(c.key);
        const bool secret = std::string(c.key).find("Key") != std::string::npos;
        if (secret) {
            EXPECT_EQ(fallback, "") << "keys have no built-in value";
        } else {
            EXPECT_NE(fallback, c.bad);
        }
        // The caller's default is not used when a value is present but malformed: StorageKey gives
        // "" here, not "ignored".
        EXPECT_EQ(settings.GetString(c.key, "ignored"), fallback);
        const auto problems = settings.Problems();
        ASSERT_EQ(problems.size(), 1u);
        // Searching for an empty string succeeds at position 0, so the row with the empty value
        // would fail these checks whatever was reported.
        if (std::string(c.bad).size() > 0) {
            EXPECT_EQ(problems[0].find(c.bad), std::string::npos) << "the value must not be reported";
            for (const auto& line : platformLines) {
                EXPECT_EQ(line.find(c.bad), std::string::npos) << line;
            }
        }
    }
    engine::Debug::SetSink(previous);
    // One line per row: the bad value is read twice, by GetChecked and by GetString, but logged
    // once, and the good value logs nothing.
    EXPECT_EQ(platformLines.size(), std::size(cases));
    settings.Clear();
    env.clear();
    EXPECT_EQ(settings.GetChecked("StorageKey"), "");
    EXPECT_EQ(settings.GetChecked("SignKey"), "");
}

TEST_F(FakeEnvSettings, CustomFormAndProblemsAreReportedOnce)
{
    // The predicate accepts only "80" and "8080", and the last argument is the fallback. "99" is
    // therefore read as 80, and the second read adds no further problem.
    settings.SetForm(
        "Port", [](const std::string& v) { return v == "80" || v == "8080"; }, "80");
    settings.Set("Port", "99");
    EXPECT_EQ(settings.GetInt("Port"), 80);
    EXPECT_EQ(settings.GetInt("Port"), 80);
    EXPECT_EQ(settings.Problems().size(), 1u);
}

TEST_F(FakeEnvSettings, FilesAndCommandLine)
{
    // The process id in the name keeps test runs going on at the same time out of each other's
    // files.
    const auto dir = std::filesystem::temp_directory_path() / ("settings_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto good = (dir / "a.json").string();
    const auto other = (dir / "b.json").string();
    const auto broken = (dir / "c.json").string();
    std::ofstream(good) << R"({"StorageKey":"abcde"})";
    std::ofstream(other) << R"({"StorageKey":"vwxyz"})";
    std::ofstream(broken) << R"({"StorageKey":)";

    const char* withFlag[] = {"game", "--settings", other.c_str(), "--headless"};
    // withEq stores a pointer into this string, so it must be a named variable that outlives the
    // array.
    const std::string eq = "--settings=" + other;
    const char* withEq[] = {"game", eq.c_str()};
    const char* without[] = {"game", "--headless"};
    // The flag is the last argument with no path after it. That counts as no flag, and the result
    // is empty.
    const char* dangling[] = {"game", "--settings"};
    EXPECT_EQ(Settings::SettingsArgument(4, withFlag), other);
    EXPECT_EQ(Settings::SettingsArgument(2, withEq), other);
    EXPECT_EQ(Settings::SettingsArgument(2, without), "");
    EXPECT_EQ(Settings::SettingsArgument(2, dangling), "");

    // The last argument is the path used when the command line names none. In the second call the
    // flag's file takes its place, so the key changes from "abcde" to "vwxyz".
    ASSERT_TRUE(settings.LoadFromCommandLine(2, without, good));
    EXPECT_EQ(settings.GetString("StorageKey"), "abcde");
    ASSERT_TRUE(settings.LoadFromCommandLine(4, withFlag, good));
    EXPECT_EQ(settings.GetString("StorageKey"), "vwxyz");

    // A broken or missing file keeps what was loaded before.
    std::string error;
    EXPECT_FALSE(settings.LoadFile(broken, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(settings.LoadFile((dir / "missing.json").string(), &error));
    // Valid JSON, but an array at the top level is refused.
    EXPECT_FALSE(settings.LoadText("[1,2]"));
    EXPECT_EQ(settings.GetString("StorageKey"), "vwxyz");
    std::filesystem::remove_all(dir);
}

TEST(Settings, ShippedFileHasWellFormedValues)
{
    Settings settings;
    settings.SetEnvironmentLookup({});
    ASSERT_TRUE(settings.LoadFile(buildpaths::Source("settings.json").string()));
    for (const char* key :
         {"StorageKey", "SignKey", "ServerType", "VideoAnswer", "VideoLoadAnswer", "VideoSeconds", "Channel"}) {
        EXPECT_TRUE(settings.Has(key)) << key;
        // The result is dropped on purpose: reading a key is what checks its form and records a
        // problem for the check below.
        settings.GetString(key);
    }
    EXPECT_TRUE(settings.Problems().empty());
    EXPECT_EQ(Settings::EnvironmentName("StorageKey"), "LUMO_STORAGEKEY");
}
