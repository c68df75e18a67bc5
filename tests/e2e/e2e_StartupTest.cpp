// Start-up from the first scene to the hall on the headless host: step order, progress messages,
// the retry of a failed step, the login wait and the saves at pause.

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/resources/ResourceFolder.h"
#include "engine/resources/Resources.h"
#include "engine/resources/SceneManager.h"
#include "engine/ui/events/EventSystem.h"
#include "framework/services/EventManger.h"
#include "framework/services/EventName.h"
#include "framework/util/FilterWord.h"
#include "framework/util/FilterWordUtil.h"
#include "framework/startup/GameSceneManager.h"
#include "app/startup/Main.h"
#include "app/startup/StartupTypes.h"
#include "framework/ui/PanelManager.h"
#include "hall/screen/HallWin.h"
#include "framework/ui/windows/StartWin.h"
#include "tests/support/BuildPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// One loading message as the event delivered it. size is the number of arguments: plain progress
// carries two, key and fraction, while the message that announces the rest of the login wait
// carries three. seconds means something only when size is 3.
struct Message {
    std::string key;
    float fraction;
    int size;
    float seconds;
};

/// The real first scene with the subsystem hooks replaced by recorders.
struct StartupRun {
    std::vector<std::string> log;
    std::vector<Message> messages;
    int configFailures = 0;  // configuration loads that fail before one succeeds
    // Counts every load attempt, failed ones included, so a retry shows up as a second call.
    int configCalls = 0;
    // The answer the start-up gets when it asks how long ago the login began. It is a fixed number
    // that does not grow with the game clock, so the remaining wait can be predicted exactly. A
    // test may change it after construction because the hook reads it when called.
    float loginSeconds = 2.0f;
    // Game time of each event; -1 until it has happened.
    float finishMessageTime = -1.0f, resourcesFinishedTime = -1.0f;
    std::unique_ptr<engine::HeadlessHost> host;
    // Only its address is used: with a number from 1 to 5 it forms the key of each handler
    // registered below.
    int tag = 0;

