#include "server/GameServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <sys/ioctl.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>
#include <unordered_map>

#include <malloc.h>
#include <microhttpd.h>
#include <nlohmann/json.hpp>

#include "server/Canonical.h"
#include "server/CommandHandler.h"
#include "server/ReplayCache.h"
#include "server/RequestSigner.h"
#include "server/ServerStore.h"
#include "server/SessionTable.h"

namespace server {

namespace {

constexpr const char* kJsonType = "application/json; charset=utf-8";
constexpr const char* kHost = "127.0.0.1";
// A kept-alive connection that sends nothing for this long after a reply is closed. Slow or idle
// connections only cost a slot in the event loop, never a thread, so a generous value keeps the
// game's kept-alive link.
constexpr unsigned kIdleTimeoutSeconds = 15;
// Connections served at once; past this new ones wait in the listen queue.
constexpr unsigned kConnectionLimit = 4000;
// Connections one address may hold: a 128th of the slots, so that 64 addresses at their share hold
// half of them and leave the rest to everyone else.
constexpr unsigned kConnectionsPerAddress = kConnectionLimit / 128;
// Bodies being received, all connections together: past it a growing body is refused, so many
// unfinished large bodies cannot take the memory of the machine.
constexpr std::size_t kBodiesInFlightBytes = 32u * 1024u * 1024u;
// Half of it is kept for the first bytes of each address's bodies, a 128th of that half each (the
// game's requests are mostly a few KiB): 64 addresses at their part hold half of the reserve,
// whatever bodies fill the other half.
constexpr std::size_t kBodyReserveDivisor = 2;
constexpr std::size_t kAddressReserveDivisor = 128;
// What one address may hold of it all: a 64th, or one largest body when that is more.
constexpr std::size_t kAddressShareDivisor = 64;
constexpr unsigned kListenBacklog = 4096;
// A body past this size (the game's largest is a whole record, under 1 MiB) is handled alone.
constexpr std::size_t kLargeBody = 1024u * 1024u;
// Room for the request line and headers of one request (the game's are a few hundred bytes).
constexpr std::size_t kConnectionMemory = 64u * 1024u;

// The switch values served when no file gives others; the same as the game's own defaults.
nlohmann::ordered_json DefaultSwitches()
{
    nlohmann::ordered_json switches;
    switches["disableAd"] = false;
    switches["enableRoulette"] = true;
    switches["autoClickPlayAd"] = true;
    switches["autoClickPlayAdCount"] = 3;
    switches["autoClickPlayAdMinLevel"] = 3;
    return switches;
}

// "<root>config/(android|ios|dev)-<name>.json": the remote switch files the game asks for.
bool IsSwitchFilePath(std::string_view path, std::string_view root)
{
    if (root.empty() || path.substr(0, root.size()) != root) {
        return false;
    }
    std::string_view rest = path.substr(root.size());
    constexpr std::string_view kDir = "config/";
    if (rest.substr(0, kDir.size()) != kDir) {
        return false;
    }
    rest.remove_prefix(kDir.size());
    bool prefixed = false;
    for (std::string_view prefix : {"android-", "ios-", "dev-"}) {
        if (rest.substr(0, prefix.size()) == prefix) {
            rest.remove_prefix(prefix.size());
            prefixed = true;
            break;
        }
    }
    constexpr std::string_view kExt = ".json";
    if (!prefixed || rest.size() <= kExt.size() || rest.substr(rest.size() - kExt.size()) != kExt) {
        return false;
    }
    return rest.find('/') == std::string_view::npos;
}

std::string StatusMessage(int status)
{
    switch (status) {
    case MHD_HTTP_BAD_REQUEST:
        return "bad request";
    case MHD_HTTP_NOT_FOUND:
        return "not found";
    case MHD_HTTP_METHOD_NOT_ALLOWED:
        return "method not allowed";
    case MHD_HTTP_CONTENT_TOO_LARGE:
        return "request body too large";
    case MHD_HTTP_SERVICE_UNAVAILABLE:
        return "busy: send again";
    default:
        return "HTTP status " + std::to_string(status);
    }
}

using Clock = std::chrono::steady_clock;

struct FramingCount {
    int lengths = 0;
    std::string firstLength;
    bool differing = false;
    bool transferEncoding = false;
};

MHD_Result CountFraming(void* cls, MHD_ValueKind, const char* key, const char* value)
{
    auto& count = *static_cast<FramingCount*>(cls);
    if (key == nullptr) {
        return MHD_YES;
    }
    if (strcasecmp(key, MHD_HTTP_HEADER_CONTENT_LENGTH) == 0) {
        const std::string text = value != nullptr ? value : "";
        if (count.lengths++ == 0) {
            count.firstLength = text;
        } else if (text != count.firstLength) {
            count.differing = true;
        }
    } else if (strcasecmp(key, MHD_HTTP_HEADER_TRANSFER_ENCODING) == 0) {
        count.transferEncoding = true;
    }
    return MHD_YES;
}

/// A request whose length two readers could see differently (RFC 9112 section 6.3): two different
/// Content-Length values, or Content-Length beside Transfer-Encoding.
bool IsAmbiguousFraming(MHD_Connection* connection)
{
    FramingCount count;
    MHD_get_connection_values(connection, MHD_HEADER_KIND, &CountFraming, &count);
    return count.differing || (count.lengths > 0 && count.transferEncoding);
}

} // namespace

// The bytes of bodies being received, all together and by address. What each address holds up to
// its part of the reserve comes from the reserve, what it holds beyond from the rest; so bodies
// that fill the rest (each address up to its share) never take the first bytes of another's.
class BodyBudget {
public:
    void Reset(std::size_t total, std::size_t reserve, std::size_t reservePerAddress, std::size_t perAddress)
    {
        std::lock_guard lock(mMutex);
        mReserve = reserve;
        mOpen = total - reserve;
        mReservePerAddress = reservePerAddress;
        mPerAddress = perAddress;
        mReserveHeld = 0;
        mOpenHeld = 0;
        mByAddress.clear();
    }
    // False when the bytes would pass the address's share, or its part of the reserve and then what
    // is left of the rest.
    bool Take(const std::string& address, std::size_t bytes)
    {
        std::lock_guard lock(mMutex);
        const auto found = mByAddress.find(address);
        const std::size_t mine = found != mByAddress.end() ? found->second : 0;
        const std::size_t after = mine + bytes;
        const std::size_t fromReserve = ReservePart(after) - ReservePart(mine);
        const std::size_t fromOpen = (after - ReservePart(after)) - (mine - ReservePart(mine));
        if (after > mPerAddress || mReserveHeld + fromReserve > mReserve || mOpenHeld + fromOpen > mOpen) {
            return false;
        }
        mReserveHeld += fromReserve;
        mOpenHeld += fromOpen;
        mByAddress[address] = after;
        return true;
    }
    void Give(const std::string& address, std::size_t bytes)
    {
        std::lock_guard lock(mMutex);
        const auto found = mByAddress.find(address);
        if (found == mByAddress.end()) {
            return;
        }
        const std::size_t mine = found->second;
        const std::size_t after = mine - std::min(mine, bytes);
        mReserveHeld -= std::min(mReserveHeld, ReservePart(mine) - ReservePart(after));
        mOpenHeld -= std::min(mOpenHeld, (mine - ReservePart(mine)) - (after - ReservePart(after)));
        if (after == 0) {
            mByAddress.erase(found);
        } else {
            found->second = after;
        }
    }

private:
    std::size_t ReservePart(std::size_t held) const { return std::min(held, mReservePerAddress); }

