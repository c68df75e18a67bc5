#include "server/GameServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <fstream>
#include <functional>
#include <iterator>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <set>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <malloc.h>
#include <microhttpd.h>
#include <nlohmann/json.hpp>

#include "server/Canonical.h"
#include "server/CommandHandler.h"
#include "server/CommitQueue.h"
#include "server/ReplayCache.h"
#include "server/RequestSigner.h"
#include "server/ServerStore.h"
#include "server/SessionTable.h"
#include "server/SpinFirst.h"
#include "server/SweepMutex.h"

namespace server {

namespace {

constexpr const char* kJsonType = "application/json; charset=utf-8";
constexpr const char* kHost = "127.0.0.1";
// A kept-alive connection that sends nothing for this long after a reply is closed. Slow or idle
// connections only cost a slot in the event loop, never a thread, so a generous value keeps the
// game's kept-alive link.
constexpr unsigned kIdleTimeoutSeconds = 15;
// Connections held at once (fewer where the process may open fewer descriptors). While some are
// free an address may hold any number (players behind one carrier address each have their own);
// once all are held, the address holding the most gives way.
constexpr std::size_t kConnectionLimit = 4000;
// The HTTP library takes in up to this many connections per slot: one that gave way counts there
// until its event loop has closed it, and a new one must be taken in to be given a slot.
constexpr std::size_t kAcceptedPerSlot = 2;
// Descriptors kept for all but connections: the database's files, the event loops, the log.
constexpr std::size_t kOtherDescriptors = 256;
constexpr unsigned kListenBacklog = 4096;
// A body past this size (the game's largest is a whole record, under 1 MiB) is handled alone.
constexpr std::size_t kLargeBody = 1024u * 1024u;
// Room for the request line and headers of one request (the game's are a few hundred bytes) and
// the reply's header; a body passes through it in pieces into a buffer of our own. The library
// clears the whole of it between requests, so each connection costs it all, resident.
constexpr std::size_t kConnectionMemory = 8u * 1024u;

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
    case MHD_HTTP_BAD_REQUEST: return "bad request";
    case MHD_HTTP_NOT_FOUND: return "not found";
    case MHD_HTTP_METHOD_NOT_ALLOWED: return "method not allowed";
    case MHD_HTTP_CONTENT_TOO_LARGE: return "request body too large";
    case MHD_HTTP_SERVICE_UNAVAILABLE: return "busy: send again";
    default: return "HTTP status " + std::to_string(status);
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

/// The slots the descriptors this process may open allow: each slot may stand for up to
/// kAcceptedPerSlot sockets at a time.
std::size_t SlotCount()
{
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) != 0 || files.rlim_cur == RLIM_INFINITY) {
        return kConnectionLimit;
    }
    const std::size_t usable =
        files.rlim_cur > kOtherDescriptors ? (files.rlim_cur - kOtherDescriptors) / kAcceptedPerSlot : 0;
    return std::clamp<std::size_t>(usable, 16, kConnectionLimit);
}

/// The client's IPv4 address, 0 for any other kind.
uint32_t AddressKey(MHD_Connection* connection)
{
    const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
    if (info == nullptr || info->client_addr == nullptr || info->client_addr->sa_family != AF_INET) {
        return 0;
    }
    return reinterpret_cast<const sockaddr_in*>(info->client_addr)->sin_addr.s_addr;
}

struct LoggedIn {
    uint32_t uid = 0;
    std::string_view session;
};

// The player and session of a LOGIN answered 200, read from its reply's last keys ("uid", "token",
// "ctime", "isDataOk", which the reply writes after every field of the record); empty for any other
// reply.
std::optional<LoggedIn> LoggedInPlayer(std::string_view reply)
{
    constexpr std::string_view kOk = R"({"code":200,)";
    constexpr std::string_view kUid = R"("uid":)";
    if (reply.substr(0, kOk.size()) != kOk) {
        return std::nullopt;
    }
    const std::size_t at = reply.rfind(kUid);
    if (at == std::string_view::npos || at == 0 || (reply[at - 1] != ',' && reply[at - 1] != '{')) {
        return std::nullopt;
    }
    std::string_view rest = reply.substr(at + kUid.size());
    const auto take = [&rest](std::string_view text) {
        if (rest.substr(0, text.size()) != text) {
            return false;
        }
        rest.remove_prefix(text.size());
        return true;
    };
    const auto span = [&rest](auto isPart) {
        std::size_t n = 0;
        while (n < rest.size() && isPart(static_cast<unsigned char>(rest[n]))) {
            ++n;
        }
        const std::string_view part = rest.substr(0, n);
        rest.remove_prefix(n);
        return part;
    };
    const auto isDigit = [](unsigned char c) { return c >= '0' && c <= '9'; };
    const auto isHex = [isDigit](unsigned char c) { return isDigit(c) || (c >= 'a' && c <= 'f'); };
    const std::string_view uid = span(isDigit);
    std::string_view session;
    if (uid.empty() || uid.size() > 10 || !take(R"(,"token":")") || (session = span(isHex)).empty() ||
        !take(R"(","ctime":")") || span(isDigit).empty() || !take(R"(","isDataOk":")") || !(take("true") || take("false")) ||
        !take(R"("}})") || !rest.empty()) {
        return std::nullopt;
    }
    const uint64_t value = std::strtoull(std::string(uid).c_str(), nullptr, 10);
    if (value > UINT32_MAX) {
        return std::nullopt;
    }
    return LoggedIn{static_cast<uint32_t>(value), session};
}

