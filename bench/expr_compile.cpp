// Compiling expressions: 100,000 distinct expressions of 5 to 20 tokens over
// a table of 50 columns, compiled into cells, beside the lexer alone reading
// the same texts.

#include "engine/expr/expr_compile.h"

#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/engine_main.h"
#include "engine/base/lexer.h"
#include "engine/expr/expr_tree.h"
#include "runtime/memory/mem_context.h"

namespace {

// Must match the 40 + 10 names that columnNames() builds, because Table's constructor indexes the
// names up to kColumns - 1.
constexpr int kColumns = 50;
constexpr int kExpressions = 100000;

// Turns each char into one UTF-16 unit, which is right only for ASCII; every text made here is
// ASCII.
std::u16string widen(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// Columns n0..n39 are numbers, s0..s9 strings.
std::vector<std::u16string> columnNames()
{
    std::vector<std::u16string> names;
    for (int i = 0; i < 40; ++i)
        names.push_back(widen("n" + std::to_string(i)));
    for (int i = 0; i < 10; ++i)
        names.push_back(widen("s" + std::to_string(i)));
    return names;
}

// Distinct expressions: each carries its own constant, and the forms mix
// arithmetic, comparisons, functions, strings and conditionals.
std::vector<std::u16string> makeExpressions()
{
    // The seed is fixed, so repeated runs of one build measure the same texts.
    std::mt19937 random(17);
    auto n = [&] { return "n" + std::to_string(random() % 40); };
    auto s = [&] { return "s" + std::to_string(random() % 10); };
    std::vector<std::u16string> texts;
    texts.reserve(kExpressions);
    for (int i = 0; i < kExpressions; ++i) {
        // The index appears in every form as a constant, so no two texts are equal even when the
        // random columns coincide: i = 10 takes form 10 % 8 = 2 and gives "if(nA > 10, nB, nC)".
        const std::string k = std::to_string(i);
        std::string text;
        switch (i % 8) {
        case 0:  // 5 tokens
            text = n() + " + " + n() + " * " + k;
            break;
        case 1:  // 7 tokens
            text = n() + " * " + k + ".5 > " + n() + " - 1";
            break;
        case 2:  // 11 tokens
            text = "if(" + n() + " > " + k + ", " + n() + ", " + n() + ")";
            break;
        case 3:  // 9 tokens
            text = s() + " + '" + k + "' = upper(" + s() + ")";
            break;
        case 4:  // 13 tokens
            text = "(" + n() + " + " + n() + ") / (" + n() + " - " + k + ") <= " + n();
            break;
        case 5:  // 15 tokens
            text = n() + " > " + k + " and (" + s() + " like 'a%') or " + n() + " between 1 and " +
                n();
            break;
        case 6:  // 12 tokens
            text = "sum(" + n() + " * " + n() + " for all) / " + k + " + " + n();
            break;
        default:  // 19 tokens
            text = "case(" + n() + " when 1, 2 then " + k + " when 3 to 9 then " + n() + " else " +
                n() + " + 1)";
            break;
        }
        texts.push_back(widen(text));
    }
    return texts;
}

// Members are initialized in declaration order, before the constructor's body, so the context and
// the names exist when the symbols are created from them.
struct Table {
    MemContext* context = memContextCreate(0);
    RFExprSymbols* symbols = nullptr;
    std::vector<std::u16string> names = columnNames();
    std::vector<std::u16string> texts = makeExpressions();

    Table()
    {
        std::vector<RFExprColumn> columns;
        // The pointers lead into the member `names`, which must stay unchanged while the symbols
        // may use them. The test i < 40 repeats the split in columnNames(): 0..39 get type 2,
        // 40..49 type 1.
        for (int i = 0; i < kColumns; ++i)
            columns.push_back({names[i].c_str(), uint8_t(i < 40 ? 2 : 1), 20});
        symbols = rfExprSymbolsCreate(context, nullptr, columns.data(), kColumns);
        symbols->groupCount = 2;
    }
    ~Table()
    {
        // The symbols were created in the context, so they go before it.
        rfExprSymbolsFree(symbols);
        memContextDestroy(context);
    }
};

Table& table()
{
    // Built on the first call, which comes from a running benchmark and so after benchEngineMain
    // has registered the engine. Both benchmarks call it ahead of their loops, which keeps the
    // setup out of the timings.
    static Table t;
    return t;
}

void BM_CompileExpressions(benchmark::State& state)
{
    Table& t = table();
    char16_t error[RF_EXPR_ERROR_CHARS];
    int64_t failed = 0;
    for (auto _ : state) {
        for (const std::u16string& text : t.texts) {
            t.symbols->sourceText = text.c_str();
            RFValueCell* cell = rfExprCompile(t.symbols, 175, 0, error);
            // Adds 1 for a null cell. The count runs over all iterations, so one failing text in 5
            // iterations shows as 5.
            failed += cell == nullptr;
            rfExprFree(t.context, cell);
        }
    }
    // The table outlives this function, so the pointer to the last text is cleared.
    t.symbols->sourceText = nullptr;
    state.counters["failed"] = static_cast<double>(failed);
    state.SetItemsProcessed(state.iterations() * kExpressions);
}
// One iteration is the whole set of 100,000 texts: 50 ms reported means 500 ns per expression,
// freeing included.
BENCHMARK(BM_CompileExpressions)->Unit(benchmark::kMillisecond);

void BM_LexerAlone(benchmark::State& state)
{
    Table& t = table();
    int64_t tokens = 0;
    for (auto _ : state) {
        for (const std::u16string& text : t.texts) {
            RFLexer* lexer = rfLexCreate(t.context, nullptr, text.c_str());
            // Peeking leaves the token in place and the skip moves past it; the end token stops
            // the loop and is not counted.
            while (rfLexPeekKind(lexer) != TK_END) {
                rfLexSkipToken(lexer, -1);
                ++tokens;
            }
            rfLexFree(lexer);
        }
    }
    // Tokens of all iterations divided by texts read, which gives the average length of an
    // expression.
    state.counters["tokens/expr"] =
        static_cast<double>(tokens) / (state.iterations() * double(kExpressions));
    state.SetItemsProcessed(state.iterations() * kExpressions);
}
BENCHMARK(BM_LexerAlone)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return benchEngineMain(argc, argv); }