    std::mutex mMutex;
    std::size_t mReserve = 0;
    std::size_t mOpen = 0;
    std::size_t mReservePerAddress = 0;
    std::size_t mPerAddress = 0;
    std::size_t mReserveHeld = 0;
    std::size_t mOpenHeld = 0;
    std::unordered_map<std::string, std::size_t> mByAddress;
};

// One request in flight on a connection: what it asks for and its body so far.
struct PendingRequest {
    enum class Kind { Api, Switches, NotFound };
    Kind kind = Kind::Api;
    std::string body;
    std::string address;
    BodyBudget* budget = nullptr;
    // Grew past the cap (413), or past what the bodies in flight leave this address (503): the rest
    // is read past and answered so.
    unsigned refusal = 0;

    ~PendingRequest() { Release(); }

    // Gives the body's bytes back to the budget.
    void Release()
    {
        if (budget != nullptr) {
            budget->Give(address, body.size());
            budget = nullptr;
        }
        std::string().swap(body);
    }
};

// Every open connection with the time its request must be complete by, closed from a timer when
// that passes whatever bytes keep it busy (a byte dripped into a header line or a chunk-size line
// resets the silence allowance, and the latter never even reaches the request handler); and a body
// whose data arrives slower than the minimum rate, after its first moments, is closed too.
class Deadlines {
public:
    void Open(MHD_Connection* connection, int fd, Clock::time_point until)
    {
        std::lock_guard lock(mMutex);
        Entry entry;
        entry.fd = fd;
        entry.until = until;
        mOpen[connection] = entry;
    }
    // Sets the time; a body is no longer being received.
    void Set(MHD_Connection* connection, Clock::time_point until)
    {
        std::lock_guard lock(mMutex);
        const auto found = mOpen.find(connection);
        if (found != mOpen.end()) {
            found->second.until = until;
            found->second.inBody = false;
        }
    }
    // The header is in: the body has until `until`, and its data is timed from now.
    void StartBody(MHD_Connection* connection, Clock::time_point now, Clock::time_point until)
    {
        std::lock_guard lock(mMutex);
        const auto found = mOpen.find(connection);
        if (found != mOpen.end()) {
            found->second.until = until;
            found->second.inBody = true;
            found->second.bodySince = now;
            found->second.bodyBytes = 0;
        }
    }
    // Bytes of the body's data (not its chunk framing) have arrived.
    void BodyData(MHD_Connection* connection, std::size_t bytes)
    {
        std::lock_guard lock(mMutex);
        const auto found = mOpen.find(connection);
        if (found != mOpen.end()) {
            found->second.bodyBytes += bytes;
        }
    }
    // A body must have brought at least bytesPerSecond for every second past `grace`.
    void SetMinimumRate(std::size_t bytesPerSecond, std::chrono::milliseconds grace)
    {
        std::lock_guard lock(mMutex);
        mBytesPerSecond = bytesPerSecond;
        mGrace = grace;
    }
    void Close(MHD_Connection* connection)
    {
        std::lock_guard lock(mMutex);
        mOpen.erase(connection);
    }
    // Ends every connection past its time or its body's rate: its socket is shut, and the event
    // loop closes it as one the client ended. Under the lock, so a socket is never shut after the
    // loop closed it.
    void Expire(Clock::time_point now)
    {
        std::lock_guard lock(mMutex);
        for (auto& [connection, entry] : mOpen) {
            if (entry.until <= now || (entry.inBody && TooSlow(entry, now))) {
                ::shutdown(entry.fd, SHUT_RDWR);
                entry.until = Clock::time_point::max();
                entry.inBody = false;
            }
        }
    }
    void Clear()
    {
        std::lock_guard lock(mMutex);
        mOpen.clear();
    }

private:
    struct Entry {
        int fd = -1;
        Clock::time_point until;
        bool inBody = false;
        Clock::time_point bodySince;
        std::size_t bodyBytes = 0;
    };

