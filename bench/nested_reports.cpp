// A parent of 10,000 rows whose report control shows a child of 10 rows on
// every row (100,000 child rows), laid out and printed through the print
// job to PDF, in paired passes against one flat report of the same 110,000
// rows (each parent row followed by its ten lines) with the same bands and
// row heights.  Before the clock starts both documents' words are read back
// with pdftotext and compared (the pages break at other rows: the nested
// children stay whole on a page); the counters give the medians per pass,
// the median ratio, the load and each document's pages.

// clang-format off
#include "bench/engine_main.h"
#include "platform/base/types.h"
// clang-format on

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "bench/paired_passes.h"
#include "engine/api/report_requests.h"
#include "engine/base/report_record.h"
#include "engine/layout/report_layout.h"
#include "engine/print/print_job.h"

namespace {

namespace fs = std::filesystem;

constexpr int kParents = 10'000;
constexpr int kLines = 10;

std::u16string u16(const std::string& s) { return std::u16string(s.begin(), s.end()); }

struct Scratch {
    fs::path dir;
    Scratch() : dir(fs::temp_directory_path() / ("vx-bench-nested-" + std::to_string(getpid())))
    {
        fs::create_directories(dir);
        setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
        setenv("VX_WININI", (dir / "win.ini").c_str(), 1);
        setenv("VX_PRINT_DIR", (dir / "printed").c_str(), 1);
        std::ofstream(dir / "win.ini") << "[windows]\ndevice=PDF Writer,winspool,PDF:\n";
    }
    ~Scratch()
    {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
};

const fs::path& scratch()
{
    static const Scratch folder;
    return folder.dir;
}

const char kColumn[] = "column(band=detail id=1 x=\"4\" y=\"1\" width=\"200\" height=\"16\" "
                       "format=\"[general]\" font.face=\"Arial\" font.height=\"-10\")\n";
const char kTable[] = "table(column=(type=char(20) name=t dbname=\"t\"))\n";

std::string head(const std::string& output)
{
    return "release 11;\nreportflow(units=1 print.filename=\"" + output +
        "\")\nheader(height=0)\nsummary(height=0)\nfooter(height=0)\n";
}

// The child: ten lines of its own, the same for every parent row.
fs::path childFile()
{
    const fs::path path = scratch() / "lines.rfs";
    std::string s = head("") + "detail(height=18)\n" + kTable + kColumn + "data(";
    for (int k = 1; k <= kLines; ++k)
        s += "\"line" + std::to_string(k) + "\", ";
    std::ofstream(path) << s << ")\n";
    return path;
}

std::string parentRow(int i) { return "row" + std::to_string(i); }

RFReportRecord* compiled(const std::string& source)
{
    WCHAR error[256] = {};
    RFReportRecord* r = rfCompile(u16(source).c_str(), error, nullptr, RF_COMPILE_TRUSTED);
    if (!r)
        return nullptr;
    RFWindowlessSetup setup{r, nullptr};
    rfPrepareWindowless(&setup);
    return r;
}

RFReportRecord* nestedReport(const fs::path& output)
{
    std::string s = head(output.string()) + "detail(height=18 height.autosize=yes)\n" + kTable +
        kColumn +
        "report(band=detail name=lines x=\"0\" y=\"18\" width=\"300\" height=\"18\" "
        "height.autosize=yes dataobject=\"" +
        childFile().string() + "\")\ndata(";
    for (int i = 1; i <= kParents; ++i)
        s += "\"" + parentRow(i) + "\", ";
    return compiled(s + ")\n");
}

RFReportRecord* flatReport(const fs::path& output)
{
    std::string s = head(output.string()) + "detail(height=18)\n" + kTable + kColumn + "data(";
    for (int i = 1; i <= kParents; ++i) {
        s += "\"" + parentRow(i) + "\", ";
        for (int k = 1; k <= kLines; ++k)
            s += "\"line" + std::to_string(k) + "\", ";
    }
    return compiled(s + ")\n");
}

// The words of a PDF, joined by one space, and its page count (form feeds).
std::string documentWords(const fs::path& pdf, int* pages)
{
    const fs::path text = pdf.string() + ".txt";
    const std::string command =
        "pdftotext '" + pdf.string() + "' '" + text.string() + "' >/dev/null 2>&1";
    std::string words;
    *pages = 0;
    if (std::system(command.c_str()) != 0)
        return words;
    std::ifstream in(text);
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t i = 0;
    while (i < all.size()) {
        while (i < all.size() && std::isspace(static_cast<unsigned char>(all[i]))) {
            *pages += all[i] == '\f';
            ++i;
        }
        const size_t start = i;
        while (i < all.size() && !std::isspace(static_cast<unsigned char>(all[i])))
            ++i;
        if (i > start)
            words.append(words.empty() ? "" : " ").append(all, start, i - start);
    }
    return words;
}

// One pass: the layout for the printer and the print job.
bool print(RFReportRecord* r) { return rfPrintReport(r, 0, nullptr, 0) == 0; }

void BM_NestedAgainstFlat(benchmark::State& state)
{
    const fs::path nestedOut = scratch() / "nested.pdf";
    const fs::path flatOut = scratch() / "flat.pdf";
    RFReportRecord* nested = nestedReport(nestedOut);
    RFReportRecord* flat = flatReport(flatOut);
    if (!nested || !flat) {
        state.SkipWithError("the reports do not compile");
        return;
    }
    bool printed = print(nested) && print(flat);
    int nestedPages = 0, flatPages = 0;
    const std::string nestedWords = documentWords(nestedOut, &nestedPages);
    const std::string flatWords = documentWords(flatOut, &flatPages);
    if (!printed || nestedWords.empty() || nestedWords != flatWords) {
        state.SkipWithError("the nested report's words differ from the flat report's");
    } else {
        benchPaired(
            state, [&] { printed = print(flat) && printed; },
            [&] { printed = print(nested) && printed; }, "flat_ms", "nested_ms");
        if (!printed)
            state.SkipWithError("a print failed");
        state.counters["nested_pages"] = nestedPages;
        state.counters["flat_pages"] = flatPages;
    }
    rfDestroyReport(nested);
    rfDestroyReport(flat);
}
BENCHMARK(BM_NestedAgainstFlat)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) { return benchEngineMain(argc, argv); }
