// A 1,000-page report printed to PDF through the print job (layout for the
// printer page, page loop, painting, the platform's PDF printer), beside the
// same pages drawn directly with cairo and pango into a PDF surface: on each
// Letter page at 600 dpi a title, 50 rows of two columns (the engine's own
// item texts, at the rows' laid-out positions) and the page footer.  The
// counters give each document's size; the targets are a time and a size at
// most 1.5 times the direct ones.

// The platform types come first: glib's TRUE and FALSE macros must not meet
// their declarations.
// clang-format off
#include "bench/engine_main.h"
#include "platform/base/types.h"
// clang-format on

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <cairo-pdf.h>
#include <pango/pangocairo.h>
#include <unistd.h>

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
constexpr int kRowsPerPage = 50;

std::u16string u16(const std::string& s) { return std::u16string(s.begin(), s.end()); }

fs::path scratch()
{
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("vx-bench-print-" + std::to_string(getpid()));
        fs::create_directories(d);
        setenv("XDG_CONFIG_HOME", d.c_str(), 1);
        setenv("VX_WININI", (d / "win.ini").c_str(), 1);
        setenv("VX_PRINT_DIR", (d / "printed").c_str(), 1);
        return d;
    }();
    return dir;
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

void BM_PrintJob(benchmark::State& state)
{
    const fs::path out = scratch() / "job.pdf";
    RFReportRecord* r = report(out.string());
    if (!r) {
        state.SkipWithError("the report does not compile");
        return;
    }
    for (auto _ : state) {
        if (rfPrintReport(r, 0, nullptr, 0) != 0) {
            state.SkipWithError("the job failed");
            break;
        }
    }
    state.counters["pdf_bytes"] = fileSize(out);
    rfDestroyReport(r);
}
BENCHMARK(BM_PrintJob)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5);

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

void BM_DirectPdf(benchmark::State& state)
{
    const fs::path out = scratch() / "direct.pdf";
    RFReportRecord* r = report(out.string());
    if (!r) {
        state.SkipWithError("the report does not compile");
        return;
    }
    const auto rows = rowTexts(r);
    rfDestroyReport(r);
    // Device pixels at 600 dpi; the report's 96-dpi pixels are 6.25 of them.
    constexpr double kScale = 72.0 / 600, kPixel = 600.0 / 96;
    for (auto _ : state) {
        cairo_surface_t* pdf = cairo_pdf_surface_create(out.c_str(), 612, 792);
        cairo_t* cr = cairo_create(pdf);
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
        for (int page = 0; page < kPages; ++page) {
            cairo_set_source_rgb(cr, 0, 0, 0);
            text("Title", 40 * kPixel, 4 * kPixel, 200 * kPixel, false);
            for (int i = 0; i < kRowsPerPage; ++i) {
                const auto& row = rows[static_cast<size_t>(page * kRowsPerPage + i)];
                const double y = (25 + i * 20 + 2) * kPixel;
                text(row.first, 4 * kPixel, y, 60 * kPixel, true);
                text(row.second, 70 * kPixel, y, 300 * kPixel, false);
            }
            text("Page " + std::to_string(page + 1) + " of " + std::to_string(kPages), 40 * kPixel,
                (25 + kRowsPerPage * 20 + 4) * kPixel, 200 * kPixel, false);
            cairo_show_page(cr);
        }
        g_object_unref(layout);
        cairo_destroy(cr);
        cairo_surface_finish(pdf);
        cairo_surface_destroy(pdf);
    }
    state.counters["pdf_bytes"] = fileSize(out);
}
BENCHMARK(BM_DirectPdf)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) { return benchEngineMain(argc, argv); }
