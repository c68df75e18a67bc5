// The real game booted headless with its own start-up wiring: every hook slot of the game is
// filled by the subsystem that serves it once the hall is entered.

#include "collection/HallHooks.h"
#include "collection/guide/PlayerGuideProxy.h"
#include "collection/viewer/ViewerGun.h"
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
#include "battle/scene/SceneControl.h"
#include "framework/sound/SoundHooks.h"
#include "app/startup/Main.h"
#include "app/startup/StartupTypes.h"
#include "framework/ui/PanelManager.h"
#include "framework/ui/UITools.h"
#include "framework/ui/UIWindow.h"
#include "framework/ui/windows/StartWin.h"
#include "sdk/video/PlayerPopAdsProxy.h"
#include "tests/support/BuildPaths.h"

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

// Works for any callable type with an explicit bool conversion. A std::function converts to true
// only while it holds a target, so the slot is tested without being called.
template <class Fn>
bool SlotOf(const Fn& fn)
{
    return static_cast<bool>(fn);
}

/// Every hook slot of the game by "Owner.member", and whether it is filled now.
std::map<std::string, bool> GameSlots()
{
    // Slots that DeclaredSlots can find need the key it would build: header stem, a dot, the
    // member name. A static SoundPlayer in PlayerBaseProxy.h must be listed as
    // "PlayerBaseProxy.SoundPlayer"; under another spelling it would be reported as new. Slots
    // outside the scanned folders are noticed only if they are added here by hand.
    std::map<std::string, bool> s;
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
    s["StartupHooks.refreshActiveData"] = SlotOf(h.refreshActiveData);
    s["StartupHooks.saveServerData"] = SlotOf(h.saveServerData);
    s["StartupHooks.saveClientData"] = SlotOf(h.saveClientData);
    s["StartupHooks.settlePendingRewards"] = SlotOf(h.settlePendingRewards);
    s["StartupHooks.saveClientDataIfChanged"] = SlotOf(h.saveClientDataIfChanged);
    s["StartupHooks.sdkOnExit"] = SlotOf(h.sdkOnExit);
    s["StartupHooks.triggerEnterGame"] = SlotOf(h.triggerEnterGame);
    s["StartupHooks.isLanguageLoaded"] = SlotOf(h.isLanguageLoaded);
    s["StartupHooks.averageOutputWithPrivilege"] = SlotOf(h.averageOutputWithPrivilege);

    const ServerDBHooks& d = ServerDB::Hooks();
    s["ServerDBHooks.triggerSetUniqueId"] = SlotOf(d.triggerSetUniqueId);
    s["ServerDBHooks.triggerLogin"] = SlotOf(d.triggerLogin);
    s["ServerDBHooks.triggerRegister"] = SlotOf(d.triggerRegister);
    s["ServerDBHooks.triggerCreateRole"] = SlotOf(d.triggerCreateRole);
    s["ServerDBHooks.triskoSetUserId"] = SlotOf(d.triskoSetUserId);
    s["ServerDBHooks.ylhGdtSetUserId"] = SlotOf(d.ylhGdtSetUserId);
    s["ServerDBHooks.checkFirstLogin"] = SlotOf(d.checkFirstLogin);
    s["ServerDBHooks.analysisInstall"] = SlotOf(d.analysisInstall);
    s["ServerDBHooks.analysisLogin"] = SlotOf(d.analysisLogin);

    // This owner answers through a query instead of exposing its std::function, so the bool is
    // stored directly, without SlotOf.
    s["UITools.ShowCommonReward"] = UITools::HasCommonRewardHandler();
    s["PlayerBaseProxy.SoundPlayer"] = SlotOf(PlayerBaseProxy::SoundPlayer);
    s["PlayerBaseProxy.LevelUpCoinReporter"] = SlotOf(PlayerBaseProxy::LevelUpCoinReporter);
    s["LogicUtil.FlyHandler"] = SlotOf(LogicUtil::FlyHandler);
    s["PlayerPopAdsProxy.GunBuyCostOnlyGold"] = SlotOf(PlayerPopAdsProxy::GunBuyCostOnlyGold);
    HallHooks& hall = HallHooks::Table();
    s["HallHooks.offlineWin"] = SlotOf(hall.offlineWin);
    s["HallHooks.levelUpWin"] = SlotOf(hall.levelUpWin);
    s["HallHooks.newGunWin"] = SlotOf(hall.newGunWin);
    s["HallHooks.supplyWin"] = SlotOf(hall.supplyWin);
    s["HallHooks.commonRewardWin"] = SlotOf(hall.commonRewardWin);
    s["HallHooks.showGuide"] = SlotOf(hall.showGuide);
    s["HallHooks.restoreTarget"] = SlotOf(hall.restoreTarget);
    s["HallHooks.restoreDestroyGuide"] = SlotOf(hall.restoreDestroyGuide);
    s["HallHooks.checkMountingsGuide"] = SlotOf(hall.checkMountingsGuide);
    s["HallHooks.freeGunUpWin"] = SlotOf(hall.freeGunUpWin);
    s["HallHooks.freeGoldWin"] = SlotOf(hall.freeGoldWin);
    s["HallHooks.battleWin"] = SlotOf(hall.battleWin);
    s["HallHooks.selectGunWin"] = SlotOf(hall.selectGunWin);
    s["HallHooks.mountingsBoxWin"] = SlotOf(hall.mountingsBoxWin);
    s["HallHooks.chestRewardWin"] = SlotOf(hall.chestRewardWin);
    s["HallHooks.mountingsBoxExtraWin"] = SlotOf(hall.mountingsBoxExtraWin);
    s["HallHooks.signGetIsSigned"] = SlotOf(hall.signGetIsSigned);
    s["HallHooks.signShowByReward"] = SlotOf(hall.signShowByReward);
    s["HallHooks.signCheckTip"] = SlotOf(hall.signCheckTip);
    s["HallHooks.luckyGetCanRoll"] = SlotOf(hall.luckyGetCanRoll);
    s["HallHooks.luckyShowByReward"] = SlotOf(hall.luckyShowByReward);
    s["HallHooks.luckyCheckTip"] = SlotOf(hall.luckyCheckTip);
    s["SceneControl.PreviewWeaponHook"] = SlotOf(SceneControl::PreviewWeaponHook);
    s["ViewerGun.ViewerCamera"] = SlotOf(ViewerGun::ViewerCamera);
    s["StartWin.VersionText"] = SlotOf(StartWin::VersionText);
    s["LogicUtil.GetAniHandler"] = SlotOf(LogicUtil::GetAniHandler);

    const SoundHooks& sh = SoundHooks::Current();
    s["SoundHooks.getMusicToggle"] = SlotOf(sh.getMusicToggle);
    s["SoundHooks.getSoundToggle"] = SlotOf(sh.getSoundToggle);
    s["SoundHooks.getShakeToggle"] = SlotOf(sh.getShakeToggle);
    s["SoundHooks.setMusicToggle"] = SlotOf(sh.setMusicToggle);
    s["SoundHooks.setSoundToggle"] = SlotOf(sh.setSoundToggle);
    s["SoundHooks.setShakeToggle"] = SlotOf(sh.setShakeToggle);
    s["SoundHooks.isInSupplyOutput"] = SlotOf(sh.isInSupplyOutput);

    // One query reports both hooks as a pair: first is playImportant, second is recoverNormal. The
    // three-part keys are this map's own, since the scan joins just a file stem and a member name.
    s["UIWindow.SfxHooks.playImportant"] = UIWindow::HasSfxHooks().first;
    s["UIWindow.SfxHooks.recoverNormal"] = UIWindow::HasSfxHooks().second;
    s["LanguageUtil.Table"] = LanguageUtil::HasTable();
    return s;
}