// The text of "data"."session" in a request body the handler answered 200 (so a JSON object),
// found without building the body; empty when there is none, or it is written with escapes.
std::string_view SessionOf(std::string_view body)
{
    std::size_t at = 0;
    const auto space = [&] {
        while (at < body.size() && (body[at] == ' ' || body[at] == '\t' || body[at] == '\n' || body[at] == '\r')) {
            ++at;
        }
    };
    // A string at `at`: its raw text (escapes left as they are); `at` past its closing quote.
    const auto string = [&]() -> std::optional<std::string_view> {
        if (at >= body.size() || body[at] != '"') {
            return std::nullopt;
        }
        const std::size_t start = ++at;
        while (at < body.size() && body[at] != '"') {
            at += body[at] == '\\' ? 2 : 1;
        }
        if (at >= body.size()) {
            return std::nullopt;
        }
        return body.substr(start, at++ - start);
    };
    // Skips one value of any kind.
    const auto skip = [&] {
        if (at < body.size() && body[at] == '"') {
            string();
            return;
        }
        if (at < body.size() && body[at] != '{' && body[at] != '[') {
            // A number or a literal: up to what ends it.
            while (at < body.size() && std::string_view(",}] \t\n\r").find(body[at]) == std::string_view::npos) {
                ++at;
            }
            return;
        }
        int depth = 0;
        while (at < body.size()) {
            const char c = body[at];
            if (c == '"') {
                if (!string()) {
                    return;
                }
                continue;
            }
            ++at;
            if (c == '{' || c == '[') {
                ++depth;
            } else if ((c == '}' || c == ']') && --depth == 0) {
                return;
            }
        }
    };
    // The members of the object at `at`, calling found(key) at each value; stops once it returns true.
    const auto members = [&](auto&& found) {
        space();
        if (at >= body.size() || body[at] != '{') {
            return false;
        }
        ++at;
        for (;;) {
            space();
            const auto key = string();
            space();
            if (!key || at >= body.size() || body[at] != ':') {
                return false;
            }
            ++at;
            space();
            if (found(*key)) {
                return true;
            }
            space();
            if (at >= body.size() || body[at] != ',') {
                return false;
            }
            ++at;
        }
    };
    std::string_view session;
    members([&](std::string_view key) {
        if (key != "data") {
            skip();
            return false;
        }
        members([&](std::string_view inner) {
            if (inner != "session") {
                skip();
                return false;
            }
            const auto text = string();
            if (text && text->find('\\') == std::string_view::npos) {
                session = *text;
            }
            return true;
        });
        return true;
    });
    return session;
}

// What an address holds of a shared resource, weighed by the players the peer has lately served
// from it (one at least): addresses are compared by what they hold per player, multiplied across
// so that no rounding decides.
struct Share {
    std::size_t held = 0;
    std::size_t weight = 1;
    uint32_t address = 0;
};

// True when `a` holds more per player than `b`.
bool MoreThan(std::size_t aHeld, std::size_t aWeight, std::size_t bHeld, std::size_t bWeight)
{
    return static_cast<uint64_t>(aHeld) * bWeight > static_cast<uint64_t>(bHeld) * aWeight;
}

struct ByShare {
    bool operator()(const Share& a, const Share& b) const
    {
        if (MoreThan(b.held, b.weight, a.held, a.weight)) {
            return true;
        }
        if (MoreThan(a.held, a.weight, b.held, b.weight)) {
            return false;
        }
        return a.address < b.address;
    }
};

// Weights of the addresses that have players lately (the others weigh one).
class Weights {
public:
    std::size_t Of(uint32_t address) const
    {
        const auto found = mWeights.find(address);
        return found != mWeights.end() ? found->second : 1;
    }
    void Set(uint32_t address, std::size_t players)
    {
        if (players <= 1) {
            mWeights.erase(address);
        } else {
            mWeights[address] = players;
        }
    }
    void Clear() { mWeights.clear(); }

private:
    std::unordered_map<uint32_t, std::size_t> mWeights;
};

}  // namespace

// The players the peer has lately served from each address: a LOGIN answered 200 there, or a
// request of the session such a LOGIN issued (wherever it logged in), within a kept reply's life
// (601 s). Only a request signed with the key and proved by its device (a known one, or a new one
// within its address's new-player quota) or by its session brings one, so a client that never sends
// such a request cannot raise its address's count. The count is what the address weighs in the
// connection slots and the bodies being received: players behind one carrier or router address
// each have their share. Counted in seconds of the machine's clock, as the kept replies and the
// sessions are. Bounded: an address counts at most as many players as there are slots (more would
// give it nothing more), and all addresses together at most kMaxPlayers; past that the address
// counting the most forgets its oldest. A session is known for as long as the session table keeps
// it unused, kMaxSessions at most (the least lately used goes first).
class RecentPlayers {
public:
    static constexpr int64_t kLife = 601;
    static constexpr std::size_t kMaxPlayers = 65536;
    static constexpr std::size_t kMaxSessions = 65536;
    // Forgotten at once past which what they held is handed back to the system.
    static constexpr std::size_t kTrimAfter = 4096;
    // Forgotten at most while the others wait.
    static constexpr std::size_t kSlice = 512;
    using Changed = std::function<void(uint32_t address, std::size_t players)>;

    void Reset(std::size_t perAddress, Changed changed)
    {
        std::lock_guard lock(mMutex);
        mPerAddress = std::max<std::size_t>(1, perAddress);
        mChanged = std::move(changed);
        mByAddress.clear();
        mByCount.clear();
        mByOldest.clear();
        mTotal = 0;
        mSessions.clear();
        mSessionOrder.clear();
    }
    // A LOGIN about to be answered 200 issued `session` to the player: its requests count from
    // now on, wherever they come from.
    void KnowSession(uint32_t uid, std::string_view session, int64_t now)
    {
        std::string key(session);
        const std::unique_lock lock = LockSpinningFirst(mMutex);
        KnowLocked(uid, std::move(key), now);
    }
    // A LOGIN answered 200 from the address at `now`, which issued `session` to the player.
    void NoteLogin(uint32_t address, uint32_t uid, std::string_view session, int64_t now)
    {
        std::string key(session);
        const std::unique_lock lock = LockSpinningFirst(mMutex);
        KnowLocked(uid, std::move(key), now);
        NoteLocked(address, uid, now);
    }
    // A request of the session answered 200 from the address at `now`.
    void NoteSession(uint32_t address, std::string_view session, int64_t now)
    {
        // Every answered request comes here: its key is made before the lock.
        const std::string key(session);
        const std::unique_lock lock = LockSpinningFirst(mMutex);
        const auto known = mSessions.find(key);
        if (known != mSessions.end()) {
            UsedLocked(known->second, now);
            NoteLocked(address, known->second.uid, now);
        }
    }
    // Forgets the players not served for an entry's life and the sessions the session table no
    // longer keeps (at most once a second), oldest first, kSlice at a time with the requests
    // waiting let in between; true when so many went that their memory should go back to the
    // system.
    bool Expire(int64_t now)
    {
        std::unique_lock lock(mMutex);
        if (now == mLastSweep) {
            return false;
        }
        mLastSweep = now;
        std::size_t gone = 0, slice = 0;
        const auto counted = [&](std::size_t n) {
            gone += n;
            slice += n;
            if (slice >= kSlice) {
                mMutex.GiveWay();
                slice = 0;
            }
        };
        while (!mByOldest.empty() && mByOldest.begin()->first + kLife <= now) {
            const uint32_t address = mByOldest.begin()->second;
            const auto it = mByAddress.find(address);
            Address& seen = it->second;
            std::size_t old = 0;
            for (auto first = seen.order.begin(); first != seen.order.end() && first->second + kLife <= now && old < kSlice;
                 ++first) {
                ++old;
            }
            Forget(address, seen, old);
            if (seen.order.empty()) {
                mByAddress.erase(it);
            }
            counted(old);
        }
        while (!mSessionOrder.empty()) {
            const auto oldest = mSessions.find(*mSessionOrder.front());
            if (oldest->second.used + SessionTable::kIdleSeconds > now) {
                break;
            }
            mSessions.erase(oldest);
            mSessionOrder.pop_front();
            counted(1);
        }
        return gone > kTrimAfter;
    }

private:
    struct Address {
        // Oldest served first.
        std::list<std::pair<uint32_t, int64_t>> order;
        std::unordered_map<uint32_t, std::list<std::pair<uint32_t, int64_t>>::iterator> index;
        // The time of its oldest as the index of oldest times holds it (-1: not there).
        int64_t indexedAt = -1;
    };
    struct Session {
        uint32_t uid = 0;
        int64_t used = 0;
        std::list<const std::string*>::iterator order;
    };

