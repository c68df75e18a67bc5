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
/// in) may hold only its share, however many owners share its address (players behind one carrier
/// address are limited as players; an address is limited in the players it makes, elsewhere); an
/// entry is charged what it stores (its reply included) and claimed only while its owner has room
/// for it and for a reply as large as its largest (one that still takes it past its share, as
/// requests in flight together may, makes it give up its own oldest entries). When the whole is
/// full the address holding the most gives up its oldest entries first, so the small holders'
/// entries are the last to go and no claim within its owner's share is refused while any finished
/// entry can go. A reply over kMaxStoredReply is kept as its hash beside a way to build it again
/// without side effects (LOGIN: the same session and the stored record), so a repeat still gets
/// exactly the first reply.
///
/// An entry given up before it expires leaves its signature in a filter of such signatures, kept by
/// when they expire (kEvictedBuckets sets of kEvictedBucketSeconds each, each a table of 64-bit
/// keyed hashes grown as used and dropped once its time is over): a signature not held that the
/// filter holds is refused (Full), never run a second time. The filter holds kMaxEvicted
/// signatures, more than the peer gives up at its top rate over an entry's whole life; past that
/// (never seen) no more entries can go and a claim that needs room is refused.
class ReplayCache {
public:
    /// What Begin found.
    enum class State { Run, Replay, Full };
    /// Builds a large reply again from what is stored; "" when it cannot.
    using Rebuild = std::function<std::string()>;

    /// Largest reply kept as it is.
    static constexpr std::size_t kMaxStoredReply = 16u * 1024u;

    /// Share of the whole one owner may hold.
    static constexpr std::size_t kOwnerShareDivisor = 512;

    /// The filter of signatures given up early: one set per kEvictedBucketSeconds of expiry, enough
    /// sets to span an entry's longest life (a timestamp 300 s ahead lives 601 s), kMaxEvicted
    /// signatures in all (8 bytes each in tables at most three quarters full).
    static constexpr std::size_t kEvictedBuckets = 32;
    static constexpr int64_t kEvictedBucketSeconds = 20;
    static constexpr std::size_t kMaxEvicted = std::size_t{1} << 23;

    /// maxBytes bounds what is held at once; one owner may hold ownerBytes of it (0: a 512th).
    explicit ReplayCache(std::size_t maxBytes = 128u * 1024u * 1024u, std::size_t ownerBytes = 0);

    /// Claims a signature for an owner sending from an address. Run: the caller runs the request
    /// and must call Finish. Replay: reply holds the first one's reply (waits while the first is
    /// still running). Full: the owner holds its share (or the whole is full and nothing finished
    /// can go), or a large first reply can no longer be built the same, or the signature is one
    /// whose entry was given up early: refuse, try again later.
    /// expiresAt is when the request's timestamp leaves the accepted window.
    State Begin(const std::string& signature, const std::string& owner, const std::string& address, int64_t now,
                int64_t expiresAt, std::string& reply);
    /// Ends a claimed signature: keep stores the reply for repeats (a large one as its hash with
    /// rebuild); otherwise the next one runs again.
    void Finish(const std::string& signature, const std::string& reply, bool keep, Rebuild rebuild = {});
    /// Forgets everything.
    void Clear();
    /// Forgets everything and holds at most maxBytes from now on (an owner its 512th).
    void Reset(std::size_t maxBytes);
    /// Signatures held (running or finished).
    std::size_t size() const;
    /// Bytes accounted as held (the filter of signatures given up early not included).
    std::size_t bytes() const;
    /// Signatures given up early whose time is not over yet.
    std::size_t evicted() const;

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
        std::size_t largestReply = 0;  // an owner's, of those it had kept: room for one more is asked before a claim
        std::map<uint64_t, Node*> done;
    };
    using Holders = std::unordered_map<std::string, Holder>;
    // Signatures given up early that expire within one kEvictedBucketSeconds (or later ones merged
    // in when two times share a set: it then lives until the later), as keyed hashes in an open
    // table (linear probing; 0 marks a free slot), grown as keys come.
    struct Evicted {
        int64_t bucket = -1;  // expiry / kEvictedBucketSeconds of the latest it holds
        std::size_t keys = 0;
        std::vector<uint64_t> slots;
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
    // Puts a signature that expires at expiresAt into the filter; false when it is at kMaxEvicted.
    bool RememberEvictedLocked(const std::string& signature, int64_t expiresAt);
    bool MayBeEvictedLocked(const std::string& signature) const;
    bool Ended(const Evicted& set) const;
    // Empties the sets whose time is over (their memory goes back).
    void DropEndedLocked();
    uint64_t KeyOf(const std::string& signature) const;
    static void Insert(std::vector<uint64_t>& slots, uint64_t key);
    // Drops the oldest finished entry of the address holding the most that has one.
    bool EvictFromLargestLocked(const Node* keep);

    std::size_t mMaxBytes;
    std::size_t mOwnerMaxBytes;
    std::size_t mBytes = 0;
    uint64_t mOrder = 0;
    int64_t mNow = 0;  // of the latest Begin: Finish is told no time
    uint64_t mSeed;    // so that no client can choose signatures that share a key
    std::size_t mEvictedKeys = 0;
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

}  // namespace server
