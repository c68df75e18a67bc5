// A gun-viewer frame: the booted game with the viewer open on the equipped gun, its model turning
// in the preview render texture, and 200 attachment pieces listed in the grid, on the 640 x 1200
// screen. With no frame built (target under 0.25 ms of CPU per frame), built for the null backend
// (_Null: the renderer's build and the render-texture pass added), and drawn through offscreen GL
// waiting for the GPU each frame, the render-to-texture pass included (target under 4 ms wall;
// "mainCpu_ms" is the main thread's CPU time per frame, "processCpu_ms" adds the software driver's
// own threads, "previewPx" is the size of the model's render texture, which follows the picture,
// not the screen; 60 warm-up frames first).

#include <benchmark/benchmark.h>

#include <string>

#include "data/player/PlayerKVProxy.h"
#include "viewer_Fixture.h"

#include "collection/pendant/PendantView.h"
#include "engine/gfx/RenderTexture.h"
#include "tests/support/BenchScreen.h"

namespace {

using namespace viewer_test;
using gametest::Draw;

class ViewerFrame {
public:
    explicit ViewerFrame(Draw draw) : screen(draw)
    {
        if (!screen.BootToHall()) return;
        gametest::GameWorld& world = screen.world();
        Seed seed;
        seed.bag = Bag({12});
        // 200 pieces over all thirty ids, four of them equipped.
        seed.equipPendants = "300013|300025|300033|0|300053|0";
        std::string total;
        for (int type = 1; type <= 6; ++type) {
            for (int colour = 1; colour <= 5; ++colour) {
                const int count = 6 + ((type * 5 + colour) % 3 == 0 ? 2 : 0);
                total +=
                    (total.empty() ? "" : "|") + std::to_string(300000 + type * 10 + colour) + "_" + std::to_string(count);
            }
        }
        seed.totalPendants = total;
        SeedPlayer(world, seed);
        GameDB::Instance().PlayerKVProxy->Set("MGS", "5");
        world.Tap("Hall/SwitchGunButton");
        if (!world.RunUntil([] { return Viewer() && Viewer()->IsActive() && Viewer()->GetUI(); }, 600, "viewer")) {
            screen.Fail("the viewer did not open");
            return;
        }
        world.RunFrames(30);
        if (!screen.StartDrawing()) return;
        if (screen.gl()) screen.WarmUp(60);
    }

    gametest::BenchScreen screen;

    static int Listed() { return static_cast<int>(Pendants().EquipViewList().size()); }
    /// Pixels of the model's render texture, which follows the picture on screen, not the screen.
    static int PreviewPixels()
    {
        const auto& texture = Viewer()->GetUI()->GunPropertyView.Get()->PreviewTexture();
        return texture ? texture->width() * texture->height() : 0;
    }
};

void ViewerFrames(benchmark::State& state, Draw draw)
{
    ViewerFrame& viewer = gametest::Kept<ViewerFrame>(draw);
    if (!gametest::Usable(state, viewer.screen)) return;
    gametest::TimeFrames(state, viewer.screen, [&viewer] { viewer.screen.Frame(); });
    state.counters["listed"] = ViewerFrame::Listed();
    if (draw == Draw::GL) state.counters["previewPx"] = ViewerFrame::PreviewPixels();
}

void BM_ViewerFrame(benchmark::State& state)
{
    ViewerFrames(state, Draw::Off);
}
BENCHMARK(BM_ViewerFrame)->Unit(benchmark::kMicrosecond);

/// The same frame built by the renderer for the null backend, the render-texture pass included.
void BM_ViewerFrame_Null(benchmark::State& state)
{
    ViewerFrames(state, Draw::Null);
}
BENCHMARK(BM_ViewerFrame_Null)->Unit(benchmark::kMicrosecond);

void BM_ViewerFrame_GL(benchmark::State& state)
{
    ViewerFrames(state, Draw::GL);
}
BENCHMARK(BM_ViewerFrame_GL)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
