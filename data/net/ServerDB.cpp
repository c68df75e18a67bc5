#include "data/net/ServerDB.h"

#include <utility>

#include "data/net/Encryption.h"
#include "data/net/ReplyCode.h"
#include "data/net/ReplyLog.h"
#include "data/net/ServerClock.h"
#include "data/net/ServerData.h"
#include "data/player/ClientDataManager.h"
#include "data/player/GameDB.h"
#include "data/player/MixBagSource.h"
#include "data/player/LogicUtil.h"
#include "data/player/PlayerSimpleData.h"
#include "engine/bridge/DeviceId.h"
#include "engine/core/Time.h"
#include "engine/data/DateTime.h"
#include "engine/data/Json.h"
#include "framework/util/CastUtil.h"
#include "framework/services/CoroutineUtil.h"
#include "framework/services/EventManger.h"
#include "framework/services/EventName.h"
#include "framework/services/Log.h"
#include "framework/util/NativeUtil.h"

using engine::Json;
using Op = NetSender::OpName;
using State = NetSender::SenderLoginState;

namespace {

ServerDBHooks gHooks;

template <class... A, class F>
void CallHook(const F& fn, A&&... args)
{
    if (fn) fn(std::forward<A>(args)...);
}

/// "code" read as an integer from its text; 0 when it is not a number.
int CodeNumber(const Json& reply)
{
    return CastUtil::ParseInt(NetSender::CodeText(reply), 0);
}

std::string TextOf(const Json& value)
{
    return value.is_string() ? value.get<std::string>() : engine::DumpJson(value);
}

/// A reply's value for the log: a short string as it is, anything else as bounded JSON text; ""
/// when absent. A reply's texts come from outside, so their length is capped.
std::string BoundedText(const Json& reply, const char* key)
{
    constexpr size_t kMaxChars = 200;
    const auto it = reply.find(key);
    if (it == reply.end()) return {};
    if (it->is_string() && it->get_ref<const std::string&>().size() <= kMaxChars) return it->get<std::string>();
    return ReplyLog::Text(*it, kMaxChars);
}

const std::shared_ptr<PlayerSimpleData>& LocalRecord()
{
    return ClientDataManager::Instance().SimpleData;
}

/// Sends a partial upload built on the base keys; nothing without a local record. onSuccess runs
/// once the peer has stored it.
template <class F>
void SendUpload(const char* what, F&& addKeys, NetSender::SuccessFunc onSuccess = nullptr)
{
    if (!LocalRecord()) {
        std::string line = "[ServerDB] ";
        line.append(what).append(": no player record");
        Log::Warning(line);
        return;
    }
    Json data = ServerDB::CreateBaseSendData();
    addKeys(data, *LocalRecord());
    NetSender::SendToServer(Op::UPLOAD, data, std::move(onSuccess), nullptr);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Life cycle

void ServerDB::ClearState()
{
    ServerData.reset();
    OrignData.reset();
    ServerBeginLoadTimestamp = 0;
    IsServerLoaded = false;
    IsResourceLoaded = false;
    IsDataJudged = false;
    mIsSeverLoadedInResourceLoaded = false;
}

void ServerDB::Init()
{
    ++mGeneration;
    ClearState();
    mReloginPace.Reset();
    ServerClock::Reset();
    if (!mListening) {
        EventManger& bus = EventManger::Instance();
        bus.Register(EventName::EVENT_LOAD_SERVER_DATA_FINISHED, EventFunc(this, &ServerDB::OnServerLoaded));
        bus.Register(EventName::EVENT_LOAD_RESOURCE_FINISHED, EventFunc(this, &ServerDB::OnResourceLoaded));
        mListening = true;
    }
    NetSender::SetLoginLink(this);
    // Said once at start-up; every request then fails at once to its caller.
    Encryption::CheckKey();
}

void ServerDB::Uninit()
{
    ++mGeneration;
    ClearState();
    mReloginPace.Reset();
    ServerClock::Reset();
    if (mListening) {
        EventManger& bus = EventManger::Instance();
        bus.Unregister(EventName::EVENT_LOAD_SERVER_DATA_FINISHED, EventFunc(this, &ServerDB::OnServerLoaded));
        bus.Unregister(EventName::EVENT_LOAD_RESOURCE_FINISHED, EventFunc(this, &ServerDB::OnResourceLoaded));
        mListening = false;
    }
    if (NetSender::GetLoginLink() == this) NetSender::SetLoginLink(nullptr);
}

void ServerDB::SetHooks(ServerDBHooks hooks)
{
    gHooks = std::move(hooks);
}

const ServerDBHooks& ServerDB::Hooks()
{
    return gHooks;
}

// ---------------------------------------------------------------------------------------------
// Login

void ServerDB::Load()
{
    ServerBeginLoadTimestamp = engine::DateTime::Now().Ticks();
    NetSender::LoginState = State::NotLogin;
    LoadServerData(0.0f, [this](bool success) { OnFirstLogin(success); });
}

void ServerDB::LoadServerData(float delay, LoadCallback completion)
{
    if (!CoroutineUtil::IsValid()) {
        Log::Error("[ServerDB] no routine host: LOGIN not started");
        return;
    }
    CoroutineUtil::StartCoroutine(LoginRoutine(delay, std::move(completion), mGeneration));
}

void ServerDB::LoadServerDataInBackground()
{
    const std::optional<double> wait = mReloginPace.OnCode205(engine::Time::timeAsDouble());
    if (!wait) return;  // joins the re-login on its way
    if (*wait > 0.0) {
        Log::Debug("[ServerDB] code 205 again: LOGIN in " + std::to_string(static_cast<int>(*wait)) + " s");
    }
    // The chain is told apart from the start's by its completion; it retries like any other.
    LoadServerData(static_cast<float>(*wait), [this](bool success) {
        if (success) mReloginPace.OnReloginSucceeded(engine::Time::timeAsDouble());
    });
}

void ServerDB::OnCommandAnswered()
{
    mReloginPace.OnCommandAnswered();
}

float ServerDB::GetSecondsSiceLoadServerBegin() const
{
    if (ServerBeginLoadTimestamp <= 0) return 0.0f;
    const int64_t elapsed = engine::DateTime::Now().Ticks() - ServerBeginLoadTimestamp;
    return static_cast<float>(static_cast<double>(elapsed) / 1.0e7);
}

engine::Routine ServerDB::LoginRoutine(float delay, LoadCallback completion, uint64_t generation)
{
    if (delay > 0.0f) co_await engine::Seconds{delay};
    if (generation != mGeneration) co_return;  // Uninit or a new Init ended this chain.

    // The device id is the login identity: only its shortened form goes to the log.
    Log::Debug("LOGIN token: " + engine::DeviceId::Masked(NativeUtil::GetDeviceId()));
    Log::Debug("LOGIN idfa: " + NativeUtil::GetIDFA());
    Log::Debug("LOGIN gaid: " + NativeUtil::GetGAID());
    IsServerLoaded = false;
    IsDataJudged = false;
    NetSender::SendToServer(
        Op::LOGIN, [this, completion, generation](const Json& reply) { OnLoginReply(reply, completion, generation); },
        [this, completion, generation](const std::string& error) { OnLoginError(error, completion, generation); });
}

void ServerDB::RetryLogin(const LoadCallback& completion)
{
    LoadServerData(kRetrySeconds, completion);
}

void ServerDB::OnLoginReply(const Json& reply, const LoadCallback& completion, uint64_t generation)
{
    if (generation != mGeneration) return;
    if (ReplyLog::Depth(reply) > ReplyLog::kMaxDepth) {
        // Refused before anything copies or walks it recursively, as a reply that does not parse.
        OnLoginError("reply nested deeper than " + std::to_string(ReplyLog::kMaxDepth) + " levels", completion, generation);
        return;
    }
    // A bounded prefix, without the login token: a reply can be megabytes long.
    Log::Debug("login success: " + ReplyLog::Text(reply));

    const int code = CodeNumber(reply);
    if (code != ReplyCode::kOk) {
        // Said where the player's terminal shows it: a refusal repeats with every retry otherwise unseen.
        Log::Warning("login answered " + BoundedText(reply, "code") + ": " + BoundedText(reply, "msg"));
    }
    bool success = false;
    if (code == ReplyCode::kOk) {
        const auto dataIt = reply.find("data");
        const bool hasData = dataIt != reply.end() && dataIt->is_object();
        if (!hasData || ServerData::ReadUid(*dataIt) == 0) {
            // A "success" that names no player cannot be trusted to replace anything: retry it.
            Log::Error("login error: code 200 without data or uid");
        } else {
            success = true;
            NetSender::LoginState = State::LoginSuccess;
            OrignData = std::make_shared<Json>(reply);
            ClientDataManager& client = ClientDataManager::Instance();
            if (const auto it = dataIt->find("ctime"); it != dataIt->end()) client.ctime = TextOf(*it);
            if (const auto it = dataIt->find("token"); it != dataIt->end()) client.token = TextOf(*it);
            if (GameDB::HasInstance() && GameDB::Instance().PlayerAnalysisProxy) CallHook(gHooks.checkFirstLogin);
        }
    }
    if (!success) {
        NetSender::LoginState = code == ReplyCode::kMaintenance ? State::ServerMaintain : State::LoginFail;
        RetryLogin(completion);
    }
    if (completion) completion(success);
    if (success && generation == mGeneration) NotifyLoginSuccess();
}

void ServerDB::AddLoginSuccessListener(const void* owner, std::function<void()> listener)
{
    for (auto& entry : mLoginSuccessListeners) {
        if (entry.first == owner) {
            entry.second = std::move(listener);
            return;
        }
    }
    mLoginSuccessListeners.emplace_back(owner, std::move(listener));
}

void ServerDB::RemoveLoginSuccessListener(const void* owner)
{
    std::erase_if(mLoginSuccessListeners, [owner](const auto& entry) { return entry.first == owner; });
}

void ServerDB::NotifyLoginSuccess()
{
    // A copy: a listener may add or remove listeners.
    const auto listeners = mLoginSuccessListeners;
    for (const auto& entry : listeners) {
        if (entry.second) entry.second();
    }
}

void ServerDB::OnLoginError(const std::string& error, const LoadCallback& completion, uint64_t generation)
{
    if (generation != mGeneration) return;
    Log::Error("login error: " + error);
    NetSender::LoginState = State::LoginFail;
    // A missing signing key is a configuration error: a retry would fail the same way.
    if (error != NetSender::kNoSignKeyError) {
        RetryLogin(completion);
    } else {
        mReloginPace.OnReloginGaveUp();
    }
    if (completion) completion(false);
}

void ServerDB::OnFirstLogin(bool success)
{
    if (!success || !OrignData) return;
    ServerData = std::make_shared<::ServerData>();
    ServerData->LoadFromServer(*OrignData);
    EventManger::Instance().Trigger(EventName::EVENT_LOAD_SERVER_DATA_FINISHED);
}

// ---------------------------------------------------------------------------------------------
// Judgement

void ServerDB::OnServerLoaded()
{
    IsServerLoaded = true;
    if (IsResourceLoaded && !IsDataJudged) {
        IsDataJudged = true;
        JudgeServerData();
    }
}

void ServerDB::OnResourceLoaded()
{
    IsResourceLoaded = true;
    mIsSeverLoadedInResourceLoaded = IsServerLoaded;

    ClientDataManager& client = ClientDataManager::Instance();
    // The tables are in now: the ranges that come from them apply to both copies.
    if (client.SimpleData) client.SimpleData->ApplyValueRules();
    if (ServerData && ServerData->SimpleData) ServerData->SimpleData->ApplyValueRules();
    const bool serverIn = IsServerLoaded && ServerData != nullptr;
    // A damaged copy takes no part: the local record stays as it is, whatever its uid, and a
    // device without one starts a fresh record that a sound copy replaces at a later start.
    const bool damaged = serverIn && ServerData->IsDamaged;
    const bool serverHasRecord = serverIn && !ServerData->IsEmpty && OrignData && !damaged;
    if (client.IsDataValid() && serverIn && !damaged) {
        const uint32_t localUid = client.SimpleData->Uid;
        if (localUid != 0 && localUid != ServerData->Uid && !serverHasRecord && !client.IsFresh) {
            // The server knows no record for this device (its data was lost, or the player moved
            // to another server): the played record is the player's, carried on under the new uid
            // and created there from it.
            Log::Info("[ServerDB] the server holds no record: the local record moves to uid " +
                      std::to_string(ServerData->Uid));
            client.MoveToUidOfEmptyServer(ServerData->Uid);
        } else if (serverHasRecord && (client.ReturnToOwnUid(ServerData->Uid, *ServerData->SimpleData) ||
                                       client.MoveToGivenUid(ServerData->Uid))) {
            // The uid came from a server without the record and this one holds it, or this is
            // that server holding the copy made from it: the judgement goes on as for the
            // device's own record, which the played progress outranks.
        } else if (localUid != 0 && localUid != ServerData->Uid) {
            // Another player's record on this device: kept beside the save, then this device
            // starts as one with no local record.
            client.KeepRecordAside();
            client.SimpleData.reset();
        } else if (client.IsFresh && serverHasRecord) {
            // A record made new because nothing could be read has nothing to give the server's.
            Log::Info("[ServerDB] fresh local record: the server copy is taken");
            client.KeepRecordAside();
            client.SimpleData.reset();
        }
    }
    if (!client.IsDataValid()) {
        if (serverHasRecord) {
            client.LoadFromServer(*OrignData);
        } else {
            client.CreateClientData();
        }
    } else if (serverHasRecord && ServerData->ServerCmd == ::ServerCmd::NotOK) {
        client.LoadFromServer(*OrignData);
    }

    if (IsResourceLoaded && IsServerLoaded && !IsDataJudged) {
        IsDataJudged = true;
        JudgeServerData();
    }
}

void ServerDB::JudgeServerData()
{
    if (!ServerData) return;
    // A reply after the resources meets a record that has not met this login's uid yet.
    if (!ServerData->IsEmpty && !ServerData->IsDamaged && ServerData->SimpleData) {
        ClientDataManager& client = ClientDataManager::Instance();
        if (!client.ReturnToOwnUid(ServerData->Uid, *ServerData->SimpleData)) client.MoveToGivenUid(ServerData->Uid);
    }
    const ::ServerData::JudegResult result = ServerData->Judge();
    const std::string uid = std::to_string(ServerData->Uid);
    CallHook(gHooks.triggerSetUniqueId, uid);
    CallHook(gHooks.triskoSetUserId, uid);
    CallHook(gHooks.ylhGdtSetUserId, uid);

    switch (result) {
    case ::ServerData::JudegResult::None: CallHook(gHooks.triggerLogin); break;
    case ::ServerData::JudegResult::ServerCreate:
        CallHook(gHooks.triggerRegister);
        CallHook(gHooks.triggerCreateRole, uid);
        NetSender::SendToServer(Op::CREATE, ServerData->ToJsonData(), nullptr, nullptr);
        CallHook(gHooks.analysisInstall);
        break;
    case ::ServerData::JudegResult::ServerUpdate:
        CallHook(gHooks.triggerLogin);
        NetSender::SendToServer(Op::UPLOAD, ServerData->ToJsonData(), nullptr, nullptr);
        break;
    }
    SendDeviceInfo();
    CallHook(gHooks.analysisLogin);
}

void ServerDB::SaveServerData()
{
    // An empty server copy has not been created from the local record yet: uploading its blank
    // record would overwrite the server's with zero values.
    if (!ServerData || ServerData->IsEmpty || ServerData->IsDamaged || !LocalRecord()) return;
    ServerData->Merge();
    NetSender::SendToServer(Op::UPLOAD, ServerData->ToJsonData(), nullptr, nullptr);
}

// ---------------------------------------------------------------------------------------------
// Gate link

std::string ServerDB::SessionToken() const
{
    return ClientDataManager::Instance().token;
}

bool ServerDB::HasServerData() const
{
    return ServerData != nullptr;
}

bool ServerDB::IsServerCmdNotOK() const
{
    return ServerData != nullptr && ServerData->ServerCmd == ::ServerCmd::NotOK;
}

bool ServerDB::IsHigherThanClient() const
{
    return ServerData != nullptr && ServerData->IsHigherThanClient;
}

bool ServerDB::IsServerCopyDamaged() const
{
    return ServerData != nullptr && ServerData->IsDamaged;
}

// ---------------------------------------------------------------------------------------------
// Partial uploads and queries

Json ServerDB::CreateBaseSendData()
{
    Json data = Json::object();
    const auto& rec = LocalRecord();
    data["Uid"] = rec ? rec->Uid : 0u;
    data["CharLevel"] = rec ? rec->CharLevel : 0u;
    return data;
}

void ServerDB::SendMixKeys(Json& data)
{
    PlayerSimpleData& rec = *LocalRecord();
    if (GameDB::HasInstance()) {
        if (const MixBagSource* mix = MixBagSource::Current()) {
            rec.BagItemsStr = mix->GetBagItemsStr();
            rec.GunBuyCntDicStr = mix->GetGunBuyCntDicStr();
        }
    }
    data["BagItemsStr"] = rec.BagItemsStr;
    data["MyGunMaxLevel"] = rec.MyGunMaxLevel;
    data["CallGunId"] = rec.CallGunId;
    data["CurEquipId"] = rec.CurEquipId;
    data["GunBuyCntDicStr"] = rec.GunBuyCntDicStr;
    data["PrevActiveTime"] = rec.PrevActiveTime;
}

void ServerDB::SendDeviceInfo()
{
    SendUpload("SendDeviceInfo", [](Json& data, PlayerSimpleData&) {
        data["idfa"] = NativeUtil::GetIDFA();
        data["gaid"] = NativeUtil::GetGAID();
    });
}

void ServerDB::SendCharName(const std::string& name)
{
    SendUpload("SendCharName", [&name](Json& data, PlayerSimpleData&) { data["CharName"] = name; });
}

void ServerDB::SendBaseInfo()
{
    SendUpload("SendBaseInfo", [](Json& data, PlayerSimpleData& rec) {
        data["CharExpStr"] = rec.CharExpStr;
        data["GoldStr"] = rec.GoldStr;
        data["TotalGoldStr"] = rec.TotalGoldStr;
        data["Gem"] = rec.Gem;
        data["TotalGem"] = rec.TotalGem;
        SendMixKeys(data);
    });
}

void ServerDB::SendSetting()
{
    SendUpload("SendSetting", [](Json& data, PlayerSimpleData& rec) {
        data["SoundToggle"] = rec.SoundToggle;
        data["MusicToggle"] = rec.MusicToggle;
        data["ShakeToggle"] = rec.ShakeToggle;
    });
}

void ServerDB::SendMix()
{
    SendUpload("SendMix", [](Json& data, PlayerSimpleData&) { SendMixKeys(data); });
}

void ServerDB::SendPrivilege()
{
    SendUpload("SendPrivilege", [](Json& data, PlayerSimpleData& rec) {
        data["PrivilegeGunSaleId"] = rec.PrivilegeGunSaleId;
        data["PrivilegeOutputUpId"] = rec.PrivilegeOutputUpId;
    });
}

void ServerDB::SendSpeedUp()
{
    SendUpload("SendSpeedUp",
               [](Json& data, PlayerSimpleData& rec) { data["SpeedUpRemainingSecond"] = rec.SpeedUpRemainingSecond; });
}

void ServerDB::SendSupply()
{
    SendUpload("SendSupply", [](Json& data, PlayerSimpleData& rec) { data["SupplyOutputSecond"] = rec.SupplyOutputSecond; });
}

void ServerDB::SendSupplyAutoMix()
{
    SendUpload("SendSupplyAutoMix",
               [](Json& data, PlayerSimpleData& rec) { data["SupplyAutoMixSecond"] = rec.SupplyAutoMixSecond; });
}

void ServerDB::SendGuide()
{
    SendUpload("SendGuide", [](Json& data, PlayerSimpleData& rec) { data["GuideStep"] = rec.GuideStep; });
}

void ServerDB::SendUpdateRank(uint32_t rankScore, int rankType)
{
    Json data = CreateBaseSendData();
    data["rankScore"] = rankScore;
    data["rankType"] = rankType;
    if (rankType != 2) {
        NetSender::SendToServer(Op::UPDATE_RANK, data, nullptr, nullptr);
        return;
    }
    // The peer keeps the stage board at most at the stage of the record it holds: the stage goes
    // up first, and the board once it is stored (requests may arrive in any order).
    SendUpload(
        "SendStage", [](Json& upload, PlayerSimpleData& rec) { upload["Stage"] = rec.Stage; },
        [data](const Json&) { NetSender::SendToServer(Op::UPDATE_RANK, data, nullptr, nullptr); });
}

void ServerDB::SendGetRank(int rankType, NetSender::SuccessFunc onSuccess, NetSender::FailFunc onFail)
{
    Json data = CreateBaseSendData();
    data["top"] = 50;
    data["step"] = 50;
    data["rankType"] = rankType;
    NetSender::SendToServer(Op::GET_RANK, data, std::move(onSuccess), std::move(onFail));
}

void ServerDB::SendGetSignIn(NetSender::SuccessFunc onSuccess, NetSender::FailFunc onFail)
{
    NetSender::SendToServer(Op::GET_SIGNIN, CreateBaseSendData(), std::move(onSuccess), std::move(onFail));
}

void ServerDB::SendGetServerTime(NetSender::SuccessFunc onSuccess, NetSender::FailFunc onFail)
{
    NetSender::SendToServer(Op::GET_SERVER_TIME, CreateBaseSendData(), std::move(onSuccess), std::move(onFail));
}