    bool TooSlow(const Entry& entry, Clock::time_point now) const
    {
        if (mBytesPerSecond == 0 || now - entry.bodySince <= mGrace) {
            return false;
        }
        const double seconds = std::chrono::duration<double>(now - entry.bodySince - mGrace).count();
        const double needed = seconds * static_cast<double>(mBytesPerSecond);
        if (static_cast<double>(entry.bodyBytes) >= needed) {
            return false;
        }
        // Data already here but not yet read counts: its event thread may be busy with another
        // request (what waits may hold some framing too, a few bytes).
        int waiting = 0;
        if (::ioctl(entry.fd, FIONREAD, &waiting) != 0 || waiting < 0) {
            waiting = 0;
        }
        return static_cast<double>(entry.bodyBytes + static_cast<std::size_t>(waiting)) < needed;
    }

    std::mutex mMutex;
    std::unordered_map<MHD_Connection*, Entry> mOpen;
    std::size_t mBytesPerSecond = 0;
    std::chrono::milliseconds mGrace{0};
};

struct GameServer::Impl {
    Options options;
    ServerStore store;
    SessionTable sessions;
    ReplayCache replies;
    std::unique_ptr<CommandHandler> handler;
    MHD_Daemon* daemon = nullptr;
    std::atomic<bool> running{false};
    std::atomic<int> port{0};
    std::atomic<bool> maintenance{false};
    std::atomic<int64_t> clockOffset{0};
    std::string lastError;
    BodyBudget bodies;
    std::mutex largeBodyMutex;
    Deadlines deadlines;
    std::thread timer;
    std::mutex timerMutex;
    std::condition_variable timerWake;
    bool timerStop = false;
    mutable std::mutex switchesMutex;
    std::string switchesText;
    std::mutex logMutex;

