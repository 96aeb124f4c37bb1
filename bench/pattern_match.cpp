// match( text, pattern ) through the evaluator over 10,000 rows of random
// text (200 characters of letters, digits and spaces each), paired with
// std::regex_search of the same patterns over the same texts: both answer
// for every row, and the answers are compared before timing.  Beside it the
// pattern compiled and searched for once over texts of 1,000, 10,000 and
// 100,000 characters that hold no match (the search must read them whole),
// with the patterns a*b, .*.*.*b and [a-z]*[a-z]*c: the time per character
// should stay flat from the smallest text to the largest; a plain loop over
// the same characters is the floor, and std::regex_search on the same input
// the reference (where it finishes: its backtracking takes time quadratic
// in the text and more).  LIKE with a pattern of many "%" runs (which a
// backtracking matcher would try every split of) over texts of 1,000 and
// 30,000 characters shows the same: its time per character should not grow.

#include <random>
#include <regex>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/engine_main.h"
#include "bench/paired_passes.h"
#include "bench/row_report.h"
#include "engine/expr/expr_eval.h"
#include "engine/expr/like_pattern.h"
#include "platform/base/utf.h"
#include "runtime/format/pattern.h"

namespace {

constexpr int kTextRows = 10000;
constexpr size_t kTextLength = 200;

// Patterns over random text: some rows match each, most do not.
const char* const kTextPatterns[] = {"ab[0-9]", "^[a-z]+ [a-z]", "x.*y.*z[0-9]$", "q[^a-z ]+q"};

// The rows' texts, the same for both sides.
const std::vector<std::string>& randomTexts()
{
    static const std::vector<std::string> texts = [] {
        const char alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789     ";
        std::mt19937 random(11);
        std::vector<std::string> out(kTextRows);
        for (std::string& t : out)
            for (size_t i = 0; i < kTextLength; ++i)
                t += alphabet[random() % (sizeof alphabet - 1)];
        return out;
    }();
    return texts;
}

void BM_MatchExpression(benchmark::State& state)
{
    const char* pattern = kTextPatterns[state.range(0)];
    BenchReport report(
        {{u"t", RF_COLTYPE_STRING, RF_TYPE_CHAR, static_cast<int32_t>(kTextLength)}});
    const std::vector<std::string>& texts = randomTexts();
    {
        const MemDenseScope dense = report.building();
        for (int row = 0; row < kTextRows; ++row) {
            const std::u16string text = utf8ToUtf16(texts[static_cast<size_t>(row)]);
            report.set(row, 1, text.c_str(), (text.size() + 1) * sizeof(char16_t));
        }
    }
    const std::u16string source = u"match(t, '" + utf8ToUtf16(pattern) + u"')";
    RFValueCell* cell = report.compile(source.c_str());
    if (!cell) {
        state.SkipWithError("the expression does not compile");
        return;
    }
    const std::regex expression(pattern);
    std::vector<char> engineAnswers(kTextRows), regexAnswers(kTextRows);
    RFEvalContext context = rfReportEvalContext(&report.report);
    auto engine = [&] {
        for (int row = 0; row < kTextRows; ++row) {
            context.row = row;
            engineAnswers[static_cast<size_t>(row)] =
                static_cast<char>(rfExprEvalBool(cell->expression, &context) == 1);
        }
    };
    auto peer = [&] {
        for (size_t row = 0; row < texts.size(); ++row)
            regexAnswers[row] = static_cast<char>(std::regex_search(texts[row], expression));
    };
    engine();
    peer();
    if (engineAnswers != regexAnswers) {
        state.SkipWithError("match() and std::regex_search answer differently");
        return;
    }
    int matched = 0;
    for (char a : engineAnswers)
        matched += a;
    benchPaired(state, peer, engine, "regex_ms", "engine_ms");
    state.counters["matched_rows"] = matched;
    state.SetLabel(pattern);
}
BENCHMARK(BM_MatchExpression)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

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

int main(int argc, char** argv) { return benchEngineMain(argc, argv); }
