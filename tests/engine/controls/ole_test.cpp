/*
 * Compiles ole clauses into report records and checks the source written back from them, the
 * answers to describe and modify, the aggregates bound from a target, and a copy read from a
 * stored image. Each test starts from oleClause() and works on the first control of the detail
 * band. The report is asserted before its record is used, because a failed compile gives null and
 * leaves its reason in the fixture's error text.
 */
#include <string>

#include "engine/controls/control_layouts.h"
#include "engine/controls/ole_gob.h"
#include "image_round_trip.h"

namespace {

using controls_fixture::narrow;

class OleTest : public controls_fixture::ImageTest {
protected:
    // Takes the band's first control, so the ole clause must come first among the detail controls
    // of the report.
    RFOleRecord* ole(RFReportRecord* r) { return rfGobRecordAs<RFOleRecord>(first(r, u"detail")); }
};

std::u16string oleClause(const char16_t* more = u"")
{
    // The fixed part ends in a space, so extra attributes can follow it directly and need no space
    // of their own.
    return u"ole(band=detail name=o1 x=\"10\" y=\"20\" height=\"30\" width=\"40\" " +
        std::u16string(more) + u")\r\n";
}

TEST_F(OleTest, WritesOnlyWhatItsParserReads)
{
    RFReportRecord* r = report(oleClause());
    ASSERT_NE(r, nullptr) << narrow(error);
    std::u16string source = controls(r);
    // The clause names none of these settings from range on, so the values are the defaults, and
    // they are written even when left at the default.
    EXPECT_NE(source.find(u"height=\"30\" width=\"40\" range=0 displaytype=1 activation=1 "
                          u"contentsallowed=2 linkupdateoptions=0 binaryindex=0 )\r\n"),
        std::u16string::npos)
        << narrow(source);

    // A drag target read from an image is not written: no parser reads it.
    ole(r)->oleFlags |= RF_OLE_DRAGTARGET;
    // The type is set on the record itself because modify refuses o1.type. After the second
    // compile the stored number is still 1, while describe answers with the kind of the control,
    // ole.
    ole(r)->type = 1;
    source = controls(r);
    EXPECT_EQ(source.find(u"isdragtarget"), std::u16string::npos) << narrow(source);
    RFReportRecord* again = report(source);
    ASSERT_NE(again, nullptr) << narrow(error);
    EXPECT_EQ(ole(again)->type, 1);
    EXPECT_EQ(describe(again, u"o1.type"), u"ole");

    // The target holds a comma and parentheses and the client name holds quotes escaped by a
    // tilde, so the text breaks on reading back if the writer drops the quoting.
    RFReportRecord* full = report(oleClause(
        u"border=\"1\" groupby=\"a\" target=\"a, count(a for all)\" clientname=\"Sales ~\"Q~\"\" "
        u"range=-2 displaytype=0 activation=0 contentsallowed=1 linkupdateoptions=1 "
        u"binaryindex=3 type=2 accessiblerole=5 sizetodisplay=1"));
    ASSERT_NE(full, nullptr) << narrow(error);
    source = controls(full);
    RFReportRecord* back = report(source);
    ASSERT_NE(back, nullptr) << narrow(error) << narrow(source);
    EXPECT_EQ(controls(back), source);
    EXPECT_EQ(describe(full,
                  u"o1.clientname o1.range o1.binaryindex o1.contentsallowed o1.sizetodisplay "
                  u"o1.target"),
        u"Sales \"Q\"\n-2\n3\n1\n1\na, count(a for all)");
    // A binaryindex given in the clause sets a flag beside the number.
    EXPECT_NE(ole(full)->oleFlags & RF_OLE_BINARYINDEX, 0);
    std::u16string names = describe(full, u"o1.attributes");
    // The attribute list leaves out activation even though modify accepts it.
    EXPECT_EQ(names.find(u"activation"), std::u16string::npos);
    EXPECT_EQ(names.find(u"hidesnaked"), std::u16string::npos);
}

TEST_F(OleTest, ModifyChecksTheSettingsRanges)
{
    RFReportRecord* r = report(oleClause());
    ASSERT_NE(r, nullptr) << narrow(error);
    struct Case {
        const char16_t* request;
        bool ok;
    } const cases[] = {
        {u"o1.activation=2", false},
        {u"o1.activation=0", true},
        {u"o1.displaytype=-1", false},
        {u"o1.contentsallowed=2", true},
        {u"o1.contentsallowed=3", false},
        {u"o1.linkupdateoptions=1", true},
        {u"o1.binaryindex=1", false},
        {u"o1.type=1", false},
        {u"o1.accessiblerole=abc", false},
        {u"o1.range=70000", true},
        {u"o1.clientname=\"Chart\"", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(modify(r, c.request).empty(), c.ok) << narrow(c.request);
    // All cases run on one report, so refused values must leave no trace here. The range is kept
    // in 16 bits: 70000 - 65536 = 4464.
    EXPECT_EQ(describe(r, u"o1.activation o1.range o1.linkupdateoptions o1.clientname"),
        u"0\n4464\n1\nChart");
}

TEST_F(OleTest, TargetBindsItsAggregatesAgain)
{
    RFReportRecord* r = report(oleClause(u"target=\"count(a for object)\""));
    ASSERT_NE(r, nullptr) << narrow(error);
    // The aggregates of a control are a half-open run of indexes, so end minus first is their
    // count.
    EXPECT_EQ(ole(r)->endAggregate - ole(r)->firstAggregate, 1);
    EXPECT_TRUE(modify(r, u"o1.target=\"count(a for object), max(a for object), a\"").empty());
    // The new target replaces the old run instead of adding to it: count and max make 2, and the
    // bare column adds none.
    EXPECT_EQ(ole(r)->endAggregate - ole(r)->firstAggregate, 2);
    EXPECT_EQ(describe(r, u"o1.target"), u"count(a for object), max(a for object), a");
}

TEST_F(OleTest, ImageReadsBackEqualInBothByteOrders)
{
    RFReportRecord* r = report(
        oleClause(u"target=\"a\" clientname=\"c\" range=-1 binaryindex=2 type=1 accessiblerole=3"));
    ASSERT_NE(r, nullptr) << narrow(error);
    RFObjectRecord* record = first(r, u"detail");
    RFOleGob original(record);
    for (StoredOrder order : {StoredOrder::Little, StoredOrder::Big})
        EXPECT_EQ(
            writtenAfterImage<RFOleGob>(r, kRFOleLayout, record, order), written(r, &original))
            << int(order);
}

}  // namespace
