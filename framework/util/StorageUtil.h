#pragma once

#include <cstddef>
#include <optional>
#include <string>

/// Outcome of reading a save file.
enum class StorageReadStatus {
    Ok,       ///< read whole
    Missing,  ///< no such file
    TooLong,  ///< longer than the read limit; text holds the first ReadLimit units only
    Failed,   ///< the file exists but could not be read
    NoKey,    ///< the save-file key setting is missing or malformed: nothing was read
};

/// What StorageUtil::Read found.
struct StorageReadResult {
    StorageReadStatus status = StorageReadStatus::Missing;
    std::string text;
};

/// The scrambled local save files under the data folder: the text's 16-bit units are combined by
/// exclusive-or with the 5-letter key (the "StorageKey" setting) and written as UTF-8 without a
/// byte-order mark. A file reads back only with the key it was written with.
class StorageUtil {
public:
    /// Most 16-bit units a save file may hold.
    static constexpr std::size_t ReadLimit = 3145728;

    /// Writes the scrambled content atomically (temporary file in the same folder, flushed,
    /// renamed over the old one); false with the old file untouched when anything fails, when
    /// there is no usable key, or when the content is longer than the read limit.
    static bool Save(const std::string& fileName, const std::string& content);
    /// As Save with an explicit key.
    static bool Save(const std::string& fileName, const std::string& content, const std::u16string& key);
    /// The unscrambled text; none when the file is missing or unreadable. A file past the read
    /// limit gives its first ReadLimit units (use Read to tell that case apart).
    static std::optional<std::string> Load(const std::string& fileName);
    /// Reads with the outcome spelled out, so a caller never mistakes a bad file for a missing one.
    static StorageReadResult Read(const std::string& fileName);
    /// As Read with an explicit key.
    static StorageReadResult Read(const std::string& fileName, const std::u16string& key);
    /// Deletes the file when it exists; false only when it exists and could not be deleted.
    static bool Clear(const std::string& fileName);
    /// Moves an unreadable file aside as "<name>.bad", or "<name>.bad.2", ".bad.3"... when older
    /// ones exist (never replacing one); false when there is no file or the move fails.
    static bool MoveAside(const std::string& fileName);
    /// The first unused file name among "<name><suffix>", "<name><suffix>.2", ... in the data folder.
    static std::string FreeName(const std::string& fileName, const std::string& suffix);
    /// True when the file exists.
    static bool Exists(const std::string& fileName);
    /// The full path of a file in the data folder.
    static std::string PathOf(const std::string& fileName);

    /// Exclusive-or of unit i with key unit (i mod key length); applying it twice restores the text.
    static std::u16string Encrypt(const std::u16string& text, const std::u16string& key);
    /// Undoes Encrypt on the first count units.
    static std::u16string Decrypt(const std::u16string& units, std::size_t count, const std::u16string& key);
    /// The scrambling key from the settings (5 lower-case letters); empty when the setting is
    /// missing or malformed.
    static std::u16string Key();
    /// True when the key setting is usable. The first call that finds it unusable reports it once
    /// as a configuration error; saves are then neither read, moved nor written.
    static bool CheckKey();
    /// True for a key of 5 lower-case ASCII letters.
    static bool IsUsableKey(const std::u16string& key);
    /// True when `text` (a save read with some key) opens as a save with the wrapper `rootKey`:
    /// "{", any white space, then the quoted key. A wrong key scrambles that opening.
    static bool OpensWith(const std::string& text, const std::string& rootKey);
    /// The key opens none of the saves: for the rest of the run it is treated as unusable (a
    /// configuration error reported once; saves neither read, moved nor written).
    static void RefuseKey();
    /// Forgets that the key problem was reported and that the key was refused (tests).
    static void ResetKeyReportForTests();
};
