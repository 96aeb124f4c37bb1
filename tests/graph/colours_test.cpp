// Graph colours: system colours resolved at every use, the series palette,
// the hatches of monochrome devices, and the brushes and pens a drawing
// context caches for the colours that draw with them.

#include "graph/color_spec.h"
#include "graph/draw_context.h"
#include "graph/graph.h"
#include "graph/graph_color.h"
#include "graph/graph_module.h"
#include "graph/symbols.h"
#include "platform/display/system_metrics.h"
#include "tests/graph/graph_fixture.h"

namespace {

using Colours = GraphFixture;

// Checks the way from a colour value to the GDI object that draws it. A colour spec holds the
// value it was given, resolves system colours when asked, and takes its brush and pens from the
// graph's draw context, which counts the specs sharing each brush. Changing the colour of a spec
// gives back what it held, so specs must be released before the graph that owns their context is
// destroyed. The small code tables for palette, hatches, pen styles and symbols are checked at
// their ends and just beyond.
TEST_F(Colours, PaletteAndMonochromeHatches)
{
    struct Case {
        int32_t index;
        uint32_t colour;
    };
    // The palette repeats after 14 entries, so 15 gives the red of 1 (a COLORREF keeps red in its
    // low byte). A negative index does not wrap to a positive one: -1 gives black, while -14 gives
    // the same grey as 14.
    for (const Case& c : {Case{1, 0x0000FF}, Case{14, 0x808080}, Case{15, 0x0000FF},
             Case{13, 0xC000C0}, Case{-1, 0x000000}, Case{-14, 0x808080}}) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(bgrPaletteColor(c.index), c.colour);
    }
    struct Hatch {
        uint32_t colour;
        int32_t pattern;
    };
    // The last two colours differ only in their lowest bit and still get different hatches, 1 and
    // 2.
    for (const Hatch& h : {Hatch{0x0000FF, 2}, Hatch{0x808080, 1}, Hatch{0xFF00FF, 1},
             Hatch{0x00FFFF, 5}, Hatch{0x123456, 1}, Hatch{0x123457, 2}}) {
        SCOPED_TRACE(h.colour);
        EXPECT_EQ(bgrHatchForColor(h.colour), h.pattern);
    }
}

TEST_F(Colours, SystemColoursResolveAndKeepTheirIndex)
{
    struct Case {
        uint32_t value;
        uint32_t resolved;
    };
    // The flag in the high byte survives resolving, and the low 24 bits take the system colour.
    // With 0x08000000 the low bits hold the index to look up. The last two values name no system
    // colour and come back as they are.
    const Case cases[] = {
        {0x40000000u, 0x40000000u | GetSysColor(COLOR_WINDOW)},
        {0x80000000u, 0x80000000u | GetSysColor(COLOR_BACKGROUND)},
        {0x02000000u, 0x02000000u | GetSysColor(COLOR_WINDOWTEXT)},
        {0x04000000u, 0x04000000u | GetSysColor(COLOR_BTNFACE)},
        {0x10000000u, 0x10000000u | GetSysColor(COLOR_APPWORKSPACE)},
        {0x08000000u | COLOR_BTNFACE, 0x08000000u | GetSysColor(COLOR_BTNFACE)},
        {0x20000000u, 0x20000000u},
        {0x00123456u, 0x00123456u},
    };
    auto* graph = bgrNewGraph(context_);
    ASSERT_NE(graph, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        BGRColorSpec spec(graph->place(), graph->drawContext);
        EXPECT_EQ(bgrColorSetColor(&spec, c.value), 0);
        EXPECT_EQ(bgrColorResolved(&spec), c.resolved);
        // An indexed system colour still finds its index the next time.
        EXPECT_EQ(bgrColorResolved(&spec), c.resolved);
        // Setting returns 0 for a change and 1 when the value is the one already held. The
        // comparison is with the value as given, so resolving it in between does not count as a
        // change.
        EXPECT_EQ(bgrColorSetColor(&spec, c.value), 1);
    }
    bgrDestroyGraph(graph);
}

