// match( text, pattern ): the pattern compiled and searched for once, over
// texts of 1,000, 10,000 and 100,000 characters that hold no match (the
// search must read them whole), with the patterns a*b, .*.*.*b and
// [a-z]*[a-z]*c.  The time per character should stay flat from the smallest
// text to the largest; beside it a plain loop over the same characters is the
// floor, and std::regex_search on the same input the reference (where it
// finishes: its backtracking takes time quadratic in the text and more).
// LIKE with a pattern of many "%" runs (which a backtracking matcher would
// try every split of) over texts of 1,000 and 30,000 characters shows the
// same: its time per character should not grow.

#include <regex>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/expr/like_pattern.h"
#include "runtime/format/pattern.h"

namespace {

const char16_t* const kPatterns[] = {u"a*b", u".*.*.*b", u"[a-z]*[a-z]*c"};
const char* const kNarrowPatterns[] = {"a*b", ".*.*.*b", "[a-z]*[a-z]*c"};

// A text of n letters a.
std::u16string textOf(int64_t n) { return std::u16string(static_cast<size_t>(n), u'a'); }

void perCharacter(benchmark::State& state, int64_t length)
{
    state.counters["ns/char"] = benchmark::Counter(static_cast<double>(length),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_Match(benchmark::State& state)
{
    const std::u16string text = textOf(state.range(1));
    const char16_t* pattern = kPatterns[state.range(0)];
    for (auto _ : state) {
        std::u16string compiled(64, u'\0');
        shPatternCompile(compiled.data(), pattern, static_cast<int>(compiled.size()));
        benchmark::DoNotOptimize(shPatternFind(text.c_str(), compiled.c_str()));
    }
    state.SetLabel(std::string(kNarrowPatterns[state.range(0)]));
    perCharacter(state, state.range(1));
}
BENCHMARK(BM_Match)->ArgsProduct({{0, 1, 2}, {1000, 10000, 100000}})->Unit(benchmark::kMicrosecond);

// The floor: one comparison per character.
void BM_PlainLoop(benchmark::State& state)
{
    const std::u16string text = textOf(state.range(0));
    for (auto _ : state) {
        bool found = false;
        for (const char16_t* p = text.c_str(); *p; ++p)
            found |= *p == u'b';
        benchmark::DoNotOptimize(found);
    }
    perCharacter(state, state.range(0));
}
BENCHMARK(BM_PlainLoop)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_StdRegexSearch(benchmark::State& state)
{
    const std::string text(static_cast<size_t>(state.range(1)), 'a');
    const std::regex pattern(kNarrowPatterns[state.range(0)]);
    for (auto _ : state)
        benchmark::DoNotOptimize(std::regex_search(text, pattern));
    state.SetLabel(std::string(kNarrowPatterns[state.range(0)]));
    perCharacter(state, state.range(1));
}
// Only where it finishes: its backtracking takes a*b quadratic time (about
// 2 s a search at 10,000 characters), [a-z]*[a-z]*c cubic (7 s at 1,000)
// and .*.*.*b more (over 15 minutes at 1,000).
BENCHMARK(BM_StdRegexSearch)
    ->Args({0, 1000})
    ->Args({0, 10000})
    ->Args({2, 1000})
    ->Unit(benchmark::kMicrosecond);

void BM_Like(benchmark::State& state)
{
    const std::u16string text = textOf(state.range(0));
    std::u16string pattern;
    for (int i = 0; i < 12; ++i)
        pattern += u"%a";
    pattern += u"%b%";  // the search for the run "b" reads the whole text
    RFLikePattern compiled;
    rfLikeCompile(&compiled, pattern.c_str(), RF_LIKE_NO_ESCAPE);
    for (auto _ : state)
        benchmark::DoNotOptimize(rfLikeMatch(compiled, text.c_str(), text.size()));
    perCharacter(state, state.range(0));
}
BENCHMARK(BM_Like)->Arg(1000)->Arg(30000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