    void KnowLocked(uint32_t uid, std::string key, int64_t now)
    {
        auto [known, added] = mSessions.try_emplace(std::move(key));
        if (added) {
            known->second.order = mSessionOrder.insert(mSessionOrder.end(), &known->first);
            if (mSessionOrder.size() > kMaxSessions) {
                mSessions.erase(*mSessionOrder.front());
                mSessionOrder.pop_front();
            }
        }
        known->second.uid = uid;
        UsedLocked(known->second, now);
    }
    void UsedLocked(Session& session, int64_t now)
    {
        session.used = now;
        mSessionOrder.splice(mSessionOrder.end(), mSessionOrder, session.order);
    }
    void NoteLocked(uint32_t address, uint32_t uid, int64_t now)
    {
        Address& seen = mByAddress[address];
        const auto known = seen.index.find(uid);
        if (known != seen.index.end()) {
            known->second->second = now;
            seen.order.splice(seen.order.end(), seen.order, known->second);
            Reindex(address, seen);
            return;
        }
        if (seen.order.size() >= mPerAddress) {
            Forget(address, seen, 1);
        } else if (mTotal >= kMaxPlayers && !mByCount.empty()) {
            const uint32_t most = mByCount.rbegin()->second;
            const auto emptied = mByAddress.find(most);
            Forget(most, emptied->second, 1);
            if (most != address && emptied->second.order.empty()) {
                mByAddress.erase(emptied);
            }
        }
        seen.order.emplace_back(uid, now);
        seen.index[uid] = std::prev(seen.order.end());
        Counted(address, seen, seen.order.size() - 1);
        ++mTotal;
    }
    // Drops the address's `count` oldest players.
    void Forget(uint32_t address, Address& seen, std::size_t count)
    {
        const std::size_t before = seen.order.size();
        for (std::size_t i = 0; i < count && !seen.order.empty(); ++i) {
            seen.index.erase(seen.order.front().first);
            seen.order.pop_front();
            --mTotal;
        }
        Counted(address, seen, before);
    }
    // Its oldest may have changed with any change.
    void Reindex(uint32_t address, Address& seen)
    {
        const int64_t oldest = seen.order.empty() ? -1 : seen.order.front().second;
        if (oldest == seen.indexedAt) {
            return;
        }
        if (seen.indexedAt >= 0) {
            mByOldest.erase({seen.indexedAt, address});
        }
        seen.indexedAt = oldest;
        if (oldest >= 0) {
            mByOldest.insert({oldest, address});
        }
    }
    void Counted(uint32_t address, Address& seen, std::size_t before)
    {
        Reindex(address, seen);
        mByCount.erase({before, address});
        if (!seen.order.empty()) {
            mByCount.insert({seen.order.size(), address});
        }
        if (seen.order.size() != before && mChanged) {
            mChanged(address, seen.order.size());
        }
    }

    SweepMutex mMutex;
    std::size_t mPerAddress = 1;
    Changed mChanged;
    std::unordered_map<uint32_t, Address> mByAddress;
    // Addresses by the players they count.
    std::set<std::pair<std::size_t, uint32_t>> mByCount;
    // Addresses by the time their oldest player was served, for the expiry.
    std::set<std::pair<int64_t, uint32_t>> mByOldest;
    std::size_t mTotal = 0;
    int64_t mLastSweep = 0;
    // The player of each session known, and the sessions least lately used first.
    std::unordered_map<std::string, Session> mSessions;
    std::list<const std::string*> mSessionOrder;
};

