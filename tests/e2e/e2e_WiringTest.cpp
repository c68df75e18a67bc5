// The real game booted headless with its own start-up wiring: every hook slot of the game is
// filled once the hall is entered, either by the subsystem that serves it or by the stand-in of a
// seam on the waiting list, which logs once when called.

#include "collection/HallHooks.h"
#include "collection/guide/PlayerGuideProxy.h"
#include "data/net/HttpViaWebRequest.h"
#include "data/net/ServerDB.h"
#include "data/player/ClientDataManager.h"
#include "data/player/PlayerSimpleData.h"
#include "data/player/GameDB.h"
#include "data/player/LogicUtil.h"
#include "data/player/PlayerBaseProxy.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/bridge/DesktopNativeUtil.h"
#include "engine/bridge/JavaBridge.h"
#include "engine/bridge/JavaClass.h"
#include "engine/core/Time.h"
#include "framework/util/NativeUtil.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/resources/ResourceFolder.h"
#include "engine/resources/Resources.h"
#include "engine/resources/SceneManager.h"
#include "engine/settings/Settings.h"
#include "engine/ui/events/EventSystem.h"
#include "engine/ui/canvas/UiHeadless.h"
#include "framework/services/EventManger.h"
#include "framework/services/EventName.h"
#include "framework/util/LanguageUtil.h"
#include "framework/services/Log.h"
#include "framework/services/WaitingSeams.h"
#include "battle/scene/SceneControl.h"
#include "battle/weapon/WeaponBase.h"
#include "framework/sound/SoundHooks.h"
#include "app/startup/Main.h"
#include "app/startup/StartupTypes.h"
#include "framework/ui/PanelManager.h"
#include "framework/ui/UITools.h"
#include "framework/ui/UIWindow.h"
#include "sdk/video/PlayerPopAdsProxy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

/// One hook slot: whether it is filled now, and a call of it with harmless arguments.
struct Slot {
    bool filled = false;
    std::function<void()> call;
};

template <class Fn>
Slot SlotOf(const Fn& fn, std::function<void()> call = {})
{
    return {static_cast<bool>(fn), std::move(call)};
}

