// The report object's lookups (bands, groups and controls by their
// records), its host callbacks, the geometry it answers for controls and the
// table readers of the record flags.

#include <cstring>

#include <gtest/gtest.h>

#include "engine/base/band_record.h"
#include "engine/base/control_record.h"
#include "engine/base/output_state.h"
#include "engine/base/record_flags.h"
#include "engine/base/table_record.h"
#include "engine/controls/sliding.h"
#include "engine/data/row_buffer.h"
#include "engine/data/row_positions.h"
#include "engine/data/table_rows.h"
#include "engine/expr/report_scale.h"
#include "engine/expr/units.h"
#include "engine/grouping/group_breaks.h"
#include "engine/model/band.h"
#include "engine/model/group.h"
#include "model_fixture.h"

namespace {

using model_fixture::narrow;

// Gives each test its own small report, already made ready without a window. The tests then write
// straight into the record, its control states and its layout entries to set up a situation, and
// ask the report object or the free functions for the result.
class ReportObjectTest : public model_fixture::ReportTest {
protected:
    // Builds two header bands, one group on region, two rows and three text controls, of which
    // only the one in the group header has no name. A failed compile is recorded by EXPECT_NE but
    // does not stop the test, so callers must check for null before they use the result.
    RFReportRecord* report()
    {
        RFReportRecord* r =
            compile(u"release 11;\r\nreportflow(units=1)\r\n"
                    u"header[1](height=20) header[2](height=30)\r\n"
                    u"table(column=(type=char(20) name=region dbname=\"region\"))\r\n"
                    u"data(\"north\", \"south\",)\r\n"
                    u"group(level=1 header.height=24 trailer.height=12 by=(\"region\"))\r\n"
                    u"text(band=header[2] text=\"a\" x=\"10\" y=\"5\" height=\"10\" width=\"50\" "
                    u"border=\"4\" name=t_a)\r\n"
                    u"text(band=header.1 text=\"b\" x=\"1\" y=\"1\" height=\"10\" width=\"5\")\r\n"
                    u"text(band=trailer.1 text=\"c\" x=\"1\" y=\"1\" height=\"10\" width=\"5\" "
                    u"name=t_c)\r\n");
        EXPECT_NE(r, nullptr) << narrow(error);
        if (r) {
            RFWindowlessSetup setup{r, nullptr};
            rfPrepareWindowless(&setup);
        }
        return r;
    }
};

TEST_F(ReportObjectTest, BandsGroupsAndControlsAreFoundByTheirRecords)
{
    RFReportRecord* r = report();
    ASSERT_NE(r, nullptr);
    RFReportflow* o = r->object;
    // Header numbers start at 1, so the record after the first header belongs to number 2.
    EXPECT_EQ(o->FindBand(r->header->next), o->HeaderBandByNumber(2));
    EXPECT_EQ(o->FindBand(r->detail), o->Part(RF_CLAUSE_DETAIL));
    auto* group = static_cast<RFGroup*>(o->GroupByNumber(1));
    EXPECT_EQ(o->FindBand(r->groups->trailer), group->TrailerBand());
    EXPECT_EQ(o->FindGroup(r->groups), group);
    // A definition without a background band has no object for it, and a
    // band record that is not the report's has none.
    EXPECT_EQ(o->BackgroundBand(), nullptr);
    RFBandRecord stranger{};
    EXPECT_EQ(o->FindBand(&stranger), nullptr);
    EXPECT_EQ(o->FindGroup(nullptr), nullptr);

    // Named and unnamed controls.
    RFObjectRecord* named = r->header->next->firstObject;
    RFObjectRecord* unnamed = r->groups->header->firstObject;
    ASSERT_NE(named, nullptr);
    ASSERT_NE(unnamed, nullptr);
    // A named control can be checked against the name table; the unnamed one is checked against
    // what its own band answers for the record.
    EXPECT_EQ(o->FindGob(named), o->FindNamed(u"t_a")->object);
    EXPECT_NE(o->FindGob(unnamed), nullptr);
    EXPECT_EQ(o->FindGob(unnamed), group->HeaderBand()->GobOf(unnamed));
    RFObjectRecord loose{};
    EXPECT_EQ(o->FindGob(&loose), nullptr);
    // The count runs over the whole report: one text each in the second header, the group header
    // and the group trailer.
    EXPECT_EQ(o->CountObjectsOfType(RF_GOB_TEXT), 3);
    EXPECT_EQ(o->CountObjectsOfType(RF_GOB_LINE), 0);
}

TEST_F(ReportObjectTest, GeometryOfControls)
{
    RFReportRecord* r = report();
    ASSERT_NE(r, nullptr);
    RFReportflow* o = r->object;
    RFObjectRecord* a = r->header->next->firstObject;
    RECT rect{};
    // The last argument is added to the vertical position only, so top becomes the control's y
    // plus 100 while left stays its x.
    o->GobRect(a, &rect, 100);
    EXPECT_EQ(rect.left, o->GobX(a));
    EXPECT_EQ(rect.top, o->GobY(a) + 100);
    EXPECT_EQ(rect.right, o->GobX(a) + o->GobWidth(a));
    EXPECT_GT(rect.bottom, rect.top);
    RECT widened = rect;
    o->GobBorderRect(a, &widened);  // border 4: two pixels at the bottom only
    EXPECT_EQ(widened.left, rect.left);
    EXPECT_EQ(widened.top, rect.top);
    EXPECT_EQ(widened.right, rect.right);
    EXPECT_EQ(widened.bottom, rect.bottom + 2);

    RFObjectRecord loose{};
    // For a control the report does not know, all four edges are -1 and the offset of 5 is not
    // added.
    o->GobRect(&loose, &rect, 5);
    EXPECT_EQ(rect.left, -1);
    EXPECT_EQ(rect.top, -1);
    EXPECT_EQ(rect.right, -1);
    EXPECT_EQ(rect.bottom, -1);

    // The report's units are pixels: 20 and 30 pixels plus 1 each.
    EXPECT_EQ(o->HeaderBandsHeight(), 52);
    EXPECT_FALSE(o->HasTabOrderControls());
}

TEST_F(ReportObjectTest, AutosizeHeightIsCachedOnlyWhileTheBandIsPrepared)
{
    RFReportRecord* r = report();
    ASSERT_NE(r, nullptr);
    RFReportflow* o = r->object;
    RFObjectRecord* a = r->header->next->firstObject;
    // The fourth argument asks for the autosized height. With 0 the control answers the height
    // from its definition, which the later checks compare against.
    const int32_t designed = o->GobHeight(a, nullptr, 0, 0, 0);
    EXPECT_EQ(o->GobAutoHeight(a, nullptr, 0), designed);  // not row-dependent

    a->flags |= RF_GOB_HEIGHT_AUTOSIZE;
    RFControlState* state = rfGobStateBlock(r, a);
    ASSERT_NE(state, nullptr);
    const int32_t measured = o->GobAutoHeight(a, nullptr, 0);
    EXPECT_EQ(state->marks & RF_STATE_AUTO_HEIGHT, 0);  // no band is prepared
    // The same call now stores its result and sets the mark, because the state says the band is
    // prepared.
    state->marks = RF_STATE_PREPARED;
    EXPECT_EQ(o->GobAutoHeight(a, nullptr, 0), measured);
    EXPECT_NE(state->marks & RF_STATE_AUTO_HEIGHT, 0);
    // The planted 777 differs from the measured height, so it can only come from the cache. It was
    // stored for row 0 yet answers for row 1 too: the cache does not look at the row, and a fresh
    // measurement needs the mark cleared.
    state->autoHeight = 777;  // the cache answers now
    EXPECT_EQ(o->GobAutoHeight(a, nullptr, 1), 777);
    EXPECT_EQ(o->GobHeight(a, nullptr, 1, 1, 0), 777);
    EXPECT_EQ(o->GobHeight(a, nullptr, 1, 0, 0), designed);  // autosize not asked

    // A label copy of a column asks for the row its copy number further on:
    // past the last row it has no height.
    state->marks = 0;
    // The marks are cleared first so that the cached 777 cannot answer. Row 0 with copy number 5
    // then asks for row 5, while the report has only rows 0 and 1.
    state->labelCopy = 5;
    a->type = RF_GOB_COLUMN;
    EXPECT_EQ(o->GobHeight(a, nullptr, 0, 1, 0), 0);
    a->type = RF_GOB_TEXT;
    state->labelCopy = 0;

    // A control that covers the whole report area answers the client size.
    r->windowlessWidth = 300;
    r->windowlessHeight = 200;
    a->flags |= RF_GOB_SIZETODISPLAY;
    EXPECT_EQ(o->GobHeight(a, nullptr, 0, 1, 0), 200);
    EXPECT_EQ(o->GobAutoWidth(a, nullptr, 0, 0), 300);
    // Such a control starts at the origin, whatever x and y its definition gives.
    EXPECT_EQ(o->GobSlideLeftX(a, nullptr, 0), 0);
    EXPECT_EQ(o->GobSlideUpY(a, nullptr, 0), 0);
    a->flags &= static_cast<uint16_t>(~RF_GOB_SIZETODISPLAY);
    EXPECT_EQ(o->GobSlideLeftX(a, nullptr, 0), o->GobX(a));
}

TEST_F(ReportObjectTest, GroupHeadersHeightReadsTheRowOnlyForHeadersSizedPerRow)
{
    RFReportRecord* r = report();
    ASSERT_NE(r, nullptr);
    RFReportflow* o = r->object;
    // The common height of 24 and the row's own 40 differ, so each answer below shows which of the
    // two was read.
    r->groupHeadersHeight = 24;
    RFGroupBreakRecord* first = rfGroupBreakOfRow(r, 0);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->beginLevels, nullptr);
    first->beginLevels[0] = 40;  // what the layout keeps for the row

