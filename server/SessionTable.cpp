#include "server/SessionTable.h"

#include <malloc.h>

#include <algorithm>

#include "server/RequestSigner.h"

namespace server {

SessionTable::~SessionTable()
{
    {
        std::lock_guard lock(mMutex);
        mStopping = true;
    }
    mSweepWanted.notify_all();
    if (mSweeper.joinable()) {
        mSweeper.join();
    }
}

std::string SessionTable::Issue(const std::string& device, uint32_t uid, int64_t now)
{
    std::string token = RequestSigner::RandomHex(16);
    if (token.empty()) {
        return token;
    }
    {
        std::lock_guard lock(mMutex);
        WakeSweepLocked(now);
        if (mByToken.count(token) != 0) {
            return {};
        }
        // A device's oldest token makes room for its newest.
        while (true) {
            const auto found = mByDevice.find(device);
            if (found == mByDevice.end() || found->second.count < kTokensPerDevice) {
                break;
            }
            DropLocked(&*mByToken.find(found->second.tokens[0]));
        }
        Device& tokens = mByDevice[device];
        tokens.tokens[tokens.count++] = token;
        const auto it = mByToken.emplace(token, Entry{device, uid, now, {}}).first;
        it->second.use = mByUse.insert(mByUse.end(), &*it);
    }
    return token;
}

std::optional<uint32_t> SessionTable::Check(const std::string& token, const std::string& device, int64_t now)
{
    if (token.empty()) {
        return std::nullopt;
    }
    std::optional<uint32_t> uid;
    {
        std::lock_guard lock(mMutex);
        WakeSweepLocked(now);
        const auto found = mByToken.find(token);
        if (found != mByToken.end() && found->second.device == device) {
            if (now - found->second.lastUsed > kIdleSeconds) {
                DropLocked(&*found);
            } else {
                // Uses come in any order from many threads: a token's last use never goes back.
                if (now > found->second.lastUsed) {
                    found->second.lastUsed = now;
                    mByUse.splice(mByUse.end(), mByUse, found->second.use);
                }
                uid = found->second.uid;
            }
        }
    }
    return uid;
}

void SessionTable::WakeSweepLocked(int64_t now)
{
    mSweepNow = now;
    if (mSweeping || mStopping || mByUse.empty() || now - mByUse.front()->second.lastUsed <= kIdleSeconds) {
        return;
    }
    mSweeping = true;
    if (!mSweeper.joinable()) {
        mSweeper = std::thread([this] { SweepLoop(); });
    }
    mSweepWanted.notify_one();
}

std::size_t SessionTable::SweepSliceLocked(int64_t now)
{
    // Oldest use first; a token moved to the end by a later use is in order too (uses that came
    // out of order by a second are kept in the order they came).
    std::size_t swept = 0;
    while (swept < kSweepSlice && !mByUse.empty() && now - mByUse.front()->second.lastUsed > kIdleSeconds) {
        DropLocked(mByUse.front());
        ++swept;
    }
    return swept;
}

void SessionTable::SweepLoop()
{
    std::unique_lock lock(mMutex);
    for (;;) {
        mSweepWanted.wait(lock, [this] { return mSweeping || mStopping; });
        if (mStopping) {
            return;
        }
        // A slice at a time, the requests waiting for the table let in between: a request waits
        // for one slice at most.
        std::size_t swept = 0;
        for (std::size_t slice = kSweepSlice; slice == kSweepSlice && !mStopping;) {
            slice = SweepSliceLocked(mSweepNow);
            swept += slice;
            mMutex.GiveWay();
        }
        if (swept >= kTrimAfter && !mStopping) {
            // Many small blocks freed across the heap: without this the process keeps their pages.
            // Here, on the sweep's own thread, no request waits for it.
            lock.unlock();
            malloc_trim(0);
            lock.lock();
        }
        mSweeping = false;
    }
}

void SessionTable::DropLocked(Tokens::value_type* token)
{
    const auto device = mByDevice.find(token->second.device);
    if (device != mByDevice.end()) {
        Device& tokens = device->second;
        const auto end = tokens.tokens.begin() + static_cast<std::ptrdiff_t>(tokens.count);
        const auto at = std::find(tokens.tokens.begin(), end, token->first);
        if (at != end) {
            std::move(at + 1, end, at);
            --tokens.count;
            tokens.tokens[tokens.count].clear();
            tokens.tokens[tokens.count].shrink_to_fit();
        }
        if (tokens.count == 0) {
            mByDevice.erase(device);
        }
    }
    mByUse.erase(token->second.use);
    mByToken.erase(mByToken.find(token->first));
}

void SessionTable::Clear()
{
    std::lock_guard lock(mMutex);
    mSweepNow = 0;
    mByUse.clear();
    mByToken.clear();
    mByDevice.clear();
}

std::size_t SessionTable::size() const
{
    std::lock_guard lock(mMutex);
    return mByToken.size();
}

}  // namespace server
