#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "server/GameServer.h"

namespace server {

/// Reads the build's settings file the way the game does (environment LUMO_<KEY> over the file)
/// and turns the chosen server environment into the peer's listening options.
class ServerConfig {
public:
    /// Reads one environment variable; empty optional when it is not set.
    using EnvLookup = std::function<std::optional<std::string>(const std::string& name)>;

    /// The parts of an http(s) address that the peer needs.
    struct Url {
        std::string scheme;
        std::string host;
        int port = 0;
        std::string path;
    };

    /// Starts with no file values and the process environment.
    ServerConfig();

    /// Loads the keys of a JSON object file; false with an error text when it cannot be read.
    bool LoadFile(const std::string& path, std::string* error = nullptr);
    /// Loads the keys of a JSON object text.
    bool LoadText(const std::string& jsonText, std::string* error = nullptr);
    /// Swaps the environment reader (tests); an empty function means no environment.
    void SetEnvironmentLookup(EnvLookup lookup);

    /// The value of key: environment LUMO_<KEY upper-cased> first, then the file.
    std::optional<std::string> Get(const std::string& key) const;
    /// Fills signKey, apiPath, configRootPath and (when unset) the port from the environment in use.
    bool Apply(GameServer::Options& options, std::string* error = nullptr) const;

    /// The member name of a server environment number ("Dis_Belvane" for 5), empty when unknown.
    static std::string ServerTypeName(int type);
    /// Splits "scheme://host[:port]/path"; false when the text is no such address.
    static bool ParseUrl(const std::string& text, Url& out);
    /// Finds settings.json in dir or one of its parents; empty when there is none.
    static std::string FindSettingsUpwards(const std::string& dir);

private:
    std::map<std::string, std::string> mValues;
    EnvLookup mEnv;
};

}  // namespace server
