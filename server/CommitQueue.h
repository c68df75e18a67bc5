#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

struct sqlite3;

namespace server {

/// The writes of the peer's store, committed in groups. One thread owns the writing connection:
/// the writes that arrive while a commit is on its way to the disk go together into the next
/// transaction, each in a savepoint of its own (a write that refuses undoes only its own part),
/// and each caller returns only once the transaction that holds its write is committed. A synced
/// commit costs about the same for one write as for a hundred, so the disk's pace no longer
/// bounds the requests answered per second.
class CommitQueue {
public:
    /// One caller's writes on the writing connection, inside the group's transaction; false undoes them.
    using Job = std::function<bool(sqlite3* db)>;

    /// Writes one transaction takes at most; the rest wait for the next.
    static constexpr std::size_t kMaxGroup = 512;

    CommitQueue() = default;
    ~CommitQueue();
    CommitQueue(const CommitQueue&) = delete;
    CommitQueue& operator=(const CommitQueue&) = delete;

    /// Starts the writing thread on db. connectionLock, when given, is held while a group runs: the
    /// connection is shared with readers (an in-memory database has no other).
    void Start(sqlite3* db, std::mutex* connectionLock = nullptr);
    /// Commits what is queued, then ends the writing thread; safe to call twice.
    void Stop();

    /// Runs job in the next group and waits for that group's commit. True once the commit returned
    /// (the job's writes, when it kept them, are stored); false when the transaction failed or the
    /// queue is stopped: nothing of the job is stored.
    bool Run(const Job& job);

private:
    struct Waiter {
        const Job* job = nullptr;
        bool done = false;
        bool committed = false;
    };

    void Loop();
    void RunGroup(const std::vector<Waiter*>& group);

    sqlite3* mDb = nullptr;
    std::mutex* mConnectionLock = nullptr;
    std::mutex mMutex;
    std::condition_variable mWake;
    std::condition_variable mDone;
    std::vector<Waiter*> mQueue;
    bool mRunning = false;
    bool mStopping = false;
    std::thread mThread;
};

} // namespace server
