#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "server/CommitQueue.h"

struct sqlite3;
struct sqlite3_stmt;

namespace server {

/// SQLite storage of the peer: players with their records, the two leaderboards and the analytics
/// logs. Safe to call from many threads. Writes go through one writing connection and are
/// committed in groups (synchronous=FULL): each write has a form that tells its end to a callback
/// once it is on disk, holding no thread of the caller meanwhile, and one that waits; a file
/// database runs in WAL mode and is read through connections of their own, so reads never wait
/// for a write. An in-memory database has one connection for both.
class ServerStore {
public:
    /// One player as stored.
    struct Player {
        uint32_t uid = 0;
        std::string device;
        /// The record as a compact JSON object; "{}" until the first CREATE or UPLOAD.
        std::string record = "{}";
        std::string name;
        int64_t ctime = 0;
        bool dataOk = true;
    };

    /// One leaderboard row.
    struct RankEntry {
        uint32_t uid = 0;
        std::string name;
        int rank = 0;
        int64_t score = 0;
    };

    /// A leaderboard query's answer: the asking player's rank (0 when unranked) and the top rows.
    struct Board {
        int ownRank = 0;
        std::vector<RankEntry> top;
    };

    /// How a record write ended.
    enum class WriteResult { Stored, UnknownPlayer, RecordExists, NoRecord, TooLarge, Failed };

    ServerStore() = default;
    ~ServerStore();
    ServerStore(const ServerStore&) = delete;
    ServerStore& operator=(const ServerStore&) = delete;

    /// Opens (creating when needed) the database; an empty path opens a private in-memory one.
    bool Open(const std::string& path, std::string* error = nullptr);
    /// Closes the database.
    void Close();
    /// Commits what is queued, tells each write its end, and fails every write from now on; Close
    /// does it too. For an owner that must know no callback runs after it (it stops what they call).
    void StopWrites();

    /// What a LOGIN found or made: the player (empty on a database error) and whether it is new.
    struct Login {
        std::optional<Player> player;
        bool created = false;
    };
    template <typename T>
    using Then = std::function<void(T)>;

    // Each write below calls its callback once: on the store's writing thread once its commit
    // returned, or at once on the caller's thread when it needs no write or the store is closed.
    // The callback may read the store and write again; it must not wait for another write.

    /// The player of a device, created with a new uid when the device is new (created tells which);
    /// mayCreate, when given, runs on the writing thread just before a new player is made.
    void LoginDevice(const std::string& device, int64_t now, std::function<bool()> mayCreate, Then<Login> then);
    std::optional<Player> LoginDevice(const std::string& device, int64_t now, bool& created,
                                      const std::function<bool()>& mayCreate = {});
    /// The player of a device; empty optional when unknown or on a database error.
    std::optional<Player> FindByDevice(const std::string& device);
    /// Stores a whole record (compact JSON object) for uid unless its stored record already holds
    /// "CharLevel" (RecordExists); name is kept beside it for the leaderboards.
    void CreateRecord(uint32_t uid, std::string recordJson, std::string name, Then<WriteResult> then);
    WriteResult CreateRecord(uint32_t uid, const std::string& recordJson, const std::string& name);
    /// Merges the keys of patchJson (compact JSON object of record fields) into the stored record in
    /// place; the result must stay within maxBytes. A name, when given, replaces the kept one. Onto a
    /// record without "CharLevel" only when whole (NoRecord otherwise): a partial upload that overtakes
    /// the CREATE it follows must not make a record that the CREATE may then not replace.
    void PatchRecord(uint32_t uid, std::string patchJson, std::optional<std::string> name, std::size_t maxBytes, bool whole,
                     Then<WriteResult> then);
    WriteResult PatchRecord(uint32_t uid, const std::string& patchJson, const std::optional<std::string>& name,
                            std::size_t maxBytes, bool whole);
    /// Sets the trust flag of a device's record; false when the device is unknown.
    bool SetDataOk(const std::string& device, bool ok);

    /// Records a score on a board, keeping the player's best; a new best ranks after earlier equal ones.
    /// False, with nothing stored, when uid is not a stored player.
    void SubmitScore(uint32_t uid, int rankType, int64_t score, Then<bool> then);
    bool SubmitScore(uint32_t uid, int rankType, int64_t score);
    /// The "Stage" of uid's stored record; the record's default (1) when it holds none, 0 for an unknown uid.
    int64_t RecordStage(uint32_t uid);
    /// The top rows (score above 0, best first) and the rank of uid on a board.
    std::optional<Board> GetBoard(uint32_t uid, int rankType, int top);

    /// Appends an analytics log; past maxBytesPerDay of the player's last day its oldest go.
    void AddLog(uint32_t uid, std::string logType, std::string dataJson, int64_t now, std::size_t maxBytesPerDay,
                Then<bool> then);
    bool AddLog(uint32_t uid, const std::string& logType, const std::string& dataJson, int64_t now,
                std::size_t maxBytesPerDay = 0);

    /// Number of stored analytics logs.
    int64_t LogCount();
    /// The newest analytics log as {"uid", "logType", "received", "data"}; empty when none.
    std::string LastLog();

private:
    /// One SQLite connection with the statements prepared on it.
    struct Connection {
        sqlite3* db = nullptr;
        std::map<const char*, sqlite3_stmt*> statements;

        sqlite3_stmt* Statement(const char* sql);
        bool Exec(const char* sql, std::string* error = nullptr);
        void Close();
    };

    /// A connection to read with while it lives: a reader of its own (a file database), or the
    /// only connection, held (an in-memory one). Empty when the store is closed.
    class Reading {
    public:
        Reading(ServerStore& store);
        ~Reading();
        Reading(const Reading&) = delete;
        Reading& operator=(const Reading&) = delete;
        explicit operator bool() const { return mConnection != nullptr; }
        Connection& operator*() const { return *mConnection; }

    private:
        ServerStore& mStore;
        std::unique_ptr<Connection> mOwn;
        std::unique_lock<std::mutex> mShared;
        Connection* mConnection = nullptr;
    };

    /// Runs a write of about `bytes` in the next group commit; then(true) once it is committed (see
    /// CommitQueue::Submit).
    void Write(std::function<bool(Connection& writer)> job, Then<bool> then, std::size_t bytes = 0);
    /// The single number a counting query answers; 0 on a database error.
    int64_t Count(const char* sql);
    static std::optional<Player> ReadPlayer(sqlite3_stmt* stmt);
    static std::optional<Player> FindByDeviceOn(Connection& connection, const std::string& device);
    static bool PlayerExistsOn(Connection& connection, uint32_t uid);

    // Open and Close; every other call runs between them.
    std::mutex mLifeMutex;
    std::string mPath;
    // The writing connection: the commit thread's alone for a file database; shared under
    // mWriterMutex with the readers of an in-memory one.
    Connection mWriter;
    std::mutex mWriterMutex;
    CommitQueue mCommits;
    // Readers not in use, opened as many as are wanted at once.
    std::mutex mReadersMutex;
    std::vector<std::unique_ptr<Connection>> mIdleReaders;
    // The board's order of equal scores; written by the commit thread only.
    int64_t mAchievedSeq = 0;
};

}  // namespace server
