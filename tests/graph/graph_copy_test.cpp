// Copies of a graph: everything it holds, bound to the copy alone, and none
// of its drawing.

#include <string>

#include "graph/axis.h"
#include "graph/axis_bounds.h"
#include "graph/category_table.h"
#include "graph/data_points.h"
#include "graph/graph_build.h"
#include "graph/graph_copy.h"
#include "graph/graph_interface.h"
#include "graph/series.h"
#include "platform/gdi/gdi_owners.h"
#include "tests/graph/graph_fixture.h"

namespace {

// Builds a source graph through the setter functions, copies it, and reads the copy back through
// the getters, so a setting lost on the way shows as a mismatch. Each test starts from a fresh 320
// by 240 graph tied to the address of owner_, made in the context that GraphFixture opens.
// TearDown destroys whatever graph source_ points at before that context goes, so a test that ends
// with a second graph has to destroy it itself.
class Copy : public GraphFixture {
protected:
    void SetUp() override
    {
        GraphFixture::SetUp();
        rfRegisterDefinitionClasses();
        bgrInit(nullptr);
        source_ = bgrCreateForGob(&owner_, context_, nullptr, 320, 240);
        ASSERT_NE(source_, nullptr);
    }
    void TearDown() override
    {
        bgrDestroy(source_);
        GraphFixture::TearDown();
    }

