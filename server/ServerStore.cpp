/*
 * Keeps players, their JSON records, rank scores and logs in a SQLite database. Changes travel as
 * jobs through Write to mCommits, which runs them on the one writer connection; the outcome comes
 * back through a callback, and the blocking forms are built on the same calls by Wait. Reads go
 * through a Reading, which lends a pooled connection for a database file, or the writer itself
 * under mWriterMutex for an in-memory one. Statements are prepared once per connection and
 * borrowed through Use. Open must succeed before other calls find data, and Close stops the writes
 * before it closes the connections.
 */
#include "server/ServerStore.h"

#include <sqlite3.h>

#include <future>
#include <iterator>
#include <mutex>
#include <string_view>

#include "server/RecordRules.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace server {

namespace {

// Run on each Open, so its statements have to tolerate a database that already has the tables. The
// final INSERT seeds the AUTOINCREMENT counter once, which makes 10001 the first uid of a new
// database; it must follow the CREATE of players, since SQLite makes sqlite_sequence along with
// the first AUTOINCREMENT table.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS players(
    uid INTEGER PRIMARY KEY AUTOINCREMENT,
    device TEXT NOT NULL UNIQUE,
    record TEXT NOT NULL DEFAULT '{}',
    name TEXT NOT NULL DEFAULT '',
    ctime INTEGER NOT NULL,
    data_ok INTEGER NOT NULL DEFAULT 1);
CREATE TABLE IF NOT EXISTS ranks(
    uid INTEGER NOT NULL,
    rank_type INTEGER NOT NULL,
    score INTEGER NOT NULL,
    achieved INTEGER NOT NULL,
    PRIMARY KEY(uid, rank_type));
CREATE INDEX IF NOT EXISTS ranks_order ON ranks(rank_type, score DESC, achieved);
CREATE TABLE IF NOT EXISTS logs(
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    uid INTEGER NOT NULL,
    log_type TEXT NOT NULL,
    received INTEGER NOT NULL,
    data TEXT NOT NULL);
CREATE INDEX IF NOT EXISTS logs_by_uid ON logs(uid, id);
-- Replies kept for repeats after a restart: no path read them (a request that changes something
-- carries a session, and no session outlives a restart).
DROP TABLE IF EXISTS replies;
INSERT INTO sqlite_sequence(name, seq)
    SELECT 'players', 10000 WHERE NOT EXISTS (SELECT 1 FROM sqlite_sequence WHERE name = 'players');
)sql";

// The column order is a contract with ReadPlayer, which reads the columns by position.
constexpr const char* kSelectByDevice = "SELECT uid, device, record, name, ctime, data_ok FROM players WHERE device = ?1";
constexpr const char* kSelectByUid = "SELECT uid, device, record, name, ctime, data_ok FROM players WHERE uid = ?1";
// The columns not named here take their defaults: record '{}', an empty name and data_ok 1.
constexpr const char* kInsertPlayer = "INSERT INTO players(device, ctime) VALUES(?1, ?2)";
// A record is created only over one without "CharLevel", so a late or repeated CREATE never wipes a played one.
constexpr const char* kCreateRecord =
    "UPDATE players SET record = ?2, name = ?3 WHERE uid = ?1 AND json_type(record, '$.CharLevel') IS NULL";
// The stored text is merged by SQLite in place: the peer neither reads nor rewrites the whole record.
// The lifetime counts that stand against the sent ones are patched back over it in the same
// statement (kept_counts takes them in RecordRules::kLifetimeCounts' order), so that no upload,
// however it interleaves with another, takes them down.
constexpr const char* kPatchRecord =
    "UPDATE players SET record = json_patch(json_patch(record, ?2), kept_counts(record -> '$.TotalGoldStr', "
    "?2 -> '$.TotalGoldStr', record -> '$.TotalGem', ?2 -> '$.TotalGem')), name = IFNULL(?3, name) "
    "WHERE uid = ?1 AND length(json_patch(record, ?2)) <= ?4 AND (?5 OR json_type(record, '$.CharLevel') IS NOT NULL)";
// Tells a uid that has no row (no result) from a player without a created record (0).
constexpr const char* kHasLevel = "SELECT json_type(record, '$.CharLevel') IS NOT NULL FROM players WHERE uid = ?1";
constexpr const char* kPlayerExists = "SELECT 1 FROM players WHERE uid = ?1";
constexpr const char* kUpdateDataOk = "UPDATE players SET data_ok = ?2 WHERE device = ?1";
constexpr const char* kSelectScore = "SELECT score FROM ranks WHERE uid = ?1 AND rank_type = ?2";
// One row per uid and rank type. The statement itself overwrites without comparing; SubmitScore
// decides beforehand whether the new score is better.
constexpr const char* kUpsertScore =
    "INSERT INTO ranks(uid, rank_type, score, achieved) VALUES(?1, ?2, ?3, ?4) "
    "ON CONFLICT(uid, rank_type) DO UPDATE SET score = excluded.score, achieved = excluded.achieved";
