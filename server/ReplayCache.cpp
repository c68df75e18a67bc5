#include "server/ReplayCache.h"

#include "server/SpinFirst.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <random>

#include <malloc.h>
#include <openssl/evp.h>

namespace server {

namespace {

// Rough cost of one entry beyond its signature and reply: its map node, its places in the expiry
// list and in the lists of its owner and address.
constexpr std::size_t kEntryOverhead = 448;
// What a way to build a large reply again holds (the device and the session it captures).
constexpr std::size_t kRebuildCost = 192;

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

uint64_t Mix(uint64_t x)
{
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ull;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

uint64_t RandomSeed()
{
    std::random_device device;
    return (static_cast<uint64_t>(device()) << 32) ^ device();
}

}  // namespace

// Flat out every event thread meets on this cache twice a request: what its turns free (an entry
// made on another thread goes back to that thread's heap, under the heap's own lock) waits here
// until the lock is let go.
struct ReplayCache::Bin {
    std::vector<Entries::node_type> entries;
    std::vector<DoneList::node_type> done;
    std::vector<Expiries::node_type> expiries;

    void Clear()
    {
        entries.clear();
        done.clear();
        expiries.clear();
    }
};

namespace {

// The calling thread's bin while it holds the cache in Begin or Finish; none elsewhere (the
// pruning thread frees at once).
thread_local void* tBin = nullptr;

}  // namespace

// Made before the lock is taken, so that it ends after: it frees what the turn dropped.
class ReplayCache::FreedAfter {
public:
    FreedAfter() : mOuter(tBin)
    {
        thread_local Bin bin;
        mBin = &bin;
        tBin = mBin;
    }
    // An end told while a claim waits (see SetWhileWaiting) frees what it and the claim dropped:
    // the claim holds no lock then.
    ~FreedAfter()
    {
        mBin->Clear();
        tBin = mOuter;
    }
    FreedAfter(const FreedAfter&) = delete;
    FreedAfter& operator=(const FreedAfter&) = delete;

private:
    void* mOuter;
    Bin* mBin;
};

ReplayCache::ReplayCache(std::size_t maxBytes, std::size_t ownerBytes)
    : mMaxBytes(maxBytes), mOwnerMaxBytes(ownerBytes != 0 ? ownerBytes : maxBytes / kOwnerShareDivisor), mSeed(RandomSeed())
{
}

ReplayCache::~ReplayCache()
{
    {
        std::lock_guard lock(mMutex);
        mStopping = true;
    }
    mPruneWanted.notify_all();
    if (mPruner.joinable()) {
        mPruner.join();
    }
}

ReplayCache::State ReplayCache::Begin(const std::string& signature, const std::string& owner, const std::string& address,
                                      int64_t now, int64_t stamp, int64_t expiresAt, std::string& reply)
{
    // A copy may wait below for an end kept on this very thread: they are done first.
    FinishKept();
    // What a claim adds is made before the lock (and freed after it when not used).
    thread_local Entries spareEntries;
    thread_local Expiries spareExpiries;
    spareEntries.emplace(signature, Entry{});
    Entries::node_type made = spareEntries.extract(spareEntries.begin());
    spareExpiries.emplace(expiresAt, nullptr);
    Expiries::node_type madeExpiry = spareExpiries.extract(spareExpiries.begin());
    const FreedAfter freed;
    std::unique_lock lock = LockSpinningFirst(mMutex);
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
        // The first copy is still running: its reply is the answer to this one too. Its end may
        // wait to be told on this very thread, so the thread looks for it now and then.
        if (!mWhileWaiting) {
            ++mWaitingForFirst;
            mFinished.wait(lock);
            --mWaitingForFirst;
            continue;
        }
        lock.unlock();
        mWhileWaiting();
        lock.lock();
        if (const auto again = mEntries.find(signature); again != mEntries.end() && !again->second.done) {
            ++mWaitingForFirst;
            mFinished.wait_for(lock, std::chrono::milliseconds(2));
            --mWaitingForFirst;
        }
    }
    mNow = now;
    PruneLocked(now);
    // Its entry may have been given up early: running it again could undo what came after it.
    if (MayBeGivenUpLocked(owner, signature, stamp)) {
        return State::Full;
    }
    const std::size_t cost = kEntryOverhead + signature.size();
    // An owner at its share is refused alone, whoever shares its address. Room for the reply is
    // asked too (as large as the owner's largest yet), so that it is refused before its share
    // rather than after.
    if (Needed(mOwners, owner, cost) > mOwnerMaxBytes) {
        return State::Full;
    }
    // The whole is full: the address holding the most makes room, this one's own included when it
    // is the largest (its players are each within their share).
    while (mBytes + cost > mMaxBytes) {
        if (!DropExpiredLocked(now) && !EvictFromLargestLocked(nullptr)) {
            return State::Full;
        }
    }
    Node& node = *mEntries.insert(std::move(made)).position;
    Entry& entry = node.second;
    entry.stamp = stamp;
    entry.expiresAt = expiresAt;
    entry.owner = &Join(mOwners, owner);
    entry.address = &Join(mAddresses, address);
    madeExpiry.mapped() = &node;
    // Stamps come nearly in order: most go last, found without a search.
    entry.expiry = mByExpiry.insert(mByExpiry.end(), std::move(madeExpiry));
    ChargeLocked(entry, cost);
    return State::Run;
}

struct ReplayCache::Endings {
    ReplayCache* cache = nullptr;
    std::vector<Ending> kept;
};

ReplayCache::Endings& ReplayCache::ThisThreadsEndings()
{
    thread_local Endings endings;
    return endings;
}

ReplayCache::FinishTogether::FinishTogether(ReplayCache& cache) : mCache(nullptr)
{
    // Within another (an end told while a claim waits, see SetWhileWaiting): that one does them.
    Endings& endings = ThisThreadsEndings();
    if (endings.cache == nullptr) {
        endings.cache = &cache;
        mCache = &cache;
    }
}

ReplayCache::FinishTogether::~FinishTogether()
{
    if (mCache != nullptr) {
        mCache->FinishKept();
        ThisThreadsEndings().cache = nullptr;
    }
}

void ReplayCache::Finish(const std::string& signature, const std::string& reply, bool keep, Rebuild rebuild)
{
    // What it stores is made before the lock.
    const bool large = keep && reply.size() > kMaxStoredReply && rebuild;
    Ending ending;
    ending.signature = signature;
    ending.keep = keep;
    if (large) {
        ending.stored = Sha256Hex(reply);
        ending.rebuild = std::move(rebuild);
    } else if (keep) {
        ending.stored = reply;
    }
    if (keep) {
        thread_local DoneList spareDone;
        spareDone.emplace(0, nullptr);
        ending.ownerPlace = spareDone.extract(spareDone.begin());
        spareDone.emplace(0, nullptr);
        ending.addressPlace = spareDone.extract(spareDone.begin());
    }
    Endings& endings = ThisThreadsEndings();
    if (endings.cache == this) {
        endings.kept.push_back(std::move(ending));
        return;
    }
    bool waited = false;
    {
        const FreedAfter freed;
        const std::unique_lock lock = LockSpinningFirst(mMutex);
        waited = mWaitingForFirst > 0;
        FinishLocked(ending);
    }
    // Most ends have no copy waiting for them: no one to wake.
    if (waited) {
        mFinished.notify_all();
    }
}

void ReplayCache::FinishKept()
{
    Endings& endings = ThisThreadsEndings();
    if (endings.cache != this || endings.kept.empty()) {
        return;
    }
    bool waited = false;
    {
        const FreedAfter freed;
        const std::unique_lock lock = LockSpinningFirst(mMutex);
        waited = mWaitingForFirst > 0;
        for (Ending& ending : endings.kept) {
            FinishLocked(ending);
        }
    }
    if (waited) {
        mFinished.notify_all();
    }
    // What they held goes without the lock.
    endings.kept.clear();
}

void ReplayCache::FinishLocked(Ending& ending)
{
    const auto found = mEntries.find(ending.signature);
    if (found == mEntries.end()) {
        return;
    }
    Node* node = &*found;
    if (!ending.keep) {
        EraseLocked(node);
        return;
    }
    Entry& entry = found->second;
    entry.done = true;
    entry.reply = std::move(ending.stored);
    entry.rebuild = std::move(ending.rebuild);
    // Charged by what it stores, and kept whatever the shares hold now: the request has been
    // applied. A holder it takes past its share gives up its own oldest replies instead.
    const std::size_t stored = entry.reply.size() + (entry.rebuild ? kRebuildCost : 0);
    ChargeLocked(entry, stored);
    entry.owner->largestReply = std::max(entry.owner->largestReply, stored);
    entry.order = ++mOrder;
    // The newest of each list: at its end.
    ending.ownerPlace.key() = entry.order;
    ending.ownerPlace.mapped() = node;
    entry.ownerDone = entry.owner->done.insert(entry.owner->done.end(), std::move(ending.ownerPlace));
    ending.addressPlace.key() = entry.order;
    ending.addressPlace.mapped() = node;
    entry.addressDone = entry.address->done.insert(entry.address->done.end(), std::move(ending.addressPlace));
    while (entry.owner->bytes > mOwnerMaxBytes && EvictOldestLocked(*entry.owner, node)) {
    }
    while (mBytes > mMaxBytes && (DropExpiredLocked(mNow) || EvictFromLargestLocked(node))) {
    }
}

ReplayCache::Holder& ReplayCache::Join(Holders& holders, const std::string& name)
{
    auto& [key, holder] = *holders.try_emplace(name).first;
    holder.name = &key;
    return holder;
}

std::size_t ReplayCache::Needed(const Holders& holders, const std::string& name, std::size_t cost)
{
    const auto found = holders.find(name);
    return cost + (found != holders.end() ? found->second.bytes + found->second.largestReply : 0);
}

void ReplayCache::ChargeLocked(Entry& entry, std::size_t bytes)
{
    entry.cost += bytes;
    mBytes += bytes;
    entry.owner->bytes += bytes;
    // Moved to its new place, not made again.
    auto place = mAddressesBySize.extract({entry.address->bytes, entry.address});
    entry.address->bytes += bytes;
    if (place.empty()) {
        mAddressesBySize.emplace(entry.address->bytes, entry.address);
    } else {
        place.value().first = entry.address->bytes;
        mAddressesBySize.insert(std::move(place));
    }
}

void ReplayCache::GiveLocked(Holders& holders, Holder* holder, std::size_t bytes)
{
    const bool isAddress = &holders == &mAddresses;
    decltype(mAddressesBySize)::node_type place;
    if (isAddress) {
        place = mAddressesBySize.extract({holder->bytes, holder});
    }
    holder->bytes -= std::min(holder->bytes, bytes);
    if (holder->bytes == 0) {
        // Every entry charges its holders, so one that holds nothing is referred to by none.
        holders.erase(holders.find(*holder->name));
    } else if (isAddress) {
        if (place.empty()) {
            mAddressesBySize.emplace(holder->bytes, holder);
        } else {
            place.value().first = holder->bytes;
            mAddressesBySize.insert(std::move(place));
        }
    }
}

void ReplayCache::EraseLocked(Node* node)
{
    Entry& entry = node->second;
    auto* bin = static_cast<Bin*>(tBin);
    if (entry.done) {
        if (bin != nullptr) {
            bin->done.push_back(entry.owner->done.extract(entry.ownerDone));
            bin->done.push_back(entry.address->done.extract(entry.addressDone));
        } else {
            entry.owner->done.erase(entry.ownerDone);
            entry.address->done.erase(entry.addressDone);
        }
    }
    GiveLocked(mOwners, entry.owner, entry.cost);
    GiveLocked(mAddresses, entry.address, entry.cost);
    mBytes -= std::min(mBytes, entry.cost);
    if (bin != nullptr) {
        bin->expiries.push_back(mByExpiry.extract(entry.expiry));
        bin->entries.push_back(mEntries.extract(mEntries.find(node->first)));
    } else {
        mByExpiry.erase(entry.expiry);
        mEntries.erase(mEntries.find(node->first));
    }
}

bool ReplayCache::EvictOldestLocked(Holder& holder, const Node* keep)
{
    for (const auto& [order, node] : holder.done) {
        if (node != keep) {
            // Still inside its window: it must stay refused until then.
            const Entry& entry = node->second;
            if (entry.expiresAt >= mNow) {
                RememberGivenUpLocked(*entry.owner->name, node->first, entry.stamp, entry.expiresAt);
            }
            EraseLocked(node);
            return true;
        }
    }
    return false;
}

uint64_t ReplayCache::KeyOf(const std::string& signature) const
{
    // Keyed by the seed throughout, so that no client can aim its signatures at another's key.
    uint64_t key = Mix(mSeed ^ signature.size());
    std::size_t i = 0;
    for (; i + 8 <= signature.size(); i += 8) {
        uint64_t word = 0;
        std::memcpy(&word, signature.data() + i, 8);
        key = Mix(key ^ word) + mSeed;
    }
    uint64_t last = 0;
    std::memcpy(&last, signature.data() + i, signature.size() - i);
    key = Mix(Mix(key ^ last) ^ mSeed);
    return key != 0 ? key : 1;
}

void ReplayCache::RememberGivenUpLocked(const std::string& owner, const std::string& signature, int64_t stamp,
                                        int64_t expiresAt)
{
    const auto [found, added] = mGivenUp.try_emplace(owner);
    GivenUp& given = found->second;
    if (added || stamp > given.stamp) {
        given.stamp = stamp;
        given.wholeSecond = false;
        given.keys = 0;
    }
    if (stamp == given.stamp && !given.wholeSecond) {
        // The owner's other requests of that second still run; past a few, all of it is refused.
        if (given.keys < kSameSecondKeys) {
            given.sameSecond[given.keys++] = KeyOf(signature);
        } else {
            given.wholeSecond = true;
        }
    }
    // An older one is covered by the newest stamp. Remembered until the last of them leaves the
    // window, whatever order they went in.
    if (added || expiresAt > given.expiresAt) {
        // Moved to its new time, not made again.
        auto place =
            added ? decltype(mGivenUpByExpiry)::node_type() : mGivenUpByExpiry.extract({given.expiresAt, &found->first});
        given.expiresAt = expiresAt;
        if (place.empty()) {
            mGivenUpByExpiry.emplace(given.expiresAt, &found->first);
        } else {
            place.value().first = given.expiresAt;
            mGivenUpByExpiry.insert(std::move(place));
        }
    }
}

bool ReplayCache::MayBeGivenUpLocked(const std::string& owner, const std::string& signature, int64_t stamp) const
{
    const auto found = mGivenUp.find(owner);
    if (found == mGivenUp.end()) {
        return false;
    }
    const GivenUp& given = found->second;
    if (given.expiresAt < mNow) {
        return false;  // out of the window, not pruned yet
    }
    if (stamp != given.stamp) {
        return stamp < given.stamp;
    }
    if (given.wholeSecond) {
        return true;
    }
    const uint64_t key = KeyOf(signature);
    return std::find(given.sameSecond.begin(), given.sameSecond.begin() + given.keys, key) !=
           given.sameSecond.begin() + given.keys;
}

bool ReplayCache::EvictFromLargestLocked(const Node* keep)
{
    // The largest address gives way first; one whose entries are all still running cannot give any
    // up: the next largest does.
    for (auto it = mAddressesBySize.rbegin(); it != mAddressesBySize.rend(); ++it) {
        if (EvictOldestLocked(*it->second, keep)) {
            return true;
        }
    }
    return false;
}

std::size_t ReplayCache::PruneLocked(int64_t now)
{
    // Entries whose expiry has passed go, in expiry order; one still running stays until a pruning
    // after its end.
    std::size_t pruned = 0;
    auto it = mByExpiry.begin();
    for (; it != mByExpiry.end() && it->first < now && pruned < kPruneSlice;) {
        Node* node = it->second;
        ++it;
        if (node->second.done) {
            EraseLocked(node);
            ++pruned;
        }
    }
    const bool entriesLeft = it != mByExpiry.end() && it->first < now && pruned == kPruneSlice;
    // So does what an owner gave up, once the last of it is out of the window as well.
    std::size_t owners = 0;
    while (!mGivenUpByExpiry.empty() && mGivenUpByExpiry.begin()->first < now && owners < kPruneSlice) {
        const std::string* owner = mGivenUpByExpiry.begin()->second;
        mGivenUpByExpiry.erase(mGivenUpByExpiry.begin());
        mGivenUp.erase(*owner);
        ++owners;
    }
    const bool ownersLeft = !mGivenUpByExpiry.empty() && mGivenUpByExpiry.begin()->first < now;
    if ((entriesLeft || ownersLeft) && !mPruning && !mStopping) {
        mPruning = true;
        if (!mPruner.joinable()) {
            mPruner = std::thread([this] { PruneLoop(); });
        }
        mPruneWanted.notify_one();
    }
    return pruned + owners;
}

bool ReplayCache::DropExpiredLocked(int64_t now)
{
    for (auto it = mByExpiry.begin(); it != mByExpiry.end() && it->first < now; ++it) {
        if (it->second->second.done) {
            EraseLocked(it->second);
            return true;
        }
    }
    return false;
}

void ReplayCache::PruneLoop()
{
    std::unique_lock lock(mMutex);
    for (;;) {
        mPruneWanted.wait(lock, [this] { return mPruning || mStopping; });
        if (mStopping) {
            return;
        }
        // A slice at a time, the claims waiting let in between: a claim waits for one slice at most.
        std::size_t pruned = 0;
        for (std::size_t slice = kPruneSlice; slice >= kPruneSlice && !mStopping;) {
            mPruning = true;  // a claim meanwhile leaves the rest to this loop
            slice = PruneLocked(mNow);
            pruned += slice;
            mMutex.GiveWay();
        }
        if (pruned >= kTrimAfter && !mStopping) {
            // Many small blocks freed across the heap: without this the process keeps their pages.
            lock.unlock();
            malloc_trim(0);
            lock.lock();
        }
        mPruning = false;
    }
}

void ReplayCache::Clear()
{
    std::lock_guard lock(mMutex);
    mByExpiry.clear();
    mAddressesBySize.clear();
    mEntries.clear();
    mOwners.clear();
    mAddresses.clear();
    mBytes = 0;
    mGivenUpByExpiry.clear();
    mGivenUp.clear();
}

void ReplayCache::Reset(std::size_t maxBytes)
{
    Clear();
    std::lock_guard lock(mMutex);
    mMaxBytes = maxBytes;
    mOwnerMaxBytes = maxBytes / kOwnerShareDivisor;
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

std::size_t ReplayCache::evicted() const
{
    std::lock_guard lock(mMutex);
    return mGivenUp.size();
}

}  // namespace server
