// A hall frame: the booted game on its hall with the top bar, twelve producing slots on the merge
// board, three merge animations kept running, a 20-icon reward fly and a message box open over it
// all. On the null backend (no frame built; target under 0.25 ms of CPU per frame), and drawn
// through offscreen GL at 640 x 1200 waiting for the GPU each frame (target under 4 ms wall; the
// "mainCpu_ms" counter is the main thread's CPU time per frame, the software driver filling tiles
// on worker threads of its own, which "processCpu_ms" counts too; 60 warm-up frames first upload the textures and compile the GL
// programs).

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <ctime>
#include <memory>
#include <string>

#include "tests/support/FillCounters.h"
#include "tests/support/GameWorld.h"

#include "collection/BagItem.h"
#include "collection/GunBagView.h"
#include "collection/GunMixTempView.h"
#include "hall/HallWin.h"
#include "collection/PlayerGuideProxy.h"
#include "collection/PlayerMixProxy.h"
#include "data/player/ClientDataManager.h"
#include "data/player/GameDB.h"
#include "data/player/LogicUtil.h"
#include "data/player/PlayerBaseProxy.h"
#include "data/player/PlayerSimpleData.h"
#include "engine/platform/Screen.h"
#include "engine/render/GLBackend.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/Renderer.h"
#include "framework/Log.h"
#include "framework/ui/PanelManager.h"
#include "framework/ui/UITools.h"
#include "framework/ui/windows/MessageCloseWin.h"

namespace {

/// CPU time of the whole process (the driver's worker threads too): a figure the machine's load
/// changes less than wall time.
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

class HallBoard {
public:
    /// With gl, every frame is drawn through offscreen GL (glError says why when it cannot be).
    explicit HallBoard(bool gl = false)
    {
        mWorld = std::make_unique<gametest::GameWorld>(gametest::WithoutPeer());
        std::unique_ptr<engine::RenderBackend> backend;
        if (gl) {
            engine::Renderer::ResetState();
            backend = engine::GLBackend::CreateOffscreen(kWidth, kHeight, glError);
            if (!backend) {
                if (glError.empty()) glError = "no GL context";
                return;
            }
            engine::Screen::SetSize(kWidth, kHeight);
        }
        // The frames of the boot and the set-up below are not measured: drawn, they cost seconds.
        // The drawing starts once the frame is set up; the warm-up frames upload its textures.
        mBooted = mWorld->BootToHall();
        if (!mBooted) return;
        Log::SetSink([](LogType, const std::string&, const engine::Object*) {});
        ClientDataManager::Instance().SimpleData->GuideStep = 5;
        GameDB::Instance().PlayerGuideProxy->RestoreTarget();
        mBoard = PanelManager::Instance()->GetWindow<HallWin>()->mUIResView()->GunBagView.Get();
        // The frame shows one pop-up: a player at the top level who owns the top gun opens no
        // level-up or new-gun window for the merges below (that one-time level-up is closed here).
        ClientDataManager::Instance().SimpleData->MyGunMaxLevel = kTopGun;
        GameDB::Instance().PlayerBaseProxy->AddExp(engine::Decimal::MaxValue);
        if (UIWindow* levelUp = PanelManager::Instance()->GetWindowByName("LevelUpWin")) {
            mWorld->RunUntil([levelUp] { return levelUp->IsActive(); }, 120, "the level-up window");
            levelUp->Hide();
            mWorld->RunUntil([levelUp] { return !levelUp->IsActive(); }, 120, "the level-up window closed");
        }
        PlayerMixProxy& mix = *GameDB::Instance().PlayerMixProxy;
        for (int i = 0; i < GunBagView::kCellCount; ++i) {
            BagItem* item = mix.GetBagByIndex(i);
            item->IsUnlock = true;
            item->Birth(static_cast<uint32_t>(1 + i / 2));
            item->BeginOutput(false);
        }
        mBoard->RefreAllData();
        mBoard->UpdateGridGroup();
        UITools::ShowMsgClose("MsgQuit", nullptr, nullptr);
        mWorld->RunFrames(30);
        if (backend) {
            engine::Renderer::SetBackend(std::move(backend));
            engine::Renderer::Install();
            mGL = true;
        }
    }

    ~HallBoard()
    {
        if (mGL) engine::Renderer::ResetState();
    }

    static constexpr int kWidth = 640, kHeight = 1200;
    static constexpr uint32_t kTopGun = 30;
    std::string glError;

