// Parsing replies and saves with very wide objects: the key cap read whole, and a body of half a
// million keys refused (a reply from a hostile server must not freeze the start-up).

#include <benchmark/benchmark.h>

#include <string>

#include "engine/data/Json.h"

namespace {

std::string WideObject(size_t keys)
{
    std::string text = "{";
    for (size_t i = 0; i < keys; ++i) text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":1.5";
    return text + "}";
}

void BM_ParseObjectAtTheKeyCap(benchmark::State& state)
{
    const std::string text = WideObject(engine::kJsonMaxObjectKeys);
    for (auto _ : state) {
        engine::JsonDocument doc;
        benchmark::DoNotOptimize(engine::JsonDocument::Parse(text, doc));
    }
}
BENCHMARK(BM_ParseObjectAtTheKeyCap)->Unit(benchmark::kMillisecond);

void BM_RefuseHalfAMillionKeys(benchmark::State& state)
{
    const std::string text = WideObject(500000);
    for (auto _ : state) {
        engine::JsonDocument doc;
        benchmark::DoNotOptimize(engine::JsonDocument::Parse(text, doc));
    }
}
BENCHMARK(BM_RefuseHalfAMillionKeys)->Unit(benchmark::kMillisecond);

}  // namespace