    int owner_ = 0;
    BGRGraph* source_ = nullptr;
};

TEST_F(Copy, TheCopyHoldsTheSettingsAndTheDataOnItsOwn)
{
    // The type comes first because a change of type brings its own legend placement and elevation;
    // set last, it would overwrite the 2 and 35 given below.
    bgrSetGraphType(source_, 7);
    bgrSetTitle(source_, u"Quarters");
    bgrSetColor(source_, 0x102030);
    bgrSetBackColor(source_, 0xF0F0F0);
    bgrSetSpacing(source_, 40);
    bgrSetElevation(source_, 35);
    bgrSetLegend(source_, 2);
    bgrSetAxisLabel(source_, kBgrValuesAxis, u"Amount");
    bgrSetAxisMajorGridLine(source_, kBgrValuesAxis, 2);
    bgrSetAxisAutoScale(source_, kBgrValuesAxis, 0);
    // Both bounds differ from the 0 and 100 of a new graph, so a copy left at its defaults cannot
    // pass.
    bgrSetAxisRange(source_, kBgrValuesAxis, -20, 80);
    bgrAddSeries(source_, u"East", 0);
    bgrAddSeries(source_, u"West", 0);
    bgrSetDataPoint(source_, 1, 0, 12, u"Q1");
    bgrSetDataPoint(source_, 1, 0, 30, u"Q2");
    // With point number 0 the category text picks the place: this 7 lands at point 2, where Q2
    // already is, though West has no earlier value.
    bgrSetDataPoint(source_, 2, 0, 7, u"Q2");
    bgrSetDataPointNull(source_, 1, 2);
    bgrSetSeriesOverlay(source_, 2, 1);
    vx::gdi::ScreenDc screen(GetDC(nullptr));
    vx::gdi::MemoryDc dc(CreateCompatibleDC(screen.get()));
    // Drawn before the copy so that the source really holds a bitmap; without one, the null check
    // on the copy would prove nothing.
    bgrDrawToBitmap(source_, dc.get());
    ASSERT_NE(source_->bitmap.get(), nullptr);

    BGRGraph* copy = bgrCreateCopy(source_);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->subPool(), source_->subPool());
    EXPECT_EQ(copy->owner, &owner_);
    EXPECT_EQ(bgrGetCurrentGraph(), copy);
    // Nothing of the drawing.
    EXPECT_EQ(copy->bitmap.get(), nullptr);
    EXPECT_EQ(copy->textReport, nullptr);
    EXPECT_EQ(copy->ownsTextReport, 0);
    EXPECT_EQ(copy->rebuild, 1);
    // The source goes; the copy keeps all it had.
    bgrDestroy(source_);
    // TearDown destroys what source_ holds, so the copy takes the place of the graph just
    // destroyed; left alone, the old pointer would be destroyed twice.
    source_ = copy;
    EXPECT_EQ(bgrGetGraphType(copy), 7);
    EXPECT_EQ(bgrGet3D(copy), 1);
    EXPECT_EQ(std::u16string(bgrGetTitle(copy)), u"Quarters");
    EXPECT_EQ(bgrGetColor(copy), 0x102030u);
    EXPECT_EQ(bgrGetBackColor(copy), 0xF0F0F0u);
    EXPECT_EQ(bgrGetSpacing(copy), 40);
    EXPECT_EQ(bgrGetElevation(copy), 35);
    EXPECT_EQ(bgrGetLegend(copy), 2);
    EXPECT_EQ(std::u16string(bgrGetAxisLabel(copy, kBgrValuesAxis)), u"Amount");
    EXPECT_EQ(bgrGetAxisMajorGridLine(copy, kBgrValuesAxis), 2);
    EXPECT_EQ(bgrGetAxisAutoScale(copy, kBgrValuesAxis), 0);
    EXPECT_DOUBLE_EQ(bgrGetAxisMinimum(copy, kBgrValuesAxis), -20);
    EXPECT_DOUBLE_EQ(bgrGetAxisMaximum(copy, kBgrValuesAxis), 80);
    ASSERT_EQ(bgrGetSeriesCount(copy), 2);
    EXPECT_EQ(std::u16string(bgrGetDataPointText(copy, 2, 1, 2)), u"West");
    EXPECT_EQ(std::u16string(bgrGetDataPointText(copy, 1, 2, 0)), u"Q2");
    EXPECT_DOUBLE_EQ(bgrGetDataPointValue(copy, 1, 1, 1), 12);
    EXPECT_EQ(bgrGetDataPointText(copy, 1, 2, 1), nullptr);  // still null
    EXPECT_EQ(std::u16string(bgrGetDataPointText(copy, 2, 2, 1)), u"7");
    // Its values are formatted by its own parts.
    EXPECT_EQ(bgrSeriesPoint(bgrGetSeries(copy, 1), 1)->y->part, copy->parts[kBgrPartValuesValues]);
    BGRValue* category = nullptr;
    ASSERT_EQ(bgrCatGet(copy->categories, 1, &category), 0);
    EXPECT_EQ(category->part, copy->parts[kBgrPartCategoryValues]);
    int32_t overlay = 0;
    bgrGetSeriesOverlay(copy, 2, &overlay);
    EXPECT_EQ(overlay, 1);
    // It draws.
    EXPECT_EQ(bgrDrawToBitmap(copy, dc.get()), 0);
}

TEST_F(Copy, ScatterPointsKeepTheirXAndAnotherOwnerItsOwn)
{
    bgrSetGraphType(source_, 13);
    bgrAddSeries(source_, u"s", 0);
    bgrInsertDataPointXY(source_, 1, 0, 1.5, 4, 2);
    bgrInsertDataPointXY(source_, 1, 0, 3.5, 9, 2);
    int other = 0;
    BGRGraph* copy = bgrCreateCopyForOwner(source_, &other, nullptr);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->owner, &other);
    EXPECT_DOUBLE_EQ(bgrGetDataPointValue(copy, 1, 2, 0), 3.5);
    EXPECT_DOUBLE_EQ(bgrGetDataPointValue(copy, 1, 2, 1), 9);
    // Changing the copy leaves the source alone.
    bgrSetDataPointXY(copy, 1, 2, 8, 1, 2);
    EXPECT_DOUBLE_EQ(bgrGetDataPointValue(source_, 1, 2, 0), 3.5);
    // This graph is not in source_, so it has to go here, while the context still exists.
    bgrDestroy(copy);
    EXPECT_EQ(bgrCreateCopy(nullptr), nullptr);
}

}  // namespace
