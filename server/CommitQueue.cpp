#include "server/CommitQueue.h"

#include <sqlite3.h>

#include <pthread.h>

#include <algorithm>
#include <utility>

namespace server {

namespace {

// The Handing that lives on this thread, if any.
struct Handed {
    CommitQueue::Receiver* receiver = nullptr;
    void* tag = nullptr;
};
thread_local Handed tHanded;

// Runs a statement prepared once; true when it ran to its end.
bool Step(sqlite3_stmt* stmt)
{
    if (stmt == nullptr) {
        return false;
    }
    const int step = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    return step == SQLITE_DONE || step == SQLITE_ROW;
}

sqlite3_stmt* Prepare(sqlite3* db, const char* sql)
{
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return nullptr;
    }
    return stmt;
}

}  // namespace

void CommitQueue::Receiver::Ended::Tell()
{
    try {
        done(committed);
    } catch (...) {
        // A caller's failure to take its answer is its own; the others still get theirs.
    }
    done = nullptr;
    job = nullptr;
}

CommitQueue::Handing::Handing(Receiver& receiver, void* tag) : mReceiver(tHanded.receiver), mTag(tHanded.tag)
{
    tHanded = {&receiver, tag};
}

CommitQueue::Handing::Handing(std::nullptr_t) : mReceiver(tHanded.receiver), mTag(tHanded.tag)
{
    tHanded = {};
}

CommitQueue::Handing::~Handing()
{
    tHanded = {mReceiver, mTag};
}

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
    Enqueue(std::move(job), std::move(done), bytes, tHanded.receiver, tHanded.tag);
}

void CommitQueue::Enqueue(Job job, Done done, std::size_t bytes, Receiver* receiver, void* tag)
{
    bool wake = false;
    {
        std::unique_lock lock(mMutex);
        if (!mRunning || mStopping) {
            lock.unlock();
            done(false);
            return;
        }
        mQueue.push_back(Waiter{std::move(job), std::move(done), bytes, receiver, tag});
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
    Enqueue(
        std::move(job),
        [&](bool committed) {
            std::lock_guard lock(mutex);
            stored = committed;
            finished = true;
            ended.notify_one();
        },
        0, nullptr, nullptr);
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
                break;  // stopping, and every write queued before is committed
            }
            TakeGroup(group);
        }
        RunGroup(group);
        TellGroup(group);
    }
    std::unique_lock<std::mutex> connection;
    if (mConnectionLock != nullptr) {
        connection = std::unique_lock(*mConnectionLock);
    }
    for (sqlite3_stmt* stmt : {mStatements.begin, mStatements.savepoint, mStatements.release, mStatements.rollbackTo,
                               mStatements.commit, mStatements.rollback}) {
        sqlite3_finalize(stmt);
    }
    mStatements = {};
}

void CommitQueue::TellGroup(std::vector<Waiter>& group)
{
    // Outside every lock: what each caller does next may submit again, or read. Each receiver gets
    // its ends at once, so that a group wakes each of their threads once, not once a write.
    for (Waiter& waiter : group) {
        if (waiter.receiver == nullptr) {
            continue;
        }
        std::vector<Receiver::Ended>& staged = waiter.receiver->mStaged;
        if (staged.empty()) {
            mTouched.push_back(waiter.receiver);
        }
        staged.push_back({std::move(waiter.job), std::move(waiter.done), waiter.committed, waiter.tag});
    }
    for (Receiver* receiver : mTouched) {
        receiver->Take(receiver->mStaged);
        receiver->mStaged.clear();
    }
    mTouched.clear();
    for (Waiter& waiter : group) {
        if (waiter.receiver == nullptr) {
            Receiver::Ended here{std::move(waiter.job), std::move(waiter.done), waiter.committed, nullptr};
            here.Tell();
        }
    }
    group.clear();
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
    Statements& sql = mStatements;
    if (sql.begin == nullptr) {
        // IMMEDIATE: the write lock is taken here, so no statement inside meets a busy database.
        sql.begin = Prepare(mDb, "BEGIN IMMEDIATE");
        sql.savepoint = Prepare(mDb, "SAVEPOINT request");
        sql.release = Prepare(mDb, "RELEASE request");
        sql.rollbackTo = Prepare(mDb, "ROLLBACK TO request");
        sql.commit = Prepare(mDb, "COMMIT");
        sql.rollback = Prepare(mDb, "ROLLBACK");
    }
    // The writes in the transaction now open; they are committed or lost together.
    std::vector<Waiter*>& open = mOpen;
    open.clear();
    bool begun = false;
    for (Waiter& each : group) {
        Waiter* waiter = &each;
        waiter->committed = false;
        if (!begun && !(begun = Step(sql.begin))) {
            continue;
        }
        if (!Step(sql.savepoint)) {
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
        if (!keep && !Step(sql.rollbackTo)) {
            Step(sql.rollback);
            open.clear();
            begun = false;
            continue;
        }
        Step(sql.release);
        open.push_back(waiter);
    }
    if (!begun) {
        return;
    }
    // synchronous=FULL: this returns once the log is on the disk.
    if (!Step(sql.commit)) {
        Step(sql.rollback);
        return;
    }
    for (Waiter* waiter : open) {
        waiter->committed = true;
    }
}

}  // namespace server