// Every open connection: the slot it holds, under the address it came from, and the time its
// request must be complete by, closed from a timer when that passes whatever bytes keep it busy (a
// byte dripped into a header line or a chunk-size line resets the silence allowance, and the latter
// never even reaches the request handler); a body whose data arrives slower than the minimum rate,
// after its first moments, is closed too. An address may hold any number of slots while some are
// free; once all are held, a new connection takes the slot of the address holding the most per
// player it was lately serving (see RecentPlayers), so a crowd of addresses, or one, can never keep
// another out, and a carrier's many players are not one address's share; one whose own address
// holds the most is closed instead. Of the address that gives way, the connection sending the least
// for the longest goes (see Quietest).
class Deadlines {
public:
    // Connections held at once.
    void SetSlots(std::size_t slots)
    {
        std::lock_guard lock(mMutex);
        mSlots = slots;
    }
    // The players lately served from an address: its share of the slots grows with them.
    void SetPlayers(uint32_t address, std::size_t players)
    {
        std::lock_guard lock(mMutex);
        const auto holder = mByAddress.find(address);
        if (holder != mByAddress.end()) {
            mByLoad.erase(LoadOf(address, holder->second.slots));
        }
        mWeights.Set(address, players);
        if (holder != mByAddress.end()) {
            mByLoad.insert(LoadOf(address, holder->second.slots));
        }
    }
    void Open(MHD_Connection* connection, int fd, uint32_t address, Clock::time_point until)
    {
        std::lock_guard lock(mMutex);
        Entry entry;
        entry.fd = fd;
        entry.address = address;
        entry.until = until;
        entry.since = Clock::now();
        entry.lastData = entry.since;
        Entry& opened = mOpen[connection] = entry;
        if (mHeld >= mSlots) {
            const auto victim = SlotToGive(address, entry.since);
            if (victim == mOpen.end()) {
                // Its own address holds the most: that share gives way, the new connection goes.
                ::shutdown(fd, SHUT_RDWR);
                opened.shut = true;
                opened.until = Clock::time_point::max();
                return;
            }
            ShutLocked(victim->first, victim->second);
        }
        Hold(connection, opened);
    }
    // Sets the time; a body is no longer being received. time_point::max() while the request is
    // answered (not timed, and its slot not given to another), otherwise the time its next header
    // must be complete by, the connection idle since its reply.
    void Set(MHD_Connection* connection, Clock::time_point until)
    {
        const std::unique_lock lock = LockSpinningFirst(mMutex);
        const auto found = mOpen.find(connection);
        if (found != mOpen.end()) {
            found->second.until = until;
            found->second.phase = until == Clock::time_point::max() ? Phase::Answer : Phase::Idle;
            found->second.since = Clock::now();
        }
    }
    // The header is in: the body has until `until`, and its data is timed from now.
    void StartBody(MHD_Connection* connection, Clock::time_point now, Clock::time_point until)
    {
        const std::unique_lock lock = LockSpinningFirst(mMutex);
        const auto found = mOpen.find(connection);
        if (found != mOpen.end()) {
            found->second.until = until;
            found->second.phase = Phase::Body;
            found->second.since = now;
            found->second.lastData = now;
            found->second.bodyBytes = 0;
        }
    }
    // Bytes of the body's data (not its chunk framing) have arrived.
    void BodyData(MHD_Connection* connection, std::size_t bytes)
    {
        const std::unique_lock lock = LockSpinningFirst(mMutex);
        const auto found = mOpen.find(connection);
        if (found != mOpen.end()) {
            found->second.bodyBytes += bytes;
            found->second.lastData = Clock::now();
        }
    }
    // A body must have brought at least bytesPerSecond for every second past `grace`; a header not
    // complete past `grace` is sending less than a client sends.
    void SetMinimumRate(std::size_t bytesPerSecond, std::chrono::milliseconds grace)
    {
        std::lock_guard lock(mMutex);
        mBytesPerSecond = bytesPerSecond;
        mGrace = grace;
    }
    void Close(MHD_Connection* connection)
    {
        std::lock_guard lock(mMutex);
        const auto found = mOpen.find(connection);
        if (found == mOpen.end()) {
            return;
        }
        if (!found->second.shut) {
            Free(connection, found->second);
        }
        mOpen.erase(found);
    }
    // Of these connections, ends the one receiving a body whose data came last longest ago: its
    // socket is shut, its slot free at once, and the event loop closes it as one the client ended.
    // A request already being answered keeps its connection. Null when none is receiving a body.
    MHD_Connection* ShutQuietestBody(const std::unordered_set<MHD_Connection*>& connections)
    {
        std::lock_guard lock(mMutex);
        auto best = mOpen.end();
        for (MHD_Connection* connection : connections) {
            const auto found = mOpen.find(connection);
            if (found == mOpen.end() || found->second.shut || found->second.phase != Phase::Body) {
                continue;
            }
            if (best == mOpen.end() || found->second.lastData < best->second.lastData) {
                best = found;
            }
        }
        if (best == mOpen.end()) {
            return nullptr;
        }
        ShutLocked(best->first, best->second);
        return best->first;
    }
    // Ends every connection past its time or its body's rate. Under the lock, so a socket is never
    // shut after the loop closed it.
    void Expire(Clock::time_point now)
    {
        std::lock_guard lock(mMutex);
        for (auto& [connection, entry] : mOpen) {
            if (!entry.shut && (entry.until <= now || (entry.phase == Phase::Body && TooSlow(entry, now)))) {
                ShutLocked(connection, entry);
            }
        }
    }
    void Clear()
    {
        std::lock_guard lock(mMutex);
        mOpen.clear();
        mByAddress.clear();
        mByLoad.clear();
        mWeights.Clear();
        mHeld = 0;
    }

private:
    // Header: a new connection waiting for its first header. Idle: a kept-alive one answered, idle
    // or receiving its next header (the HTTP library tells only when a header is complete).
    enum class Phase { Header, Idle, Body, Answer };
    struct Entry {
        int fd = -1;
        uint32_t address = 0;
        Clock::time_point until;
        Phase phase = Phase::Header;
        // Since when it waits for its header, idles since its reply, or receives its body.
        Clock::time_point since;
        // When its body's data last came (its header, before any).
        Clock::time_point lastData;
        std::size_t bodyBytes = 0;
        // Its socket was shut: it holds no slot while the event loop closes it.
        bool shut = false;
    };
    struct Holder {
        std::size_t slots = 0;
        std::unordered_set<MHD_Connection*> connections;
    };
    using Entries = std::unordered_map<MHD_Connection*, Entry>;

    Share LoadOf(uint32_t address, std::size_t slots) const { return Share{slots, mWeights.Of(address), address}; }

    void Hold(MHD_Connection* connection, const Entry& entry)
    {
        Holder& holder = mByAddress[entry.address];
        mByLoad.erase(LoadOf(entry.address, holder.slots));
        ++holder.slots;
        holder.connections.insert(connection);
        mByLoad.insert(LoadOf(entry.address, holder.slots));
        ++mHeld;
    }
    void Free(MHD_Connection* connection, const Entry& entry)
    {
        const auto found = mByAddress.find(entry.address);
        if (found == mByAddress.end()) {
            return;
        }
        Holder& holder = found->second;
        mByLoad.erase(LoadOf(entry.address, holder.slots));
        --holder.slots;
        holder.connections.erase(connection);
        --mHeld;
        if (holder.slots == 0) {
            mByAddress.erase(found);
        } else {
            mByLoad.insert(LoadOf(entry.address, holder.slots));
        }
    }
    void ShutLocked(MHD_Connection* connection, Entry& entry)
    {
        if (entry.phase == Phase::Body) {
            // A body still coming in is reset when its event loop closes it: a client blocked
            // writing into the full window of a socket that only ended gently would not learn of it.
            const linger abort{1, 0};
            ::setsockopt(entry.fd, SOL_SOCKET, SO_LINGER, &abort, sizeof(abort));
        }
        ::shutdown(entry.fd, SHUT_RDWR);
        entry.shut = true;
        entry.until = Clock::time_point::max();
        Free(connection, entry);
    }
    // The connection whose slot a new one from `address` takes: of the address holding the most
    // per player, as long as what it keeps per player after the move is still no less than what
    // the new one's address then holds (so the move never makes a larger holder), the connection
    // sending the least for the longest; one being answered is never taken.
    Entries::iterator SlotToGive(uint32_t address, Clock::time_point now)
    {
        const auto mine = mByAddress.find(address);
        const std::size_t held = (mine != mByAddress.end() ? mine->second.slots : 0) + 1;
        const std::size_t weight = mWeights.Of(address);
        for (auto it = mByLoad.rbegin(); it != mByLoad.rend() && MoreThan(it->held, it->weight, held, weight); ++it) {
            if (MoreThan(held, weight, it->held - 1, it->weight)) {
                continue;
            }
            const auto victim = Quietest(mByAddress[it->address].connections, now);
            if (victim != mOpen.end()) {
                return victim;
            }
        }
        return mOpen.end();
    }
    // Of one address's connections, the one sending the least for the longest: a header still
    // incomplete past a request's first moments (the oldest first), then a kept-alive one idle
    // since its reply (idle longest first), then a header just begun, then a body (the one whose
    // data came last longest ago). One being answered is never taken.
    Entries::iterator Quietest(const std::unordered_set<MHD_Connection*>& connections, Clock::time_point now)
    {
        auto best = mOpen.end();
        std::pair<int, Clock::time_point> bestOrder;
        for (MHD_Connection* connection : connections) {
            const auto entry = mOpen.find(connection);
            if (entry == mOpen.end() || entry->second.shut || entry->second.phase == Phase::Answer) {
                continue;
            }
            const auto order = GiveWayOrder(entry->second, now);
            if (best == mOpen.end() || order < bestOrder) {
                best = entry;
                bestOrder = order;
            }
        }
        return best;
    }
    std::pair<int, Clock::time_point> GiveWayOrder(const Entry& entry, Clock::time_point now) const
    {
        switch (entry.phase) {
        case Phase::Header: return {now - entry.since > mGrace ? 0 : 2, entry.since};
        case Phase::Idle: return {1, entry.since};
        case Phase::Body: return {3, entry.lastData};
        case Phase::Answer: break;
        }
        return {4, entry.since};
    }

