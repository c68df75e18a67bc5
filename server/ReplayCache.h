#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>

namespace server {

/// The replies of signed requests by signature, while their timestamps are still accepted. A request
/// whose signature was seen gets the reply of the first and is not run again: the game repeats
/// requests within a second (two saves at pause and focus loss, two login chains), and an old
/// request sent again must not roll newer data back. Safe to use from many threads.
///
/// Bounded three ways: entries leave when their timestamp expires (whatever order they came in),
/// each owner (a player, or a device logging in) may hold only its share of the whole, and so may
/// each address whatever players it makes, and a reply over kMaxStoredReply is kept as
/// its hash beside a way to build it again without side effects (LOGIN: the same session and the
/// stored record), so a repeat still gets exactly the first reply.
class ReplayCache {
public:
    /// What Begin found.
    enum class State { Run, Replay, Full };
    /// Builds a large reply again from what is stored; "" when it cannot.
    using Rebuild = std::function<std::string()>;

    /// Largest reply kept as it is.
    static constexpr std::size_t kMaxStoredReply = 16u * 1024u;

    /// Share of the whole one owner may hold, and one address.
    static constexpr std::size_t kOwnerShareDivisor = 64;
    static constexpr std::size_t kAddressShareDivisor = 16;

    /// maxBytes bounds what is held at once; one owner may hold ownerBytes of it (0: a 64th), one
    /// address addressBytes (0: a 16th).
    explicit ReplayCache(std::size_t maxBytes = 128u * 1024u * 1024u, std::size_t ownerBytes = 0,
                         std::size_t addressBytes = 0);

    /// Claims a signature for an owner sending from an address. Run: the caller runs the request
    /// and must call Finish. Replay: reply holds the first one's reply (waits while the first is
    /// still running). Full: the owner or the address holds its share (or the whole is held), or a
    /// large first reply can no longer be built the same: refuse, try again later. expiresAt is
    /// when the request's timestamp leaves the accepted window.
    State Begin(const std::string& signature, const std::string& owner, const std::string& address, int64_t now,
                int64_t expiresAt, std::string& reply);
    /// Ends a claimed signature: keep stores the reply for repeats (a large one as its hash with
    /// rebuild); otherwise the next one runs again.
    void Finish(const std::string& signature, const std::string& reply, bool keep, Rebuild rebuild = {});
    /// Forgets everything.
    void Clear();
    /// Forgets everything and holds at most maxBytes from now on (an owner its 64th, an address its 16th).
    void Reset(std::size_t maxBytes);
    /// Signatures held (running or finished).
    std::size_t size() const;
    /// Bytes accounted as held.
    std::size_t bytes() const;

private:
    struct Entry {
        bool done = false;
        std::string reply;  // the reply, or the hash of a large one
        Rebuild rebuild;    // set for a large one
        std::string owner;
        std::string address;
        int64_t expiresAt = 0;
        std::size_t cost = 0;
    };

    void PruneLocked(int64_t now);
    void EraseLocked(std::unordered_map<std::string, Entry>::iterator found);

    std::size_t mMaxBytes;
    std::size_t mOwnerMaxBytes;
    std::size_t mAddressMaxBytes;
    std::size_t mBytes = 0;
    mutable std::mutex mMutex;
    std::condition_variable mFinished;
    std::unordered_map<std::string, Entry> mEntries;
    // Bytes held by owner and by address.
    std::unordered_map<std::string, std::size_t> mOwnerBytes;
    std::unordered_map<std::string, std::size_t> mAddressBytes;
    // Signatures by expiry, for pruning.
    std::multimap<int64_t, std::string> mByExpiry;
};

} // namespace server
