#pragma once

// Shared set-up of the server-link tests: the game-server peer in-process on 127.0.0.1, the
// settings pointed at it, a fresh data folder for the device id, and a frame pump that drives
// the per-frame delivery the way the game loop does.

#include "data/net/HttpResultCantainer.h"
#include "data/net/HttpViaWebRequest.h"
#include "data/net/ServerDef.h"
#include "engine/bridge/DesktopNativeUtil.h"
#include "engine/bridge/JavaBridge.h"
#include "engine/core/Application.h"
#include "engine/data/Clock.h"
#include "engine/settings/Settings.h"
#include "framework/services/Log.h"
#include "framework/util/NativeUtil.h"
#include "framework/tick/GlobalTicker.h"
#include "server/GameServer.h"

#include <httplib.h>

#include "tests/support/LocalServer.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace nettest {

/// The key these tests share with the peer; the shipped development key is not used.
inline constexpr const char* kTestKey = "0123456789abcdef0123456789abcdef";

/// A request's time-out in these tests: only a hung one meets it. (The game's own, kTimeoutMs, is
/// a client's patience on a phone; here a loaded machine must not turn a slow answer into a failure.)
inline constexpr std::chrono::seconds kHungRequest{60};

/// Runs frames (the global ticker, which carries the result delivery) until done() or the time-out.
inline bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(60))
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        Tessel::GameTick::GlobalTicker::Instance().Tick(0.016f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

/// Moves the clock the requests are stamped with on by a second. The peer answers a repeated
/// signature with its first reply, so a test that must send the same request twice as two
/// requests (a restart, a new day) moves the stamp on, as time does in real use, without waiting.
inline void NextRequestSecond()
{
    engine::Clock::AdvanceUtc(engine::TimeSpan::FromSeconds(1));
}

/// Waits for every request in flight (each ends by its time-out at the latest), then delivers what
/// they queued.
inline void Drain()
{
    HttpViaWebRequest::WaitIdle(HttpViaWebRequest::Timeout() + std::chrono::seconds(5));
    Tessel::GameTick::GlobalTicker::Instance().Tick(0.016f);
}

/// Captures the platform log lines.
struct LogCapture {
    LogCapture()
    {
        Log::SetSink([this](LogType, const std::string& line, const engine::Object*) {
            std::lock_guard<std::mutex> lock(mutex);
            lines.push_back(line);
        });
    }
    ~LogCapture() { Log::SetSink(nullptr); }
    bool Has(const std::string& text) const
    {
        std::lock_guard<std::mutex> lock(mutex);
        for (const auto& l : lines) {
            if (l.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    std::string All() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        std::string out;
        for (const auto& l : lines) {
            out += l + "\n";
        }
        return out;
    }
    mutable std::mutex mutex;
    std::vector<std::string> lines;
};

using gametest::LocalServer;

/// A small scripted HTTP server for replies the peer never gives (slow, not JSON, huge, errors).
class ScriptedServer {
public:
    ScriptedServer()
    {
        mLocal.http.Get("/delay", [](const httplib::Request& req, httplib::Response& res) {
            const int ms = req.has_param("ms") ? std::stoi(req.get_param_value("ms")) : 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            res.set_content(req.has_param("tag") ? req.get_param_value("tag") : "ok", "text/plain");
        });
        // Answered only once the test lets it go (or the server ends): a reply that surely comes
        // after others, whatever the machine's pace.
        mLocal.http.Get("/held", [this](const httplib::Request& req, httplib::Response& res) {
            std::unique_lock<std::mutex> lock(mMutex);
            ++mHeld;
            mHeldChanged.notify_all();
            mHeldChanged.wait(lock, [this] { return mReleased; });
            res.set_content(req.has_param("tag") ? req.get_param_value("tag") : "ok", "text/plain");
        });
        mLocal.http.Post("/echo", [this](const httplib::Request& req, httplib::Response& res) {
            ++posts;
            std::string out =
                "method=" + req.method + "\nbody=" + req.body + "\ncontent-type=" + req.get_header_value("Content-Type") +
                "\nuser-agent=" + req.get_header_value("User-Agent") + "\nx-extra=" + req.get_header_value("X-Extra") +
                "\ncontent-length=" + req.get_header_value("Content-Length");
            res.set_content(out, "text/plain");
        });
        mLocal.http.Post("/text", [this](const httplib::Request&, httplib::Response& res) {
            ++posts;
            std::lock_guard<std::mutex> lock(mMutex);
            res.set_content(replyText, "text/plain");
        });
        mLocal.http.Get("/bom", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("\xEF\xBB\xBF{\"a\":1}", "application/json");
        });
        mLocal.http.Get("/huge", [](const httplib::Request& req, httplib::Response& res) {
            const std::size_t bytes = std::stoul(req.get_param_value("bytes"));
            res.set_content(std::string(bytes, 'x'), "text/plain");
        });
        mLocal.http.Get("/status", [](const httplib::Request& req, httplib::Response& res) {
            res.status = std::stoi(req.get_param_value("code"));
            res.set_content("{\"code\":200}", "application/json");
        });
        mLocal.http.Get(R"(/fail/config/.*)", [this](const httplib::Request&, httplib::Response& res) {
            ++configGets;
            res.status = 500;
            res.set_content("down", "text/plain");
        });
        port = mLocal.Listen();
    }
    ~ScriptedServer() { Release(); }
    std::string Url(const std::string& path) const { return mLocal.Url(path); }
    /// Waits until `count` requests of /held have arrived (false after a minute).
    bool WaitHeld(int count)
    {
        std::unique_lock<std::mutex> lock(mMutex);
        return mHeldChanged.wait_for(lock, std::chrono::seconds(60), [&] { return mHeld >= count; });
    }
    /// Lets every request of /held be answered, now and from now on.
    void Release()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mReleased = true;
        mHeldChanged.notify_all();
    }
    void SetReply(std::string text)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        replyText = std::move(text);
    }

    int port = 0;
    std::atomic<int> posts{0};
    std::atomic<int> configGets{0};

private:
    std::mutex mMutex;
    std::condition_variable mHeldChanged;
    int mHeld = 0;
    bool mReleased = false;
    std::string replyText = "{}";
    LocalServer mLocal;
};

