// One screen of a report painted into a 1000 x 1000 memory bitmap: about 50
// detail rows of 8 columns of formatted text in boxes, a header with a rule
// and the columns' titles, a group trailer with a sum every 10 rows; in paired
// passes against the same strings, boxes, rule and fills drawn directly with
// cairo and pango (the drawing layer's font features: no kerning, no
// ligatures) into an image of the same size.  The report is laid out once.
// Two regimes: a new screen on every pass (the report scrolled a screen on,
// the direct side laying out that screen's texts: neither side can keep a
// layout), and the same screen again (a repaint: the painter formats its
// items again and the layer keeps its laid-out texts, the direct side keeps a
// layout per cell made before the clock).  Before timing, both sides' first
// screens are compared cell by cell: the dark pixels inside each cell's box
// agree to within a fifth.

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
#include "bench/paired_passes.h"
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
constexpr int kScreenRows = 50;  // a screen's rows, about
constexpr int kScreens = 32;     // the screens the fresh regime scrolls through
constexpr int kRows = kScreenRows * (kScreens + 1);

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

// What the report shows on its screen from row `firstRow`, taken from the
// report: each text with its box and alignment.
struct Cell {
    std::string utf8;
    RECT box;
    bool right;
    bool bold;
    bool boxed;
};

std::vector<Cell> cellsOf(RFReportRecord* r, int32_t firstRow)
{
    rfScrollWindowless(r, firstRow);
    std::vector<Cell> cells;
    const int detailTop = r->detail->area.top - r->vScrollPosition;
    for (int i = 0; i < 8; ++i) {
        const int x = 10 + i * 120;
        cells.push_back(
            {"Column " + std::to_string(i + 1), RECT{x, 6, x + 110, 22}, i % 2 == 1, true, false});
    }
    RFTableRecord* table = r->table;
    const RFOutputState* output = r->output;
    for (int32_t row = output->firstVisibleRow; row <= output->lastVisibleRow; ++row) {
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
    // Only what lies on the screen is drawn and compared.
    std::erase_if(cells, [](const Cell& c) { return c.box.top >= kHeight; });
    return cells;
}

// The darkness that counts as ink: a channel sum below this.
constexpr int kDarkSum = 3 * 128;

// The painter's side: the report laid out once for the screen, painted into
// a memory bitmap.
class PainterSide {
public:
    explicit PainterSide(RFReportRecord* r) : r_(r), surface_(kWidth, kHeight)
    {
        ready_ = r && rfPaintWindowless(r, surface_.dc, kWidth, kHeight, 0);
    }
    bool ready() const { return ready_; }
    void scroll(int32_t firstRow) { rfScrollWindowless(r_, firstRow); }
    void paint()
    {
        RECT all{0, 0, kWidth, kHeight};
        FillRect(surface_.dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        RFPaintContext context = rfPaintContextFor(surface_.dc);
        rfPaintReport(r_->object, &context);
        SelectClipRgn(surface_.dc, nullptr);  // the painter leaves its last clip
    }
    int ink(const RECT& box) const
    {
        int dark = 0;
        for (int y = box.top; y < box.bottom; ++y)
            for (int x = box.left; x < box.right; ++x) {
                const COLORREF c = GetPixel(surface_.dc, x, y);
                dark += GetRValue(c) + GetGValue(c) + GetBValue(c) < kDarkSum;
            }
        return dark;
    }

private:
    RFReportRecord* r_;
    MemorySurface surface_;
    bool ready_ = false;
};

// The direct side: an image surface, one layout per weight for fresh texts
// and one layout per cell for kept ones.
class DirectSide {
public:
    DirectSide()
    {
        cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
        for (int bold = 0; bold < 2; ++bold) {
            PangoFontDescription* d = pango_font_description_new();
            pango_font_description_set_family(d, "Liberation Sans");
            pango_font_description_set_weight(d, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
            pango_font_description_set_absolute_size(d, 13 * PANGO_SCALE);
            descriptions_[bold] = d;
            layouts_[bold] = makeLayout(bold);
        }
    }
    ~DirectSide()
    {
        for (PangoLayout* l : kept_)
            g_object_unref(l);
        for (int bold = 0; bold < 2; ++bold) {
            g_object_unref(layouts_[bold]);
            pango_font_description_free(descriptions_[bold]);
        }
        pango_attr_list_unref(features_);
        g_object_unref(ctx_);
        g_object_unref(map_);
        cairo_destroy(cr_);
        cairo_surface_destroy(surface_);
    }
    DirectSide(const DirectSide&) = delete;
    DirectSide& operator=(const DirectSide&) = delete;

    // One layout per cell, laid out now, for the repaints.
    void keep(const std::vector<Cell>& cells)
    {
        for (const Cell& c : cells) {
            PangoLayout* l = makeLayout(c.bold);
            pango_layout_set_text(l, c.utf8.data(), static_cast<int>(c.utf8.size()));
            int tw = 0, th = 0;
            pango_layout_get_pixel_size(l, &tw, &th);
            kept_.push_back(l);
        }
    }
    void draw(const std::vector<Cell>& cells, bool kept)
    {
        cairo_set_source_rgb(cr_, 1, 1, 1);
        cairo_paint(cr_);
        cairo_set_source_rgb(cr_, 240 / 255.0, 240 / 255.0, 240 / 255.0);
        cairo_rectangle(cr_, 0, 0, kWidth, 30);
        cairo_fill(cr_);
        cairo_set_source_rgb(cr_, 0, 0, 0);
        cairo_set_line_width(cr_, 1);
        cairo_move_to(cr_, 0.5, 28.5);
        cairo_line_to(cr_, 980.5, 28.5);
        cairo_stroke(cr_);
        for (size_t i = 0; i < cells.size(); ++i) {
            const Cell& c = cells[i];
            const int w = c.box.right - c.box.left, h = c.box.bottom - c.box.top;
            if (c.boxed) {
                cairo_rectangle(cr_, c.box.left - 0.5, c.box.top - 0.5, w + 1, h + 1);
                cairo_stroke(cr_);
            }
            PangoLayout* l = kept ? kept_[i] : layouts_[c.bold ? 1 : 0];
            if (!kept)
                pango_layout_set_text(l, c.utf8.data(), static_cast<int>(c.utf8.size()));
            int tw = 0, th = 0;
            pango_layout_get_pixel_size(l, &tw, &th);
            cairo_save(cr_);
            cairo_rectangle(cr_, c.box.left, c.box.top, w, h);
            cairo_clip(cr_);
            cairo_move_to(cr_, c.right ? c.box.right - tw : c.box.left, c.box.top);
            pango_cairo_show_layout(cr_, l);
            cairo_restore(cr_);
        }
    }
    int ink(const RECT& box)
    {
        cairo_surface_flush(surface_);
        const unsigned char* data = cairo_image_surface_get_data(surface_);
        const int stride = cairo_image_surface_get_stride(surface_);
        int dark = 0;
        for (int y = box.top; y < box.bottom; ++y)
            for (int x = box.left; x < box.right; ++x) {
                const unsigned char* p = data + y * stride + x * 4;
                dark += p[0] + p[1] + p[2] < kDarkSum;
            }
        return dark;
    }

private:
    PangoLayout* makeLayout(bool bold)
    {
        PangoLayout* l = pango_layout_new(ctx_);
        pango_layout_set_font_description(l, descriptions_[bold ? 1 : 0]);
        pango_layout_set_attributes(l, features_);
        return l;
    }

    cairo_surface_t* surface_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
    cairo_t* cr_ = cairo_create(surface_);
    PangoFontMap* map_ = pango_cairo_font_map_new();
    PangoContext* ctx_ = pango_font_map_create_context(map_);
    PangoAttrList* features_ = [] {
        PangoAttrList* list = pango_attr_list_new();
        pango_attr_list_insert(
            list, pango_attr_font_features_new("kern 0, liga 0, clig 0, calt 0"));
        return list;
    }();
    PangoFontDescription* descriptions_[2]{};
    PangoLayout* layouts_[2]{};
    std::vector<PangoLayout*> kept_;
};

// Whether both sides drew the same texts in the same cells: each cell's dark
// pixels (inside the screen, and inside the box's border) agree to within a
// fifth and a few pixels of rounding.
bool sameCells(const PainterSide& painter, DirectSide& direct, const std::vector<Cell>& cells)
{
    constexpr int kSlack = 4, kShare = 5;
    for (const Cell& c : cells) {
        const RECT box{c.box.left + 1, c.box.top + 1, std::min<LONG>(c.box.right - 1, kWidth),
            std::min<LONG>(c.box.bottom - 1, kHeight)};
        const int a = painter.ink(box), b = direct.ink(box);
        if (std::abs(a - b) > kSlack + std::max(a, b) / kShare)
            return false;
    }
    return true;
}

// The first row of each screen the fresh regime shows.
int32_t screenRow(size_t screen) { return static_cast<int32_t>(screen % kScreens) * kScreenRows; }

void BM_NewScreens(benchmark::State& state)
{
    RFReportRecord* r = report();
    PainterSide painter(r);
    if (!painter.ready()) {
        state.SkipWithError("the report cannot be painted");
        return;
    }
    std::vector<std::vector<Cell>> screens;
    for (size_t screen = 0; screen < kScreens; ++screen)
        screens.push_back(cellsOf(r, screenRow(screen)));
    DirectSide direct;
    painter.scroll(0);
    painter.paint();
    direct.draw(screens[0], false);
    if (!sameCells(painter, direct, screens[0])) {
        state.SkipWithError("the painted screen differs from the direct one");
        return;
    }
    size_t painterScreen = 1, directScreen = 1;
    benchPairedPrepared(
        state, [] {}, [&] { direct.draw(screens[directScreen++ % kScreens], false); },
        [&] { painter.scroll(screenRow(painterScreen++)); }, [&] { painter.paint(); }, "direct_ms",
        "painter_ms");
    state.counters["cells"] = static_cast<double>(screens[0].size());
}
BENCHMARK(BM_NewScreens)->Unit(benchmark::kMillisecond)->Iterations(kScreens - 1);

void BM_SameScreen(benchmark::State& state)
{
    RFReportRecord* r = report();
    PainterSide painter(r);
    if (!painter.ready()) {
        state.SkipWithError("the report cannot be painted");
        return;
    }
    const std::vector<Cell> cells = cellsOf(r, 0);
    DirectSide direct;
    direct.keep(cells);
    painter.scroll(0);
    painter.paint();
    direct.draw(cells, true);
    if (!sameCells(painter, direct, cells)) {
        state.SkipWithError("the painted screen differs from the direct one");
        return;
    }
    painter.paint();  // the second sight keeps the layer's layouts
    benchPaired(
        state, [&] { direct.draw(cells, true); }, [&] { painter.paint(); }, "direct_ms",
        "painter_ms");
    state.counters["cells"] = static_cast<double>(cells.size());
}
BENCHMARK(BM_SameScreen)->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace

int main(int argc, char** argv) { return benchEngineMain(argc, argv); }