/// Every hook slot of the game by "Owner.member".
std::map<std::string, Slot> GameSlots()
{
    std::map<std::string, Slot> s;
    const StartupHooks& h = Main::Hooks();
    s["StartupHooks.printLog"] = SlotOf(h.printLog);
    s["StartupHooks.nativeInit"] = SlotOf(h.nativeInit);
    s["StartupHooks.dynConfigTryLoad"] = SlotOf(h.dynConfigTryLoad);
    s["StartupHooks.httpInit"] = SlotOf(h.httpInit);
    s["StartupHooks.serverDBInit"] = SlotOf(h.serverDBInit);
    s["StartupHooks.clientDataInit"] = SlotOf(h.clientDataInit);
    s["StartupHooks.soundInit"] = SlotOf(h.soundInit);
    s["StartupHooks.serverLoad"] = SlotOf(h.serverLoad);
    s["StartupHooks.secondsSinceLoadServerBegin"] = SlotOf(h.secondsSinceLoadServerBegin);
    s["StartupHooks.configInit"] = SlotOf(h.configInit);
    s["StartupHooks.gameDBInit"] = SlotOf(h.gameDBInit);
    s["StartupHooks.hasIdleEconomyProxy"] = SlotOf(h.hasIdleEconomyProxy);
    s["StartupHooks.refreshActiveData"] = SlotOf(h.refreshActiveData, [] { Main::Hooks().refreshActiveData(); });
    s["StartupHooks.saveServerData"] = SlotOf(h.saveServerData);
    s["StartupHooks.saveClientData"] = SlotOf(h.saveClientData);
    s["StartupHooks.settlePendingRewards"] = SlotOf(h.settlePendingRewards, [] { Main::Hooks().settlePendingRewards(); });
    s["StartupHooks.saveClientDataIfChanged"] = SlotOf(h.saveClientDataIfChanged);
    s["StartupHooks.sdkOnExit"] = SlotOf(h.sdkOnExit, [] { Main::Hooks().sdkOnExit(); });
    s["StartupHooks.triggerEnterGame"] = SlotOf(h.triggerEnterGame, [] { Main::Hooks().triggerEnterGame(); });
    s["StartupHooks.isLanguageLoaded"] = SlotOf(h.isLanguageLoaded);
    s["StartupHooks.averageOutputWithPrivilege"] = SlotOf(h.averageOutputWithPrivilege);

    const ServerDBHooks& d = ServerDB::Hooks();
    s["ServerDBHooks.triggerSetUniqueId"] = SlotOf(d.triggerSetUniqueId, [] { ServerDB::Hooks().triggerSetUniqueId("7"); });
    s["ServerDBHooks.triggerLogin"] = SlotOf(d.triggerLogin, [] { ServerDB::Hooks().triggerLogin(); });
    s["ServerDBHooks.triggerRegister"] = SlotOf(d.triggerRegister, [] { ServerDB::Hooks().triggerRegister(); });
    s["ServerDBHooks.triggerCreateRole"] = SlotOf(d.triggerCreateRole, [] { ServerDB::Hooks().triggerCreateRole("7"); });
    s["ServerDBHooks.triskoSetUserId"] = SlotOf(d.triskoSetUserId, [] { ServerDB::Hooks().triskoSetUserId("7"); });
    s["ServerDBHooks.ylhGdtSetUserId"] = SlotOf(d.ylhGdtSetUserId, [] { ServerDB::Hooks().ylhGdtSetUserId("7"); });
    s["ServerDBHooks.checkFirstLogin"] = SlotOf(d.checkFirstLogin, [] { ServerDB::Hooks().checkFirstLogin(); });
    s["ServerDBHooks.analysisInstall"] = SlotOf(d.analysisInstall, [] { ServerDB::Hooks().analysisInstall(); });
    s["ServerDBHooks.analysisLogin"] = SlotOf(d.analysisLogin, [] { ServerDB::Hooks().analysisLogin(); });

    s["UITools.ShowCommonReward"] = {UITools::HasCommonRewardHandler(),
                                     [] { UITools::ShowCommonReward({1}, {engine::Decimal(5)}, [] {}); }};
    s["PlayerBaseProxy.SoundPlayer"] = SlotOf(PlayerBaseProxy::SoundPlayer);
    s["PlayerBaseProxy.LevelUpCoinReporter"] =
        SlotOf(PlayerBaseProxy::LevelUpCoinReporter, [] { PlayerBaseProxy::LevelUpCoinReporter(true, 10.0, 20.0); });
    s["LogicUtil.FlyHandler"] = SlotOf(LogicUtil::FlyHandler, [] {
        LogicUtil::FlyHandler(CurrentType{}, engine::Decimal(1), glm::vec3(0.0f), [] {});
    });
    s["PlayerPopAdsProxy.GunBuyCostOnlyGold"] =
        SlotOf(PlayerPopAdsProxy::GunBuyCostOnlyGold, [] { (void)PlayerPopAdsProxy::GunBuyCostOnlyGold(1, false); });
    HallHooks& hall = HallHooks::Table();
    s["HallHooks.offlineWin"] = SlotOf(hall.offlineWin, [] { HallHooks::Table().offlineWin(engine::Decimal(0), engine::Decimal(0)); });
    s["HallHooks.levelUpWin"] = SlotOf(hall.levelUpWin, [] { HallHooks::Table().levelUpWin(); });
    s["HallHooks.newGunWin"] = SlotOf(hall.newGunWin, [] { HallHooks::Table().newGunWin(1, false); });
    s["HallHooks.supplyWin"] = SlotOf(hall.supplyWin, [] { HallHooks::Table().supplyWin(false, {}); });
    s["HallHooks.commonRewardWin"] =
        SlotOf(hall.commonRewardWin, [] { HallHooks::Table().commonRewardWin("1", engine::Decimal(0), {}); });
    s["HallHooks.showGuide"] = SlotOf(hall.showGuide, [] { HallHooks::Table().showGuide({}, true, false); });
    s["HallHooks.restoreTarget"] = SlotOf(hall.restoreTarget, [] { HallHooks::Table().restoreTarget(); });
    s["HallHooks.restoreDestroyGuide"] = SlotOf(hall.restoreDestroyGuide, [] { HallHooks::Table().restoreDestroyGuide(); });
    s["HallHooks.checkMountingsGuide"] = SlotOf(hall.checkMountingsGuide, [] { HallHooks::Table().checkMountingsGuide(); });
    s["HallHooks.freeGunUpWin"] = SlotOf(hall.freeGunUpWin, [] { HallHooks::Table().freeGunUpWin(1, {}, {}); });
    s["HallHooks.freeGoldWin"] = SlotOf(hall.freeGoldWin, [] { HallHooks::Table().freeGoldWin(); });
    s["HallHooks.battleWin"] = SlotOf(hall.battleWin);
    s["HallHooks.selectGunWin"] = SlotOf(hall.selectGunWin, [] { HallHooks::Table().selectGunWin(); });
    s["HallHooks.mountingsBoxWin"] = SlotOf(hall.mountingsBoxWin, [] { HallHooks::Table().mountingsBoxWin({}, {}, {}, {}, {}); });
    s["HallHooks.chestRewardWin"] = SlotOf(hall.chestRewardWin, [] { HallHooks::Table().chestRewardWin(1, engine::Decimal(0), {}); });
    s["HallHooks.mountingsBoxExtraWin"] =
        SlotOf(hall.mountingsBoxExtraWin, [] { HallHooks::Table().mountingsBoxExtraWin({}, {}, {}); });
    s["HallHooks.signGetIsSigned"] = SlotOf(hall.signGetIsSigned, [] { (void)HallHooks::Table().signGetIsSigned(); });
    s["HallHooks.signShowByReward"] = SlotOf(hall.signShowByReward, [] { HallHooks::Table().signShowByReward(); });
    s["HallHooks.signCheckTip"] = SlotOf(hall.signCheckTip, [] { HallHooks::Table().signCheckTip(); });
    s["HallHooks.luckyGetCanRoll"] = SlotOf(hall.luckyGetCanRoll, [] { (void)HallHooks::Table().luckyGetCanRoll(); });
    s["HallHooks.luckyShowByReward"] = SlotOf(hall.luckyShowByReward, [] { HallHooks::Table().luckyShowByReward(); });
    s["HallHooks.luckyCheckTip"] = SlotOf(hall.luckyCheckTip, [] { HallHooks::Table().luckyCheckTip(); });
    s["SceneControl.PreviewWeaponHook"] = SlotOf(SceneControl::PreviewWeaponHook, [] {
        // The hook is handed the director; the game scene's one, or a bare one when none woke.
        if (SceneControl* director = SceneControl::instance()) SceneControl::PreviewWeaponHook(*director, {1u});
    });
    s["WeaponBase.ViewerCamera"] = SlotOf(WeaponBase::ViewerCamera, [] { WeaponBase::ViewerCamera(); });
    s["LogicUtil.GetAniHandler"] = SlotOf(LogicUtil::GetAniHandler, [] { LogicUtil::GetAniHandler(1, [] {}); });

    const SoundHooks& sh = SoundHooks::Current();
    s["SoundHooks.getMusicToggle"] = SlotOf(sh.getMusicToggle);
    s["SoundHooks.getSoundToggle"] = SlotOf(sh.getSoundToggle);
    s["SoundHooks.getShakeToggle"] = SlotOf(sh.getShakeToggle);
    s["SoundHooks.setMusicToggle"] = SlotOf(sh.setMusicToggle);
    s["SoundHooks.setSoundToggle"] = SlotOf(sh.setSoundToggle);
    s["SoundHooks.setShakeToggle"] = SlotOf(sh.setShakeToggle);
    s["SoundHooks.isInSupplyOutput"] = SlotOf(sh.isInSupplyOutput);

    s["UIWindow.SfxHooks.playImportant"] = {UIWindow::HasSfxHooks().first, {}};
    s["UIWindow.SfxHooks.recoverNormal"] = {UIWindow::HasSfxHooks().second, {}};
    s["LanguageUtil.Table"] = {LanguageUtil::HasTable(), {}};
    return s;
}