    bool TooSlow(const Entry& entry, Clock::time_point now) const
    {
        if (mBytesPerSecond == 0 || now - entry.since <= mGrace) {
            return false;
        }
        const double seconds = std::chrono::duration<double>(now - entry.since - mGrace).count();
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
    Entries mOpen;
    std::unordered_map<uint32_t, Holder> mByAddress;
    // Addresses by the slots they hold per player.
    std::set<Share, ByShare> mByLoad;
    Weights mWeights;
    std::size_t mHeld = 0;
    std::size_t mSlots = 0;
    std::size_t mBytesPerSecond = 0;
    std::chrono::milliseconds mGrace{0};
};

// The bytes of bodies being received, all together and by address and connection. An address may
// hold any part of them while there is room; once a body finds none, the address holding the most
// per player it was lately serving (see RecentPlayers), if it holds more per player than the body's
// own address, gives up its body whose data came last longest ago (its connection is closed) until
// there is room, so a crowd of addresses, or one, can never keep another's body out, and a
// carrier's players each have their share; a body whose own address holds the most is refused.
class BodyBudget {
public:
    void Reset(std::size_t total, Deadlines* connections)
    {
        std::lock_guard lock(mMutex);
        mTotal = total;
        mHeld = 0;
        mConnections = connections;
        mByConnection.clear();
        mByAddress.clear();
        mByLoad.clear();
        mWeights.Clear();
    }
    // The players lately served from an address: its share of the bodies grows with them.
    void SetPlayers(uint32_t address, std::size_t players)
    {
        std::lock_guard lock(mMutex);
        const auto holder = mByAddress.find(address);
        if (holder != mByAddress.end()) {
            mByLoad.erase(LoadOf(address, holder->second.bytes));
        }
        mWeights.Set(address, players);
        if (holder != mByAddress.end()) {
            mByLoad.insert(LoadOf(address, holder->second.bytes));
        }
    }
    // False when there is no room for the bytes and no address holds more per player than this one.
    bool Take(MHD_Connection* connection, uint32_t address, std::size_t bytes)
    {
        // Every event thread meets here for every body: what a first piece adds is made before
        // the lock, and what goes unused is freed after it.
        Places made = MakePlaces(connection, address);
        const std::unique_lock lock = LockSpinningFirst(mMutex);
        auto held = mByConnection.find(connection);
        if (held == mByConnection.end()) {
            held = mByConnection.insert(std::move(made.holding)).position;
        }
        if (!held->second.givenUp) {
            const auto mine = mByAddress.find(address);
            const std::size_t own = mine != mByAddress.end() ? mine->second.bytes : 0;
            while (mHeld + bytes > mTotal && GiveUpOneBeyond(address, own)) {
            }
            if (mHeld + bytes <= mTotal) {
                Add(held->second, bytes, made);
                return true;
            }
        }
        if (held->second.bytes == 0) {
            // Nothing is held for it: a refused body gives nothing back later.
            made.holding = mByConnection.extract(held);
        }
        return false;
    }
    // Gives back what the connection's body holds.
    void Release(MHD_Connection* connection)
    {
        // Freed once the lock is let go.
        Places gone;
        const std::unique_lock lock = LockSpinningFirst(mMutex);
        const auto found = mByConnection.find(connection);
        if (found == mByConnection.end()) {
            return;
        }
        Remove(connection, found->second, &gone);
        gone.holding = mByConnection.extract(found);
    }

private:
    struct Holding {
        uint32_t address = 0;
        std::size_t bytes = 0;
        // Closed to make room: its body is refused from now on.
        bool givenUp = false;
    };
    using Connections = std::unordered_set<MHD_Connection*>;
    struct Holder {
        std::size_t bytes = 0;
        Connections connections;
    };
    using ByConnection = std::unordered_map<MHD_Connection*, Holding>;
    using ByAddress = std::unordered_map<uint32_t, Holder>;
    using ByLoad = std::set<Share, ByShare>;
    // A connection's places in the lists, made or taken out without the lock: its holding, its
    // address's holder (the connection in it) and its place among an address's connections.
    struct Places {
        ByConnection::node_type holding;
        ByAddress::node_type holder;
        Connections::node_type connection;
        ByLoad::node_type load;
    };

    static Places MakePlaces(MHD_Connection* connection, uint32_t address)
    {
        thread_local ByConnection spareHoldings;
        thread_local ByAddress spareHolders;
        thread_local Connections spareConnections;
        Places made;
        spareHoldings.try_emplace(connection, Holding{address});
        made.holding = spareHoldings.extract(spareHoldings.begin());
        spareHolders.try_emplace(address).first->second.connections.insert(connection);
        made.holder = spareHolders.extract(spareHolders.begin());
        spareConnections.insert(connection);
        made.connection = spareConnections.extract(spareConnections.begin());
        thread_local ByLoad spareLoads;
        spareLoads.insert(Share{0, 1, address});
        made.load = spareLoads.extract(spareLoads.begin());
        return made;
    }

