// Expression evaluation over one million in-memory rows, against SQLite
// evaluating the same expressions over the same rows of an in-memory table,
// and a hand-written loop over the same values as the floor:
//   if(x > 10, x * 1.5, x / 2) + len(s)
//   string(d, 'yyyy-mm-dd') + ' ' + upper(s)
// The evaluators read each row's values from the leaves of the tree, which
// the loop sets before every evaluation.

#include "engine/expr/expr_eval.h"

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include "engine/base/expr_node.h"
#include "engine/base/report_record.h"
#include "runtime/memory/mem_context.h"

namespace {

constexpr int kRows = 1000000;

struct Rows {
    std::vector<double> x;
    std::vector<std::u16string> s;
    std::vector<ShDateTime> d;
    std::vector<std::string> s8, d8;  // the same values for SQLite

    Rows()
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

const Rows& rows()
{
    static const Rows instance;
    return instance;
}

// Trees built as the compiler builds them, with constant leaves for x, s and d.
class Trees {
public:
    Trees()
    {
        memory = memContextCreate(0);
        report.context = memory;
        context.report = &report;
        x = node<RFExprNumber>(RFK_CONST_NUMBER);
        d = node<RFExprDateTimeConst>(RFK_CONST_DATE);
        s = node<RFExprStringConst>(RFK_CONST_STRING);
        s2 = node<RFExprStringConst>(RFK_CONST_STRING);
        first = bin(RFK_ADD,
            ter(143, bin(RFK_GT, x, number(10)), bin(RFK_MULTIPLY, x, number(1.5)),
                bin(RFK_DIVIDE, x, number(2))),
            un(97, s));
        second = bin(
            RFK_CONCAT, bin(RFK_CONCAT, bin(140, d, text(u"yyyy-mm-dd")), text(u" ")), un(107, s2));
    }
    ~Trees() { memContextDestroy(memory); }

    void setRow(int i)
    {
        const Rows& r = data;
        x->value = r.x[i];
        d->value = r.d[i];
        if (!strings.empty()) {
            s->text = strings[i];
            s2->text = strings[i];
        }
    }
    void makeStrings()
    {
        for (const auto& value : data.s)
            strings.push_back(rfExprNewString(memory, nullptr, value.data(), value.size()));
    }

    const Rows& data = rows();  // read once: the loop times the evaluators, not this lookup
    MemContext* memory;
    RFReportRecord report{};
    RFEvalContext context{};
    RFExprNumber* x;
    RFExprDateTimeConst* d;
    RFExprStringConst *s, *s2;
    RFExprNode *first, *second;
    std::vector<RFExprString*> strings;

private:
    template <typename T>
    T* node(int16_t kind)
    {
        return rfExprNewNode<T>(memory, nullptr, kind);
    }
    RFExprNode* number(double value)
    {
        auto* n = node<RFExprNumber>(RFK_CONST_NUMBER);
        n->value = value;
        return n;
    }
    RFExprNode* text(const std::u16string& value)
    {
        auto* n = node<RFExprStringConst>(RFK_CONST_STRING);
        n->text = rfExprNewString(memory, nullptr, value.data(), value.size());
        return n;
    }
    RFExprNode* un(int16_t kind, RFExprNode* a)
    {
        auto* n = node<RFExprUnary>(kind);
        n->operand = a;
        return n;
    }
    RFExprNode* bin(int16_t kind, RFExprNode* a, RFExprNode* b)
    {
        auto* n = node<RFExprBinary>(kind);
        n->left = a;
        n->right = b;
        return n;
    }
    RFExprNode* ter(int16_t kind, RFExprNode* a, RFExprNode* b, RFExprNode* c)
    {
        auto* n = node<RFExprTernary>(kind);
        n->first = a;
        n->second = b;
        n->third = c;
        return n;
    }
};

void BM_EngineArithmetic(benchmark::State& state)
{
    Trees trees;
    trees.makeStrings();
    for (auto _ : state) {
        long double sum = 0;
        for (int i = 0; i < kRows; ++i) {
            trees.setRow(i);
            sum += rfExprEvalNumber(trees.first, &trees.context);
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_EngineArithmetic)->Unit(benchmark::kMillisecond);

void BM_EngineText(benchmark::State& state)
{
    Trees trees;
    trees.makeStrings();
    for (auto _ : state) {
        size_t total = 0;
        for (int i = 0; i < kRows; ++i) {
            trees.setRow(i);
            RFExprString* text = rfExprEvalString(trees.second, &trees.context);
            total += text ? text->text[0] : 0;
            rfExprReleaseString(trees.memory, text);
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_EngineText)->Unit(benchmark::kMillisecond);

sqlite3* database()
{
    static sqlite3* db = [] {
        sqlite3* handle = nullptr;
        sqlite3_open(":memory:", &handle);
        sqlite3_exec(handle, "CREATE TABLE t(x REAL, s TEXT, d TEXT)", nullptr, nullptr, nullptr);
        sqlite3_exec(handle, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(handle, "INSERT INTO t VALUES(?, ?, ?)", -1, &insert, nullptr);
        const Rows& r = rows();
        for (int i = 0; i < kRows; ++i) {
            sqlite3_bind_double(insert, 1, r.x[i]);
            sqlite3_bind_text(insert, 2, r.s8[i].c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_text(insert, 3, r.d8[i].c_str(), -1, SQLITE_STATIC);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(handle, "COMMIT", nullptr, nullptr, nullptr);
        return handle;
    }();
    return db;
}

void runQuery(benchmark::State& state, const char* sql, bool text)
{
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

void BM_SqliteArithmetic(benchmark::State& state)
{
    runQuery(
        state, "SELECT (CASE WHEN x > 10 THEN x * 1.5 ELSE x / 2 END) + length(s) FROM t", false);
}
BENCHMARK(BM_SqliteArithmetic)->Unit(benchmark::kMillisecond);

void BM_SqliteText(benchmark::State& state)
{
    runQuery(state, "SELECT strftime('%Y-%m-%d', d) || ' ' || upper(s) FROM t", true);
}
BENCHMARK(BM_SqliteText)->Unit(benchmark::kMillisecond);

void BM_HandArithmetic(benchmark::State& state)
{
    const Rows& r = rows();
    for (auto _ : state) {
        double sum = 0;
        for (int i = 0; i < kRows; ++i) {
            double x = r.x[i];
            sum += (x > 10 ? x * 1.5 : x / 2) + static_cast<double>(r.s[i].size());
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_HandArithmetic)->Unit(benchmark::kMillisecond);

void BM_HandText(benchmark::State& state)
{
    const Rows& r = rows();
    for (auto _ : state) {
        size_t total = 0;
        for (int i = 0; i < kRows; ++i) {
            const ShDateTime& d = r.d[i];
            char date[16];
            std::snprintf(date, sizeof date, "%04d-%02d-%02d", d.year + 1900, d.month + 1, d.day);
            std::u16string out(date, date + 10);
            out += u' ';
            for (char16_t c : r.s[i])
                out += static_cast<char16_t>(c >= u'a' && c <= u'z' ? c - 32 : c);
            total += out[0];
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_HandText)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
