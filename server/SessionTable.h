#pragma once

#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>

#include "server/SweepMutex.h"

namespace server {

/// Login tokens in memory. Each LOGIN issues a new one; a device keeps its few newest tokens so
/// that requests already on their way with the previous one do not bounce while it logs in again.
/// A token unused for kIdleSeconds is gone: an Issue or Check that finds the token of the oldest use
/// idle that long wakes a sweep of its own thread, which drops them oldest use first, kSweepSlice at
/// a time, letting the requests waiting for the table go first between slices, so devices that never come back cost nothing
/// a day later and no request waits for more than a slice of them.
class SessionTable {
public:
    SessionTable() = default;
    SessionTable(const SessionTable&) = delete;
    SessionTable& operator=(const SessionTable&) = delete;
    ~SessionTable();

    /// Tokens each device keeps valid at once.
    static constexpr std::size_t kTokensPerDevice = 4;
    /// Seconds a token stays valid without use.
    static constexpr int64_t kIdleSeconds = 24 * 3600;
    /// Idle tokens the sweep drops while it holds the table (about a millisecond's work).
    static constexpr std::size_t kSweepSlice = 512;
    /// Tokens dropped by one sweep past which what they held is handed back to the system.
    static constexpr std::size_t kTrimAfter = 4096;

    /// Issues a new token for the player of a device; empty when the random source fails.
    std::string Issue(const std::string& device, uint32_t uid, int64_t now);
    /// The uid behind a token used by this device now; empty when unknown, expired or another device's.
    std::optional<uint32_t> Check(const std::string& token, const std::string& device, int64_t now);
    /// Forgets every token.
    void Clear();
    /// Number of live tokens.
    std::size_t size() const;

private:
    struct Entry;
    using Tokens = std::unordered_map<std::string, Entry>;
    // Tokens by their last use, oldest first (the map's elements stay where they are as it grows;
    // its iterators do not).
    using ByUse = std::list<Tokens::value_type*>;
    struct Entry {
        std::string device;
        uint32_t uid = 0;
        int64_t lastUsed = 0;
        ByUse::iterator use;
    };
    // A device's tokens, oldest first.
    struct Device {
        std::array<std::string, kTokensPerDevice> tokens;
        std::size_t count = 0;
    };

    // Wakes the sweep when the token of the oldest use is idle at `now`.
    void WakeSweepLocked(int64_t now);
    // Drops up to kSweepSlice tokens unused for more than kIdleSeconds at `now`; how many went.
    std::size_t SweepSliceLocked(int64_t now);
    void SweepLoop();
    void DropLocked(Tokens::value_type* token);

    mutable SweepMutex mMutex;
    Tokens mByToken;
    ByUse mByUse;
    std::unordered_map<std::string, Device> mByDevice;
    // The sweep's thread, started the first time it is needed, and the latest time it was told.
    std::condition_variable_any mSweepWanted;
    bool mSweeping = false;
    bool mStopping = false;
    int64_t mSweepNow = 0;
    std::thread mSweeper;
};

}  // namespace server