    Share LoadOf(uint32_t address, std::size_t bytes) const { return Share{bytes, mWeights.Of(address), address}; }

    // Moves an address's place among the loads to what it holds now (none when it holds nothing).
    void Reload(uint32_t address, std::size_t before, std::size_t after)
    {
        auto place = mByLoad.extract(LoadOf(address, before));
        if (after == 0) {
            return;
        }
        if (place.empty()) {
            mByLoad.insert(LoadOf(address, after));
        } else {
            place.value() = LoadOf(address, after);
            mByLoad.insert(std::move(place));
        }
    }

    void Add(Holding& holding, std::size_t bytes, Places& made)
    {
        auto found = mByAddress.find(holding.address);
        if (found == mByAddress.end()) {
            // Made with this connection in it.
            found = mByAddress.insert(std::move(made.holder)).position;
        } else {
            // A further piece of a body already held finds its connection there.
            made.connection = found->second.connections.insert(std::move(made.connection)).node;
        }
        Holder& holder = found->second;
        const std::size_t before = holder.bytes;
        holder.bytes += bytes;
        if (before == 0) {
            made.load.value() = LoadOf(holding.address, holder.bytes);
            mByLoad.insert(std::move(made.load));
        } else {
            Reload(holding.address, before, holder.bytes);
        }
        holding.bytes += bytes;
        mHeld += bytes;
    }
    // What goes is put in `gone` when given, to be freed without the lock.
    void Remove(MHD_Connection* connection, Holding& holding, Places* gone = nullptr)
    {
        const auto found = mByAddress.find(holding.address);
        if (found == mByAddress.end() || holding.bytes == 0) {
            return;
        }
        Holder& holder = found->second;
        const std::size_t before = holder.bytes;
        holder.bytes -= holding.bytes;
        mHeld -= holding.bytes;
        holding.bytes = 0;
        if (gone != nullptr) {
            gone->connection = holder.connections.extract(connection);
        } else {
            holder.connections.erase(connection);
        }
        if (holder.connections.empty()) {
            if (gone != nullptr) {
                gone->load = mByLoad.extract(LoadOf(holding.address, before));
                gone->holder = mByAddress.extract(found);
            } else {
                mByLoad.erase(LoadOf(holding.address, before));
                mByAddress.erase(found);
            }
        } else {
            Reload(holding.address, before, holder.bytes);
        }
    }
    // Of the address holding the most per player, more per player than `address` holds with `own`
    // bytes (so that one holding the most is refused rather than closing its own), that still
    // receives a body: its body whose data came last longest ago gives way. False when there is none.
    bool GiveUpOneBeyond(uint32_t address, std::size_t own)
    {
        const std::size_t weight = mWeights.Of(address);
        for (auto it = mByLoad.rbegin(); it != mByLoad.rend() && MoreThan(it->held, it->weight, own, weight); ++it) {
            // Its memory goes once its event thread has closed it, moments later.
            MHD_Connection* gone =
                mConnections != nullptr ? mConnections->ShutQuietestBody(mByAddress[it->address].connections) : nullptr;
            if (gone != nullptr) {
                Holding& holding = mByConnection[gone];
                Remove(gone, holding);
                holding.givenUp = true;
                return true;
            }
        }
        return false;
    }

    std::mutex mMutex;
    std::size_t mTotal = 0;
    std::size_t mHeld = 0;
    Deadlines* mConnections = nullptr;
    ByConnection mByConnection;
    ByAddress mByAddress;
    // Addresses by the bytes they hold per player.
    ByLoad mByLoad;
    Weights mWeights;
};

// The reply of a request handed to the handler, made on its connection's event thread: at once,
// or once its commit returned. Until then its connection is suspended, and its event thread serves
// the others.
struct HandedRequest {
    MHD_Connection* connection = nullptr;
    // Both on the connection's own event thread only.
    bool ready = false;
    std::string reply;
    // Under its event loop's mutex: suspended, and not yet being resumed.
    bool suspended = false;
};

// One event thread's writes that wait for their commit. The store's writing thread hands it the
// ends of its writes once a group (see CommitQueue::Receiver) and resumes one of their connections
// to wake the thread, unless one is on its way; that connection's call then tells every end here,
// on this thread (the replies, what is kept of them for repeats, and the freeing of the writes),
// and resumes the others from here. The writing thread does the commits and little else.
class EventLoop final : public CommitQueue::Receiver {
public:
    explicit EventLoop(ReplayCache& replies) : mReplies(replies) {}

    void Take(std::vector<Ended>& ends) override
    {
        MHD_Connection* wake = nullptr;
        {
            std::lock_guard lock(mMutex);
            const std::size_t first = mWaiting.size();
            std::move(ends.begin(), ends.end(), std::back_inserter(mWaiting));
            if (!mWaking) {
                for (std::size_t i = first; i < mWaiting.size() && wake == nullptr; ++i) {
                    auto* handed = static_cast<HandedRequest*>(mWaiting[i].tag);
                    if (handed != nullptr && std::exchange(handed->suspended, false)) {
                        wake = handed->connection;
                    }
                }
                mWaking = wake != nullptr;
            }
        }
        // With none of them suspended yet, each finds its end here before it would suspend.
        if (wake != nullptr) {
            MHD_resume_connection(wake);
        }
    }

    // On the loop's thread: tells every end waiting here. A repeat waiting for its first's reply
    // calls it from inside a telling too (see ReplayCache::SetWhileWaiting): that one goes on.
    void TellWaiting()
    {
        if (mTellingNow) {
            return;
        }
        const struct Telling {
            bool& now;
            explicit Telling(bool& flag) : now(flag) { now = true; }
            ~Telling() { now = false; }
        } telling(mTellingNow);
        {
            std::lock_guard lock(mMutex);
            mTelling.swap(mWaiting);
            mWaking = false;
        }
        {
            // What is kept of their replies for repeats goes in at once, before any goes out.
            const ReplayCache::FinishTogether together(mReplies);
            for (Ended& ended : mTelling) {
                const CommitQueue::Handing handing(*this, ended.tag);
                ended.Tell();
            }
        }
        mTelling.clear();
    }

    // On the loop's thread, for a request whose answer is not yet made: suspends its connection
    // (true), or tells the ends that wait with none on its way to tell them (false: look again).
    bool SuspendOrTell(HandedRequest& handed)
    {
        {
            std::lock_guard lock(mMutex);
            if (mWaiting.empty() || mWaking) {
                MHD_suspend_connection(handed.connection);
                handed.suspended = true;
                return true;
            }
        }
        TellWaiting();
        return false;
    }

