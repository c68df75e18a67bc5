// The view templates against their sources (tools/views) and the language table: the committed
// templates are what the generator makes now, no view is written by hand, and every text key that a
// view or the game code names has a row with both columns filled.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "content_Files.h"

namespace {

using namespace contenttest;
using Json = nlohmann::json;

/// The language table as the tables tool wrote it: key -> row.
const Json& LanguageRows()
{
    static const Json rows = Json::parse(ReadFile(kRoot / "resources/Config/CfgLanguage.json"))["Dic"];
    return rows;
}

std::vector<fs::path> TemplatesUnder(const fs::path& dir)
{
    std::vector<fs::path> out;
    if (!fs::exists(dir)) {
        return out;
    }
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && name.size() > 12 && name.ends_with(".prefab.json")) {
            out.push_back(entry.path());
        }
    }
    return out;
}

/// True when some object of the template carries a view component (a class named "...Bhvr").
bool HoldsView(const Json& node)
{
    for (const Json& c : node.value("components", Json::array())) {
        if (c.value("type", "").ends_with("Bhvr")) {
            return true;
        }
    }
    for (const Json& child : node.value("children", Json::array())) {
        if (HoldsView(child)) {
            return true;
        }
    }
    return false;
}

TEST(ContentViews, TemplatesAreWhatTheirSourcesMakeAndNoViewIsWrittenByHand)
{
    const std::string kRerun = "run python3 tools/views/make_views.py";
    ScratchDir out("views");
    const std::string command = "python3 " + Quote(kRoot / "tools/views/make_views.py") + " --out " + Quote(out.path);
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    std::set<std::string> generated;
    const std::vector<fs::path> made = TemplatesUnder(out.path / "Builds");
    ASSERT_FALSE(made.empty());
    for (const fs::path& file : made) {
        const fs::path rel = fs::relative(file, out.path);
        generated.insert(rel.generic_string());
        const fs::path committed = kRoot / "resources" / rel;
        ASSERT_TRUE(fs::exists(committed)) << rel << " is not committed: " << kRerun;
        ExpectCommittedAsWritten(committed, file, rel.generic_string(), kRerun);
    }
    for (const fs::path& file : TemplatesUnder(kRoot / "resources/Builds")) {
        const std::string rel = fs::relative(file, kRoot / "resources").generic_string();
        if (generated.count(rel) == 0 && HoldsView(Json::parse(ReadFile(file)))) {
            ADD_FAILURE() << rel << " holds a view but has no source under tools/views/src";
        }
    }
}

// ----------------------------------------------------------------------------- text keys

struct NamedKey {
    std::string key;
    std::string where;
    bool isPrefix = false;  // a literal the code completes ("KEY_HitText_" + n)
};

/// Keys the view templates mark with UILocation, with the text written beside them.
void ViewKeys(const Json& node, const std::string& path, std::vector<NamedKey>& keys,
              std::vector<std::pair<std::string, std::string>>& texts)
{
    const std::string here = path + "/" + node.value("name", "?");
    std::string text;
    bool hasText = false;
    for (const Json& c : node.value("components", Json::array())) {
        if (c.value("type", "") == "Text" && c.contains("fields")) {
            text = c["fields"].value("text", "");
            hasText = true;
        }
    }
    for (const Json& c : node.value("components", Json::array())) {
        if (c.value("type", "") == "UILocation") {
            const std::string key = c.value("fields", Json::object()).value("key", "");
            keys.push_back({key, here});
            if (hasText) {
                texts.emplace_back(key, text);
            }
        }
    }
    for (const Json& child : node.value("children", Json::array())) {
        ViewKeys(child, here, keys, texts);
    }
}

/// The game code's folders: everything at the top level but the engine, the server peer, tests,
/// tools, resources and build output.
std::vector<fs::path> GameSourceFiles()
{
    static const std::set<std::string> skip = {"engine", "server", "tests", "tools", "resources", "cmake"};
    std::vector<fs::path> files;
    for (const auto& top : fs::directory_iterator(kRoot)) {
        const std::string name = top.path().filename().string();
        if (!top.is_directory() || skip.count(name) || name.starts_with(".") || name.starts_with("build")) {
            continue;
        }
        for (const auto& entry : fs::recursive_directory_iterator(top.path())) {
            const std::string ext = entry.path().extension().string();
            if (entry.is_regular_file() && (ext == ".cpp" || ext == ".h")) {
                files.push_back(entry.path());
            }
        }
    }
    return files;
}

