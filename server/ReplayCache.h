#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace server {

/// The replies of signed requests by signature, while their timestamps are still accepted. A request
/// whose signature was seen gets the reply of the first and is not run again: the game repeats
/// requests within a second (two saves at pause and focus loss, two login chains), and an old
/// request sent again must not roll newer data back. Safe to use from many threads.
class ReplayCache {
public:
    /// What Begin found.
    enum class State { Run, Replay, Full };

    /// maxBytes bounds the replies held at once (signatures and reply texts).
    explicit ReplayCache(std::size_t maxBytes = 128u * 1024u * 1024u);

    /// Claims a signature. Run: the caller runs the request and must call Finish. Replay: reply holds
    /// the first one's reply (waits while the first is still running). Full: too much is held, refuse.
    /// expiresAt is when the request's timestamp leaves the accepted window.
    State Begin(const std::string& signature, int64_t now, int64_t expiresAt, std::string& reply);
    /// Ends a claimed signature: keep stores the reply for repeats; otherwise the next one runs again.
    void Finish(const std::string& signature, const std::string& reply, bool keep);
    /// Forgets everything.
    void Clear();
    /// Signatures held (running or finished).
    std::size_t size() const;

private:
    struct Entry {
        bool done = false;
        std::string reply;
        int64_t expiresAt = 0;
    };

    void PruneLocked(int64_t now);

    std::size_t mMaxBytes;
    std::size_t mBytes = 0;
    mutable std::mutex mMutex;
    std::condition_variable mFinished;
    std::unordered_map<std::string, Entry> mEntries;
    // Signatures in the order they came, for pruning; expiry times are nearly in that order too.
    std::deque<std::pair<int64_t, std::string>> mOrder;
};

} // namespace server
