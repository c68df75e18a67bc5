// The test world of whole screens: a window test in a few lines, and boots one after another in
// one process that each start from a clean state.

#include "tests/support/GameWorld.h"

#include <gtest/gtest.h>

#include "collection/guide/PlayerGuideProxy.h"
#include "data/player/ClientDataManager.h"
#include "data/player/GameDB.h"
#include "data/player/PlayerKVProxy.h"
#include "data/player/PlayerSimpleData.h"
#include "sdk/video/PlayerVideoProxy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/data/Clock.h"
#include "engine/data/DateTime.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Resources.h"
#include "engine/resources/SceneManager.h"
#include "engine/resources/Template.h"
#include "engine/core/LayerMask.h"
#include "framework/services/EventManger.h"
#include "framework/services/EventName.h"
#include "framework/services/TimerManager.h"
#include "framework/startup/GameSceneManager.h"
#include "framework/ui/PanelManager.h"
#include "framework/ui/UITools.h"
#include "framework/ui/windows/MessageCloseWin.h"

namespace {

TEST(GameWorldTest, OneButtonMessageBoxRunsItsActionAndCloses)
{
    gametest::GameWorld world;
    ASSERT_TRUE(world.BootToHall());
    // A fresh player's forced guide hand takes every touch but its target's: finish it first.
    ClientDataManager::Instance().SimpleData->GuideStep = 5;
    GameDB::Instance().PlayerGuideProxy->RestoreTarget();
    int confirmed = 0;
    UITools::ShowMsgClose(
        "MsgQuit", [&] { ++confirmed; }, nullptr);
    auto* box = PanelManager::Instance()->GetWindow<MessageCloseWin>();
    ASSERT_TRUE(world.RunUntil([&] { return box->IsActive() && box->isCanHide(); }, 120, "the open box"));
    world.RunFrames(30);  // its open animation

    ASSERT_TRUE(world.Tap("MessageClose/Panel/ConfirmButton"));
    EXPECT_EQ(confirmed, 1);
    EXPECT_TRUE(world.RunUntil([&] { return !box->IsActive(); }, 120, "the closed box"));
}

TEST(GameWorldTest, EachBootStartsClean)
{
    uint64_t firstUid = 0;
    int firstEvents = 0;
    int firstEnterHallHandlers = 0;
    int firstTimers = 0;
    {
        gametest::GameWorld world;
        ASSERT_TRUE(world.BootToHall());
        ASSERT_TRUE(GameDB::Instance().IsInitComplete);
        ASSERT_NE(ClientDataManager::Instance().SimpleData, nullptr);
        firstUid = ClientDataManager::Instance().SimpleData->Uid;
        firstEvents = EventManger::Instance().EventCount();
        firstEnterHallHandlers = EventManger::Instance().HandlerCount(EventName::EVENT_GAME_ENTER_HALL);
        firstTimers = TimerManager::Instance()->RunningCount() + TimerManager::Instance()->WaitingCount();
        // Leave traces a clean start must not see.
        GameDB::Instance().PlayerKVProxy->Set("SR", "1");
        TimerManager::Instance()->Register(1000.0f, [] {});
        UITools::ShowMsgClose("MsgQuit", nullptr, nullptr);
        world.RunFrames(5);
    }
    {
        gametest::WorldOptions later;
        later.year = 2025;
        later.month = 6;
        later.day = 1;
        later.hour = 8;
        gametest::GameWorld world(later);
        EXPECT_FALSE(GameDB::Instance().IsInitComplete);
        EXPECT_EQ(ClientDataManager::Instance().SimpleData, nullptr);
        ASSERT_TRUE(world.BootToHall());
        // A new data folder: a new player, with a new server record.
        EXPECT_EQ(GameDB::Instance().PlayerKVProxy->Get("SR"), "");
        EXPECT_EQ(EventManger::Instance().EventCount(), firstEvents);
        EXPECT_EQ(EventManger::Instance().HandlerCount(EventName::EVENT_GAME_ENTER_HALL), firstEnterHallHandlers);
        EXPECT_FALSE(PanelManager::Instance()->GetWindow<MessageCloseWin>()->IsActive());
        EXPECT_EQ(TimerManager::Instance()->RunningCount() + TimerManager::Instance()->WaitingCount(), firstTimers);
        EXPECT_EQ(engine::DateTime::Now().Year(), 2025);
        if (firstUid != 0) {
            EXPECT_NE(ClientDataManager::Instance().SimpleData->Uid, 0u);
        }
    }
}

/// A proxy that makes a scene object when the container starts it (inside the scene switch).
struct ObjectMakingVideo : PlayerVideoProxy {
    static inline engine::Ref<engine::GameObject> made;
    void Init() override
    {
        PlayerVideoProxy::Init();
        made = engine::Ref<engine::GameObject>(engine::GameObject::Create("made by a proxy"));
    }
};

TEST(GameWorldTest, RunTimeObjectsLandInTheGameSceneAndLayersAreNamed)
{
    gametest::GameWorld world;
    GameDB::RegisterProxy<PlayerVideoProxy>(&GameDB::PlayerVideoProxy, [] { return std::make_shared<ObjectMakingVideo>(); });
    // Made while the start-up enters the hall, right after the game scene loaded: it must live on.
    engine::Ref<engine::GameObject> early;
    int tag = 0;
    EventManger::Instance().Register(
        EventName::EVENT_GAME_PREV_ENTER_HALL, EventFunc::Keyed(&tag, 0, [&](const engine::Args&) {
            early = engine::Ref<engine::GameObject>(engine::GameObject::Create("made at hall entry"));
        }));
    ASSERT_TRUE(world.BootToHall());
    world.RunFrames(10);
    GameDB::RegisterProxy(&GameDB::PlayerVideoProxy);
    ASSERT_NE(ObjectMakingVideo::made.Get(), nullptr) << "destroyed with the scene it landed in";
    EXPECT_EQ(ObjectMakingVideo::made->scene()->name(), "game_scene");
    ASSERT_NE(early.Get(), nullptr) << "destroyed with the scene it landed in";
    EXPECT_EQ(early->scene()->name(), "game_scene");
    // The reload of the game scene on the way back from a battle: the hall is built again in the
    // switch's finish, while the loading scene is still there.
    engine::Ref<engine::GameObject> atReload;
    bool reloaded = false;
    GameSceneManager::Instance()->AsyncLoad(
        "game_scene", nullptr,
        [&] {
            reloaded = true;
            atReload = engine::Ref<engine::GameObject>(engine::GameObject::Create("made at the reload"));
        },
        true, engine::LoadSceneMode::Additive);
    ASSERT_TRUE(world.RunUntil([&] { return reloaded; }, 600, "the reloaded game scene"));
    world.RunFrames(10);
    ASSERT_NE(atReload.Get(), nullptr) << "destroyed with the loading scene";
    EXPECT_EQ(atReload->scene()->name(), "game_scene");

    engine::GameObject* made = engine::GameObject::Create("made at run time");
    ASSERT_NE(made->scene(), nullptr);
    EXPECT_EQ(made->scene()->name(), "game_scene");
    EXPECT_EQ(engine::LayerMask::NameToLayer("HitTarget"), 8);
    EXPECT_EQ(engine::LayerMask::NameToLayer("Weapon"), 9);
    EXPECT_EQ(engine::LayerMask::NameToLayer("Debris"), 10);
}

}  // namespace
