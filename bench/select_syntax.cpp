// The select syntax's speed beside the report source lexer over texts of the
// same size, in the same run: converting a generated graphic select (50
// tables, 500 columns, 100 joins of which 10 outer, criteria and a nested
// UNION) into SQL, and scanning a generated SQL select of about 100 KB for
// the place of its WHERE clause, the last item of its select list and the
// tables of its FROM clause.  A driver answers the requests as one that
// maps no names and recognises none would.  Speeds count characters as bytes
// (the texts are ASCII).

#include <string>

#include <benchmark/benchmark.h>

#include "bench/engine_main.h"
#include "engine/base/lexer.h"
#include "engine/database/transaction.h"
#include "engine/sql/from_scanner.h"
#include "engine/sql/select_to_sql.h"
#include "engine/sql/sql_scanner.h"
#include "runtime/containers/sh_list.h"
#include "runtime/memory/mem_context.h"

namespace {

// Two generated texts, each built on first use and kept in a static, feed two benchmarks apiece:
// the lexer walks a text token by token as the yardstick, and the converter or the scanner works
// on the same characters. Both sides report the same character count per pass, so their rates
// compare directly. The converter and the scanner reach a driver through the callback in a
// DBITransaction, which answer() plays here. The generators build narrow strings that are widened
// one char to one char16_t, which holds only while the texts stay ASCII.
std::u16string widen(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// Stands in for a driver as the callback of the transaction block. Two requests write their reply
// into memory the block points at; other requests change nothing, and the return is 0 in each
// case.
int32_t answer(DBITransaction* block)
{
    // An empty string in the reply buffer means that the name has no mapping.
    if (block->request == DBI_REQ_MAP_NAME)
        reinterpret_cast<char16_t*>(block->argument2)[0] = 0;
    if (block->request == DBI_REQ_OUTER_JOIN_TEXT) {
        // For this request the statement pointer carries a join record instead of text, hence the
        // casts. Columns a9.key_9 and a10.key_9 give the predicate "a9.key_9 *= a10.key_9".
        auto* r = reinterpret_cast<RFJoinRecord*>(const_cast<char16_t*>(block->statement));
        const std::u16string predicate = std::u16string(r->leftColumn) + u" *= " + r->rightColumn;
        // copy() writes no terminator, so the zero is set by hand on the next line.
        predicate.copy(r->predicate, predicate.size());
        r->predicate[predicate.size()] = 0;
    }
    return 0;
}

// Columns and joins spread over the tables by remainder, so `tables` must not be zero. The fixed
// criteria name a0 and a1, so at least two tables are needed for them to refer to declared
// aliases.
std::string graphicSelect(int tables, int columns, int joins)
{
    std::string text = "VXSELECT(VERSION(400) ";
    for (int t = 0; t < tables; ++t)
        text +=
            "TABLE(NAME='dbo.table_" + std::to_string(t) + "' ALIAS='a" + std::to_string(t) + "') ";
    for (int c = 0; c < columns; ++c)
        text +=
            "COLUMN(NAME='a" + std::to_string(c % tables) + ".column_" + std::to_string(c) + "') ";
    for (int j = 0; j < joins; ++j) {
        // Join j links table j to the next one and wraps at the end: with 50 tables, join 49 links
        // a49.key_49 to a0.key_49.
        const std::string left = "a" + std::to_string(j % tables) + ".key_" + std::to_string(j);
        const std::string right =
            "a" + std::to_string((j + 1) % tables) + ".key_" + std::to_string(j);
        // Joins 9, 19, 29 and so on are outer, which makes 10 of 100; the nested select's 4 joins
        // stay inner.
        text += "JOIN(LEFT='" + left + "' OP='=' RIGHT='" + right + "'" +
            (j % 10 == 9 ? " OUTER1='" + left + "'" : std::string()) + ") ";
    }
    text += "WHERE(EXP1='a0.column_0' OP='>' EXP2='100' LOGIC='and') "
            "WHERE(EXP1='a1.column_1' OP='in' EXP2='1, 2, 3') ";
    return text + ")";
}

const std::u16string& convertedText()
{
    static const std::u16string text = widen(graphicSelect(50, 500, 100) + " UNION(" +
        graphicSelect(5, 50, 4) + ") ORDER(NAME='a0.column_0' ASC=yes)");
    return text;
}

// The text holds things a plain search would trip over: commas inside calls, a slash in a literal
// and a comment opener inside quotes. The scanner has to track parentheses and quotes to find the
// real clauses.
const std::u16string& scannedText()
{
    static const std::u16string text = [] {
        std::string sql = "select distinct ";
        // The size is tested before each append, so the list ends at most one item past 60,000
        // characters. Item 3 is "coalesce(a3.v, 'n/a') as x3", item 4 is "a4.column_4".
        for (int c = 0; sql.size() < 60000; ++c)
            sql += (c ? ", " : "") +
                (c % 7 == 3 ? "coalesce(a" + std::to_string(c % 40) + ".v, 'n/a') as x" +
                            std::to_string(c)
                            : "a" + std::to_string(c % 40) + ".column_" + std::to_string(c));
        sql += " from ";
        for (int t = 0; t < 400; ++t)
            sql += (t ? ", " : "") + std::string("dbo.table_") + std::to_string(t) + " a" +
                std::to_string(t);
        sql += " where a0.column_0 > 1";
        // Repeated criteria pad the text to 100,000 characters, leaving a long WHERE clause after
        // the 400 tables.
        while (sql.size() < 100000)
            sql += " and a1.column_1 <> 'value /* not a comment */'";
        sql += " order by 1";
        return widen(sql);
    }();
    return text;
}

// Each side works in a memory context that lives as long as the benchmark,
// as a report's does.
void lexAll(MemContext* memory, const std::u16string& text)
{
    RFLexer* lx = rfLexCreate(memory, nullptr, text.c_str());
    // Peeking does not consume, so each turn must skip the token it saw. An error token ends the
    // walk as the end token does.
    for (int16_t kind = rfLexPeekKind(lx); kind != TK_END && kind != TK_ERROR;
         kind = rfLexPeekKind(lx))
        rfLexSkipToken(lx, -1);
    rfLexFree(lx);
}

void BM_LexerOverTheGraphicSelect(benchmark::State& state)
{
    MemContext* memory = memContextCreate(0);
    for (auto _ : state)
        lexAll(memory, convertedText());
    memContextDestroy(memory);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(convertedText().size()));
}
BENCHMARK(BM_LexerOverTheGraphicSelect)->Unit(benchmark::kMicrosecond);

void BM_ConvertGraphicSelect(benchmark::State& state)
{
    const std::u16string& text = convertedText();
    MemContext* memory = memContextCreate(0);
    DBITransaction block{};
    block.context = memory;
    block.callback = answer;
    for (auto _ : state) {
        // Reset for each pass and freed at its end, so the context does not gather one SQL text
        // per iteration.
        WCHAR* sql = nullptr;
        rfSelectToSQL(text.c_str(), memory, nullptr, &block, &sql);
        if (block.error == 440)
            state.SkipWithError("the generated select does not convert");
        memFree(memory, sql);
    }
    memContextDestroy(memory);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ConvertGraphicSelect)->Unit(benchmark::kMicrosecond);

void BM_LexerOverTheSqlSelect(benchmark::State& state)
{
    MemContext* memory = memContextCreate(0);
    for (auto _ : state)
        lexAll(memory, scannedText());
    memContextDestroy(memory);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(scannedText().size()));
}
BENCHMARK(BM_LexerOverTheSqlSelect)->Unit(benchmark::kMicrosecond);

void BM_ScanSqlSelect(benchmark::State& state)
{
    const std::u16string& text = scannedText();
    MemContext* memory = memContextCreate(0);
    DBITransaction block{};
    block.context = memory;
    block.callback = answer;
    for (auto _ : state) {
        benchmark::DoNotOptimize(sqlFirstClause(&block, text.c_str()));
        // The list of about 60,000 characters cannot hold 100,000 items, so this number lies past
        // its end and makes the scanner walk the whole list to the last item.
        benchmark::DoNotOptimize(sqlSelectListItem(&block, text.c_str(), 100000));
        ShList* tables = nullptr;
        int32_t alias = 0;
        sqlScanFrom(&block, text.c_str(), &tables, &alias);
        // Must match the number of tables scannedText() generates; change both together.
        if (shListCount(tables) != 400)
            state.SkipWithError("the FROM clause does not read");
        shListFreeAll(tables);
    }
    memContextDestroy(memory);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ScanSqlSelect)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return benchEngineMain(argc, argv); }
