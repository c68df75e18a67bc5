#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "data/net/NetLoginLink.h"
#include "data/net/NetSender.h"
#include "data/net/ReloginPace.h"
#include "data/net/ServerDBHooks.h"
#include "engine/core/Routine.h"
#include "framework/services/SingleManger.h"

class ServerData;

/// The login and the synchronisation of the local player record with the server's copy: LOGIN at
/// start-up with a retry every 10 s of game time, the judgement once both the reply and the game's
/// resources are in (CREATE, UPLOAD or takeover), the whole-record upload at pause and quit, and
/// the small uploads and queries features call. Also the sender's view of the login (NetLoginLink).
/// Main thread only.
class ServerDB : public SingleManger<ServerDB>, public NetLoginLink {
public:
    /// Completion of one login attempt: true when the reply carried code 200 with a player.
    using LoadCallback = std::function<void(bool)>;

    /// The current login chain has produced the server copy; cleared at every LOGIN attempt.
    bool IsServerLoaded = false;
    /// The resources-loaded event has come.
    bool IsResourceLoaded = false;
    /// The judgement has run for the current server copy; cleared at every LOGIN attempt.
    bool IsDataJudged = false;
    /// The whole reply of the last LOGIN with code 200; null before.
    std::shared_ptr<nlohmann::ordered_json> OrignData;
    /// The server copy; null until the first login succeeds.
    std::shared_ptr<::ServerData> ServerData;
    /// Local clock (100 ns ticks) when Load began; 0 before.
    int64_t ServerBeginLoadTimestamp = 0;

    /// Clears the state, listens for the server-data and resources-loaded events, links the sender.
    void Init() override;
    using SingleManger<ServerDB>::Init;
    /// Clears the state, stops listening, unlinks the sender; replies still in flight are ignored.
    void Uninit() override;

    /// Starts the first login (no delay) whose success builds the server copy.
    void Load();
    /// Starts a login chain after `delay` seconds of game time; each failed attempt retries once after 10 s.
    void LoadServerData(float delay, LoadCallback completion = nullptr);
    /// Seconds since Load began (local clock); 0 before Load.
    float GetSecondsSiceLoadServerBegin() const;
    /// Merges the local record into the server copy and uploads it whole; nothing without a server
    /// copy, while that copy is still empty (not yet created from the local record), or without a local record.
    void SaveServerData();

    /// The value of IsServerLoaded when the resources-loaded event came.
    bool IsSeverLoadedInResourceLoaded() const override { return mIsSeverLoadedInResourceLoaded; }

    /// EVENT_LOAD_SERVER_DATA_FINISHED: judges when the resources are in.
    void OnServerLoaded();
    /// EVENT_LOAD_RESOURCE_FINISHED: picks the local record, then judges when the server copy is in.
    void OnResourceLoaded();
    /// Judges the copies and sends CREATE or UPLOAD, the device info, and the SDK calls.
    void JudgeServerData();

    /// Replaces the SDK and analytics calls (empty members do nothing).
    static void SetHooks(ServerDBHooks hooks);
    /// The installed calls.
    static const ServerDBHooks& Hooks();

    /// {"Uid", "CharLevel"} of the local record (both integers; 0 without a record).
    static nlohmann::ordered_json CreateBaseSendData();
    static void SendDeviceInfo();
    static void SendCharName(const std::string& name);
    static void SendBaseInfo();
    static void SendSetting();
    static void SendMix();
    static void SendPrivilege();
    static void SendSpeedUp();
    static void SendSupply();
    static void SendSupplyAutoMix();
    static void SendGuide();
    /// rankType: 1 total score, 2 stage.
    static void SendUpdateRank(uint32_t rankScore, int rankType);
    static void SendGetRank(int rankType, NetSender::SuccessFunc onSuccess, NetSender::FailFunc onFail);
    static void SendGetSignIn(NetSender::SuccessFunc onSuccess, NetSender::FailFunc onFail);
    static void SendGetServerTime(NetSender::SuccessFunc onSuccess, NetSender::FailFunc onFail);

    // NetLoginLink
    std::string SessionToken() const override;
    bool HasServerData() const override;
    bool IsServerCmdNotOK() const override;
    bool IsHigherThanClient() const override;
    bool IsServerCopyDamaged() const override;
    void LoadServerDataInBackground() override;
    void OnCommandAnswered() override;

    /// Listeners told after every LOGIN that succeeded (the first and every later one), keyed by
    /// owner; adding an owner again replaces its listener.
    void AddLoginSuccessListener(const void* owner, std::function<void()> listener);
    void RemoveLoginSuccessListener(const void* owner);

    /// Seconds of game time between a failed login attempt and the next one.
    static constexpr float kRetrySeconds = 10.0f;

private:
    engine::Routine LoginRoutine(float delay, LoadCallback completion, uint64_t generation);
    void OnLoginReply(const nlohmann::ordered_json& reply, const LoadCallback& completion, uint64_t generation);
    void OnLoginError(const std::string& error, const LoadCallback& completion, uint64_t generation);
    void RetryLogin(const LoadCallback& completion);
    void OnFirstLogin(bool success);
    void ClearState();
    static void SendMixKeys(nlohmann::ordered_json& data);

    void NotifyLoginSuccess();

    bool mIsSeverLoadedInResourceLoaded = false;
    // Kept across Init and Uninit: proxies add and remove their own.
    std::vector<std::pair<const void*, std::function<void()>>> mLoginSuccessListeners;
    bool mListening = false;
    // When code-205 replies may log in again (on game time, as the retry).
    ReloginPace mReloginPace;
    // Bumped by Init and Uninit so that chains and replies of an earlier run end quietly.
    uint64_t mGeneration = 0;
};
