#include "server/SessionTable.h"

#include <algorithm>

#include "server/RequestSigner.h"

namespace server {

std::string SessionTable::Issue(const std::string& device, uint32_t uid, int64_t now)
{
    std::string token = RequestSigner::RandomHex(16);
    if (token.empty()) {
        return token;
    }
    std::lock_guard lock(mMutex);
    auto& tokens = mByDevice[device];
    while (tokens.size() >= kTokensPerDevice) {
        mByToken.erase(tokens.front());
        tokens.pop_front();
    }
    tokens.push_back(token);
    mByToken[token] = Entry{device, uid, now};
    return token;
}

std::optional<uint32_t> SessionTable::Check(const std::string& token, const std::string& device, int64_t now)
{
    if (token.empty()) {
        return std::nullopt;
    }
    std::lock_guard lock(mMutex);
    const auto found = mByToken.find(token);
    if (found == mByToken.end() || found->second.device != device) {
        return std::nullopt;
    }
    if (now - found->second.lastUsed > kIdleSeconds) {
        auto& tokens = mByDevice[device];
        tokens.erase(std::remove(tokens.begin(), tokens.end(), token), tokens.end());
        if (tokens.empty()) {
            mByDevice.erase(device);
        }
        mByToken.erase(found);
        return std::nullopt;
    }
    found->second.lastUsed = std::max(found->second.lastUsed, now);
    return found->second.uid;
}

void SessionTable::Clear()
{
    std::lock_guard lock(mMutex);
    mByToken.clear();
    mByDevice.clear();
}

std::size_t SessionTable::size() const
{
    std::lock_guard lock(mMutex);
    return mByToken.size();
}

} // namespace server
