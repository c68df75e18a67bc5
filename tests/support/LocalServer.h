#pragma once
// An HTTP server on a free port of 127.0.0.1 for tests that stand in for a peer or relay one.

#include <httplib.h>

#include <chrono>
#include <string>
#include <thread>

namespace gametest {

/// Answers on a thread of its own from Listen() until it is destroyed. Declare it after whatever
/// its routes use, so that it stops first.
class LocalServer {
public:
    ~LocalServer()
    {
        if (mThread.joinable()) {
            http.stop();
            mThread.join();
        }
    }
    /// Starts answering the routes added to `http` so far; returns the port.
    int Listen()
    {
        mPort = http.bind_to_any_port("127.0.0.1");
        mThread = std::thread([this] { http.listen_after_bind(); });
        while (!http.is_running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return mPort;
    }
    /// The server's address with `path` on it.
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(mPort) + path; }

    httplib::Server http;

private:
    std::thread mThread;
    int mPort = 0;
};

}  // namespace gametest
