// Graph types: base kinds and flags, the 3D view and legend each type
// resets, and codes outside the seventeen types.

#include "graph/data_points.h"
#include "graph/graph_types.h"
#include "graph/series.h"
#include "tests/graph/graph_fixture.h"

namespace {

using GraphTypes = OneGraph;

// Applies graph types by number or name and checks what follows from them: the base kind, the 3D,
// solid and stacked flags, the view angles, the legend and the overlays. bgrApplyGraphType answers
// 0 when it switches, 1 when the graph already has that type, and -1 for a code outside 0 to 16. A
// real switch resets the view, while the other two answers leave the graph's settings alone.
TEST_F(GraphTypes, EachTypeHasItsKindFlagsAndView)
{
    struct Case {
        int32_t type;
        int32_t base;
        int32_t threeD;
        int32_t solid;
        int32_t stacked;
        int16_t elevation;
        int16_t perspective;
        double depth;
    };
    // Several types share a base kind and differ in their flags: 7, 8 and 9 are all kind 6, as 3D,
    // solid and stacked. Type 14 has its own view, with elevation -60, perspective 1 and depth
    // 0.5.
    const Case cases[] = {{2, 1, 1, 0, 0, 20, 2, 1.0}, {5, 1, 0, 1, 1, 20, 2, 1.0},
        {7, 6, 1, 0, 0, 20, 2, 1.0}, {9, 6, 0, 0, 1, 20, 2, 1.0}, {8, 6, 0, 1, 0, 20, 2, 1.0},
        {13, 13, 0, 0, 0, 20, 2, 1.0}, {14, 12, 1, 0, 0, -60, 1, 0.5}, {15, 0, 1, 0, 0, 20, 2, 1.0},
        {16, 11, 1, 0, 0, 20, 2, 1.0}, {0, 0, 0, 0, 0, 20, 2, 1.0}};
    // All rows run on the same graph, so each switch must also undo the last one. Type 15 after
    // 14, for instance, has to bring elevation back from -60 to 20.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        ASSERT_EQ(bgrApplyGraphType(graph_, c.type, 0), 0);
        EXPECT_EQ(graph_->baseKind, c.base);
        EXPECT_EQ(graph_->threeD, c.threeD);
        EXPECT_EQ(graph_->solid3D, c.solid);
        EXPECT_EQ(graph_->stacked, c.stacked);
        EXPECT_EQ(graph_->elevation, c.elevation);
        EXPECT_EQ(graph_->perspective, c.perspective);
        EXPECT_EQ(graph_->depth, c.depth);
        EXPECT_EQ(graph_->rotation, -20);
    }
}

TEST_F(GraphTypes, ANewGraphIsAColumnGraphThroughAndThrough)
{
    ASSERT_EQ(bgrSetNewGraphDefaults(graph_), 0);
    EXPECT_EQ(graph_->type, 6);
    // The type number alone is not enough: kind, view and legend expression must agree with it, as
    // they do after a switch to type 6.
    EXPECT_EQ(graph_->baseKind, kBgrColumnKind);
    EXPECT_EQ(graph_->elevation, 20);
    EXPECT_EQ(graph_->rotation, -20);
    EXPECT_EQ(std::u16string(graph_->parts[kBgrPartLegendToo]->expression.text), u"series");
}

TEST_F(GraphTypes, TheSameTypeKeepsWhatTheUserChanged)
{
    ASSERT_EQ(bgrApplyGraphType(graph_, 7, 0), 0);
    graph_->elevation = 45;
    // The answer 1 means nothing was reset; a real switch would have put the elevation back to 20.
    EXPECT_EQ(bgrApplyGraphType(graph_, 7, 0), 1);
    EXPECT_EQ(graph_->elevation, 45);
}

TEST_F(GraphTypes, CodesOutsideTheTypesChangeNothing)
{
    // Type 9 is stacked, so a refused code that still cleared the flags would show up below.
    ASSERT_EQ(bgrApplyGraphType(graph_, 9, 0), 0);
    for (int32_t code : {17, 88, -1}) {
        EXPECT_EQ(bgrApplyGraphType(graph_, code, 0), -1);
        EXPECT_EQ(graph_->type, 9);
        EXPECT_EQ(graph_->baseKind, 6);
        EXPECT_EQ(graph_->stacked, 1);
        EXPECT_EQ(bgrCheckGraphType(code), kBgrInvalidType);
    }
    EXPECT_EQ(bgrCheckGraphType(16), 16);
    EXPECT_EQ(bgrGraphTypeName(17), nullptr);
}

TEST_F(GraphTypes, LegendsMoveAndShowByKind)
{
    // A legend on side 2 moves to 1 for type 14, then to 4 for type 6, and its expression changes
    // from category to series.
    graph_->legendPlacement = 2;
    ASSERT_EQ(bgrApplyGraphType(graph_, 14, 0), 0);
    EXPECT_EQ(graph_->legendPlacement, 1);
    EXPECT_EQ(std::u16string(graph_->parts[kBgrPartLegendToo]->expression.text), u"category");
    ASSERT_EQ(bgrApplyGraphType(graph_, 6, 0), 0);
    EXPECT_EQ(graph_->legendPlacement, 4);
    EXPECT_EQ(std::u16string(graph_->parts[kBgrPartLegendToo]->expression.text), u"series");
    // Placement 0 stays 0, so a switch of type does not give a side to a legend that has none.
    graph_->legendPlacement = 0;
    ASSERT_EQ(bgrApplyGraphType(graph_, 12, 0), 0);
    EXPECT_EQ(graph_->legendPlacement, 0);
}

TEST_F(GraphTypes, OverlaysStayOnColumnsAndGoOnLines)
{
    ASSERT_EQ(bgrApplyGraphType(graph_, 6, 0), 0);
    // The @OVERLAY prefix and tab in the name make the new series an overlay.
    BGRSeries* s = bgrSeriesAt(graph_, bgrAddSeriesByName(graph_, u"@OVERLAY\tTrend", 0));
    ASSERT_EQ(s->overlay, 1);
    ASSERT_EQ(bgrApplyGraphType(graph_, 7, 0), 0);
    EXPECT_EQ(s->overlay, 1);
    ASSERT_EQ(bgrApplyGraphType(graph_, 11, 0), 0);
    // Type 11 turns the overlay into an ordinary series, and the series has symbol code 1
    // afterwards.
    EXPECT_EQ(s->overlay, 0);
    EXPECT_EQ(s->symbolCode, 1);
}

TEST_F(GraphTypes, TypesAreFoundByName)
{
    EXPECT_EQ(bgrGraphTypeByName(graph_, u"Column 3D", 0), 0);
    EXPECT_EQ(graph_->type, 7);
    // Names must match in case, and a failed lookup leaves the current type in place.
    EXPECT_EQ(bgrGraphTypeByName(graph_, u"column 3d", 0), -1);
    EXPECT_EQ(graph_->type, 7);
}

}  // namespace
