// The report source front end on a generated report of about 1 MB (1,000
// columns, 3,000 controls with expression attributes, 10 groups): compile
// and write-back speed, each beside the lexer alone over the same text;
// Describe of one control attribute; 10,000 Modify statements in one
// request; the memory the compiled report holds.  Until every clause of the
// generated report has its class, the benchmarks that need the whole report
// report that they were skipped; the report-wide ones run on the settings.

#include <string>

#include <benchmark/benchmark.h>

#include "bench/generated_report.h"
#include "engine/model/definition_classes.h"
#include "engine/model/lexer.h"
#include "engine/model/report_record.h"
#include "engine/window/report_requests.h"
#include "runtime/memory/mem_context.h"

namespace {

std::u16string widen(const std::string& s) { return std::u16string(s.begin(), s.end()); }

const std::u16string& generatedReport() { return rfBenchGeneratedReport(); }

const std::u16string kSettings =
    u"release 11;\nreportflow(color=255 print.copies=2 message.title=\"T\")\n"
    u"table(column=(type=char(10) name=a dbname=\"a\"))\n";

double megabytes(const std::u16string& text)
{
    return static_cast<double>(text.size() * sizeof(char16_t)) / 1e6;
}

void lexAll(const std::u16string& text)
{
    MemContext* ctx = memContextCreate(0);
    RFLexer* lx = rfLexCreate(ctx, nullptr, text.c_str());
    for (int16_t kind = rfLexPeekKind(lx); kind != TK_END && kind != TK_ERROR;
         kind = rfLexPeekKind(lx))
        rfLexSkipToken(lx, -1);
    rfLexFree(lx);
    memContextDestroy(ctx);
}

void BM_LexerAlone(benchmark::State& state)
{
    const std::u16string& text = generatedReport();
    for (auto _ : state)
        lexAll(text);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size() * 2));
    state.counters["MB"] = megabytes(text);
}
BENCHMARK(BM_LexerAlone)->Unit(benchmark::kMillisecond);

RFReportRecord* compileOrSkip(benchmark::State& state, const std::u16string& text)
{
    WCHAR error[256] = {};
    RFReportRecord* r = rfCompile(text.c_str(), error, nullptr, RF_COMPILE_TRUSTED);
    if (!r)
        state.SkipWithError(
            "the generated report does not compile yet (a clause's class is missing)");
    return r;
}

void BM_CompileGenerated(benchmark::State& state)
{
    const std::u16string& text = generatedReport();
    for (auto _ : state) {
        RFReportRecord* r = compileOrSkip(state, text);
        if (!r)
            break;
        rfDestroyReport(r);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size() * 2));
}
BENCHMARK(BM_CompileGenerated)->Unit(benchmark::kMillisecond);

void BM_WriteGenerated(benchmark::State& state)
{
    RFReportRecord* r = compileOrSkip(state, generatedReport());
    if (!r)
        return;
    size_t bytes = 0;
    for (auto _ : state) {
        WCHAR* text = Get_Describe(r, u"reportflow.syntax");
        bytes = std::char_traits<char16_t>::length(text) * 2;
        memFree(r->context, text);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    MemStats stats{};
    memContextStats(r->context, &stats);
    state.counters["report_MB"] = static_cast<double>(stats.total) / 1e6;
    rfDestroyReport(r);
}
BENCHMARK(BM_WriteGenerated)->Unit(benchmark::kMillisecond);

void BM_DescribeControlAttribute(benchmark::State& state)
{
    RFReportRecord* r = compileOrSkip(state, generatedReport());
    if (!r)
        return;
    for (auto _ : state) {
        WCHAR* text = Get_Describe(r, u"e_2999.x");
        memFree(r->context, text);
    }
    rfDestroyReport(r);
}
BENCHMARK(BM_DescribeControlAttribute)->Unit(benchmark::kMicrosecond);

void BM_ModifyTenThousandControls(benchmark::State& state)
{
    RFReportRecord* r = compileOrSkip(state, generatedReport());
    if (!r)
        return;
    std::u16string request;
    for (int i = 0; i < 10000; ++i)
        request += u"c_" + widen(std::to_string(i % 1000 + 1)) + u"_ctl.x=" +
            widen(std::to_string(i)) + u" ";
    for (auto _ : state) {
        WCHAR* error = rfModify(r->object, request.c_str());
        if (error)
            memFree(r->context, error);
    }
    rfDestroyReport(r);
}
BENCHMARK(BM_ModifyTenThousandControls)->Unit(benchmark::kMillisecond);

// The report-wide requests, which run on the settings alone.
void BM_DescribeReportAttribute(benchmark::State& state)
{
    RFReportRecord* r = compileOrSkip(state, kSettings);
    if (!r)
        return;
    for (auto _ : state) {
        WCHAR* text = Get_Describe(r, u"reportflow.print.copies");
        memFree(r->context, text);
    }
    rfDestroyReport(r);
}
BENCHMARK(BM_DescribeReportAttribute)->Unit(benchmark::kMicrosecond);

void BM_ModifyTenThousandSettings(benchmark::State& state)
{
    RFReportRecord* r = compileOrSkip(state, kSettings);
    if (!r)
        return;
    std::u16string request;
    for (int i = 0; i < 10000; ++i)
        request += u"reportflow.color=" + widen(std::to_string(i)) + u" ";
    for (auto _ : state) {
        WCHAR* error = rfModify(r->object, request.c_str());
        if (error)
            memFree(r->context, error);
    }
    rfDestroyReport(r);
}
BENCHMARK(BM_ModifyTenThousandSettings)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
