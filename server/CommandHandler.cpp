#include "server/CommandHandler.h"

#include <cctype>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdint>
#include <limits>
#include <future>
#include <optional>

#include <nlohmann/json.hpp>

#include "server/Canonical.h"
#include "server/RecordRules.h"
#include "server/ReplayCache.h"
#include "server/RequestSigner.h"
#include "server/ServerStore.h"
#include "server/SessionTable.h"

namespace server {

using Json = nlohmann::ordered_json;

namespace {

// Keys a client sends beside its record fields; they are never stored inside the record.
constexpr const char* kNonRecordKeys[] = {"token", "session", "uid", "ctime", "isDataOk", "idfa", "gaid"};

constexpr std::size_t kMaxDeviceIdLength = 256;
constexpr int kDefaultTop = 50;
constexpr int kMaxTop = 100;
// The leaderboard of the stage reached (1 is the best challenge score).
constexpr int64_t kStageBoard = 2;

bool IsNonRecordKey(const std::string& key)
{
    for (const char* name : kNonRecordKeys) {
        if (key == name) {
            return true;
        }
    }
    return false;
}

std::string Dump(const Json& json)
{
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string OkBody(Json data = nullptr)
{
    Json reply;
    reply["code"] = CommandHandler::kOk;
    reply["msg"] = "ok";
    if (!data.is_null()) {
        reply["data"] = std::move(data);
    }
    return Dump(reply);
}

std::optional<int64_t> ParseDigits(const std::string& text)
{
    if (text.empty() || text.size() > 18) {
        return std::nullopt;
    }
    int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    return value;
}

// A whole number field; numbers written as text are accepted too, fractions are not.
std::optional<int64_t> WholeField(const Json& data, const char* key)
{
    const auto found = data.find(key);
    if (found == data.end()) {
        return std::nullopt;
    }
    if (found->is_number_unsigned()) {
        const uint64_t value = found->get<uint64_t>();
        if (value > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
            return std::nullopt;
        }
        return static_cast<int64_t>(value);
    }
    if (found->is_number_integer()) {
        return found->get<int64_t>();
    }
    if (found->is_string()) {
        const std::string& text = found->get_ref<const std::string&>();
        if (!text.empty() && text[0] == '-') {
            const auto magnitude = ParseDigits(text.substr(1));
            return magnitude ? std::optional<int64_t>(-*magnitude) : std::nullopt;
        }
        return ParseDigits(text);
    }
    return std::nullopt;
}

std::string StringField(const Json& data, const char* key)
{
    const auto found = data.find(key);
    return (found != data.end() && found->is_string()) ? found->get<std::string>() : std::string();
}

// The record as stored; a broken or over-deep stored text counts as empty rather than failing the request.
Json ParseRecord(const std::string& text)
{
    bool tooDeep = false;
    const Json::parser_callback_t depthLimit = [&tooDeep](int depth, Json::parse_event_t, Json&) {
        if (depth > static_cast<int>(Canonical::kMaxDepth)) {
            tooDeep = true;
        }
        return !tooDeep;
    };
    Json record = Json::parse(text, depthLimit, false);
    if (tooDeep || record.is_discarded() || !record.is_object()) {
        return Json::object();
    }
    return record;
}

// The parsed body as a JSON value, without parsing the text a second time; each token's text and
// children are let go as they are taken, so the body is not held twice.
Json ToJson(Canonical::Token&& token)
{
    using Kind = Canonical::Token::Kind;
    switch (token.kind) {
    case Kind::Null: return nullptr;
    case Kind::Boolean: return token.text == "true";
    case Kind::Integer:
        if (!token.text.empty() && token.text[0] == '-') {
            return static_cast<int64_t>(std::strtoll(token.text.c_str(), nullptr, 10));
        }
        return static_cast<uint64_t>(std::strtoull(token.text.c_str(), nullptr, 10));
    case Kind::Float: return std::strtod(token.text.c_str(), nullptr);
    case Kind::String: return std::move(token.text);
    case Kind::Object: {
        // The parse already made the keys unique: append them, the ordered object's own insert
        // would search its list for each.
        Json object = Json::object();
        auto& members = static_cast<std::vector<std::pair<const std::string, Json>>&>(object.get_ref<Json::object_t&>());
        members.reserve(token.size());
        for (std::size_t i = 0; i < token.size(); ++i) {
            members.emplace_back(std::move((*token.children)[2 * i].text), ToJson(std::move(token.Value(i))));
        }
        token.children.reset();
        return object;
    }
    case Kind::Array: {
        Json array = Json::array();
        auto& items = array.get_ref<Json::array_t&>();
        items.reserve(token.size());
        for (auto& item : *token.children) {
            items.push_back(ToJson(std::move(item)));
        }
        token.children.reset();
        return array;
    }
    }
    return nullptr;
}

// The record fields of a CREATE or UPLOAD with the stored uid; false with why when a key or kind is refused.
bool RecordPart(const Json& data, uint32_t uid, Json& out, std::string& why)
{
    out = Json::object();
    for (const auto& [key, value] : data.items()) {
        if (IsNonRecordKey(key)) {
            continue;
        }
        if (!RecordRules::Accepts(key, value, &why)) {
            return false;
        }
        out[key] = value;
    }
    // The peer's uid is the record's, whatever the client holds.
    out["Uid"] = uid;
    return true;
}

// A stored name as a board row shows it: names stored before the cap came are cut to it, so the
// board stays small whatever is stored.
std::string ClipName(const std::string& name)
{
    constexpr std::size_t kMaxBytes = RecordRules::kMaxNameCodePoints * 4;
    if (name.size() <= kMaxBytes) {
        return name;
    }
    std::size_t end = kMaxBytes;
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) {
        --end;
    }
    return name.substr(0, end);
}

std::string NameOf(const Json& record)
{
    const auto found = record.find("CharName");
    return (found != record.end() && found->is_string()) ? found->get<std::string>() : std::string();
}

}  // namespace

struct CommandHandler::Request {
    std::string op;
    Json data;
    std::string device;
    std::string address;
    uint32_t uid = 0;
    // Builds the reply again without side effects (set by LOGIN, whose reply holds the record).
    ReplayCache::Rebuild rebuild;
    // The signature its reply is kept under, once claimed; empty for a query.
    std::string claimed;
    // Set by the new-player quota when a LOGIN could not make its player.
    bool refusedNewPlayer = false;
};

namespace {

// What a log line about a refused request needs: the command and the device, never trusted further.
CommandHandler::Request Rejected(const std::string& op, const Canonical::Token& data)
{
    CommandHandler::Request request;
    request.op = op;
    const auto* device = data.Find("token");
    if (device != nullptr && device->kind == Canonical::Token::Kind::String) {
        request.device = device->text;
    }
    return request;
}

}  // namespace

CommandHandler::CommandHandler(ServerStore& store, SessionTable& sessions, ReplayCache& replies, std::string signKey,
                               int64_t timestampWindow)
    : mStore(store), mSessions(sessions), mReplies(replies), mSignKey(std::move(signKey)), mWindow(timestampWindow)
{
}

int64_t CommandHandler::RealNow()
{
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

std::string CommandHandler::ErrorBody(int code, const std::string& message)
{
    Json reply;
    reply["code"] = code;
    reply["msg"] = message;
    return Dump(reply);
}

std::string CommandHandler::StaleTimestampBody(int64_t serverNow)
{
    Json reply;
    reply["code"] = kStaleTimestamp;
    reply["msg"] = "timestamp outside the accepted window";
    Json data;
    data["serverTime"] = serverNow;
    reply["data"] = std::move(data);
    return Dump(reply);
}

std::string CommandHandler::DeviceTail(const std::string& device)
{
    if (device.size() <= 4) {
        return "..." + std::string(device.size(), '*');
    }
    return "..." + device.substr(device.size() - 4);
}

void CommandHandler::Log(const Request& request, int code, const std::string& note) const
{
    if (!mLog) {
        return;
    }
    std::string line = request.op + " dev " + DeviceTail(request.device);
    if (request.uid != 0) {
        line += " uid " + std::to_string(request.uid);
    }
    line += " code " + std::to_string(code);
    if (!note.empty()) {
        line += " " + note;
    }
    mLog(line);
}

bool CommandHandler::TakeNewPlayer(const std::string& address, int64_t now)
{
    const int perHour = mNewPlayersPerHour;
    if (perHour <= 0) {
        return true;
    }
    std::lock_guard lock(mQuotaMutex);
    if (mNewPlayerQuota.size() > 100000) {
        // Addresses that have refilled completely need no entry.
        for (auto it = mNewPlayerQuota.begin(); it != mNewPlayerQuota.end();) {
            it = now - it->second.second >= 3600 ? mNewPlayerQuota.erase(it) : std::next(it);
        }
    }
    auto [it, fresh] = mNewPlayerQuota.try_emplace(address, static_cast<double>(perHour), now);
    auto& [left, filled] = it->second;
    if (!fresh) {
        // A clock set back refills nothing, and takes nothing back: the bucket waits for it.
        left = std::min<double>(perHour, left + static_cast<double>(std::max<int64_t>(0, now - filled)) * perHour / 3600.0);
        filled = std::max(filled, now);
    }
    if (left < 1.0) {
        return false;
    }
    left -= 1.0;
    return true;
}

bool CommandHandler::HasNewPlayer(const std::string& address, int64_t now)
{
    const int perHour = mNewPlayersPerHour;
    if (perHour <= 0) {
        return true;
    }
    std::lock_guard lock(mQuotaMutex);
    const auto found = mNewPlayerQuota.find(address);
    if (found == mNewPlayerQuota.end()) {
        return true;
    }
    const auto& [left, filled] = found->second;
    return left + static_cast<double>(std::max<int64_t>(0, now - filled)) * perHour / 3600.0 >= 1.0;
}

CommandHandler::Shared CommandHandler::Check(std::string_view body, const std::string& address, std::string& reply)
{
    const auto refuse = [&reply](std::string text) {
        reply = std::move(text);
        return nullptr;
    };
    Canonical::Token envelope;
    std::string error;
    if (!Canonical::Parse(body, envelope, &error)) {
        return refuse(ErrorBody(kBadRequest, "body is not JSON: " + error));
    }
    if (envelope.kind != Canonical::Token::Kind::Object) {
        return refuse(ErrorBody(kBadRequest, "body is not a JSON object"));
    }
    const auto* op = envelope.Find("op");
    auto* data = envelope.Find("data");
    const auto* timestamp = envelope.Find("timestamp");
    const auto* signature = envelope.Find("signature");
    if (op == nullptr || op->kind != Canonical::Token::Kind::String) {
        return refuse(ErrorBody(kBadRequest, "no \"op\" text"));
    }
    if (data == nullptr || data->kind != Canonical::Token::Kind::Object) {
        return refuse(ErrorBody(kBadRequest, "no \"data\" object"));
    }
    if (timestamp == nullptr ||
        (timestamp->kind != Canonical::Token::Kind::String && timestamp->kind != Canonical::Token::Kind::Integer)) {
        return refuse(ErrorBody(kBadRequest, "no \"timestamp\""));
    }
    if (signature == nullptr || signature->kind != Canonical::Token::Kind::String) {
        return refuse(ErrorBody(kBadRequest, "no \"signature\" text"));
    }
    if (!RequestSigner::Verify(mSignKey, Canonical::SignText(*op, *data, *timestamp), signature->text)) {
        Log(Rejected(op->text, *data), kBadSignature);
        return refuse(ErrorBody(kBadSignature, "signature does not match"));
    }
    const auto seconds = ParseDigits(timestamp->text);
    if (!seconds) {
        return refuse(ErrorBody(kBadRequest, "timestamp is not whole seconds"));
    }
    const int64_t now = RealNow();
    // Stamps are checked against the clock the peer reports (its time queries say the same),
    // and a refusal says that time, so that a client with a wrong clock can sign with it.
    const int64_t clockOffset = mClockOffset.load();
    const int64_t serverNow = now + clockOffset;
    if (*seconds < serverNow - mWindow || *seconds > serverNow + mWindow) {
        Log(Rejected(op->text, *data), kStaleTimestamp);
        return refuse(StaleTimestampBody(serverNow));
    }
    auto shared = std::make_shared<Request>();
    Request& request = *shared;
    request.op = op->text;
    request.data = ToJson(std::move(*data));
    request.device = StringField(request.data, "token");
    if (mMaintenance) {
        Log(request, kMaintenance);
        return refuse(ErrorBody(kMaintenance, "server maintenance"));
    }
    if (request.device.empty() || request.device.size() > kMaxDeviceIdLength) {
        return refuse(ErrorBody(kBadRequest, "no device id in \"token\""));
    }
    request.address = address;
    // Queries change nothing: run again, they answer the same, so they keep no reply.
    if (IsQuery(request.op)) {
        return shared;
    }
    // A reply is kept only for a request that passed its own checks, under whom it proved to
    // be: a signature alone (every client holds the key) makes no entry.
    std::string owner;
    if (request.op == "LOGIN") {
        // No session yet: a known device, or a new one within its address's new-player quota.
        if (!mStore.FindByDevice(request.device) && !HasNewPlayer(request.address, now)) {
            Log(request, kTooManyNewPlayers);
            return refuse(ErrorBody(kTooManyNewPlayers, "too many new players from this address; try again later"));
        }
        owner = "device " + request.device;
    } else {
        if (!IsCommand(request.op)) {
            Log(request, kUnknownCommand);
            return refuse(ErrorBody(kUnknownCommand, "unknown op"));
        }
        const auto uid = mSessions.Check(StringField(request.data, "session"), request.device, now);
        if (!uid) {
            Log(request, kRelogin);
            return refuse(ErrorBody(kRelogin, "session expired, log in again"));
        }
        request.uid = *uid;
        owner = "player " + std::to_string(*uid);
    }
    // One signature, one entry: the check above takes either case, so the cache must too.
    std::string signatureKey = signature->text;
    for (char& c : signatureKey) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // A signature can come again only while its timestamp is accepted; the reply is kept that
    // long (on the machine's clock, which the cache and the store count in).
    const int64_t expiresAt = *seconds - clockOffset + mWindow + 1;
    switch (mReplies.Begin(signatureKey, owner, request.address, now, *seconds, expiresAt, reply)) {
    case ReplayCache::State::Replay: Log(request, ReplyCode::OfBody(reply), "repeat"); return nullptr;
    case ReplayCache::State::Full: Log(request, kBusy); return refuse(ErrorBody(kBusy, "busy, try again"));
    case ReplayCache::State::Run: break;
    }
    request.claimed = std::move(signatureKey);
    return shared;
}

void CommandHandler::Handle(std::string_view body, const std::string& address, Answer answer)
{
    std::string reply;
    Shared request;
    try {
        request = Check(body, address, reply);
    } catch (const std::exception& ex) {
        reply = ErrorBody(kServerError, std::string("server error: ") + ex.what());
    }
    if (!request) {
        answer(std::move(reply));
        return;
    }
    // Ends the request: its reply kept for repeats, when claimed, then given to the caller.
    Answer finish = [this, request, answer = std::move(answer)](std::string reply) {
        if (!request->claimed.empty()) {
            // A server error or a refused new player changed nothing, so a repeat may try again.
            const int code = ReplyCode::OfBody(reply);
            const bool keep = code != kServerError && code != kTooManyNewPlayers;
            // Nothing of this is written to the database: after a restart the same request
            // carries a session of before it (205), or is a LOGIN, which changes nothing when sent
            // again.
            mReplies.Finish(request->claimed, reply, keep, std::move(request->rebuild));
        }
        answer(std::move(reply));
    };
    try {
        Dispatch(request, finish);
    } catch (const std::exception& ex) {
        // Thrown before its write was handed over (each command hands it over last).
        finish(ErrorBody(kServerError, std::string("server error: ") + ex.what()));
    }
}

std::string CommandHandler::Handle(std::string_view body, const std::string& address)
{
    std::promise<std::string> reply;
    std::future<std::string> answered = reply.get_future();
    Handle(body, address, [&reply](std::string text) { reply.set_value(std::move(text)); });
    return answered.get();
}

namespace {

std::string ServerErrorBody(const std::exception& ex)
{
    return CommandHandler::ErrorBody(CommandHandler::kServerError, std::string("server error: ") + ex.what());
}

}  // namespace

template <typename T>
ServerStore::Then<T> CommandHandler::After(const Shared& request, Answer answer,
                                           std::string (CommandHandler::*after)(Request&, const T&))
{
    return [this, request, answer = std::move(answer), after](T told) {
        std::string reply;
        try {
            reply = (this->*after)(*request, told);
        } catch (const std::exception& ex) {
            reply = ServerErrorBody(ex);
        }
        answer(std::move(reply));
    };
}

namespace {

using Command = void (CommandHandler::*)(const std::shared_ptr<CommandHandler::Request>&, CommandHandler::Answer);

}  // namespace

bool CommandHandler::IsQuery(const std::string& op)
{
    return op == "GET_SERVER_TIME" || op == "GET_RANK" || op == "GET_SIGNIN";
}

bool CommandHandler::IsCommand(const std::string& op)
{
    return op == "LOGIN" || op == "CREATE" || op == "UPLOAD" || op == "UPDATE_RANK" || op == "SYSLOG" || IsQuery(op);
}

void CommandHandler::Dispatch(const Shared& request, Answer answer)
{
    if (request->op == "LOGIN") {
        Login(request, std::move(answer));
        return;
    }
    static const std::pair<const char*, Command> kCommands[] = {
        {"CREATE", &CommandHandler::Create},
        {"UPLOAD", &CommandHandler::Upload},
        {"UPDATE_RANK", &CommandHandler::UpdateRank},
        {"GET_RANK", &CommandHandler::GetRank},
        {"GET_SIGNIN", &CommandHandler::GetSignIn},
        {"SYSLOG", &CommandHandler::SysLog},
        {"GET_SERVER_TIME", &CommandHandler::GetServerTime},
    };
    Command command = nullptr;
    for (const auto& [name, member] : kCommands) {
        if (request->op == name) {
            command = member;
        }
    }
    if (command == nullptr) {
        Log(*request, kUnknownCommand);
        answer(ErrorBody(kUnknownCommand, "unknown op"));
        return;
    }
    if (request->uid == 0) {
        const auto uid = mSessions.Check(StringField(request->data, "session"), request->device, RealNow());
        if (!uid) {
            Log(*request, kRelogin);
            answer(ErrorBody(kRelogin, "session expired, log in again"));
            return;
        }
        request->uid = *uid;
    }
    (this->*command)(request, std::move(answer));
}

void CommandHandler::Login(const Shared& request, Answer answer)
{
    const int64_t now = RealNow();
    // Taken on the writing thread, just before a new player would be made.
    auto mayCreate = [this, request, now] {
        request->refusedNewPlayer = !TakeNewPlayer(request->address, now);
        return !request->refusedNewPlayer;
    };
    mStore.LoginDevice(request->device, now, mayCreate,
                       After<ServerStore::Login>(request, std::move(answer), &CommandHandler::LoggedIn));
}

std::string CommandHandler::LoggedIn(Request& request, const ServerStore::Login& login)
{
    if (request.refusedNewPlayer) {
        Log(request, kTooManyNewPlayers);
        return ErrorBody(kTooManyNewPlayers, "too many new players from this address; try again later");
    }
    if (!login.player) {
        Log(request, kServerError);
        return ErrorBody(kServerError, "cannot store the player");
    }
    const ServerStore::Player& player = *login.player;
    request.uid = player.uid;
    const std::string token = mSessions.Issue(request.device, player.uid, RealNow());
    if (token.empty()) {
        Log(request, kServerError);
        return ErrorBody(kServerError, "cannot issue a login token");
    }
    Log(request, kOk, login.created ? "new player" : "");
    // The same session and the record as stored build this reply again for a repeat.
    request.rebuild = [this, device = request.device, token] {
        const auto again = mStore.FindByDevice(device);
        return again ? LoginBody(*again, token) : std::string();
    };
    return LoginBody(player, token);
}

std::string CommandHandler::LoginBody(const ServerStore::Player& player, const std::string& token)
{
    Json data = ParseRecord(player.record);
    if (!data.empty()) {
        data["Uid"] = player.uid;
    }
    data["uid"] = player.uid;
    data["token"] = token;
    data["ctime"] = std::to_string(player.ctime);
    data["isDataOk"] = player.dataOk ? "true" : "false";
    return OkBody(std::move(data));
}

void CommandHandler::Create(const Shared& shared, Answer answer)
{
    Request& request = *shared;
    Json record;
    std::string why;
    if (!RecordPart(request.data, request.uid, record, why)) {
        Log(request, kBadRecord, why);
        answer(ErrorBody(kBadRecord, "record refused: " + why));
        return;
    }
    std::string text = Dump(record);
    if (text.size() > RecordRules::kMaxRecordBytes) {
        Log(request, kTooLarge, "record");
        answer(ErrorBody(kTooLarge, "record too large"));
        return;
    }
    mStore.CreateRecord(request.uid, std::move(text), NameOf(record),
                        After<ServerStore::WriteResult>(shared, std::move(answer), &CommandHandler::Created));
}

std::string CommandHandler::Created(Request& request, const ServerStore::WriteResult& result)
{
    switch (result) {
    case ServerStore::WriteResult::Stored: Log(request, kOk); return OkBody();
    case ServerStore::WriteResult::RecordExists:
        Log(request, kRecordExists);
        return ErrorBody(kRecordExists, "a record exists already; send UPLOAD");
    default: Log(request, kServerError); return ErrorBody(kServerError, "cannot store the record");
    }
}

void CommandHandler::Upload(const Shared& shared, Answer answer)
{
    Request& request = *shared;
    Json patch;
    std::string why;
    if (!RecordPart(request.data, request.uid, patch, why)) {
        Log(request, kBadRecord, why);
        answer(ErrorBody(kBadRecord, "record refused: " + why));
        return;
    }
    // The advertising ids the game sends beside the record are not kept: no path reads them.
    if (patch.size() <= 1) {
        Log(request, kOk);
        answer(OkBody());
        return;
    }
    std::optional<std::string> name;
    if (patch.contains("CharName")) {
        name = NameOf(patch);
    }
    // Every field (Uid counted) makes a whole record, as the saves at pause and quit send it.
    const bool whole = patch.size() == RecordRules::FieldCount();
    mStore.PatchRecord(request.uid, Dump(patch), std::move(name), RecordRules::kMaxRecordBytes, whole,
                       After<ServerStore::WriteResult>(shared, std::move(answer), &CommandHandler::Uploaded));
}

std::string CommandHandler::Uploaded(Request& request, const ServerStore::WriteResult& result)
{
    switch (result) {
    case ServerStore::WriteResult::Stored: Log(request, kOk); return OkBody();
    case ServerStore::WriteResult::NoRecord:
        Log(request, kNoRecord);
        return ErrorBody(kNoRecord, "no record yet; send CREATE first");
    case ServerStore::WriteResult::TooLarge:
        Log(request, kTooLarge, "record");
        return ErrorBody(kTooLarge, "record too large");
    default: Log(request, kServerError); return ErrorBody(kServerError, "cannot store the record");
    }
}

void CommandHandler::UpdateRank(const Shared& shared, Answer answer)
{
    Request& request = *shared;
    const auto type = WholeField(request.data, "rankType");
    const auto score = WholeField(request.data, "rankScore");
    if (!type || (*type != 1 && *type != 2)) {
        Log(request, kBadRequest, "bad rankType");
        answer(ErrorBody(kBadRequest, "rankType must be 1 or 2"));
        return;
    }
    if (!score || *score < 0) {
        Log(request, kBadRequest, "bad rankScore");
        answer(ErrorBody(kBadRequest, "rankScore must be a whole number of at least 0"));
        return;
    }
    // Every client holds the signing key, so the stage board takes no more than the stage the
    // player's stored record has reached.
    const int64_t stored = *type == kStageBoard ? std::min(*score, mStore.RecordStage(request.uid)) : *score;
    mStore.SubmitScore(request.uid, static_cast<int>(*type), stored,
                       After<bool>(shared, std::move(answer), &CommandHandler::RankStored));
}

std::string CommandHandler::RankStored(Request& request, const bool& stored)
{
    if (!stored) {
        Log(request, kServerError);
        return ErrorBody(kServerError, "cannot store the score");
    }
    Log(request, kOk);
    return OkBody();
}

void CommandHandler::GetRank(const Shared& shared, Answer answer)
{
    Request& request = *shared;
    const auto type = WholeField(request.data, "rankType");
    if (!type || (*type != 1 && *type != 2)) {
        Log(request, kBadRequest, "bad rankType");
        answer(ErrorBody(kBadRequest, "rankType must be 1 or 2"));
        return;
    }
    int top = kDefaultTop;
    if (const auto asked = WholeField(request.data, "top"); asked && *asked > 0) {
        top = static_cast<int>(std::min<int64_t>(*asked, kMaxTop));
    }
    const auto board = mStore.GetBoard(request.uid, static_cast<int>(*type), top);
    if (!board) {
        Log(request, kServerError);
        answer(ErrorBody(kServerError, "cannot read the board"));
        return;
    }
    Json infos = Json::array();
    for (const auto& entry : board->top) {
        Json row;
        row["CharName"] = ClipName(entry.name);
        row["rank"] = entry.rank;
        row["score"] = entry.score;
        infos.push_back(std::move(row));
    }
    Json data;
    data["rank"] = board->ownRank;
    data["infos"] = std::move(infos);
    Log(request, kOk);
    answer(OkBody(std::move(data)));
}

void CommandHandler::GetSignIn(const Shared& shared, Answer answer)
{
    Request& request = *shared;
    // Nothing in the game reads this reply; it carries the clock and the stored calendar fields.
    Json data;
    data["serverTime"] = ServerNow();
    if (const auto player = mStore.FindByDevice(request.device)) {
        const Json record = ParseRecord(player->record);
        for (const char* key : {"Signature", "SignatureTime", "ViewSignatureTime"}) {
            if (record.contains(key)) {
                data[key] = record[key];
            }
        }
    }
    Log(request, kOk);
    answer(OkBody(std::move(data)));
}

void CommandHandler::SysLog(const Shared& shared, Answer answer)
{
    Request& request = *shared;
    // The request's data are not read again: taken, not copied.
    const std::string logType = StringField(request.data, "logType");
    Json entry = std::move(request.data);
    entry.erase("token");
    entry.erase("session");
    std::string text = Dump(entry);
    entry = nullptr;
    if (text.size() > kMaxLogEntryBytes) {
        Log(request, kTooLarge, "log entry");
        answer(ErrorBody(kTooLarge, "log entry over " + std::to_string(kMaxLogEntryBytes) + " bytes"));
        return;
    }
    mStore.AddLog(request.uid, logType, std::move(text), RealNow(), kMaxLogBytesPerDay,
                  After<bool>(shared, std::move(answer), &CommandHandler::LogStored));
}

std::string CommandHandler::LogStored(Request& request, const bool& stored)
{
    if (!stored) {
        Log(request, kServerError);
        return ErrorBody(kServerError, "cannot store the log");
    }
    Log(request, kOk);
    return OkBody();
}

void CommandHandler::GetServerTime(const Shared& shared, Answer answer)
{
    Request& request = *shared;
    Json data;
    data["serverTime"] = ServerNow();
    Log(request, kOk);
    answer(OkBody(std::move(data)));
}

}  // namespace server
