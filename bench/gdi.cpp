// One 1000 x 800 frame of a report-like picture: 2,000 text cells (DrawTextW
// in four fonts, left, centred and right, one in ten wrapped over two lines)
// with grid lines and filled rectangles, drawn into a memory DC through the
// drawing layer, and the same picture drawn directly with cairo and pango.
// The difference is the layer's overhead.

#include "platform/gdi/gdi.h"  // first: glib's TRUE and FALSE macros come later

#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <pango/pangocairo.h>

namespace {

constexpr int kWidth = 1000, kHeight = 800;
constexpr int kColumns = 20, kRows = 100;  // 2,000 cells: 50 rows of 16 pixels, each row twice
constexpr int kCellW = kWidth / kColumns, kCellH = 16;

struct FontSpec {
    const char16_t* face;
    const char* family;
    int height;
    int weight;
};
const FontSpec kFonts[] = {{u"Arial", "Liberation Sans", -11, FW_NORMAL},
    {u"Times New Roman", "Liberation Serif", -12, FW_NORMAL},
    {u"Courier New", "Liberation Mono", -11, FW_NORMAL}, {u"Tahoma", "DejaVu Sans", -11, FW_BOLD}};

struct Cell {
    std::u16string text;
    std::string utf8;
    RECT box;
    int font;
    int align;  // 0 left, 1 centre, 2 right
    bool wrap;
};

std::vector<Cell> makeCells()
{
    std::vector<Cell> cells;
    for (int i = 0; i < kColumns * kRows; ++i) {
        int col = i % kColumns, row = i / kColumns;
        Cell c;
        bool wrap = i % 10 == 0;
        std::string s = wrap ? "Total of " + std::to_string(i * 7) + " items"
                             : (col % 3 == 0 ? "Item " : "") + std::to_string(i * 37 % 10007);
        c.utf8 = s;
        c.text.assign(s.begin(), s.end());
        // Rows of 16 pixels, two cells per row slot at half the height of the frame.
        int y = (row % 50) * kCellH;
        int x = col * kCellW + (row >= 50 ? kCellW / 2 : 0);
        c.box = {x, y, x + kCellW - 2, y + (wrap ? 2 * kCellH : kCellH)};
        c.font = (col + row) % 4;
        c.align = col % 3;
        c.wrap = wrap;
        cells.push_back(std::move(c));
    }
    return cells;
}

void BM_LayerFrame(benchmark::State& state)
{
    std::vector<Cell> cells = makeCells();
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bm = CreateBitmap(kWidth, kHeight, 1, 32, nullptr);
    SelectObject(dc, bm);
    HFONT fonts[4];
    for (int i = 0; i < 4; ++i)
        fonts[i] = CreateFontW(kFonts[i].height, 0, 0, 0, kFonts[i].weight, 0, 0, 0,
            DEFAULT_CHARSET, 0, 0, 0, 0, kFonts[i].face);
    HPEN grid = CreatePen(PS_SOLID, 1, RGB(192, 192, 192));
    HBRUSH shade = CreateSolidBrush(RGB(230, 240, 255));
    RECT all{0, 0, kWidth, kHeight};
    for (auto _ : state) {
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        SelectObject(dc, grid);
        SelectObject(dc, shade);
        for (int r = 0; r < 200; ++r) {
            int x = (r * 53) % (kWidth - 60), y = (r * 97) % (kHeight - 30);
            Rectangle(dc, x, y, x + 60, y + 30);
        }
        for (int x = 0; x <= kWidth; x += kCellW) {
            MoveToEx(dc, x, 0, nullptr);
            LineTo(dc, x, kHeight);
        }
        for (int y = 0; y <= kHeight; y += kCellH) {
            MoveToEx(dc, 0, y, nullptr);
            LineTo(dc, kWidth, y);
        }
        SetBkMode(dc, TRANSPARENT);
        for (const Cell& c : cells) {
            SelectObject(dc, fonts[c.font]);
            UINT align = c.align == 0 ? DT_LEFT : c.align == 1 ? DT_CENTER : DT_RIGHT;
            RECT box = c.box;
            DrawTextW(dc, c.text.c_str(), static_cast<int>(c.text.size()), &box,
                align | (c.wrap ? DT_WORDBREAK : DT_SINGLELINE | DT_VCENTER) | DT_NOPREFIX);
        }
    }
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    SelectObject(dc, GetStockObject(BLACK_PEN));
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    for (HFONT f : fonts)
        DeleteObject(f);
    DeleteObject(grid);
    DeleteObject(shade);
    DeleteDC(dc);
    DeleteObject(bm);
}
BENCHMARK(BM_LayerFrame)->Unit(benchmark::kMillisecond);

void BM_DirectFrame(benchmark::State& state)
{
    std::vector<Cell> cells = makeCells();
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    PangoFontMap* map = pango_cairo_font_map_new();
    PangoContext* ctx = pango_font_map_create_context(map);
    PangoLayout* layouts[4];
    int ascents[4];
    for (int i = 0; i < 4; ++i) {
        layouts[i] = pango_layout_new(ctx);
        PangoFontDescription* d = pango_font_description_new();
        pango_font_description_set_family(d, kFonts[i].family);
        pango_font_description_set_weight(d, static_cast<PangoWeight>(kFonts[i].weight));
        pango_font_description_set_absolute_size(d, -kFonts[i].height * PANGO_SCALE);
        pango_layout_set_font_description(layouts[i], d);
        pango_font_description_free(d);
        pango_layout_set_text(layouts[i], "x", 1);
        ascents[i] = PANGO_PIXELS(pango_layout_get_baseline(layouts[i]));
    }
    for (auto _ : state) {
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_set_line_width(cr, 1);
        for (int r = 0; r < 200; ++r) {
            int x = (r * 53) % (kWidth - 60), y = (r * 97) % (kHeight - 30);
            cairo_rectangle(cr, x + 0.5, y + 0.5, 59, 29);
            cairo_set_source_rgb(cr, 230 / 255.0, 240 / 255.0, 1);
            cairo_fill_preserve(cr);
            cairo_set_source_rgb(cr, 0.75, 0.75, 0.75);
            cairo_stroke(cr);
        }
        for (int x = 0; x <= kWidth; x += kCellW) {
            cairo_move_to(cr, x + 0.5, 0.5);
            cairo_line_to(cr, x + 0.5, kHeight + 0.5);
            cairo_stroke(cr);
        }
        for (int y = 0; y <= kHeight; y += kCellH) {
            cairo_move_to(cr, 0.5, y + 0.5);
            cairo_line_to(cr, kWidth + 0.5, y + 0.5);
            cairo_stroke(cr);
        }
        cairo_set_source_rgb(cr, 0, 0, 0);
        for (const Cell& c : cells) {
            PangoLayout* l = layouts[c.font];
            int w = c.box.right - c.box.left, h = c.box.bottom - c.box.top;
            pango_layout_set_text(l, c.utf8.data(), static_cast<int>(c.utf8.size()));
            pango_layout_set_width(l, c.wrap ? w * PANGO_SCALE : -1);
            pango_layout_set_wrap(l, PANGO_WRAP_WORD);
            pango_layout_set_alignment(l,
                c.align == 0       ? PANGO_ALIGN_LEFT
                    : c.align == 1 ? PANGO_ALIGN_CENTER
                                   : PANGO_ALIGN_RIGHT);
            int tw, th;
            pango_layout_get_pixel_size(l, &tw, &th);
            double x = c.box.left, y = c.box.top;
            if (!c.wrap) {
                x += c.align == 0 ? 0 : c.align == 1 ? (w - tw) / 2 : w - tw;
                y += (h - th) / 2;
            }
            cairo_save(cr);
            cairo_rectangle(cr, c.box.left, c.box.top, w, h);
            cairo_clip(cr);
            cairo_move_to(cr, x, y);
            pango_cairo_show_layout(cr, l);
            cairo_restore(cr);
        }
        (void)ascents;
    }
    for (PangoLayout* l : layouts)
        g_object_unref(l);
    g_object_unref(ctx);
    g_object_unref(map);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}
BENCHMARK(BM_DirectFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
