#pragma once
// A whole game for tests of whole screens: the real first scene and resources on the headless
// host, the game-server peer in-process, an injected wall clock and time zone, scripted video
// answers, and a reset of every static the game keeps, so that one process can boot it again and
// again. A window test is a few lines:
//
//     gametest::GameWorld world;
//     ASSERT_TRUE(world.BootToHall());
//     UITools::ShowMsgClose("MsgQuit", [&] { ran = true; }, nullptr);
//     ASSERT_TRUE(world.Tap("MessageClose/Panel/ConfirmButton"));
//
// Frames are bounded everywhere: every run helper fails the running test (with what it waited
// for) instead of hanging.

#include <cstdint>
#include <deque>
#include <optional>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>

namespace engine {
class GameObject;
class HeadlessHost;
}  // namespace engine
namespace server {
class GameServer;
}  // namespace server

namespace gametest {

/// The answer a rewarded video gives: watched to the end, failed, or never answered.
enum class VideoAnswer { Success, Error, None };

/// Scripted video answers: the simulated video SDK asks for one answer per play and takes the
/// queued one; with nothing queued it plays its own script, which the default is written to (the
/// build setting "VideoAnswer"), so a test may also script the SDK directly.
class VideoAnswers {
public:
    /// Queues the answer of the next call not yet answered.
    void Push(VideoAnswer answer) { mQueue.push_back(answer); }
    /// The answer of calls with nothing queued.
    void SetDefault(VideoAnswer answer);
    VideoAnswer Default() const { return mDefault; }
    /// Counts one call and takes its queued answer, if any.
    std::optional<VideoAnswer> Next();
    /// Calls answered so far.
    int calls() const { return mCalls; }
    /// "success", "error" or "none".
    static const char* Text(VideoAnswer answer);

private:
    std::deque<VideoAnswer> mQueue;
    VideoAnswer mDefault = VideoAnswer::Success;
    int mCalls = 0;
};

/// How a world starts.
struct WorldOptions {
    /// Local wall clock at start (the time zone below applies): year, month, day, hour, minute.
    int year = 2024, month = 3, day = 10, hour = 12, minute = 0;
    /// Local time-zone offset in minutes east of UTC.
    int localOffsetMinutes = 480;
    /// Seed of the game's random sources.
    uint32_t seed = 1;
    /// Runs the game-server peer in-process (off: every request fails as with no network).
    bool startPeer = true;
    /// After each frame, waits for the requests in flight so their answers arrive at the next
    /// frame whatever the machine's speed.
    bool settleRequests = true;
    /// Keeps the player's data folder of an earlier world with the same name (a second start).
    std::string dataName;
};

/// Options of a world without the in-process peer: every request fails as with no network, and
/// tests of the local game need nothing more.
inline WorldOptions WithoutPeer()
{
    WorldOptions options;
    options.startPeer = false;
    return options;
}

/// Puts every static of the game back to its state at process start: runs the reset each module
/// registered with engine::StaticResets at start-up (the scenes and objects, singletons and their
/// fields, the event bus, timers, pools, windows, the player-data container, the server link, the
/// bridge, hooks, settings, clocks and random sources), later modules first.
void ResetGameStatics();

/// One booted (or bootable) game. Only one exists at a time.
class GameWorld {
public:
    explicit GameWorld(WorldOptions options = {});
    ~GameWorld();
    GameWorld(const GameWorld&) = delete;
    GameWorld& operator=(const GameWorld&) = delete;

    /// Loads the first scene and runs until the hall is entered, its start window has hidden and
    /// its open animation has ended (at most maxFrames); false, with a test failure, otherwise.
    bool BootToHall(int maxFrames = 4000);
    /// True once the hall is entered and settled as BootToHall waits for it.
    bool InHall() const;
    /// Puts a fresh player past every first-run lesson: the forced hand, which takes every touch
    /// but its target's, goes away. For tests of windows other than the guide.
    void FinishFirstRunGuide();

    /// Runs frames until pred holds (checked before each frame); false, with a test failure that
    /// names what, when maxFrames ran out.
    bool RunUntil(const std::function<bool()>& pred, int maxFrames = 600, std::string_view what = "condition");
    /// Runs n frames.
    void RunFrames(int n);
    /// Runs frames until seconds of game time have passed (time scale applies; a scale of 0 runs
    /// nothing and fails after maxFrames).
    bool RunSeconds(double seconds, int maxFrames = 100000);

    /// The active object at a path ("Root/Child/Leaf"; a leading "/" is allowed), or null.
    static engine::GameObject* Find(std::string_view path);
    /// Where the centre of a UI object (or a world object) is on the screen.
    static bool ScreenPointOf(const engine::GameObject& object, glm::vec2& out);
    /// Taps the object at path through the real pointer input and runs the frames of the tap
    /// (plus settle frames); false, with a test failure, when the object is missing or hidden.
    bool Tap(std::string_view path, int settleFrames = 2);
    /// Drags from one object to another over steps frames and releases.
    bool Drag(std::string_view fromPath, std::string_view toPath, int steps = 8);

    /// Called after every frame the world runs (booting included); empty to stop.
    void SetAfterFrame(std::function<void()> observer) { mAfterFrame = std::move(observer); }

    engine::HeadlessHost& host() { return *mHost; }
    VideoAnswers& video() { return mVideo; }
    server::GameServer* peer() { return mPeer.get(); }
    const std::filesystem::path& dataDir() const { return mDataDir; }
    /// Frames run since the world began.
    uint64_t frames() const;
    /// Local wall clock ticks (100 ns since 0001-01-01) of a local date, as WorldOptions gives it.
    static int64_t UtcTicksOfLocal(int year, int month, int day, int hour, int minute, int offsetMinutes);

private:
    void StepOne();

    WorldOptions mOptions;
    std::filesystem::path mDataDir;
    std::unique_ptr<server::GameServer> mPeer;
    std::unique_ptr<engine::HeadlessHost> mHost;
    VideoAnswers mVideo;
    int mTag = 0;
    bool mEnteredHall = false;
    bool mBooted = false;
    std::function<void()> mAfterFrame;
};

}  // namespace gametest
