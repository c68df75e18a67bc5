#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace server {

/// The game-server peer: signed JSON commands on one POST endpoint, the remote switch file under
/// the configuration root, SQLite storage. Listens on 127.0.0.1 only. Start it in-process in tests.
class GameServer {
public:
    /// How to run the peer.
    struct Options {
        /// Port on 127.0.0.1; 0 picks a free one (read it back with port()).
        int port = 0;
        /// SQLite database file; empty keeps everything in memory.
        std::string dbPath;
        /// Shared signing key: 32 lower-case hex digits.
        std::string signKey;
        /// Path of the API endpoint, from the configured server address.
        std::string apiPath = "/server/";
        /// Path of the configuration root ("/web/"); empty serves no switch file.
        std::string configRootPath = "/web/";
        /// JSON object whose keys override the default remote switches; empty or missing means defaults.
        std::string switchesPath;
        /// Every command answers 206 while set.
        bool maintenance = false;
        /// Added to the server clock that GET_SERVER_TIME and GET_SIGNIN report and that request
        /// timestamps are checked against.
        int64_t clockOffsetSeconds = 0;
        /// Largest accepted distance between a request's timestamp and the server clock.
        int64_t timestampWindowSeconds = 300;
        /// Largest accepted request body.
        std::size_t maxBodyBytes = 8u * 1024u * 1024u;
        /// New players (LOGINs of unknown devices) one address may make per hour, at most this many
        /// at once; past it such a LOGIN gets 429. 0: no limit.
        int newPlayersPerAddressPerHour = 1000;
        /// A request's header must be complete this long after the connection opened (or after
        /// the idle time that follows a reply on a kept-alive connection), whatever bytes arrive.
        std::chrono::milliseconds headerTime{10000};
        /// A request's body must be complete this long after its header, whatever bytes arrive.
        std::chrono::milliseconds bodyTime{30000};
        /// A body must bring this many bytes of data (its chunk framing not counted) for every
        /// second past bodyRateGrace after its header, or its connection is closed. 0: no such rule.
        std::size_t minBodyBytesPerSecond = 64u * 1024u;
        std::chrono::milliseconds bodyRateGrace{2000};
        /// Silence allowed on a connection until its request is complete.
        unsigned requestSilenceSeconds = 5;
        /// Connection slots; 0 for the peer's own count (4000, fewer where the process may open
        /// fewer descriptors). A test may ask for fewer; never more than that count.
        std::size_t connectionSlots = 0;
        /// Bytes of bodies being received, all connections together: past it a growing body is
        /// refused or another gives way, so unfinished bodies cannot take the machine's memory.
        std::size_t bodiesInFlightBytes = 32u * 1024u * 1024u;
        /// Replies kept for repeated requests, all players together.
        std::size_t replyCacheBytes = 128u * 1024u * 1024u;
        /// Event-loop threads; each serves many connections at once. A request that writes waits for
        /// its commit with its connection suspended, holding no thread.
        int threads = 32;
        /// Writes one line per request to stderr (never the key, never a whole device id).
        bool log = false;
    };

    GameServer();
    ~GameServer();
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    /// Opens the database, binds 127.0.0.1 and starts serving; false with LastError() on failure.
    bool Start(const Options& options);
    /// Stops serving and waits for the workers; safe to call twice.
    void Stop();
    /// True between a successful Start and Stop.
    bool IsRunning() const;
    /// The bound port, 0 when not running.
    int port() const;
    /// Why the last Start failed.
    std::string LastError() const;
    /// "http://127.0.0.1:<port><apiPath>".
    std::string ApiUrl() const;
    /// "http://127.0.0.1:<port><configRootPath>", empty when no configuration root is served.
    std::string ConfigRootUrl() const;

    /// Switches maintenance on or off while running.
    void SetMaintenance(bool on);
    /// Moves the server clock (sign-in calendar tests): what the time queries report and what
    /// request timestamps are checked against.
    void SetClockOffset(std::chrono::seconds offset);
    /// The server clock: seconds since 1970-01-01 00:00:00 UTC plus the offset.
    int64_t ServerNow() const;
    /// Serves this exact text as the remote switch file until the next Start (it need not be valid JSON).
    void SetSwitchesText(const std::string& text);
    /// Marks the stored record of a device as trusted or not ("isDataOk"); false for an unknown device.
    bool SetPlayerDataOk(const std::string& deviceId, bool ok);
    /// The stored record of a device as compact JSON; empty optional for an unknown device.
    std::optional<std::string> PlayerRecordJson(const std::string& deviceId) const;
    /// The device's stored best on a leaderboard (rank type 1 or 2); empty when it has none.
    std::optional<int64_t> RankScore(const std::string& deviceId, int rankType) const;
    /// Forgets every login token, so the next request of each client gets 205.
    void DropSessions();
    /// Number of analytics logs stored.
    int64_t LogCount() const;
    /// The newest stored analytics log as compact JSON, empty when there is none.
    std::string LastLogJson() const;

private:
    struct Impl;
    std::unique_ptr<Impl> mImpl;
};

}  // namespace server