/// Hook slots declared in the game's sources: static std::function members of any class, and
/// std::function members of the *Hooks structs.
std::set<std::string> DeclaredSlots()
{
    // Matching goes line by line, so a slot is found only when its whole declaration stands on one
    // line and the semicolon follows the name. "static inline std::function<void(int)>
    // SoundPlayer;" captures "SoundPlayer"; a declaration with an initializer does not match.
    const std::regex staticSlot(R"(^\s*static\s+inline\s+std::function<.*>\s+(\w+)\s*;)");
    // This pattern fits a plain std::function member of any class, so it is applied only to
    // headers whose name ends in Hooks. Elsewhere such members are ordinary callbacks, not slots
    // to wire.
    const std::regex hookMember(R"(^\s*std::function<.*>\s+(\w+)\s*;)");
    std::set<std::string> found;
    const std::filesystem::path root(buildpaths::SourceDir());
    for (const char* folder : {"framework", "data", "sdk", "collection", "battle", "hall", "activities"}) {
        // A recursive_directory_iterator throws on a path that does not exist, so a missing folder
        // is skipped first.
        if (!std::filesystem::exists(root / folder)) {
            continue;
        }
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder)) {
            if (entry.path().extension() != ".h") {
                continue;
            }
            // The file stem stands in for the owner's name, because the scan does not parse
            // classes. The size check asks for something before the suffix: "HallHooks" counts, a
            // bare "Hooks" does not.
            const std::string stem = entry.path().stem().string();
            const bool hooksFile = stem.size() > 5 && stem.ends_with("Hooks");
            std::ifstream in(entry.path());
            std::string line;
            std::smatch m;
            while (std::getline(in, line)) {
                // The second pattern is tried only when the first fails, so m holds the captures
                // of whichever matched. They point into line and must be copied out before the
                // next getline overwrites it.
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
    // Taking over the wrapped class's name lets the tap be registered in its place. The base is
    // initialized before mInner, so inner is still valid when its name is read and is moved from
    // only afterwards. It must not be null.
    explicit NotifyTap(std::shared_ptr<engine::JavaClass> inner)
        : engine::JavaClass(inner->className()), mInner(std::move(inner))
    {
    }
    std::shared_ptr<engine::JavaInstance> NewInstance(const engine::Args& args) override
    {
        return mInner->NewInstance(args);
    }
    // Adds and removals are noted first and then forwarded like every other call, so the wrapped
    // helper still does its work and the caller gets its result. A call to AddNotify with 2 as
    // first argument is recorded as "add 2".
    bool CallStatic(std::string_view method, const engine::Args& args, engine::Value& result) override
    {
        if (method == "AddNotify" || method == "RemoveNotify") {
            calls.push_back(
                {std::string(method == "AddNotify" ? "add " : "remove ") + std::to_string(engine::ArgInt(args, 0)),
                 engine::Time::time()});
        }
        return mInner->CallStatic(method, args, result);
    }
    bool GetStatic(std::string_view field, engine::Value& result) override { return mInner->GetStatic(field, result); }

    struct Call {
        std::string text;
        float gameTime;
    };
    // Calls are only appended, in the order they were made. Each suite set-up creates a new tap,
    // so index 0 is the first reminder call since that boot.
    std::vector<Call> calls;

private:
    std::shared_ptr<engine::JavaClass> mInner;
};

/// The game from its first scene, wired as the desktop game wires it, with no server to reach.
class E2eWiring : public ::testing::Test {
public:
    // The booted game is static so that all tests of a suite share one boot, and what one test
    // changes stays for the next. E2eWiringFreshBoot inherits these same statics, but googletest
    // treats it as a suite of its own and runs set-up and tear-down again for it.
    static inline std::unique_ptr<engine::HeadlessHost> host;
    // Set by the hall-entry handler. If the boot stops early it stays false, and a test that still
    // runs ends at its first assertion instead of using a half-started game.
    static inline bool inHall = false;
    // Only its address matters here, as the key of the event handler, so it needs static lifetime.
    static inline int tag = 0;
    static inline std::shared_ptr<NotifyTap> notify;

    static void SetUpTestSuite()
    {
        // The second suite in the process would otherwise find true left by the first, and the
        // wait for the hall would end at once.
        inHall = false;
        // The process id keeps test processes running side by side out of each other's data.
        // Removing the folder first drops leftovers of an earlier process with the same id, which
        // could turn the new player into an old one.
        const auto data = std::filesystem::temp_directory_path() / ("lumo-e2e-wiring-" + std::to_string(::getpid()));
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(data);
        auto& settings = engine::Settings::Global();
        // The file is loaded before the addresses are set, so that its own values cannot replace
        // the unreachable ones below.
        settings.LoadFile(buildpaths::Source("settings.json").string());
        // Nothing listens on the discard port: the login fails fast and retries later.
        settings.Set("ServerURL_Dis_Belvane", "http://127.0.0.1:9/server/");
        settings.Set("ConfigURLRoot_Dis_Belvane", "http://127.0.0.1:9/web/");
        RegisterStartupTypes();
        engine::Runtime::Reset();
        engine::SceneManager::Reset();
        engine::EventSystem::Reset();
        EventManger::Instance().Uninit();
        engine::ResourceFolder::SetRoot(buildpaths::Source("resources"));
        engine::Resources::ClearCache();
        engine::DesktopNativeUtil::Register();
        // The desktop helper has to be registered first, since the tap wraps whatever FindClass
        // returns and then registers under the same name.
        notify = std::make_shared<NotifyTap>(engine::JavaBridge::FindClass(NativeUtil::kClassName));
        engine::JavaBridge::RegisterClass(notify);
        Main::SetHooks(DefaultStartupHooks());
        // Registered after the event manager was cleared and before the first scene loads, so the
        // handler is in place when the hall is entered.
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
        // Requests still under way get the full HTTP timeout and one second more to finish, before
        // the runtime and the host they may report to are taken down.
        HttpViaWebRequest::WaitIdle(HttpViaWebRequest::Timeout() + std::chrono::seconds(1));
        engine::Runtime::Reset();
        host.reset();
        engine::SceneManager::Reset();
        EventManger::Instance().Uninit();
        engine::Settings::Global().Clear();
        NativeUtil::ResetForTests();
        engine::JavaBridge::ClearClasses();
        notify.reset();
        // With an error code, remove_all reports a failed deletion there instead of throwing out
        // of the tear-down.
        std::error_code ec;
        std::filesystem::remove_all(
            std::filesystem::temp_directory_path() / ("lumo-e2e-wiring-" + std::to_string(::getpid())), ec);
    }
};

/// The same game booted afresh: for tests that need game time no other test has run on.
class E2eWiringFreshBoot : public E2eWiring {};

}  // namespace