/// Hook slots declared in the game's sources: static std::function members of any class, and
/// std::function members of the *Hooks structs.
std::set<std::string> DeclaredSlots()
{
    const std::regex staticSlot(R"(^\s*static\s+inline\s+std::function<.*>\s+(\w+)\s*;)");
    const std::regex hookMember(R"(^\s*std::function<.*>\s+(\w+)\s*;)");
    std::set<std::string> found;
    const std::filesystem::path root(GAME_SOURCE_DIR);
    for (const char* folder : {"framework", "data", "sdk", "collection", "battle", "hall", "activities"}) {
        if (!std::filesystem::exists(root / folder)) {
            continue;
        }
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder)) {
            if (entry.path().extension() != ".h") {
                continue;
            }
            const std::string stem = entry.path().stem().string();
            const bool hooksFile = stem.size() > 5 && stem.ends_with("Hooks");
            std::ifstream in(entry.path());
            std::string line;
            std::smatch m;
            while (std::getline(in, line)) {
                if (std::regex_search(line, m, staticSlot) || (hooksFile && std::regex_search(line, m, hookMember))) {
                    found.insert(stem + "." + m[1].str());
                }
            }
        }
    }
    return found;
}

/// The desktop notification helper with every schedule and removal recorded (and the game time).
class NotifyTap : public engine::JavaClass {
public:
    explicit NotifyTap(std::shared_ptr<engine::JavaClass> inner)
        : engine::JavaClass(inner->className()), mInner(std::move(inner))
    {
    }
    std::shared_ptr<engine::JavaInstance> NewInstance(const engine::Args& args) override
    {
        return mInner->NewInstance(args);
    }
    bool CallStatic(std::string_view method, const engine::Args& args, engine::Value& result) override
    {
        if (method == "AddNotify" || method == "RemoveNotify") {
            calls.push_back({std::string(method == "AddNotify" ? "add " : "remove ") +
                                 std::to_string(engine::ArgInt(args, 0)),
                             engine::Time::time()});
        }
        return mInner->CallStatic(method, args, result);
    }
    bool GetStatic(std::string_view field, engine::Value& result) override { return mInner->GetStatic(field, result); }

