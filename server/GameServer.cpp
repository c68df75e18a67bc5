#include "server/GameServer.h"

#include <atomic>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "server/CommandHandler.h"
#include "server/RequestSigner.h"
#include "server/ServerStore.h"
#include "server/SessionTable.h"

namespace server {

namespace {

constexpr const char* kJsonType = "application/json; charset=utf-8";
constexpr const char* kHost = "127.0.0.1";
// Idle keep-alive connections hold a worker; a short timeout keeps Stop quick and workers free.
constexpr time_t kKeepAliveSeconds = 1;
constexpr time_t kReadWriteSeconds = 5;

// The switch values served when no file gives others; the same as the game's own defaults.
nlohmann::ordered_json DefaultSwitches()
{
    nlohmann::ordered_json switches;
    switches["disableAd"] = false;
    switches["enableRoulette"] = true;
    switches["autoClickPlayAd"] = true;
    switches["autoClickPlayAdCount"] = 3;
    switches["autoClickPlayAdMinLevel"] = 3;
    return switches;
}

// Route patterns are regular expressions; configured paths are matched literally.
std::string RegexEscape(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (std::string_view(".^$|()[]{}*+?\\").find(c) != std::string_view::npos) {
            out += '\\';
        }
        out += c;
    }
    return out;
}

std::string StatusMessage(int status)
{
    switch (status) {
    case 400:
        return "bad request";
    case 404:
        return "not found";
    case 405:
        return "method not allowed";
    case 413:
        return "request body too large";
    default:
        return "HTTP status " + std::to_string(status);
    }
}

} // namespace

struct GameServer::Impl {
    Options options;
    ServerStore store;
    SessionTable sessions;
    std::unique_ptr<CommandHandler> handler;
    std::unique_ptr<httplib::Server> http;
    std::thread listener;
    std::atomic<bool> running{false};
    std::atomic<int> port{0};
    std::atomic<bool> maintenance{false};
    std::atomic<int64_t> clockOffset{0};
    std::string lastError;
    mutable std::mutex switchesMutex;
    std::string switchesText;
    std::mutex logMutex;

    bool Fail(const std::string& error)
    {
        lastError = error;
        handler.reset();
        http.reset();
        store.Close();
        return false;
    }

    bool LoadSwitches(std::string& error)
    {
        nlohmann::ordered_json switches = DefaultSwitches();
        if (!options.switchesPath.empty()) {
            std::ifstream in(options.switchesPath, std::ios::binary);
            if (in) {
                std::ostringstream text;
                text << in.rdbuf();
                const auto file = nlohmann::ordered_json::parse(text.str(), nullptr, false);
                if (file.is_discarded() || !file.is_object()) {
                    error = "switch file is not a JSON object: " + options.switchesPath;
                    return false;
                }
                for (const auto& [key, value] : file.items()) {
                    switches[key] = value;
                }
            }
        }
        std::lock_guard lock(switchesMutex);
        switchesText = switches.dump();
        return true;
    }

    void Log(const std::string& line)
    {
        std::lock_guard lock(logMutex);
        std::fprintf(stderr, "[server] %s\n", line.c_str());
    }

    void Route()
    {
        const auto api = [this](const httplib::Request& req, httplib::Response& res) {
            res.status = 200;
            res.set_content(handler->Handle(req.body), kJsonType);
        };
        const std::string apiPath = options.apiPath.empty() ? "/" : options.apiPath;
        http->Post(RegexEscape(apiPath), api);
        if (apiPath.size() > 1 && apiPath.back() == '/') {
            http->Post(RegexEscape(apiPath.substr(0, apiPath.size() - 1)), api);
        }
        if (!options.configRootPath.empty()) {
            const std::string pattern = RegexEscape(options.configRootPath) + "config/(android|ios|dev)-[^/]+\\.json";
            http->Get(pattern, [this](const httplib::Request&, httplib::Response& res) {
                std::lock_guard lock(switchesMutex);
                res.status = 200;
                res.set_content(switchesText, kJsonType);
            });
        }
        http->set_error_handler([](const httplib::Request&, httplib::Response& res) {
            res.set_content(CommandHandler::ErrorBody(res.status, StatusMessage(res.status)), kJsonType);
        });
        http->set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
            res.status = 500;
            res.set_content(CommandHandler::ErrorBody(CommandHandler::kServerError, "server error"), kJsonType);
        });
    }
};

GameServer::GameServer() : mImpl(std::make_unique<Impl>()) {}

GameServer::~GameServer()
{
    Stop();
}

