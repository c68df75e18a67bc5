/*
 * Stores texts as scrambled files in the data folder. Save checks the key and the length,
 * scrambles the 16-bit units, writes them as UTF-8 and tells SaveFailures how the write went; Read
 * goes the opposite way and returns a status with the text. The overloads without a key take it
 * from Key, which yields nothing once RefuseKey has been called, so they stop touching files for
 * the rest of the run.
 */
#include "framework/util/StorageUtil.h"

#include <atomic>
#include <filesystem>
#include <system_error>

#include "engine/bridge/SafeFile.h"
#include "engine/core/Application.h"
#include "engine/data/Utf16.h"
#include "engine/settings/Settings.h"
#include "framework/services/Log.h"
#include "framework/util/SaveFailures.h"

namespace fs = std::filesystem;

namespace {

// Failures go to the platform log as plain lines; file contents and keys never do.
void Report(const std::string& what, const std::string& path, const std::string& reason, LogType type = LogType::Error)
{
    Log::PlatformLog(type, "StorageUtil " + what + " " + path + ": " + reason);
}

// Both flags last for the run and are set with exchange, whose old value lets just one caller log
// even when several threads meet the problem together.
std::atomic<bool> gKeyReported{false};
std::atomic<bool> gKeyRefused{false};

/// A missing or malformed key is a configuration error: said once, not at every save.
void ReportKeyProblem()
{
    if (!gKeyReported.exchange(true)) {
        Log::PlatformLog(LogType::Error,
                         "StorageUtil: the save-file key setting (StorageKey) is missing or malformed; "
                         "save files are neither read nor written this run");
    }
}

}  // namespace

// Expects a relative name: joining an absolute path with the / operator would drop the data
// folder.
std::string StorageUtil::PathOf(const std::string& fileName)
{
    return (fs::path(engine::Application::persistentDataPath()) / fileName).string();
}

std::u16string StorageUtil::Key()
{
    // The empty key fails IsUsableKey, and that is how a refusal reaches Save, Read and CheckKey.
    if (gKeyRefused) return {};
    return engine::Utf8ToUtf16(engine::Settings::Global().GetChecked("StorageKey"));
}

// The narrow range matters for the file format too. Letters lie below 0x80, so the exclusive-or
// changes only the low seven bits: a surrogate stays in its own half and well-formed text still
// converts to UTF-8 and back.
bool StorageUtil::IsUsableKey(const std::u16string& key)
{
    if (key.size() != 5) {
        return false;
    }
    for (char16_t unit : key) {
        if (unit < u'a' || unit > u'z') {
            return false;
        }
    }
    return true;
}

bool StorageUtil::CheckKey()
{
    if (IsUsableKey(Key())) {
        return true;
    }
    ReportKeyProblem();
    return false;
}

bool StorageUtil::OpensWith(const std::string& text, const std::string& rootKey)
{
    std::size_t at = 0;
    if (at >= text.size() || text[at] != '{') return false;
    ++at;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r')) ++at;
    // Both quotes are part of the comparison, so the root key "data" does not accept "database".
    // For `{ "data":1}` at is 2 and six characters are compared; a text that is too short simply
    // compares unequal.
    return text.compare(at, rootKey.size() + 2, "\"" + rootKey + "\"") == 0;
}

void StorageUtil::RefuseKey()
{
    if (!gKeyRefused.exchange(true)) {
        // Marks the general key problem as reported as well, so later calls that find the key
        // empty do not add the "missing or malformed" message.
        gKeyReported = true;
        Log::PlatformLog(LogType::Error,
                         "StorageUtil: the save-file key setting (StorageKey) opens none of the save files; "
                         "they are neither read nor written this run");
    }
}

void StorageUtil::ResetKeyReportForTests()
{
    gKeyReported = false;
    gKeyRefused = false;
}

std::u16string StorageUtil::Encrypt(const std::u16string& text, const std::u16string& key)
{
    std::u16string out(text);
    // With no key the text comes back unchanged, and key[k] below is never read from an empty key.
    // Save and Read reject such a key before they get here.
    if (key.empty()) {
        return out;
    }
    std::size_t k = 0;
    for (char16_t& unit : out) {
        // '{' (0x7B) with key letter 'a' (0x61) gives 0x1A, and 0x1A with 'a' gives '{' again.
        // With five letters, unit 5 uses the first letter once more.
        unit = static_cast<char16_t>(unit ^ key[k]);
        if (++k == key.size()) {
            k = 0;
        }
    }
    return out;
}

std::u16string StorageUtil::Decrypt(const std::u16string& units, std::size_t count, const std::u16string& key)
{
    // Cuts from the end only: the key position is counted from unit 0, so dropping units at the
    // front would pair the rest with the wrong letters.
    return Encrypt(units.substr(0, std::min(count, units.size())), key);
}

bool StorageUtil::Save(const std::string& fileName, const std::string& content)
{
    return Save(fileName, content, Key());
}

