#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace server {

/// Login tokens in memory. Each LOGIN issues a new one; a device keeps its few newest tokens so
/// that requests already on their way with the previous one do not bounce while it logs in again.
class SessionTable {
public:
    /// Tokens each device keeps valid at once.
    static constexpr std::size_t kTokensPerDevice = 4;
    /// Seconds a token stays valid without use.
    static constexpr int64_t kIdleSeconds = 24 * 3600;

    /// Issues a new token for the player of a device; empty when the random source fails.
    std::string Issue(const std::string& device, uint32_t uid, int64_t now);
    /// The uid behind a token used by this device now; empty when unknown, expired or another device's.
    std::optional<uint32_t> Check(const std::string& token, const std::string& device, int64_t now);
    /// Forgets every token.
    void Clear();
    /// Number of live tokens.
    std::size_t size() const;

private:
    struct Entry {
        std::string device;
        uint32_t uid = 0;
        int64_t lastUsed = 0;
    };

    mutable std::mutex mMutex;
    std::unordered_map<std::string, Entry> mByToken;
    std::unordered_map<std::string, std::deque<std::string>> mByDevice;
};

} // namespace server