    // On the loop's thread: the answer of handed is made; its connection goes on.
    void Answered(HandedRequest& handed)
    {
        bool resume = false;
        {
            std::lock_guard lock(mMutex);
            resume = std::exchange(handed.suspended, false);
        }
        if (resume) {
            MHD_resume_connection(handed.connection);
        }
    }

private:
    ReplayCache& mReplies;
    std::mutex mMutex;
    std::vector<Ended> mWaiting;
    // A connection of this loop is being resumed to tell what waits.
    bool mWaking = false;
    // The loop's thread's own.
    std::vector<Ended> mTelling;
    bool mTellingNow = false;
};

// One request in flight on a connection: what it asks for and its body so far.
struct PendingRequest {
    enum class Kind { Api, Switches, NotFound };
    Kind kind = Kind::Api;
    std::string body;
    uint32_t address = 0;
    MHD_Connection* connection = nullptr;
    BodyBudget* budget = nullptr;
    // Grew past the cap (413), or found no room among the bodies in flight (503): the rest is read
    // past and answered so.
    unsigned refusal = 0;
    // Set once the complete body is handed to the handler; shared with its answer.
    std::shared_ptr<HandedRequest> handed;
    // A LOGIN answered 200: the player and the session it issued (in handed's reply).
    std::optional<LoggedIn> login;
    bool large = false;

    ~PendingRequest() { Release(); }

    // Gives the body's bytes back to the budget.
    void Release()
    {
        if (budget != nullptr) {
            budget->Release(connection);
            budget = nullptr;
        }
        std::string().swap(body);
    }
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
    RecentPlayers players;
    // A body over kLargeBody is being handled.
    std::atomic<bool> largeBodyBusy{false};
    // Set while a stop lets the answered replies go out: no new connection is taken then.
    std::atomic<bool> draining{false};
    Deadlines deadlines;
    std::thread timer;
    std::mutex timerMutex;
    std::condition_variable timerWake;
    // One a thread of the daemon, made as its threads first hand a request over.
    std::mutex loopsMutex;
    std::vector<std::unique_ptr<EventLoop>> loops;
    // Requests handed to the handler whose reply is not yet sent: a stop waits for them.
    std::mutex handedMutex;
    std::condition_variable handedSent;
    std::size_t handedOpen = 0;
    bool timerStop = false;
    mutable std::mutex switchesMutex;
    std::string switchesText;
    std::mutex logMutex;

