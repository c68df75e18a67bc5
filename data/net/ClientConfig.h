#pragma once

#include "data/net/ChannelType.h"

#include <string>

/// The build switches: version, server environment, test tools, edition. The environment is the
/// setting "ServerType" (0-5) and the test tools the setting "EnableTestTool", so one build can be
/// pointed at another server or given its log viewer without a rebuild.
class ClientConfig {
public:
    static inline const std::string ShowVersion = "1.0.5";
    static inline ChannelType Channel = ChannelType::Belvane_Mi;

    /// The server environment (a ServerDef::ServerType value) from the settings; 5 when unset or bad.
    static int ServerType();
    /// The test-tool switch (the in-game log viewer): the setting "EnableTestTool", off when unset.
    static bool IsEnableTestTool();
    /// Writes the version, the environment and the edition to the platform log.
    static void PrintLog();
};
