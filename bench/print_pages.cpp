// A 1,000-page report printed through the print job (layout for the printer
// page, page loop, painting, the platform's PDF or PostScript printer), in
// paired passes against the same pages drawn directly with cairo and pango
// into a surface of the same kind: on each Letter page at 600 dpi a title, 50
// rows of two columns (the engine's own item texts, at the rows' laid-out
// positions) and the page footer.  Before the clock starts both documents'
// text is read back page by page (pdftotext, or Ghostscript's txtwrite for
// PostScript) and compared.  The counters give the medians per pass, the
// median ratio, the load and each document's size.

// The platform types come first: glib's TRUE and FALSE macros must not meet
// their declarations.
// clang-format off
#include "bench/engine_main.h"
#include "platform/base/types.h"
// clang-format on

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <benchmark/benchmark.h>
#include <cairo-pdf.h>
#include <cairo-ps.h>
#include <pango/pangocairo.h>
#include <unistd.h>

#include "bench/paired_passes.h"
#include "engine/api/report_requests.h"
#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/data/item_text.h"
#include "engine/data/row_buffer.h"
#include "engine/print/print_job.h"
#include "platform/base/utf.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPages = 1000;
constexpr int kRowsPerPage = 50;  // on the PDF printer's whole Letter page
// The PostScript printer's unprintable border, in points.
constexpr double kPostScriptBorder = 18;