/// Keys the code names: literals and key constants passed to the language lookup and the
/// toast and message-box shortcuts, every constant of the key holders, every "KEY_..." literal.
std::vector<NamedKey> CodeKeys()
{
    const std::vector<fs::path> files = GameSourceFiles();
    // "Class::Name" -> text of every `static constexpr const char* Name = "..."` in a class.
    std::map<std::string, std::string> constants;
    static const std::regex classLine(R"(^\s*(?:class|struct)\s+(\w+))");
    static const std::regex constantLine(R"re(static\s+constexpr\s+const\s+char\s*\*\s*(\w+)\s*=\s*"([^"]*)")re");
    for (const fs::path& file : files) {
        if (file.extension() != ".h") {
            continue;
        }
        std::istringstream lines(ReadFile(file));
        std::string line, current;
        std::smatch m;
        while (std::getline(lines, line)) {
            if (std::regex_search(line, m, classLine)) {
                current = m[1];
            } else if (!current.empty() && std::regex_search(line, m, constantLine)) {
                constants[current + "::" + m[1].str()] = m[2];
            }
        }
    }
    std::vector<NamedKey> keys;
    // The two holders of key constants: the start-up texts and the error toasts.
    for (const auto& [name, value] : constants) {
        if (name.starts_with("LanguageUtil::") || name.starts_with("ErrorCode::")) {
            keys.push_back({value, name});
        }
    }
    static const std::regex call(R"re(\b(GetLanguage\w*|ShowToastByKey|ShowMsgClose\w*)\s*\(\s*(?:"([^"]*)"|(\w+::\w+)))re");
    static const std::regex keyLiteral(R"re("(KEY_\w*)")re");
    for (const fs::path& file : files) {
        const std::string text = ReadFile(file);
        const std::string where = fs::relative(file, kRoot).generic_string();
        for (auto it = std::sregex_iterator(text.begin(), text.end(), call); it != std::sregex_iterator(); ++it) {
            const std::smatch& m = *it;
            if (m[2].matched) {
                keys.push_back({m[2], where, m[2].str().ends_with("_")});
            } else if (auto c = constants.find(m[3]); c != constants.end()) {
                keys.push_back({c->second, where + " (" + m[3].str() + ")"});
            }
        }
        for (auto it = std::sregex_iterator(text.begin(), text.end(), keyLiteral); it != std::sregex_iterator(); ++it) {
            const std::string key = (*it)[1];
            keys.push_back({key, where, key.ends_with("_")});
        }
    }
    return keys;
}

TEST(ContentViews, EveryKeyViewsAndCodeNameHasBothLanguages)
{
    const Json& rows = LanguageRows();
    ASSERT_FALSE(rows.empty());
    std::vector<NamedKey> keys;
    std::vector<std::pair<std::string, std::string>> texts;
    for (const fs::path& file : TemplatesUnder(kRoot / "resources/Builds")) {
        ViewKeys(Json::parse(ReadFile(file)), fs::relative(file, kRoot / "resources").generic_string(), keys, texts);
    }
    // The view sources name keys as key="..." (also caught before a template is written).
    static const std::regex sourceKey(R"re(\bkey\s*=\s*["']([^"']+)["'])re");
    for (const auto& entry : fs::directory_iterator(kRoot / "tools/views/src")) {
        const std::string text = ReadFile(entry.path());
        for (auto it = std::sregex_iterator(text.begin(), text.end(), sourceKey); it != std::sregex_iterator(); ++it) {
            keys.push_back({(*it)[1], fs::relative(entry.path(), kRoot).generic_string()});
        }
    }
    const size_t viewKeyCount = keys.size();
    EXPECT_GT(viewKeyCount, 0u);
    // The scan sees the lookups of the code it is meant to see (a broken pattern finds nothing).
    const std::vector<NamedKey> codeKeys = CodeKeys();
    auto found = [&](const std::string& key, const std::string& wherePart) {
        for (const NamedKey& k : codeKeys) {
            if (k.key == key && k.where.find(wherePart) != std::string::npos) {
                return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(found("KEY_GIFT_DAY", "framework/util/DateTimeUtil.cpp"));
    EXPECT_TRUE(found("10001", "ErrorCode::GoldTooLittle"));
    EXPECT_TRUE(found("InitFailed", "LanguageUtil::InitFailed"));
    keys.insert(keys.end(), codeKeys.begin(), codeKeys.end());

    auto filled = [](const Json& row) {
        return row.is_object() && !row.value("Chinese", "").empty() && !row.value("English", "").empty();
    };
    for (const NamedKey& k : keys) {
        if (k.isPrefix) {
            bool any = false;
            for (auto it = rows.begin(); it != rows.end() && !any; ++it) {
                any = it.key().starts_with(k.key) && filled(*it);
            }
            EXPECT_TRUE(any) << k.where << " builds keys from \"" << k.key << "\" but no such key has both texts";
            continue;
        }
        const auto row = rows.find(k.key);
        if (row == rows.end()) {
            ADD_FAILURE() << k.where << " names the text key \"" << k.key << "\", which the language table lacks";
        } else {
            EXPECT_TRUE(filled(*row)) << k.where << ": \"" << k.key << "\" lacks its Chinese or English text";
        }
    }
    // The texts written into the templates are the keys' shown (Chinese) texts.
    for (const auto& [key, text] : texts) {
        if (const auto row = rows.find(key); row != rows.end()) {
            EXPECT_EQ(text, row->value("Chinese", ""))
                << "a view shows an old text of \"" << key << "\": run python3 tools/views/make_views.py";
        }
    }
}

}  // namespace
