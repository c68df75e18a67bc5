#include "server/ReplayCache.h"

#include <algorithm>

#include <openssl/evp.h>

namespace server {

namespace {

// Rough cost of one entry beyond its texts: the map nodes, the signature twice, the owner, the address.
constexpr std::size_t kEntryOverhead = 256;

// Takes bytes from a holder's share; false, with nothing taken, when they would pass it.
bool TakeShare(std::unordered_map<std::string, std::size_t>& held, const std::string& holder, std::size_t bytes,
               std::size_t share)
{
    const auto found = held.find(holder);
    const std::size_t already = found != held.end() ? found->second : 0;
    if (already + bytes > share) {
        return false;
    }
    held[holder] = already + bytes;
    return true;
}

void GiveShare(std::unordered_map<std::string, std::size_t>& held, const std::string& holder, std::size_t bytes)
{
    const auto found = held.find(holder);
    if (found == held.end()) {
        return;
    }
    found->second -= std::min(found->second, bytes);
    if (found->second == 0) {
        held.erase(found);
    }
}

std::string Sha256Hex(const std::string& text)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha256(), nullptr) != 1) {
        return {};
    }
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < length; ++i) {
        out += kDigits[digest[i] >> 4];
        out += kDigits[digest[i] & 0x0F];
    }
    return out;
}

} // namespace

ReplayCache::ReplayCache(std::size_t maxBytes, std::size_t ownerBytes, std::size_t addressBytes)
    : mMaxBytes(maxBytes), mOwnerMaxBytes(ownerBytes != 0 ? ownerBytes : maxBytes / kOwnerShareDivisor),
      mAddressMaxBytes(addressBytes != 0 ? addressBytes : maxBytes / kAddressShareDivisor)
{
}

ReplayCache::State ReplayCache::Begin(const std::string& signature, const std::string& owner,
                                      const std::string& address, int64_t now, int64_t expiresAt, std::string& reply)
{
    std::unique_lock lock(mMutex);
    for (;;) {
        const auto found = mEntries.find(signature);
        if (found == mEntries.end()) {
            break;
        }
        if (found->second.done) {
            if (!found->second.rebuild) {
                reply = found->second.reply;
                return State::Replay;
            }
            // Built outside the lock: it reads the store.
            const Rebuild rebuild = found->second.rebuild;
            const std::string hash = found->second.reply;
            lock.unlock();
            std::string again = rebuild();
            if (!again.empty() && Sha256Hex(again) == hash) {
                reply = std::move(again);
                return State::Replay;
            }
            // What the first reply held has changed since: it cannot be given again.
            return State::Full;
        }
        // The first copy is still running: its reply is the answer to this one too.
        mFinished.wait(lock);
    }
    PruneLocked(now);
    const std::size_t cost = kEntryOverhead + 2 * signature.size() + owner.size() + address.size();
    if (mBytes + cost > mMaxBytes || !TakeShare(mOwnerBytes, owner, cost, mOwnerMaxBytes)) {
        return State::Full;
    }
    // An address may make many owners (players within its new-player quota): it has a share too.
    if (!TakeShare(mAddressBytes, address, cost, mAddressMaxBytes)) {
        GiveShare(mOwnerBytes, owner, cost);
        return State::Full;
    }
    Entry entry;
    entry.expiresAt = expiresAt;
    entry.owner = owner;
    entry.address = address;
    entry.cost = cost;
    mEntries.emplace(signature, std::move(entry));
    mByExpiry.emplace(expiresAt, signature);
    mBytes += cost;
    return State::Run;
}

void ReplayCache::Finish(const std::string& signature, const std::string& reply, bool keep, Rebuild rebuild)
{
    {
        std::lock_guard lock(mMutex);
        const auto found = mEntries.find(signature);
        if (found == mEntries.end()) {
            return;
        }
        if (keep) {
            Entry& entry = found->second;
            entry.done = true;
            if (reply.size() > kMaxStoredReply && rebuild) {
                entry.reply = Sha256Hex(reply);
                entry.rebuild = std::move(rebuild);
            } else {
                entry.reply = reply;
            }
            // The reply is kept whatever the shares hold now: the request has been applied.
            entry.cost += entry.reply.size();
            mBytes += entry.reply.size();
            mOwnerBytes[entry.owner] += entry.reply.size();
            mAddressBytes[entry.address] += entry.reply.size();
        } else {
            // Left in the expiry list; pruning skips signatures that are gone.
            EraseLocked(found);
        }
    }
    mFinished.notify_all();
}

void ReplayCache::EraseLocked(std::unordered_map<std::string, Entry>::iterator found)
{
    GiveShare(mOwnerBytes, found->second.owner, found->second.cost);
    GiveShare(mAddressBytes, found->second.address, found->second.cost);
    mBytes -= std::min(mBytes, found->second.cost);
    mEntries.erase(found);
}

void ReplayCache::PruneLocked(int64_t now)
{
    // Every entry whose expiry has passed goes, in expiry order; one still running stays until the
    // next pruning after its end.
    for (auto it = mByExpiry.begin(); it != mByExpiry.end() && it->first < now;) {
        const auto found = mEntries.find(it->second);
        if (found != mEntries.end() && found->second.expiresAt == it->first) {
            if (!found->second.done) {
                ++it;
                continue;
            }
            EraseLocked(found);
        }
        it = mByExpiry.erase(it);
    }
}

void ReplayCache::Clear()
{
    std::lock_guard lock(mMutex);
    mEntries.clear();
    mByExpiry.clear();
    mOwnerBytes.clear();
    mAddressBytes.clear();
    mBytes = 0;
}

void ReplayCache::Reset(std::size_t maxBytes)
{
    Clear();
    std::lock_guard lock(mMutex);
    mMaxBytes = maxBytes;
    mOwnerMaxBytes = maxBytes / kOwnerShareDivisor;
    mAddressMaxBytes = maxBytes / kAddressShareDivisor;
}

std::size_t ReplayCache::size() const
{
    std::lock_guard lock(mMutex);
    return mEntries.size();
}

std::size_t ReplayCache::bytes() const
{
    std::lock_guard lock(mMutex);
    return mBytes;
}

} // namespace server
