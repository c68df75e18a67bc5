// The decimal operations the idle economy runs every tick: output sums, multipliers, floors, labels.

#include <benchmark/benchmark.h>

#include <vector>

#include "engine/data/Decimal.h"

using engine::Decimal;

namespace {

// Builds the 64 operands as a geometric series from 12.5. Each product adds four decimals (scale
// 1, 5, 9 and so on) until the 96-bit mantissa is full, so early entries are short and later ones
// wide.
std::vector<Decimal> Outputs()
{
    std::vector<Decimal> v;
    Decimal x = Decimal::ParseOr("12.5", Decimal::Zero);
    for (int i = 0; i < 64; ++i) {
        v.push_back(x);
        x = x * Decimal::ParseOr("1.0438", Decimal::Zero);
    }
    return v;
}

void BM_Multiply(benchmark::State& state)
{
    auto v = Outputs();
    Decimal bonus = Decimal::ParseOr("1.15", Decimal::Zero);
    size_t i = 0;
    for (auto _ : state) {
        // The mask works as a modulo only because Outputs returns exactly 64 entries, a power of
        // two; change both together.
        benchmark::DoNotOptimize(v[i++ & 63] * bonus);
    }
}
BENCHMARK(BM_Multiply);

void BM_MultiplyWide(benchmark::State& state)
{
    Decimal a = Decimal::ParseOr("123456789012345678.123456789", Decimal::Zero);
    // The factor's mantissa is already wider than 32 bits, so each product overruns 96 bits and
    // has to be rounded.
    Decimal g = Decimal::FromDouble(1.0438 * 1.0438 * 1.0438);
    for (auto _ : state) benchmark::DoNotOptimize(a * g);
}
BENCHMARK(BM_MultiplyWide);

void BM_Add(benchmark::State& state)
{
    auto v = Outputs();
    Decimal total = Decimal::ParseOr("100000.25", Decimal::Zero);
    const Decimal cap = Decimal::ParseOr("1e25", Decimal::Zero);
    size_t i = 0;
    for (auto _ : state) {
        total = total + v[i++ & 63];
        // Starting again from zero past 1e25 keeps the sum far below the decimal maximum, so
        // saturated additions are not what gets timed.
        if (total > cap) total = Decimal::Zero;
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_Add);

void BM_Floor(benchmark::State& state)
{
    auto v = Outputs();
    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(Decimal::Floor(v[i++ & 63]));
}
BENCHMARK(BM_Floor);

void BM_ToString(benchmark::State& state)
{
    auto v = Outputs();
    size_t i = 0;
    // Floor runs inside the timed loop, so this figure includes the cost that BM_Floor measures.
    for (auto _ : state) benchmark::DoNotOptimize(Decimal::Floor(v[i++ & 63]).ToString());
}
BENCHMARK(BM_ToString);

void BM_Divide(benchmark::State& state)
{
    auto v = Outputs();
    Decimal d = Decimal::ParseOr("3", Decimal::Zero);
    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(v[i++ & 63] / d);
}
BENCHMARK(BM_Divide);

void BM_Parse(benchmark::State& state)
{
    for (auto _ : state) {
        Decimal d;
        benchmark::DoNotOptimize(Decimal::TryParse("1234567890123.456789", d));
        benchmark::DoNotOptimize(d);
    }
}
BENCHMARK(BM_Parse);

}  // namespace
