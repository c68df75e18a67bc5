#include "server/ReplayCache.h"

namespace server {

namespace {

// Rough cost of one entry beyond its texts: the map node, the order slot, the signature twice.
constexpr std::size_t kEntryOverhead = 160;

} // namespace

ReplayCache::ReplayCache(std::size_t maxBytes) : mMaxBytes(maxBytes) {}

ReplayCache::State ReplayCache::Begin(const std::string& signature, int64_t now, int64_t expiresAt, std::string& reply)
{
    std::unique_lock lock(mMutex);
    for (;;) {
        const auto found = mEntries.find(signature);
        if (found == mEntries.end()) {
            break;
        }
        if (found->second.done) {
            reply = found->second.reply;
            return State::Replay;
        }
        // The first copy is still running: its reply is the answer to this one too.
        mFinished.wait(lock);
    }
    PruneLocked(now);
    const std::size_t cost = kEntryOverhead + 2 * signature.size();
    if (mBytes + cost > mMaxBytes) {
        return State::Full;
    }
    Entry entry;
    entry.expiresAt = expiresAt;
    mEntries.emplace(signature, std::move(entry));
    mOrder.emplace_back(expiresAt, signature);
    mBytes += cost;
    return State::Run;
}

void ReplayCache::Finish(const std::string& signature, const std::string& reply, bool keep)
{
    {
        std::lock_guard lock(mMutex);
        const auto found = mEntries.find(signature);
        if (found == mEntries.end()) {
            return;
        }
        if (keep) {
            found->second.done = true;
            found->second.reply = reply;
            mBytes += reply.size();
        } else {
            // Left in the order list; pruning skips signatures that are gone.
            mEntries.erase(found);
            mBytes -= kEntryOverhead + 2 * signature.size();
        }
    }
    mFinished.notify_all();
}

void ReplayCache::PruneLocked(int64_t now)
{
    // A signature's expiry follows from its signed timestamp, so a signature claimed again has the
    // same expiry and whichever of its slots comes first removes it.
    while (!mOrder.empty() && mOrder.front().first < now) {
        const auto found = mEntries.find(mOrder.front().second);
        if (found != mEntries.end()) {
            if (!found->second.done) {
                break;  // still running: removed once it is done
            }
            mBytes -= kEntryOverhead + 2 * found->first.size() + found->second.reply.size();
            mEntries.erase(found);
        }
        mOrder.pop_front();
    }
}

void ReplayCache::Clear()
{
    std::lock_guard lock(mMutex);
    mEntries.clear();
    mOrder.clear();
    mBytes = 0;
}

std::size_t ReplayCache::size() const
{
    std::lock_guard lock(mMutex);
    return mEntries.size();
}

} // namespace server
