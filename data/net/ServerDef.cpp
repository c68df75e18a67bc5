/*
 * Picks one server environment and answers questions about its addresses and display name. The
 * first call to ServerURL, ConfigURLRoot or ServerName builds the row from ClientConfig and the
 * settings through MakeItem and keeps it, so later settings changes go unseen until ResetForTests.
 * MakeItem itself caches nothing. Address checks only log warnings; the values are used as
 * configured.
 */
#include "data/net/ServerDef.h"

#include "data/net/ClientConfig.h"
#include "engine/settings/Settings.h"
#include "framework/services/Log.h"

#include <memory>

namespace {

struct Current {
    ServerDef::ServerItem item;
    std::string name;
};

// Owns the cached row. The public getters return references into it, so a reference taken before
// ResetForTests must not be used afterwards.
std::unique_ptr<Current>& CurrentSlot()
{
    static std::unique_ptr<Current> current;
    return current;
}

const Current& GetCurrent()
{
    auto& slot = CurrentSlot();
    if (!slot) {
        auto current = std::make_unique<Current>();
        // The number is cast without a range check. A value such as 9 still gives a row: TypeName
        // yields "9", the address comes from "ServerURL_9", no configuration root is read, and the
        // name is the version alone.
        current->item = ServerDef::MakeItem(static_cast<ServerDef::ServerType>(ClientConfig::ServerType()));
        const auto type = current->item.Type;
        if (type == ServerDef::ServerType::Dis_iOS || type == ServerDef::ServerType::Dis_Android ||
            type == ServerDef::ServerType::Dis_Belvane) {
            current->name.clear();
        } else if (!current->item.Name.empty()) {
            current->name = current->item.Name + "-" + ClientConfig::ShowVersion;
        } else {
            current->name = ClientConfig::ShowVersion;
        }
        slot = std::move(current);
    }
    return *slot;
}

bool EndsWith(const std::string& text, const std::string& tail)
{
    // The length test comes first because the subtraction is unsigned and would wrap for a text
    // shorter than the tail. An empty tail matches every text, so a type without an expected path
    // gets no path warning.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

std::string ServerDef::TypeName(ServerType type)
{
    switch (type) {
    case ServerType::Mirrel: return "Mirrel";
    case ServerType::Trunk: return "Trunk";
    case ServerType::QA: return "QA";
    case ServerType::Dis_iOS: return "Dis_iOS";
    case ServerType::Dis_Android: return "Dis_Android";
    case ServerType::Dis_Belvane: return "Dis_Belvane";
    }
    // The switch has no default, so numbers outside the enum arrive here and still give a usable
    // settings key.
    return std::to_string(static_cast<int>(type));
}

std::string ServerDef::ExpectedPath(ServerType type, int which)
{
    switch (type) {
    case ServerType::Mirrel: return which == 0 ? "/server4zun/" : "";
    case ServerType::Trunk: return which == 0 ? "/server/zun-trunk/" : "/zunconfig-china/";
    case ServerType::QA: return which == 0 ? "/zun-qa/server/" : "/zunconfig-china/";
    case ServerType::Dis_iOS: return which == 0 ? "/server/" : "/web/";
    case ServerType::Dis_Android: return which == 0 ? "/server/" : "";
    case ServerType::Dis_Belvane: return which == 0 ? "/server/" : "/web/";
    }
    return "";
}

ServerDef::ServerItem ServerDef::MakeItem(ServerType type)
{
    const engine::Settings& settings = engine::Settings::Global();
    const std::string typeName = TypeName(type);
    ServerItem item;
    item.Type = type;
    switch (type) {
    case ServerType::Mirrel: item.Name = "dev"; break;
    case ServerType::Trunk: item.Name = "主干"; break;
    case ServerType::QA: item.Name = "QA"; break;
    default: item.Name.clear(); break;
    }
    item.ServerURL = settings.GetString("ServerURL_" + typeName);
    // Environments without a switch file never have a configuration root, whatever the settings say.
    if (!ExpectedPath(type, 1).empty()) {
        item.ConfigURLRoot = settings.GetString("ConfigURLRoot_" + typeName);
    }
    // An empty address gets only the "missing" warning, not the path one as well. For QA, an
    // address ending in "/zun-qa/server" lacks the last slash, so it is warned about yet kept.
    if (item.ServerURL.empty()) {
        Log::PlatformLog(LogType::Warning, "[ServerDef] setting ServerURL_" + typeName + " is missing");
    } else if (!EndsWith(item.ServerURL, ExpectedPath(type, 0))) {
        Log::PlatformLog(LogType::Warning,
                         "[ServerDef] setting ServerURL_" + typeName + " should end with " + ExpectedPath(type, 0));
    }
    // An empty root passes silently, since an environment may have none.
    if (!item.ConfigURLRoot.empty() && !EndsWith(item.ConfigURLRoot, ExpectedPath(type, 1))) {
        Log::PlatformLog(LogType::Warning,
                         "[ServerDef] setting ConfigURLRoot_" + typeName + " should end with " + ExpectedPath(type, 1));
    }
    return item;
}

const std::string& ServerDef::ServerURL()
{
    return GetCurrent().item.ServerURL;
}

const std::string& ServerDef::ConfigURLRoot()
{
    return GetCurrent().item.ConfigURLRoot;
}

const std::string& ServerDef::ServerName()
{
    return GetCurrent().name;
}

void ServerDef::ResetForTests()
{
    CurrentSlot().reset();
}