    // Clears the process-wide state first, then installs hooks and handlers, and only then creates
    // the host and loads the scene, so the recorders are in place before the first step can run.
    // Hooks and handlers capture this, so the object must stay at the address where it was built.
    StartupRun()
    {
        RegisterStartupTypes();
        engine::Runtime::Reset();
        engine::SceneManager::Reset();
        engine::EventSystem::Reset();
        EventManger::Instance().Uninit();
        FilterWordUtil::Reset();
        engine::ResourceFolder::SetRoot(buildpaths::Source("resources"));
        engine::Resources::ClearCache();

        StartupHooks hooks;
        hooks.clientDataInit = [this] { log.push_back("clientData"); };
        hooks.serverLoad = [this] { log.push_back("serverLoad"); };
        hooks.secondsSinceLoadServerBegin = [this] { return loginSeconds; };
        // Answers through done before returning, so a configuration load takes no frames here.
        hooks.configInit = [this](StartupHooks::Done done) {
            ++configCalls;
            log.push_back("config");
            // Compares before decrementing: with configFailures at 1 the first call tests 1 <= 0
            // and reports failure, the second tests 0 <= 0 and reports success. Later calls go
            // below zero and keep succeeding.
            done(configFailures-- <= 0);
        };
        hooks.gameDBInit = [this] { log.push_back("gameDB"); };
        hooks.refreshActiveData = [this] { log.push_back("refresh"); };
        hooks.saveServerData = [this] { log.push_back("saveServer"); };
        hooks.saveClientData = [this] { log.push_back("saveClient"); };
        hooks.sdkOnExit = [this] { log.push_back("sdkExit"); };
        Main::SetHooks(hooks);

        auto& bus = EventManger::Instance();
        bus.Register(EventName::EVENT_GAME_START_LOADING_MESSAGE, EventFunc::Keyed(&tag, 1, [this](const engine::Args& a) {
                         Message m{engine::ArgString(a, 0), engine::ArgFloat(a, 1), static_cast<int>(a.size()),
                                   engine::ArgFloat(a, 2)};
                         // Only the message with the login wait has three arguments; its time is
                         // the start from which the tests measure that wait.
                         if (m.size == 3) {
                             finishMessageTime = engine::Time::time();
                         }
                         messages.push_back(m);
                     }));
        bus.Register(EventName::EVENT_LOAD_RESOURCE_FINISHED, EventFunc::Keyed(&tag, 2, [this](const engine::Args&) {
                         resourcesFinishedTime = engine::Time::time();
                         log.push_back("resourcesFinished");
                     }));
        // Each request to show a view is logged, even for one shown before, so repeats count in
        // the expected order.
        bus.Register(EventName::EVENT_GAME_UI_SHOW, EventFunc::Keyed(&tag, 3, [this](const engine::Args& a) {
                         log.push_back("show " + ViewNameText(engine::ArgEnum(a, 0, ViewName::None)));
                     }));
        bus.Register(EventName::EVENT_GAME_START_TIP, EventFunc::Keyed(&tag, 4, [this](const engine::Args& a) {
                         log.push_back("tip " + engine::ArgString(a, 0));
                     }));
        bus.Register(EventName::EVENT_GAME_ENTER_HALL,
                     EventFunc::Keyed(&tag, 5, [this](const engine::Args&) { log.push_back("enterHall"); }));

        engine::HeadlessOptions options;
        options.dataPath = (std::filesystem::temp_directory_path() / "lumo-e2e-startup").string();
        host = std::make_unique<engine::HeadlessHost>(options);
        // A constructor cannot use the ASSERT macros, which return from the function, so a failed
        // load is recorded here and the test goes on.
        EXPECT_NE(engine::SceneManager::LoadSceneImmediate("InitScene"), nullptr);
    }
    // The host goes first, while the state it was running on still exists. The default hooks come
    // back last, since the recorders point into this object and must not outlive it.
    ~StartupRun()
    {
        host.reset();
        engine::Runtime::Reset();
        engine::SceneManager::Reset();
        EventManger::Instance().Uninit();
        Main::SetHooks(DefaultStartupHooks());
    }
    bool Has(const std::string& entry) const { return std::find(log.begin(), log.end(), entry) != log.end(); }
    // Looks at the whole log, so an entry from earlier also satisfies it; clear the log first to
    // wait for a new one. maxFrames bounds a start-up that hangs.
    bool RunUntilLogged(const std::string& entry, int maxFrames = 2000)
    {
        return host->RunUntil([&] { return Has(entry); }, maxFrames);
    }
    static Main* TheMain() { return engine::GameObject::FindObjectOfType<Main>(true); }
};

}  // namespace

