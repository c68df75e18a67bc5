#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "data/net/ReplyCode.h"
#include "server/ServerStore.h"
#include <string>
#include <string_view>

namespace server {

class ReplayCache;
class SessionTable;

/// The protocol of the peer without the HTTP around it: checks a request body (envelope, signature,
/// timestamp, maintenance, session) and runs its command against the store. Safe to call from many threads.
class CommandHandler {
public:
    /// Reply codes the peer writes into "code", the ones the game reads.
    using enum ReplyCode::Code;

    /// Receives one line per request; lines never hold the key or a whole device id.
    using LogSink = std::function<void(const std::string& line)>;

    CommandHandler(ServerStore& store, SessionTable& sessions, ReplayCache& replies, std::string signKey,
                   int64_t timestampWindow);

    /// Largest SYSLOG entry (its data, compact JSON); larger ones get 413.
    static constexpr std::size_t kMaxLogEntryBytes = 4096;
    /// Log volume one player keeps per day (the last 24 h): past it the oldest entries go.
    static constexpr std::size_t kMaxLogBytesPerDay = 64u * 1024u;

    /// Takes the reply text of one request.
    using Answer = std::function<void(std::string reply)>;

    /// Answers one request body with a JSON reply text, given to answer exactly once: at once, on
    /// the caller's thread, for what needs no write (a query, a refusal, a repeat), and otherwise
    /// on the store's writing thread once the request's commit returned, so that no thread of the
    /// caller waits for the disk. The body is read before this returns. Never throws. A signed
    /// request seen before (the same signature) gets the reply of the first and changes nothing.
    /// `address` is the client's (for the new-player quota; "" counts as one address).
    void Handle(std::string_view body, const std::string& address, Answer answer);
    /// Handle, waiting for the answer: for callers that have a thread to spare.
    std::string Handle(std::string_view body, const std::string& address = {});

    /// New players one address may make per hour (a LOGIN of an unknown device); past it such a
    /// LOGIN gets 429. 0: no limit.
    void SetNewPlayersPerAddressPerHour(int count) { mNewPlayersPerHour = count; }

    /// Answers every command with 206 while on.
    void SetMaintenance(bool on) { mMaintenance = on; }
    /// Seconds added to the peer's clock: what the time queries report and timestamps are checked against.
    void SetClockOffset(int64_t seconds) { mClockOffset = seconds; }
    /// Real seconds since 1970-01-01 00:00:00 UTC.
    static int64_t RealNow();
    /// The reported server clock: the real clock plus the offset.
    int64_t ServerNow() const { return RealNow() + mClockOffset.load(); }
    /// Sets where request lines go; none by default.
    void SetLog(LogSink sink) { mLog = std::move(sink); }

    /// A reply {"code", "msg"} for a failure.
    static std::string ErrorBody(int code, const std::string& message);
    /// The refusal of a timestamp outside the window: {"code": 403, "msg", "data": {"serverTime"}}
    /// with the peer's clock in whole seconds since 1970, as its time queries give it.
    static std::string StaleTimestampBody(int64_t serverNow);
    /// The last four characters of a device id, the most any log line shows.
    static std::string DeviceTail(const std::string& device);

    /// One checked request on its way to its command.
    struct Request;

    /// Commands that change nothing (the clock, a board, the calendar).
    static bool IsQuery(const std::string& op);
    /// Every command the peer knows.
    static bool IsCommand(const std::string& op);

private:
    using Shared = std::shared_ptr<Request>;
    /// The checks before a command; a request to dispatch, or null with the reply already made.
    Shared Check(std::string_view body, const std::string& address, std::string& reply);
    // Each command answers once; one that writes goes on in the second part (Created for Create,
    // ...) with what the store tells once the write's commit returned.
    void Dispatch(const Shared& request, Answer answer);
    void Login(const Shared& request, Answer answer);
    std::string LoggedIn(Request& request, const ServerStore::Login& login);
    void Create(const Shared& request, Answer answer);
    std::string Created(Request& request, const ServerStore::WriteResult& result);
    void Upload(const Shared& request, Answer answer);
    std::string Uploaded(Request& request, const ServerStore::WriteResult& result);
    void UpdateRank(const Shared& request, Answer answer);
    std::string RankStored(Request& request, const bool& stored);
    void GetRank(const Shared& request, Answer answer);
    void GetSignIn(const Shared& request, Answer answer);
    void SysLog(const Shared& request, Answer answer);
    std::string LogStored(Request& request, const bool& stored);
    void GetServerTime(const Shared& request, Answer answer);
    /// The store's callback of a write: after(request, what the store told) makes the reply; a
    /// throw answers 500.
    template <typename T>
    ServerStore::Then<T> After(const Shared& request, Answer answer,
                               std::string (CommandHandler::*after)(Request&, const T&));
    bool TakeNewPlayer(const std::string& address, int64_t now);
    /// True when the address may make a new player now (nothing is taken).
    bool HasNewPlayer(const std::string& address, int64_t now);
    static std::string LoginBody(const ServerStore::Player& player, const std::string& token);
    void Log(const Request& request, int code, const std::string& note = {}) const;

    ServerStore& mStore;
    SessionTable& mSessions;
    ReplayCache& mReplies;
    std::string mSignKey;
    int64_t mWindow;
    std::atomic<bool> mMaintenance{false};
    std::atomic<int64_t> mClockOffset{0};
    std::atomic<int> mNewPlayersPerHour{1000};
    // Per address: new players allowed still (a bucket refilled at the hourly rate) and when it was filled.
    std::mutex mQuotaMutex;
    std::unordered_map<std::string, std::pair<double, int64_t>> mNewPlayerQuota;
    LogSink mLog;
};

}  // namespace server