    const uint32_t flags = o->groupFlags;
    // The top bit of groupFlags decides: while it is clear, row 0 answers 24 even though its break
    // record holds 40.
    o->groupFlags &= ~0x80000000u;
    EXPECT_EQ(o->GroupHeadersHeight(0), 24);
    o->groupFlags |= 0x80000000u;
    EXPECT_EQ(o->GroupHeadersHeight(0), 40);
    EXPECT_EQ(o->GroupHeadersHeight(-1), 24);  // no row
    EXPECT_EQ(o->GroupHeadersHeight(2), 24);   // past the last row
    o->groupFlags = flags;
}

// Counts the calls of callbackA. Nothing resets it, so the counts expected below hold only while
// no other test reaches that callback.
int32_t g_calls = 0;
// Returns c, plus 1 when p is not null, so the result shows that both arrived. It writes its
// letter only when the length leaves room for a terminator.
int32_t callbackA(intptr_t b, void* p, WCHAR* buffer, int32_t length, intptr_t b2, intptr_t c)
{
    ++g_calls;
    EXPECT_EQ(buffer[0], 0);  // cleared before the call
    EXPECT_EQ(b, b2);
    if (length > 1)
        buffer[0] = u'x';
    return static_cast<int32_t>(c) + (p ? 1 : 0);
}
// Adds up its four integers, so 1, 2, 3 and 4 must all get through to make 10.
int32_t callbackB(intptr_t a, intptr_t b, void*, void*, intptr_t c, intptr_t d)
{
    return static_cast<int32_t>(a + b + c + d);
}

