/*
 * Holds settings as a flat map of texts, lets environment variables override them, and turns the
 * chosen server type into listening options. LoadFile passes its text to LoadText, which fills the
 * map; Get consults the environment reader first and the map second. Apply reads its settings
 * through Get, so an override counts there too, and it relies on ServerTypeName and ParseUrl to
 * pick and check the addresses. Settings must be loaded before Apply unless the environment
 * supplies them.
 */
#include "server/ServerConfig.h"

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "server/RequestSigner.h"

namespace server {

namespace {

std::optional<std::string> ProcessEnvironment(const std::string& name)
{
    const char* value = std::getenv(name.c_str());
    if (value == nullptr) {
        return std::nullopt;
    }
    // A variable that is set but empty is still a value, so it overrides the file with an empty
    // text.
    return std::string(value);
}

std::string Upper(std::string text)
{
    for (char& c : text) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

}  // namespace

ServerConfig::ServerConfig() : mEnv(ProcessEnvironment) {}

bool ServerConfig::LoadFile(const std::string& path, std::string* error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error != nullptr) {
            *error = "cannot open settings file " + path;
        }
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return LoadText(text.str(), error);
}

bool ServerConfig::LoadText(const std::string& jsonText, std::string* error)
{
    // With exceptions turned off, bad JSON comes back as a discarded value instead of a throw.
    const auto parsed = nlohmann::json::parse(jsonText, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        if (error != nullptr) {
            *error = "settings are not a JSON object";
        }
        return false;
    }
    // Cleared only once the text has parsed, so a failed load keeps the earlier values, while a
    // good one replaces them instead of merging.
    mValues.clear();
    for (const auto& [key, value] : parsed.items()) {
        // Strings are stored without their quotes and numbers or booleans as their JSON text, so 5
        // and "5" read the same. Nulls, arrays and objects are left out, and Get then finds no
        // file value for them.
        if (value.is_string()) {
            mValues[key] = value.get<std::string>();
        } else if (value.is_number() || value.is_boolean()) {
            mValues[key] = value.dump();
        }
    }
    return true;
}

void ServerConfig::SetEnvironmentLookup(EnvLookup lookup)
{
    mEnv = std::move(lookup);
}

std::optional<std::string> ServerConfig::Get(const std::string& key) const
{
    if (mEnv) {
        // For "SignKey" the variable asked for is LUMO_SIGNKEY. The map lookup below keeps the
        // key's own letter case.
        if (auto value = mEnv("LUMO_" + Upper(key))) {
            return value;
        }
    }
    const auto found = mValues.find(key);
    if (found == mValues.end()) {
        return std::nullopt;
    }
    return found->second;
}

std::string ServerConfig::ServerTypeName(int type)
{
    static constexpr const char* kNames[] = {"Mirrel", "Trunk", "QA", "Dis_iOS", "Dis_Android", "Dis_Belvane"};
    // The bound follows the table's size, so a new name at the end needs no change here.
    if (type < 0 || type >= static_cast<int>(std::size(kNames))) {
        return {};
    }
    return kNames[type];
}

bool ServerConfig::ParseUrl(const std::string& text, Url& out)
{
    const auto schemeEnd = text.find("://");
    if (schemeEnd == std::string::npos || schemeEnd == 0) {
        return false;
    }
    Url url;
    url.scheme = text.substr(0, schemeEnd);
    for (char& c : url.scheme) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (url.scheme != "http" && url.scheme != "https") {
        return false;
    }
    const std::size_t hostBegin = schemeEnd + 3;
    // Without a slash find gives npos, which min turns into the end of the text, so the authority
    // is then the whole rest.
    const std::size_t pathBegin = std::min(text.find('/', hostBegin), text.size());
    const std::string authority = text.substr(hostBegin, pathBegin - hostBegin);
    const auto colon = authority.rfind(':');
    // Without a colon this takes the whole authority. "h:8080" gives host "h" and port 8080.
    url.host = authority.substr(0, colon);
    url.port = url.scheme == "https" ? 443 : 80;
    if (colon != std::string::npos) {
        const std::string portText = authority.substr(colon + 1);
        int port = 0;
        const auto [end, ec] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
        // from_chars stops at the first character that is no digit, so the end check is what
        // refuses "80x". An empty port after the colon fails through ec.
        if (ec != std::errc() || end != portText.data() + portText.size() || port <= 0 || port > 65535) {
            return false;
        }
        url.port = port;
    }
    if (url.host.empty()) {
        return false;
    }
    url.path = pathBegin < text.size() ? text.substr(pathBegin) : "/";
    // Written only on success; a false return leaves the caller's Url as it was.
    out = url;
    return true;
}

bool ServerConfig::Apply(GameServer::Options& options, std::string* error) const
{
    const auto fail = [&](const std::string& text) {
        if (error != nullptr) {
            *error = text;
        }
        return false;
    };
    const std::string key = Get("SignKey").value_or("");
    // The key's value is never put into a message.
    if (!RequestSigner::IsLowerHex(key, 32)) {
        return fail("SignKey must be 32 lower-case hex digits");
    }
    // The type used when ServerType is not set, which is "Dis_Belvane". A value that is set but
    // malformed is an error and does not fall back to it.
    int type = 5;
    if (const auto typeText = Get("ServerType")) {
        const auto [end, ec] = std::from_chars(typeText->data(), typeText->data() + typeText->size(), type);
        if (ec != std::errc() || end != typeText->data() + typeText->size()) {
            return fail("ServerType is not a number");
        }
    }
    const std::string name = ServerTypeName(type);
    if (name.empty()) {
        return fail("ServerType " + std::to_string(type) + " is unknown");
    }
    Url api;
    // The type's name completes the key: type 2 reads "ServerURL_QA". A missing value becomes an
    // empty text, which ParseUrl refuses.
    const std::string apiText = Get("ServerURL_" + name).value_or("");
    if (!ParseUrl(apiText, api)) {
        return fail("ServerURL_" + name + " is not an http(s) address");
    }
    std::string configPath;
    const std::string configText = Get("ConfigURLRoot_" + name).value_or("");
    // This address is optional: left out, the config path stays empty, but one that is given must
    // parse.
    if (!configText.empty()) {
        Url config;
        if (!ParseUrl(configText, config)) {
            return fail("ConfigURLRoot_" + name + " is not an http(s) address");
        }
        configPath = config.path;
    }
    // The options are touched only after the checks above have passed, so a failed Apply changes
    // none of them.
    options.signKey = key;
    options.apiPath = api.path;
    options.configRootPath = configPath;
    // A negative port means unset; a port chosen by the caller, 0 included, wins over the address.
    if (options.port < 0) {
        options.port = api.port;
    }
    return true;
}

std::string ServerConfig::FindSettingsUpwards(const std::string& dir)
{
    std::error_code ec;
    // Made absolute where possible, because the parents of a relative path such as "a/b" run out
    // before the real root is reached.
    std::filesystem::path at = std::filesystem::weakly_canonical(dir, ec);
    if (ec) {
        at = dir;
    }
    // Looks in at most eight directories, dir itself included.
    for (int depth = 0; depth < 8 && !at.empty(); ++depth) {
        const auto candidate = at / "settings.json";
        if (std::filesystem::is_regular_file(candidate, ec)) {
            return candidate.string();
        }
        // A root directory is its own parent, so the climb has to end there.
        if (at == at.parent_path()) {
            break;
        }
        at = at.parent_path();
    }
    return {};
}

}  // namespace server