    struct Call {
        std::string text;
        float gameTime;
    };
    std::vector<Call> calls;

private:
    std::shared_ptr<engine::JavaClass> mInner;
};

/// The game from its first scene, wired as the desktop game wires it, with no server to reach.
class E2eWiring : public ::testing::Test {
public:
    static inline std::unique_ptr<engine::HeadlessHost> host;
    static inline std::vector<std::string> warnings;
    static inline bool inHall = false;
    static inline int tag = 0;
    static inline std::shared_ptr<NotifyTap> notify;

    static void SetUpTestSuite()
    {
        warnings.clear();
        inHall = false;
        const auto data = std::filesystem::temp_directory_path() / ("lumo-e2e-wiring-" + std::to_string(::getpid()));
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(data);
        auto& settings = engine::Settings::Global();
        settings.LoadFile(GAME_SOURCE_DIR "/settings.json");
        // Nothing listens on the discard port: the login fails fast and retries later.
        settings.Set("ServerURL_Dis_Belvane", "http://127.0.0.1:9/server/");
        settings.Set("ConfigURLRoot_Dis_Belvane", "http://127.0.0.1:9/web/");
        Log::SetSink([](LogType kind, const std::string& line, const engine::Object*) {
            if (kind == LogType::Warning) {
                warnings.push_back(line);
            }
        });

        RegisterStartupTypes();
        engine::Runtime::Reset();
        engine::SceneManager::Reset();
        engine::EventSystem::Reset();
        EventManger::Instance().Uninit();
        engine::ResourceFolder::SetRoot(GAME_SOURCE_DIR "/resources");
        engine::Resources::ClearCache();
        engine::DesktopNativeUtil::Register();
        notify = std::make_shared<NotifyTap>(engine::JavaBridge::FindClass(NativeUtil::kClassName));
        engine::JavaBridge::RegisterClass(notify);
        WaitingSeams::ResetForTests();
        Main::SetHooks(DefaultStartupHooks());
        EventManger::Instance().Register(EventName::EVENT_GAME_ENTER_HALL,
                                         EventFunc::Keyed(&tag, 1, [](const engine::Args&) { inHall = true; }));

        engine::HeadlessOptions options;
        options.dataPath = data.string();
        host = std::make_unique<engine::HeadlessHost>(options);
        ASSERT_NE(engine::SceneManager::LoadSceneImmediate("InitScene"), nullptr);
        ASSERT_TRUE(host->RunUntil([] { return inHall; }, 3000));
        host->Step(3);
    }
    static void TearDownTestSuite()
    {
        HttpViaWebRequest::WaitIdle(std::chrono::milliseconds(HttpViaWebRequest::kTimeoutMs + 1000));
        engine::Runtime::Reset();
        host.reset();
        engine::SceneManager::Reset();
        EventManger::Instance().Uninit();
        Log::SetSink(nullptr);
        engine::Settings::Global().Clear();
        NativeUtil::ResetForTests();
        engine::JavaBridge::ClearClasses();
        notify.reset();
        std::error_code ec;
        std::filesystem::remove_all(
            std::filesystem::temp_directory_path() / ("lumo-e2e-wiring-" + std::to_string(::getpid())), ec);
    }