TEST_F(ReportObjectTest, HostCallbacksComeFromTheReportOrItsCrosstabSource)
{
    RFReportRecord* r = report();
    RFReportRecord* crosstab = compile(model_fixture::kMinimal);
    ASSERT_NE(r, nullptr);
    ASSERT_NE(crosstab, nullptr);
    RFReportflow* o = crosstab->object;
    WCHAR buffer[4] = {u'a', u'b', u'c', 0};
    EXPECT_EQ(o->CallHostA(nullptr, buffer, 4, 7, 1), 0);  // no callback: 0
    EXPECT_EQ(o->CallHostB(1, 2, nullptr, nullptr, 3, 4), 0);
    EXPECT_EQ(g_calls, 0);

    // The record keeps callbacks as plain void pointers, so the compiler cannot check their
    // signatures. The parameter lists above must match what CallHostA and CallHostB call.
    r->hostCallbackA = reinterpret_cast<void*>(&callbackA);
    r->hostCallbackB = reinterpret_cast<void*>(&callbackB);
    crosstab->crosstabSource = r;
    // Having a source is not enough: the callback is looked up there only once processing is 4.
    EXPECT_EQ(o->HostCallbackA(), nullptr);  // only a crosstab asks its source
    crosstab->processing = 4;
    EXPECT_EQ(o->CallHostA(nullptr, buffer, 4, 7, 0), 0);  // callback answered 0
    EXPECT_EQ(buffer[0], u'x');
    // The buffer still holds the x from the call before, so the check inside callbackA proves that
    // it is cleared each time.
    EXPECT_EQ(o->CallHostA(buffer, buffer, 4, 7, 0), 1);
    EXPECT_EQ(o->CallHostB(1, 2, nullptr, nullptr, 3, 4), 10);
    EXPECT_EQ(g_calls, 2);
    // The link was set by hand and is undone before the test leaves the two reports.
    crosstab->crosstabSource = nullptr;
    crosstab->processing = 0;
}

