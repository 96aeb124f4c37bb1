// One screen of a report painted into a 1000 x 1000 memory bitmap: 50 detail
// rows of 8 columns of formatted text in boxes, a header with a rule and the
// columns' titles, a group trailer with a sum every 10 rows; beside the same
// strings, boxes, rule and fills drawn directly with cairo and pango into an
// image of the same size.  The report is laid out once; each iteration
// paints it again, formatting its items as a repaint does.

// The platform types come first: glib's TRUE and FALSE macros must not meet
// their declarations.
// clang-format off
#include "bench/engine_main.h"
#include "platform/base/types.h"
// clang-format on

#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <pango/pangocairo.h>

#include "bench/memory_surface.h"
#include "engine/api/report_requests.h"
#include "engine/base/band_record.h"
#include "engine/base/column_record.h"
#include "engine/base/output_state.h"
#include "engine/base/report_record.h"
#include "engine/base/row_record.h"
#include "engine/base/table_record.h"
#include "engine/controls/column_gob.h"
#include "engine/controls/compute_gob.h"
#include "engine/controls/compute_text.h"
#include "engine/data/row_buffer.h"
#include "engine/grouping/group_breaks.h"
#include "engine/model/report_object.h"
#include "engine/paint/paint_context.h"
#include "engine/paint/painter.h"
#include "platform/base/utf.h"
#include "platform/gdi/gdi.h"
#include "tests/support/windowless_paint.h"

