/*
 * Stands in for the phone's native helper on the desktop: it keeps a notification list in a JSON
 * file, reports the build version and handles the Back key. Changes to the list take it from
 * Current, edit the copy and hand it to Store, while a clear stores an empty list directly. Inside
 * a batch both work on mBatch in memory, and the outermost EndNotifyBatch writes the file once if
 * something changed. Outside a batch each change writes the file. The list holds one entry per id,
 * sorted by id.
 */
#include "engine/bridge/DesktopNativeUtil.h"

#include <atomic>

#include "engine/bridge/DesktopMiCaller.h"
#include "engine/bridge/JavaBridge.h"
#include "engine/bridge/JavaInstance.h"
#include "engine/bridge/SafeFile.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/data/DateTime.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <filesystem>

#ifndef GAME_APP_VERSION
// Used when the build does not define a version itself.
#define GAME_APP_VERSION "1.0.0"
#endif

namespace engine {

namespace {

/// The one instance method of the helper.
class DesktopNativeUtilObject : public JavaInstance {
public:
    using JavaInstance::JavaInstance;
    bool Call(std::string_view method, const Args&, Value& result) override
    {
        if (method == "GetVersion") {
            result = Value(DesktopNativeUtil::BuildVersion());
            return true;
        }
        return false;
    }
};

// An empty folder means the application's persistent data path; another folder lets a caller read
// a list from elsewhere.
std::filesystem::path NotifyFile(const std::string& folder)
{
    std::filesystem::path dir = folder.empty() ? Application::persistentDataPath() : folder;
    return dir / DesktopNativeUtil::kNotifyFileName;
}

// The type is checked first because get would throw on a number or null; those and a missing key
// give an empty text.
std::string TextField(const nlohmann::ordered_json& item, const char* key)
{
    const auto it = item.find(key);
    return it != item.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Counts from the start of 1970 and applies no time zone of its own. One millisecond is 10000
// ticks, so 1500 ms adds 15,000,000 ticks.
std::string WallClockText(int64_t ms)
{
    // Beyond this the product would overflow; the date saturates long before anyway.
    constexpr int64_t kLimitMs = INT64_MAX / 10000;
    DateTime origin(1970, 1, 1);
    return origin.AddTicks(std::clamp(ms, -kLimitMs, kLimitMs) * 10000).ToSortableString();
}

// Atomic, so the count can be read while another thread is saving.
std::atomic<int> gNotifyWrites{0};

std::function<void()>& BackHandler()
{
    static std::function<void()> handler;
    return handler;
}

}  // namespace

DesktopNativeUtil::DesktopNativeUtil() : JavaClass(kClassName) {}

void DesktopNativeUtil::Register()
{
    // A kill in the middle of a write leaves its temporary beside the whole old list.
    SafeFile::RemoveLeftover(NotifyFile({}).string());
    JavaBridge::RegisterClass(std::make_shared<DesktopNativeUtil>());
}

std::string DesktopNativeUtil::BuildVersion()
{
    return GAME_APP_VERSION;
}

std::shared_ptr<JavaInstance> DesktopNativeUtil::NewInstance(const Args& args)
{
    if (!args.empty()) {
        return nullptr;
    }
    // The object shares ownership of this class, so the class itself must be held by a shared_ptr,
    // as Register does.
    return std::make_shared<DesktopNativeUtilObject>(shared_from_this());
}

bool DesktopNativeUtil::CallStatic(std::string_view method, const Args& args, Value& result)
{
    result = Value();
    if (method == "AddNotify") {
        Notification n;
        n.id = ArgInt(args, 0);
        n.title = ArgString(args, 1);
        n.content = ArgString(args, 2);
        n.fireTimeMs = ArgInt64(args, 3);
        AddNotify(n);
        return true;
    }
    if (method == "RemoveNotify") {
        RemoveNotify(ArgInt(args, 0));
        return true;
    }
    if (method == "ClearNotify") {
        ClearNotify();
        return true;
    }
    if (method == "BeginNotifyBatch") {
        // Only the outermost Begin reads the file. With Begin, Begin, AddNotify, End, End, the
        // depth goes 1, 2, 1, 0 and the single write happens at the last End.
        if (mBatchDepth++ == 0) {
            mBatch = LoadNotifications();
            mBatchChanged = false;
        }
        return true;
    }
    if (method == "EndNotifyBatch") {
        // The depth is tested before it is lowered, so an End without a Begin does nothing and the
        // count cannot go below zero.
        if (mBatchDepth > 0 && --mBatchDepth == 0 && mBatchChanged) {
            Save(mBatch);
        }
        return true;
    }
    // The order decides who gets the key: first the video picture, then an installed handler, and
    // only then does the application quit.
    if (method == "Escape") {
        if (DesktopMiCaller::TakesBackKey()) {
            return true;  // Back closes the rewarded video on screen; it does not quit
        }
        // The handler is copied before the call, so it may replace or remove itself through
        // SetBackHandler while it runs.
        if (const std::function<void()> handler = BackHandler()) {
            handler();
            return true;
        }
        Debug::Log("NativeUtil: Back pressed, quitting");
        Application::Quit();
        return true;
    }
    return false;
}

// Reads the file itself, so changes held in an open batch do not show here. A missing file is the
// normal first run and gives an empty list without a warning.
std::vector<DesktopNativeUtil::Notification> DesktopNativeUtil::LoadNotifications(const std::string& folder)
{
    std::vector<Notification> list;
    const std::filesystem::path path = NotifyFile(folder);
    std::string text;
    // A pipe or a folder in the list's place is unreadable, never waited on.
    const SafeRead read = SafeFile::Read(path.string(), text);
    if (read == SafeRead::Missing) {
        return list;
    }
    nlohmann::ordered_json doc;
    if (read == SafeRead::Ok) {
        doc = nlohmann::ordered_json::parse(text, nullptr, false);
    }
    // One test covers each kind of bad file: after a failed read doc is still null, after a failed
    // parse it is a discarded value, and valid JSON of another shape is no array either.
    if (!doc.is_array()) {
        // Kept for inspection like a broken save, never silently replaced by the next write.
        std::string reason;
        const std::string moved = SafeFile::MoveAside(path.string(), ".bad", &reason);
        Debug::LogWarning("NativeUtil: notification file is unreadable, " +
                          (moved.empty() ? "cannot move it aside: " + reason
                                         : "kept as " + std::filesystem::path(moved).filename().string()) +
                          "; starting empty");
        return list;
    }
    // Read tolerantly: a field of the wrong type takes its default, an entry without an id is skipped.
    for (const auto& item : doc) {
        if (!item.is_object()) {
            continue;
        }
        const auto id = item.find("id");
        // The range is checked in 64 bits before the cast to int: 3000000000 is skipped, not
        // turned into a different id.
        if (id == item.end() || !id->is_number_integer() || id->get<int64_t>() < INT32_MIN ||
            id->get<int64_t>() > INT32_MAX) {
            continue;
        }
        Notification n;
        n.id = static_cast<int>(id->get<int64_t>());
        n.title = TextField(item, "title");
        n.content = TextField(item, "content");
        const auto fire = item.find("fireTimeMs");
        if (fire != item.end() && fire->is_number_integer()) {
            // An unsigned value above INT64_MAX would turn negative as int64_t, so it is held at
            // INT64_MAX. A value that is not an integer keeps the field's default.
            n.fireTimeMs = fire->is_number_unsigned() && fire->get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)
                               ? INT64_MAX
                               : fire->get<int64_t>();
        }
        // A repeated id keeps the last entry, as a repeated alarm would.
        std::erase_if(list, [&](const Notification& o) { return o.id == n.id; });
        list.push_back(std::move(n));
    }
    std::sort(list.begin(), list.end(), [](const Notification& a, const Notification& b) { return a.id < b.id; });
    return list;
}

// Replaces the whole file with the given list. A failed write is logged and not reported to the
// caller.
void DesktopNativeUtil::Save(const std::vector<Notification>& list) const
{
    nlohmann::ordered_json doc = nlohmann::ordered_json::array();
    for (const auto& n : list) {
        nlohmann::ordered_json item;
        item["id"] = n.id;
        item["title"] = n.title;
        item["content"] = n.content;
        item["fireTimeMs"] = n.fireTimeMs;
        // A readable copy of fireTimeMs; LoadNotifications ignores it, so editing it by hand has
        // no effect.
        item["fireTime"] = WallClockText(n.fireTimeMs);
        doc.push_back(std::move(item));
    }
    const std::filesystem::path path = NotifyFile({});
    // Counted before the write, so a failed attempt counts too.
    ++gNotifyWrites;
    std::string reason;
    // Invalid UTF-8 in a title is written as U+FFFD rather than throwing out of the call.
    if (!SafeFile::Write(path.string(), doc.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n",
                         &reason)) {
        Debug::LogError("NativeUtil: cannot write " + path.string() + ": " + reason);
    }
}

// An empty function removes the handler, and Back quits again.
void DesktopNativeUtil::SetBackHandler(std::function<void()> handler)
{
    BackHandler() = std::move(handler);
}

int DesktopNativeUtil::NotifyFileWrites()
{
    return gNotifyWrites;
}

// Returns a copy, so edits take effect only once they are passed to Store.
std::vector<DesktopNativeUtil::Notification> DesktopNativeUtil::Current() const
{
    return mBatchDepth > 0 ? mBatch : LoadNotifications();
}

void DesktopNativeUtil::Store(std::vector<Notification> list)
{
    if (mBatchDepth > 0) {
        mBatch = std::move(list);
        // Marks the batch for writing; without this the closing End would drop the changes.
        mBatchChanged = true;
        return;
    }
    Save(list);
}

void DesktopNativeUtil::AddNotify(const Notification& n)
{
    std::vector<Notification> list = Current();
    // A phone replaces an alarm of the same id; keep one entry per id.
    std::erase_if(list, [&](const Notification& o) { return o.id == n.id; });
    list.push_back(n);
    std::sort(list.begin(), list.end(), [](const Notification& a, const Notification& b) { return a.id < b.id; });
    Store(std::move(list));
    Debug::Log("NativeUtil: notification " + std::to_string(n.id) + " at " + WallClockText(n.fireTimeMs) + ": " + n.title +
               " / " + n.content);
}

// An id that is not in the list is no error: the same list is stored again, which still writes the
// file or marks the batch as changed.
void DesktopNativeUtil::RemoveNotify(int id)
{
    std::vector<Notification> list = Current();
    std::erase_if(list, [&](const Notification& o) { return o.id == id; });
    Store(std::move(list));
    Debug::Log("NativeUtil: notification " + std::to_string(id) + " removed");
}

void DesktopNativeUtil::ClearNotify()
{
    // The old list is not read first, so outside a batch an unreadable file is overwritten here
    // without being moved aside.
    Store({});
    Debug::Log("NativeUtil: notifications cleared");
}

}  // namespace engine
