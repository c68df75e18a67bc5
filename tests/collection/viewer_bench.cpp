// A gun-viewer frame: the booted game with the viewer open on the equipped gun, its model turning
// in the preview render texture, and 200 attachment pieces listed in the grid. On the null backend
// (target under 0.25 ms of CPU per frame), and drawn through offscreen GL at 640 x 1200 waiting for
// the GPU each frame, the render-to-texture pass included (target under 4 ms wall; "mainCpu_ms" is
// the main thread's CPU time per frame, "processCpu_ms" adds the software driver's own threads,
// "previewPx" is the size of the model's render texture, which follows the picture, not the screen;
// 60 warm-up frames first).

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <ctime>
#include <memory>
#include <string>

#include "viewer_Fixture.h"
#include "tests/support/FillCounters.h"

#include "collection/PendantView.h"
#include "engine/platform/Screen.h"
#include "engine/render/GLBackend.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/ui/LoopScrollRect.h"
#include "framework/Log.h"

namespace {

using namespace viewer_test;

double ProcessCpuSeconds()
{
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
    return seconds(r.ru_utime) + seconds(r.ru_stime);
}

double ThreadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

class ViewerFrame {
public:
    explicit ViewerFrame(bool gl = false)
    {
        mWorld = std::make_unique<gametest::GameWorld>(gametest::WithoutPeer());
        if (gl) {
            engine::Renderer::ResetState();
            auto backend = engine::GLBackend::CreateOffscreen(kWidth, kHeight, glError);
            if (!backend) {
                if (glError.empty()) glError = "no GL context";
                return;
            }
            engine::Renderer::SetBackend(std::move(backend));
            engine::Screen::SetSize(kWidth, kHeight);
            engine::Renderer::Install();
            mGL = true;
        }
        if (!mWorld->BootToHall()) return;
        Log::SetSink([](LogType, const std::string&, const engine::Object*) {});
        Seed seed;
        seed.bag = Bag({12});
        // 200 pieces over all thirty ids, four of them equipped.
        seed.equipPendants = "300013|300025|300033|0|300053|0";
        std::string total;
        for (int type = 1; type <= 6; ++type) {
            for (int colour = 1; colour <= 5; ++colour) {
                const int count = 6 + ((type * 5 + colour) % 3 == 0 ? 2 : 0);
                total += (total.empty() ? "" : "|") + std::to_string(300000 + type * 10 + colour) + "_" + std::to_string(count);
            }
        }
        seed.totalPendants = total;
        SeedPlayer(*mWorld, seed);
        GameDB::Instance().PlayerKVProxy->Set("MGS", "5");
        mWorld->Tap("Hall/SwitchGunButton");
        mReady = mWorld->RunUntil([] { return Viewer() && Viewer()->IsActive() && Viewer()->GetUI(); }, 600, "viewer");
        mWorld->RunFrames(30);
    }
    ~ViewerFrame()
    {
        mWorld.reset();
        if (mGL) engine::Renderer::ResetState();
    }

    static constexpr int kWidth = 640, kHeight = 1200;
    std::string glError;
    bool Ready() const { return mReady; }

    void Frame()
    {
        mWorld->RunFrames(1);
        if (mGL) engine::Renderer::backend().Finish();
    }

    int Listed() const { return static_cast<int>(Pendants().EquipViewList().size()); }
    /// Pixels of the model's render texture, which follows the picture on screen, not the screen.
    int PreviewPixels() const
    {
        const auto& texture = Viewer()->GetUI()->GunPropertyView.Get()->PreviewTexture();
        return texture ? texture->width() * texture->height() : 0;
    }

private:
    std::unique_ptr<gametest::GameWorld> mWorld;
    bool mReady = false;
    bool mGL = false;
};

void BM_ViewerFrame(benchmark::State& state)
{
    ViewerFrame viewer;
    if (!viewer.Ready()) {
        state.SkipWithError("the viewer did not open");
        return;
    }
    double cpu = 0.0;
    for (auto _ : state) {
        const double start = ThreadCpuSeconds();
        viewer.Frame();
        cpu += ThreadCpuSeconds() - start;
    }
    state.counters["listed"] = viewer.Listed();
    state.counters["mainCpu_ms"] = benchmark::Counter(cpu * 1e3, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ViewerFrame)->Unit(benchmark::kMicrosecond);

void BM_ViewerFrame_GL(benchmark::State& state)
{
    ViewerFrame viewer(true);
    if (!viewer.glError.empty()) {
        state.SkipWithError(("offscreen GL unavailable: " + viewer.glError).c_str());
        return;
    }
    if (!viewer.Ready()) {
        state.SkipWithError("the viewer did not open");
        return;
    }
    for (int i = 0; i < 60; ++i) viewer.Frame();
    double cpu = 0.0, processCpu = 0.0;
    for (auto _ : state) {
        const double start = ThreadCpuSeconds(), processStart = ProcessCpuSeconds();
        viewer.Frame();
        cpu += ThreadCpuSeconds() - start;
        processCpu += ProcessCpuSeconds() - processStart;
    }
    state.counters["listed"] = viewer.Listed();
    state.counters["previewPx"] = viewer.PreviewPixels();
    state.counters["mainCpu_ms"] = benchmark::Counter(cpu * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["processCpu_ms"] = benchmark::Counter(processCpu * 1e3, benchmark::Counter::kAvgIterations);
    gametest::AddFillCounters(state, ViewerFrame::kWidth, ViewerFrame::kHeight, [&viewer] { viewer.Frame(); });
}
BENCHMARK(BM_ViewerFrame_GL)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
