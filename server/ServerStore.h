#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace server {

/// SQLite storage of the peer: players with their records, the two leaderboards and the analytics
/// logs. One connection, every call serialised by one lock; file databases run in WAL mode.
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

    /// The player of a device, created with a new uid when the device is new (created tells which).
    std::optional<Player> LoginDevice(const std::string& device, int64_t now, bool& created,
                                      const std::function<bool()>& mayCreate = {});
    /// The player of a device; empty optional when unknown or on a database error.
    std::optional<Player> FindByDevice(const std::string& device);
    /// Stores a whole record (compact JSON object) for uid unless its stored record already holds
    /// "CharLevel" (RecordExists); name is kept beside it for the leaderboards.
    WriteResult CreateRecord(uint32_t uid, const std::string& recordJson, const std::string& name);
    /// Merges the keys of patchJson (compact JSON object of record fields) into the stored record in
    /// place; the result must stay within maxBytes. A name, when given, replaces the kept one. Onto a
    /// record without "CharLevel" only when whole (NoRecord otherwise): a partial upload that overtakes
    /// the CREATE it follows must not make a record that the CREATE may then not replace.
    WriteResult PatchRecord(uint32_t uid, const std::string& patchJson, const std::optional<std::string>& name,
                            std::size_t maxBytes, bool whole);
    /// Stores the advertising ids a device reported.
    bool SetDeviceInfo(uint32_t uid, const std::string& idfa, const std::string& gaid);
    /// Sets the trust flag of a device's record; false when the device is unknown.
    bool SetDataOk(const std::string& device, bool ok);

    /// Records a score on a board, keeping the player's best; a new best ranks after earlier equal ones.
    /// False, with nothing stored, when uid is not a stored player.
    bool SubmitScore(uint32_t uid, int rankType, int64_t score);
    /// The "Stage" of uid's stored record; the record's default (1) when it holds none, 0 for an unknown uid.
    int64_t RecordStage(uint32_t uid);
    /// The top rows (score above 0, best first) and the rank of uid on a board.
    std::optional<Board> GetBoard(uint32_t uid, int rankType, int top);

    /// Appends an analytics log.
    bool AddLog(uint32_t uid, const std::string& logType, const std::string& dataJson, int64_t now,
                std::size_t maxBytesPerDay = 0);
    /// What is kept of a signed request that changed something, while its timestamp is accepted:
    /// its reply when that can be given again ("" when it cannot), so that the request sent again
    /// after a restart changes nothing. Rows whose expiry passed go with the next one kept.
    bool KeepReply(const std::string& signature, int64_t expiresAt, const std::string& reply, int64_t now);
    /// The kept reply of a signature whose expiry has not passed; empty optional when none is kept.
    std::optional<std::string> KeptReply(const std::string& signature, int64_t now);
    /// Number of kept replies, expired ones included.
    int64_t KeptReplyCount();

    /// Number of stored analytics logs.
    int64_t LogCount();
    /// The newest analytics log as {"uid", "logType", "received", "data"}; empty when none.
    std::string LastLog();

private:
    sqlite3_stmt* Statement(const char* sql);
    bool Exec(const char* sql, std::string* error = nullptr);
    /// The single number a counting query answers; 0 on a database error.
    int64_t Count(const char* sql);
    std::optional<Player> ReadPlayer(sqlite3_stmt* stmt);
    std::optional<Player> FindByDeviceLocked(const std::string& device);
    bool PlayerExistsLocked(uint32_t uid);

    std::mutex mMutex;
    sqlite3* mDb = nullptr;
    std::map<const char*, sqlite3_stmt*> mStatements;
    int64_t mAchievedSeq = 0;
};

} // namespace server