TEST(E2eStartup, SevenStepsInOrderEndInTheHall)
{
    StartupRun run;
    ASSERT_TRUE(run.RunUntilLogged("enterHall"));
    // The log entry is made during the event itself; these frames let the work after it finish,
    // such as hiding the start window.
    run.host->Step(3);

    // The touch blocker is opened once to set it up, then covers the hall's own template load and
    // that of the top bar the hall brings along while it fades in.
    const std::vector<std::string> expected = {"clientData",         "show Start",
                                               "serverLoad",         "config",
                                               "resourcesFinished",  "gameDB",
                                               "show ObstructTouch", "show ObstructTouch",
                                               "show Hall",          "show ObstructTouch",
                                               "show TopPlayerInfo", "enterHall"};
    EXPECT_EQ(run.log, expected);
    // Filling the word list has no hook and leaves no log entry, so the list itself is checked.
    EXPECT_FALSE(FilterWordUtil::filterWord().AllFilterWord().empty());
    EXPECT_EQ(GameSceneManager::Instance()->CurSceneName, "game_scene");
    EXPECT_NE(engine::SceneManager::GetSceneByName("game_scene"), nullptr);
    EXPECT_EQ(engine::SceneManager::GetSceneByName("InitScene"), nullptr);

    // Progress: 0.3, 0.6, a climb from 0.6 to 0.8, 1.0 with the rest of the login wait, 1.0.
    const auto& m = run.messages;
    // Two step messages, at least one of the climb and two closing ones; the fixed indexes below
    // rely on it.
    ASSERT_GE(m.size(), 5u);
    EXPECT_EQ(m[0].key, "InitManager");
    EXPECT_FLOAT_EQ(m[0].fraction, 0.3f);
    EXPECT_EQ(m[1].key, "InitConfig");
    EXPECT_FLOAT_EQ(m[1].fraction, 0.6f);
    size_t i = 2;
    float last = 0.6f;
    // Walks the climb, whose length depends on the load, and stops at the first message that has
    // three arguments or has reached 1.0. Starting last at 0.6 also forbids a drop below the
    // previous step.
    for (; i < m.size() && m[i].size == 2 && m[i].fraction < 1.0f; ++i) {
        EXPECT_EQ(m[i].key, "LoadHall");
        EXPECT_GE(m[i].fraction, last);
        EXPECT_LE(m[i].fraction, 0.8f + 1e-6f);
        last = m[i].fraction;
    }
    EXPECT_GT(i, 2u) << "no scene-load progress";
    // Exactly two messages follow the climb: with four climb messages i is 6 and the total must be
    // 8. This also keeps m[i + 1] in range.
    ASSERT_EQ(m.size(), i + 2);
    EXPECT_EQ(m[i].size, 3);
    EXPECT_FLOAT_EQ(m[i].fraction, 1.0f);
    EXPECT_FLOAT_EQ(m[i].seconds, 3.0f);  // the login began 2 s before the scene was ready
    EXPECT_EQ(m[i + 1].size, 2);
    EXPECT_FLOAT_EQ(m[i + 1].fraction, 1.0f);
    // The announced wait must really pass in game time; the tolerance allows for the end falling
    // on a frame boundary.
    EXPECT_NEAR(run.resourcesFinishedTime - run.finishMessageTime, 3.0f, 0.05f);

    PanelManager* pm = PanelManager::Instance();
    HallWin* hall = pm->GetWindow<HallWin>();
    ASSERT_NE(hall, nullptr);
    EXPECT_TRUE(hall->IsActive());
    ASSERT_NE(hall->mUIResView(), nullptr);
    EXPECT_NE(hall->mUIResView()->BattleButton.Get(), nullptr);
    EXPECT_FALSE(pm->GetWindow<StartWin>()->IsBindUI());  // hidden after the hall entry
    Main* main = StartupRun::TheMain();
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->IsEnterHall());
    EXPECT_EQ(main->exec(), nullptr);
}

// With 7 s already gone the 5 s wait is over: the message carries 5 - 7 = -2, not clamped to zero,
// and the start-up must not pause for it.
TEST(E2eStartup, LoginLongAgoContinuesAtOnce)
{
    StartupRun run;
    run.loginSeconds = 7.0f;
    ASSERT_TRUE(run.RunUntilLogged("resourcesFinished"));
    auto it = std::find_if(run.messages.begin(), run.messages.end(), [](const Message& m) { return m.size == 3; });
    ASSERT_NE(it, run.messages.end());
    EXPECT_FLOAT_EQ(it->seconds, -2.0f);
    // Equal game times mean that no frame passed between the message and the end of loading.
    EXPECT_FLOAT_EQ(run.resourcesFinishedTime, run.finishMessageTime);
}