TEST_F(ReportObjectTest, TableReadersAnswerWithoutBuffers)
{
    RFReportRecord* r = report();
    ASSERT_NE(r, nullptr);
    const RFTableRecord* t = r->table;
    // Table rows count from 0, so two rows make 0 and 1 valid and 2 the first invalid one.
    EXPECT_TRUE(tblRowValid(t, 0));
    EXPECT_TRUE(tblRowValid(t, 1));
    EXPECT_TRUE(tblRowInvalid(t, 2));
    EXPECT_TRUE(tblRowInvalid(t, -1));
    EXPECT_FALSE(tblHasFilter(t));
    EXPECT_EQ(tblFilteredCount(t), 0);
    EXPECT_EQ(tblDeletedCount(t), 0);
    // A null table is a permitted argument: it has no valid row and counts nothing as deleted.
    EXPECT_FALSE(tblRowValid(nullptr, 0));
    EXPECT_EQ(tblDeletedCount(nullptr), 0);
}

TEST_F(ReportObjectTest, MakingReadyGivesTheTableItsMissingBuffers)
{
    RFReportRecord* r = report();
    ASSERT_NE(r, nullptr);
    RFTableRecord* t = r->table;
    // The report was made ready once already. Taking away the delete buffer and the back pointer
    // shows that a second call fills in only what is missing; the pointer is cleared after the
    // delete so that the table does not keep a freed buffer.
    tblDeleteBuffer(t->deleteBuffer);
    t->deleteBuffer = nullptr;
    t->report = nullptr;
    RFFilterBuffer* filter = t->filterBuffer;
    RFWindowlessSetup setup{r, nullptr};
    EXPECT_EQ(rfPrepareWindowless(&setup), 1);
    EXPECT_EQ(setup.report, r->object);
    EXPECT_NE(t->deleteBuffer, nullptr);
    EXPECT_EQ(t->filterBuffer, filter);  // kept with its rows and filter
    EXPECT_EQ(t->report, r);
    EXPECT_EQ(tblRowValid(t, 1), true);  // the rows stay

    // A zeroed record is refused with 0, where a usable report gives 1.
    RFReportRecord unsigned_{};
    setup = RFWindowlessSetup{&unsigned_, nullptr};
    EXPECT_EQ(rfPrepareWindowless(&setup), 0);
}

