#pragma once

#include <string>

/// The server environments. Each row's kind of server and address paths are fixed; the addresses
/// themselves are the settings "ServerURL_<Type>" and "ConfigURLRoot_<Type>" (e.g. ServerURL_QA).
class ServerDef {
public:
    enum class ServerType : int { Mirrel = 0, Trunk = 1, QA = 2, Dis_iOS = 3, Dis_Android = 4, Dis_Belvane = 5 };

    struct ServerItem {
        ServerType Type = ServerType::Dis_Belvane;
        std::string Name;
        /// The API endpoint every request is posted to.
        std::string ServerURL;
        /// Root of the remote switch file, ending with "/"; empty when the environment has none.
        std::string ConfigURLRoot;
    };

    /// The API endpoint of the build's environment.
    static const std::string& ServerURL();
    /// The configuration root of the build's environment ("" for none).
    static const std::string& ConfigURLRoot();
    /// The environment's display name: "" for the release rows, else "Name-Version" or the version.
    static const std::string& ServerName();

    /// The row of any environment, read from the current settings now.
    static ServerItem MakeItem(ServerType type);
    /// The member name ("Dis_Belvane"); the number as text for an unknown value.
    static std::string TypeName(ServerType type);
    /// The path every address of the row must end with: index 0 the API endpoint, 1 the configuration root.
    static std::string ExpectedPath(ServerType type, int which);
    /// Forgets the chosen row so the next use reads the settings again (tests).
    static void ResetForTests();
};
