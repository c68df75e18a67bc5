#pragma once

// A small client of the game-server peer for tests and benchmarks. It signs requests on its own,
// independently of server/Canonical, so that a fault on either side shows up as a rejected request.

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <csignal>
#include <chrono>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>
#include <openssl/evp.h>
#include <openssl/hmac.h>

namespace servertest {

using Json = nlohmann::ordered_json;

/// The development key of the shipped settings file is not used here; tests have their own.
inline constexpr const char* kTestKey = "0123456789abcdef0123456789abcdef";

/// Canonical text of a JSON value built by a test: sorted pairs, nested objects in place, texts as written.
inline std::string CanonicalOf(const Json& value)
{
    if (value.is_object()) {
        std::vector<std::pair<std::string, const Json*>> pairs;
        for (auto it = value.begin(); it != value.end(); ++it) {
            pairs.emplace_back(it.key(), &it.value());
        }
        // Every key a test uses is ASCII, where byte order and UTF-16 order agree.
        std::sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::string out;
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            out += (i == 0 ? "" : "&") + pairs[i].first + "=" + CanonicalOf(*pairs[i].second);
        }
        return out;
    }
    if (value.is_array()) {
        std::vector<std::string> items;
        for (const auto& item : value) {
            items.push_back(CanonicalOf(item));
        }
        std::sort(items.begin(), items.end());
        std::string out;
        for (std::size_t i = 0; i < items.size(); ++i) {
            out += (i == 0 ? "" : "&") + items[i];
        }
        return out;
    }
    if (value.is_string()) {
        return value.get<std::string>();
    }
    // Numbers, booleans and null: the body is written by the same dump, so its text is this text.
    return value.dump();
}

inline std::string HmacSha1Hex(const std::string& key, const std::string& text)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha1(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(text.data()),
         text.size(), digest, &length);
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        hex += kDigits[digest[i] >> 4];
        hex += kDigits[digest[i] & 0x0F];
    }
    return hex;
}