bool StorageUtil::Save(const std::string& fileName, const std::string& content, const std::u16string& key)
{
    const std::string path = PathOf(fileName);
    if (!IsUsableKey(key)) {
        // Never write a save in the clear, nor one the right key could not read back.
        ReportKeyProblem();
        // SaveFailures is not told of a key problem; the caller learns of it from the false result
        // alone.
        return false;
    }
    const std::u16string units = engine::Utf8ToUtf16(content);
    // The limit counts 16-bit units, not bytes, and scrambling does not change their number.
    // Exactly ReadLimit units still pass.
    if (units.size() > ReadLimit) {
        // The next start would read it cut short and move it aside: keep the old file instead.
        const std::string reason = "the record is longer than the read limit (" + std::to_string(units.size()) +
                                   " units, at most " + std::to_string(ReadLimit) + ")";
        Report("Save", path, "refused: " + reason);
        SaveFailures::Failed(fileName, reason);
        return false;
    }
    std::string reason;
    if (!engine::SafeFile::Write(path, engine::Utf16ToUtf8(Encrypt(units, key)), &reason)) {
        Report("Save", path, reason);
        SaveFailures::Failed(fileName, reason);
        return false;
    }
    // Reached only after the write went through, because this call removes the file's standing
    // failure.
    SaveFailures::Succeeded(fileName);
    return true;
}

StorageReadResult StorageUtil::Read(const std::string& fileName)
{
    return Read(fileName, Key());
}

StorageReadResult StorageUtil::Read(const std::string& fileName, const std::u16string& key)
{
    StorageReadResult result;
    const std::string path = PathOf(fileName);
    if (!IsUsableKey(key)) {
        ReportKeyProblem();
        result.status = StorageReadStatus::NoKey;
        return result;
    }
    // A unit takes at most 3 bytes of UTF-8, so this many bytes always hold more than the limit.
    const std::size_t maxBytes = ReadLimit * 3 + 3;
    std::string bytes;
    std::string reason;
    switch (engine::SafeFile::Read(path, bytes, maxBytes, &reason)) {
    case engine::SafeRead::Ok: break;
    // A missing file is returned without a log line, unlike the failures below.
    case engine::SafeRead::Missing: result.status = StorageReadStatus::Missing; return result;
    case engine::SafeRead::NotRegular:
    case engine::SafeRead::Failed:
        // A folder or a pipe in the save's place is as unreadable as a damaged save.
        Report("Load", path, reason);
        result.status = StorageReadStatus::Failed;
        return result;
    }

    std::u16string units = engine::Utf8ToUtf16(bytes);
    result.status = StorageReadStatus::Ok;
    // An overlong file is not dropped: the status changes, and the first ReadLimit units are still
    // unscrambled below.
    if (units.size() > ReadLimit) {
        Report("Load", path, "longer than the read limit");
        result.status = StorageReadStatus::TooLong;
    }
    result.text = engine::Utf16ToUtf8(Decrypt(units, ReadLimit, key));
    return result;
}

std::optional<std::string> StorageUtil::Load(const std::string& fileName)
{
    StorageReadResult result = Read(fileName);
    if (result.status == StorageReadStatus::Ok || result.status == StorageReadStatus::TooLong) {
        // These two statuses are the ones that come with text; for the others an empty optional
        // keeps "nothing read" apart from a file that holds an empty text.
        return std::move(result.text);
    }
    return std::nullopt;
}

bool StorageUtil::Clear(const std::string& fileName)
{
    const std::string path = PathOf(fileName);
    std::error_code ec;
    if (!fs::exists(path, ec)) {
        return true;
    }
    fs::remove(path, ec);
    // Judged by the error code, not by what remove returns: it returns false without an error when
    // the file has vanished since the check, and that counts as cleared.
    if (ec) {
        Report("Clear", path, ec.message());
        return false;
    }
    return true;
}

bool StorageUtil::MoveAside(const std::string& fileName)
{
    const std::string path = PathOf(fileName);
    std::error_code ec;
    if (!fs::exists(path, ec)) {
        return false;
    }
    std::string reason;
    const std::string moved = engine::SafeFile::MoveAside(path, ".bad", &reason);
    // An empty name is the failure signal here, with the cause in reason.
    if (moved.empty()) {
        Report("MoveAside", path, reason);
        return false;
    }
    Report("MoveAside", path, "kept as " + fs::path(moved).filename().string(), LogType::Info);
    return true;
}

std::string StorageUtil::FreeName(const std::string& fileName, const std::string& suffix)
{
    // The search runs on the full path; the folder is then stripped so that the result can be
    // handed back to the methods here, which add it themselves.
    return fs::path(engine::SafeFile::FreeName(PathOf(fileName), suffix)).filename().string();
}

bool StorageUtil::Exists(const std::string& fileName)
{
    std::error_code ec;
    return fs::exists(PathOf(fileName), ec);
}
