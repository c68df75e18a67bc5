// One frame of the leaderboard window over the booted hall while a finger drags its 50-row board
// up and down (rows recycled as they leave the view), on the null backend. Target: under 0.25 ms
// of the main thread's CPU a frame ("mainCpu_us").

#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "tests/support/GameWorld.h"

#include "activities/rank/RankWin.h"
#include "engine/core/GameObject.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/ui/widgets/LoopScrollRect.h"
#include "framework/services/Log.h"
#include "framework/ui/PanelManager.h"
#include "server/GameServer.h"
#include "tests/activities/task/task_Support.h"
#include "tests/server/TestClient.h"

namespace {

// CLOCK_THREAD_CPUTIME_ID counts only the calling thread's CPU, so time spent asleep or in other
// threads is left out. Only differences between two calls are meaningful.
double ThreadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Owns the world and keeps one finger pressed on the list from construction to destruction. Check
// Ready() first: after an early return mList may be null, and Frame() and FirstRow() don't check.
class BoardScroll {
public:
    BoardScroll()
    {
        mWorld = std::make_unique<gametest::GameWorld>();
        tasktest::SeedRecord([](PlayerSimpleData& r) { r.GuideStep = 5; });
        // Sixty scores, 1000 to 60000, are more than the 50 rows the board has to show.
        for (int i = 1; i <= 60; ++i) {
            servertest::TestClient client(mWorld->peer()->port(), "/server/", "bench-rank-" + std::to_string(i));
            client.Login();
            client.Send("CREATE", {{"Uid", 0}, {"CharName", "玩家" + std::to_string(i)}, {"CharLevel", 5}});
            client.Send("UPDATE_RANK", {{"rankScore", 1000 * i}, {"rankType", 1}});
        }
        if (!mWorld->BootToHall()) return;
        Log::SetSink([](LogType, const std::string&, const engine::Object*) {});
        UIWindow* win = PanelManager::Instance()->GetWindowByName("RankWin");
        win->Show();
        mWorld->RunUntil([win] { return win->IsActive() && win->isCanHide(); }, 300, "the leaderboards");
        mWorld->RunFrames(60);
        engine::GameObject* list = gametest::GameWorld::Find("Rank/Panel/_scrollTraceRect");
        mList = list ? list->GetComponent<engine::LoopVerticalScrollRect>() : nullptr;
        // Order matters: the null test guards totalCount(), and mCentre is filled in last, just
        // before the press that uses it.
        if (!mList || mList->totalCount() != 50 || !gametest::GameWorld::ScreenPointOf(*list, mCentre)) return;
        mReady = true;
        mWorld->host().PointerDown(mCentre);
    }
    ~BoardScroll()
    {
        // Lifts the finger where the last move left it, and only if it was pressed.
        if (mReady) mWorld->host().PointerUp(mCentre + glm::vec2(0.0f, mOffset));
    }

    bool Ready() const { return mReady; }

    /// Moves the finger 24 pixels (down the board for 40 frames, then back) and runs one frame.
    void Frame()
    {
        mOffset += mStep;
        // The strict comparison turns the finger one step past the limit: from 0 it reaches -504
        // after 21 frames, then the next move to -480 doesn't flip the step again.
        if (mOffset > 480.0f || mOffset < -480.0f) mStep = -mStep;
        mWorld->host().PointerMove(mCentre + glm::vec2(0.0f, mOffset));
        mWorld->RunFrames(1);
    }

    int FirstRow() const
    {
        // Above any index of a 50-row list; returned unchanged when no cell is visible.
        int first = 1000;
        for (const auto& [i, cell] : mList->visibleCells()) first = std::min(first, i);
        return first;
    }

private:
    std::unique_ptr<gametest::GameWorld> mWorld;
    engine::LoopVerticalScrollRect* mList = nullptr;
    glm::vec2 mCentre{0.0f};
    float mOffset = 0.0f;
    float mStep = -24.0f;
    bool mReady = false;
};

void BM_LeaderboardScrollFrame(benchmark::State& state)
{
    BoardScroll board;
    if (!board.Ready()) {
        state.SkipWithError("the leaderboards did not open with 50 rows");
        return;
    }
    // Untimed warm-up: 21 frames out to -504, then 9 back to -288.
    for (int i = 0; i < 30; ++i) board.Frame();
    double cpu = 0.0;
    int furthest = 0;
    for (auto _ : state) {
        const double start = ThreadCpuSeconds();
        board.Frame();
        cpu += ThreadCpuSeconds() - start;
        // Taken after the CPU reading, so the scan stays out of mainCpu_us.
        furthest = std::max(furthest, board.FirstRow());
    }
    // kAvgIterations divides the sum by the iterations: 0.5 s over 2,000 frames reads 250.
    state.counters["mainCpu_us"] = benchmark::Counter(cpu * 1e6, benchmark::Counter::kAvgIterations);
    state.counters["furthestRow"] = furthest;
}
BENCHMARK(BM_LeaderboardScrollFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