inline int64_t NowSeconds()
{
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

/// How to bend a request to test the checks.
struct Tamper {
    std::optional<std::string> timestamp;  ///< sent instead of now
    bool forgeSignature = false;           ///< flips one digit of the signature
    std::optional<Json> dataAfterSigning;  ///< replaces data after the signature was made
};

/// One device talking to the peer over a kept-alive loopback connection.
class TestClient {
public:
    TestClient(int port, std::string apiPath, std::string device, std::string key = kTestKey)
        : mHttp("127.0.0.1", port), mPath(std::move(apiPath)), mDevice(std::move(device)), mKey(std::move(key))
    {
        // The peer may close a connection while a too-large body is still being written; that must
        // show up as a failed request, not end the test process.
        std::signal(SIGPIPE, SIG_IGN);
        mHttp.set_keep_alive(true);
        mHttp.set_tcp_nodelay(true);
        mHttp.set_connection_timeout(60, 0);
        mHttp.set_read_timeout(60, 0);
        mHttp.set_write_timeout(60, 0);
    }

    /// Gives up a connect, a send or a reply after this long (the game's own is 5 s).
    void SetTimeout(std::chrono::seconds timeout)
    {
        mHttp.set_connection_timeout(timeout);
        mHttp.set_read_timeout(timeout);
        mHttp.set_write_timeout(timeout);
    }

    /// Connects from this loopback address from now on ("127.0.0.2" looks like another machine).
    void ConnectFrom(const std::string& address)
    {
        mHttp.set_socket_options([address](socket_t sock) {
            sockaddr_in source{};
            source.sin_family = AF_INET;
            inet_pton(AF_INET, address.c_str(), &source.sin_addr);
            ::bind(sock, reinterpret_cast<sockaddr*>(&source), sizeof(source));
        });
    }

    /// Signs and posts a command; the parsed reply, or {"transport": error} when none came.
    Json Send(const std::string& op, Json data = Json::object(), const Tamper& tamper = {})
    {
        mLastBody = Sign(op, std::move(data), tamper);
        return Parse(PostRaw(mLastBody).second);
    }

    /// The signed body of a command as this device would post it.
    std::string Sign(const std::string& op, Json data = Json::object(), const Tamper& tamper = {})
    {
        data["token"] = mDevice;
        data["session"] = mSession;
        const std::string timestamp = tamper.timestamp.value_or(std::to_string(FreshTimestamp()));
        Json signedPart;
        signedPart["action"] = op;
        signedPart["data"] = data;
        signedPart["timestamp"] = timestamp;
        std::string signature = HmacSha1Hex(mKey, CanonicalOf(signedPart));
        if (tamper.forgeSignature) {
            signature[0] = signature[0] == '0' ? '1' : '0';
        }
        Json envelope;
        envelope["op"] = op;
        envelope["data"] = tamper.dataAfterSigning.value_or(data);
        envelope["timestamp"] = timestamp;
        envelope["signature"] = signature;
        return envelope.dump();
    }

    /// The body of the last Send.
    const std::string& LastBody() const { return mLastBody; }

    /// Posts the last signed body again, byte for byte; the parsed reply.
    Json Resend() { return Parse(PostRaw(mLastBody).second); }

    /// Logs in and keeps the login token for later requests; the reply.
    Json Login()
    {
        Json reply = Send("LOGIN");
        if (reply.value("code", 0) == 200 && reply.contains("data") && reply["data"].contains("token")) {
            mSession = reply["data"]["token"].get<std::string>();
        }
        return reply;
    }

    /// Posts a body as it stands; HTTP status (0 without a reply) and body text.
    std::pair<int, std::string> PostRaw(const std::string& body)
    {
        auto result = mHttp.Post(mPath.c_str(), body, "application/json");
        if (!result) {
            return {0, "transport: " + httplib::to_string(result.error())};
        }
        return {result->status, result->body};
    }

    /// GETs a path; HTTP status (0 without a reply) and body text.
    std::pair<int, std::string> Get(const std::string& path)
    {
        auto result = mHttp.Get(path.c_str());
        if (!result) {
            return {0, "transport: " + httplib::to_string(result.error())};
        }
        return {result->status, result->body};
    }

    static Json Parse(const std::string& text)
    {
        Json reply = Json::parse(text, nullptr, false);
        if (reply.is_discarded()) {
            return Json{{"transport", text}};
        }
        return reply;
    }

    void SetSession(std::string session) { mSession = std::move(session); }
    const std::string& session() const { return mSession; }
    const std::string& device() const { return mDevice; }
    /// Signs every request with the clock's second, as the game does (its requests of one second
    /// differ by their bodies), instead of a second of its own: the peer refuses a player's request
    /// older than one of its that it gave up early, and seconds of their own run back under load.
    void StampAsTheGame() { mStampAsTheGame = true; }

private:
    /// The peer answers a repeated signature with the first reply, so every request a test sends
    /// gets a second of its own: the latest one not used yet, at most 199 s back (well inside the
    /// accepted window). A clock step between two requests cannot make them collide.
    int64_t FreshTimestamp()
    {
        const int64_t now = NowSeconds();
        if (mStampAsTheGame) {
            return now;
        }
        mUsedTimestamps.erase(mUsedTimestamps.begin(), mUsedTimestamps.lower_bound(now - 600));
        int64_t t = now;
        while (mUsedTimestamps.count(t) != 0 && t > now - 199) --t;
        mUsedTimestamps.insert(t);
        return t;
    }

    httplib::Client mHttp;
    std::string mPath;
    std::string mDevice;
    std::string mKey;
    std::string mSession;
    std::string mLastBody;
    std::set<int64_t> mUsedTimestamps;
    bool mStampAsTheGame = false;
};

}  // namespace servertest
