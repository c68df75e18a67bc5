/*
 * Times the word filter, the scrambling of save text and number formatting with Google Benchmark.
 * The two filtering benchmarks share one filter, built on first use before their timed loops
 * start, so they measure lookups alone. The dictionary benchmark reads the list up front and
 * builds a new filter in each iteration instead.
 */
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

#include "framework/util/FilterWord.h"
#include "framework/util/StorageUtil.h"
#include "framework/util/StringUtil.h"
#include "tests/support/BuildPaths.h"

namespace {

std::string WordList()
{
    // Binary mode keeps the list's line endings as they are on disk. A file that cannot be opened
    // gives an empty string.
    std::ifstream in(buildpaths::Source("resources/FilterWordsCN.txt"), std::ios::binary);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

FilterWord& ReadyFilter()
{
    // Built once per process, because the benchmark library may call a benchmark function several
    // times. Being a plain pointer, it has no destructor to run at exit.
    static FilterWord* filter = [] {
        auto* f = new FilterWord();
        f->SetAllFilterWord(WordList());
        f->LoadDictionary();
        return f;
    }();
    return *filter;
}

// A player name as the rename dialog checks it.
void BM_FilterName(benchmark::State& state)
{
    FilterWord& filter = ReadyFilter();
    const std::u16string name = u"无敌小飞侠Player88";
    for (auto _ : state) {
        benchmark::DoNotOptimize(filter.FilterUnits(name));
    }
}
BENCHMARK(BM_FilterName);

// A leaderboard page: 50 names of mixed text, some with listed words.
void BM_FilterLeaderboardPage(benchmark::State& state)
{
    FilterWord& filter = ReadyFilter();
    std::vector<std::u16string> names;
    for (int i = 0; i < 50; ++i) {
        // Indexes 0, 7, 14 up to 49 take the first text, so 8 of the 50 names contain a listed
        // word.
        names.push_back(i % 7 == 0 ? u"你是傻逼吧" : u"神枪手Sniper_King");
    }
    for (auto _ : state) {
        for (const auto& name : names) {
            benchmark::DoNotOptimize(filter.FilterUnits(name));
        }
    }
}
BENCHMARK(BM_FilterLeaderboardPage);

void BM_BuildDictionary(benchmark::State& state)
{
    const std::string list = WordList();
    for (auto _ : state) {
        // A filter builds its dictionary once, so a reused object would measure nothing after the
        // first pass.
        FilterWord filter;
        filter.SetAllFilterWord(list);
        filter.LoadDictionary();
        benchmark::DoNotOptimize(filter.IsInitialized());
    }
}
BENCHMARK(BM_BuildDictionary);

void BM_ScrambleSaveText(benchmark::State& state)
{
    const std::u16string text(static_cast<std::size_t>(state.range(0)), u'x');
    for (auto _ : state) {
        benchmark::DoNotOptimize(StorageUtil::Encrypt(text, u"qzmvk"));
    }
    // A UTF-16 unit is two bytes: 65536 units count as 131072 bytes per iteration.
    state.SetBytesProcessed(state.iterations() * state.range(0) * 2);
}
BENCHMARK(BM_ScrambleSaveText)->Arg(64 * 1024);

void BM_FormatNumber(benchmark::State& state)
{
    const engine::Decimal value(123456789);
    for (auto _ : state) {
        benchmark::DoNotOptimize(StringUtil::FormatNumberToString(value));
    }
}
BENCHMARK(BM_FormatNumber);

}  // namespace