// A record without Stage counts as stage 1, while an unknown uid gives no row at all.
constexpr const char* kRecordStage = "SELECT IFNULL(json_extract(record, '$.Stage'), 1) FROM players WHERE uid = ?1";
constexpr const char* kMaxAchieved = "SELECT IFNULL(MAX(achieved), 0) FROM ranks";
// The rank is one more than the number of better rows, where an equal score reached earlier is
// better. With scores 300, 200 (achieved 5) and 200 (achieved 9), the last has two rows ahead and
// ranks 3. A score of zero or less gives no row. The order must stay the same as in kTopRows, or a
// player's own rank would disagree with the listed one.
constexpr const char* kOwnRank =
    "SELECT (SELECT COUNT(*) FROM ranks o WHERE o.rank_type = r.rank_type AND o.score > 0 AND "
    "(o.score > r.score OR (o.score = r.score AND o.achieved < r.achieved))) + 1 "
    "FROM ranks r WHERE r.uid = ?1 AND r.rank_type = ?2 AND r.score > 0";
// The JOIN drops scores that have no player row, although kOwnRank would count them. The two agree
// because SubmitScore refuses unknown uids.
constexpr const char* kTopRows =
    "SELECT r.uid, p.name, r.score FROM ranks r JOIN players p ON p.uid = r.uid "
    "WHERE r.rank_type = ?1 AND r.score > 0 ORDER BY r.score DESC, r.achieved ASC LIMIT ?2";
constexpr const char* kInsertLog = "INSERT INTO logs(uid, log_type, received, data) VALUES(?1, ?2, ?3, ?4)";
// A player's entries of the last day past its volume, newest kept.
constexpr const char* kTrimLogs =
    "DELETE FROM logs WHERE id IN (SELECT id FROM (SELECT id, SUM(length(data)) OVER (ORDER BY id DESC) AS total "
    "FROM logs WHERE uid = ?1 AND received > ?2) WHERE total > ?3)";
constexpr const char* kCountLogs = "SELECT COUNT(*) FROM logs";
constexpr const char* kLastLog = "SELECT uid, log_type, received, data FROM logs ORDER BY id DESC LIMIT 1";

// kept_counts(stored, sent, ...): for each lifetime count a pair of JSON texts (NULL when absent);
// the JSON object of the stored values that stand against the sent ones.
void KeptCounts(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    // Stays "{}" when no stored count is kept, and patching a record with "{}" changes nothing.
    std::string patch = "{";
    const auto text = [argv](int i) {
        // The text is fetched before its byte count because sqlite3_value_text may convert the
        // value, and the count has to belong to the converted form.
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(argv[i]));
        return std::string_view(bytes != nullptr ? bytes : "", static_cast<std::size_t>(sqlite3_value_bytes(argv[i])));
    };
    // Arguments come in pairs, so i / 2 is the index of the count's name: arguments 2 and 3 belong
    // to kLifetimeCounts[1]. Both bounds are checked, so neither a lone last argument nor a pair
    // without a name is read.
    for (int i = 0; i + 1 < argc && static_cast<std::size_t>(i / 2) < std::size(RecordRules::kLifetimeCounts); i += 2) {
        // With either side absent there is nothing to compare, and the merged record stands as it
        // is.
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL || sqlite3_value_type(argv[i + 1]) == SQLITE_NULL) {
            continue;
        }
        const std::string_view stored = text(i);
        if (!RecordRules::KeepsStoredCount(stored, text(i + 1))) {
            continue;
        }
        // A size above 1 means that a member already follows the opening brace.
        if (patch.size() > 1) {
            patch += ',';
        }
        // The stored value goes in without added quotes: the -> operator gives JSON text, so a
        // string brings its own.
        patch.append("\"").append(RecordRules::kLifetimeCounts[i / 2]).append("\":").append(stored);
    }
    patch += '}';
    // SQLITE_TRANSIENT makes SQLite copy the text, which is needed because patch ends with this
    // function.
    sqlite3_result_text(context, patch.data(), static_cast<int>(patch.size()), SQLITE_TRANSIENT);
}

