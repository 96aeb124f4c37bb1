/*
 * Checks the group box control: its clause is compiled, written back, described, modified and
 * passed through an image in both byte orders. box() supplies clauses that share one font, and the
 * tests watch how that sharing, the report's design width and its band pointer flag react to
 * changes. The image test leaves the storing and reading to the base class and compares only the
 * resulting text.
 */
#include <string>

#include "controls_fixture.h"
#include "engine/base/report_record.h"
#include "engine/controls/control_layouts.h"
#include "engine/controls/group_box_gob.h"
#include "image_round_trip.h"

namespace {

using controls_fixture::narrow;

class GroupBoxTest : public controls_fixture::ImageTest {
protected:
    RFGroupBoxRecord* record(RFReportRecord* r, const char16_t* name)
    {
        RFNamedObject* named = r->object->FindNamed(name);
        return named ? rfGobRecordAs<RFGroupBoxRecord>(named->record) : nullptr;
    }
};

// Boxes made here have the same face and height, which is what lets two of them share a font
// record.
std::u16string box(const char16_t* name, const char16_t* more = u"")
{
    return u"groupbox(band=detail name=" + std::u16string(name) +
        u" x=\"10\" y=\"20\" height=\"30\" width=\"40\" text=\"Box\" font.face=\"Arial\" "
        u"font.height=\"-10\" " +
        more + u")\r\n";
}

TEST_F(GroupBoxTest, WritesBackItsClause)
{
    RFReportRecord* r =
        report(box(u"g1", u"righttoleft=1 border=\"2\" color=\"255\" accessiblerole=5 ") +
            box(u"g2", u"accessiblerole=0"));
    ASSERT_NE(r, nullptr) << narrow(error);
    std::u16string source = controls(r);
    EXPECT_NE(source.find(u"groupbox(name=g1 righttoleft=1 band=detail font.face=\"Arial\" "),
        std::u16string::npos)
        << narrow(source);
    EXPECT_NE(source.find(u"color=\"255\" border=\"2\" x=\"10\" y=\"20\" height=\"30\" "
                          u"width=\"40\" text=\"Box\" accessiblerole=5 )\r\n"),
        std::u16string::npos)
        << narrow(source);
    // A role of 0 counts as not set and is left out, even though the clause for g2 gave it.
    EXPECT_EQ(source.find(u"accessiblerole=0"), std::u16string::npos);
    EXPECT_EQ(
        describe(r, u"g1.righttoleft g2.righttoleft g1.type g1.border"), u"1\n0\ngroupbox\n2");
    // x 10 plus width 40 gives 50; border 2 adds nothing.
    EXPECT_EQ(r->designWidth, 50) << "the frame is inside the rectangle";
    EXPECT_EQ(r->stateA & RF_A_BAND_POINTER, 0u);
    RFReportRecord* again = report(source);
    ASSERT_NE(again, nullptr) << narrow(error);
    EXPECT_EQ(controls(again), source);
}

TEST_F(GroupBoxTest, ModifyKeepsSharedFontsApart)
{
    RFReportRecord* r = report(box(u"g1") + box(u"g2"));
    ASSERT_NE(r, nullptr) << narrow(error);
    // The sharing has to be there first, or the difference checked after the change would prove
    // nothing.
    ASSERT_EQ(record(r, u"g1")->font, record(r, u"g2")->font);
    EXPECT_TRUE(modify(r, u"g1.font.height=-20").empty());
    // Changing g1 must give it a font of its own. Editing the shared record in place would also
    // turn g2's height from -10 to -20.
    EXPECT_NE(record(r, u"g1")->font, record(r, u"g2")->font);
    EXPECT_EQ(describe(r, u"g1.font.height g2.font.height"), u"-20\n-10");

    EXPECT_TRUE(modify(r, u"g1.righttoleft=1").empty());
    EXPECT_EQ(r->stateA & RF_A_BAND_POINTER, 0u) << "right to left is no cursor setting";
    // moveable is what sets the flag, which was still clear after righttoleft.
    EXPECT_TRUE(modify(r, u"g1.moveable=1").empty());
    EXPECT_NE(r->stateA & RF_A_BAND_POINTER, 0u);
    EXPECT_TRUE(modify(r, u"g1.accessiblerole=7").empty());
    EXPECT_FALSE(modify(r, u"g1.accessiblerole=abc").empty());
    // The refused "abc" leaves the 7 from the request before it.
    EXPECT_EQ(describe(r, u"g1.accessiblerole"), u"7");
    EXPECT_FALSE(modify(r, u"g1.type=text").empty());
    EXPECT_TRUE(modify(r, u"g1.x=1000").empty());
    // x 1000 plus width 40.
    EXPECT_EQ(r->designWidth, 1040);
}

TEST_F(GroupBoxTest, ImageReadsBackEqualInBothByteOrders)
{
    RFReportRecord* r = report(box(u"g1", u"accessiblerole=3 accessiblename=\"frame\" "));
    ASSERT_NE(r, nullptr) << narrow(error);
    RFObjectRecord* record = first(r, u"detail");
    RFGroupBoxGob original(record);
    for (StoredOrder order : {StoredOrder::Little, StoredOrder::Big})
        EXPECT_EQ(writtenAfterImage<RFGroupBoxGob>(r, kRFGroupBoxLayout, record, order),
            written(r, &original))
            << int(order);
}

}  // namespace