TEST_F(Colours, BrushesAndPensAreSharedPerContext)
{
    auto* graph = bgrNewGraph(context_);
    ASSERT_NE(graph, nullptr);
    BGRDrawContext* dc = graph->drawContext;
    BGRColorSpec a(graph->place(), dc);
    BGRColorSpec b(graph->place(), dc);
    bgrColorSetColor(&a, 0x00FF00);
    bgrColorSetColor(&b, 0x00FF00);
    bgrColorSetHatch(&a, 3);
    bgrColorSetHatch(&b, 3);
    const HBRUSH brush = bgrColorBrush(&a);
    ASSERT_NE(brush, nullptr);
    // Equal colour and equal hatch lead to the same cached brush, with one reference for each
    // spec.
    EXPECT_EQ(bgrColorBrush(&b), brush);
    EXPECT_EQ(a.brush->references, 2);
    EXPECT_EQ(a.brush->pattern, 3);
    // The same pattern again keeps the brush.
    EXPECT_EQ(bgrColorSetHatch(&a, 3), 1);
    EXPECT_EQ(bgrColorBrush(&a), brush);
    // The low byte is the pen style and the next byte the width, here a dashed pen 2 wide. Asking
    // a twice adds no second entry to its pens.
    const HPEN pen = bgrColorPen(&a, 0x0200u | PS_DASH, false);
    ASSERT_NE(pen, nullptr);
    EXPECT_EQ(bgrColorPen(&b, 0x0200u | PS_DASH, false), pen);
    EXPECT_EQ(bgrColorPen(&a, 0x0200u | PS_DASH, false), pen);
    EXPECT_EQ(a.pens.count, 1);
    // A changed colour lets go of what it held.
    EXPECT_EQ(bgrColorSetColor(&a, 0x0000FF), 0);
    // Only a lets go: the references fall from 2 to 1, and b keeps its brush.
    EXPECT_EQ(a.brush, nullptr);
    EXPECT_EQ(a.pens.count, 0);
    EXPECT_EQ(b.brush->references, 1);

    struct Mono {
        uint32_t colour;
        int32_t hatch;
        uint32_t brushColour;
        int32_t brushPattern;
    };
    const Mono monos[] = {
        {0x00FFFF, 0, 0x000000, 5},     // yellow: a black hatch
        {0xFFFFFF, 0, 0xFFFFFF, 0},     // white stays white
        {0x20000000u, 0, 0xFFFFFF, 0},  // transparent: white
        {0x00FFFF, 2, 0x000000, 2},     // its own hatch first
    };
    for (const Mono& m : monos) {
        SCOPED_TRACE(m.colour);
        BGRColorSpec spec(graph->place(), dc);
        bgrColorSetColor(&spec, m.colour);
        bgrColorSetHatch(&spec, m.hatch);
        // Passing true asks for the monochrome brush, which the spec keeps apart from its ordinary
        // one. Yellow without a hatch gets pattern 5, the one bgrHatchForColor gives for it.
        EXPECT_NE(bgrColorBrushFor(&spec, true), nullptr);
        ASSERT_NE(spec.monoBrush, nullptr);
        EXPECT_EQ(spec.monoBrush->colour, m.brushColour);
        EXPECT_EQ(spec.monoBrush->pattern, m.brushPattern);
    }
    // Both specs are still alive here and b holds a brush and a pen of the context, so they let go
    // before the graph is destroyed.
    bgrColorRelease(&a);
    bgrColorRelease(&b);
    bgrDestroyGraph(graph);
}

TEST_F(Colours, PenStylesAndSymbolCodes)
{
    bgrInit(nullptr);
    struct Style {
        int32_t style;
        const char16_t* name;
    };
    // Codes 6 and -1 lie just outside the named styles and give a null name instead of some
    // default.
    for (const Style& s : {Style{0, u"Solid"}, Style{3, u"Dash-Dot"}, Style{5, u"(None)"},
             Style{6, nullptr}, Style{-1, nullptr}}) {
        SCOPED_TRACE(s.style);
        const WCHAR* name = bgrPenStyleName(s.style);
        if (!s.name) {
            EXPECT_EQ(name, nullptr);
            continue;
        }
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(std::u16string(name), s.name);
        EXPECT_EQ(bgrPenStyleFromName(s.name), s.style);
    }
    // 99 is the answer for an unknown style, whether by name (the lower-case text matches none) or
    // by code.
    EXPECT_EQ(bgrPenStyleFromName(u"dash"), 99);
    EXPECT_EQ(bgrPenStyleCode(4), 4);
    EXPECT_EQ(bgrPenStyleCode(6), 99);
    int32_t style = 0, width = 0;
    // 0x0302 splits into style 2 from the low byte and width 3 from the byte above.
    bgrSplitPenStyle(0x0302u, &style, &width);
    EXPECT_EQ(style, 2);
    EXPECT_EQ(width, 3);
    struct Symbol {
        int32_t value;
        int32_t code;
    };
    // Symbols repeat after 13, so 14 and 27 both give 1 and 26 gives 13. 0 stays 0 instead of
    // joining the cycle, and a negative value gives 99.
    for (const Symbol& s : {Symbol{0, 0}, Symbol{13, 13}, Symbol{14, 1}, Symbol{26, 13},
             Symbol{27, 1}, Symbol{-3, 99}}) {
        SCOPED_TRACE(s.value);
        EXPECT_EQ(bgrSymbolCode(s.value), s.code);
    }
}

}  // namespace
