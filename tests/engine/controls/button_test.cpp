/*
 * Checks button controls by writing compiled clauses back as source, changing attributes through
 * modify and reading a stored image in both byte orders. Attribute values are read back with
 * describe, which answers flags as 0 or 1 where the source has yes or no. The design width of the
 * report is watched too, because a button's border and its width alone do not change it.
 */
#include <string>

#include "engine/controls/button_gob.h"
#include "engine/controls/control_layouts.h"
#include "image_round_trip.h"

namespace {

using controls_fixture::narrow;

class ButtonTest : public controls_fixture::ImageTest { };

std::u16string button(const char16_t* name, const char16_t* more = u"")
{
    return u"button(band=detail name=" + std::u16string(name) +
        u" x=\"10\" y=\"20\" height=\"30\" width=\"40\" text=\"Go\" font.face=\"Arial\" " + more +
        u")\r\n";
}

TEST_F(ButtonTest, WritesBackEverythingItReads)
{
    RFReportRecord* r = report(button(u"b1",
                                   u"border=\"2\" transparentcolor=\"255\" rotation=\"90\" "
                                   u"page=\"3\" action=\"4\" defaultpicture=yes enabled=no") +
        button(u"b2"));
    ASSERT_NE(r, nullptr) << narrow(error);
    std::u16string source = controls(r);
    // The match includes the two spaces after page, so the spacing is part of what is tested. The
    // event flag is written as no even though the clause never names it.
    EXPECT_NE(source.find(u"action=\"4\" x=\"10\" y=\"20\" height=\"30\" width=\"40\" "
                          u"text=\"Go\" border=\"2\" transparentcolor=\"255\" rotation=\"90\" "
                          u"page=\"3\"  defaultpicture=yes suppresseventprocessing=no "
                          u"enabled=no )\r\n"),
        std::u16string::npos)
        << narrow(source);
    // b2 names none of the three flags, so this piece shows the defaults: only enabled starts as
    // yes.
    EXPECT_NE(source.find(u" defaultpicture=no suppresseventprocessing=no enabled=yes )"),
        std::u16string::npos)
        << narrow(source);
    RFReportRecord* again = report(source);
    ASSERT_NE(again, nullptr) << narrow(error);
    EXPECT_EQ(controls(again), source);

    EXPECT_EQ(describe(r, u"b1.enabled b2.enabled b1.defaultpicture b1.type b1.rotation"),
        u"0\n1\n1\nbutton\n90");
    // The border is written and listed among the attributes, yet asking for its value fails.
    EXPECT_EQ(describe(r, u"b1.border"), u"!");
    std::u16string names = describe(r, u"b1.attributes");
    for (const char16_t* listed : {u"border", u"enabled", u"background.color", u"font.face"})
        EXPECT_NE(names.find(listed), std::u16string::npos) << narrow(listed);
    EXPECT_EQ(r->designWidth, 50) << "the border does not widen a button";
}

TEST_F(ButtonTest, Modify)
{
    RFReportRecord* r = report(button(u"b1"), u"units=1");
    ASSERT_NE(r, nullptr) << narrow(error);
    // The requests run in order on one report, so the describe below sees their combined effect.
    // The refused value maybe must leave defaultpicture at 0.
    struct Case {
        const char16_t* request;
        bool ok;
    } const cases[] = {
        {u"b1.enabled=no", true},
        {u"b1.suppresseventprocessing=yes", true},
        {u"b1.defaultpicture=maybe", false},
        {u"b1.border=1", false},
        {u"b1.type=text", false},
        {u"b1.accessiblerole=abc", false},
        {u"b1.rotation=45", true},
        {u"b1.width=1000", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(modify(r, c.request).empty(), c.ok) << narrow(c.request);
    EXPECT_EQ(describe(r, u"b1.enabled b1.suppresseventprocessing b1.defaultpicture b1.rotation"),
        u"0\n1\n0\n45");
    EXPECT_EQ(r->designWidth, 50) << "a wider button does not widen the report";
    // Setting x recomputes the width with the button width stored earlier: 2000 + 1000 = 3000.
    EXPECT_TRUE(modify(r, u"b1.x=2000").empty());
    EXPECT_EQ(r->designWidth, 3000);
}

TEST_F(ButtonTest, ImageReadsBackEqualInBothByteOrders)
{
    RFReportRecord* r = report(button(u"b1",
        u"rotation=\"90\" page=\"2\" suppresseventprocessing=yes accessiblerole=3 "
        u"accessiblename=\"go\""));
    ASSERT_NE(r, nullptr) << narrow(error);
    RFObjectRecord* record = first(r, u"detail");
    RFButtonGob original(record);
    // The reference text comes from a button built directly on the record, and each byte order
    // must reproduce it.
    for (StoredOrder order : {StoredOrder::Little, StoredOrder::Big})
        EXPECT_EQ(writtenAfterImage<RFButtonGob>(r, kRFButtonLayout, record, order),
            written(r, &original))
            << int(order);
}

}  // namespace
