// Decimal operations on 30-digit operands.

#include "runtime/values/decimal.h"

#include <string>

#include <benchmark/benchmark.h>

namespace {

// Starts from a zeroed value and drops whatever shAsciiToDec returns, so a literal that fails to
// convert would go unnoticed here.
ShDecimal parse(const char16_t* text)
{
    ShDecimal d{};
    shAsciiToDec(&d, text);
    return d;
}

// These constants are built during static initialization, before main runs any benchmark.
const ShDecimal kA = parse(u"123456789012345.678901234567891");
const ShDecimal kB = parse(u"-98765432109876.5432109876543210");
const ShDecimal kC = parse(u"0.000000000123456789012345678901");
// Same scale as kA and no trailing zeros, as arithmetic results are kept.
const ShDecimal kD = parse(u"-98765432109876.543210987654329");

// Op is a template argument, so each instantiation names its function directly. The operands are
// copied to locals whose addresses go to DoNotOptimize, which keeps the compiler from folding the
// constants or moving the call out of the loop.
template <ShDecimal* (*Op)(ShDecimal*, const ShDecimal*, const ShDecimal*)>
void binary(benchmark::State& state, const ShDecimal& a, const ShDecimal& b)
{
    ShDecimal x = a, y = b, r{};
    for (auto _ : state) {
        benchmark::DoNotOptimize(&x);
        benchmark::DoNotOptimize(&y);
        Op(&r, &x, &y);
        benchmark::DoNotOptimize(r);
    }
}

void BM_Add(benchmark::State& s) { binary<shAddDec>(s, kA, kB); }
// Both operands have 15 fraction digits, while BM_Add pairs 15 with 16, so only that one has
// scales to align.
void BM_AddSameScale(benchmark::State& s) { binary<shAddDec>(s, kA, kD); }
// kA has 15 fraction digits and kC has 30, the widest scale gap here.
void BM_AddSmallToLarge(benchmark::State& s) { binary<shAddDec>(s, kA, kC); }
void BM_Multiply(benchmark::State& s) { binary<shMultDec>(s, kA, kB); }
void BM_MultiplyNormalized(benchmark::State& s) { binary<shMultDec>(s, kA, kD); }
void BM_MultiplySmall(benchmark::State& s) { binary<shMultDec>(s, kA, kC); }
void BM_Divide(benchmark::State& s) { binary<shDivDec>(s, kA, kB); }
// The quotient is large, about -8.0e23.
void BM_DivideBySmall(benchmark::State& s) { binary<shDivDec>(s, kB, kC); }

void BM_DecToAscii(benchmark::State& state)
{
    ShDecimal x = kB;
    WCHAR buffer[SHDEC_TEXT_SIZE];
    for (auto _ : state) {
        benchmark::DoNotOptimize(&x);
        shDecToAscii(buffer, &x);
        benchmark::DoNotOptimize(buffer);
    }
}

void BM_AsciiToDec(benchmark::State& state)
{
    // Same text as kB, so this is the reverse of the conversion in BM_DecToAscii.
    const std::u16string text = u"-98765432109876.5432109876543210";
    ShDecimal r{};
    for (auto _ : state) {
        benchmark::DoNotOptimize(text.data());
        shAsciiToDec(&r, text.c_str());
        benchmark::DoNotOptimize(r);
    }
}

}  // namespace

BENCHMARK(BM_Add);
BENCHMARK(BM_AddSameScale);
BENCHMARK(BM_AddSmallToLarge);
BENCHMARK(BM_Multiply);
BENCHMARK(BM_MultiplyNormalized);
BENCHMARK(BM_MultiplySmall);
BENCHMARK(BM_Divide);
BENCHMARK(BM_DivideBySmall);
BENCHMARK(BM_DecToAscii);
BENCHMARK(BM_AsciiToDec);

BENCHMARK_MAIN();
