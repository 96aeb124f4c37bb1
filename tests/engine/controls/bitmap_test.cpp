/*
 * Checks bitmap controls by compiling a clause, writing it back as source and compiling that
 * source again. Other tests cover which clauses the parser takes, how position, width and border
 * set the design width of the report, and whether a control read from a stored image writes the
 * same text as one built from its record. The written text is the common yardstick, so a lost
 * attribute shows as a string difference.
 */
#include <string>

#include "engine/controls/bitmap_gob.h"
#include "engine/controls/control_layouts.h"
#include "image_round_trip.h"

namespace {

using controls_fixture::narrow;

class BitmapTest : public controls_fixture::ImageTest { };

// The extra attributes go last, just before the closing parenthesis, so a test can add to the
// clause but not reorder its start.
std::u16string picture(const char16_t* name, const char16_t* more = u"")
{
    return u"bitmap(band=detail name=" + std::u16string(name) +
        u" x=\"10\" y=\"20\" height=\"30\" width=\"40\" " + more + u")\r\n";
}

TEST_F(BitmapTest, WritesBackEverythingItReads)
{
    RFReportRecord* r = report(picture(u"p1",
        u"filename=\"logo.bmp\" stretch=\"1\" border=\"2\" invert=\"1\" "
        u"transparentcolor=\"255\" rotation=\"90\" page=\"2\" html.linktarget=\"_top\" "
        u"html.appendedhtml=\"<b>\" accessiblerole=4 accessiblename=\"logo\""));
    ASSERT_NE(r, nullptr) << narrow(error);
    std::u16string source = controls(r);
    // The writer has its own order: name comes before band and filename before x, although the
    // clause above gives them the other way round. The match stops after page, and the end of the
    // clause is checked separately.
    EXPECT_NE(source.find(u"bitmap(name=p1 band=detail filename=\"logo.bmp\" x=\"10\" y=\"20\" "
                          u"height=\"30\" width=\"40\" stretch=\"1\" border=\"2\" invert=\"1\" "
                          u"transparentcolor=\"255\" rotation=\"90\" page=\"2\" "),
        std::u16string::npos)
        << narrow(source);
    EXPECT_NE(source.find(u"accessiblename=\"logo\" accessiblerole=4 )\r\n"), std::u16string::npos)
        << narrow(source);
    RFReportRecord* again = report(source);
    ASSERT_NE(again, nullptr) << narrow(error);
    // Writing the recompiled source must change nothing, which also covers the link attributes
    // between the two matched pieces.
    EXPECT_EQ(controls(again), source);

    // A target alone still makes a link block; stretch is written but not
    // answered.
    EXPECT_EQ(describe(r,
                  u"p1.html.linktarget p1.html.link p1.html.linkargs p1.type p1.rotation "
                  u"p1.filename"),
        u"_top\n?\n?\nbitmap\n90\nlogo.bmp");
    EXPECT_EQ(describe(r, u"p1.stretch"), u"!");
    std::u16string names = describe(r, u"p1.attributes");
    for (const char16_t* absent : {u"stretch", u"hidesnaked", u"font.", u"pen.", u"brush."})
        EXPECT_EQ(names.find(absent), std::u16string::npos) << narrow(absent);
    EXPECT_NE(names.find(u"transparentcolor"), std::u16string::npos);
}

TEST_F(BitmapTest, ParserNeedsGeometryButNoFile)
{
    // The refused clauses each break one rule: no width, a type attribute, link arguments without
    // quotes, and a font attribute on a bitmap.
    struct Case {
        const char16_t* clause;
        bool parses;
    } const cases[] = {
        {u"bitmap(band=detail x=\"1\" y=\"2\" height=\"3\" width=\"4\")", true},
        {u"bitmap(band=detail x=\"1\" y=\"2\" height=\"3\" filename=\"a\")", false},
        {u"bitmap(band=detail x=\"1\" y=\"2\" height=\"3\" width=\"4\" type=\"x\")", false},
        {u"bitmap(band=detail x=\"1\" y=\"2\" height=\"3\" width=\"4\" html.linkargs=1)", false},
        {u"bitmap(band=detail x=\"1\" y=\"2\" height=\"3\" width=\"4\" font.face=\"A\")", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(report(std::u16string(c.clause) + u"\r\n") != nullptr, c.parses)
            << narrow(c.clause);
}

TEST_F(BitmapTest, BorderWidensTheReport)
{
    RFReportRecord* plain = report(picture(u"p1"), u"units=1");
    RFReportRecord* framed = report(picture(u"p1", u"border=\"1\""), u"units=1");
    ASSERT_NE(plain, nullptr) << narrow(error);
    ASSERT_NE(framed, nullptr) << narrow(error);
    // The right edge of the control sets the width: x 10 plus width 40 gives 50.
    EXPECT_EQ(plain->designWidth, 50);
    EXPECT_EQ(framed->designWidth, 54) << "a border adds four pixels";

    EXPECT_TRUE(modify(plain, u"p1.x=100").empty());
    // Moving the control recomputes the width at once, 100 + 40 = 140, and the border set next
    // brings it to 144.
    EXPECT_EQ(plain->designWidth, 140);
    EXPECT_TRUE(modify(plain, u"p1.border=1").empty());
    EXPECT_EQ(plain->designWidth, 144);
    EXPECT_FALSE(modify(plain, u"p1.accessiblerole=abc").empty());
    EXPECT_FALSE(modify(plain, u"p1.name=other").empty());
    EXPECT_TRUE(modify(plain, u"p1.stretch=1").empty());
    EXPECT_TRUE(modify(plain, u"p1.html.linkargs=\"a='1'\"").empty());
    EXPECT_EQ(describe(plain, u"p1.html.linkargs"), u"a='1'");
}

TEST_F(BitmapTest, ImageReadsBackEqualInBothByteOrders)
{
    RFReportRecord* r = report(picture(u"p1",
        u"filename=\"a.bmp\" rotation=\"90\" html.link=\"x.htm\" html.linkargs=\"a='1'\" "
        u"accessiblerole=3"));
    ASSERT_NE(r, nullptr) << narrow(error);
    RFObjectRecord* record = first(r, u"detail");
    RFBitmapGob original(record);
    // Both byte orders are compared with the same reference text, so the order of the stored bytes
    // must not show in the result.
    for (StoredOrder order : {StoredOrder::Little, StoredOrder::Big})
        EXPECT_EQ(writtenAfterImage<RFBitmapGob>(r, kRFBitmapLayout, record, order),
            written(r, &original))
            << int(order);
}

}  // namespace