    // The event loop of the calling thread of the daemon.
    EventLoop& ThisLoop()
    {
        thread_local EventLoop* own = nullptr;
        thread_local const Impl* owner = nullptr;
        if (own == nullptr || owner != this) {
            std::lock_guard lock(loopsMutex);
            own = loops.emplace_back(std::make_unique<EventLoop>(replies)).get();
            owner = this;
        }
        return *own;
    }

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
        const std::string body =
            CommandHandler::ErrorBody(static_cast<int>(status), StatusMessage(static_cast<int>(status)));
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
        return Reply(connection, status,
                     CommandHandler::ErrorBody(static_cast<int>(status), StatusMessage(static_cast<int>(status))));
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
                const char* length =
                    MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_LENGTH);
                if (length != nullptr && std::strtoull(length, nullptr, 10) > options.maxBodyBytes) {
                    return ReplyError(connection, MHD_HTTP_CONTENT_TOO_LARGE);
                }
            } else {
                pending->kind =
                    std::strcmp(method, MHD_HTTP_METHOD_GET) == 0 && IsSwitchFilePath(path, options.configRootPath)
                        ? PendingRequest::Kind::Switches
                        : PendingRequest::Kind::NotFound;
                // A body nobody reads is not waited for: answer now (the connection closes after it).
                const char* length =
                    MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_LENGTH);
                const bool hasBody =
                    MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_TRANSFER_ENCODING) != nullptr ||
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
                    pending->address = AddressKey(connection);
                    pending->connection = connection;
                }
                if (bodies.Take(connection, pending->address, *uploadSize)) {
                    pending->budget = &bodies;
                    pending->body.append(uploadData, *uploadSize);
                    *uploadSize = 0;
                    return MHD_YES;
                }
                // No room among the bodies in flight, and no address holds more than its own: busy.
                pending->refusal = MHD_HTTP_SERVICE_UNAVAILABLE;
            }
            // What it held is let go and the rest is read past (within the request's time and
            // rate), so that the client, still writing, reads its answer as for a declared length.
            pending->Release();
            *uploadSize = 0;
            return MHD_YES;
        }
        if (pending->handed) {
            // Resumed: to tell what waits on this thread (its own answer among them), or answered.
            HandedRequest& handed = *pending->handed;
            EventLoop& loop = ThisLoop();
            if (!handed.ready) {
                loop.TellWaiting();
            }
            while (!handed.ready && !loop.SuspendOrTell(handed)) {
            }
            return handed.ready ? ReplyServed(connection, *pending) : MHD_YES;
        }
        if (pending->refusal != 0) {
            return ReplyAndClose(connection, pending->refusal);
        }
        // Answered now: the reply is not timed.
        deadlines.Set(connection, Clock::time_point::max());
        // A large body costs tens of bytes per value it holds while it is checked: one at a time,
        // so that a few at once cannot add up. Waiting for it would hold an event thread and every
        // connection it serves: one that finds another in hand is sent back to be sent again (no
        // game body is this big).
        if (pending->body.size() > kLargeBody) {
            if (largeBodyBusy.exchange(true)) {
                return Reply(connection, MHD_HTTP_SERVICE_UNAVAILABLE,
                             CommandHandler::ErrorBody(CommandHandler::kBusy, "busy: send again"));
            }
            pending->large = true;
        }
        auto handed = std::make_shared<HandedRequest>();
        handed->connection = connection;
        pending->handed = handed;
        {
            std::lock_guard lock(handedMutex);
            ++handedOpen;
        }
        EventLoop& loop = ThisLoop();
        {
            // The write's end comes back to this thread, which makes the reply.
            const CommitQueue::Handing handing(loop, handed.get());
            handler->Handle(pending->body, ClientAddress(connection), [handed, &loop](std::string reply) {
                handed->reply = std::move(reply);
                handed->ready = true;
                loop.Answered(*handed);
            });
        }
        // A write waits for its commit: the connection waits, not the thread.
        while (!handed->ready && !loop.SuspendOrTell(*handed)) {
        }
        return handed->ready ? ReplyServed(connection, *pending) : MHD_YES;
    }

    // A LOGIN's session is known before its reply goes out: the client may bring it at once on
    // another connection, from another address, and that request's player must count there
    // however late this thread reaches the LOGIN's completion.
    MHD_Result ReplyServed(MHD_Connection* connection, PendingRequest& pending)
    {
        pending.login = LoggedInPlayer(pending.handed->reply);
        if (pending.login) {
            players.KnowSession(pending.login->uid, pending.login->session, CommandHandler::RealNow());
        }
        return Reply(connection, MHD_HTTP_OK, pending.handed->reply);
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

    static MHD_Result OnRequest(void* cls, MHD_Connection* connection, const char* url, const char* method, const char*,
                                const char* uploadData, size_t* uploadSize, void** state)
    {
        return static_cast<Impl*>(cls)->Answer(connection, url, method, uploadData, uploadSize, state);
    }

    // A request answered 200, a LOGIN or one of a session a LOGIN issued, counts its player for
    // the address it came from (see RecentPlayers).
    void NoteServed(MHD_Connection* connection, const PendingRequest& pending)
    {
        // The connection's completion runs on its own event thread, the one that owns the reply.
        if (!pending.handed->ready || pending.handed->reply.rfind(R"({"code":200,)", 0) != 0) {
            return;
        }
        const uint32_t address = AddressKey(connection);
        if (pending.login) {
            players.NoteLogin(address, pending.login->uid, pending.login->session, CommandHandler::RealNow());
        } else if (const std::string_view used = SessionOf(pending.body); !used.empty()) {
            players.NoteSession(address, used, CommandHandler::RealNow());
        }
    }

    static void OnCompleted(void* cls, MHD_Connection* connection, void** state, MHD_RequestTerminationCode code)
    {
        Impl& impl = *static_cast<Impl*>(cls);
        auto* pending = static_cast<PendingRequest*>(*state);
        const bool large = pending != nullptr && pending->large;
        const bool handed = pending != nullptr && pending->handed;
        if (handed && code == MHD_REQUEST_TERMINATED_COMPLETED_OK) {
            impl.NoteServed(connection, *pending);
        }
        delete pending;
        if (handed) {
            std::lock_guard lock(impl.handedMutex);
            --impl.handedOpen;
            impl.handedSent.notify_all();
        }
        *state = nullptr;
        if (large) {
            // Each worker thread allocates from a heap of its own, which keeps what it freed:
            // without this, large bodies handled in turn by different workers would each leave
            // their whole cost behind.
            malloc_trim(0);
            impl.largeBodyBusy = false;
        }
        // A kept-alive connection may idle, then its next header has its time.
        impl.deadlines.Set(connection, Clock::now() + std::chrono::seconds(kIdleTimeoutSeconds) + impl.options.headerTime);
    }

    static MHD_Result OnAccept(void* cls, const sockaddr*, socklen_t)
    {
        return static_cast<Impl*>(cls)->draining ? MHD_NO : MHD_YES;
    }

    static void OnConnection(void* cls, MHD_Connection* connection, void**, MHD_ConnectionNotificationCode code)
    {
        Impl& impl = *static_cast<Impl*>(cls);
        if (code == MHD_CONNECTION_NOTIFY_STARTED) {
            const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
            if (info != nullptr) {
                impl.deadlines.Open(connection, info->connect_fd, AddressKey(connection),
                                    Clock::now() + impl.options.headerTime);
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
            if (players.Expire(CommandHandler::RealNow())) {
                // What the forgotten held goes back to the system, as the session table's does.
                malloc_trim(0);
            }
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
    // A repeat waits for its first's reply on an event thread, which may be the one that tells it.
    impl.replies.SetWhileWaiting([&impl] { impl.ThisLoop().TellWaiting(); });
    impl.bodies.Reset(options.bodiesInFlightBytes, &impl.deadlines);
    const std::size_t slots = options.connectionSlots > 0 ? std::min(options.connectionSlots, SlotCount()) : SlotCount();
    impl.deadlines.Clear();
    impl.deadlines.SetSlots(slots);
    impl.deadlines.SetMinimumRate(options.minBodyBytesPerSecond, options.bodyRateGrace);
    // An address's share of the slots and the bodies follows the players lately served from it.
    impl.players.Reset(slots, [&impl](uint32_t address, std::size_t count) {
        impl.deadlines.SetPlayers(address, count);
        impl.bodies.SetPlayers(address, count);
    });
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
    // A request whose write waits for its commit suspends its connection, so a thread serves the
    // others meanwhile.
    const unsigned flags = MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_EPOLL | MHD_ALLOW_SUSPEND_RESUME;
    impl.daemon = MHD_start_daemon(
        flags, static_cast<uint16_t>(options.port), &Impl::OnAccept, &impl, &Impl::OnRequest, &impl, MHD_OPTION_SOCK_ADDR,
        reinterpret_cast<const sockaddr*>(&address), MHD_OPTION_THREAD_POOL_SIZE, static_cast<unsigned>(options.threads),
        // The peer's own slots decide which connection stays (see Deadlines); the library's
        // limit sits above them, for those given way that its loops have yet to close.
        MHD_OPTION_CONNECTION_LIMIT, static_cast<unsigned>(slots * kAcceptedPerSlot), MHD_OPTION_CONNECTION_TIMEOUT,
        options.requestSilenceSeconds, MHD_OPTION_LISTEN_BACKLOG_SIZE, kListenBacklog, MHD_OPTION_CONNECTION_MEMORY_LIMIT,
        kConnectionMemory, MHD_OPTION_NOTIFY_COMPLETED, &Impl::OnCompleted, &impl, MHD_OPTION_NOTIFY_CONNECTION,
        &Impl::OnConnection, &impl, MHD_OPTION_END);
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
    // Every write queued is committed and its connection resumed before the daemon goes (it must
    // hold no suspended connection then); writes that come after are answered 500.
    impl.store.StopWrites();
    // The resumed connections still have to send their replies: new connections are no longer
    // taken, and those answered get a moment to go out before the daemon closes every socket.
    // (The library's own quiescing races its event loops, which take the listening socket out of
    // their epoll sets themselves once told, and then aborts the process: refused here instead.)
    impl.draining = true;
    {
        std::unique_lock lock(impl.handedMutex);
        impl.handedSent.wait_for(lock, std::chrono::seconds(5), [&impl] { return impl.handedOpen == 0; });
    }
    MHD_stop_daemon(impl.daemon);
    impl.draining = false;
    impl.daemon = nullptr;
    impl.handedOpen = 0;
    {
        std::lock_guard lock(impl.loopsMutex);
        impl.loops.clear();  // their threads are gone with the daemon
    }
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

}  // namespace server