TEST_F(ReportObjectTest, RowHeightsAreFixedForAWholeRangeOfRowsOnly)
{
    RFReportRecord* r = report();
    ASSERT_NE(r, nullptr);
    RFReportflow* o = r->object;
    // SetRowHeights counts rows from 1 and includes both ends, so with two rows the pairs below
    // start too low, run backwards, end too high, or start below zero. A bad range gives -1, a
    // negative height -5.
    ASSERT_EQ(o->RowCount(), 2);
    // A range that does not lie wholly in the rows, or a negative height,
    // changes nothing.
    for (auto [first, last] : {std::pair{0, 1}, {2, 1}, {1, 3}, {-1, 2}})
        EXPECT_EQ(o->SetRowHeights(first, last, 10), -1) << first << " " << last;
    EXPECT_EQ(o->SetRowHeights(1, 1, -1), -5);
    for (int32_t row = 0; row < 2; ++row)
        EXPECT_FALSE(rfLayoutEntryOf(r, row)->flag & RF_LAYOUT_FIXED_HEIGHT) << row;
    EXPECT_FALSE(r->stateB & RF_B_OWN_ROW_HEIGHTS);

    // Row 2 here is layout entry 1, since rfLayoutEntryOf counts from 0; entry 0 must stay
    // untouched.
    ASSERT_EQ(o->SetRowHeights(2, 2, 57), 0);
    EXPECT_TRUE(r->stateB & RF_B_OWN_ROW_HEIGHTS);
    EXPECT_FALSE(rfLayoutEntryOf(r, 0)->flag & RF_LAYOUT_FIXED_HEIGHT);
    const RFLayoutEntry* second = rfLayoutEntryOf(r, 1);
    EXPECT_TRUE(second->flag & RF_LAYOUT_FIXED_HEIGHT);
    // The entry keeps the height as given, in report units, and beside it the height converted to
    // pixels.
    EXPECT_EQ(second->ownHeight, 57);
    EXPECT_EQ(second->height, rfUnitsToPixelsY(rfReportUnitScale(r), 57));

    // A detail band that sizes itself keeps its heights its own.
    r->detail->autosize = 1;
    // The range and the height are both valid here, so the -5 comes from the autosizing band
    // alone.
    EXPECT_EQ(o->SetRowHeights(1, 1, 10), -5);
    EXPECT_FALSE(rfLayoutEntryOf(r, 0)->flag & RF_LAYOUT_FIXED_HEIGHT);
}

}  // namespace

// Twice and TWICE are the same name to the table, which ignores case, so the first and third
// controls compete for one entry and the earlier control in the band has to win.
TEST_F(ReportObjectTest, RebuiltNameTablesKeepTheFirstOfANameAndFreeWhatTheyMade)
{
    RFReportRecord* r = compile(
        u"release 11;\r\nreportflow(units=1)\r\nheader(height=20)\r\n"
        u"table(column=(type=char(20) name=region dbname=\"region\"))\r\n"
        u"text(band=header text=\"a\" x=\"1\" y=\"1\" height=\"10\" width=\"5\" name=Twice)\r\n"
        u"text(band=header text=\"b\" x=\"9\" y=\"1\" height=\"10\" width=\"5\" name=other)\r\n"
        u"text(band=header text=\"c\" x=\"19\" y=\"1\" height=\"10\" width=\"5\" name=TWICE)\r\n");
    ASSERT_NE(r, nullptr) << narrow(error);
    RFReportflow* o = r->object;
    RFObjectRecord* first = r->header->firstObject;
    RFObjectRecord* third = first->next->next;
    MemStats before{}, after{};
    // The first round ends with the name pointing at the third control. The second shows that a
    // rebuild brings back the first one and also copes with entries added by hand.
    for (int round = 0; round < 2; ++round) {
        memContextStats(r->context, &before);
        o->RebuildNameTables();
        memContextStats(r->context, &after);
        // Equal use before and after means the rebuild gave back as much memory as it took.
        EXPECT_EQ(after.inUse, before.inUse);
        ASSERT_NE(o->FindNamed(u"twice"), nullptr);
        EXPECT_EQ(o->FindNamed(u"twice")->record, first);
        EXPECT_EQ(o->FindNamed(u"other")->record, first->next);
        // A name removed and entered again after the rebuild, and a name
        // the table holds already, which keeps its object.
        o->RemoveName(u"twice");
        // Removing the name does not bring the third control forward by itself; it has to be
        // entered.
        EXPECT_EQ(o->FindNamed(u"twice"), nullptr);
        EXPECT_TRUE(o->AddObjectName(third->name, third, nullptr));
        // The result is true here as well, though the entry stays with the third control, so true
        // does not mean that the record passed in is the one found.
        EXPECT_TRUE(o->AddObjectName(first->name, first, nullptr));
        EXPECT_EQ(o->FindNamed(u"twice")->record, third);
    }
}