    bool Fail(const std::string& error)
    {
        lastError = error;
        handler.reset();
        store.Close();
        return false;
    }

    bool LoadSwitches(std::string& error)
    {
        nlohmann::ordered_json switches = DefaultSwitches();
        if (!options.switchesPath.empty()) {
            std::ifstream in(options.switchesPath, std::ios::binary);
            if (in) {
                std::ostringstream text;
                text << in.rdbuf();
                bool tooDeep = false;
                const nlohmann::ordered_json::parser_callback_t depthLimit =
                    [&tooDeep](int depth, nlohmann::ordered_json::parse_event_t, nlohmann::ordered_json&) {
                        tooDeep = tooDeep || depth > static_cast<int>(Canonical::kMaxDepth);
                        return !tooDeep;
                    };
                const auto file = nlohmann::ordered_json::parse(text.str(), depthLimit, false);
                if (tooDeep || file.is_discarded() || !file.is_object()) {
                    error = "switch file is not a JSON object: " + options.switchesPath;
                    return false;
                }
                for (const auto& [key, value] : file.items()) {
                    switches[key] = value;
                }
            }
        }
        std::lock_guard lock(switchesMutex);
        switchesText = switches.dump();
        return true;
    }

    void Log(const std::string& line)
    {
        std::lock_guard lock(logMutex);
        std::fprintf(stderr, "[server] %s\n", line.c_str());
    }

    static MHD_Result Reply(MHD_Connection* connection, unsigned status, const std::string& body)
    {
        // Answered: a kept-alive connection may now wait the normal idle time for its next request.
        MHD_set_connection_option(connection, MHD_CONNECTION_OPTION_TIMEOUT, kIdleTimeoutSeconds);
        MHD_Response* response =
            MHD_create_response_from_buffer(body.size(), const_cast<char*>(body.data()), MHD_RESPMEM_MUST_COPY);
        if (response == nullptr) {
            return MHD_NO;
        }
        MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, kJsonType);
        const MHD_Result queued = MHD_queue_response(connection, status, response);
        MHD_destroy_response(response);
        return queued;
    }