TEST_F(E2eWiring, EveryHookSlotIsWired)
{
    ASSERT_TRUE(inHall);
    const std::map<std::string, bool> slots = GameSlots();
    // The check runs both ways: a slot found in the sources must be in the map, and below every
    // slot in the map must be filled, including those the scan cannot find.
    for (const std::string& declared : DeclaredSlots()) {
        EXPECT_TRUE(slots.count(declared)) << "hook slot " << declared << " is new: add it to the wiring test";
    }
    for (const auto& [name, filled] : slots) {
        // A non-fatal check, so one run names every empty slot instead of stopping at the first.
        EXPECT_TRUE(filled) << "empty hook " << name << ": wire it at start-up";
    }
}

TEST_F(E2eWiring, RewardAnimationsRunTheirEndActions)
{
    ASSERT_TRUE(inHall);
    // The coin burst runs its end action at its first arrival; the fly effect when its last
    // icon lands.
    int ends = 0;
    LogicUtil::GetAniHandler(2, [&] { ++ends; });
    // Still zero right after the call: the end action must wait for the animation and not run
    // inside the handler.
    EXPECT_EQ(ends, 0);
    EXPECT_TRUE(host->RunUntil([&] { return ends == 1; }, 200));
    // The counter goes on from 1, so reaching 2 takes one more end action after the coin burst's.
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
    // The exact balances below, 50 and then 100, need a start from zero. The spending test adds 5
    // diamonds and spends 2 in this same shared game, so it has to come after this one.
    ASSERT_EQ(base->Diamond(), 0u) << "a new player";
    // Past the first-run lesson, whose hand takes every touch but its target's.
    ClientDataManager::Instance().SimpleData->GuideStep = 5;
    ASSERT_TRUE(GameDB::Instance().PlayerGuideProxy);
    // The step set above is only the player's record. The guide already running is ended
    // separately, by releasing its target and clearing its flag.
    GameDB::Instance().PlayerGuideProxy->RestoreTarget();
    GameDB::Instance().PlayerGuideProxy->IsInGuide = false;
    host->Step(2);
    int got = 0;
    // Counts its calls and pays 50 each time, so a missing or doubled call shows both in got and
    // in the balance.
    auto grant = [&] {
        ++got;
        base->AddDiamond(50, false);
    };
    // The get button of the shown pop-up, under its layer root.
    auto getButton = [] {
        engine::GameObject* button = nullptr;
        // The walk has no early exit, so the first match is kept by skipping all later objects.
        // Hidden pop-ups and buttons do not count, which makes the result null until the button
        // can be seen; collect waits on that.
        engine::GameObject::ForEachObject([&](engine::GameObject* go) {
            if (button || go->name() != "CommonReward" || !go->activeInHierarchy()) return;
            engine::Transform* child = go->transform()->Find("Panel/GetButton");
            if (child && child->gameObject()->activeInHierarchy()) button = child->gameObject();
        });
        return button;
    };
    // A failed ASSERT inside a lambda returns only from the lambda, and the test goes on. The
    // checks of got after each collect() then show that no grant was made.
    auto collect = [&] {
        ASSERT_TRUE(host->RunUntil([&] { return getButton() != nullptr; }, 300));
        host->Step(60);  // past the open animation
        glm::vec2 at;
        // The tap goes to the button's point on the screen, as a player's would, instead of
        // calling its handler, so anything lying over the button would make the test fail.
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
    // Exactly 50 also shows that the pop-up does not pay the displayed amount itself on top of the
    // caller's grant.
    EXPECT_EQ(base->Diamond(), 50u);
    // The first pop-up must be gone before the second is opened. Otherwise the next wait for an
    // active window would be met by the old one.
    ASSERT_TRUE(host->RunUntil([&] { return !win->IsActive(); }, 300));

    HallHooks::ShowCommonReward("100002", engine::Decimal(50), grant);
    ASSERT_TRUE(host->RunUntil([&] { return win->IsActive(); }, 300));
    EXPECT_EQ(got, 1);
    collect();
    EXPECT_EQ(got, 2);
    EXPECT_EQ(base->Diamond(), 100u);
    ASSERT_TRUE(host->RunUntil([&] { return !win->IsActive(); }, 300));
    // Extra frames after closing give a late second grant the chance to show up.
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
        // Passing true includes inactive objects in the search. Sources without a clip are passed
        // over before the name is read, and the conditional applies to the whole && chain, adding
        // 1 per source playing that clip.
        for (engine::AudioSource* source : engine::GameObject::FindObjectsOfType<engine::AudioSource>(true)) {
            n += source->clip() && source->clip()->name() == clip && source->isPlaying() ? 1 : 0;
        }
        return n;
    };
    base->CostGold(engine::Decimal(0));  // the sound plays even for nothing spent
    EXPECT_EQ(playing("SpendGold"), 1);
    // Gives the player something to spend, so the test also works when it is run alone on a new
    // player with no diamonds.
    base->AddDiamond(5, false);
    base->CostDiamond(2);
    EXPECT_EQ(playing("SpendGem"), 1);
}

