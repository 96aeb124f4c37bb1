// Expression evaluation over one million rows, against SQLite evaluating the
// same expressions over the same rows of an in-memory table, and a
// hand-written loop over the same values as the floor:
//   if(x > 10, x * 1.5, x / 2) + len(s)
//   string(d, 'yyyy-mm-dd') + ' ' + upper(s)
// The engine's expressions are compiled from their text and evaluated for
// each row of the report's own row buffer, reading the items as any report
// does: through the program of steps that a loop over many rows makes of the
// expression (RFExprProgram), and through the evaluators over the tree.  SQLite runs one prepared
// statement over an in-memory table in single-threaded mode.  Before anything is timed, every row's
// result of the three is compared; a difference fails the benchmark.

#include "engine/expr/expr_eval.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include "bench/engine_main.h"
#include "bench/row_report.h"
#include "engine/expr/expr_program.h"

namespace {

constexpr int kRows = 1000000;
// Rows whose values a run over many rows gives at once.
constexpr int kChunk = 1000;

const char16_t* const kArithmetic = u"if(x > 10, x * 1.5, x / 2) + len(s)";
const char16_t* const kText = u"string(d, 'yyyy-mm-dd') + ' ' + upper(s)";
const char* const kArithmeticSql =
    "SELECT (CASE WHEN x > 10 THEN x * 1.5 ELSE x / 2 END) + length(s) FROM t ORDER BY rowid";
const char* const kTextSql =
    "SELECT strftime('%Y-%m-%d', d) || ' ' || upper(s) FROM t ORDER BY rowid";

// The values of the rows, for SQLite's table and the hand-written loops.
struct Values {
    std::vector<double> x;
    std::vector<std::u16string> s;
    std::vector<ShDateTime> d;
    std::vector<std::string> s8, d8;

    Values()
    {
        uint32_t seed = 12345;
        auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
        for (int i = 0; i < kRows; ++i) {
            x.push_back((next() >> 8) % 2000 / 100.0);
            std::string word;
            for (int n = 3 + (next() >> 16) % 8; n > 0; --n)
                word += static_cast<char>('a' + (next() >> 16) % 26);
            s8.push_back(word);
            s.emplace_back(word.begin(), word.end());
            ShDateTime value{};
            dtSet(&value, 1990 + (next() >> 16) % 40, 1 + (next() >> 16) % 12,
                1 + (next() >> 16) % 28, 0, 0, 0, 0);
            value.hour = DT_NO_TIME;
            d.push_back(value);
            char text[16];
            std::snprintf(
                text, sizeof text, "%04d-%02d-%02d", value.year + 1900, value.month + 1, value.day);
            d8.push_back(text);
        }
    }
};

const Values& values()
{
    static const Values instance;
    return instance;
}

// A report of the columns x (number), s (string) and d (date) whose primary
// buffer holds the rows, and the two expressions compiled over it.
class Report : public BenchReport {
public:
    Report()
        : BenchReport({{u"x", RF_COLTYPE_NUMBER, RF_TYPE_NUMBER},
              {u"s", RF_COLTYPE_STRING, RF_TYPE_CHAR, 10}, {u"d", RF_COLTYPE_DATE, RF_TYPE_DATE}})
    {
        const Values& v = values();
        {
            const MemDenseScope dense = building();
            for (int r = 0; r < kRows; ++r) {
                set(r, 1, &v.x[r], sizeof(double));
                set(r, 2, v.s[r].c_str(), (v.s[r].size() + 1) * sizeof(char16_t));
                set(r, 3, &v.d[r], sizeof(ShDateTime));
            }
        }
        arithmetic = expression(kArithmetic);
        text = expression(kText);
        context = RFEvalContext{&report, &table, 0, memory, nullptr, nullptr};
        arithmeticProgram = new RFExprProgram(arithmetic, &context);
        textProgram = new RFExprProgram(text, &context);
    }