// Resets a cached statement when the call that used it ends, whatever the path.
class Use {
public:
    // Takes null from a failed Statement call; callers test the Use before they bind or step.
    explicit Use(sqlite3_stmt* stmt) : mStmt(stmt) {}
    ~Use()
    {
        if (mStmt != nullptr) {
            // A SELECT stepped to a row but not to its end stays active and holds its read
            // transaction open until this reset. Clearing the bindings then drops the pointers
            // that BindText left in the statement.
            sqlite3_reset(mStmt);
            sqlite3_clear_bindings(mStmt);
        }
    }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;
    explicit operator bool() const { return mStmt != nullptr; }
    sqlite3_stmt* get() const { return mStmt; }

private:
    sqlite3_stmt* mStmt;
};

// Not copied: every text bound outlives the statement's use, which a Use ends by clearing the
// bindings (a copy of each record on the writing thread cost it a malloc and a free a write).
void BindText(sqlite3_stmt* stmt, int index, const std::string& text)
{
    sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

std::string ColumnText(sqlite3_stmt* stmt, int index)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, index));
    // The length comes from SQLite rather than from a terminator, so a text with zero bytes inside
    // is copied whole. NULL becomes an empty string.
    return text == nullptr ? std::string() : std::string(text, sqlite3_column_bytes(stmt, index));
}

// Escapes a text for the small JSON object LastLog builds by hand.
std::string JsonString(const std::string& text)
{
    std::string out = "\"";
    // Unsigned, so that the bytes of a UTF-8 sequence are 0x80 and above and pass through
    // unchanged instead of looking like control characters.
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            static constexpr char kHex[] = "0123456789abcdef";
            out += "\\u00";
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// The waiting form of a write: starts it with a callback that hands its value over, and waits.
template <typename T, typename Start>
T Wait(Start&& start)
{
    // The promise lives on this stack frame and the callback refers to it, so the function may not
    // return before the value is set. The callback has to be called exactly once: without a call
    // the wait below never ends, and a second one would throw.
    std::promise<T> promise;
    std::future<T> future = promise.get_future();
    {
        // Told on the writing thread: a thread that waits here cannot tell its own.
        const CommitQueue::Handing here(nullptr);
        start([&promise](T value) { promise.set_value(std::move(value)); });
    }
    return future.get();
}

}  // namespace

ServerStore::~ServerStore()
{
    Close();
}

sqlite3_stmt* ServerStore::Connection::Statement(const char* sql)
{
    if (db == nullptr) {
        return nullptr;
    }
    // The statement stays owned by the connection. Two live Uses of the same SQL on one connection
    // would share it, and the first to end would reset the other.
    const auto found = statements.find(sql);
    if (found != statements.end()) {
        return found->second;
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        // A failed prepare is not cached, so the next call tries again.
        return nullptr;
    }
    statements.emplace(sql, stmt);
    return stmt;
}

bool ServerStore::Connection::Exec(const char* sql, std::string* error)
{
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        if (error != nullptr) {
            *error = message != nullptr ? message : "database error";
        }
        // SQLite allocates the message, so it must be released with sqlite3_free, which accepts
        // null, and only after its text has been copied.
        sqlite3_free(message);
        return false;
    }
    return true;
}

void ServerStore::Connection::Close()
{
    // The statements go first, because sqlite3_close refuses to close a connection that still has
    // unfinalized ones.
    for (auto& [sql, stmt] : statements) {
        sqlite3_finalize(stmt);
    }
    statements.clear();
    if (db != nullptr) {
        sqlite3_close(db);
        db = nullptr;
    }
}

