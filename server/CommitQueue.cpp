#include "server/CommitQueue.h"

#include <sqlite3.h>

#include <pthread.h>

#include <algorithm>
#include <utility>

namespace server {

namespace {

bool Exec(sqlite3* db, const char* sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

}  // namespace

CommitQueue::~CommitQueue()
{
    Stop();
}

void CommitQueue::Start(sqlite3* db, std::mutex* connectionLock)
{
    Stop();
    std::lock_guard lock(mMutex);
    mDb = db;
    mConnectionLock = connectionLock;
    mStopping = false;
    mRunning = true;
    mThread = std::thread([this] { Loop(); });
    pthread_setname_np(mThread.native_handle(), "store-commit");
}

void CommitQueue::Stop()
{
    {
        std::lock_guard lock(mMutex);
        if (!mRunning) {
            return;
        }
        mStopping = true;
    }
    mWake.notify_all();
    mThread.join();
    std::lock_guard lock(mMutex);
    mRunning = false;
    mDb = nullptr;
}

void CommitQueue::Submit(Job job, Done done, std::size_t bytes)
{
    bool wake = false;
    {
        std::unique_lock lock(mMutex);
        if (!mRunning || mStopping) {
            lock.unlock();
            done(false);
            return;
        }
        mQueue.push_back(Waiter{std::move(job), std::move(done), bytes});
        wake = std::exchange(mIdle, false);
    }
    if (wake) {
        mWake.notify_one();
    }
}

bool CommitQueue::Run(Job job)
{
    std::mutex mutex;
    std::condition_variable ended;
    bool finished = false;
    bool stored = false;
    Submit(std::move(job), [&](bool committed) {
        std::lock_guard lock(mutex);
        stored = committed;
        finished = true;
        ended.notify_one();
    });
    std::unique_lock lock(mutex);
    ended.wait(lock, [&finished] { return finished; });
    return stored;
}

void CommitQueue::Loop()
{
    std::vector<Waiter> group;
    for (;;) {
        {
            std::unique_lock lock(mMutex);
            mIdle = mQueue.empty();
            mWake.wait(lock, [this] { return mStopping || !mQueue.empty(); });
            mIdle = false;
            if (mQueue.empty()) {
                return;  // stopping, and every write queued before is committed
            }
            TakeGroup(group);
        }
        RunGroup(group);
        // Told outside every lock: what each caller does next may submit again, or read.
        for (Waiter& waiter : group) {
            waiter.job = nullptr;
            Done done = std::move(waiter.done);
            try {
                done(waiter.committed);
            } catch (...) {
                // A caller's failure to take its answer is its own; the others still get theirs.
            }
        }
        group.clear();
    }
}

void CommitQueue::TakeGroup(std::vector<Waiter>& group)
{
    // Whatever came while the last commit was on its way goes into this one, but large writes only
    // up to their bytes, and none right after a commit that held some while small ones wait: a
    // small write then waits for at most one commit of large ones (the one on its way when it
    // came), never for two, however many pile up. Those passed over keep their order and go first
    // next time; none of them has been answered, so none was seen to come before those that pass it.
    const bool smallWaiting =
        std::any_of(mQueue.begin(), mQueue.end(), [](const Waiter& waiter) { return waiter.bytes <= kSmallWrite; });
    const bool takeLarge = !(mLastHeldLarge && smallWaiting);
    std::size_t largeBytes = 0;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < mQueue.size(); ++i) {
        Waiter& waiter = mQueue[i];
        const bool large = waiter.bytes > kSmallWrite;
        const bool fits = !large || (takeLarge && (largeBytes == 0 || largeBytes + waiter.bytes <= kMaxGroupBytes));
        if (group.size() < kMaxGroup && fits) {
            largeBytes += large ? waiter.bytes : 0;
            group.push_back(std::move(waiter));
        } else if (kept++ != i) {
            mQueue[kept - 1] = std::move(waiter);
        }
    }
    mQueue.erase(mQueue.begin() + static_cast<std::ptrdiff_t>(kept), mQueue.end());
    mLastHeldLarge = largeBytes > 0;
}

void CommitQueue::RunGroup(std::vector<Waiter>& group)
{
    std::unique_lock<std::mutex> connection;
    if (mConnectionLock != nullptr) {
        connection = std::unique_lock(*mConnectionLock);
    }
    // The writes in the transaction now open; they are committed or lost together.
    std::vector<Waiter*> open;
    bool begun = false;
    for (Waiter& each : group) {
        Waiter* waiter = &each;
        waiter->committed = false;
        // IMMEDIATE: the write lock is taken here, so no statement inside meets a busy database.
        if (!begun && !(begun = Exec(mDb, "BEGIN IMMEDIATE"))) {
            continue;
        }
        if (!Exec(mDb, "SAVEPOINT request")) {
            continue;
        }
        bool keep = false;
        try {
            keep = waiter->job(mDb);
        } catch (...) {
            keep = false;
        }
        if (sqlite3_get_autocommit(mDb) != 0) {
            // An error ended the whole transaction: the writes before this one went with it.
            open.clear();
            begun = false;
            continue;
        }
        if (!keep && !Exec(mDb, "ROLLBACK TO request")) {
            Exec(mDb, "ROLLBACK");
            open.clear();
            begun = false;
            continue;
        }
        Exec(mDb, "RELEASE request");
        open.push_back(waiter);
    }
    if (!begun) {
        return;
    }
    // synchronous=FULL: this returns once the log is on the disk.
    if (!Exec(mDb, "COMMIT")) {
        Exec(mDb, "ROLLBACK");
        return;
    }
    for (Waiter* waiter : open) {
        waiter->committed = true;
    }
}

}  // namespace server
