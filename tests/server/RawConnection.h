#pragma once

// A plain TCP connection to the peer on 127.0.0.1, for traffic no HTTP client library sends on
// purpose: half-written headers, bodies far over the cap, many connections held at once.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace servertest {

class RawConnection {
public:
    /// from: the loopback address to connect from ("127.0.0.2" looks like another machine).
    explicit RawConnection(int port, const char* from = nullptr)
    {
        mFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (mFd >= 0 && from != nullptr) {
            sockaddr_in source{};
            source.sin_family = AF_INET;
            inet_pton(AF_INET, from, &source.sin_addr);
            if (::bind(mFd, reinterpret_cast<sockaddr*>(&source), sizeof(source)) != 0) {
                ::close(mFd);
                mFd = -1;
                return;
            }
        }
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
        if (mFd >= 0 && ::connect(mFd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
            ::close(mFd);
            mFd = -1;
        }
    }
    /// count connections started all at once (non-blocking), before the peer has accepted any of
    /// them, from the loopback address `from` (127.0.0.1 when null); each is ok() once its connect
    /// completed within the time.
    static std::vector<RawConnection> ConnectAtOnce(int port, int count,
                                                    std::chrono::milliseconds timeout = std::chrono::seconds(60),
                                                    const char* from = nullptr)
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
        sockaddr_in source{};
        source.sin_family = AF_INET;
        if (from != nullptr) inet_pton(AF_INET, from, &source.sin_addr);
        std::vector<RawConnection> all;
        for (int i = 0; i < count; ++i) {
            RawConnection c;
            c.mFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
            if (c.mFd >= 0 && from != nullptr && ::bind(c.mFd, reinterpret_cast<sockaddr*>(&source), sizeof(source)) != 0) {
                ::close(c.mFd);
                c.mFd = -1;
            }
            if (c.mFd >= 0 && ::connect(c.mFd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 &&
                errno != EINPROGRESS) {
                ::close(c.mFd);
                c.mFd = -1;
            }
            all.push_back(std::move(c));
        }
        for (auto& c : all) {
            if (c.mFd < 0) continue;
            pollfd waiting{c.mFd, POLLOUT, 0};
            int error = 0;
            socklen_t length = sizeof(error);
            if (::poll(&waiting, 1, static_cast<int>(timeout.count())) != 1 ||
                ::getsockopt(c.mFd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) {
                ::close(c.mFd);
                c.mFd = -1;
                continue;
            }
            ::fcntl(c.mFd, F_SETFL, ::fcntl(c.mFd, F_GETFL) & ~O_NONBLOCK);
        }
        return all;
    }

    ~RawConnection()
    {
        if (mFd >= 0) {
            ::close(mFd);
        }
    }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;
    RawConnection(RawConnection&& other) noexcept : mFd(other.mFd), mPending(std::move(other.mPending)) { other.mFd = -1; }

    bool ok() const { return mFd >= 0; }

    /// Ends the sending side (a half-close): the peer reads the end of the stream.
    void CloseSending()
    {
        if (mFd >= 0) {
            ::shutdown(mFd, SHUT_WR);
        }
    }

    /// Writes all bytes; false once the peer has closed or reset the connection.
    bool Send(std::string_view bytes)
    {
        while (!bytes.empty() && mFd >= 0) {
            const ssize_t sent = ::send(mFd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (sent <= 0) {
                return false;
            }
            bytes.remove_prefix(static_cast<std::size_t>(sent));
        }
        return mFd >= 0;
    }

    /// Reads one HTTP response (headers and a Content-Length body); what came when the connection
    /// closed or the time ran out otherwise. Bytes past the response stay for the next call.
    std::string ReadReply(std::chrono::milliseconds timeout = std::chrono::seconds(60))
    {
        const auto end = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            const std::size_t headerEnd = mPending.find("\r\n\r\n");
            if (headerEnd != std::string::npos) {
                std::size_t length = 0;
                const std::size_t field = Lower(mPending.substr(0, headerEnd)).find("content-length:");
                if (field != std::string::npos) {
                    length = std::strtoul(mPending.c_str() + field + 15, nullptr, 10);
                }
                if (mPending.size() >= headerEnd + 4 + length) {
                    std::string reply = mPending.substr(0, headerEnd + 4 + length);
                    mPending.erase(0, reply.size());
                    return reply;
                }
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !Fill(left)) {
                std::string partial = std::move(mPending);
                mPending.clear();
                return partial;
            }
        }
    }

    /// True when the peer has closed the connection (or reset it) within the time; what it sends
    /// meanwhile is kept for ReadReply.
    bool ClosedByPeer(std::chrono::milliseconds timeout = std::chrono::seconds(60))
    {
        const auto end = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (mFd < 0) {
                return true;
            }
            pollfd waiting{mFd, POLLIN, 0};
            // Time out only: the connection is still open.
            if (left.count() <= 0 || ::poll(&waiting, 1, static_cast<int>(left.count())) <= 0) {
                return false;
            }
            char buffer[16384];
            const ssize_t got = ::recv(mFd, buffer, sizeof(buffer), 0);
            if (got <= 0) {
                return true;
            }
            mPending.append(buffer, static_cast<std::size_t>(got));
        }
    }

private:
    RawConnection() = default;

    // Reads what is there; false on close, error or time-out.
    bool Fill(std::chrono::milliseconds timeout)
    {
        if (mFd < 0) {
            return false;
        }
        pollfd waiting{mFd, POLLIN, 0};
        if (::poll(&waiting, 1, static_cast<int>(timeout.count())) <= 0) {
            return false;
        }
        char buffer[16384];
        const ssize_t got = ::recv(mFd, buffer, sizeof(buffer), 0);
        if (got <= 0) {
            return false;
        }
        mPending.append(buffer, static_cast<std::size_t>(got));
        return true;
    }

    static std::string Lower(std::string text)
    {
        for (char& c : text) {
            if (c >= 'A' && c <= 'Z') {
                c = static_cast<char>(c - 'A' + 'a');
            }
        }
        return text;
    }

    int mFd = -1;
    std::string mPending;
};

}  // namespace servertest
