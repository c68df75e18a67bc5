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
#include <thread>
#include <utility>
#include <unordered_map>
#include <vector>

#include "server/SweepMutex.h"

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
/// An entry given up before it expires is remembered by its owner, not by its signature: each owner
/// that gave entries up keeps the newest timestamp among them (and the keys of those given up in
/// that very second, up to kSameSecondKeys), until the latest of their expiries. A request of that
/// owner that is not held and is stamped no later is refused (Full), never run a second time; the
/// game stamps each new request with the time it is made, so its own requests are newer (and those
/// of the same second are told apart by their keys). What this memory holds is bounded by the
/// owners (players and devices the store holds), whatever the rate of requests given up.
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

    /// Signatures given up in an owner's newest given-up second that are told apart from its other
    /// requests of that second; past them that whole second is refused to it.
    static constexpr std::size_t kSameSecondKeys = 8;

    /// Expired entries a claim drops itself at most; more are dropped by a thread of the cache's
    /// own, as many at a time with the claims waiting let in between, so that no request waits for a whole
    /// ten minutes' entries going at once (a clock step, a crowd that left).
    static constexpr std::size_t kPruneSlice = 512;
    /// Entries dropped by that thread at once past which what they held goes back to the system.
    static constexpr std::size_t kTrimAfter = 4096;

    /// maxBytes bounds what is held at once; one owner may hold ownerBytes of it (0: a 512th).
    explicit ReplayCache(std::size_t maxBytes = 128u * 1024u * 1024u, std::size_t ownerBytes = 0);
    ~ReplayCache();
    ReplayCache(const ReplayCache&) = delete;
    ReplayCache& operator=(const ReplayCache&) = delete;

    /// Claims a signature for an owner sending from an address. Run: the caller runs the request
    /// and must call Finish. Replay: reply holds the first one's reply (waits while the first is
    /// still running). Full: the owner holds its share (or the whole is full and nothing finished
    /// can go), or a large first reply can no longer be built the same, or the signature is one
    /// whose entry was given up early: refuse, try again later.
    /// stamp is the request's timestamp as signed; expiresAt is when it leaves the accepted window.
    State Begin(const std::string& signature, const std::string& owner, const std::string& address, int64_t now,
                int64_t stamp, int64_t expiresAt, std::string& reply);
    /// Ends a claimed signature: keep stores the reply for repeats (a large one as its hash with
    /// rebuild); otherwise the next one runs again.
    void Finish(const std::string& signature, const std::string& reply, bool keep, Rebuild rebuild = {});
    /// While one lives on a thread, the Finish calls made there for this cache are kept and done
    /// together, under one lock, when it ends (sooner, when that thread calls Begin): an event
    /// thread ends a commit's writes in a row, and their replies go out only once it has gone on.
    class FinishTogether {
    public:
        explicit FinishTogether(ReplayCache& cache);
        ~FinishTogether();
        FinishTogether(const FinishTogether&) = delete;
        FinishTogether& operator=(const FinishTogether&) = delete;

    private:
        ReplayCache* mCache;
    };
    /// What a copy waiting in Begin for its first's reply calls now and then, without the lock: the
    /// first's reply may be made on the waiting thread itself (an event thread tells the ends of
    /// its own writes), so the thread tells what waits for it there. Set before any Begin.
    void SetWhileWaiting(std::function<void()> tell) { mWhileWaiting = std::move(tell); }
    /// Forgets everything.
    void Clear();
    /// Forgets everything and holds at most maxBytes from now on (an owner its 512th).
    void Reset(std::size_t maxBytes);
    /// Signatures held (running or finished).
    std::size_t size() const;
    /// Bytes accounted as held (what owners gave up early not included).
    std::size_t bytes() const;
    /// Owners that gave up entries whose time is not over yet (each remembered once).
    std::size_t evicted() const;