    static int WarningsNaming(const std::string& name)
    {
        return static_cast<int>(std::count_if(warnings.begin(), warnings.end(), [&](const std::string& line) {
            return line.find("waiting seam " + name + " ") != std::string::npos;
        }));
    }
};

/// The same game booted afresh: for tests that need game time no other test has run on.
class E2eWiringFreshBoot : public E2eWiring {};

}  // namespace

TEST_F(E2eWiring, EveryHookSlotIsWiredOrWaitingOnTheList)
{
    ASSERT_TRUE(inHall);
    const std::map<std::string, Slot> slots = GameSlots();
    for (const std::string& declared : DeclaredSlots()) {
        EXPECT_TRUE(slots.count(declared)) << "hook slot " << declared << " is new: add it to the wiring test";
    }
    for (const auto& [name, slot] : slots) {
        EXPECT_TRUE(slot.filled) << "empty hook " << name
                                 << ": wire it at start-up, or list it in framework/WaitingSeams.cpp";
    }
    for (const WaitingSeamEntry& entry : WaitingSeams::List()) {
        EXPECT_TRUE(slots.count(entry.name)) << "the waiting list names " << entry.name << ", which is no hook slot";
        EXPECT_FALSE(std::string(entry.reason).empty()) << entry.name;
    }
}

TEST_F(E2eWiring, EachWaitingSeamLogsOnceWhenCalled)
{
    ASSERT_TRUE(inHall);
    const std::map<std::string, Slot> slots = GameSlots();
    for (const WaitingSeamEntry& entry : WaitingSeams::List()) {
        auto it = slots.find(entry.name);
        ASSERT_NE(it, slots.end()) << entry.name;
        ASSERT_TRUE(it->second.filled) << entry.name;
        ASSERT_TRUE(it->second.call) << "the wiring test has no call for " << entry.name;
        const int before = WarningsNaming(entry.name);
        EXPECT_LE(before, 1) << entry.name;
        it->second.call();
        it->second.call();
        EXPECT_EQ(WarningsNaming(entry.name), 1) << entry.name << " should log exactly once";
    }
}

TEST_F(E2eWiring, RewardAnimationsRunTheirEndActions)
{
    ASSERT_TRUE(inHall);
    // The coin burst runs its end action at its first arrival; the fly effect when its last
    // icon lands.
    int ends = 0;
    LogicUtil::GetAniHandler(2, [&] { ++ends; });
    EXPECT_EQ(ends, 0);
    EXPECT_TRUE(host->RunUntil([&] { return ends == 1; }, 200));
    LogicUtil::FlyHandler(CurrentType{}, engine::Decimal(3), glm::vec3(0.0f), [&] { ++ends; });
    EXPECT_TRUE(host->RunUntil([&] { return ends == 2; }, 600));
    EXPECT_FALSE(Main::Hooks().averageOutputWithPrivilege == nullptr);
}

TEST_F(E2eWiring, RewardsOfTheCommonRewardPopUpAreGrantedOnCollect)
{
    ASSERT_TRUE(inHall);
    // Both openers show the common reward pop-up; the caller's grant runs when the player taps
    // its get button, once, and never while the pop-up only shows. Diamonds: the board's idle
    // output moves the gold meanwhile.
    auto base = GameDB::Instance().PlayerBaseProxy;
    ASSERT_NE(base, nullptr);
    auto* win = PanelManager::Instance()->GetWindowByName("CommonRewardWin");
    ASSERT_NE(win, nullptr);
    ASSERT_EQ(base->Diamond(), 0u) << "a new player";
    // Past the first-run lesson, whose hand takes every touch but its target's.
    ClientDataManager::Instance().SimpleData->GuideStep = 5;
    ASSERT_TRUE(GameDB::Instance().PlayerGuideProxy);
    GameDB::Instance().PlayerGuideProxy->RestoreTarget();
    GameDB::Instance().PlayerGuideProxy->IsInGuide = false;
    host->Step(2);
    int got = 0;
    auto grant = [&] {
        ++got;
        base->AddDiamond(50, false);
    };
    // The get button of the shown pop-up, under its layer root.
    auto getButton = [] {
        engine::GameObject* button = nullptr;
        engine::GameObject::ForEachObject([&](engine::GameObject* go) {
            if (button || go->name() != "CommonReward" || !go->activeInHierarchy()) return;
            engine::Transform* child = go->transform()->Find("Panel/GetButton");
            if (child && child->gameObject()->activeInHierarchy()) button = child->gameObject();
        });
        return button;
    };
    auto collect = [&] {
        ASSERT_TRUE(host->RunUntil([&] { return getButton() != nullptr; }, 300));
        host->Step(60);  // past the open animation
        glm::vec2 at;
        ASSERT_TRUE(engine::UiHeadless::ScreenPointOf(getButton(), at));
        engine::UiHeadless::TapAt(*host, at);
        host->Step(2);
    };

    UITools::ShowCommonReward({100002}, {engine::Decimal(50)}, grant);
    ASSERT_TRUE(host->RunUntil([&] { return win->IsActive(); }, 300));
    EXPECT_EQ(got, 0);
    EXPECT_EQ(base->Diamond(), 0u);
    collect();
    EXPECT_EQ(got, 1);
    EXPECT_EQ(base->Diamond(), 50u);
    ASSERT_TRUE(host->RunUntil([&] { return !win->IsActive(); }, 300));

    HallHooks::ShowCommonReward("100002", engine::Decimal(50), grant);
    ASSERT_TRUE(host->RunUntil([&] { return win->IsActive(); }, 300));
    EXPECT_EQ(got, 1);
    collect();
    EXPECT_EQ(got, 2);
    EXPECT_EQ(base->Diamond(), 100u);
    ASSERT_TRUE(host->RunUntil([&] { return !win->IsActive(); }, 300));
    host->Step(30);
    EXPECT_EQ(got, 2) << "one grant per collect";
    EXPECT_EQ(base->Diamond(), 100u);
}

