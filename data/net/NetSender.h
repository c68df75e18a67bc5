#pragma once

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <string>

class NetLoginLink;

/// The one way to talk to the game server: wraps a command's data in {"op", "data"} with the
/// device id and login token, passes the login gate, signs, posts, and hands the parsed reply to
/// the caller on the main thread. Main thread only.
class NetSender {
public:
    enum class OpName : int {
        LOGIN = 0,
        CREATE = 1,
        UPLOAD = 2,
        UPDATE_RANK = 3,
        GET_RANK = 4,
        GET_SIGNIN = 5,
        SYSLOG = 6,
        GET_SERVER_TIME = 7,
    };

    enum class SenderLoginState : int { NotLogin = 0, LoginSuccess = 1, LoginFail = 2, ServerMaintain = 3 };

    /// Gets the parsed reply object, whatever its "code".
    using SuccessFunc = std::function<void(const nlohmann::ordered_json& reply)>;
    /// Gets the gate's refusal ("loss net", "loss net !!!"), the transport's error text, or why a
    /// reply was not a JSON object with a "code".
    using FailFunc = std::function<void(const std::string& error)>;

    /// The failure text of every request while there is no usable signing key; nothing is sent.
    static constexpr const char* kNoSignKeyError = "no signing key: the SignKey setting is missing or malformed";

    /// The login state; the login routine is its only writer.
    static inline SenderLoginState LoginState = SenderLoginState::NotLogin;

    /// Sends a command with no data of its own.
    static void SendToServer(OpName op, SuccessFunc onSuccess, FailFunc onFail);
    /// Sends a command; a null `data` counts as an empty object. "token" and "session" are set in it.
    static void SendToServer(OpName op, const nlohmann::ordered_json& data, SuccessFunc onSuccess, FailFunc onFail);
    /// Gate, signature, POST and reply handling for a finished envelope {"op", "data"}. Without a
    /// usable signing key nothing is posted: onFail gets kNoSignKeyError at once.
    static void LowSendToServer(nlohmann::ordered_json envelope, SuccessFunc onSuccess, FailFunc onFail);

    /// The command's name ("UPDATE_RANK").
    static std::string OpNameText(OpName op);
    /// Builds the envelope that SendToServer would pass on (tests, tools).
    static nlohmann::ordered_json MakeEnvelope(OpName op, const nlohmann::ordered_json& data);
    /// Signs an envelope and writes the body that would be posted.
    static std::string MakeBody(nlohmann::ordered_json envelope);
    /// Handles the reply text of command `op` as the sender does (tests): onSuccess, or onFail when
    /// it is not a JSON object with a "code".
    static void HandleReply(const std::string& text, const SuccessFunc& onSuccess, const FailFunc& onFail,
                            const std::string& op = std::string());
    /// The text of a reply's "code" ("205"); empty when there is none.
    static std::string CodeText(const nlohmann::ordered_json& reply);

    /// Installs the login manager's side of the gate; nullptr removes it. Not owned.
    static void SetLoginLink(NetLoginLink* link);
    /// The installed link, or nullptr.
    static NetLoginLink* GetLoginLink();
    /// Requests that passed the gate and were posted so far (tests, diagnostics).
    static long long PostedCount();
};
