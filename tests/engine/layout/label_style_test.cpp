// The label style: label positions, the copies of the detail controls that
// set-up makes (cells, rows, clipping, the row filter), their removal, and
// that the writer, the name table and the compiled image see only the
// originals; the rich-text style's report object.

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/band_record.h"
#include "engine/base/column_record.h"
#include "engine/controls/bitmap_gob.h"
#include "engine/controls/cell_values.h"
#include "engine/controls/compute_gob.h"
#include "engine/controls/ink_picture_gob.h"
#include "engine/controls/line_gob.h"
#include "engine/controls/nested_report_gob.h"
#include "engine/controls/table_blob_gob.h"
#include "engine/controls/text_gob.h"
#include "engine/expr/cell_eval.h"
#include "engine/expr/report_scale.h"
#include "engine/expr/value_text.h"
#include "engine/image/report_image.h"
#include "engine/layout/label_style.h"
#include "engine/layout/rich_text_style.h"
#include "platform/gdi/gdi.h"
#include "tests/engine/model/model_fixture.h"

namespace {

using model_fixture::narrow;

// Widens byte by byte, so it is right only for ASCII text such as the written sources and decimal
// numbers passed to it here.
std::u16string wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// Units are pixels; labels 100 x 40, three across and two down, spaced 10
// across and 5 down.
const char16_t* const kLabels =
    u"release 11;\n"
    u"reportflow(units=1 processing=2 label.width=100 label.height=40 label.columns=3 "
    u"label.rows=2 label.columns.spacing=10 label.rows.spacing=5 label.shape=rectangle)\n"
    u"header(height=30) detail(height=40)\n"
    u"table(column=(type=char(10) name=a dbname=\"a\") column=(type=number name=n dbname=\"n\"))\n"
    u"column(band=detail id=1 x=\"2\" y=\"2\" height=\"10\" width=\"50\" name=a)\n"
    // Reaches past the right edge of its label.
    u"text(band=detail text=\"Hi\" x=\"80\" y=\"20\" height=\"10\" width=\"40\" name=t)\n"
    u"compute(band=detail expression=\"n * 2\" x=\"2\" y=\"15\" height=\"10\" width=\"30\" "
    u"name=c)\n"
    // Lies wholly right of its label.
    u"rectangle(band=detail x=\"120\" y=\"2\" height=\"5\" width=\"5\" name=far)\n"
    u"line(band=detail x1=\"0\" y1=\"0\" x2=\"150\" y2=\"3\" name=l)\n";

// Five rows against six labels in a detail: with the first row at 0, label 5 has no row to show,
// which the visibility checks below depend on.
const char16_t* const kRows = u"data(\"r1\",1,\"r2\",2,\"r3\",3,\"r4\",4,\"r5\",5)\n";

// How many label copies the detail band holds.
size_t copyCount(RFReportRecord* r)
{
    size_t n = 0;
    for (RFObjectRecord* o = r->detail->firstObject; o; o = o->next)
        n += (o->flags & RF_GOB_LABEL_COPY) ? 1 : 0;
    return n;
}

// The copy of the control named `name` for label `label` (from 0).
RFObjectRecord* copyOf(RFReportRecord* r, const char16_t* name, int label)
{
    // The record holds the label number plus one, so label 0 is stored as 1. The answer is null
    // when no such copy exists; tests that read through it need the copies to have been made
    // first.
    for (RFObjectRecord* o = r->detail->firstObject; o; o = o->next)
        if ((o->flags & RF_GOB_LABEL_COPY) && std::u16string(o->name) == name &&
            o->state->labelCopy == label + 1)
            return o;
    return nullptr;
}

// Controls on the detail band that lack the copy flag. Hidden originals count too, since
// visibility is not looked at.
int32_t originals(RFReportRecord* r)
{
    int32_t n = 0;
    for (RFObjectRecord* o = r->detail->firstObject; o; o = o->next)
        n += (o->flags & RF_GOB_LABEL_COPY) ? 0 : 1;
    return n;
}

class LabelStyleTest : public model_fixture::ReportTest {
protected:
    // The labels report, with five rows or none, with the column control or
    // without it (the image has no stored form of a column's control list).
    RFReportRecord* labels(bool rows, bool column = true)
    {
        std::u16string source = kLabels;
        if (!column) {
            const size_t at = source.find(u"column(band");
            // Cuts the whole clause, from its first letter through its line break: the count is
            // the break's position plus one, less the start. The clauses around it stay intact.
            source.erase(at, source.find(u'\n', at) + 1 - at);
        }
        // The data clause goes last, after the controls. Without it the report still has its
        // labels but no rows.
        return compileReady(source + (rows ? kRows : u""));
    }
    // Evaluates a cell to text. A null result becomes the marker <null>, so a test can tell it
    // from an empty string.
    static std::u16string text(RFReportRecord* r, RFValueCell* cell)
    {
        // The evaluated text is released through the report's own context, and only after it has
        // been copied into the answer.
        char16_t* value = rfExprEvalText(r, cell);
        std::u16string answer = value ? value : u"<null>";
        memFree(r->context, value);
        return answer;
    }
};

TEST(LabelGeometry, PositionsFollowTheFillOrderAndNeverDivideByZero)
{
    RFReportRecord r{};
    r.labelColumns = 3;
    r.labelRows = 2;
    // With three columns and two rows, index 4 going down first gives column 4 / 2 = 2 and row 4 %
    // 2 = 0. Going across first, it gives row 4 / 3 = 1 and column 4 % 3 = 1.
    struct Case {
        int16_t topDown, index, row, column;
    } cases[] = {{1, 4, 0, 2}, {0, 4, 1, 1}, {0, 0, 0, 0}, {1, 1, 1, 0}, {0, 5, 1, 2}};
    for (const Case& c : cases) {
        r.labelTopDown = c.topDown;
        // Starting from -1, which is no valid position, shows up a call that leaves its outputs
        // unset.
        int32_t row = -1;
        int32_t column = -1;
        rfLabelPosition(&r, c.index, &row, &column);
        EXPECT_EQ(row, c.row) << c.topDown << " " << c.index;
        EXPECT_EQ(column, c.column) << c.topDown << " " << c.index;
    }
    EXPECT_EQ(rfLabelsPerDetail(&r), 6);
    // Zero rows and columns still count as one label per detail, so a caller never gets a count of
    // zero here.
    r.labelRows = 0;
    r.labelColumns = 0;
    EXPECT_EQ(rfLabelsPerDetail(&r), 1);
    // Both fill orders divide by one of the counts, so both are tried with the counts at zero.
    // Only a row that is not negative is asked for.
    for (int16_t topDown : {0, 1}) {
        r.labelTopDown = topDown;
        int32_t row = -1;
        int32_t column = -1;
        rfLabelPosition(&r, 3, &row, &column);
        EXPECT_GE(row, 0);
    }
    // 32000 x 32000 is 1,024,000,000, far above the cap, so the cap itself must come back rather
    // than the product.
    r.labelRows = r.labelColumns = 32000;
    EXPECT_EQ(rfLabelsPerDetail(&r), RF_MAX_LABELS_PER_DETAIL);
}

TEST_F(LabelStyleTest, LabelSettingsAnswerTakeModifyAndAreWrittenBack)
{
    RFReportRecord* r = labels(false);
    ASSERT_NE(r, nullptr);
    // Each entry gives the text put after the equals sign and the text Describe must give back.
    // They differ only for the name, which loses its outer single quotes but keeps its ~ escapes.
    struct Case {
        const char16_t* attribute;
        const char16_t* value;
        const char16_t* answer;
    } cases[] = {
        {u"label.width", u"250", u"250"},
        {u"label.height", u"90", u"90"},
        {u"label.rows", u"4", u"4"},
        {u"label.rows.spacing", u"7", u"7"},
        {u"label.columns", u"2", u"2"},
        {u"label.columns.spacing", u"3", u"3"},
        {u"label.topdown", u"yes", u"yes"},
        {u"label.sheet", u"yes", u"yes"},
        {u"label.shape", u"oval", u"oval"},
        {u"label.ellipse_height", u"11", u"11"},
        {u"label.ellipse_width", u"12", u"12"},
        {u"label.name", u"'Avery ~\"5160~\"'", u"Avery ~\"5160~\""},
    };
    for (const Case& c : cases) {
        const std::u16string path = u"reportflow." + std::u16string(c.attribute);
        // An empty answer from Modify means it succeeded; otherwise the answer is an error text.
        EXPECT_EQ(modify(r, path + u"=" + c.value), u"") << narrow(c.attribute);
        EXPECT_EQ(describe(r, path), c.answer) << narrow(c.attribute);
    }
    // An unknown shape and a negative count must be refused. The compile below also shows that the
    // refusals changed nothing: the shape is still oval and the rows still 4.
    EXPECT_NE(modify(r, u"reportflow.label.shape=triangle"), u"");
    EXPECT_NE(modify(r, u"reportflow.label.rows=-1"), u"");
    // Compiling the written source gives a second report, so a setting that the writer drops or
    // misquotes fails in the loop below.
    RFReportRecord* again = compile(describe(r, u"reportflow.syntax"));
    ASSERT_NE(again, nullptr) << narrow(error);
    for (const Case& c : cases) {
        const std::u16string path = u"reportflow." + std::u16string(c.attribute);
        EXPECT_EQ(describe(again, path), c.answer) << narrow(c.attribute);
    }
}

TEST_F(LabelStyleTest, TheStyleFactoryMakesTheLabelAndRichTextObjects)
{
    RFReportRecord* label = labels(false);
    ASSERT_NE(label, nullptr);
    // The processing number picks the class of the report object: 2 gives the label object here,
    // and 7 the rich-text object below.
    EXPECT_NE(dynamic_cast<RFLabelRF*>(label->object), nullptr);

    RFReportRecord* rich = compile(
        u"release 11;\nreportflow(units=1 processing=7)\n"
        u"table(column=(type=char(10) name=a dbname=\"a\"))\n"
        u"text(band=detail text=\"Hi\" x=\"5\" y=\"2\" height=\"10\" width=\"40\" name=t)\n");
    ASSERT_NE(rich, nullptr) << narrow(error);
    EXPECT_NE(dynamic_cast<RFRichTextRF*>(rich->object), nullptr);
    // The reset is skipped, but named controls still answer.
    EXPECT_EQ(describe(rich, u"t.x"), u"5");
    EXPECT_EQ(modify(rich, u"t.x=7"), u"");
    EXPECT_EQ(describe(rich, u"t.x"), u"7");
}

TEST_F(LabelStyleTest, SetUpCopiesEveryDetailControlIntoEachLabelCell)
{
    RFReportRecord* r = labels(true);
    ASSERT_NE(r, nullptr);
    r->object->SetUpLabels();

    // Three columns by two rows: one detail band now stands for six data rows.
    EXPECT_EQ(r->rowsPerDetail, 6);
    EXPECT_TRUE(r->stateA & RF_A_PRINT_PREVIEW);
    EXPECT_EQ(r->header->height, 0);
    // Each of the two label rows takes its height plus the spacing below it, the last one
    // included: 2 x 45 = 90.
    EXPECT_EQ(r->detail->height, 2 * (40 + 5));
    // The column, text, compute, rectangle and line from the source. The rectangle is copied too,
    // although it lies outside its label.
    EXPECT_EQ(originals(r), 5);
    ASSERT_EQ(copyCount(r), 5u * 6u);

    // Label 4 lies in row 1, column 1: 110 across and 45 down.
    auto* text = rfGobRecordAs<RFTextRecord>(copyOf(r, u"t", 4));
    EXPECT_EQ(text->x->longDefault, 80 + 110);
    EXPECT_EQ(text->y->longDefault, 20 + 45);
    EXPECT_EQ(rfCellEvalLong(r, text->x), 190);
    // Cut at the label's right edge (110 + 100 + 1).
    EXPECT_EQ(text->width->longDefault, 211 - 190);
    // The copy ends at 65 + 10 = 75, above the label's bottom at 85, so its height is not cut.
    EXPECT_EQ(text->height->longDefault, 10);
    // The original keeps its own cells and is hidden; only the copies show.
    auto* original = rfGobRecordAs<RFTextRecord>(r->detail->firstObject->next);
    EXPECT_EQ(original->x->longDefault, 80);
    EXPECT_EQ(original->width->longDefault, 40);
    EXPECT_EQ(text->text, original->text);
    EXPECT_EQ(rfCellEvalLong(r, original->head.visible), 0);

    // Label 1 starts at 110, so the line would run from 110 to 260. Its right end is cut to 110 +
    // 100 + 1 = 211, while its left end and its heights stay as they were.
    auto* line = rfGobRecordAs<RFLineRecord>(copyOf(r, u"l", 1));
    EXPECT_EQ(line->x1->longDefault, 110);
    EXPECT_EQ(line->x2->longDefault, 211);
    EXPECT_EQ(line->y2->longDefault, 3);

    // Set up again: still one set of copies.
    r->object->SetUpLabels();
    EXPECT_EQ(copyCount(r), 5u * 6u);
    // The call answers how many copies it removed, here 5 controls x 6 labels.
    EXPECT_EQ(r->object->RemoveLabelCopies(), 30);
    EXPECT_EQ(copyCount(r), 0u);
    EXPECT_EQ(originals(r), 5);
    // Removal must also mend the end of the list: the last object is again the line, the last
    // control in the source.
    EXPECT_EQ(r->detail->lastObject->type, RF_GOB_LINE);
}

TEST_F(LabelStyleTest, SetUpLaysTheLabelsOutAndHidesTheOriginals)
{
    // Three across, five down, 400 high and 50 apart: one detail holds 15
    // labels.
    RFReportRecord* r = compileReady(
        u"release 11;\n"
        u"reportflow(units=0 processing=2 label.width=1000 label.height=400 label.columns=3 "
        u"label.rows=5 label.rows.spacing=50)\n"
        u"header(height=120) summary(height=30) footer(height=60) detail(height=400)\n"
        u"table(column=(type=char(10) name=a dbname=\"a\"))\n"
        u"column(band=detail id=1 x=\"2\" y=\"2\" height=\"60\" width=\"500\" name=a)\n"
        u"text(band=detail text=\"To\" x=\"2\" y=\"80\" height=\"60\" width=\"500\" "
        u"visible=\"1\" name=t)\n"
        u"data(\"r1\",\"r2\")\n");
    ASSERT_NE(r, nullptr) << narrow(error);
    // Several attributes in one request are answered one to a line, in the order asked. The detail
    // height is 5 x (400 + 50) = 2250, and the header, footer and summary are closed up to 0.
    EXPECT_EQ(narrow(describe(r,
                  u"reportflow.rows_per_detail reportflow.detail.height reportflow.header.height "
                  u"reportflow.footer.height reportflow.summary.height reportflow.print.preview "
                  u"a.visible t.visible")),
        "15\n2250\n0\n0\n0\nyes\n0\n0");
    EXPECT_EQ(copyCount(r), 2u * 15u);
    // The source written is the definition: the originals' own visibility,
    // the bands' own heights, no print preview the set-up turned on.
    const std::string written = narrow(describe(r, u"reportflow.syntax"));
    // Only the text has a visibility of its own to find again, directly after its name. For the
    // column the expected text is empty, so its real check is the one for visible="0" below.
    for (const auto& [control, visible] :
        {std::pair{"column(name=a ", ""}, std::pair{"text(name=t ", "visible=\"1\" "}}) {
        const size_t at = written.find(control);
        ASSERT_NE(at, std::string::npos) << control;
        EXPECT_EQ(written.substr(at + std::strlen(control), std::strlen(visible)), visible)
            << written;
        // The search stops at the end of the control's own line, so a hidden control elsewhere in
        // the source cannot affect it.
        EXPECT_EQ(written.substr(at, written.find('\n', at) - at).find("visible=\"0\""),
            std::string::npos)
            << control;
    }
    for (const char* band :
        {"header(height=120 )", "summary(height=30 )", "footer(height=60 )", "detail(height=400 )"})
        EXPECT_NE(written.find(band), std::string::npos) << band << written;
    EXPECT_EQ(written.find("print.preview"), std::string::npos);
    // The report is laid out as labels still.
    EXPECT_EQ(narrow(describe(r,
                  u"reportflow.detail.height reportflow.header.height reportflow.print.preview "
                  u"t.visible")),
        "2250\n0\nyes\n0");
    // Compiled and set up again, the written source is the same.
    RFReportRecord* again = compileReady(wide(written));
    ASSERT_NE(again, nullptr) << narrow(error);
    EXPECT_EQ(narrow(describe(again, u"reportflow.syntax")), written);
}

TEST_F(LabelStyleTest, CopiesReadTheirOwnRowsAndHidePositionsPastTheLastRow)
{
    RFReportRecord* r = labels(true);
    ASSERT_NE(r, nullptr);
    r->object->SetUpLabels();
    // The row of a copy is counted from the evaluation row, so with 0 here label 3 reads row 3,
    // the fourth one.
    r->evaluationRow = 0;  // the first detail shows rows 1 to 6 (of 5)

    EXPECT_EQ(rfColumnRecord(copyOf(r, u"a", 3))->rowInDetail, 3);
    // The column's copy has no visible cell, even at the position past the last row. The text,
    // compute and line copies checked below do have one.
    EXPECT_EQ(copyOf(r, u"a", 5)->visible, nullptr);
    // Label k reads row k, whose n is k + 1, so the expression n * 2 gives 2, 6 and 10 for labels
    // 0, 2 and 4.
    for (int label : {0, 2, 4})
        EXPECT_EQ(text(r, rfGobRecordAs<RFComputeRecord>(copyOf(r, u"c", label))->expression),
            wide(std::to_string(2 * (label + 1))))
            << label;
    // Label 4 shows the fifth and last row. Label 5 would need a sixth, so its copies evaluate to
    // not visible.
    for (const char16_t* name : {u"t", u"c", u"l"}) {
        EXPECT_EQ(rfCellEvalLong(r, copyOf(r, name, 4)->visible), 1) << narrow(name);
        EXPECT_EQ(rfCellEvalLong(r, copyOf(r, name, 5)->visible), 0) << narrow(name);
    }
    // Wholly right of every label: never shown.
    for (int label = 0; label < 6; ++label)
        EXPECT_EQ(rfCellEvalLong(r, copyOf(r, u"far", label)->visible), 0) << label;
}

TEST_F(LabelStyleTest, ModifyLaysTheLabelsOutOnceAndWritesOnlyTheOriginals)
{
    RFReportRecord* r = labels(true);
    ASSERT_NE(r, nullptr);
    // Made ready, the report has its labels laid out already.
    EXPECT_EQ(copyCount(r), 30u);
    const std::u16string before = describe(r, u"reportflow.syntax");

    // A Modify must replace the copies, not add to them: the count stays at 30 and the new copy
    // follows the original's new position.
    ASSERT_EQ(modify(r, u"t.x=60"), u"");
    EXPECT_EQ(copyCount(r), 30u);
    EXPECT_EQ(rfGobRecordAs<RFTextRecord>(copyOf(r, u"t", 1))->x->longDefault, 60 + 110);
    // Two changes in one request still leave a single set of copies.
    ASSERT_EQ(modify(r, u"t.x=70 c.y=16"), u"");
    EXPECT_EQ(copyCount(r), 30u);
    EXPECT_EQ(rfGobRecordAs<RFTextRecord>(copyOf(r, u"t", 1))->x->longDefault, 70 + 110);
    // A name stands for the original, although six copies carry it too: the answer is 70 and not,
    // say, the 180 of label 1's copy. The object list likewise names each control once.
    EXPECT_EQ(describe(r, u"t.x"), u"70");
    EXPECT_EQ(describe(r, u"reportflow.objects"), u"n\ta\tt\tc\tfar\tl");

    // The written source has the originals once; written again after a
    // compile of it, it is the same.
    const std::u16string written = describe(r, u"reportflow.syntax");
    // Counts the text clauses; seven would mean the six copies had been written along with the
    // original.
    size_t texts = 0;
    for (size_t at = written.find(u"text("); at != std::u16string::npos;
         at = written.find(u"text(", at + 1))
        ++texts;
    EXPECT_EQ(texts, 1u) << narrow(written);
    EXPECT_NE(written.find(u"x=\"70\""), std::u16string::npos);
    EXPECT_NE(written, before);
    RFReportRecord* again = compile(written);
    ASSERT_NE(again, nullptr) << narrow(error);
    EXPECT_EQ(describe(again, u"reportflow.syntax"), written);

    // Destroying an original takes its copies with it.
    ASSERT_EQ(modify(r, u"destroy t"), u"");
    // Six copies of one control are gone: 30 - 6 = 24.
    EXPECT_EQ(copyCount(r), 24u);
    EXPECT_EQ(copyOf(r, u"t", 0), nullptr);
    EXPECT_EQ(originals(r), 4);
}

TEST_F(LabelStyleTest, TheImageHoldsTheOriginalsInBothByteOrders)
{
    // No rows, and no column control, which leaves four originals and 4 x 6 = 24 copies.
    RFReportRecord* r = labels(false, false);
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(modify(r, u"t.x=60"), u"");
    const std::u16string written = describe(r, u"reportflow.syntax");
    for (StoredOrder order : {StoredOrder::Little, StoredOrder::Big}) {
        std::vector<uint8_t> bytes;
        std::string why;
        ASSERT_TRUE(rfWriteReportImage(r, order, &bytes, &why)) << why;
        // The writer stores only the originals, yet the live report must come out of the call with
        // its copies in place.
        EXPECT_EQ(copyCount(r), 24u);  // back on the band after writing
        RFReportRecord* read = rfReadReportImage(bytes.data(), bytes.size(), nullptr, true, &why);
        ASSERT_NE(read, nullptr) << why;
        reports.push_back(read);
        // The report read back holds no copies, since it has not been set up, but it already knows
        // its six labels per detail.
        EXPECT_EQ(copyCount(read), 0u);
        EXPECT_EQ(originals(read), 4);
        EXPECT_EQ(read->rowsPerDetail, 6);
        EXPECT_NE(dynamic_cast<RFLabelRF*>(read->object), nullptr);
        // The same source must come out whichever byte order was stored, with the change to t.x
        // included.
        EXPECT_EQ(describe(read, u"reportflow.syntax"), written);
    }
}

TEST_F(LabelStyleTest, EveryCopiedKindLeavesWithItsCopies)
{
    const std::u16string box = u" x=\"5\" y=\"5\" height=\"10\" width=\"20\" ";
    RFReportRecord* r =
        compileReady(std::u16string(kLabels) + u"bitmap(band=detail filename=\"a.bmp\"" + box +
            u"name=b)\n" + u"groupbox(band=detail text=\"g\"" + box + u"name=gb)\n" +
            u"button(band=detail text=\"go\"" + box + u"name=bt)\n" + u"ellipse(band=detail" + box +
            u"name=e)\n" + u"roundrectangle(band=detail ellipseheight=\"2\" ellipsewidth=\"2\"" +
            box + u"name=rr)\n" + u"graph(band=detail" + box + u"name=gr)\n" +
            // An aggregate's bound result cannot be copied: the copies share it.
            u"compute(band=detail expression=\"sum(n for all)\"" + box + u"name=total)\n" + kRows);
    ASSERT_NE(r, nullptr);
    // The five controls of the common source plus the seven added here.
    const int32_t controls = originals(r);
    EXPECT_EQ(controls, 12);
    ASSERT_EQ(modify(r, u"b.x=6"), u"");
    EXPECT_EQ(copyCount(r), 6u * static_cast<size_t>(controls));
    // Label 5 lies in column 2, so it starts at 2 x (100 + 10) = 220.
    EXPECT_EQ(rfGobRecordAs<RFBitmapRecord>(copyOf(r, u"b", 5))->x->longDefault, 6 + 220);
    ASSERT_EQ(modify(r, u"destroy gr"), u"");
    EXPECT_EQ(copyCount(r), 6u * 11u);
    // The list may end in copies, so this steps back over them to the last original, which is the
    // aggregate because it comes last in the source.
    RFObjectRecord* total = r->detail->lastObject;
    while (total && (total->flags & RF_GOB_LABEL_COPY))
        total = total->previous;
    ASSERT_NE(total, nullptr);
    RFValueCell* sum = rfGobRecordAs<RFComputeRecord>(total)->expression;
    // The very same cell, not an equal one. Every copy of the aggregate therefore shows the same
    // total, whatever its row.
    EXPECT_EQ(rfGobRecordAs<RFComputeRecord>(copyOf(r, u"total", 3))->expression, sum);
    const std::u16string before = text(r, sum);
    // Eleven controls are left after the graph was destroyed, so 66 copies go. Removing them must
    // not release the shared cell: the original still points at it and must evaluate to the same
    // text as before.
    EXPECT_EQ(r->object->RemoveLabelCopies(), 66);
    EXPECT_EQ(originals(r), 11);
    EXPECT_EQ(rfGobRecordAs<RFComputeRecord>(r->detail->lastObject)->expression, sum);
    EXPECT_EQ(text(r, sum), before);
}

TEST_F(LabelStyleTest, BlobInkAndNestedReportCopiesReadTheirLabelsRows)
{
    const std::u16string box = u" x=\"1\" y=\"1\" height=\"10\" width=\"20\" ";
    RFReportRecord* r = compileReady(
        u"release 11;\nreportflow(units=1 processing=2 label.width=100 label.height=40 "
        u"label.columns=2 label.rows=1)\n"
        u"table(column=(type=char(10) name=a dbname=\"a\") column=(type=blob name=b "
        u"dbname=\"b\") column=(type=blob name=c dbname=\"c\"))\n"
        u"inkpic(band=detail id=2 table=\"s\" keyclause=\"id = :a\" backimage=\"p.bmp\"" +
        box +
        u"name=ink)\ntableblob(band=detail id=3 table=\"d\" keyclause=\"id = :a\" clientname=\"c\" "
        u"oleclass=\"o\"" +
        box + u"name=tb)\n" + u"report(band=detail dataobject=\"d_child\"" + box + u"name=nr)\n");
    ASSERT_NE(r, nullptr);
    r->object->SetUpLabels();
    // Three controls by two labels. There is no spacing, so label 1 starts at exactly 100.
    ASSERT_EQ(copyCount(r), 6u);
    // The ink picture and the blob carry their row as an offset within the detail: label 1 reads
    // one row after the first.
    EXPECT_EQ(rfGobRecordAs<RFInkPicRecord>(copyOf(r, u"ink", 1))->rowOffset, 1);
    EXPECT_EQ(rfGobRecordAs<RFTableBlobRecord>(copyOf(r, u"tb", 1))->rowOffset, 1);
    EXPECT_EQ(rfGobRecordAs<RFNestedReportRecord>(copyOf(r, u"nr", 1))->x->longDefault, 1 + 100);
    EXPECT_EQ(r->object->RemoveLabelCopies(), 6);
}

TEST_F(LabelStyleTest, CopiesKeepReportUnitsThatTheirReadersConvert)
{
    // Thousandths of an inch: label 1 starts 1000 across, its copy of the
    // column at 1100, which is 106 pixels at 96 dots per inch.
    RFReportRecord* r = compileReady(
        u"release 11;\nreportflow(units=2 processing=2 label.width=1000 label.height=500 "
        u"label.columns=2 label.rows=1)\n"
        u"table(column=(type=char(10) name=a dbname=\"a\"))\n"
        u"column(band=detail id=1 x=\"100\" y=\"50\" height=\"200\" width=\"1200\" name=a)\n");
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(copyCount(r), 2u);
    RFObjectRecord* copy = copyOf(r, u"a", 1);
    auto* column = rfColumnRecord(copy);
    const RFUnitScale scale = rfReportUnitScale(r);
    // The cells hold report units, and the conversion to pixels happens when they are read. A copy
    // stored in pixels would be converted twice and miss this value.
    EXPECT_EQ(rfCellPixels(r, column->x, 0), rfUnitsToPixelsX(scale, 1100));
    // With a single label row the copy stays at the original's own height on the band.
    EXPECT_EQ(rfCellPixels(r, column->y, 0), rfUnitsToPixelsY(scale, 50));
    // Cut at the label's right edge (1000 + 1000 + 1).
    EXPECT_EQ(rfCellPixels(r, column->width, 0), rfUnitsToPixelsX(scale, 901));
}

TEST_F(LabelStyleTest, OutlinesAreDrawnAtTheLabelCells)
{
    RFReportRecord* r = labels(false);
    ASSERT_NE(r, nullptr);
    r->object->SetUpLabels();
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 400, 120);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all{0, 0, 400, 120};
    // A white ground, so that a black pixel can only come from an outline.
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // The region meets the first label only.
    HRGN region = CreateRectRgn(0, 0, 50, 20);
    // The last two arguments shift the labels by 5 across and 10 down, so label 0 covers 5 to 105
    // by 10 to 50 and label 1 starts at 115. The pixels are read at 30 down, halfway along the
    // sides.
    r->object->DrawLabelOutlines(dc, region, 5, 10);
    const COLORREF black = RGB(0, 0, 0);
    EXPECT_EQ(GetPixel(dc, 5, 30), black);    // label 0, left edge
    EXPECT_EQ(GetPixel(dc, 105, 30), black);  // label 0, right edge (left + 100)
    EXPECT_NE(GetPixel(dc, 115, 30), black);  // label 1 lies outside the region
    EXPECT_NE(GetPixel(dc, 50, 30), black);   // inside a label
    // With metafile output on, the region no longer limits the drawing: the same call now outlines
    // labels the region does not touch.
    r->stateB |= RF_B_METAFILE_OUTPUT;
    r->object->DrawLabelOutlines(dc, region, 5, 10);
    EXPECT_EQ(GetPixel(dc, 115, 30), black);      // label 1 at 110 across
    EXPECT_EQ(GetPixel(dc, 30, 10 + 45), black);  // label 3's top at 45 down
    // The bitmap has to be taken out of the device context before it is deleted, as GDI does not
    // delete a bitmap that is still selected.
    SelectObject(dc, old);
    DeleteObject(region);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

}  // namespace