/// The common state every test starts from: result queue initialised on the global ticker,
/// settings pointed at a running peer, a data folder of its own.
class NetFixtureBase {
public:
    void SetUpNet(bool startPeer = true)
    {
        dataDir = std::filesystem::temp_directory_path() /
                  ("net_test_" + std::to_string(::getpid()) + "_" + std::to_string(sCounter++));
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        sMadeFolders.paths.push_back(dataDir);
        engine::Application::SetPersistentDataPath(dataDir.string());
        engine::JavaBridge::ClearClasses();
        engine::DesktopNativeUtil::Register();
        NativeUtil::ResetForTests();
        NativeUtil::Init();

        Tessel::GameTick::GlobalTicker::Instance().Clear();
        HttpResultCantainer::ResetForTests();
        HttpResultCantainer::Init();
        Tessel::GameTick::GlobalTicker::Instance().Tick(0.0f);  // joins the delivery tick
        gameTimeout = HttpViaWebRequest::Timeout();
        HttpViaWebRequest::SetTimeout(kHungRequest);

        engine::Settings& s = engine::Settings::Global();
        s.Clear();
        s.SetEnvironmentLookup({});
        s.Set("SignKey", kTestKey);
        s.Set("ServerType", "5");
        if (startPeer) {
            server::GameServer::Options options;
            options.signKey = kTestKey;
            options.apiPath = "/server/";
            options.configRootPath = "/web/";
            options.threads = 8;
            peer = std::make_unique<server::GameServer>();
            if (!peer->Start(options)) {
                startError = peer->LastError();
                peer.reset();
                return;
            }
            s.Set("ServerURL_Dis_Belvane", peer->ApiUrl());
            s.Set("ConfigURLRoot_Dis_Belvane", peer->ConfigRootUrl());
        }
        ServerDef::ResetForTests();
    }

    void TearDownNet()
    {
        Drain();
        HttpViaWebRequest::SetTimeout(std::chrono::milliseconds(HttpViaWebRequest::kTimeoutMs));
        if (peer) {
            peer->Stop();
            peer.reset();
        }
        HttpResultCantainer::ResetForTests();
        Tessel::GameTick::GlobalTicker::Instance().Clear();
        engine::Settings::Global().Clear();
        ServerDef::ResetForTests();
        NativeUtil::ResetForTests();
        engine::JavaBridge::ClearClasses();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }

    std::filesystem::path dataDir;
    std::unique_ptr<server::GameServer> peer;
    std::string startError;
    /// The request time-out in force before the set-up lengthened it: the game's own.
    std::chrono::milliseconds gameTimeout{0};

private:
    // The data path stays set after a test, and a later test of the same program without this
    // fixture may write there again (its device id): every folder made here also goes at exit.
    struct MadeFolders {
        std::vector<std::filesystem::path> paths;
        ~MadeFolders()
        {
            for (const std::filesystem::path& path : paths) {
                std::error_code ec;
                std::filesystem::remove_all(path, ec);
            }
        }
    };
    static inline int sCounter = 0;
    static inline MadeFolders sMadeFolders;
};

}  // namespace nettest
