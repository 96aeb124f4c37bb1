// The report source front end on a generated report of about 1 MB (1,000
// columns, 3,000 controls with expression attributes, 10 groups): compile
// and write-back speed, each beside the lexer alone over the same text;
// Describe of one control attribute; 10,000 "c_N.x=..." Modify statements in
// one request; the memory the compiled report holds above the process's
// baseline.  Speeds count source bytes as the text is stored in a file
// (UTF-8: one byte per character of the all-ASCII report).

#include <string>

#include <benchmark/benchmark.h>

#include "bench/engine_main.h"
#include "bench/generated_report.h"
#include "bench/resident_memory.h"
#include "engine/api/report_requests.h"
#include "engine/base/lexer.h"
#include "engine/base/report_record.h"
#include "engine/model/definition_classes.h"
#include "runtime/memory/mem_context.h"

namespace {

std::u16string widen(const std::string& s) { return std::u16string(s.begin(), s.end()); }

std::string narrow(const WCHAR* s)
{
    std::string out;
    for (; *s; ++s)
        out += *s < 0x80 ? static_cast<char>(*s) : '?';
    return out;
}

const std::u16string& generatedReport() { return rfBenchGeneratedReport(); }

int64_t sourceBytes(const std::u16string& text) { return static_cast<int64_t>(text.size()); }

// The compiled generated report; a compile error stops the benchmark with
// the engine's message.
RFReportRecord* compileReport(benchmark::State& state)
{
    WCHAR error[256] = {};
    RFReportRecord* r = rfCompile(generatedReport().c_str(), error, nullptr, RF_COMPILE_TRUSTED);
    if (!r)
        state.SkipWithError(("the generated report does not compile: " + narrow(error)).c_str());
    return r;
}

// A report with one control of each kind of the generated one.
const WCHAR kSmallReport[] =
    u"release 11;\r\nreportflow(units=1)\r\ndetail(height=20)\r\n"
    u"table(column=(type=number name=a dbname=\"a\"))\r\n"
    u"group(level=1 header.height=20 trailer.height=20 by=(\"a\"))\r\n"
    u"column(band=detail id=1 x=\"0\" y=\"2\" height=\"16\" width=\"90\" "
    u"color=\"0\tif(a > 0, 0, 255)\" name=a font.face=\"Arial\")\r\n"
    u"compute(band=trailer.1 expression=\"sum(a for group 1) * 2\" x=\"0\" y=\"2\" "
    u"height=\"16\" width=\"90\" name=s font.face=\"Arial\")\r\n";

// Runs first, so that no earlier compile has grown the process: the
// resident memory a compiled report adds, and its memory context's share.
// The baseline is the process with the engine's tables made, by a compile
// of a small report.
void BM_CompiledReportMemory(benchmark::State& state)
{
    const std::u16string& text = generatedReport();
    WCHAR error[256] = {};
    RFReportRecord* small = rfCompile(kSmallReport, error, nullptr, RF_COMPILE_TRUSTED);
    if (!small) {
        state.SkipWithError(("the small report does not compile: " + narrow(error)).c_str());
        return;
    }
    rfDestroyReport(small);
    size_t added = 0;
    MemStats stats{};
    for (auto _ : state) {
        size_t baseline = rfBenchResidentBytes();
        RFReportRecord* r = compileReport(state);
        if (!r)
            return;
        added = rfBenchResidentBytes() - baseline;
        memContextStats(r->context, &stats);
        rfDestroyReport(r);
    }
    state.counters["above_baseline_MB"] = static_cast<double>(added) / 1e6;
    state.counters["context_MB"] = static_cast<double>(stats.total) / 1e6;
    state.counters["source_MB"] = static_cast<double>(sourceBytes(text)) / 1e6;
}
BENCHMARK(BM_CompiledReportMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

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
    state.SetBytesProcessed(state.iterations() * sourceBytes(text));
}
BENCHMARK(BM_LexerAlone)->Unit(benchmark::kMillisecond);

void BM_CompileGenerated(benchmark::State& state)
{
    const std::u16string& text = generatedReport();
    for (auto _ : state) {
        RFReportRecord* r = compileReport(state);
        if (!r)
            return;
        rfDestroyReport(r);
    }
    state.SetBytesProcessed(state.iterations() * sourceBytes(text));
}
BENCHMARK(BM_CompileGenerated)->Unit(benchmark::kMillisecond);

// The written-back source, counted the same way as the compiled one.
void BM_WriteGenerated(benchmark::State& state)
{
    RFReportRecord* r = compileReport(state);
    if (!r)
        return;
    WCHAR* first = Get_Describe(r, u"reportflow.syntax");
    auto bytes = static_cast<int64_t>(std::char_traits<char16_t>::length(first));
    memFree(r->context, first);
    for (auto _ : state) {
        WCHAR* text = Get_Describe(r, u"reportflow.syntax");
        benchmark::DoNotOptimize(text);
        memFree(r->context, text);
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["written_MB"] = static_cast<double>(bytes) / 1e6;
    rfDestroyReport(r);
}
BENCHMARK(BM_WriteGenerated)->Unit(benchmark::kMillisecond);

// A control attribute, the control found by its name; and a report
// attribute beside it.
void describeOne(benchmark::State& state, const WCHAR* request)
{
    RFReportRecord* r = compileReport(state);
    if (!r)
        return;
    for (auto _ : state) {
        WCHAR* text = Get_Describe(r, request);
        benchmark::DoNotOptimize(text);
        memFree(r->context, text);
    }
    rfDestroyReport(r);
}

void BM_DescribeControlAttribute(benchmark::State& state) { describeOne(state, u"e_2999.x"); }
BENCHMARK(BM_DescribeControlAttribute)->Unit(benchmark::kMicrosecond);

void BM_DescribeReportAttribute(benchmark::State& state)
{
    describeOne(state, u"reportflow.color");
}
BENCHMARK(BM_DescribeReportAttribute)->Unit(benchmark::kMicrosecond);

// 10,000 statements in one Modify request; a failing statement stops the
// benchmark with the engine's message.
void modifyMany(benchmark::State& state, const std::u16string& request)
{
    RFReportRecord* r = compileReport(state);
    if (!r)
        return;
    for (auto _ : state) {
        if (WCHAR* error = rfModify(r->object, request.c_str())) {
            state.SkipWithError(("the Modify request failed: " + narrow(error)).c_str());
            memFree(r->context, error);
            break;
        }
    }
    rfDestroyReport(r);
}

void BM_ModifyTenThousandControls(benchmark::State& state)
{
    std::u16string request;
    for (int i = 0; i < 10000; ++i)
        request +=
            u"c_" + widen(std::to_string(i % 1000 + 1)) + u".x=" + widen(std::to_string(i)) + u" ";
    modifyMany(state, request);
}
BENCHMARK(BM_ModifyTenThousandControls)->Unit(benchmark::kMillisecond);

void BM_ModifyTenThousandSettings(benchmark::State& state)
{
    std::u16string request;
    for (int i = 0; i < 10000; ++i)
        request += u"reportflow.color=" + widen(std::to_string(i)) + u" ";
    modifyMany(state, request);
}
BENCHMARK(BM_ModifyTenThousandSettings)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return benchEngineMain(argc, argv); }