    RFExprNode* arithmetic;
    RFExprNode* text;
    RFEvalContext context{};
    RFExprProgram* arithmeticProgram = nullptr;
    RFExprProgram* textProgram = nullptr;

private:
    RFExprNode* expression(const char16_t* source)
    {
        RFValueCell* cell = compile(source);
        return cell ? cell->expression : nullptr;
    }
};

Report& report()
{
    static Report* instance = new Report;
    return *instance;
}

sqlite3* database()
{
    static sqlite3* db = [] {
        sqlite3_config(SQLITE_CONFIG_SINGLETHREAD);
        sqlite3* handle = nullptr;
        sqlite3_open(":memory:", &handle);
        sqlite3_exec(handle, "CREATE TABLE t(x REAL, s TEXT, d TEXT)", nullptr, nullptr, nullptr);
        sqlite3_exec(handle, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(handle, "INSERT INTO t VALUES(?, ?, ?)", -1, &insert, nullptr);
        const Values& v = values();
        for (int i = 0; i < kRows; ++i) {
            sqlite3_bind_double(insert, 1, v.x[i]);
            sqlite3_bind_text(insert, 2, v.s8[i].c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_text(insert, 3, v.d8[i].c_str(), -1, SQLITE_STATIC);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(handle, "COMMIT", nullptr, nullptr, nullptr);
        return handle;
    }();
    return db;
}

// The hand-written forms of the two expressions.
double handArithmetic(double x, const std::u16string& s)
{
    return (x > 10 ? x * 1.5 : x / 2) + static_cast<double>(s.size());
}

std::u16string handText(const ShDateTime& d, const std::u16string& s)
{
    char date[16];
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", d.year + 1900, d.month + 1, d.day);
    std::u16string out(date, date + 10);
    out += u' ';
    for (char16_t c : s)
        out += static_cast<char16_t>(c >= u'a' && c <= u'z' ? c - 32 : c);
    return out;
}

// Every row's result of the engine, SQLite and the hand-written loop agree;
// else the text of the first difference.
std::string compareResults()
{
    Report& r = report();
    if (!r.arithmetic || !r.text)
        return "the expressions do not compile";
    if (!r.arithmeticProgram->Compiled() || !r.textProgram->Compiled())
        return "the programs have no steps";
    const Values& v = values();
    sqlite3* db = database();
    sqlite3_stmt* numbers = nullptr;
    sqlite3_stmt* texts = nullptr;
    sqlite3_prepare_v2(db, kArithmeticSql, -1, &numbers, nullptr);
    sqlite3_prepare_v2(db, kTextSql, -1, &texts, nullptr);
    std::string difference;
    for (int i = 0; i < kRows && difference.empty(); ++i) {
        if (sqlite3_step(numbers) != SQLITE_ROW || sqlite3_step(texts) != SQLITE_ROW) {
            difference = "SQLite has fewer rows";
            break;
        }
        r.context.row = i;
        const double engine = static_cast<double>(rfExprEvalNumber(r.arithmetic, &r.context));
        const double program = static_cast<double>(r.arithmeticProgram->Number(&r.context));
        const double hand = handArithmetic(v.x[i], v.s[i]);
        const double sql = sqlite3_column_double(numbers, 0);
        if (std::fabs(engine - hand) > 1e-9 || std::fabs(program - hand) > 1e-9 ||
            std::fabs(sql - hand) > 1e-9)
            difference = "row " + std::to_string(i + 1) + ": " + std::to_string(engine) + ", " +
                std::to_string(program) + ", " + std::to_string(sql) + ", " + std::to_string(hand);
        RFExprString* text = rfExprEvalString(r.text, &r.context);
        RFExprString* programText = r.textProgram->String(&r.context);
        const std::u16string expected = handText(v.d[i], v.s[i]);
        const auto* sqlText = reinterpret_cast<const char*>(sqlite3_column_text(texts, 0));
        if (!text || expected != text->text || !programText || expected != programText->text ||
            !sqlText || std::u16string(sqlText, sqlText + std::strlen(sqlText)) != expected)
            difference = "row " + std::to_string(i + 1) + ": the texts differ";
        rfExprReleaseString(r.memory, text);
        rfExprReleaseString(r.memory, programText);
    }
    // The program's run over blocks of rows answers what it answers row by row.
    std::vector<double> block(kChunk);
    for (int first = 0; first < kRows && difference.empty(); first += kChunk) {
        r.arithmeticProgram->Numbers(&r.context, first, kChunk, block.data());
        for (int i = 0; i < kChunk && difference.empty(); ++i) {
            r.context.row = first + i;
            if (block[i] != static_cast<double>(r.arithmeticProgram->Number(&r.context)))
                difference = "row " + std::to_string(first + i + 1) + ": the block's value differs";
        }
    }
    sqlite3_finalize(numbers);
    sqlite3_finalize(texts);
    return difference;
}

bool checked(benchmark::State& state)
{
    static const std::string difference = compareResults();
    if (!difference.empty())
        state.SkipWithError(difference.c_str());
    return difference.empty();
}

// The sum of the numbers, or of the first characters of the texts, that
// `evaluate` gives for every row.
template <typename Evaluate>
void sumNumbers(benchmark::State& state, Evaluate evaluate)
{
    if (!checked(state))
        return;
    Report& r = report();
    for (auto _ : state) {
        long double sum = 0;
        for (int i = 0; i < kRows; ++i) {
            r.context.row = i;
            sum += evaluate(r);
        }
        benchmark::DoNotOptimize(sum);
    }
}

template <typename Evaluate>
void sumTexts(benchmark::State& state, Evaluate evaluate)
{
    if (!checked(state))
        return;
    Report& r = report();
    for (auto _ : state) {
        size_t total = 0;
        for (int i = 0; i < kRows; ++i) {
            r.context.row = i;
            RFExprString* text = evaluate(r);
            total += text ? text->text[0] : 0;
            rfExprReleaseString(r.memory, text);
        }
        benchmark::DoNotOptimize(total);
    }
}

// The program over the rows a chunk at a time, as a loop over many rows
// reads it.
void BM_EngineArithmetic(benchmark::State& state)
{
    if (!checked(state))
        return;
    Report& r = report();
    double values[kChunk];
    for (auto _ : state) {
        double sum = 0;
        for (int first = 0; first < kRows; first += kChunk) {
            r.arithmeticProgram->Numbers(&r.context, first, kChunk, values);
            for (double value : values)
                sum += value;
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_EngineArithmetic)->Unit(benchmark::kMillisecond);

// The program row by row.
void BM_EngineArithmeticRows(benchmark::State& state)
{
    sumNumbers(state, [](Report& r) { return r.arithmeticProgram->Number(&r.context); });
}
BENCHMARK(BM_EngineArithmeticRows)->Unit(benchmark::kMillisecond);

void BM_EngineText(benchmark::State& state)
{
    sumTexts(state, [](Report& r) { return r.textProgram->String(&r.context); });
}
BENCHMARK(BM_EngineText)->Unit(benchmark::kMillisecond);

// The same through the evaluators over the tree, node by node.
void BM_EngineArithmeticTree(benchmark::State& state)
{
    sumNumbers(state, [](Report& r) { return rfExprEvalNumber(r.arithmetic, &r.context); });
}
BENCHMARK(BM_EngineArithmeticTree)->Unit(benchmark::kMillisecond);

void BM_EngineTextTree(benchmark::State& state)
{
    sumTexts(state, [](Report& r) { return rfExprEvalString(r.text, &r.context); });
}
BENCHMARK(BM_EngineTextTree)->Unit(benchmark::kMillisecond);

void runQuery(benchmark::State& state, const char* sql, bool text)
{
    if (!checked(state))
        return;
    sqlite3* db = database();
    sqlite3_stmt* query = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &query, nullptr);
    for (auto _ : state) {
        double sum = 0;
        size_t total = 0;
        while (sqlite3_step(query) == SQLITE_ROW) {
            if (text)
                total += sqlite3_column_text(query, 0)[0];
            else
                sum += sqlite3_column_double(query, 0);
        }
        sqlite3_reset(query);
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(total);
    }
    sqlite3_finalize(query);
}

void BM_SqliteArithmetic(benchmark::State& state) { runQuery(state, kArithmeticSql, false); }
BENCHMARK(BM_SqliteArithmetic)->Unit(benchmark::kMillisecond);

void BM_SqliteText(benchmark::State& state) { runQuery(state, kTextSql, true); }
BENCHMARK(BM_SqliteText)->Unit(benchmark::kMillisecond);

void BM_HandArithmetic(benchmark::State& state)
{
    const Values& v = values();
    for (auto _ : state) {
        double sum = 0;
        for (int i = 0; i < kRows; ++i)
            sum += handArithmetic(v.x[i], v.s[i]);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_HandArithmetic)->Unit(benchmark::kMillisecond);

void BM_HandText(benchmark::State& state)
{
    const Values& v = values();
    for (auto _ : state) {
        size_t total = 0;
        for (int i = 0; i < kRows; ++i)
            total += handText(v.d[i], v.s[i])[0];
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_HandText)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return benchEngineMain(argc, argv); }