std::u16string u16(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// The scratch folder, with the printer settings the run uses; removed when
// the program ends.
struct Scratch {
    fs::path dir;
    Scratch() : dir(fs::temp_directory_path() / ("vx-bench-print-" + std::to_string(getpid())))
    {
        fs::create_directories(dir);
        setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
        setenv("VX_WININI", (dir / "win.ini").c_str(), 1);
        setenv("VX_PRINT_DIR", (dir / "printed").c_str(), 1);
    }
    ~Scratch()
    {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
};

fs::path scratch()
{
    static const Scratch folder;
    return folder.dir;
}

// The default printer: the platform's PDF writer, or its PostScript writer.
void choosePrinter(bool postScript)
{
    FILE* ini = std::fopen((scratch() / "win.ini").c_str(), "w");
    if (!ini)
        return;
    std::fprintf(ini, "[windows]\ndevice=%s\n",
        postScript ? "PostScript Writer,winspool,PS:" : "PDF Writer,winspool,PDF:");
    std::fclose(ini);
}

// The report: header 24, detail 20 and footer 24 pixels at 96 dpi; the
// detail area of a Letter page holds 50 rows.
std::u16string source(const std::string& output)
{
    std::string s = "release 11;\nreportflow(units=1 processing=0 print.filename=\"" + output +
        "\")\nheader(height=24)\nsummary(height=0)\nfooter(height=24)\ndetail(height=20)\n"
        "table(column=(type=long name=id dbname=\"id\") column=(type=char(40) name=name "
        "dbname=\"name\"))\n"
        "text(band=header text=\"Title\" x=\"40\" y=\"4\" height=\"16\" width=\"200\" name=t "
        "font.face=\"Arial\" font.height=\"-10\")\n"
        "column(band=detail id=1 alignment=\"1\" x=\"4\" y=\"2\" height=\"16\" width=\"60\" "
        "format=\"[general]\" name=id font.face=\"Arial\" font.height=\"-10\")\n"
        "column(band=detail id=2 x=\"70\" y=\"2\" height=\"16\" width=\"300\" "
        "format=\"[general]\" name=name font.face=\"Arial\" font.height=\"-10\")\n"
        "compute(band=footer expression=\"'Page ' + page() + ' of ' + pagecount()\" x=\"40\" "
        "y=\"4\" height=\"16\" width=\"200\" format=\"[general]\" name=pg font.face=\"Arial\" "
        "font.height=\"-10\")\ndata(";
    for (int i = 1; i <= kPages * kRowsPerPage; ++i)
        s += std::to_string(i) + ", \"Customer number " + std::to_string(i) + "\", ";
    s += ")\n";
    return u16(s);
}

RFReportRecord* report(const std::string& output)
{
    WCHAR error[256] = {};
    RFReportRecord* r = rfCompile(source(output).c_str(), error, nullptr, RF_COMPILE_TRUSTED);
    if (!r)
        return nullptr;
    RFWindowlessSetup setup{r, nullptr};
    rfPrepareWindowless(&setup);
    return r;
}

double fileSize(const fs::path& p)
{
    std::error_code ignored;
    return static_cast<double>(fs::file_size(p, ignored));
}

// The rows' texts as the report gives them, read once.
std::vector<std::pair<std::string, std::string>> rowTexts(RFReportRecord* r)
{
    std::vector<std::pair<std::string, std::string>> rows;
    const int32_t count = r->table->primary->Count();
    for (int32_t row = 0; row < count; ++row) {
        std::pair<std::string, std::string> texts;
        for (int32_t column = 1; column <= 2; ++column) {
            WCHAR* t = rfGetItemIsoText(r, row, column);
            (column == 1 ? texts.first : texts.second) = t ? utf16ToUtf8(t) : "";
            memFree(r->context, t);
        }
        rows.push_back(std::move(texts));
    }
    return rows;
}

// The same pages drawn directly into a cairo surface of the document's kind,
// `rowsPerPage` rows a page (fewer inside the PostScript printer's border).
void drawDirect(const fs::path& out, bool postScript,
    const std::vector<std::pair<std::string, std::string>>& rows, int rowsPerPage)
{
    // Device pixels at 600 dpi; the report's 96-dpi pixels are 6.25 of them.
    constexpr double kScale = 72.0 / 600, kPixel = 600.0 / 96;
    constexpr double kLetterWidth = 612, kLetterHeight = 792;
    cairo_surface_t* surface = postScript
        ? cairo_ps_surface_create(out.c_str(), kLetterWidth, kLetterHeight)
        : cairo_pdf_surface_create(out.c_str(), kLetterWidth, kLetterHeight);
    cairo_t* cr = cairo_create(surface);
    if (postScript)
        cairo_translate(cr, kPostScriptBorder, kPostScriptBorder);
    cairo_scale(cr, kScale, kScale);
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* d = pango_font_description_from_string("Arial");
    // The controls' 10-point Arial at 600 dpi.
    pango_font_description_set_absolute_size(d, 10 * 600.0 / 72 * PANGO_SCALE);
    pango_layout_set_font_description(layout, d);
    pango_font_description_free(d);
    // Each text clipped to its control's box, as the controls are.
    auto text = [&](const std::string& s, double x, double y, double w, bool right) {
        pango_layout_set_text(layout, s.data(), static_cast<int>(s.size()));
        int tw = 0, th = 0;
        pango_layout_get_pixel_size(layout, &tw, &th);
        cairo_save(cr);
        cairo_rectangle(cr, x, y, w, 16 * kPixel);
        cairo_clip(cr);
        cairo_move_to(cr, right ? x + w - tw : x, y);
        pango_cairo_show_layout(cr, layout);
        cairo_restore(cr);
    };
    const size_t count = rows.size(), perPage = static_cast<size_t>(rowsPerPage);
    const size_t pages = (count + perPage - 1) / perPage;
    for (size_t page = 0; page < pages; ++page) {
        cairo_set_source_rgb(cr, 0, 0, 0);
        text("Title", 40 * kPixel, 4 * kPixel, 200 * kPixel, false);
        for (size_t i = 0; i < perPage && page * perPage + i < count; ++i) {
            const auto& row = rows[page * perPage + i];
            const double y = (25 + static_cast<double>(i) * 20 + 2) * kPixel;
            text(row.first, 4 * kPixel, y, 60 * kPixel, true);
            text(row.second, 70 * kPixel, y, 300 * kPixel, false);
        }
        text("Page " + std::to_string(page + 1) + " of " + std::to_string(pages), 40 * kPixel,
            (25 + rowsPerPage * 20 + 4) * kPixel, 200 * kPixel, false);
        cairo_show_page(cr);
    }
    g_object_unref(layout);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
}

// A file's bytes (none when it cannot be read).
std::string fileBytes(const fs::path& path)
{
    std::string bytes;
    if (FILE* in = std::fopen(path.c_str(), "rb")) {
        char buffer[1 << 16];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;)
            bytes.append(buffer, n);
        std::fclose(in);
    }
    return bytes;
}

// The words of a text, joined by one space.
std::string wordsOf(std::string_view text)
{
    std::string words;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
            ++i;
        const size_t start = i;
        while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i])))
            ++i;
        if (i > start)
            words.append(words.empty() ? "" : " ").append(text.substr(start, i - start));
    }
    return words;
}