    static std::string ClientAddress(MHD_Connection* connection)
    {
        const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
        if (info == nullptr || info->client_addr == nullptr || info->client_addr->sa_family != AF_INET) {
            return {};
        }
        char text[INET_ADDRSTRLEN] = {};
        const auto* in = reinterpret_cast<const sockaddr_in*>(info->client_addr);
        return inet_ntop(AF_INET, &in->sin_addr, text, sizeof(text)) != nullptr ? std::string(text) : std::string();
    }

    static MHD_Result ReplyAndClose(MHD_Connection* connection, unsigned status)
    {
        const std::string body = CommandHandler::ErrorBody(static_cast<int>(status), StatusMessage(static_cast<int>(status)));
        MHD_Response* response =
            MHD_create_response_from_buffer(body.size(), const_cast<char*>(body.data()), MHD_RESPMEM_MUST_COPY);
        if (response == nullptr) {
            return MHD_NO;
        }
        MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, kJsonType);
        MHD_add_response_header(response, MHD_HTTP_HEADER_CONNECTION, "close");
        const MHD_Result queued = MHD_queue_response(connection, status, response);
        MHD_destroy_response(response);
        return queued;
    }

    static MHD_Result ReplyError(MHD_Connection* connection, unsigned status)
    {
        return Reply(connection, status, CommandHandler::ErrorBody(static_cast<int>(status), StatusMessage(static_cast<int>(status))));
    }

    bool IsApiPath(std::string_view path) const
    {
        const std::string_view api = options.apiPath.empty() ? std::string_view("/") : std::string_view(options.apiPath);
        if (path == api) {
            return true;
        }
        return api.size() > 1 && api.back() == '/' && path == api.substr(0, api.size() - 1);
    }

    // Called by the event loop: once when the headers are in, once per piece of body, once at the end.
    MHD_Result Answer(MHD_Connection* connection, const char* url, const char* method, const char* uploadData,
                      size_t* uploadSize, void** state)
    {
        const std::string_view path(url != nullptr ? url : "");
        const bool isPost = std::strcmp(method, MHD_HTTP_METHOD_POST) == 0;
        if (*state == nullptr) {
            auto pending = std::make_unique<PendingRequest>();
            // The header is in: the body has its time from now, and its rate. Until the reply the
            // connection keeps the short silence allowance, so one whose client went away goes soon.
            const auto now = Clock::now();
            deadlines.StartBody(connection, now, now + options.bodyTime);
            if (IsAmbiguousFraming(connection)) {
                // The body cannot be told from the next request: refuse it, and end the connection.
                return ReplyAndClose(connection, MHD_HTTP_BAD_REQUEST);
            }
            if (isPost && IsApiPath(path)) {
                // A declared length over the cap is refused before any of the body is read.
                const char* length = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_LENGTH);
                if (length != nullptr && std::strtoull(length, nullptr, 10) > options.maxBodyBytes) {
                    return ReplyError(connection, MHD_HTTP_CONTENT_TOO_LARGE);
                }
            } else {
                pending->kind = std::strcmp(method, MHD_HTTP_METHOD_GET) == 0 && IsSwitchFilePath(path, options.configRootPath)
                                    ? PendingRequest::Kind::Switches
                                    : PendingRequest::Kind::NotFound;
                // A body nobody reads is not waited for: answer now (the connection closes after it).
                const char* length = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_LENGTH);
                const bool hasBody = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_TRANSFER_ENCODING) != nullptr ||
                                     (length != nullptr && std::strtoull(length, nullptr, 10) > 0);
                if (hasBody) {
                    return pending->kind == PendingRequest::Kind::Switches ? ReplySwitches(connection)
                                                                           : ReplyError(connection, MHD_HTTP_NOT_FOUND);
                }
            }
            // Answered at the last call, once the request is complete, so the connection stays open.
            *state = pending.release();
            return MHD_YES;
        }
        auto* pending = static_cast<PendingRequest*>(*state);
        if (pending->kind == PendingRequest::Kind::Switches) {
            return ReplySwitches(connection);
        }
        if (pending->kind == PendingRequest::Kind::NotFound) {
            return ReplyError(connection, MHD_HTTP_NOT_FOUND);
        }
        if (*uploadSize != 0) {
            deadlines.BodyData(connection, *uploadSize);
            if (pending->refusal == 0 && pending->body.size() + *uploadSize > options.maxBodyBytes) {
                // A body without a declared length grew past the cap.
                pending->refusal = MHD_HTTP_CONTENT_TOO_LARGE;
            }
            if (pending->refusal == 0) {
                if (pending->budget == nullptr) {
                    pending->address = ClientAddress(connection);
                }
                if (bodies.Take(pending->address, *uploadSize)) {
                    pending->budget = &bodies;
                    pending->body.append(uploadData, *uploadSize);
                    *uploadSize = 0;
                    return MHD_YES;
                }
                // Past its address's share of the bodies in flight, or past its part of the
                // reserve when the rest is taken: busy.
                pending->refusal = MHD_HTTP_SERVICE_UNAVAILABLE;
            }
            // What it held is let go and the rest is read past (within the request's time and
            // rate), so that the client, still writing, reads its answer as for a declared length.
            pending->Release();
            *uploadSize = 0;
            return MHD_YES;
        }
        if (pending->refusal != 0) {
            return ReplyAndClose(connection, pending->refusal);
        }
        // Answered now: the reply is not timed.
        deadlines.Set(connection, Clock::time_point::max());
        try {
            // A large body costs tens of bytes per value it holds while it is checked: one at a
            // time, so that a few at once cannot add up.
            if (pending->body.size() <= kLargeBody) {
                return Reply(connection, MHD_HTTP_OK, handler->Handle(pending->body, ClientAddress(connection)));
            }
            std::string reply;
            {
                // Waiting here would hold an event thread and every connection it serves: a body
                // that finds another in hand is sent back to be sent again (no game body is this big).
                std::unique_lock large(largeBodyMutex, std::try_to_lock);
                if (!large.owns_lock()) {
                    return Reply(connection, MHD_HTTP_SERVICE_UNAVAILABLE,
                                 CommandHandler::ErrorBody(CommandHandler::kBusy, "busy: send again"));
                }
                reply = handler->Handle(pending->body, ClientAddress(connection));
                // Each worker thread allocates from a heap of its own, which keeps what it freed:
                // without this, large bodies handled in turn by different workers would each
                // leave their whole cost behind.
                malloc_trim(0);
            }
            return Reply(connection, MHD_HTTP_OK, reply);
        } catch (const std::exception&) {
            return Reply(connection, MHD_HTTP_INTERNAL_SERVER_ERROR,
                         CommandHandler::ErrorBody(CommandHandler::kServerError, "server error"));
        }
    }

    MHD_Result ReplySwitches(MHD_Connection* connection)
    {
        std::string text;
        {
            std::lock_guard lock(switchesMutex);
            text = switchesText;
        }
        return Reply(connection, MHD_HTTP_OK, text);
    }

    static MHD_Result OnRequest(void* cls, MHD_Connection* connection, const char* url, const char* method,
                                const char*, const char* uploadData, size_t* uploadSize, void** state)
    {
        return static_cast<Impl*>(cls)->Answer(connection, url, method, uploadData, uploadSize, state);
    }

    static void OnCompleted(void* cls, MHD_Connection* connection, void** state, MHD_RequestTerminationCode)
    {
        delete static_cast<PendingRequest*>(*state);
        *state = nullptr;
        // A kept-alive connection may idle, then its next header has its time.
        Impl& impl = *static_cast<Impl*>(cls);
        impl.deadlines.Set(connection, Clock::now() + std::chrono::seconds(kIdleTimeoutSeconds) + impl.options.headerTime);
    }

    static void OnConnection(void* cls, MHD_Connection* connection, void**, MHD_ConnectionNotificationCode code)
    {
        Impl& impl = *static_cast<Impl*>(cls);
        if (code == MHD_CONNECTION_NOTIFY_STARTED) {
            const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
            if (info != nullptr) {
                impl.deadlines.Open(connection, info->connect_fd, Clock::now() + impl.options.headerTime);
            }
        } else {
            impl.deadlines.Close(connection);
        }
    }

    void RunTimer()
    {
        // A tenth of the shorter time: a request is closed at most that late.
        const auto tick = std::clamp<std::chrono::milliseconds>(std::min(options.headerTime, options.bodyTime) / 10,
                                                                std::chrono::milliseconds(10), std::chrono::seconds(1));
        std::unique_lock lock(timerMutex);
        while (!timerStop) {
            timerWake.wait_for(lock, tick);
            deadlines.Expire(Clock::now());
        }
    }
};

