#pragma once

#include "data/net/ChannelType.h"

#include <string>

/// The build switches: version, server environment, test tools, edition. The environment is the
/// setting "ServerType" (0-5), so one build can be pointed at another server without a rebuild.
class ClientConfig {
public:
    static inline const std::string ShowVersion = "1.0.5";
    static inline bool IsEnableTestTool = false;
    static inline ChannelType Channel = ChannelType::Belvane_Mi;

    /// The server environment (a ServerDef::ServerType value) from the settings; 5 when unset or bad.
    static int ServerType();
    /// Writes the version, the environment and the edition to the platform log.
    static void PrintLog();
};