TEST(E2eStartup, FailedStepShowsTheTipAndRetriesThatStepOnly)
{
    StartupRun run;
    run.configFailures = 1;
    ASSERT_TRUE(run.RunUntilLogged("tip InitFailed"));
    // Idle frames show that the start-up stays at the failed step until the player acts.
    run.host->Step(5);
    EXPECT_FALSE(run.Has("resourcesFinished"));

    StartWin* start = PanelManager::Instance()->GetWindow<StartWin>();
    ASSERT_NE(start, nullptr);
    StartBhvr* view = start->mUIResView();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->TipBox.Get(), nullptr);
    EXPECT_TRUE(view->TipBox->activeSelf());
    EXPECT_EQ(view->TipText->text(), "InitFailed");

    // The press alone closes the box, without a frame in between, and starts the retry.
    view->TipButton->Press();
    EXPECT_FALSE(view->TipBox->activeSelf());
    ASSERT_TRUE(run.RunUntilLogged("enterHall"));
    EXPECT_EQ(run.configCalls, 2);
    // One entry each: the steps that had succeeded before the failure are not run again.
    EXPECT_EQ(std::count(run.log.begin(), run.log.end(), "serverLoad"), 1);
    EXPECT_EQ(std::count(run.log.begin(), run.log.end(), "clientData"), 1);
}

TEST(E2eStartup, SavesOnlyOnceThePlayerDataExists)
{
    StartupRun run;
    // The start window shows before the gameDB step, so at this point there is no player data to
    // save.
    ASSERT_TRUE(run.RunUntilLogged("show Start"));
    run.host->Pause();
    run.host->Resume();
    run.host->Step(2);
    EXPECT_FALSE(run.Has("saveClient"));

    ASSERT_TRUE(run.RunUntilLogged("enterHall"));
    run.log.clear();
    run.host->Pause();  // focus loss and pause: the save runs for each
    const std::vector<std::string> save = {"refresh", "saveServer", "saveClient"};
    std::vector<std::string> twice = save;
    twice.insert(twice.end(), save.begin(), save.end());
    // Compared without stepping a frame, so both saves must be complete, and in this order, when
    // Pause returns.
    EXPECT_EQ(run.log, twice);
    run.host->Resume();
    // Cleared after Resume, so that only what Quit does is compared.
    run.log.clear();
    run.host->Quit();
    // Quitting notifies the SDK first and then saves once, not twice as a pause does.
    std::vector<std::string> quit = {"sdkExit"};
    quit.insert(quit.end(), save.begin(), save.end());
    EXPECT_EQ(run.log, quit);
}

TEST(E2eStartup, SceneSwitchWithTheLoadingWindow)
{
    StartupRun run;
    ASSERT_TRUE(run.RunUntilLogged("enterHall"));
    run.log.clear();
    std::vector<float> progress;
    int finishes = 0;
    // Loads the scene that is already open, additively. The callbacks refer to local variables, so
    // the test must wait for the finish before it returns.
    GameSceneManager::Instance()->AsyncLoad(
        "game_scene", [&](float p) { progress.push_back(p); }, [&] { ++finishes; }, true, engine::LoadSceneMode::Additive);
    ASSERT_TRUE(run.host->RunUntil([&] { return finishes > 0; }, 600));
    // Gives a second finish call the chance to appear, and the cover the time to hide.
    run.host->Step(5);

    EXPECT_EQ(finishes, 1);
    EXPECT_TRUE(run.Has("show Loading"));
    ASSERT_FALSE(progress.empty());
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_GE(progress.front(), 0.0f);
    // Progress stays below 1.0; completion is told by the finish callback alone.
    EXPECT_LT(progress.back(), 1.0f);
    EXPECT_TRUE(std::any_of(progress.begin(), progress.end(), [](float p) { return p >= 0.5f; }));
    // The cover hides itself after the switch, the intermediate scene goes, the hall stays.
    EXPECT_FALSE(PanelManager::Instance()->GetWindowByName("LoadingWin")->IsBindUI());
    EXPECT_EQ(engine::SceneManager::GetSceneByName("LoadingScene"), nullptr);
    EXPECT_NE(engine::SceneManager::GetSceneByName("game_scene"), nullptr);
    EXPECT_TRUE(PanelManager::Instance()->GetWindow<HallWin>()->IsActive());
}
