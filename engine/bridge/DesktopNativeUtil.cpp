#include "engine/bridge/DesktopNativeUtil.h"

#include "engine/bridge/DesktopMiCaller.h"
#include "engine/bridge/JavaBridge.h"
#include "engine/bridge/JavaInstance.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/data/DateTime.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>

#ifndef GAME_APP_VERSION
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

std::filesystem::path NotifyFile(const std::string& folder)
{
    std::filesystem::path dir = folder.empty() ? Application::persistentDataPath() : folder;
    return dir / DesktopNativeUtil::kNotifyFileName;
}

std::string WallClockText(int64_t ms)
{
    DateTime origin(1970, 1, 1);
    return origin.AddTicks(ms * 10000).ToSortableString();
}

}  // namespace

DesktopNativeUtil::DesktopNativeUtil() : JavaClass(kClassName) {}

void DesktopNativeUtil::Register()
{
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
    if (method == "Escape") {
        if (DesktopMiCaller::TakesBackKey()) {
            return true;  // Back closes the rewarded video on screen; it does not quit
        }
        Debug::Log("NativeUtil: Back pressed, quitting");
        Application::Quit();
        return true;
    }
    return false;
}

std::vector<DesktopNativeUtil::Notification> DesktopNativeUtil::LoadNotifications(const std::string& folder)
{
    std::vector<Notification> list;
    std::ifstream in(NotifyFile(folder), std::ios::binary);
    if (!in) {
        return list;
    }
    nlohmann::ordered_json doc = nlohmann::ordered_json::parse(in, nullptr, false);
    if (!doc.is_array()) {
        Debug::LogWarning("NativeUtil: notification file is unreadable, starting empty");
        return list;
    }
    for (const auto& item : doc) {
        if (!item.is_object()) {
            continue;
        }
        Notification n;
        n.id = item.value("id", 0);
        n.title = item.value("title", std::string());
        n.content = item.value("content", std::string());
        n.fireTimeMs = item.value("fireTimeMs", int64_t{0});
        list.push_back(std::move(n));
    }
    std::sort(list.begin(), list.end(), [](const Notification& a, const Notification& b) { return a.id < b.id; });
    return list;
}

void DesktopNativeUtil::Save(const std::vector<Notification>& list) const
{
    nlohmann::ordered_json doc = nlohmann::ordered_json::array();
    for (const auto& n : list) {
        nlohmann::ordered_json item;
        item["id"] = n.id;
        item["title"] = n.title;
        item["content"] = n.content;
        item["fireTimeMs"] = n.fireTimeMs;
        item["fireTime"] = WallClockText(n.fireTimeMs);
        doc.push_back(std::move(item));
    }
    std::filesystem::path path = NotifyFile({});
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    std::filesystem::path temp = path;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << doc.dump(2) << "\n";
        out.flush();
        if (!out) {
            Debug::LogError("NativeUtil: cannot write " + temp.string());
            return;
        }
    }
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        Debug::LogError("NativeUtil: cannot write " + path.string());
    }
}

void DesktopNativeUtil::AddNotify(const Notification& n)
{
    std::vector<Notification> list = LoadNotifications();
    // A phone replaces an alarm of the same id; keep one entry per id.
    std::erase_if(list, [&](const Notification& o) { return o.id == n.id; });
    list.push_back(n);
    std::sort(list.begin(), list.end(), [](const Notification& a, const Notification& b) { return a.id < b.id; });
    Save(list);
    Debug::Log("NativeUtil: notification " + std::to_string(n.id) + " at " + WallClockText(n.fireTimeMs) +
               ": " + n.title + " / " + n.content);
}

void DesktopNativeUtil::RemoveNotify(int id)
{
    std::vector<Notification> list = LoadNotifications();
    std::erase_if(list, [&](const Notification& o) { return o.id == id; });
    Save(list);
    Debug::Log("NativeUtil: notification " + std::to_string(id) + " removed");
}

void DesktopNativeUtil::ClearNotify()
{
    Save({});
    Debug::Log("NativeUtil: notifications cleared");
}

}  // namespace engine