GameServer::GameServer() : mImpl(std::make_unique<Impl>()) {}

GameServer::~GameServer()
{
    Stop();
}

bool GameServer::Start(const Options& options)
{
    Impl& impl = *mImpl;
    if (impl.running) {
        impl.lastError = "already running";
        return false;
    }
    impl.options = options;
    if (!RequestSigner::IsLowerHex(options.signKey, 32)) {
        return impl.Fail("the signing key must be 32 lower-case hex digits");
    }
    if (options.threads < 1 || options.port < 0 || options.port > 65535) {
        return impl.Fail("bad thread count or port");
    }
    std::string error;
    if (!impl.LoadSwitches(error)) {
        return impl.Fail(error);
    }
    if (!impl.store.Open(options.dbPath, &error)) {
        return impl.Fail(error);
    }
    impl.sessions.Clear();
    impl.maintenance = options.maintenance;
    impl.clockOffset = options.clockOffsetSeconds;
    impl.replies.Reset(options.replyCacheBytes);
    impl.bodies.Reset(kBodiesInFlightBytes, kBodiesInFlightBytes / kBodyReserveDivisor,
                      kBodiesInFlightBytes / kBodyReserveDivisor / kAddressReserveDivisor,
                      std::max(kBodiesInFlightBytes / kAddressShareDivisor, options.maxBodyBytes));
    impl.deadlines.Clear();
    impl.deadlines.SetMinimumRate(options.minBodyBytesPerSecond, options.bodyRateGrace);
    impl.handler = std::make_unique<CommandHandler>(impl.store, impl.sessions, impl.replies, options.signKey,
                                                    options.timestampWindowSeconds);
    impl.handler->SetMaintenance(impl.maintenance);
    impl.handler->SetNewPlayersPerAddressPerHour(options.newPlayersPerAddressPerHour);
    impl.handler->SetClockOffset(impl.clockOffset);
    if (options.log) {
        impl.handler->SetLog([&impl](const std::string& line) { impl.Log(line); });
    }

    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(options.port));
    inet_pton(AF_INET, kHost, &address.sin_addr);
    // One event loop (epoll) per pool thread: a connection costs a slot, not a thread, so slow or
    // idle clients cannot take the workers away from the others.
    const unsigned flags = MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_EPOLL;
    impl.daemon = MHD_start_daemon(
        flags, static_cast<uint16_t>(options.port), nullptr, nullptr, &Impl::OnRequest, &impl,
        MHD_OPTION_SOCK_ADDR, reinterpret_cast<const sockaddr*>(&address),
        MHD_OPTION_THREAD_POOL_SIZE, static_cast<unsigned>(options.threads),
        MHD_OPTION_CONNECTION_LIMIT, kConnectionLimit,
        MHD_OPTION_PER_IP_CONNECTION_LIMIT, kConnectionsPerAddress,
        MHD_OPTION_CONNECTION_TIMEOUT, options.requestSilenceSeconds,
        MHD_OPTION_LISTEN_BACKLOG_SIZE, kListenBacklog,
        MHD_OPTION_CONNECTION_MEMORY_LIMIT, kConnectionMemory,
        MHD_OPTION_NOTIFY_COMPLETED, &Impl::OnCompleted, &impl,
        MHD_OPTION_NOTIFY_CONNECTION, &Impl::OnConnection, &impl,
        MHD_OPTION_END);
    if (impl.daemon == nullptr) {
        return impl.Fail("cannot listen on " + std::string(kHost) + ":" + std::to_string(options.port));
    }
    impl.timerStop = false;
    impl.timer = std::thread([&impl] { impl.RunTimer(); });
    const MHD_DaemonInfo* info = MHD_get_daemon_info(impl.daemon, MHD_DAEMON_INFO_BIND_PORT);
    impl.port = info != nullptr ? info->port : options.port;
    impl.running = true;
    if (options.log) {
        impl.Log("listening on " + ApiUrl());
    }
    return true;
}

