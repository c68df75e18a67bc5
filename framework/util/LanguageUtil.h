#pragma once

#include <functional>
#include <string>

/// Player-visible texts by text key, from the language table.
class LanguageUtil {
public:
    /// Finds a key's text in the language table; nullptr when the key has no row.
    using Lookup = std::function<const std::string*(const std::string& key)>;

    /// Text keys of the start-up messages.
    static constexpr const char* InitManager = "InitManager";
    static constexpr const char* InitConfig = "InitConfig";
    static constexpr const char* LoadHall = "LoadHall";
    static constexpr const char* InitFailed = "InitFailed";

    /// The key's text, or the key itself while no table is set or the key is missing.
    static std::string GetLanguage(const std::string& key);
    /// Installs the table lookup (the configuration loader does this); an empty function removes it.
    static void SetTable(Lookup lookup);
    /// True once a table lookup is installed.
    static bool HasTable();
};
