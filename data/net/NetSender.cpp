/*
 * Turns a game command into a signed POST and its answer into a callback. SendToServer wraps the
 * data in an envelope; LowSendToServer holds it against the login state and the installed link,
 * then signs and posts it; HandleReply parses the answer, informs the link and calls the caller. A
 * refusal runs onFail before the send returns, while a network answer comes later, from
 * HttpResultCantainer::Tick. The link and LoginState are shared without a lock, so sending and
 * reply handling belong on one thread.
 */
#include "data/net/NetSender.h"

#include "data/net/Encryption.h"
#include "data/net/HttpViaWebRequest.h"
#include "data/net/NetLoginLink.h"
#include "data/net/ReplyCode.h"
#include "data/net/ServerClock.h"
#include "data/net/ServerDef.h"
#include "data/player/OutsideJson.h"
#include "engine/data/Json.h"
#include "framework/services/Log.h"
#include "framework/util/NativeUtil.h"

#include <atomic>

namespace {

// Read again when a reply arrives, so the link must outlive the requests in flight or be removed
// first.
NetLoginLink* gLink = nullptr;
std::atomic<long long> gPosted{0};

void Fail(const NetSender::FailFunc& onFail, const std::string& text)
{
    if (onFail) {
        onFail(text);
    }
}

}  // namespace

std::string NetSender::OpNameText(OpName op)
{
    switch (op) {
    case OpName::LOGIN: return "LOGIN";
    case OpName::CREATE: return "CREATE";
    case OpName::UPLOAD: return "UPLOAD";
    case OpName::UPDATE_RANK: return "UPDATE_RANK";
    case OpName::GET_RANK: return "GET_RANK";
    case OpName::GET_SIGNIN: return "GET_SIGNIN";
    case OpName::SYSLOG: return "SYSLOG";
    case OpName::GET_SERVER_TIME: return "GET_SERVER_TIME";
    }
    // Reached only by a value outside the enum, which goes out as its number: 42 becomes "42".
    return std::to_string(static_cast<int>(op));
}

void NetSender::SetLoginLink(NetLoginLink* link)
{
    gLink = link;
}

NetLoginLink* NetSender::GetLoginLink()
{
    return gLink;
}

long long NetSender::PostedCount()
{
    return gPosted.load();
}

engine::Json NetSender::MakeEnvelope(OpName op, const engine::Json& data)
{
    engine::Json envelope = engine::Json::object();
    envelope["op"] = OpNameText(op);
    // Works on a copy, so the caller's data stays as it was. Null becomes {} silently, while an
    // array such as [1,2] becomes {} with the warning below.
    engine::Json body = data.is_object() ? data : engine::Json::object();
    if (!data.is_null() && !data.is_object()) {
        Log::PlatformLog(LogType::Warning, "[NetSender] data of " + OpNameText(op) + " is not an object; sent empty");
    }
    // A key the caller already set keeps its place and takes the new value.
    body["token"] = NativeUtil::GetDeviceId();
    // The session is fixed at this moment: an envelope kept across a new login still carries the
    // old one.
    body["session"] = gLink != nullptr ? gLink->SessionToken() : std::string();
    envelope["data"] = std::move(body);
    return envelope;
}

void NetSender::SendToServer(OpName op, SuccessFunc onSuccess, FailFunc onFail)
{
    SendToServer(op, engine::Json(), std::move(onSuccess), std::move(onFail));
}

void NetSender::SendToServer(OpName op, const engine::Json& data, SuccessFunc onSuccess, FailFunc onFail)
{
    LowSendToServer(MakeEnvelope(op, data), std::move(onSuccess), std::move(onFail));
}

std::string NetSender::MakeBody(engine::Json envelope)
{
    // The signature is computed over the envelope's own text, so every number is signed exactly
    // as the body writes it.
    const Encryption::SignResult sign = Encryption::CalcSign(engine::DumpJson(envelope));
    // Both fields are added after signing, so the text given to CalcSign holds neither of them;
    // anything else added here would go out unsigned.
    envelope["timestamp"] = sign.timestamp;
    envelope["signature"] = sign.signature;
    return engine::DumpJson(envelope);
}