// A document's text, page by page, each page's words joined by one space:
// pdftotext's pages (ended by form feeds), or one file a page from
// Ghostscript's text device.
std::vector<std::string> pageWords(const fs::path& document, bool postScript)
{
    const fs::path folder = document.string() + ".text";
    fs::create_directories(folder);
    const std::string command = postScript
        ? "gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=txtwrite -sOutputFile='" + folder.string() +
            "/%d.txt' '" + document.string() + "' >/dev/null 2>&1"
        : "pdftotext '" + document.string() + "' '" + folder.string() + "/all.txt' >/dev/null 2>&1";
    std::vector<std::string> pages;
    if (std::system(command.c_str()) == 0) {
        if (postScript) {
            for (int page = 1; fs::exists(folder / (std::to_string(page) + ".txt")); ++page)
                pages.push_back(wordsOf(fileBytes(folder / (std::to_string(page) + ".txt"))));
        } else {
            const std::string all = fileBytes(folder / "all.txt");
            const std::string_view text(all);
            size_t start = 0;
            for (size_t end; (end = text.find('\f', start)) != std::string_view::npos;
                 start = end + 1)
                pages.push_back(wordsOf(text.substr(start, end - start)));
        }
    }
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return pages;
}

// Paired passes: the print job and the direct drawing of the same pages,
// their documents' text compared first.
void printPaired(benchmark::State& state, bool postScript)
{
    choosePrinter(postScript);
    const char* extension = postScript ? ".ps" : ".pdf";
    const fs::path jobOut = scratch() / (std::string("job") + extension);
    const fs::path directOut = scratch() / (std::string("direct") + extension);
    RFReportRecord* r = report(jobOut.string());
    if (!r) {
        state.SkipWithError("the report does not compile");
        return;
    }
    const auto rows = rowTexts(r);
    bool printed = rfPrintReport(r, 0, nullptr, 0) == 0;
    const auto jobPages = pageWords(jobOut, postScript);
    // The rows a page holds on this printer: the first page's ("Customer
    // number N" once a row).
    int rowsPerPage = 0;
    for (size_t at = 0;
         !jobPages.empty() && (at = jobPages.front().find("Customer", at)) != std::string::npos;
         ++at)
        ++rowsPerPage;
    if (!printed || rowsPerPage == 0) {
        state.SkipWithError("the job printed no rows");
        rfDestroyReport(r);
        return;
    }
    drawDirect(directOut, postScript, rows, rowsPerPage);
    const auto directPages = pageWords(directOut, postScript);
    if (jobPages != directPages) {
        state.SkipWithError("the printed pages' text differs from the direct drawing's");
        rfDestroyReport(r);
        return;
    }
    benchPaired(
        state, [&] { drawDirect(directOut, postScript, rows, rowsPerPage); },
        [&] { printed = rfPrintReport(r, 0, nullptr, 0) == 0 && printed; }, "direct_ms", "job_ms");
    if (!printed)
        state.SkipWithError("the job failed");
    state.counters["pages"] = static_cast<double>(jobPages.size());
    state.counters["job_bytes"] = fileSize(jobOut);
    state.counters["direct_bytes"] = fileSize(directOut);
    rfDestroyReport(r);
}

void BM_PrintPdf(benchmark::State& state) { printPaired(state, false); }
BENCHMARK(BM_PrintPdf)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PrintPostScript(benchmark::State& state) { printPaired(state, true); }
BENCHMARK(BM_PrintPostScript)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) { return benchEngineMain(argc, argv); }