ServerStore::Reading::Reading(ServerStore& store) : mStore(store)
{
    if (store.mPath.empty()) {
        // An in-memory database belongs to its one connection, so reads share the writer. The lock
        // lasts as long as this Reading and keeps jobs off the connection meanwhile. A closed
        // store also has an empty path; its null db then yields no connection.
        mShared = std::unique_lock(store.mWriterMutex);
        mConnection = store.mWriter.db != nullptr ? &store.mWriter : nullptr;
        return;
    }
    {
        std::lock_guard lock(store.mReadersMutex);
        // The connection is moved out of the pool, so no other Reading can use it at the same
        // time. This is what allows SQLITE_OPEN_NOMUTEX below.
        if (!store.mIdleReaders.empty()) {
            mOwn = std::move(store.mIdleReaders.back());
            store.mIdleReaders.pop_back();
        }
    }
    if (!mOwn) {
        auto reader = std::make_unique<Connection>();
        // The pool was empty, so it grows by one connection, opened outside the lock so that other
        // readers need not wait for it.
        if (sqlite3_open_v2(store.mPath.c_str(), &reader->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
            SQLITE_OK) {
            // SQLite can hand back a handle even when opening fails, and that handle has to be
            // closed too.
            reader->Close();
            return;
        }
        sqlite3_busy_timeout(reader->db, 5000);
        reader->Exec("PRAGMA query_only=1");
        mOwn = std::move(reader);
    }
    mConnection = mOwn.get();
}

ServerStore::Reading::~Reading()
{
    // Returned with its prepared statements for the next reader. A Use must be declared after its
    // Reading, so that it is destroyed first and the statement is reset before another thread can
    // take the connection.
    if (mOwn) {
        std::lock_guard lock(mStore.mReadersMutex);
        mStore.mIdleReaders.push_back(std::move(mOwn));
    }
}

bool ServerStore::Open(const std::string& path, std::string* error)
{
    std::lock_guard lock(mLifeMutex);
    // An open store is left untouched: this returns before fail, which would close the writer.
    if (mWriter.db != nullptr) {
        if (error != nullptr) {
            *error = "store already open";
        }
        return false;
    }
    // SQLite counts every allocation under one process-wide mutex unless told not to before its
    // first use: the writing thread and every reader took it for each malloc and free. Too late
    // (SQLite already in use in this process), it changes nothing.
    static std::once_flag noMemoryStatus;
    std::call_once(noMemoryStatus, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
    const std::string target = path.empty() ? ":memory:" : path;
    if (!path.empty()) {
        // The records and the device ids (login credentials) are for the peer's account alone;
        // SQLite gives its journal files the database's rights.
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        // A file that cannot be opened here is not reported yet; the SQLite open below fails in
        // its turn and gives the reason.
        if (fd >= 0) {
            ::fchmod(fd, 0600);
            ::close(fd);
        }
    }
    // Leaves the writer closed so that Open can be tried again. An empty reason means that Exec
    // has already written the error text.
    auto fail = [this, error](const std::string& why) {
        if (error != nullptr && !why.empty()) {
            *error = why;
        }
        mWriter.Close();
        return false;
    };
    if (sqlite3_open_v2(target.c_str(), &mWriter.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        return fail("cannot open database: " +
                    std::string(mWriter.db != nullptr ? sqlite3_errmsg(mWriter.db) : "out of memory"));
    }
    sqlite3_busy_timeout(mWriter.db, 5000);
    // Added to the writer alone, so kPatchRecord can be prepared only there. The argument count is
    // two for each lifetime count, so kPatchRecord has to pass exactly that many.
    if (sqlite3_create_function_v2(mWriter.db, "kept_counts", static_cast<int>(2 * std::size(RecordRules::kLifetimeCounts)),
                                   SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, KeptCounts, nullptr, nullptr,
                                   nullptr) != SQLITE_OK) {
        return fail("cannot add the record functions: " + std::string(sqlite3_errmsg(mWriter.db)));
    }
    // FULL: an acknowledged write is on disk before its reply, a power cut included. WAL: readers
    // of their own read beside the writer.
    if (!path.empty() &&
        (!mWriter.Exec("PRAGMA journal_mode=WAL", error) || !mWriter.Exec("PRAGMA synchronous=FULL", error))) {
        return fail({});
    }
    if (!mWriter.Exec(kSchema, error)) {
        return fail({});
    }
    {
        // Continues the sequence after the highest stored number, so that scores submitted after a
        // restart still sort behind older equal ones. An empty table gives 0, and the first score
        // then gets 1.
        Use max(mWriter.Statement(kMaxAchieved));
        mAchievedSeq = (max && sqlite3_step(max.get()) == SQLITE_ROW) ? sqlite3_column_int64(max.get(), 0) : 0;
    }
    mPath = path;
    // Comes last, so that jobs find the schema, the functions and the sequence ready. The mutex is
    // handed over only for an in-memory store, where a Reading uses the writer's connection too.
    mCommits.Start(mWriter.db, path.empty() ? &mWriterMutex : nullptr);
    return true;
}

void ServerStore::StopWrites()
{
    // The writer and the pooled readers stay open, so reads still work after this.
    mCommits.Stop();
}

void ServerStore::Close()
{
    std::lock_guard lock(mLifeMutex);
    // Jobs use mWriter, so the queue is stopped before that connection is closed.
    mCommits.Stop();
    {
        std::lock_guard readers(mReadersMutex);
        for (auto& reader : mIdleReaders) {
            reader->Close();
        }
        mIdleReaders.clear();
    }
    // Waits for a Reading that still borrows the writer of an in-memory store.
    std::lock_guard writer(mWriterMutex);
    mWriter.Close();
    // Closed reads nothing, whatever the path was.
    mPath.clear();
}

void ServerStore::Write(std::function<bool(Connection& writer)> job, Then<bool> then, std::size_t bytes)
{
    // The job gets mWriter instead of the raw handle, because the prepared statements are kept in
    // the Connection. The queue also gets the payload size in bytes.
    mCommits.Submit([this, job = std::move(job)](sqlite3*) { return job(mWriter); }, std::move(then), bytes);
}

std::optional<ServerStore::Player> ServerStore::ReadPlayer(sqlite3_stmt* stmt)
{
    // Expects a statement that is already bound. Errors and a missing row both give an empty
    // optional.
    if (sqlite3_step(stmt) != SQLITE_ROW) {
        return std::nullopt;
    }
    Player player;
    player.uid = static_cast<uint32_t>(sqlite3_column_int64(stmt, 0));
    player.device = ColumnText(stmt, 1);
    player.record = ColumnText(stmt, 2);
    player.name = ColumnText(stmt, 3);
    player.ctime = sqlite3_column_int64(stmt, 4);
    player.dataOk = sqlite3_column_int(stmt, 5) != 0;
    return player;
}

std::optional<ServerStore::Player> ServerStore::FindByDeviceOn(Connection& connection, const std::string& device)
{
    Use find(connection.Statement(kSelectByDevice));
    if (!find) {
        return std::nullopt;
    }
    // BindText keeps only a pointer, so device must live until the Use ends. ReadPlayer copies the
    // texts out before that.
    BindText(find.get(), 1, device);
    return ReadPlayer(find.get());
}

bool ServerStore::PlayerExistsOn(Connection& connection, uint32_t uid)
{
    Use exists(connection.Statement(kPlayerExists));
    if (!exists) {
        return false;
    }
    // The uid is bound as 64 bits, so values above the signed 32-bit range stay positive.
    sqlite3_bind_int64(exists.get(), 1, uid);
    return sqlite3_step(exists.get()) == SQLITE_ROW;
}

void ServerStore::LoginDevice(const std::string& device, int64_t now, std::function<bool()> mayCreate, Then<Login> then)
{
    {
        // A known device writes nothing.
        Reading reader(*this);
        if (!reader) {
            then({});
            return;
        }
        if (auto player = FindByDeviceOn(*reader, device)) {
            then({std::move(player), false});
            return;
        }
    }
    // Shared by the job and the completion callback: the job fills it, and the callback hands it
    // on only after a commit. Otherwise the caller gets an empty Login, even if the job had
    // already found a player.
    auto found = std::make_shared<Login>();
    Write(
        [found, device, now, mayCreate = std::move(mayCreate)](Connection& writer) {
            // Another LOGIN of the same device may have made it meanwhile.
            if ((found->player = FindByDeviceOn(writer, device))) {
                return true;
            }
            // Asked only when a row is really about to be inserted, so known devices are not
            // subject to it. It runs inside the write job, and an empty function allows creation.
            if (mayCreate && !mayCreate()) {
                return false;
            }
            Use insert(writer.Statement(kInsertPlayer));
            if (!insert) {
                return false;
            }
            BindText(insert.get(), 1, device);
            sqlite3_bind_int64(insert.get(), 2, now);
            if (sqlite3_step(insert.get()) != SQLITE_DONE) {
                return false;
            }
            // Read back to pick up the uid that SQLite assigned and the column defaults.
            found->player = FindByDeviceOn(writer, device);
            found->created = found->player.has_value();
            return found->created;
        },
        [found, then = std::move(then)](bool committed) { then(committed ? std::move(*found) : Login{}); });
}

std::optional<ServerStore::Player> ServerStore::LoginDevice(const std::string& device, int64_t now, bool& created,
                                                            const std::function<bool()>& mayCreate)
{
    // Capturing by reference works because Wait does not return before the callback has run.
    Login login = Wait<Login>([&](Then<Login> then) { LoginDevice(device, now, mayCreate, std::move(then)); });
    created = login.created;
    // Moved explicitly, since returning a member of a local object would otherwise copy it.
    return std::move(login.player);
}

std::optional<ServerStore::Player> ServerStore::FindByDevice(const std::string& device)
{
    Reading reader(*this);
    if (!reader) {
        return std::nullopt;
    }
    return FindByDeviceOn(*reader, device);
}

void ServerStore::CreateRecord(uint32_t uid, std::string recordJson, std::string name, Then<WriteResult> then)
{
    // Lets the job pass its finer result to the completion callback, since the queue reports only
    // true or false. It starts as Failed, which is what remains when the job stops early.
    auto result = std::make_shared<WriteResult>(WriteResult::Failed);
    // Taken before recordJson is moved into the job, after which its size would be lost.
    const std::size_t bytes = recordJson.size();
    Write(
        [result, uid, recordJson = std::move(recordJson), name = std::move(name)](Connection& writer) {
            Use create(writer.Statement(kCreateRecord));
            if (!create) {
                return false;
            }
            sqlite3_bind_int64(create.get(), 1, uid);
            BindText(create.get(), 2, recordJson);
            BindText(create.get(), 3, name);
            if (sqlite3_step(create.get()) != SQLITE_DONE) {
                return false;
            }
            // The UPDATE also succeeds when it matches no row. No change means that the uid is
            // unknown or that the record already has a CharLevel, and PlayerExistsOn tells these
            // apart.
            if (sqlite3_changes(writer.db) > 0) {
                *result = WriteResult::Stored;
                return true;
            }
            *result = PlayerExistsOn(writer, uid) ? WriteResult::RecordExists : WriteResult::UnknownPlayer;
            return false;
        },
        [result, then = std::move(then)](bool committed) { then(committed ? *result : WriteResult::Failed); }, bytes);
}

ServerStore::WriteResult ServerStore::CreateRecord(uint32_t uid, const std::string& recordJson, const std::string& name)
{
    return Wait<WriteResult>([&](Then<WriteResult> then) { CreateRecord(uid, recordJson, name, std::move(then)); });
}

void ServerStore::PatchRecord(uint32_t uid, std::string patchJson, std::optional<std::string> name, std::size_t maxBytes,
                              bool whole, Then<WriteResult> then)
{
    auto outcome = std::make_shared<WriteResult>(WriteResult::Failed);
    const std::size_t bytes = patchJson.size();
    Write(
        [outcome, uid, patchJson = std::move(patchJson), name = std::move(name), maxBytes, whole](Connection& writer) {
            WriteResult& result = *outcome;
            // Set again at the start of the job, so that an early return leaves Failed.
            result = WriteResult::Failed;
            {
                Use patch(writer.Statement(kPatchRecord));
                if (!patch) {
                    return false;
                }
                sqlite3_bind_int64(patch.get(), 1, uid);
                BindText(patch.get(), 2, patchJson);
                // A missing name is bound as NULL, and IFNULL in the statement then keeps the
                // stored one. An empty name that is present does replace it.
                if (name) {
                    BindText(patch.get(), 3, *name);
                } else {
                    sqlite3_bind_null(patch.get(), 3);
                }
                // The limit applies to the length of the merged record, not of the patch alone; a
                // result of exactly maxBytes still passes.
                sqlite3_bind_int64(patch.get(), 4, static_cast<sqlite3_int64>(maxBytes));
                // A whole record may also go to a player who has no CharLevel yet; a partial one
                // needs a created record.
                sqlite3_bind_int(patch.get(), 5, whole ? 1 : 0);
                if (sqlite3_step(patch.get()) != SQLITE_DONE) {
                    return false;
                }
                // Read straight after the step, because sqlite3_changes tells of the latest change
                // on the connection.
                if (sqlite3_changes(writer.db) > 0) {
                    result = WriteResult::Stored;
                }
            }
            // No row was changed, so the statement's conditions are checked again to find the
            // reason. No row here means an unknown uid. With whole set, only the size can have
            // failed. Otherwise a missing CharLevel gives NoRecord, even if the size was over the
            // limit too, and a present one leaves TooLarge.
            if (result != WriteResult::Stored) {
                Use hasLevel(writer.Statement(kHasLevel));
                if (!hasLevel) {
                    return false;
                }
                sqlite3_bind_int64(hasLevel.get(), 1, uid);
                if (sqlite3_step(hasLevel.get()) != SQLITE_ROW) {
                    result = WriteResult::UnknownPlayer;
                    return false;
                }
                result =
                    (whole || sqlite3_column_int(hasLevel.get(), 0) != 0) ? WriteResult::TooLarge : WriteResult::NoRecord;
            }
            return result == WriteResult::Stored || result == WriteResult::NoRecord;
        },
        [outcome, then = std::move(then)](bool committed) { then(committed ? *outcome : WriteResult::Failed); }, bytes);
}

ServerStore::WriteResult ServerStore::PatchRecord(uint32_t uid, const std::string& patchJson,
                                                  const std::optional<std::string>& name, std::size_t maxBytes, bool whole)
{
    return Wait<WriteResult>(
        [&](Then<WriteResult> then) { PatchRecord(uid, patchJson, name, maxBytes, whole, std::move(then)); });
}

bool ServerStore::SetDataOk(const std::string& device, bool ok)
{
    // True only if a row matched the device. SQLite counts a matched row as changed even when it
    // already held the same value, so repeating a setting also reports true.
    auto changed = std::make_shared<bool>(false);
    return Wait<bool>([&](Then<bool> then) {
        Write(
            [changed, device, ok](Connection& writer) {
                Use update(writer.Statement(kUpdateDataOk));
                if (!update) {
                    return false;
                }
                BindText(update.get(), 1, device);
                sqlite3_bind_int(update.get(), 2, ok ? 1 : 0);
                *changed = sqlite3_step(update.get()) == SQLITE_DONE && sqlite3_changes(writer.db) > 0;
                return *changed;
            },
            [changed, then = std::move(then)](bool committed) { then(committed && *changed); });
    });
}

void ServerStore::SubmitScore(uint32_t uid, int rankType, int64_t score, Then<bool> then)
{
    // Becomes true both for a newly written score and for one that the stored best already covers.
    auto outcome = std::make_shared<bool>(false);
    Write(
        [this, outcome, uid, rankType, score](Connection& writer) {
            bool& stored = *outcome;
            // A row for an unknown uid would show on the board under an empty name and never go away.
            if (!PlayerExistsOn(writer, uid)) {
                return false;
            }
            {
                // Scoped so that the SELECT is reset before the upsert runs.
                Use current(writer.Statement(kSelectScore));
                if (!current) {
                    return false;
                }
                sqlite3_bind_int64(current.get(), 1, uid);
                sqlite3_bind_int(current.get(), 2, rankType);
                // Boards keep the best value; a lower one (a reinstalled game, a stale upload) changes nothing.
                if (sqlite3_step(current.get()) == SQLITE_ROW && sqlite3_column_int64(current.get(), 0) >= score) {
                    // Equal scores end here too: with 500 stored, another 500 reports success but
                    // writes nothing, so the player keeps the earlier place among ties.
                    stored = true;
                    return true;
                }
            }
            Use upsert(writer.Statement(kUpsertScore));
            if (!upsert) {
                return false;
            }
            sqlite3_bind_int64(upsert.get(), 1, uid);
            sqlite3_bind_int(upsert.get(), 2, rankType);
            sqlite3_bind_int64(upsert.get(), 3, score);
            // A running number, not a time: a smaller one means the score was reached earlier. It
            // is raised only in this job, and a number lost to a failed insert does no harm
            // because just the order counts.
            sqlite3_bind_int64(upsert.get(), 4, ++mAchievedSeq);
            stored = sqlite3_step(upsert.get()) == SQLITE_DONE;
            return stored;
        },
        [outcome, then = std::move(then)](bool committed) { then(committed && *outcome); });
}

bool ServerStore::SubmitScore(uint32_t uid, int rankType, int64_t score)
{
    return Wait<bool>([&](Then<bool> then) { SubmitScore(uid, rankType, score, std::move(then)); });
}

int64_t ServerStore::RecordStage(uint32_t uid)
{
    Reading reader(*this);
    if (!reader) {
        return 0;
    }
    Use stage((*reader).Statement(kRecordStage));
    if (!stage) {
        return 0;
    }
    sqlite3_bind_int64(stage.get(), 1, uid);
    // 0 stands for an unknown uid or a failed read, and differs from the 1 that a record without
    // Stage gives.
    return sqlite3_step(stage.get()) == SQLITE_ROW ? sqlite3_column_int64(stage.get(), 0) : 0;
}

std::optional<ServerStore::Board> ServerStore::GetBoard(uint32_t uid, int rankType, int top)
{
    Reading reader(*this);
    if (!reader) {
        return std::nullopt;
    }
    Connection& connection = *reader;
    // One snapshot for the own rank and the rows, whatever is committed meanwhile.
    if (!connection.Exec("BEGIN")) {
        return std::nullopt;
    }
    // Ends the transaction on each return path, so the connection never goes back to the pool with
    // one open. It is declared before rows, so that statement is reset first and COMMIT runs
    // afterwards.
    struct End {
        Connection& connection;
        ~End() { connection.Exec("COMMIT"); }
    } end{connection};
    Board board;
    {
        Use own(connection.Statement(kOwnRank));
        if (!own) {
            return std::nullopt;
        }
        sqlite3_bind_int64(own.get(), 1, uid);
        sqlite3_bind_int(own.get(), 2, rankType);
        // No row means that the player has no score above zero on this board, and ownRank keeps
        // its initial value.
        if (sqlite3_step(own.get()) == SQLITE_ROW) {
            board.ownRank = sqlite3_column_int(own.get(), 0);
        }
    }
    Use rows(connection.Statement(kTopRows));
    if (!rows) {
        return std::nullopt;
    }
    sqlite3_bind_int(rows.get(), 1, rankType);
    sqlite3_bind_int(rows.get(), 2, top);
    int rank = 0;
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(rows.get())) == SQLITE_ROW) {
        RankEntry entry;
        entry.uid = static_cast<uint32_t>(sqlite3_column_int64(rows.get(), 0));
        entry.name = ColumnText(rows.get(), 1);
        entry.score = sqlite3_column_int64(rows.get(), 2);
        // Ranks are plain positions, so equal scores get different numbers, as in kOwnRank: the
        // earlier one comes first.
        entry.rank = ++rank;
        board.top.push_back(std::move(entry));
    }
    // The loop also ends on an error. A list cut short would look like a full board, so it is
    // dropped.
    if (step != SQLITE_DONE) {
        return std::nullopt;
    }
    return board;
}

void ServerStore::AddLog(uint32_t uid, std::string logType, std::string dataJson, int64_t now, std::size_t maxBytesPerDay,
                         Then<bool> then)
{
    auto outcome = std::make_shared<bool>(false);
    const std::size_t bytes = dataJson.size();
    Write(
        [outcome, uid, logType = std::move(logType), dataJson = std::move(dataJson), now,
         maxBytesPerDay](Connection& writer) {
            bool& stored = *outcome;
            {
                // Inserted before trimming, so the new entry counts towards the day's volume.
                Use insert(writer.Statement(kInsertLog));
                if (!insert) {
                    return false;
                }
                sqlite3_bind_int64(insert.get(), 1, uid);
                BindText(insert.get(), 2, logType);
                sqlite3_bind_int64(insert.get(), 3, now);
                BindText(insert.get(), 4, dataJson);
                if (sqlite3_step(insert.get()) != SQLITE_DONE) {
                    return false;
                }
            }
            // Zero turns the limit off.
            if (maxBytesPerDay > 0) {
                Use trim(writer.Statement(kTrimLogs));
                if (!trim) {
                    return false;
                }
                sqlite3_bind_int64(trim.get(), 1, uid);
                // The window is the last 86400 seconds: with now at 100000, entries received after
                // 13600 count. Older ones are neither added up nor deleted.
                sqlite3_bind_int64(trim.get(), 2, now - 86400);
                // The volume is summed from the newest entry backwards. With a limit of 100 and
                // sizes 40, 50 and 30, newest first, the totals are 40, 90 and 120, so only the
                // third goes. An entry larger than the limit by itself is deleted at once.
                sqlite3_bind_int64(trim.get(), 3, static_cast<sqlite3_int64>(maxBytesPerDay));
                if (sqlite3_step(trim.get()) != SQLITE_DONE) {
                    return false;
                }
            }
            // Set only after both statements have succeeded, so a failed trim makes the whole call
            // report false.
            stored = true;
            return true;
        },
        [outcome, then = std::move(then)](bool committed) { then(committed && *outcome); }, bytes);
}

bool ServerStore::AddLog(uint32_t uid, const std::string& logType, const std::string& dataJson, int64_t now,
                         std::size_t maxBytesPerDay)
{
    return Wait<bool>([&](Then<bool> then) { AddLog(uid, logType, dataJson, now, maxBytesPerDay, std::move(then)); });
}

int64_t ServerStore::LogCount()
{
    return Count(kCountLogs);
}

// For SQL that needs no parameters and gives one number. A store that cannot be read also gives 0,
// so the result does not tell it from an empty table.
int64_t ServerStore::Count(const char* sql)
{
    Reading reader(*this);
    if (!reader) {
        return 0;
    }
    Use count((*reader).Statement(sql));
    if (!count || sqlite3_step(count.get()) != SQLITE_ROW) {
        return 0;
    }
    return sqlite3_column_int64(count.get(), 0);
}

std::string ServerStore::LastLog()
{
    Reading reader(*this);
    if (!reader) {
        return {};
    }
    Use last((*reader).Statement(kLastLog));
    // An empty table and a failed read both give an empty string, which is not valid JSON, so
    // callers must check for it before parsing.
    if (!last || sqlite3_step(last.get()) != SQLITE_ROW) {
        return {};
    }
    // data is stored as compact JSON already, so it goes in as it stands.
    return "{\"uid\":" + std::to_string(sqlite3_column_int64(last.get(), 0)) +
           ",\"logType\":" + JsonString(ColumnText(last.get(), 1)) +
           ",\"received\":" + std::to_string(sqlite3_column_int64(last.get(), 2)) +
           ",\"data\":" + ColumnText(last.get(), 3) + "}";
}

}  // namespace server
