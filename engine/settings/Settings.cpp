/*
 * Answers settings by key from three layers: values set in code win over the environment, which
 * wins over the loaded file. Load methods replace the file layer, and the typed getters parse what
 * GetString returns. GetString tests the raw text against the key's form, if it has one, and swaps
 * a bad value for that form's fallback. One mutex guards the layers, forms and problem list;
 * RawLocked and Report expect it to be held already.
 */
#include "engine/settings/Settings.h"

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Debug.h"

namespace engine {

namespace {

// Development values, the same as the shipped settings.json; used only when a value breaks its form.
// Keys have no built-in value: without a well-formed setting they read as empty and their users fail.
constexpr const char* kDevServerType = "5";
constexpr const char* kDevVideoAnswer = "success";
constexpr const char* kDevVideoLoadAnswer = "ok";
constexpr const char* kDevVideoSeconds = "3";
constexpr const char* kDevChannel = "12";

// A variable that is set but empty gives an empty string, not nullopt, so it still counts as
// present and hides the file's value.
std::optional<std::string> ProcessEnvironment(const std::string& name)
{
    const char* value = std::getenv(name.c_str());
    if (value == nullptr) {
        return std::nullopt;
    }
    return std::string(value);
}

std::string Trim(const std::string& text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    // The cast matters: isspace is undefined for negative char values, which bytes above 127 can
    // be.
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) {
        ++begin;
    }
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) {
        --end;
    }
    return text.substr(begin, end - begin);
}

std::string Lower(std::string text)
{
    for (char& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

// The whole text must be a number that fits: " +12 " gives 12, while "12x", "1.5" and an
// overflowing value give nothing.
std::optional<int64_t> ParseWhole(const std::string& raw)
{
    const std::string text = Trim(raw);
    if (text.empty()) {
        return std::nullopt;
    }
    const char* first = text.data();
    const char* last = text.data() + text.size();
    // from_chars does not accept a leading plus, so it is stepped over here.
    if (*first == '+') {
        ++first;
    }
    int64_t value = 0;
    auto [ptr, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || ptr != last) {
        return std::nullopt;
    }
    return value;
}

bool ParseSeconds(const std::string& raw)
{
    const std::string text = Trim(raw);
    if (text.empty()) {
        return false;
    }
    double value = 0.0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Trailing characters and negative values fail, and so does NaN, because its comparison with
    // zero is false. Zero is allowed.
    return ec == std::errc() && ptr == text.data() + text.size() && value >= 0.0;
}

/// A comma list of answers, each one of words with an optional "@seconds" delay.
bool IsAnswerList(const std::string& value, std::initializer_list<const char*> words)
{
    size_t start = 0;
    // Using <= lets an empty last item be checked: in "success," the comma is at 7, start becomes
    // 8, equal to the size, and the empty word is refused. An empty value fails the same way.
    // After a real last item start is size + 1 and the loop ends.
    while (start <= value.size()) {
        size_t comma = value.find(',', start);
        if (comma == std::string::npos) {
            comma = value.size();
        }
        const std::string item = value.substr(start, comma - start);
        const size_t at = item.find('@');
        // Without an "@", at is npos and substr takes the whole item. "error@2" splits into the
        // word "error" and the delay "2".
        const std::string word = Trim(item.substr(0, at));
        bool known = false;
        for (const char* w : words) {
            known = known || word == w;
        }
        if (!known || (at != std::string::npos && !ParseSeconds(item.substr(at + 1)))) {
            return false;
        }
        start = comma + 1;
    }
    return true;
}

/// An edition: its number 0-16 or a member name (letters, digits and "_").
bool IsChannel(const std::string& raw)
{
    const std::string v = Trim(raw);
    // Anything that parses as a number is settled here, so "17" is refused outright and never
    // tried as a name.
    if (auto n = ParseWhole(v)) {
        return *n >= 0 && *n <= 16;
    }
    // A name may not start with a digit, which also turns away "3abc" and numbers too large to
    // parse.
    if (v.empty() || std::isdigit(static_cast<unsigned char>(v[0]))) {
        return false;
    }
    for (char c : v) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') {
            return false;
        }
    }
    return true;
}

}  // namespace