void GameServer::Stop()
{
    Impl& impl = *mImpl;
    if (!impl.running.exchange(false)) {
        return;
    }
    {
        std::lock_guard lock(impl.timerMutex);
        impl.timerStop = true;
    }
    impl.timerWake.notify_all();
    impl.timer.join();
    MHD_stop_daemon(impl.daemon);
    impl.daemon = nullptr;
    impl.deadlines.Clear();
    impl.replies.Clear();  // its rebuilds point into the handler
    impl.handler.reset();
    impl.store.Close();
    impl.sessions.Clear();
    impl.port = 0;
}

bool GameServer::IsRunning() const
{
    return mImpl->running;
}

int GameServer::port() const
{
    return mImpl->port;
}

std::string GameServer::LastError() const
{
    return mImpl->lastError;
}

std::string GameServer::ApiUrl() const
{
    return "http://" + std::string(kHost) + ":" + std::to_string(port()) + mImpl->options.apiPath;
}

std::string GameServer::ConfigRootUrl() const
{
    if (mImpl->options.configRootPath.empty()) {
        return {};
    }
    return "http://" + std::string(kHost) + ":" + std::to_string(port()) + mImpl->options.configRootPath;
}

void GameServer::SetMaintenance(bool on)
{
    mImpl->maintenance = on;
    if (mImpl->handler) {
        mImpl->handler->SetMaintenance(on);
    }
}

