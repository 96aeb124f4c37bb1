// Suppressed repeating values: which objects of the sparse list repeat the
// previous row, in list order, and the rows that show everything.

#include <string>
#include <vector>

#include "engine/base/control_record.h"
#include "engine/base/row_record.h"
#include "engine/base/table_record.h"
#include "engine/data/row_buffer.h"
#include "engine/expr/object_walk.h"
#include "engine/grouping/aggregate_scopes.h"
#include "engine/grouping/group_breaks.h"
#include "engine/paint/sparse_marks.h"
#include "tests/engine/model/model_fixture.h"

namespace {

class SparseMarks : public model_fixture::ReportTest {
protected:
    RFReportRecord* report = nullptr;
    std::vector<RFObjectRecord*> list;

    // Rows of a, b and c; `groups` groups them by c.  The sparse list is
    // the column a (named by its number), then the computed field "b * 10",
    // then the text t.
    void make(const char16_t* rows, bool groups = false)
    {
        std::u16string source = u"release 11;\n"
                                u"table(column=(type=char(10) name=a dbname=\"a\") "
                                u"column=(type=number name=b dbname=\"b\") "
                                u"column=(type=number name=c dbname=\"c\"))\n";
        source += u"data(" + std::u16string(rows) + u")\n";
        if (groups)
            source += u"group(level=1 header.height=10 trailer.height=10 by=(\"c\"))\n";
        source += u"column(band=detail id=1 name=a x=\"1\" y=\"1\" height=\"10\" width=\"10\")\n"
                  u"compute(band=detail name=bb expression=\"b * 10\" x=\"20\" y=\"1\" "
                  u"height=\"10\" width=\"10\")\n"
                  u"text(band=detail name=t text=\"x\" x=\"40\" y=\"1\" height=\"10\" "
                  u"width=\"10\")\n"
                  u"sparse(names=\"1\tbb\tt\")\n";
        report = compile(source);
        ASSERT_NE(report, nullptr) << model_fixture::narrow(error);
        RFWindowlessSetup setup{report, nullptr};
        rfPrepareWindowless(&setup);
        list = {find(u"a"), find(u"bb"), find(u"t")};
        ASSERT_EQ(report->sparseCount, 3);
        for (int16_t i = 0; i < 3; ++i)
            ASSERT_EQ(report->sparseList[i], list[static_cast<size_t>(i)]);
        if (groups)
            rfGroupsRebuild(report);
    }
    RFObjectRecord* find(const char16_t* name)
    {
        auto same = [](RFReportRecord*, RFObjectRecord* c, void* data) -> int32_t {
            return c->name && std::u16string(c->name) == static_cast<const char16_t*>(data);
        };
        return rfFindObject(report, const_cast<char16_t*>(name), same, 0);
    }

    // Per row, "s" for each suppressed object of the list and "-" for each
    // shown one.
    std::string marks()
    {
        std::string out;
        for (int32_t r = 0; r < report->table->primary->Count(); ++r) {
            rfSparseMarkRow(report, r);
            out += r ? " " : "";
            for (RFObjectRecord* control : list)
                out += (control->flags & RF_GOB_SUPPRESSED) ? "s" : "-";
        }
        return out;
    }
};

TEST_F(SparseMarks, AnObjectIsSuppressedWhileItAndEveryEarlierOneRepeat)
{
    // Row 1 repeats everything; row 2 changes b only; row 3 changes a only,
    // so b is shown although it repeats; row 4 repeats both again.
    make(u"\"x\", 1, 0, \"x\", 1, 0, \"x\", 2, 0, \"y\", 2, 0, \"y\", 2, 0");
    EXPECT_EQ(marks(), "--- sss s-- --- sss");
}

TEST_F(SparseMarks, NullsRepeatOnlyOtherNulls)
{
    make(u"\"x\", 1, 0, \"x\", null, 0, \"x\", null, 0, null, null, 0, null, 1, 0");
    EXPECT_EQ(marks(), "--- s-- sss --- s--");
}

TEST_F(SparseMarks, FirstShownRowAndGroupStartsShowEverything)
{
    make(u"\"x\", 1, 0, \"x\", 1, 0, \"x\", 1, 1, \"x\", 1, 1", true);
    // Row 2 begins a group: everything is shown although a and b repeat.
    EXPECT_EQ(marks(), "--- sss --- sss");
    // Not in a crosstab report.
    report->processing = 4;
    EXPECT_EQ(marks(), "--- sss sss sss");
    report->processing = 0;

    // The first row shown on the page shows everything.
    RFAggrState* state = rfAggrState(report);
    state->pageFirst = 1;
    state->pageLast = 3;
    EXPECT_EQ(marks(), "--- --- --- sss");
}

TEST_F(SparseMarks, AGroupedReportShowsEverythingOnTheFirstRowOfAPage)
{
    make(u"\"x\", 1, 0, \"x\", 1, 0, \"x\", 1, 0", true);
    RFTableRecord* table = report->table;
    RFRowRecord* row = table->primary->Row(2);
    // Row 2 starts a page of its own.
    row->trailer->layouts[table->layoutSlot]->page = 2;
    EXPECT_EQ(marks(), "--- sss ---");
}

}  // namespace