// Gives the built-in keys their forms. Fallbacks are returned without being checked, so each must
// fit its own form, as "5" fits the range 0 to 5. An empty fallback means the key has no usable
// value when its setting is bad.
Settings::Settings() : mEnv(ProcessEnvironment)
{
    mForms["StorageKey"] = {[](const std::string& v) { return IsLowerLetters(v, 5); }, ""};
    mForms["SignKey"] = {[](const std::string& v) { return IsLowerHex(v, 32); }, ""};
    mForms["ServerType"] = {[](const std::string& v) {
                                auto n = ParseWhole(v);
                                return n && *n >= 0 && *n <= 5;
                            },
                            kDevServerType};
    mForms["VideoAnswer"] = {[](const std::string& v) {
                                 return IsAnswerList(v, {"success", "error", "close-early", "none"});
                             },
                             kDevVideoAnswer};
    mForms["VideoLoadAnswer"] = {[](const std::string& v) {
                                     return IsAnswerList(v, {"ok", "error", "none", "invalid"});
                                 },
                                 kDevVideoLoadAnswer};
    mForms["VideoSeconds"] = {[](const std::string& v) { return ParseSeconds(v); }, kDevVideoSeconds};
    mForms["Channel"] = {[](const std::string& v) { return IsChannel(v); }, kDevChannel};
}

Settings& Settings::Global()
{
    static Settings settings;
    return settings;
}

// Parses into a local map and takes the lock only for the swap, so a failed load leaves the
// earlier values in place. A successful one replaces them all; nothing is merged.
bool Settings::LoadText(const std::string& jsonText, std::string* error)
{
    nlohmann::ordered_json doc = nlohmann::ordered_json::parse(jsonText, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        if (error != nullptr) {
            *error = doc.is_discarded() ? "settings: not valid JSON" : "settings: not a JSON object";
        }
        return false;
    }
    std::map<std::string, std::string> values;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const auto& value = it.value();
        if (!it.key().empty() && it.key()[0] == '_') {
            continue;  // comments and notes
        }
        if (value.is_string()) {
            values[it.key()] = value.get<std::string>();
        } else if (value.is_boolean()) {
            values[it.key()] = value.get<bool>() ? "true" : "false";
        } else if (value.is_number()) {
            // Numbers keep their JSON spelling: 3 becomes "3", but 3.0 becomes "3.0", which GetInt
            // cannot read as a whole number. A null falls through all branches and leaves the key
            // missing.
            values[it.key()] = value.dump();
        } else if (!value.is_null()) {
            // Nested values are kept as compact JSON for callers that want to read them.
            values[it.key()] = value.dump();
        }
    }
    std::lock_guard lock(mMutex);
    mFileValues = std::move(values);
    return true;
}

bool Settings::LoadFile(const std::string& path, std::string* error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error != nullptr) {
            *error = "settings: cannot open " + path;
        }
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    // Collected locally because error may be null, and so that the path can be added to the
    // message.
    std::string inner;
    if (!LoadText(buffer.str(), &inner)) {
        if (error != nullptr) {
            *error = inner + " (" + path + ")";
        }
        return false;
    }
    return true;
}

// Accepts "--settings path" and "--settings=path"; the first match wins. A last "--settings" with
// nothing after it is passed over, and an empty result makes LoadFromCommandLine use its default
// path.
std::string Settings::SettingsArgument(int argc, const char* const* argv)
{
    const std::string flag = "--settings";
    for (int i = 1; i < argc; ++i) {
        if (argv[i] == nullptr) {
            continue;
        }
        const std::string arg = argv[i];
        if (arg == flag && i + 1 < argc && argv[i + 1] != nullptr) {
            return argv[i + 1];
        }
        if (arg.rfind(flag + "=", 0) == 0) {
            return arg.substr(flag.size() + 1);
        }
    }
    return "";
}

bool Settings::LoadFromCommandLine(int argc, const char* const* argv, const std::string& defaultPath, std::string* error)
{
    const std::string given = SettingsArgument(argc, argv);
    return LoadFile(given.empty() ? defaultPath : given, error);
}