TEST_F(E2eWiring, SpendingPlaysItsSoundThroughTheSoundManager)
{
    ASSERT_TRUE(inHall);
    ASSERT_TRUE(GameDB::HasInstance());
    auto base = GameDB::Instance().PlayerBaseProxy;
    ASSERT_NE(base, nullptr);
    auto playing = [](const std::string& clip) {
        int n = 0;
        for (engine::AudioSource* source : engine::GameObject::FindObjectsOfType<engine::AudioSource>(true)) {
            n += source->clip() && source->clip()->name() == clip && source->isPlaying() ? 1 : 0;
        }
        return n;
    };
    base->CostGold(engine::Decimal(0));  // the sound plays even for nothing spent
    EXPECT_EQ(playing("SpendGold"), 1);
    base->AddDiamond(5, false);
    base->CostDiamond(2);
    EXPECT_EQ(playing("SpendGem"), 1);
}

TEST_F(E2eWiring, PauseInTheHallStampsTheIdleEconomysLastActiveTime)
{
    ASSERT_TRUE(inHall);
    auto record = ClientDataManager::Instance().SimpleData;
    ASSERT_TRUE(record);
    record->PrevActiveTime = 1.0;
    host->Pause();
    host->Resume();
    EXPECT_GT(record->PrevActiveTime, 1.0) << "the save at pause carries a fresh last-active time";
    EXPECT_EQ(WarningsNaming("StartupHooks.refreshActiveData"), 0);
}

TEST_F(E2eWiringFreshBoot, LocalRemindersAreScheduledAtHallEntryAndAgainEvery900Seconds)
{
    ASSERT_TRUE(inHall);
    auto texts = [](size_t from) {
        std::vector<std::string> out;
        for (size_t i = from; i < notify->calls.size(); ++i) {
            out.push_back(notify->calls[i].text);
        }
        return out;
    };
    const std::vector<std::string> round = {"remove 2", "add 2", "remove 3", "add 3", "remove 4", "add 4",
                                            "remove 5", "add 5", "remove 6", "add 6", "remove 7", "add 7",
                                            "remove 8", "add 8", "remove 1", "add 1"};
    ASSERT_EQ(texts(0), round);
    const float first = notify->calls.front().gameTime;
    host->SetFrameTime(0.25);  // game time runs at most a third of a second per frame
    ASSERT_TRUE(host->RunUntil([&] { return engine::Time::time() >= first + 899.0f; }, 5000));
    EXPECT_EQ(notify->calls.size(), round.size()) << "rescheduled before 900 s";
    ASSERT_TRUE(host->RunUntil([&] { return notify->calls.size() >= 2 * round.size(); }, 20));
    EXPECT_EQ(texts(round.size()), round);
    EXPECT_NEAR(notify->calls[round.size()].gameTime - first, 900.0f, 0.3f);
    host->SetFrameTime(1.0 / 60.0);
}