void GameServer::SetClockOffset(std::chrono::seconds offset)
{
    mImpl->clockOffset = offset.count();
    if (mImpl->handler) {
        mImpl->handler->SetClockOffset(offset.count());
    }
}

int64_t GameServer::ServerNow() const
{
    return CommandHandler::RealNow() + mImpl->clockOffset.load();
}

void GameServer::SetSwitchesText(const std::string& text)
{
    std::lock_guard lock(mImpl->switchesMutex);
    mImpl->switchesText = text;
}

bool GameServer::SetPlayerDataOk(const std::string& deviceId, bool ok)
{
    return mImpl->store.SetDataOk(deviceId, ok);
}

std::optional<std::string> GameServer::PlayerRecordJson(const std::string& deviceId) const
{
    const auto player = mImpl->store.FindByDevice(deviceId);
    if (!player) {
        return std::nullopt;
    }
    return player->record;
}

std::optional<int64_t> GameServer::RankScore(const std::string& deviceId, int rankType) const
{
    const auto player = mImpl->store.FindByDevice(deviceId);
    if (!player) return std::nullopt;
    const auto board = mImpl->store.GetBoard(player->uid, rankType, 100);
    if (!board) return std::nullopt;
    for (const auto& row : board->top) {
        if (row.uid == player->uid) return row.score;
    }
    return std::nullopt;
}

void GameServer::DropSessions()
{
    mImpl->sessions.Clear();
}

int64_t GameServer::LogCount() const
{
    return mImpl->store.LogCount();
}

std::string GameServer::LastLogJson() const
{
    return mImpl->store.LastLog();
}

} // namespace server
