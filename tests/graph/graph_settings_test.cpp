// Graph settings: part lookup by number, the limits of the settings with
// their clamped answers, and the rebuild mark every change sets.

#include <functional>

#include "graph/graph.h"
#include "graph/graph_module.h"
#include "graph/graph_types.h"
#include "tests/graph/graph_fixture.h"

namespace {

using GraphSettings = OneGraph;

// Drives the setters and getters of a single graph and checks three things: what they answer, what
// they store, and whether they mark the graph for rebuild. The setters taking percentages store
// fractions, so 50 becomes 0.5. Across the limit cases, 0 means the value was stored as given, 1
// that it was clamped, and -1 that the graph's type refused it. Part functions use -1 for a part
// number outside the range.
TEST_F(GraphSettings, PartsByNumber)
{
    EXPECT_EQ(bgrPartOfType(graph_, 0), bgrPartOfType(graph_, 8));
    for (int32_t n = 1; n <= 9; ++n)
        EXPECT_NE(bgrPartOfType(graph_, n), nullptr) << n;
    for (int32_t n : {10, -1}) {
        EXPECT_EQ(bgrPartOfType(graph_, n), nullptr);
        BGRPartAttr record = {};
        EXPECT_EQ(bgrGetPartDispAttr(graph_, n, &record), -1);
        EXPECT_EQ(bgrGetPartFontHeight(graph_, n), -1);
        EXPECT_EQ(bgrSetPartFontHeight(graph_, n, 9), -1);
    }
    // Starting from drawnOnce 1 and rebuild 0 shows that a font change sets only the rebuild mark
    // and leaves drawnOnce as it was.
    graph_->drawnOnce = 1;
    graph_->rebuild = 0;
    // A negative font height is accepted and read back with its sign.
    EXPECT_EQ(bgrSetPartFontHeight(graph_, kBgrPartPie, -300), 0);
    EXPECT_EQ(bgrGetPartFontHeight(graph_, kBgrPartPie), -300);
    EXPECT_EQ(graph_->drawnOnce, 1);
    EXPECT_EQ(graph_->rebuild, 1);
    const WCHAR* format = nullptr;
    EXPECT_EQ(bgrGetPartFormat(graph_, kBgrPartValuesValues, &format), 0);
    EXPECT_EQ(std::u16string(format), u"[General]");
    // Nothing has filled in the default expressions here, so the title's is an empty string, not a
    // null pointer.
    const WCHAR* expression = nullptr;
    EXPECT_EQ(bgrGetPartExpression(graph_, kBgrPartTitle, &expression), 0);
    EXPECT_EQ(std::u16string(expression), u"");
}

TEST_F(GraphSettings, LimitsClampAndRefuse)
{
    struct Case {
        const char* what;
        int32_t type;
        std::function<int32_t(BGRGraph*)> set;
        int32_t result;
        std::function<double(BGRGraph*)> stored;
        double expected;
    };
    // The readers return the fields' own types; std::function converts them to double so that one
    // comparison serves every case.
    auto overlap = [](BGRGraph* g) { return g->overlap; };
    auto spacing = [](BGRGraph* g) { return g->spacing; };
    auto depth = [](BGRGraph* g) { return g->depth; };
    auto elevation = [](BGRGraph* g) { return g->elevation; };
    auto perspective = [](BGRGraph* g) { return g->perspective; };
    auto threeD = [](BGRGraph* g) { return g->threeD; };
    // The rows sit on and beyond the limits: overlap 0 to 1, spacing 0 to 9.99, depth 0.1 to 5.
    // For example, a depth of 600 would be 6.0, so 5.0 is stored and the answer is 1. The type 7
    // row comes last because it leaves threeD at 1, which no later step resets, while the type 11
    // rows expect 0.
    const Case cases[] = {
        {"overlap 50 on type 1", 1, [](BGRGraph* g) { return bgrSetOverlap(g, 50); }, 0, overlap,
            0.5},
        {"overlap on type 11", 11, [](BGRGraph* g) { return bgrSetOverlap(g, 50); }, -1, overlap,
            0.0},
        {"overlap 150 on type 6", 6, [](BGRGraph* g) { return bgrSetOverlap(g, 150); }, 1, overlap,
            1.0},
        {"overlap -5 on type 6", 6, [](BGRGraph* g) { return bgrSetOverlap(g, -5); }, 1, overlap,
            0.0},
        {"spacing 1000", 6, [](BGRGraph* g) { return bgrSetSpacing(g, 1000); }, 1, spacing, 9.99},
        {"spacing 250", 6, [](BGRGraph* g) { return bgrSetSpacing(g, 250); }, 0, spacing, 2.5},
        {"spacing -1", 6, [](BGRGraph* g) { return bgrSetSpacing(g, -1); }, 1, spacing, 0.0},
        {"depth 5", 6, [](BGRGraph* g) { return bgrSetDepth(g, 5); }, 1, depth, 0.1},
        {"depth 600", 6, [](BGRGraph* g) { return bgrSetDepth(g, 600); }, 1, depth, 5.0},
        {"depth 150", 6, [](BGRGraph* g) { return bgrSetDepth(g, 150); }, 0, depth, 1.5},
        {"elevation -120", 6, [](BGRGraph* g) { return bgrSetElevation(g, -120); }, 1, elevation,
            -90},
        {"elevation 45", 6, [](BGRGraph* g) { return bgrSetElevation(g, 45); }, 0, elevation, 45},
        {"perspective 0", 6, [](BGRGraph* g) { return bgrSetPerspective(g, 0); }, 1, perspective,
            1},
        {"perspective 101", 6, [](BGRGraph* g) { return bgrSetPerspective(g, 101); }, 1,
            perspective, 100},
        {"3D on type 11", 11, [](BGRGraph* g) { return bgrSet3D(g, 1); }, -1, threeD, 0},
        {"no 3D on type 11", 11, [](BGRGraph* g) { return bgrSet3D(g, 0); }, 0, threeD, 0},
        {"3D on type 7", 7, [](BGRGraph* g) { return bgrSet3D(g, 1); }, 0, threeD, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Type and kind are written directly, so the graph does not go through the resets of
        // bgrApplyGraphType. Both must be set together to agree.
        graph_->type = c.type;
        graph_->baseKind = bgrBaseKindOf(c.type);
        // The refused overlap case expects 0.0, so the value left by the row before it has to be
        // cleared.
        graph_->overlap = 0.0;
        graph_->rebuild = 0;
        EXPECT_EQ(c.set(graph_), c.result);
        EXPECT_DOUBLE_EQ(c.stored(graph_), c.expected);
        // Clamped values count as changes too and must set the mark. Refused calls are not checked
        // for it.
        if (c.result >= 0) {
            EXPECT_EQ(graph_->rebuild, 1);
        }
    }
    // Reading back has to round: 2.55 * 100 falls just below 255 in double arithmetic, and cutting
    // it would give 254.
    bgrSetSpacing(graph_, 255);
    EXPECT_EQ(bgrGetSpacing(graph_), 255);
    bgrSetDepth(graph_, 333);
    EXPECT_EQ(bgrGetDepth(graph_), 333);
}

TEST_F(GraphSettings, SizeSetsMarginsAndNewGraphsTakeTheirDefaults)
{
    bgrSetWidth(graph_, 412);
    bgrSetHeight(graph_, 300);
    // 412 * 0.08 must be rounded up to 33; cutting it would give 32.
    EXPECT_EQ(graph_->marginX, 33);  // 32.96
    EXPECT_EQ(graph_->marginY, 24);
    // bgrDefaultFont takes no graph, so this height is not kept per graph. A graph 300 high sets
    // it to 15.
    bgrResetDefaultFontHeight(graph_);
    EXPECT_EQ(bgrDefaultFont()->lfHeight, 15);

    EXPECT_EQ(bgrSetNewGraphDefaults(graph_), 0);
    EXPECT_EQ(graph_->type, 6);
    EXPECT_EQ(graph_->frame, 1);
    EXPECT_EQ(graph_->seriesSort, 1);
    EXPECT_DOUBLE_EQ(graph_->spacing, 1.0);
    BGRTextPart* pie = bgrPartOfType(graph_, kBgrPartPie);
    EXPECT_TRUE(pie->owned);
    EXPECT_EQ(pie->disp->second.value, 0x20000000u);
    EXPECT_EQ(pie->vAlign, kBgrAlignBottom);
    EXPECT_EQ(pie->hAlign, kBgrAlignLeft);
}

}  // namespace
