// One 1000 x 800 frame of a report-like picture: 2,000 text cells (DrawTextW
// in four fonts, left, centred and right, one in ten wrapped over two lines)
// with grid lines and filled rectangles, drawn into a memory DC through the
// drawing layer, and the same picture drawn directly with cairo and pango
// (the layer's font features: no kerning, no ligatures), in paired passes.
// Two regimes: fresh texts on every frame (a scrolled screen: neither side
// can keep a layout), and the same texts again (a repaint: the layer keeps
// its laid-out texts, the direct side one layout per cell made before the
// clock).  Before timing, both sides' frames are compared cell by cell: the
// dark pixels inside each cell's box agree to within a fifth.  The ratio is
// the layer's overhead.

#include "platform/gdi/gdi.h"  // first: glib's TRUE and FALSE macros come later

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <pango/pangocairo.h>

#include "bench/paired_passes.h"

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

// The cells of frame `frame`: each frame's numbers are its own.
std::vector<Cell> makeCells(int frame)
{
    std::vector<Cell> cells;
    for (int i = 0; i < kColumns * kRows; ++i) {
        int col = i % kColumns, row = i / kColumns;
        Cell c;
        bool wrap = i % 10 == 0;
        const int n = i + frame * kColumns * kRows;
        std::string s = wrap ? "Total of " + std::to_string(n * 7) + " items"
                             : (col % 3 == 0 ? "Item " : "") + std::to_string(n * 37 % 100003);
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

// Frames made before the clock: one set of cells per pass for fresh texts.
constexpr int kFrames = 64;

const std::vector<std::vector<Cell>>& frames()
{
    static const std::vector<std::vector<Cell>> made = [] {
        std::vector<std::vector<Cell>> all;
        for (int f = 0; f < kFrames; ++f)
            all.push_back(makeCells(f));
        return all;
    }();
    return made;
}

// The drawing layer's side: a memory DC with the four fonts, the grid's pen
// and the shade's brush.
class LayerSide {
public:
    LayerSide()
    {
        SelectObject(dc_, bitmap_);
        for (int i = 0; i < 4; ++i)
            fonts_[i] = CreateFontW(kFonts[i].height, 0, 0, 0, kFonts[i].weight, 0, 0, 0,
                DEFAULT_CHARSET, 0, 0, 0, 0, kFonts[i].face);
    }
    ~LayerSide()
    {
        SelectObject(dc_, GetStockObject(SYSTEM_FONT));
        SelectObject(dc_, GetStockObject(BLACK_PEN));
        SelectObject(dc_, GetStockObject(WHITE_BRUSH));
        for (HFONT f : fonts_)
            DeleteObject(f);
        DeleteObject(grid_);
        DeleteObject(shade_);
        DeleteDC(dc_);
        DeleteObject(bitmap_);
    }
    LayerSide(const LayerSide&) = delete;
    LayerSide& operator=(const LayerSide&) = delete;

    void draw(const std::vector<Cell>& cells)
    {
        RECT all{0, 0, kWidth, kHeight};
        FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        SelectObject(dc_, grid_);
        SelectObject(dc_, shade_);
        for (int r = 0; r < 200; ++r) {
            int x = (r * 53) % (kWidth - 60), y = (r * 97) % (kHeight - 30);
            Rectangle(dc_, x, y, x + 60, y + 30);
        }
        for (int x = 0; x <= kWidth; x += kCellW) {
            MoveToEx(dc_, x, 0, nullptr);
            LineTo(dc_, x, kHeight);
        }
        for (int y = 0; y <= kHeight; y += kCellH) {
            MoveToEx(dc_, 0, y, nullptr);
            LineTo(dc_, kWidth, y);
        }
        SetBkMode(dc_, TRANSPARENT);
        for (const Cell& c : cells) {
            SelectObject(dc_, fonts_[c.font]);
            UINT align = c.align == 0 ? DT_LEFT : c.align == 1 ? DT_CENTER : DT_RIGHT;
            RECT box = c.box;
            DrawTextW(dc_, c.text.c_str(), static_cast<int>(c.text.size()), &box,
                align | (c.wrap ? DT_WORDBREAK : DT_SINGLELINE | DT_VCENTER) | DT_NOPREFIX);
        }
    }
    // The dark pixels inside a box inside the frame.
    int ink(const RECT& box) const
    {
        int dark = 0;
        for (int y = box.top; y < box.bottom; ++y)
            for (int x = box.left; x < box.right; ++x) {
                const COLORREF c = GetPixel(dc_, x, y);
                dark += GetRValue(c) + GetGValue(c) + GetBValue(c) < kDarkSum;
            }
        return dark;
    }
    static constexpr int kDarkSum = 3 * 128;

private:
    HDC dc_ = CreateCompatibleDC(nullptr);
    HBITMAP bitmap_ = CreateBitmap(kWidth, kHeight, 1, 32, nullptr);
    HFONT fonts_[4]{};
    HPEN grid_ = CreatePen(PS_SOLID, 1, RGB(192, 192, 192));
    HBRUSH shade_ = CreateSolidBrush(RGB(230, 240, 255));
};

// The direct side: an image surface, one layout per font for fresh texts,
// and one layout per cell for kept ones.
class DirectSide {
public:
    DirectSide()
    {
        cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
        for (int i = 0; i < 4; ++i) {
            PangoFontDescription* d = pango_font_description_new();
            pango_font_description_set_family(d, kFonts[i].family);
            pango_font_description_set_weight(d, static_cast<PangoWeight>(kFonts[i].weight));
            pango_font_description_set_absolute_size(d, -kFonts[i].height * PANGO_SCALE);
            descriptions_[i] = d;
            layouts_[i] = makeLayout(i);
        }
    }
    ~DirectSide()
    {
        for (PangoLayout* l : kept_)
            g_object_unref(l);
        for (int i = 0; i < 4; ++i) {
            g_object_unref(layouts_[i]);
            pango_font_description_free(descriptions_[i]);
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
            PangoLayout* l = makeLayout(c.font);
            setText(l, c);
            int tw, th;
            pango_layout_get_pixel_size(l, &tw, &th);
            kept_.push_back(l);
        }
    }
    void draw(const std::vector<Cell>& cells, bool kept)
    {
        cairo_set_source_rgb(cr_, 1, 1, 1);
        cairo_paint(cr_);
        cairo_set_line_width(cr_, 1);
        for (int r = 0; r < 200; ++r) {
            int x = (r * 53) % (kWidth - 60), y = (r * 97) % (kHeight - 30);
            cairo_rectangle(cr_, x + 0.5, y + 0.5, 59, 29);
            cairo_set_source_rgb(cr_, 230 / 255.0, 240 / 255.0, 1);
            cairo_fill_preserve(cr_);
            cairo_set_source_rgb(cr_, 0.75, 0.75, 0.75);
            cairo_stroke(cr_);
        }
        for (int x = 0; x <= kWidth; x += kCellW) {
            cairo_move_to(cr_, x + 0.5, 0.5);
            cairo_line_to(cr_, x + 0.5, kHeight + 0.5);
            cairo_stroke(cr_);
        }
        for (int y = 0; y <= kHeight; y += kCellH) {
            cairo_move_to(cr_, 0.5, y + 0.5);
            cairo_line_to(cr_, kWidth + 0.5, y + 0.5);
            cairo_stroke(cr_);
        }
        cairo_set_source_rgb(cr_, 0, 0, 0);
        for (size_t i = 0; i < cells.size(); ++i) {
            const Cell& c = cells[i];
            PangoLayout* l = kept ? kept_[i] : layouts_[c.font];
            if (!kept)
                setText(l, c);
            int w = c.box.right - c.box.left, h = c.box.bottom - c.box.top;
            int tw, th;
            pango_layout_get_pixel_size(l, &tw, &th);
            double x = c.box.left, y = c.box.top;
            if (!c.wrap) {
                x += c.align == 0 ? 0 : c.align == 1 ? (w - tw) / 2 : w - tw;
                y += (h - th) / 2;
            }
            cairo_save(cr_);
            cairo_rectangle(cr_, c.box.left, c.box.top, w, h);
            cairo_clip(cr_);
            cairo_move_to(cr_, x, y);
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
                dark += p[0] + p[1] + p[2] < LayerSide::kDarkSum;
            }
        return dark;
    }

private:
    PangoLayout* makeLayout(int font)
    {
        PangoLayout* l = pango_layout_new(ctx_);
        pango_layout_set_font_description(l, descriptions_[font]);
        pango_layout_set_attributes(l, features_);
        pango_layout_set_wrap(l, PANGO_WRAP_WORD);
        return l;
    }
    static void setText(PangoLayout* l, const Cell& c)
    {
        pango_layout_set_text(l, c.utf8.data(), static_cast<int>(c.utf8.size()));
        pango_layout_set_width(l, c.wrap ? (c.box.right - c.box.left) * PANGO_SCALE : -1);
        pango_layout_set_alignment(l,
            c.align == 0       ? PANGO_ALIGN_LEFT
                : c.align == 1 ? PANGO_ALIGN_CENTER
                               : PANGO_ALIGN_RIGHT);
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
    PangoFontDescription* descriptions_[4]{};
    PangoLayout* layouts_[4]{};
    std::vector<PangoLayout*> kept_;
};

// Whether both sides drew the same texts in the same cells: each cell's dark
// pixels agree to within a fifth (and a few pixels of rounding) — a wrapped
// cell overlaps the next row's cells, and the layer spaces its lines by the
// font's cell height where pango uses its own.
bool sameCells(LayerSide& layer, DirectSide& direct, const std::vector<Cell>& cells)
{
    constexpr int kSlack = 4, kShare = 5;
    for (const Cell& c : cells) {
        const RECT box{c.box.left, c.box.top, std::min<LONG>(c.box.right, kWidth),
            std::min<LONG>(c.box.bottom, kHeight)};
        const int a = layer.ink(box), b = direct.ink(box);
        if (std::abs(a - b) > kSlack + std::max(a, b) / kShare)
            return false;
    }
    return true;
}

void BM_FreshTexts(benchmark::State& state)
{
    const auto& all = frames();
    LayerSide layer;
    DirectSide direct;
    layer.draw(all[0]);
    direct.draw(all[0], false);
    if (!sameCells(layer, direct, all[0])) {
        state.SkipWithError("the layer's frame differs from the direct one");
        return;
    }
    size_t layerFrame = 1, directFrame = 1;
    benchPaired(
        state, [&] { direct.draw(all[directFrame++ % kFrames], false); },
        [&] { layer.draw(all[layerFrame++ % kFrames]); }, "direct_ms", "layer_ms");
}
BENCHMARK(BM_FreshTexts)->Unit(benchmark::kMillisecond)->Iterations(kFrames - 1);

void BM_KeptTexts(benchmark::State& state)
{
    const std::vector<Cell>& cells = frames()[0];
    LayerSide layer;
    DirectSide direct;
    direct.keep(cells);
    layer.draw(cells);
    direct.draw(cells, true);
    if (!sameCells(layer, direct, cells)) {
        state.SkipWithError("the layer's frame differs from the direct one");
        return;
    }
    layer.draw(cells);  // the second sight keeps the layer's layouts
    benchPaired(
        state, [&] { direct.draw(cells, true); }, [&] { layer.draw(cells); }, "direct_ms",
        "layer_ms");
}
BENCHMARK(BM_KeptTexts)->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace

BENCHMARK_MAIN();
