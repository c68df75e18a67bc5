/*
 * Reads the server environment and the test-tool switch from the settings on each call and keeps
 * no copy. PrintLog goes through the same getters, so it shows the values after their fallbacks.
 */
#include "data/net/ClientConfig.h"

#include "data/net/ServerDef.h"
#include "engine/settings/Settings.h"
#include "framework/services/Log.h"

int ClientConfig::ServerType()
{
    const int64_t value =
        engine::Settings::Global().GetInt("ServerType", static_cast<int64_t>(ServerDef::ServerType::Dis_Belvane));
    // Checked in 64 bits before the narrowing: 4294967296 cast to int first would typically become
    // 0 and pass as a valid environment.
    if (value < 0 || value > static_cast<int64_t>(ServerDef::ServerType::Dis_Belvane)) {
        return static_cast<int>(ServerDef::ServerType::Dis_Belvane);
    }
    return static_cast<int>(value);
}

bool ClientConfig::IsEnableTestTool()
{
    return engine::Settings::Global().GetBool("EnableTestTool", false);
}

void ClientConfig::PrintLog()
{
    Log::PlatformLog(LogType::Info, "[ClientConfig] ShowVersion: " + ShowVersion);
    Log::PlatformLog(LogType::Info,
                     "[ClientConfig] ServerType: " + ServerDef::TypeName(static_cast<ServerDef::ServerType>(ServerType())));
    Log::PlatformLog(LogType::Info, "[ClientConfig] ChannelType: " + ChannelTypeName(Channel));
    Log::PlatformLog(LogType::Info,
                     std::string("[ClientConfig] EnableTestTool: ") + (IsEnableTestTool() ? "True" : "False"));
}
