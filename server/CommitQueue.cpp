#include "server/CommitQueue.h"

#include <sqlite3.h>

#include <pthread.h>

#include <algorithm>
#include <iterator>

namespace server {

namespace {

bool Exec(sqlite3* db, const char* sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

} // namespace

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

bool CommitQueue::Run(const Job& job)
{
    Waiter waiter;
    waiter.job = &job;
    std::unique_lock lock(mMutex);
    if (!mRunning || mStopping) {
        return false;
    }
    mQueue.push_back(&waiter);
    mWake.notify_one();
    mDone.wait(lock, [&waiter] { return waiter.done; });
    return waiter.committed;
}

void CommitQueue::Loop()
{
    std::vector<Waiter*> group;
    for (;;) {
        {
            std::unique_lock lock(mMutex);
            mWake.wait(lock, [this] { return mStopping || !mQueue.empty(); });
            if (mQueue.empty()) {
                return;  // stopping, and every write queued before is committed
            }
            // Whatever came while the last commit was on its way goes into this one.
            const std::size_t take = std::min(mQueue.size(), kMaxGroup);
            group.assign(mQueue.begin(), mQueue.begin() + static_cast<std::ptrdiff_t>(take));
            mQueue.erase(mQueue.begin(), mQueue.begin() + static_cast<std::ptrdiff_t>(take));
        }
        RunGroup(group);
        {
            std::lock_guard lock(mMutex);
            for (Waiter* waiter : group) {
                waiter->done = true;
            }
        }
        mDone.notify_all();
    }
}

void CommitQueue::RunGroup(const std::vector<Waiter*>& group)
{
    std::unique_lock<std::mutex> connection;
    if (mConnectionLock != nullptr) {
        connection = std::unique_lock(*mConnectionLock);
    }
    // The writes in the transaction now open; they are committed or lost together.
    std::vector<Waiter*> open;
    bool begun = false;
    for (Waiter* waiter : group) {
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
            keep = (*waiter->job)(mDb);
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

} // namespace server