// "VideoSeconds" is looked up as "LUMO_VIDEOSECONDS". Keys that differ only in case therefore
// share one variable.
std::string Settings::EnvironmentName(const std::string& key)
{
    std::string name = "LUMO_";
    for (char c : key) {
        name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return name;
}

// An empty lookup switches the environment layer off. The lookup is called with mMutex held, so a
// slow one holds up other callers.
void Settings::SetEnvironmentLookup(EnvLookup lookup)
{
    std::lock_guard lock(mMutex);
    mEnv = std::move(lookup);
}

// The caller must hold mMutex. The text comes back unchecked; judging its form is left to
// GetString.
std::optional<std::string> Settings::RawLocked(const std::string& key) const
{
    if (auto it = mSetValues.find(key); it != mSetValues.end()) {
        return it->second;
    }
    if (mEnv) {
        if (auto env = mEnv(EnvironmentName(key))) {
            return env;
        }
    }
    if (auto it = mFileValues.find(key); it != mFileValues.end()) {
        return it->second;
    }
    return std::nullopt;
}

void Settings::Report(const std::string& problem) const
{
    // A bad value is met again on each read, so an identical message is stored and logged once
    // only.
    for (const auto& known : mProblems) {
        if (known == problem) {
            return;
        }
    }
    mProblems.push_back(problem);
    Debug::LogWarning("[Settings] " + problem);
}

// def serves a missing key only. A value of bad form gives the form's fallback instead: with
// "Channel" set to "17" the result is "12", whatever def says.
std::string Settings::GetString(const std::string& key, const std::string& def) const
{
    std::lock_guard lock(mMutex);
    auto raw = RawLocked(key);
    if (!raw) {
        return def;
    }
    if (auto form = mForms.find(key); form != mForms.end() && !form->second.check(*raw)) {
        // The value itself is never printed: it may be a key.
        Report(key + (form->second.fallback.empty() ? ": bad form, no value" : ": bad form, using the development value"));
        return form->second.fallback;
    }
    return *raw;
}

// Unlike GetString, reports a missing key when it has a form, and returns the form's fallback. A
// key without a form reads as empty when missing, with no report.
std::string Settings::GetChecked(const std::string& key) const
{
    std::string fallback;
    {
        std::lock_guard lock(mMutex);
        auto form = mForms.find(key);
        if (form != mForms.end()) {
            fallback = form->second.fallback;
            if (!RawLocked(key)) {
                Report(key + (fallback.empty() ? ": missing, no value" : ": missing, using the development value"));
                return fallback;
            }
        }
    }
    // Called after the block above has released the lock, since GetString locks again. If the
    // value vanishes in between, passing fallback as def still gives the right result.
    return GetString(key, fallback);
}

int64_t Settings::GetInt(const std::string& key, int64_t def) const
{
    // Asked first because GetString(key, "") alone could not tell a missing key from an empty
    // value.
    if (!Has(key)) {
        return def;
    }
    // A bad value of a key with a form is already replaced here: "ServerType" set to "9" reads as
    // 5, not def. Without a form, unreadable text gives def.
    auto value = ParseWhole(GetString(key, ""));
    return value ? *value : def;
}

bool Settings::GetBool(const std::string& key, bool def) const
{
    if (!Has(key)) {
        return def;
    }
    // Case and outer spaces do not count, so " Yes " is true. Other words, such as "2", give def.
    const std::string text = Lower(Trim(GetString(key, "")));
    if (text == "true" || text == "1" || text == "yes" || text == "on") {
        return true;
    }
    if (text == "false" || text == "0" || text == "no" || text == "off") {
        return false;
    }
    return def;
}

bool Settings::Has(const std::string& key) const
{
    std::lock_guard lock(mMutex);
    return RawLocked(key).has_value();
}

// Stores the text as given; a bad form shows up when the key is read, not here.
void Settings::Set(const std::string& key, const std::string& value)
{
    std::lock_guard lock(mMutex);
    mSetValues[key] = value;
}

// Removes only the value set in code, so the environment or the file shows through again.
void Settings::Unset(const std::string& key)
{
    std::lock_guard lock(mMutex);
    mSetValues.erase(key);
}

// Forms and the environment lookup survive. Emptying mProblems means a problem that persists is
// logged anew at the next read.
void Settings::Clear()
{
    std::lock_guard lock(mMutex);
    mFileValues.clear();
    mSetValues.clear();
    mProblems.clear();
}

// Replaces an existing form, built-in ones included. check must be callable, as GetString calls it
// without testing, and it runs while the lock is held.
void Settings::SetForm(const std::string& key, FormCheck check, const std::string& fallback)
{
    std::lock_guard lock(mMutex);
    mForms[key] = {std::move(check), fallback};
}

std::vector<std::string> Settings::Problems() const
{
    std::lock_guard lock(mMutex);
    // Returned as a copy, so the caller can walk the list while other threads add to it.
    return mProblems;
}

bool Settings::IsLowerLetters(const std::string& text, std::size_t count)
{
    if (text.size() != count) {
        return false;
    }
    for (char c : text) {
        // Plain range tests keep the result independent of the locale.
        if (c < 'a' || c > 'z') {
            return false;
        }
    }
    return true;
}

bool Settings::IsLowerHex(const std::string& text, std::size_t count)
{
    if (text.size() != count) {
        return false;
    }
    for (char c : text) {
        // Capitals are refused: with a count of 2, "0a" passes and "0A" does not.
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

}  // namespace engine
