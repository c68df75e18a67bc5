/*
 * Boots the game for a benchmark, decides where its frames go and reports what they cost. A screen
 * makes its world first and any GL backend second, then holds that backend until StartDrawing
 * hands it to the renderer, so BootToHall comes before StartDrawing and both before the measured
 * frames. Failures of the world and of the set-up steps meet in one cached error string, which
 * both steps check before doing anything and Usable turns into a skipped benchmark. The kept
 * scene, its type and its draw mode live in function-local statics that Kept compares to decide on
 * reuse.
 */
#include "tests/support/BenchScreen.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdio>
#include <ctime>

#include "engine/platform/Screen.h"
#include "engine/render/backend/GLBackend.h"
#include "engine/render/backend/RenderBackend.h"
#include "engine/render/scene/Renderer.h"
#include "framework/services/Log.h"

namespace gametest {

double ThreadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double ProcessCpuSeconds()
{
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
    // User and system time are summed: 1.2 s user and 0.3 s system give 1.5.
    return seconds(r.ru_utime) + seconds(r.ru_stime);
}

void FrameCpu::Report(benchmark::State& state, bool process) const
{
    // mThread is a sum over the frames in seconds, and kAvgIterations divides by the iteration
    // count: 0.5 s over 100 iterations shows as 5 ms.
    state.counters["mainCpu_ms"] = benchmark::Counter(mThread * 1e3, benchmark::Counter::kAvgIterations);
    if (process) state.counters["processCpu_ms"] = benchmark::Counter(mProcess * 1e3, benchmark::Counter::kAvgIterations);
}

std::string DrawOnScreen(Draw draw)
{
    engine::Renderer::ResetState();
    if (draw == Draw::Off) return {};
    if (draw == Draw::GL) {
        std::string why;
        auto backend = engine::GLBackend::CreateOffscreen(BenchScreen::kWidth, BenchScreen::kHeight, why);
        if (!backend) return "offscreen GL unavailable: " + (why.empty() ? std::string("no GL context") : why);
        engine::Renderer::SetBackend(std::move(backend));
    }
    engine::Screen::SetSize(BenchScreen::kWidth, BenchScreen::kHeight);
    engine::Renderer::Install();
    return {};
}

void FinishFrame(Draw draw)
{
    if (draw == Draw::GL && engine::Renderer::installed()) engine::Renderer::backend().Finish();
}

BenchScreen::BenchScreen(Draw draw, WorldOptions options) : mDraw(draw)
{
    // The world puts the game's statics back as it starts: the renderer is set up after it.
    mWorld = std::make_unique<GameWorld>(std::move(options));
    engine::Renderer::ResetState();
    if (mDraw == Draw::GL) {
        std::string why;
        mBackend = engine::GLBackend::CreateOffscreen(kWidth, kHeight, why);
        if (!mBackend) Fail("offscreen GL unavailable: " + (why.empty() ? std::string("no GL context") : why));
    }
}

BenchScreen::~BenchScreen()
{
    // The world goes first, by hand: members are otherwise destroyed only after this body, when
    // the renderer would already be reset.
    mWorld.reset();
    engine::Renderer::ResetState();
}

const std::string& BenchScreen::error() const
{
    // While mError is empty each call rescans the caught results; once a failure is stored the
    // loop is skipped, so its line is printed only once.
    for (int i = 0; mError.empty() && i < mWorldFailures.size(); ++i) {
        const testing::TestPartResult& part = mWorldFailures.GetTestPartResult(i);
        if (!part.failed()) continue;
        std::string message = part.message();
        if (message.starts_with("Failed\n")) message.erase(0, 7);
        mError = std::string(part.file_name() ? part.file_name() : "?") + ":" + std::to_string(part.line_number()) + ": " +
                 message;
        std::fprintf(stderr, "the set-up failed: %s\n", mError.c_str());
    }
    return mError;
}

bool BenchScreen::Fail(const std::string& why)
{
    // error() pulls in a caught world failure first, so that one wins over why; an empty why gets
    // a text because an empty mError reads as success.
    if (error().empty()) mError = why.empty() ? std::string("the set-up failed") : why;
    return false;
}

bool BenchScreen::BootToHall()
{
    if (!ok()) return false;
    if (!mWorld->BootToHall()) return Fail("the hall did not boot");
    Log::SetSink([](LogType, const std::string&, const engine::Object*) {});
    return true;
}

bool BenchScreen::StartDrawing()
{
    if (!ok()) return false;
    if (engine::Screen::width() != kWidth || engine::Screen::height() != kHeight) {
        return Fail("the screen is " + std::to_string(engine::Screen::width()) + " x " +
                    std::to_string(engine::Screen::height()) + ", not 640 x 1200");
    }
    if (mDraw == Draw::Off || mDrawing) return true;
    if (mBackend) engine::Renderer::SetBackend(std::move(mBackend));
    engine::Renderer::Install();
    mDrawing = true;
    return true;
}

void BenchScreen::Frame(int n)
{
    mWorld->RunFrames(n);
    Finish();
}

void BenchScreen::Finish()
{
    if (mDrawing) FinishFrame(mDraw);
}

void BenchScreen::WarmUp(int frames, const std::function<void()>& frame)
{
    const auto one = [this, &frame] {
        if (frame) {
            frame();
        } else {
            Frame();
        }
    };
    // With GL and 60 frames the loop runs 59 and the sixtieth goes through CountFill.
    for (int i = 0; i + 1 < frames; ++i) one();
    if (frames > 0) mCountedFill = gl() ? CountFill(one) : engine::FillCount{};
}

bool Usable(benchmark::State& state, const std::string& error)
{
    if (error.empty()) return true;
    state.SkipWithError(error.c_str());
    return false;
}

bool Usable(benchmark::State& state, const BenchScreen& screen)
{
    return Usable(state, screen.error());
}

std::unique_ptr<KeptBase>& KeptSlot()
{
    static std::unique_ptr<KeptBase> slot;
    return slot;
}

const std::type_info*& KeptType()
{
    static const std::type_info* type = nullptr;
    return type;
}

Draw& KeptDraw()
{
    static Draw draw = Draw::Off;
    return draw;
}

void DropKept()
{
    // KeptDraw can stay as it is, since Kept tests for an empty slot first and then builds anew.
    KeptSlot().reset();
    KeptType() = nullptr;
}

}  // namespace gametest