bool GameServer::Start(const Options& options)
{
    Impl& impl = *mImpl;
    if (impl.running) {
        impl.lastError = "already running";
        return false;
    }
    impl.options = options;
    if (!RequestSigner::IsLowerHex(options.signKey, 32)) {
        return impl.Fail("the signing key must be 32 lower-case hex digits");
    }
    if (options.threads < 1 || options.port < 0 || options.port > 65535) {
        return impl.Fail("bad thread count or port");
    }
    std::string error;
    if (!impl.LoadSwitches(error)) {
        return impl.Fail(error);
    }
    if (!impl.store.Open(options.dbPath, &error)) {
        return impl.Fail(error);
    }
    impl.sessions.Clear();
    impl.maintenance = options.maintenance;
    impl.clockOffset = options.clockOffsetSeconds;
    impl.handler = std::make_unique<CommandHandler>(impl.store, impl.sessions, options.signKey,
                                                    options.timestampWindowSeconds);
    impl.handler->SetMaintenance(impl.maintenance);
    impl.handler->SetClockOffset(impl.clockOffset);
    if (options.log) {
        impl.handler->SetLog([&impl](const std::string& line) { impl.Log(line); });
    }

    impl.http = std::make_unique<httplib::Server>();
    const auto threads = static_cast<std::size_t>(options.threads);
    impl.http->new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    impl.http->set_payload_max_length(options.maxBodyBytes);
    impl.http->set_keep_alive_timeout(kKeepAliveSeconds);
    // Replies go out as header and body writes; without this each small reply waits for a delayed ACK.
    impl.http->set_tcp_nodelay(true);
    // The library's default also sets SO_REUSEPORT, which would let a second peer share a taken port.
    impl.http->set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    });
    impl.http->set_read_timeout(kReadWriteSeconds, 0);
    impl.http->set_write_timeout(kReadWriteSeconds, 0);
    impl.Route();

    int bound = options.port;
    if (options.port == 0) {
        bound = impl.http->bind_to_any_port(kHost);
    } else if (!impl.http->bind_to_port(kHost, options.port)) {
        bound = -1;
    }
    if (bound <= 0) {
        return impl.Fail("cannot listen on " + std::string(kHost) + ":" + std::to_string(options.port));
    }
    impl.port = bound;
    impl.running = true;
    httplib::Server* http = impl.http.get();
    impl.listener = std::thread([http] { http->listen_after_bind(); });
    // A stop that comes before the accept loop runs would be lost, so Start returns only once it runs.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!http->is_running() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!http->is_running()) {
        impl.running = false;
        http->stop();
        impl.listener.join();
        impl.port = 0;
        return impl.Fail("the accept loop did not start");
    }
    if (options.log) {
        impl.Log("listening on " + ApiUrl());
    }
    return true;
}

void GameServer::Stop()
{
    Impl& impl = *mImpl;
    if (!impl.running.exchange(false)) {
        return;
    }
    impl.http->stop();
    if (impl.listener.joinable()) {
        impl.listener.join();
    }
    impl.http.reset();
    impl.handler.reset();
    impl.store.Close();
    impl.sessions.Clear();
    impl.port = 0;
}

bool GameServer::IsRunning() const
{
    return mImpl->running;
}

int GameServer::port() const
{
    return mImpl->port;
}

std::string GameServer::LastError() const
{
    return mImpl->lastError;
}

std::string GameServer::ApiUrl() const
{
    return "http://" + std::string(kHost) + ":" + std::to_string(port()) + mImpl->options.apiPath;
}

std::string GameServer::ConfigRootUrl() const
{
    if (mImpl->options.configRootPath.empty()) {
        return {};
    }
    return "http://" + std::string(kHost) + ":" + std::to_string(port()) + mImpl->options.configRootPath;
}

void GameServer::SetMaintenance(bool on)
{
    mImpl->maintenance = on;
    if (mImpl->handler) {
        mImpl->handler->SetMaintenance(on);
    }
}

void GameServer::SetClockOffset(std::chrono::seconds offset)
{
    mImpl->clockOffset = offset.count();
    if (mImpl->handler) {
        mImpl->handler->SetClockOffset(offset.count());
    }
}

int64_t GameServer::ServerNow() const
{
    return CommandHandler::RealNow() + mImpl->clockOffset.load();
}

void GameServer::SetSwitchesText(const std::string& text)
{
    std::lock_guard lock(mImpl->switchesMutex);
    mImpl->switchesText = text;
}

bool GameServer::SetPlayerDataOk(const std::string& deviceId, bool ok)
{
    return mImpl->store.SetDataOk(deviceId, ok);
}

std::optional<std::string> GameServer::PlayerRecordJson(const std::string& deviceId) const
{
    const auto player = mImpl->store.FindByDevice(deviceId);
    if (!player) {
        return std::nullopt;
    }
    return player->record;
}

void GameServer::DropSessions()
{
    mImpl->sessions.Clear();
}

int64_t GameServer::LogCount() const
{
    return mImpl->store.LogCount();
}

std::string GameServer::LastLogJson() const
{
    return mImpl->store.LastLog();
}

} // namespace server
