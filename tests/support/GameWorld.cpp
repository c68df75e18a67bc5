/*
 * Builds one complete game inside the test process, drives it frame by frame and takes it apart
 * again. The constructor resets the game's statics, registers types and proxies, writes settings,
 * optionally starts the in-process server, then creates the headless host. BootToHall loads the
 * first scene, and the run, tap and drag helpers all advance the game through StepOne, which steps
 * the host, may wait for requests and then calls the observer. Resets wipe settings and hooks, so
 * set-up has to follow them, and the destructor's order matters just as much. Scripted video
 * answers reach the simulated SDK through a callback into the world's own queue.
 */
#include "tests/support/GameWorld.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <unistd.h>

#include "data/config/AppConstConfig.h"
#include "data/config/GameConfigManager.h"
#include "data/net/HttpViaWebRequest.h"
#include "data/net/ServerDef.h"
#include "data/player/ClientDataManager.h"
#include "activities/ActivitiesModule.h"
#include "battle/BattleModule.h"
#include "collection/CollectionModule.h"
#include "hall/screen/HallModule.h"
#include "collection/board/FlyEffect.h"
#include "collection/guide/PlayerGuideProxy.h"
#include "data/player/GameDB.h"
#include "data/player/PlayerSimpleData.h"
#include "engine/anim/Animator.h"
#include "engine/bridge/DesktopMiCaller.h"
#include "engine/bridge/DesktopNativeUtil.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/RandomSource.h"
#include "engine/core/StaticResets.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/data/DateTime.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/resources/ResourceFolder.h"
#include "engine/resources/SceneManager.h"
#include "engine/settings/Settings.h"
#include "engine/ui/canvas/Camera.h"
#include "engine/ui/canvas/UiHeadless.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/layout/RectTransform.h"
#include "framework/services/EventManger.h"
#include "framework/services/EventName.h"
#include "framework/util/NativeUtil.h"
#include "framework/startup/SceneName.h"
#include "app/startup/StartupTypes.h"
#include "framework/ui/PanelManager.h"
#include "hall/screen/HallWin.h"
#include "framework/ui/windows/StartWin.h"
#include "server/GameServer.h"
#include "tests/support/BuildPaths.h"

