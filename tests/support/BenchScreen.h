#pragma once
// The set-up every benchmark of a real screen shares: the booted game (tests/support/GameWorld.h)
// on the 640 x 1200 screen, drawn every frame either not at all (the UI updates, no frame is
// built), on the null backend (the frame is built and thrown away) or through offscreen GL (the
// software driver, waiting for it each frame), with the CPU meters of a frame and a scene kept
// from one call of a benchmark to the next. A benchmark is a few lines:
//
//     struct Shop { explicit Shop(gametest::Draw draw) : screen(draw) { ... } gametest::BenchScreen screen; };
//     void BM_Shop_GL(benchmark::State& state)
//     {
//         Shop& shop = gametest::Kept<Shop>(gametest::Draw::GL);
//         if (!gametest::Usable(state, shop.screen)) return;
//         gametest::FrameCpu cpu;
//         for (auto _ : state) { cpu.Begin(); shop.screen.Frame(); cpu.End(); }
//         cpu.Report(state);
//     }
//
// Benchmarks built with it use tests/support/BenchMain.cpp (game_add_bench SCREEN): the kept scene
// goes before the game's statics do, and a set-up that failed makes the run exit non-zero.

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>

#include <gtest/gtest-spi.h>

#include "tests/support/FillCounters.h"
#include "tests/support/GameWorld.h"

namespace benchmark {
class State;
}
namespace engine {
class RenderBackend;
}

namespace gametest {

/// CPU time of the calling thread, in seconds.
double ThreadCpuSeconds();
/// CPU time of the whole process (the software driver's fill threads too), in seconds: a figure
/// the machine's load changes less than wall time.
double ProcessCpuSeconds();

/// Where a benchmark's frames go.
enum class Draw {
    Off,   ///< no frame is built: what the game's update costs
    Null,  ///< the renderer builds every frame for the null backend
    GL,    ///< every frame is drawn through offscreen GL and waited for
};

/// The main thread's and the whole process's CPU over the measured frames.
class FrameCpu {
public:
    void Begin()
    {
        mThreadStart = ThreadCpuSeconds();
        mProcessStart = ProcessCpuSeconds();
    }
    void End()
    {
        mThread += ThreadCpuSeconds() - mThreadStart;
        mProcess += ProcessCpuSeconds() - mProcessStart;
    }
    /// "mainCpu_ms" and, with process, "processCpu_ms": per iteration, in milliseconds.
    void Report(benchmark::State& state, bool process = true) const;
    double threadSeconds() const { return mThread; }

private:
    double mThreadStart = 0.0, mProcessStart = 0.0;
    double mThread = 0.0, mProcess = 0.0;
};

/// For a scene without the game world (the bare battle scene): the renderer on the 640 x 1200
/// screen from now on, building every frame (Draw::Null) or drawing it through offscreen GL; with
/// Draw::Off it is left alone. The reason when GL is unavailable, else empty.
std::string DrawOnScreen(Draw draw);
/// Waits for the GPU with Draw::GL.
void FinishFrame(Draw draw);

/// The booted game on the 640 x 1200 screen. The renderer starts drawing only at StartDrawing,
/// after the set-up: drawn through the software driver, a boot costs seconds.
class BenchScreen {
public:
    static constexpr int kWidth = 640, kHeight = 1200;

    /// With Draw::GL the offscreen context is made first (error() says why when it cannot be).
    explicit BenchScreen(Draw draw, WorldOptions options = WithoutPeer());
    ~BenchScreen();
    BenchScreen(const BenchScreen&) = delete;
    BenchScreen& operator=(const BenchScreen&) = delete;

    GameWorld& world() { return *mWorld; }
    Draw draw() const { return mDraw; }
    bool gl() const { return mDraw == Draw::GL; }

    /// Why the set-up failed, empty while it holds: a step the set-up failed itself, or the first
    /// failure the world reported (a wait that ran out of frames, a missing button) since the
    /// screen was made.
    const std::string& error() const;
    bool ok() const { return error().empty(); }
    /// Records a failed step of the set-up (the first reason stays); false, for `return Fail(...)`.
    bool Fail(const std::string& why);

    /// Boots into the hall and silences the log (a frame's log lines are no part of its cost).
    bool BootToHall();
    /// Every frame from here on is built (Draw::Null) or drawn (Draw::GL), on the 640 x 1200
    /// screen; fails when the screen has another size. Nothing changes with Draw::Off.
    bool StartDrawing();
    /// Runs n frames, then waits for the GPU when drawing through GL.
    void Frame(int n = 1);
    /// Waits for the GPU when drawing through GL.
    void Finish();
    /// Runs frames (each one frame(), Frame() when empty) before anything is measured: the first
    /// ones upload the textures and compile the GL programs. The last one's fill is counted with
    /// GL: the same frame of the scene every run.
    void WarmUp(int frames = 60, const std::function<void()>& frame = {});
    /// The fill of the last warm-up frame (empty off GL or before a warm-up).
    const engine::FillCount& countedFill() const { return mCountedFill; }

private:
    // The world reports through the test library, which outside a test only prints: its failures
    // are caught here, first, so that they fail the set-up.
    testing::TestPartResultArray mWorldFailures;
    testing::ScopedFakeTestPartResultReporter mCatcher{testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS,
                                                       &mWorldFailures};
    std::unique_ptr<GameWorld> mWorld;
    std::unique_ptr<engine::RenderBackend> mBackend;
    mutable std::string mError;
    engine::FillCount mCountedFill;
    Draw mDraw;
    bool mDrawing = false;
};

/// Skips the benchmark with the set-up's error; false when it did.
bool Usable(benchmark::State& state, const BenchScreen& screen);
bool Usable(benchmark::State& state, const std::string& error);

/// Times frame() over the benchmark's iterations with its main-thread CPU (and the process's,
/// and the fill of the screen's counted warm-up frame, when drawn through GL).
template <class Frame>
void TimeFrames(benchmark::State& state, const BenchScreen& screen, Frame frame)
{
    const Draw draw = screen.draw();
    FrameCpu cpu;
    for (auto _ : state) {
        cpu.Begin();
        frame();
        cpu.End();
    }
    cpu.Report(state, draw == Draw::GL);
    if (draw == Draw::GL) ReportFill(state, BenchScreen::kWidth, BenchScreen::kHeight, screen.countedFill());
}

/// One scene of a benchmark kept from one call of the benchmark to the next: the library calls it
/// several times while it sizes the iteration count, and a boot each time would cost far more than
/// the frames measured. Only one game exists at a time, so asking for another scene (or another
/// Draw) ends the kept one first. Scene is constructible from a Draw.
class KeptBase {
public:
    virtual ~KeptBase() = default;
};
std::unique_ptr<KeptBase>& KeptSlot();
const std::type_info*& KeptType();
Draw& KeptDraw();
/// Ends the kept scene (BenchMain does it before the game's statics go).
void DropKept();

template <class Scene>
Scene& Kept(Draw draw)
{
    struct Holder : KeptBase {
        explicit Holder(Draw d) : scene(d) {}
        Scene scene;
    };
    std::unique_ptr<KeptBase>& slot = KeptSlot();
    if (!slot || KeptType() != &typeid(Scene) || KeptDraw() != draw) {
        DropKept();
        slot = std::make_unique<Holder>(draw);
        KeptType() = &typeid(Scene);
        KeptDraw() = draw;
    }
    return static_cast<Holder&>(*slot).scene;
}

}  // namespace gametest
