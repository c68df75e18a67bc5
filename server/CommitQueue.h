#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace server {

/// The writes of the peer's store, committed in groups. One thread owns the writing connection:
/// the writes that arrive while a commit is on its way to the disk go together into the next
/// transaction, each in a savepoint of its own (a write that refuses undoes only its own part),
/// and each write is told its end only once the transaction that holds it is committed (or lost).
/// A synced commit costs about the same for one write as for a hundred, so the disk's pace no
/// longer bounds the requests answered per second; and a write handed over with Submit holds no
/// thread of its caller while it waits. The writing thread does little but the commits: a write
/// handed over under a Handing is told its end on the thread that handed it (see Receiver).
class CommitQueue {
public:
    /// One caller's writes on the writing connection, inside the group's transaction; false undoes them.
    using Job = std::function<bool(sqlite3* db)>;
    /// Told once whether the job's writes are stored: true once the commit that holds them returned.
    using Done = std::function<void(bool committed)>;

    /// A thread that tells the ends of its own writes itself (an event loop): what its callers do
    /// next (the reply, its bookkeeping, freeing the write) then costs the writing thread nothing,
    /// and the writing thread hands it each group's ends at once, one wake a group, not one a write.
    class Receiver {
    public:
        /// One write's end, to be told on the receiver's thread.
        struct Ended {
            Job job;
            Done done;
            bool committed = false;
            /// What the write was handed over with (see Handing).
            void* tag = nullptr;
            /// Calls done, then frees the write; never throws.
            void Tell();
        };
        /// Takes the ends of one group that are its own (moved out of ends): on the writing thread,
        /// once a group, outside the queue's locks. It must not tell them there, nor wait.
        virtual void Take(std::vector<Ended>& ends) = 0;

    protected:
        ~Receiver() = default;

    private:
        friend class CommitQueue;
        // The ends of the group being handed out; the writing thread's alone.
        std::vector<Ended> mStaged;
    };

    /// While one lives on a thread, the writes submitted there go to receiver with tag; with none,
    /// they are told on the writing thread again (for a caller that waits for its own).
    class Handing {
    public:
        Handing(Receiver& receiver, void* tag);
        explicit Handing(std::nullptr_t);
        ~Handing();
        Handing(const Handing&) = delete;
        Handing& operator=(const Handing&) = delete;

    private:
        Receiver* mReceiver;
        void* mTag;
    };

    /// Writes one transaction takes at most; the rest wait for the next.
    static constexpr std::size_t kMaxGroup = 512;
    /// A write of more bytes than this is large: large ones share a transaction only up to
    /// kMaxGroupBytes together (one alone always goes), and a transaction that held some is
    /// followed by one of the small writes waiting alone, so that a small write waits for at most
    /// one commit of large ones however many pile up.
    static constexpr std::size_t kSmallWrite = 64u * 1024u;
    static constexpr std::size_t kMaxGroupBytes = 2u * 1024u * 1024u;

    CommitQueue() = default;
    ~CommitQueue();
    CommitQueue(const CommitQueue&) = delete;
    CommitQueue& operator=(const CommitQueue&) = delete;

    /// Starts the writing thread on db. connectionLock, when given, is held while a group runs: the
    /// connection is shared with readers (an in-memory database has no other).
    void Start(sqlite3* db, std::mutex* connectionLock = nullptr);
    /// Commits what is queued, then ends the writing thread; safe to call twice.
    void Stop();

    /// Runs job in the next group that has room for its bytes (what it writes, about); done is
    /// told once that group's commit returned (true: the job's writes, when it kept them, are
    /// stored; false: the transaction failed, nothing of the job is stored), outside every lock of
    /// the queue: through the receiver of the Handing that lives on this thread, else on the
    /// writing thread. On a stopped queue done(false) is called at once, on the caller's thread,
    /// and the job never runs.
    void Submit(Job job, Done done, std::size_t bytes = 0);
    /// Submit, waiting for done (told on the writing thread, whatever Handing lives here): for
    /// callers that have a thread to spare.
    bool Run(Job job);

private:
    struct Waiter {
        Job job;
        Done done;
        std::size_t bytes = 0;
        Receiver* receiver = nullptr;
        void* tag = nullptr;
        bool committed = false;
    };
    /// The statements the writing thread runs around each write, prepared once.
    struct Statements {
        sqlite3_stmt* begin = nullptr;
        sqlite3_stmt* savepoint = nullptr;
        sqlite3_stmt* release = nullptr;
        sqlite3_stmt* rollbackTo = nullptr;
        sqlite3_stmt* commit = nullptr;
        sqlite3_stmt* rollback = nullptr;
    };

    void Enqueue(Job job, Done done, std::size_t bytes, Receiver* receiver, void* tag);
    void Loop();
    /// Tells each write of a group its end: handed to its receiver, or called here.
    void TellGroup(std::vector<Waiter>& group);
    /// Moves the writes of the next transaction out of the queue (under mMutex).
    void TakeGroup(std::vector<Waiter>& group);
    void RunGroup(std::vector<Waiter>& group);

    sqlite3* mDb = nullptr;
    std::mutex* mConnectionLock = nullptr;
    std::mutex mMutex;
    std::condition_variable mWake;
    std::vector<Waiter> mQueue;
    bool mRunning = false;
    bool mStopping = false;
    // The writing thread waits for work: only then does a Submit need to wake it.
    bool mIdle = false;
    // The last group held a large write: the next leaves them for the small ones waiting.
    bool mLastHeldLarge = false;
    std::thread mThread;
    // The writing thread's own.
    Statements mStatements;
    std::vector<Waiter*> mOpen;
    std::vector<Receiver*> mTouched;
};

}  // namespace server