namespace {

constexpr int kWidth = 1000, kHeight = 1000;
constexpr int kRows = 50;

std::u16string u16(const std::string& s) { return std::u16string(s.begin(), s.end()); }

std::u16string source()
{
    const char* formats[8] = {
        "[general]", "#,##0.00", "0.000", "yyyy-mm-dd", "[general]", "#,##0", "0", "#,##0.00"};
    std::string s =
        "release 11;\nreportflow(units=1 processing=0 color=16777215)\n"
        "header(height=30 color=\"15790320\")\nsummary(height=0)\nfooter(height=0)\n"
        "detail(height=16)\ntable(column=(type=char(20) name=c1 dbname=\"c1\") "
        "column=(type=number name=c2 dbname=\"c2\") column=(type=number name=c3 dbname=\"c3\") "
        "column=(type=date name=c4 dbname=\"c4\") column=(type=char(10) name=c5 dbname=\"c5\") "
        "column=(type=number name=c6 dbname=\"c6\") column=(type=long name=c7 dbname=\"c7\") "
        "column=(type=decimal(2) name=c8 dbname=\"c8\"))\n"
        "group(level=1 header.height=0 trailer.height=18 by=(\"c5\"))\n"
        "line(band=header x1=\"0\" y1=\"28\" x2=\"980\" y2=\"28\" name=rule pen.style=\"0\" "
        "pen.width=\"1\" pen.color=\"0\")\n";
    for (int i = 0; i < 8; ++i) {
        const std::string n = std::to_string(i + 1), x = std::to_string(10 + i * 120);
        s += "text(band=header alignment=\"" + std::string(i % 2 ? "1" : "0") +
            "\" text=\"Column " + n + "\" border=\"0\" color=\"0\" x=\"" + x +
            "\" y=\"6\" height=\"16\" width=\"110\" font.face=\"Arial\" font.height=\"-10\" "
            "font.weight=\"700\" background.mode=\"1\" background.color=\"536870912\")\n";
        s += "column(band=detail id=" + n + " alignment=\"" + (i % 2 ? "1" : "0") +
            "\" border=\"2\" color=\"0\" x=\"" + x +
            "\" y=\"1\" height=\"14\" width=\"110\" format=\"" + formats[i] + "\" name=c" + n +
            " font.face=\"Arial\" font.height=\"-10\" font.weight=\"400\" background.mode=\"1\" "
            "background.color=\"536870912\")\n";
    }
    s += "compute(band=trailer.1 alignment=\"1\" expression=\"sum(c2 for group 1)\" border=\"0\" "
         "color=\"0\" x=\"130\" y=\"2\" height=\"14\" width=\"110\" format=\"#,##0.00\" name=total "
         "font.face=\"Arial\" font.height=\"-10\" font.weight=\"700\" background.mode=\"1\" "
         "background.color=\"536870912\")\ndata(";
    for (int row = 0; row < kRows; ++row) {
        const std::string r = std::to_string(row);
        s += "\"Item number " + r + "\", " + std::to_string(row * 37.25) + ", " +
            std::to_string(row / 7.0) + ", 2024-03-" + (row % 28 < 9 ? "0" : "") +
            std::to_string(row % 28 + 1) + ", \"region" + std::to_string(row / 10) + "\", " +
            std::to_string(row * 1000) + ", " + r + ", " + std::to_string(row * 3.5) + ",";
    }
    s += ")\n";
    return u16(s);
}

RFReportRecord* report()
{
    static RFReportRecord* made = [] {
        WCHAR error[256] = {};
        RFReportRecord* r = rfCompile(source().c_str(), error, nullptr, RF_COMPILE_TRUSTED);
        if (!r)
            return r;
        RFWindowlessSetup setup{r, nullptr};
        rfPrepareWindowless(&setup);
        return r;
    }();
    return made;
}

void BM_PaintReport(benchmark::State& state)
{
    RFReportRecord* r = report();
    MemorySurface s(kWidth, kHeight);
    if (!r || !rfPaintWindowless(r, s.dc, kWidth, kHeight, 0)) {
        state.SkipWithError("the report cannot be painted");
        return;
    }
    RECT all{0, 0, kWidth, kHeight};
    HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    for (auto _ : state) {
        FillRect(s.dc, &all, white);
        RFPaintContext context = rfPaintContextFor(s.dc);
        rfPaintReport(r->object, &context);
    }
    state.counters["rows"] = r->output->lastVisibleRow - r->output->firstVisibleRow + 1;
}
BENCHMARK(BM_PaintReport)->Unit(benchmark::kMillisecond);

// What the report shows, taken from the report once: each text with its
// box and alignment.
struct Cell {
    std::string utf8;
    RECT box;
    bool right;
    bool bold;
    bool boxed;
};

std::vector<Cell> cellsOf(RFReportRecord* r)
{
    std::vector<Cell> cells;
    const int detailTop = r->detail->area.top;
    for (int i = 0; i < 8; ++i) {
        const int x = 10 + i * 120;
        cells.push_back(
            {"Column " + std::to_string(i + 1), RECT{x, 6, x + 110, 22}, i % 2 == 1, true, false});
    }
    RFTableRecord* table = r->table;
    for (int32_t row = 0; row < table->primary->Count(); ++row) {
        const RFLayoutEntry* e = table->primary->Row(row)->trailer->layouts[table->layoutSlot];
        for (RFObjectRecord* o = r->detail->firstObject; o; o = o->next) {
            RFColumnRecord* c = rfColumnRecord(o);
            const int x = 10 + (c->id - 1) * 120, y = detailTop + e->y + 1;
            r->evaluationRow = row;
            cells.push_back({utf16ToUtf8(rfColumnDisplayText(r, c, row)),
                RECT{x, y, x + 110, y + 14}, c->id % 2 == 0, false, true});
        }
        auto* br = static_cast<RFGroupBreakRecord*>(e->groupBreak);
        if (br && br->ending) {
            RFObjectRecord* o = r->object->FindNamed(u"total")->record;
            r->evaluationRow = row;
            int32_t color = 0;
            char16_t* sum = rfComputeText(r, rfGobRecordAs<RFComputeRecord>(o), &color);
            const int y = detailTop + br->trailerY + 2;
            cells.push_back({utf16ToUtf8(sum), RECT{130, y, 240, y + 14}, true, true, false});
            memFree(r->context, sum);
        }
    }
    return cells;
}

void BM_PaintDirect(benchmark::State& state)
{
    RFReportRecord* r = report();
    MemorySurface s(kWidth, kHeight);
    if (!r || !rfPaintWindowless(r, s.dc, kWidth, kHeight, 0)) {
        state.SkipWithError("the report cannot be painted");
        return;
    }
    const std::vector<Cell> cells = cellsOf(r);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    PangoFontMap* map = pango_cairo_font_map_new();
    PangoContext* ctx = pango_font_map_create_context(map);
    PangoLayout* layouts[2];
    for (int bold = 0; bold < 2; ++bold) {
        layouts[bold] = pango_layout_new(ctx);
        PangoFontDescription* d = pango_font_description_new();
        pango_font_description_set_family(d, "Liberation Sans");
        pango_font_description_set_weight(d, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
        pango_font_description_set_absolute_size(d, 13 * PANGO_SCALE);
        pango_layout_set_font_description(layouts[bold], d);
        pango_font_description_free(d);
    }
    for (auto _ : state) {
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 240 / 255.0, 240 / 255.0, 240 / 255.0);
        cairo_rectangle(cr, 0, 0, kWidth, 30);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_set_line_width(cr, 1);
        cairo_move_to(cr, 0.5, 28.5);
        cairo_line_to(cr, 980.5, 28.5);
        cairo_stroke(cr);
        for (const Cell& c : cells) {
            const int w = c.box.right - c.box.left, h = c.box.bottom - c.box.top;
            if (c.boxed) {
                cairo_rectangle(cr, c.box.left - 0.5, c.box.top - 0.5, w + 1, h + 1);
                cairo_stroke(cr);
            }
            PangoLayout* l = layouts[c.bold ? 1 : 0];
            pango_layout_set_text(l, c.utf8.data(), static_cast<int>(c.utf8.size()));
            int tw = 0, th = 0;
            pango_layout_get_pixel_size(l, &tw, &th);
            cairo_save(cr);
            cairo_rectangle(cr, c.box.left, c.box.top, w, h);
            cairo_clip(cr);
            cairo_move_to(cr, c.right ? c.box.right - tw : c.box.left, c.box.top);
            pango_cairo_show_layout(cr, l);
            cairo_restore(cr);
        }
    }
    state.counters["cells"] = static_cast<double>(cells.size());
    for (PangoLayout* l : layouts)
        g_object_unref(l);
    g_object_unref(ctx);
    g_object_unref(map);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}
BENCHMARK(BM_PaintDirect)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return benchEngineMain(argc, argv); }
