#pragma once

#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <unordered_map>
#include <vector>

namespace server {

/// The replies of signed requests by signature, while their timestamps are still accepted. A request
/// whose signature was seen gets the reply of the first and is not run again: the game repeats
/// requests within a second (two saves at pause and focus loss, two login chains), and an old
/// request sent again must not roll newer data back. Safe to use from many threads.
///
/// Shared by every client, so no group of them can take it from the others: entries leave when
/// their timestamp expires (whatever order they came in); each owner (a player, or a device logging
/// in) and each address (whatever players it makes) may hold only its share, small enough that 64
/// addresses at theirs hold half of the whole; an entry is charged what it stores (its reply
/// included) and claimed only while its owner and address have room for it and for a reply as large
/// as their largest (one that still takes a holder past its share, as requests in flight together
/// may, makes that holder give up its own oldest entries); when the whole is full the address holding the most gives up its
/// oldest entries to one that holds less, so the whole refuses no one below the largest. A reply
/// over kMaxStoredReply is kept as its hash beside a way to build it again without side effects
/// (LOGIN: the same session and the stored record), so a repeat still gets exactly the first reply.
///
/// An entry given up before it expires leaves its signature in a filter of such signatures, kept by
/// when they expire (kEvictedBuckets sets of kEvictedBucketSeconds each, a few MiB in all): a
/// signature not held that the filter may hold is refused (Full), never run a second time; a
/// signature it holds by mistake costs that one request a retry with a new signature. A set at its
/// key count gives up no more entries expiring in its time: then the claims that need room are
/// refused instead.
class ReplayCache {
public:
    /// What Begin found.
    enum class State { Run, Replay, Full };
    /// Builds a large reply again from what is stored; "" when it cannot.
    using Rebuild = std::function<std::string()>;

    /// Largest reply kept as it is.
    static constexpr std::size_t kMaxStoredReply = 16u * 1024u;

    /// Share of the whole one address may hold (64 of them at their share hold half), and one owner.
    static constexpr std::size_t kAddressShareDivisor = 128;
    static constexpr std::size_t kOwnerShareDivisor = 512;

    /// The filter of signatures given up early: one set per kEvictedBucketSeconds of expiry, enough
    /// sets to span an entry's longest life (a timestamp 300 s ahead lives 601 s), each of
    /// kEvictedBucketBits bits holding at most kEvictedBucketKeys (24 bits a key, kEvictedProbes
    /// probes: about 1.4e-5 of other signatures match one full set).
    static constexpr std::size_t kEvictedBuckets = 32;
    static constexpr int64_t kEvictedBucketSeconds = 20;
    static constexpr std::size_t kEvictedBucketBits = std::size_t{1} << 20;
    static constexpr std::size_t kEvictedBucketKeys = kEvictedBucketBits / 24;
    static constexpr int kEvictedProbes = 12;

    /// maxBytes bounds what is held at once; one owner may hold ownerBytes of it (0: a 512th), one
    /// address addressBytes (0: a 128th).
    explicit ReplayCache(std::size_t maxBytes = 128u * 1024u * 1024u, std::size_t ownerBytes = 0,
                         std::size_t addressBytes = 0);

    /// Claims a signature for an owner sending from an address. Run: the caller runs the request
    /// and must call Finish. Replay: reply holds the first one's reply (waits while the first is
    /// still running). Full: the owner or the address holds its share (or the whole is full and no
    /// address holds more than this one would), or a large first reply can no longer be built the
    /// same, or the signature may be one whose entry was given up early: refuse, try again later.
    /// expiresAt is when the request's timestamp leaves the accepted window.
    State Begin(const std::string& signature, const std::string& owner, const std::string& address, int64_t now,
                int64_t expiresAt, std::string& reply);
    /// Ends a claimed signature: keep stores the reply for repeats (a large one as its hash with
    /// rebuild); otherwise the next one runs again.
    void Finish(const std::string& signature, const std::string& reply, bool keep, Rebuild rebuild = {});
    /// Forgets everything.
    void Clear();
    /// Forgets everything and holds at most maxBytes from now on (an owner its 512th, an address its 128th).
    void Reset(std::size_t maxBytes);
    /// Signatures held (running or finished).
    std::size_t size() const;
    /// Bytes accounted as held (the filter of signatures given up early not included).
    std::size_t bytes() const;

private:
    struct Holder;
    struct Entry;
    using Entries = std::unordered_map<std::string, Entry>;
    using Node = Entries::value_type;
    using Expiries = std::multimap<int64_t, Node*>;

    struct Entry {
        bool done = false;
        std::string reply;  // the reply, or the hash of a large one
        Rebuild rebuild;    // set for a large one
        Holder* owner = nullptr;
        Holder* address = nullptr;
        int64_t expiresAt = 0;
        std::size_t cost = 0;
        uint64_t order = 0;  // when it finished
        Expiries::iterator expiry;
    };
    // An owner or an address: what it holds, and its finished entries oldest first (the first to go).
    struct Holder {
        const std::string* name = nullptr;  // its key
        std::size_t bytes = 0;
        std::size_t largestReply = 0;  // of those it had kept: room for one more is asked before a claim
        std::map<uint64_t, Node*> done;
    };
    using Holders = std::unordered_map<std::string, Holder>;
    // Signatures given up early that expire within one kEvictedBucketSeconds (or later ones merged
    // in when two times share a set: it then lives until the later).
    struct Evicted {
        int64_t bucket = -1;  // expiry / kEvictedBucketSeconds of the latest it holds
        std::size_t keys = 0;
        std::vector<uint64_t> bits;  // allocated at its first key
    };

    static Holder& Join(Holders& holders, const std::string& name);
    // What a holder needs for one more claim of this cost: what it holds, the claim and room for a
    // reply as large as its largest.
    static std::size_t Needed(const Holders& holders, const std::string& name, std::size_t cost);
    void PruneLocked(int64_t now);
    void EraseLocked(Node* node);
    void ChargeLocked(Entry& entry, std::size_t bytes);
    void GiveLocked(Holders& holders, Holder* holder, std::size_t bytes);
    // Drops the oldest finished entry of a holder other than `keep`, its signature into the filter;
    // false when it has none, or the filter has no room for it.
    bool EvictOldestLocked(Holder& holder, const Node* keep);
    // Puts a signature that expires at expiresAt into the filter; false when its set is full.
    bool RememberEvictedLocked(const std::string& signature, int64_t expiresAt);
    bool MayBeEvictedLocked(const std::string& signature) const;
    bool Ended(const Evicted& set) const;
    void ProbesOf(const std::string& signature, uint64_t& first, uint64_t& step) const;
    // Drops the oldest finished entry of the address holding the most, if it holds more than `above`.
    bool EvictFromLargestLocked(std::size_t above, const Node* keep);

    std::size_t mMaxBytes;
    std::size_t mOwnerMaxBytes;
    std::size_t mAddressMaxBytes;
    std::size_t mBytes = 0;
    uint64_t mOrder = 0;
    int64_t mNow = 0;  // of the latest Begin: Finish is told no time
    uint64_t mSeed;    // so that no client can choose signatures that share probes
    mutable std::mutex mMutex;
    std::condition_variable mFinished;
    Entries mEntries;
    Holders mOwners;
    Holders mAddresses;
    // Addresses by what they hold, for the largest.
    std::set<std::pair<std::size_t, Holder*>> mAddressesBySize;
    // Entries by expiry, for pruning.
    Expiries mByExpiry;
    std::array<Evicted, kEvictedBuckets> mEvicted;
};

} // namespace server
