#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace engine {

/// Values that belong to the build rather than to the code: server addresses, signing key,
/// save-file scrambling key, the simulated SDK's answer. Layers, lowest first: the settings file,
/// environment variables LUMO_<KEY upper-cased>, values set in code (tests). Values are never logged.
class Settings {
public:
    /// Reads one environment variable; empty optional when it is not set.
    using EnvLookup = std::function<std::optional<std::string>(const std::string& name)>;
    /// Tells whether a raw value has the form its key requires.
    using FormCheck = std::function<bool(const std::string& value)>;

    /// Starts with no values, the process environment and the known forms (StorageKey, SignKey, ServerType, the
    /// simulated video SDK's VideoAnswer, VideoLoadAnswer and VideoSeconds, the edition Channel).
    Settings();

    /// The settings object the whole game reads.
    static Settings& Global();

    /// Replaces the file layer with the keys of a JSON object file; on failure keeps the old layer and fills error.
    bool LoadFile(const std::string& path, std::string* error = nullptr);
    /// Replaces the file layer with the keys of a JSON object text; keys starting with "_" are notes and skipped.
    bool LoadText(const std::string& jsonText, std::string* error = nullptr);
    /// Loads "--settings FILE" (or "--settings=FILE") from the command line, else defaultPath; false when neither loads.
    bool LoadFromCommandLine(int argc, const char* const* argv, const std::string& defaultPath,
                             std::string* error = nullptr);
    /// The FILE of "--settings FILE" / "--settings=FILE", or "" when absent.
    static std::string SettingsArgument(int argc, const char* const* argv);

    /// The environment variable that overrides key: "LUMO_" + key upper-cased.
    static std::string EnvironmentName(const std::string& key);
    /// Swaps the environment reader (tests); an empty function means no environment at all.
    void SetEnvironmentLookup(EnvLookup lookup);

    /// The value of key, or def when missing; a value breaking its key's form gives the form's fallback.
    std::string GetString(const std::string& key, const std::string& def = "") const;
    /// The value of key as a whole number, or def when missing or not a whole number.
    int64_t GetInt(const std::string& key, int64_t def = 0) const;
    /// The value of key as a flag ("true"/"false", "1"/"0", "yes"/"no", "on"/"off"), or def.
    bool GetBool(const std::string& key, bool def = false) const;
    /// As GetString, with the key's development value when it is missing or breaks its form.
    std::string GetChecked(const std::string& key) const;
    /// True when some layer holds key.
    bool Has(const std::string& key) const;

    /// Sets key in the top layer (overrides file and environment).
    void Set(const std::string& key, const std::string& value);
    /// Removes key from the top layer.
    void Unset(const std::string& key);
    /// Forgets the file and top layers and the reported problems (forms and environment stay).
    void Clear();

    /// Declares the form of key and the development value used when a value breaks it.
    void SetForm(const std::string& key, FormCheck check, const std::string& fallback);
    /// Problems seen so far ("StorageKey: bad form, using the development value"), each also sent
    /// once to the platform log as a warning; never holds values.
    std::vector<std::string> Problems() const;

    /// True when text is exactly count characters, each one of 'a'..'z'.
    static bool IsLowerLetters(const std::string& text, std::size_t count);
    /// True when text is exactly count characters, each one of '0'..'9', 'a'..'f'.
    static bool IsLowerHex(const std::string& text, std::size_t count);

private:
    struct Form {
        FormCheck check;
        std::string fallback;
    };

    std::optional<std::string> RawLocked(const std::string& key) const;
    void Report(const std::string& problem) const;

    mutable std::mutex mMutex;
    std::map<std::string, std::string> mFileValues;
    std::map<std::string, std::string> mSetValues;
    std::map<std::string, Form> mForms;
    EnvLookup mEnv;
    mutable std::vector<std::string> mProblems;
};

}  // namespace engine
