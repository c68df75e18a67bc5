#pragma once

// The game's own server link in a headless game against the in-process peer: the set-up, the
// frame steps and the first start that the login and synchronisation tests share.

#include "NetTestEnv.h"

#include "data/net/NetSender.h"
#include "data/net/ServerDB.h"
#include "data/player/ClientDataManager.h"
#include "data/player/ClientLocalDataManager.h"
#include "data/player/GameDB.h"
#include "data/player/PlayerSimpleData.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/data/Clock.h"
#include "engine/data/Json.h"
#include "engine/platform/HeadlessHost.h"
#include "framework/services/EventManger.h"
#include "framework/services/EventName.h"
#include "framework/services/GlobalCoroutine.h"
#include "framework/services/GlobalTick.h"
#include "sdk/analytics/PlayerAnalysisProxy.h"

#include <gtest/gtest.h>

namespace nettest {

class ClientFixtureBase : public NetFixtureBase {
public:
    static constexpr double kFrame = 0.1;  ///< seconds of game time per frame

    /// A fresh runtime and event bus, and the peer running (`peer` is empty, with `startError`,
    /// when it did not start). The settings may then be pointed elsewhere before SetUpClient.
    void SetUpPeer()
    {
        engine::Runtime::Reset();
        EventManger::Instance().Uninit();
        SetUpNet(true);
    }

    /// The headless game on the real clock with a blank player record and the server link started.
    void SetUpClient(ServerDBHooks hooks)
    {
        engine::Settings::Global().Set("StorageKey", "abcde");
        engine::HeadlessOptions options;
        options.frameTime = kFrame;
        options.injectClock = false;  // the peer checks request timestamps against the real clock
        options.dataPath = dataDir.string();
        host = std::make_unique<engine::HeadlessHost>(options);
        engine::GameObject* main = engine::GameObject::Create("Main");
        main->AddComponent<GlobalCoroutine>();
        main->AddComponent<GlobalTick>();  // carries the per-frame result delivery

        ClientDataManager::Instance().Reset();
        ClientLocalDataManager::Instance().LocalData.reset();
        GameDB::Instance().IsInitComplete = false;
        NetSender::LoginState = NetSender::SenderLoginState::NotLogin;
        ServerDB::SetHooks(std::move(hooks));
        ServerDB::Instance().Init();
        deviceId = NativeUtil::GetDeviceId();
    }

    void TearDownClient()
    {
        engine::Clock::ResetToSystem();
        ServerDB::Instance().Uninit();
        ServerDB::SetHooks({});
        GameDB::Instance().IsInitComplete = false;
        GameDB::Instance().PlayerAnalysisProxy.reset();
        ClientDataManager::Instance().Reset();
        ClientLocalDataManager::Instance().LocalData.reset();
        NetSender::LoginState = NetSender::SenderLoginState::NotLogin;
        NetSender::SetLoginLink(nullptr);
        TearDownNet();
        host.reset();
        engine::Runtime::Reset();
        EventManger::Instance().Uninit();
    }

    /// One frame, then waits for the requests it started so the next frame delivers their replies.
    void Step(int frames = 1)
    {
        for (int i = 0; i < frames; ++i) {
            host->Step();
            HttpViaWebRequest::WaitIdle(HttpViaWebRequest::Timeout() + std::chrono::seconds(5));
        }
    }
    bool StepUntil(const std::function<bool()>& done, int maxFrames = 100)
    {
        for (int i = 0; i < maxFrames && !done(); ++i) Step();
        return done();
    }
    /// Frames until nothing is in flight or waiting for delivery.
    void Settle()
    {
        for (int i = 0; i < 20; ++i) {
            Step();
            if (HttpViaWebRequest::InFlight() == 0 && HttpResultCantainer::WorkingCount() == 0) return;
        }
        ADD_FAILURE() << "requests did not settle";
    }

    static ServerDB& Db() { return ServerDB::Instance(); }
    static std::shared_ptr<PlayerSimpleData>& Local() { return ClientDataManager::Instance().SimpleData; }
    static void ResourcesLoaded() { EventManger::Instance().Trigger(EventName::EVENT_LOAD_RESOURCE_FINISHED); }

    /// The peer's stored record of this device.
    engine::Json PeerRecord()
    {
        const auto text = peer->PlayerRecordJson(deviceId);
        return text ? engine::Json::parse(*text) : engine::Json();
    }

    /// Logs in and waits for the server copy.
    void LoginAndWait()
    {
        Db().Load();
        ASSERT_TRUE(StepUntil([] { return Db().IsServerLoaded; })) << "no server copy";
    }

    /// The first start on this device: a new local record, created on the server.
    void FirstRun()
    {
        ASSERT_NO_FATAL_FAILURE(LoginAndWait());
        ResourcesLoaded();
        Settle();
        ASSERT_TRUE(PeerRecord().contains("CharLevel"));
    }

    std::unique_ptr<engine::HeadlessHost> host;
    std::string deviceId;
};

}  // namespace nettest