    bool Ready() const { return mBooted && mBoard; }

    /// Keeps three merges and one reward fly going, then runs one frame.
    void Frame()
    {
        PlayerMixProxy& mix = *GameDB::Instance().PlayerMixProxy;
        for (int pair = 0; pair < 3; ++pair) {
            GunMixTempView* overlay = mPairOverlay[pair].Get();
            if (overlay && overlay->IsPlayAni()) continue;
            BagItem* a = mix.GetBagByIndex(2 * pair);
            BagItem* b = mix.GetBagByIndex(2 * pair + 1);
            if (b->GunId() >= kTopGun) {
                b->Birth(1);
                b->BeginOutput(false);
                a->Birth(1);
                a->BeginOutput(false);
            }
            mBoard->MixSameGun(2 * pair, 2 * pair + 1);
            mPairOverlay[pair] = mBoard->MixTempViews().back();
            // The merged-away slot gets the new level at once, so all twelve keep producing.
            a->Birth(b->GunId());
            a->BeginOutput(false);
            mBoard->RefreshItem(2 * pair);
        }
        if (!mFlying) {
            mFlying = true;
            LogicUtil::PlayFlyEffect(CurrentType{}, engine::Decimal(1000), glm::vec3(0.0f), [this] { mFlying = false; });
        }
        mWorld->RunFrames(1);
        if (mGL) engine::Renderer::backend().Finish();
    }

    int Producing() const
    {
        int n = 0;
        for (const auto& item : GameDB::Instance().PlayerMixProxy->BagItems()) n += item->IsTick() ? 1 : 0;
        return n;
    }

private:
    std::unique_ptr<gametest::GameWorld> mWorld;
    GunBagView* mBoard = nullptr;
    bool mBooted = false;
    bool mGL = false;
    bool mFlying = false;
    engine::Ref<GunMixTempView> mPairOverlay[3];
};

/// The booted board of one kind, kept from one run of a benchmark to the next: the library calls
/// a benchmark several times while it sizes the iteration count, and a boot each time would cost
/// far more than the frames measured. Only one game exists at a time, so the other kind goes first.
std::unique_ptr<HallBoard>& SharedBoardSlot()
{
    static std::unique_ptr<HallBoard> board;
    return board;
}

HallBoard& SharedBoard(bool gl)
{
    static bool boardGL = false;
    std::unique_ptr<HallBoard>& board = SharedBoardSlot();
    if (!board || boardGL != gl) {
        board.reset();
        board = std::make_unique<HallBoard>(gl);
        boardGL = gl;
        // Warm up first: the first frames upload textures and compile the GL programs.
        if (gl && board->glError.empty() && board->Ready()) {
            for (int i = 0; i < 60; ++i) board->Frame();
        }
    }
    return *board;
}

void BM_HallBoardFrame(benchmark::State& state)
{
    HallBoard& hall = SharedBoard(false);
    if (!hall.Ready()) {
        state.SkipWithError("the hall did not boot");
        return;
    }
    for (auto _ : state) hall.Frame();
    state.counters["producing"] = hall.Producing();
}
BENCHMARK(BM_HallBoardFrame)->Unit(benchmark::kMicrosecond);

void BM_HallBoardFrame_GL(benchmark::State& state)
{
    HallBoard& hall = SharedBoard(true);
    if (!hall.glError.empty()) {
        state.SkipWithError(("offscreen GL unavailable: " + hall.glError).c_str());
        return;
    }
    if (!hall.Ready()) {
        state.SkipWithError("the hall did not boot");
        return;
    }
    double cpu = 0.0, processCpu = 0.0;
    for (auto _ : state) {
        const double start = ThreadCpuSeconds(), processStart = ProcessCpuSeconds();
        hall.Frame();
        cpu += ThreadCpuSeconds() - start;
        processCpu += ProcessCpuSeconds() - processStart;
    }
    state.counters["producing"] = hall.Producing();
    state.counters["mainCpu_ms"] = benchmark::Counter(cpu * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["processCpu_ms"] = benchmark::Counter(processCpu * 1e3, benchmark::Counter::kAvgIterations);
    gametest::AddFillCounters(state, HallBoard::kWidth, HallBoard::kHeight, [&hall] { hall.Frame(); });
}
BENCHMARK(BM_HallBoardFrame_GL)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// Our own main: the shared board goes while the game's statics are all still there.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    SharedBoardSlot().reset();
    benchmark::Shutdown();
    return 0;
}