void NetSender::LowSendToServer(engine::Json envelope, SuccessFunc onSuccess, FailFunc onFail)
{
    const auto opIt = envelope.find("op");
    // Copied out because the envelope is moved into MakeBody, while the reply lambda still needs
    // the name. A missing or non-string op gives an empty name and is gated like an ordinary
    // command.
    const std::string op = (opIt != envelope.end() && opIt->is_string()) ? opIt->get<std::string>() : std::string();
    // LOGIN skips the gate, since the gate demands the LoginSuccess state that a login has to
    // bring about.
    if (op != "LOGIN") {
        if (LoginState != SenderLoginState::LoginSuccess) {
            Fail(onFail, "loss net");
            return;
        }
        if (gLink != nullptr && gLink->HasServerData()) {
            // A copy marked not OK blocks commands only if it was not there when the resources
            // finished loading; otherwise the next two checks decide.
            if (gLink->IsServerCmdNotOK() && !gLink->IsSeverLoadedInResourceLoaded()) {
                Log::PlatformLog(LogType::Info, " ServerCmd is NotOk ");
                Fail(onFail, "loss net !!!");
                return;
            }
            if (gLink->IsServerCopyDamaged()) {
                Log::PlatformLog(LogType::Info, "SeverData is damaged");
                Fail(onFail, "loss net !!!");
                return;
            }
            if (gLink->IsHigherThanClient()) {
                Log::PlatformLog(LogType::Info, "SeverData CharLevel is Higher");
                Fail(onFail, "loss net !!!");
                return;
            }
        }
    }

    // Applies to LOGIN as well, unlike the gate above.
    if (!Encryption::CheckKey()) {
        // A request signed with no key is refused by the server; sending it would only add load.
        Fail(onFail, kNoSignKeyError);
        return;
    }

    const HttpViaWebRequest::HeaderMap headers = {{"Content-Type", "application/json"}};
    const std::string body = MakeBody(std::move(envelope));
    ++gPosted;
    // The reply lambda holds its own copy of onFail, because a 200 answer can still fail in
    // HandleReply.
    HttpViaWebRequest::Post(
        ServerDef::ServerURL(), body,
        [onSuccess, onFail, op](const std::string& text) { HandleReply(text, onSuccess, onFail, op); }, onFail, headers);
}

std::string NetSender::CodeText(const engine::Json& reply)
{
    if (!reply.is_object()) {
        return {};
    }
    const auto it = reply.find("code");
    if (it == reply.end()) {
        return {};
    }
    // Returned without the quotes that dump would add, so "205" and 205 compare equal. A null code
    // yields the text null, not an empty one.
    if (it->is_string()) {
        return it->get<std::string>();
    }
    if (it->is_number_float()) {
        return engine::JsonDoubleText(it->get<double>());
    }
    return it->dump();
}

void NetSender::HandleReply(const std::string& text, const SuccessFunc& onSuccess, const FailFunc& onFail,
                            const std::string& op)
{
    engine::JsonDocument doc;
    std::string error;
    if (!engine::JsonDocument::Parse(text, doc, &error, OutsideJsonLimits())) {
        Log::PlatformLog(LogType::Warning, "[NetSender] reply is not JSON: " + error);
        Fail(onFail, error.empty() ? std::string("reply is not JSON") : error);
        return;
    }
    if (!doc.root.is_object()) {
        Log::PlatformLog(LogType::Warning, "[NetSender] reply is not a JSON object");
        Fail(onFail, "reply is not a JSON object");
        return;
    }
    if (doc.root.find("code") == doc.root.end()) {
        Log::PlatformLog(LogType::Warning, "[NetSender] reply has no code");
        Fail(onFail, "reply has no code");
        return;
    }
    // Whatever the code, a reply that says the server's time sets the clock requests are signed with.
    ServerClock::TakeReply(doc.root);
    const bool relogin = ReplyCode::Of(CodeText(doc.root)) == ReplyCode::kRelogin;
    if (gLink != nullptr) {
        // Outside LoginSuccess a relogin code starts nothing, so the answer to a first LOGIN
        // cannot set off another.
        if (relogin && LoginState == SenderLoginState::LoginSuccess) {
            gLink->LoadServerDataInBackground();
        } else if (!relogin && op != "LOGIN") {
            gLink->OnCommandAnswered();
        }
    }
    if (onSuccess) {
        // Runs last, so the check above judges LoginState before this callback can change it.
        onSuccess(doc.root);
    }
}