namespace gametest {
namespace {

/// The key the world shares with its peer; the shipped development key is not used.
constexpr const char* kSignKey = "0123456789abcdef0123456789abcdef";
constexpr const char* kStorageKey = "wrldk";
// Number of worlds alive. It goes up first in the constructor and down last in the destructor, so
// an overlap at any point of set-up or tear-down is noticed.
std::atomic<int> sWorlds{0};
// Keeps rising across worlds of one process, so two worlds without a dataName never share a
// folder.
int sFolderCounter = 0;

// The window must be active and report isCanHide before its animator counts. A window with no
// usable animator has nothing to wait for and is done. Otherwise it is done once layer 0 has left
// the "Open" state, or has played it to normalizedTime 1 with no transition running.
bool OpenAnimationDone(const UIWindow& window)
{
    if (!window.IsActive() || !window.isCanHide()) return false;
    UIBehavior* view = window.mUIRes();
    engine::Animator* animator = view ? view->Animator.Get() : nullptr;
    if (!animator || !animator->isActiveAndEnabled()) return true;
    const auto state = animator->GetCurrentAnimatorStateInfo(0);
    return !state.IsName("Open") || (state.normalizedTime >= 1.0f && !animator->IsInTransition(0));
}

}  // namespace

// ---- video answers ----

void VideoAnswers::SetDefault(VideoAnswer answer)
{
    mDefault = answer;
    engine::Settings::Global().Set("VideoAnswer", Text(answer));
}

std::optional<VideoAnswer> VideoAnswers::Next()
{
    // Counted even when the queue is empty, so calls() includes the plays left to the SDK's own
    // script.
    ++mCalls;
    if (mQueue.empty()) return std::nullopt;
    const VideoAnswer answer = mQueue.front();
    mQueue.pop_front();
    return answer;
}

const char* VideoAnswers::Text(VideoAnswer answer)
{
    switch (answer) {
    case VideoAnswer::Success: return "success";
    case VideoAnswer::Error: return "error";
    case VideoAnswer::None: return "none";
    }
    // Reached only by a value outside the enumerators; without it such a value would run off the
    // end of the function.
    return "none";
}

// ---- statics ----

void ResetGameStatics()
{
    // The game's own registration adds every module's reset (once): so the first world also puts
    // back what the tests before it in the process left.
    RegisterStartupTypes();
    engine::StaticResets::Global().RunAll();
    // The world reads the resources of the source tree.
    engine::ResourceFolder::SetRoot(buildpaths::Source("resources"));
}

// ---- world ----

int64_t GameWorld::UtcTicksOfLocal(int year, int month, int day, int hour, int minute, int offsetMinutes)
{
    // The wall clock is read as if it were UTC, then the offset is taken off. 2024-03-10 12:00 at
    // offset 480 loses 480 * 60 * 10,000,000 = 288,000,000,000 ticks, which is 8 hours, and gives
    // 04:00 UTC. The cast comes first because that product does not fit in 32 bits.
    const int64_t local = engine::DateTime(year, month, day, hour, minute, 0).Ticks();
    return local - static_cast<int64_t>(offsetMinutes) * 60 * 10'000'000LL;
}

GameWorld::GameWorld(WorldOptions options) : mOptions(std::move(options))
{
    // fetch_add returns the count before this world, so anything but 0 means an overlap. The
    // failure is recorded but construction carries on.
    if (sWorlds.fetch_add(1) != 0) ADD_FAILURE() << "a second GameWorld while one is alive";
    ResetGameStatics();
    // A request's time-out here only ends a hung one: a loaded machine must not turn a slow answer
    // of the peer (a synced commit on a busy disk) into the game's failure path.
    HttpViaWebRequest::SetTimeout(std::chrono::seconds(60));
    RegisterStartupTypes();
    RegisterCollectionTypes();
    RegisterPlayerDataProxies();
    RegisterCollectionProxies();
    RegisterHallProxies();
    RegisterBattleProxies();
    RegisterActivitiesProxies();
    FlyEffect::Install();
    // Every world reads the same shipped tables: each text is parsed once per process.
    GameConfigManager::SetReuseParsedTables(true);

    // A generated name looks like "w4242_0", then "w4242_1": the process id separates test
    // processes running side by side, the counter separates worlds within one.
    const std::string name = mOptions.dataName.empty()
                                 ? "w" + std::to_string(::getpid()) + "_" + std::to_string(sFolderCounter++)
                                 : mOptions.dataName;
    mDataDir = std::filesystem::temp_directory_path() / "lumo-world" / name;
    // Process ids come round again, so a generated folder may still hold files of an earlier run.
    // A named folder is kept, as its content is the point of the name.
    if (mOptions.dataName.empty()) std::filesystem::remove_all(mDataDir);
    std::filesystem::create_directories(mDataDir);

    engine::Settings& settings = engine::Settings::Global();
    settings.SetEnvironmentLookup({});
    settings.Set("SignKey", kSignKey);
    settings.Set("StorageKey", kStorageKey);
    settings.Set("ServerType", "5");
    mVideo.SetDefault(VideoAnswer::Success);
    // The callback holds this world's address, so the destructor has to remove it before mVideo
    // goes. An empty string means nothing was queued.
    engine::DesktopMiCaller::SetPlaySource([this] {
        const std::optional<VideoAnswer> answer = mVideo.Next();
        return answer ? std::string(VideoAnswers::Text(*answer)) : std::string();
    });
    if (mOptions.startPeer) {
        server::GameServer::Options peer;
        peer.signKey = kSignKey;
        peer.dbPath = (mDataDir / "server.db").string();
        peer.threads = 4;
        // The game signs with the injected wall clock, not the machine's.
        peer.timestampWindowSeconds = int64_t{200} * 365 * 24 * 3600;
        mPeer = std::make_unique<server::GameServer>();
        // The URLs can be asked for only after a successful start. On failure the error is read
        // before the peer is dropped, and the empty mPeer then leads into the no-network branch
        // below.
        if (mPeer->Start(peer)) {
            settings.Set("ServerURL_Dis_Belvane", mPeer->ApiUrl());
            settings.Set("ConfigURLRoot_Dis_Belvane", mPeer->ConfigRootUrl());
        } else {
            ADD_FAILURE() << "the game-server peer did not start: " << mPeer->LastError();
            mPeer.reset();
        }
    }
    if (!mPeer) {
        // Nobody listens there: every request fails at once, as with no network.
        settings.Set("ServerURL_Dis_Belvane", "http://127.0.0.1:9/server/");
        settings.Set("ConfigURLRoot_Dis_Belvane", "http://127.0.0.1:9/web/");
    }
    ServerDef::ResetForTests();

    engine::Application::SetProductName("lumo");
    engine::Application::SetPersistentDataPath(mDataDir.string());
    engine::DesktopNativeUtil::Register();
    // The simulated video SDK of the built edition, as the desktop game registers it; its plays
    // are answered from the queued answers, else its script.
    engine::DesktopMiCaller::Register()->ResetForTests();

    engine::HeadlessOptions headless;
    headless.startUtcTicks = UtcTicksOfLocal(mOptions.year, mOptions.month, mOptions.day, mOptions.hour, mOptions.minute,
                                             mOptions.localOffsetMinutes);
    headless.localOffsetMinutes = mOptions.localOffsetMinutes;
    // A seed above 2147483647 turns negative here, while SeedGame below receives the unsigned
    // value.
    headless.randomSeed = static_cast<int32_t>(mOptions.seed);
    headless.dataPath = mDataDir.string();
    mHost = std::make_unique<engine::HeadlessHost>(headless);
    engine::RandomSource::SeedGame(mOptions.seed);

    // Registered before any scene loads, so the event cannot be missed during boot. The address of
    // mTag keys the handler to this world.
    EventManger::Instance().Register(EventName::EVENT_GAME_ENTER_HALL,
                                     EventFunc::Keyed(&mTag, 0, [this](const engine::Args&) { mEnteredHall = true; }));
}

GameWorld::~GameWorld()
{
    // A world that never booted, or whose game has already quit, skips the quit step.
    if (mHost && !mHost->quit() && mBooted) {
        mHost->Quit();  // the game saves and uploads as it would at a real quit
    }
    // The limit is 5 seconds beyond the request time-out, so a hung request can end by itself
    // first. The peer is still running here and can answer what the quit has just sent.
    HttpViaWebRequest::WaitIdle(HttpViaWebRequest::Timeout() + std::chrono::seconds(5));
    engine::Runtime::Reset();  // the objects go while every service still exists
    mHost.reset();
    // Drops the callback that points into this world.
    engine::DesktopMiCaller::SetPlaySource({});
    ResetGameStatics();
    if (mPeer) mPeer->Stop();
    mPeer.reset();
    // Comes after the peer has stopped, because its server.db lies in this folder. The error_code
    // overload keeps a failed removal from throwing out of the destructor.
    if (mOptions.dataName.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(mDataDir, ec);
    }
    HttpViaWebRequest::SetTimeout(std::chrono::milliseconds(HttpViaWebRequest::kTimeoutMs));
    sWorlds.fetch_sub(1);
}

uint64_t GameWorld::frames() const
{
    return mHost ? mHost->framesRun() : 0;
}

void GameWorld::StepOne()
{
    mHost->Step();
    // The wait sits between the frame and the observer, so the observer normally sees no request
    // in flight.
    if (mOptions.settleRequests && HttpViaWebRequest::InFlight() > 0) {
        HttpViaWebRequest::WaitIdle(HttpViaWebRequest::Timeout() + std::chrono::seconds(1));
    }
    if (mAfterFrame) mAfterFrame();
}

bool GameWorld::BootToHall(int maxFrames)
{
    if (!mBooted) {
        // Set before the load, so a later call does not load the scene again but only waits for
        // the hall.
        mBooted = true;
        if (!engine::SceneManager::LoadSceneImmediate(SceneName::InitScene)) {
            ADD_FAILURE() << "the first scene did not load";
            return false;
        }
    }
    return RunUntil([this] { return InHall(); }, maxFrames, "the settled hall");
}

bool GameWorld::InHall() const
{
    // mEnteredHall stays set once the event has come, so the window checks below decide whether
    // the hall is showing now. A start window that does not exist counts as hidden.
    if (!mEnteredHall || !PanelManager::InstanceIfAlive()) return false;
    PanelManager* panels = PanelManager::Instance();
    StartWin* start = panels->GetWindow<StartWin>();
    HallWin* hall = panels->GetWindow<HallWin>();
    if (!hall || (start && start->IsActive())) return false;
    return OpenAnimationDone(*hall);
}

bool GameWorld::RunUntil(const std::function<bool()>& pred, int maxFrames, std::string_view what)
{
    for (int i = 0; i < maxFrames; ++i) {
        if (pred()) return true;
        // Asked after pred, so a condition that holds in the very frame the game quits still
        // succeeds.
        if (mHost->quit()) {
            ADD_FAILURE() << "the game quit while waiting for " << what;
            return false;
        }
        StepOne();
    }
    // The loop tests before each frame, so the result of the last one is tested here. With
    // maxFrames 0 the condition is tested once and no frame runs.
    if (pred()) return true;
    ADD_FAILURE() << "no " << what << " after " << maxFrames << " frames";
    return false;
}

void GameWorld::RunFrames(int n)
{
    // Stops early without a test failure if the game quits.
    for (int i = 0; i < n && !mHost->quit(); ++i) StepOne();
}

bool GameWorld::RunSeconds(double seconds, int maxFrames)
{
    const double end = engine::Time::timeAsDouble() + seconds;
    // The small tolerance absorbs rounding in summed frame times: ten steps of 0.1 add up to
    // 0.9999999999999999, and a strict test against 1.0 would run an eleventh frame.
    return RunUntil([end] { return engine::Time::timeAsDouble() >= end - 1e-9; }, maxFrames, "end of the game time");
}

engine::GameObject* GameWorld::Find(std::string_view path)
{
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    if (path.empty()) return nullptr;
    const size_t slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    engine::GameObject* found = nullptr;
    // For "Root/Child/Leaf" this looks for a parentless object "Root" and asks it for
    // "Child/Leaf". An inactive match leaves found empty, so another root of the same name can
    // still supply the object.
    engine::GameObject::ForEachObject([&](engine::GameObject* go) {
        if (found || go->transform()->parent() || go->name() != rootName) return;
        if (slash == std::string_view::npos) {
            found = go->activeInHierarchy() ? go : nullptr;
            return;
        }
        engine::Transform* child = go->transform()->Find(path.substr(slash + 1));
        if (child && child->gameObject()->activeInHierarchy()) found = child->gameObject();
    });
    // Not a root: the path may start anywhere (a window's view under its layer root).
    return found ? found : engine::GameObject::FindFromAny(path);
}

void GameWorld::FinishFirstRunGuide()
{
    // Needs the player's record to exist, so call it after booting. The step is written even when
    // there is no guide proxy.
    ClientDataManager::Instance().SimpleData->GuideStep = 5;
    if (auto guide = GameDB::Instance().PlayerGuideProxy) {
        guide->RestoreTarget();
        guide->IsInGuide = false;
    }
    RunFrames(2);
}

bool GameWorld::ScreenPointOf(const engine::GameObject& object, glm::vec2& out)
{
    // UI objects through their canvas's own mapping, which holds at any screen size.
    if (object.GetComponent<engine::RectTransform>()) return engine::UiHeadless::ScreenPointOf(&object, out);
    engine::Camera* main = engine::Camera::main();
    if (!main) return false;
    const glm::vec3 screen = main->WorldToScreenPoint(object.transform()->position());
    out = {screen.x, screen.y};
    // A point behind the camera still fills out but returns false; without a main camera out is
    // left untouched.
    return screen.z > 0.0f;
}

bool GameWorld::Tap(std::string_view path, int settleFrames)
{
    engine::GameObject* target = Find(path);
    glm::vec2 at;
    // The point is read only after ScreenPointOf has succeeded, as it starts uninitialised.
    if (!target || !ScreenPointOf(*target, at)) {
        ADD_FAILURE() << "nothing to tap at " << path;
        return false;
    }
    mHost->Tap(at);
    // With the default settleFrames this runs 4 frames.
    RunFrames(2 + settleFrames);
    return true;
}

bool GameWorld::Drag(std::string_view fromPath, std::string_view toPath, int steps)
{
    engine::GameObject* from = Find(fromPath);
    engine::GameObject* to = Find(toPath);
    glm::vec2 a, b;
    // Both ends are fixed before the drag starts, so a target that moves meanwhile is not
    // followed.
    if (!from || !to || !ScreenPointOf(*from, a) || !ScreenPointOf(*to, b)) {
        ADD_FAILURE() << "cannot drag from " << fromPath << " to " << toPath;
        return false;
    }
    mHost->Drag(a, b, steps);
    RunFrames(2);
    return true;
}

}  // namespace gametest