private:
    struct Holder;
    struct Entry;
    using Entries = std::unordered_map<std::string, Entry>;
    using Node = Entries::value_type;
    using Expiries = std::multimap<int64_t, Node*>;
    using DoneList = std::map<uint64_t, Node*>;
    // What a claim or an end drops under the lock, freed by its thread once the lock is let go.
    struct Bin;
    class FreedAfter;

    struct Entry {
        bool done = false;
        std::string reply;  // the reply, or the hash of a large one
        Rebuild rebuild;    // set for a large one
        Holder* owner = nullptr;
        Holder* address = nullptr;
        int64_t stamp = 0;
        int64_t expiresAt = 0;
        std::size_t cost = 0;
        uint64_t order = 0;  // when it finished
        Expiries::iterator expiry;
        // Its places in its owner's and its address's finished lists, once finished.
        DoneList::iterator ownerDone;
        DoneList::iterator addressDone;
    };
    // An owner or an address: what it holds, and its finished entries oldest first (the first to go).
    struct Holder {
        const std::string* name = nullptr;  // its key
        std::size_t bytes = 0;
        std::size_t largestReply = 0;  // an owner's, of those it had kept: room for one more is asked before a claim
        DoneList done;
    };
    using Holders = std::unordered_map<std::string, Holder>;
    // What an owner gave up early: the newest timestamp among its entries given up, the keys of
    // those of that second (all of that second once more than kSameSecondKeys went), and when the
    // last of them leaves the accepted window.
    struct GivenUp {
        int64_t stamp = 0;
        int64_t expiresAt = 0;
        bool wholeSecond = false;
        uint8_t keys = 0;
        std::array<uint64_t, kSameSecondKeys> sameSecond{};
    };
    using GivenUps = std::unordered_map<std::string, GivenUp>;

    // A Finish of a FinishTogether, its stored reply made.
    struct Ending {
        std::string signature;
        std::string stored;
        bool keep = false;
        Rebuild rebuild;  // set for a large one
        // Its places in its owner's and its address's finished lists, made before the lock.
        DoneList::node_type ownerPlace;
        DoneList::node_type addressPlace;
    };
    struct Endings;
    static Endings& ThisThreadsEndings();
    void FinishLocked(Ending& ending);
    // Does the endings kept on this thread for this cache.
    void FinishKept();

    static Holder& Join(Holders& holders, const std::string& name);
    // What a holder needs for one more claim of this cost: what it holds, the claim and room for a
    // reply as large as its largest.
    static std::size_t Needed(const Holders& holders, const std::string& name, std::size_t cost);
    // Drops up to kPruneSlice expired entries (and as many owners' given-up records); how many went.
    // Wakes the pruning thread when more are left.
    std::size_t PruneLocked(int64_t now);
    // Drops the finished entry that expired first, if one has; for room before a living one goes.
    bool DropExpiredLocked(int64_t now);
    void PruneLoop();
    void EraseLocked(Node* node);
    void ChargeLocked(Entry& entry, std::size_t bytes);
    void GiveLocked(Holders& holders, Holder* holder, std::size_t bytes);
    // Drops the oldest finished entry of a holder other than `keep`, remembered by its owner as given
    // up; false when it has none.
    bool EvictOldestLocked(Holder& holder, const Node* keep);
    // Remembers that an owner's entry of this signature, stamp and expiry was given up early.
    void RememberGivenUpLocked(const std::string& owner, const std::string& signature, int64_t stamp, int64_t expiresAt);
    // Whether a request of this owner, not held, may be one it gave up early.
    bool MayBeGivenUpLocked(const std::string& owner, const std::string& signature, int64_t stamp) const;
    uint64_t KeyOf(const std::string& signature) const;
    // Drops the oldest finished entry of the address holding the most that has one.
    bool EvictFromLargestLocked(const Node* keep);

    std::size_t mMaxBytes;
    std::size_t mOwnerMaxBytes;
    std::size_t mBytes = 0;
    uint64_t mOrder = 0;
    int64_t mNow = 0;  // of the latest Begin: Finish is told no time
    uint64_t mSeed;    // so that no client can choose signatures that share a key
    mutable SweepMutex mMutex;
    std::condition_variable_any mFinished;
    // Copies waiting in Begin for their first's reply.
    std::size_t mWaitingForFirst = 0;
    std::function<void()> mWhileWaiting;
    Entries mEntries;
    Holders mOwners;
    Holders mAddresses;
    // Addresses by what they hold, for the largest.
    std::set<std::pair<std::size_t, Holder*>> mAddressesBySize;
    // Entries by expiry, for pruning.
    Expiries mByExpiry;
    // Owners that gave entries up early, and the same by when the last of those expires.
    GivenUps mGivenUp;
    std::set<std::pair<int64_t, const std::string*>> mGivenUpByExpiry;
    // The pruning thread, started the first time one claim leaves expired entries behind.
    std::condition_variable_any mPruneWanted;
    bool mPruning = false;
    bool mStopping = false;
    std::thread mPruner;
};

}  // namespace server