TEST_F(E2eWiring, PauseInTheHallStampsTheIdleEconomysLastActiveTime)
{
    ASSERT_TRUE(inHall);
    auto record = ClientDataManager::Instance().SimpleData;
    ASSERT_TRUE(record);
    // A known, very old stamp: whatever current time the pause writes is greater. No frame is
    // stepped before the check, so the change must come from the pause and resume themselves.
    record->PrevActiveTime = 1.0;
    host->Pause();
    host->Resume();
    EXPECT_GT(record->PrevActiveTime, 1.0) << "the save at pause carries a fresh last-active time";
}

TEST_F(E2eWiringFreshBoot, LocalRemindersAreScheduledAtHallEntryAndAgainEvery900Seconds)
{
    ASSERT_TRUE(inHall);
    // Gives the recorded texts from an index to the end without their times, so a whole round can
    // be compared at once.
    auto texts = [](size_t from) {
        std::vector<std::string> out;
        for (size_t i = from; i < notify->calls.size(); ++i) {
            out.push_back(notify->calls[i].text);
        }
        return out;
    };
    // Each id is removed before it is added again, ids 2 to 8 first and 1 last: 16 calls in a
    // round.
    const std::vector<std::string> round = {"remove 2", "add 2", "remove 3", "add 3", "remove 4", "add 4",
                                            "remove 5", "add 5", "remove 6", "add 6", "remove 7", "add 7",
                                            "remove 8", "add 8", "remove 1", "add 1"};
    // An exact match from index 0 means one round and nothing else since boot. In a game that had
    // already run 900 seconds a second round would be there, hence the separate boot.
    ASSERT_EQ(texts(0), round);
    const float first = notify->calls.front().gameTime;
    host->SetFrameTime(0.25);  // game time runs at most a third of a second per frame
    // At 0.25 s a frame, 899 s take about 3,596 frames, within the limit of 5,000. Stopping one
    // second short lets the next check show that nothing was rescheduled early.
    ASSERT_TRUE(host->RunUntil([&] { return engine::Time::time() >= first + 899.0f; }, 5000));
    EXPECT_EQ(notify->calls.size(), round.size()) << "rescheduled before 900 s";
    // About four frames are left until 900 s; 20 frames allow five seconds of game time.
    ASSERT_TRUE(host->RunUntil([&] { return notify->calls.size() >= 2 * round.size(); }, 20));
    EXPECT_EQ(texts(round.size()), round);
    // Index 16 is the first call of the second round. Time moves in steps of 0.25 s, so the timer
    // can fire up to a frame late, and the tolerance is just above one step.
    EXPECT_NEAR(notify->calls[round.size()].gameTime - first, 900.0f, 0.3f);
    // The host belongs to the whole suite, so the long frame step is not left behind for another
    // test.
    host->SetFrameTime(1.0 / 60.0);
}
