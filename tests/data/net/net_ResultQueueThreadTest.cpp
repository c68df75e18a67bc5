// The result queue under real threads, no sockets: many workers queue results while the main
// thread drains them frame by frame. Run under ThreadSanitizer by ./test as well.
#include "data/net/HttpResultCantainer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

struct QueueReset {
    QueueReset() { HttpResultCantainer::ResetForTests(); }
    ~QueueReset() { HttpResultCantainer::ResetForTests(); }
};

}  // namespace

TEST(ResultQueueThreads, ManyWorkersAgainstTheMainThreadTick)
{
    QueueReset reset;
    HttpResultCantainer::Init();
    constexpr int kWorkers = 16;
    constexpr int kEach = 400;
    const std::thread::id mainThread = std::this_thread::get_id();

    // Touched only by callbacks, which must all run here on the main thread.
    std::map<int, std::vector<int>> seen;
    int failures = 0;
    bool offMainThread = false;

    std::atomic<int> queued{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w) {
        workers.emplace_back([&, w] {
            for (int n = 0; n < kEach; ++n) {
                auto result = HttpResultCantainer::GetFromCache();
                const bool ok = n % 7 != 0;
                const std::string text = std::to_string(w) + ":" + std::to_string(n);
                auto deliver = [&, w, n](const std::string& param) {
                    offMainThread = offMainThread || std::this_thread::get_id() != mainThread;
                    EXPECT_EQ(param, std::to_string(w) + ":" + std::to_string(n));
                    seen[w].push_back(n);
                };
                if (ok) {
                    result->Fill(true, text, deliver, [&](const std::string&) { ++failures; });
                } else {
                    result->Fill(
                        false, text, [&](const std::string&) { ++failures; }, deliver);
                }
                HttpResultCantainer::AddToWorking(std::move(result));
                queued.fetch_add(1);
            }
        });
    }
    int delivered = 0;
    const auto count = [&] {
        int total = 0;
        for (const auto& [w, list] : seen) total += static_cast<int>(list.size());
        return total;
    };
    while (delivered < kWorkers * kEach) {
        HttpResultCantainer::Tick();  // one frame
        delivered = count();
        std::this_thread::yield();
    }
    for (auto& worker : workers) {
        worker.join();
    }
    HttpResultCantainer::Tick();

    EXPECT_FALSE(offMainThread);
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(count(), kWorkers * kEach) << "each result exactly once";
    for (const auto& [w, list] : seen) {
        ASSERT_EQ(list.size(), static_cast<std::size_t>(kEach)) << "worker " << w;
        for (int n = 0; n < kEach; ++n) {
            ASSERT_EQ(list[static_cast<std::size_t>(n)], n) << "one worker's results come in its order";
        }
    }
    EXPECT_EQ(HttpResultCantainer::WorkingCount(), 0u);
    // Every record came back to the pool: at least the five made at start, at most one per result.
    EXPECT_GE(HttpResultCantainer::CacheCount(), static_cast<std::size_t>(HttpResult::cfg_CacheCount));
    EXPECT_LE(HttpResultCantainer::CacheCount(), static_cast<std::size_t>(kWorkers * kEach + HttpResult::cfg_CacheCount));
}

TEST(ResultQueueThreads, AResultQueuedDuringTheDrainComesInTheNextFrame)
{
    QueueReset reset;
    HttpResultCantainer::Init();
    std::thread lateWorker;
    int frame = 0;
    int lateFrame = -1;
    auto first = HttpResultCantainer::GetFromCache();
    first->Fill(
        true, "first",
        [&](const std::string&) {
            // A callback may start a new request; its worker finishes while this drain still runs.
            lateWorker = std::thread([&] {
                auto late = HttpResultCantainer::GetFromCache();
                late->Fill(
                    true, "late", [&](const std::string&) { lateFrame = frame; }, nullptr);
                HttpResultCantainer::AddToWorking(std::move(late));
            });
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        },
        nullptr);
    HttpResultCantainer::AddToWorking(std::move(first));

    frame = 1;
    HttpResultCantainer::Tick();
    lateWorker.join();
    EXPECT_EQ(lateFrame, -1) << "not in the frame whose drain it waited for";
    EXPECT_EQ(HttpResultCantainer::WorkingCount(), 1u);
    frame = 2;
    HttpResultCantainer::Tick();
    EXPECT_EQ(lateFrame, 2);
    EXPECT_EQ(HttpResultCantainer::WorkingCount(), 0u);
}
