/*
 * Tests the ink picture control, which is bound to a blob column of the report's table.
 * inkReport() puts a fixed table in front of the clauses, inkpic() supplies the required
 * attributes, and each test adds the settings it is about. Besides parsing, writing, describing,
 * modifying and image storage, the tests check the link from the column to its control, which
 * compiling makes and destroying removes. The settings differ in what they allow: some can be
 * written but not described, and some described but not modified.
 */
#include <string>

#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/controls/control_layouts.h"
#include "engine/controls/ink_picture_gob.h"
#include "engine/expr/colors.h"
#include "image_round_trip.h"

namespace {

using controls_fixture::narrow;

class InkPictureTest : public controls_fixture::ImageTest {
protected:
    // A report whose second column holds blobs.
    RFReportRecord* inkReport(const std::u16string& clauses)
    {
        return compile(u"release 11;\r\nreportflow(units=1)\r\ntable(column=(type=char(10) name=a "
                       u"dbname=\"a\") column=(type=blob name=b dbname=\"b\"))\r\n" +
            clauses);
    }
    // The clause the detail's ink picture writes.
    static std::u16string clause(RFReportRecord* r)
    {
        // Writes the control alone, without the table. A clause obtained this way therefore goes
        // through inkReport() again to be compiled.
        RFInkPicGob gob(first(r, u"detail"));
        return written(r, &gob);
    }
    static RFInkPicRecord* ink(RFReportRecord* r)
    {
        return rfGobRecordAs<RFInkPicRecord>(first(r, u"detail"));
    }
};

std::u16string number(uint32_t value)
{
    // The number is formatted as signed, so a value with its top bit set comes out negative:
    // 0xFFFFFFFF gives "-1". The digits and the sign are ASCII and can be widened one by one.
    std::string text = std::to_string(static_cast<int32_t>(value));
    return std::u16string(text.begin(), text.end());
}

// Attributes in more follow the fixed ones and may repeat them, in which case the later one
// counts: a second keyclause is the one that describe returns.
std::u16string inkpic(const std::u16string& more)
{
    return u"inkpic(band=detail name=p1 id=2 x=\"10\" y=\"20\" height=\"30\" width=\"40\" "
           u"table=\"sketches\" keyclause=\"id = :id\" backimage=\"paper.bmp\" " +
        more + u")\r\n";
}

// Some refusals depend on the form of the value: template needs a quoted string and enabled a yes
// or no. Others concern the name, as with type and ink.fittocurve. The last two clauses are
// spelled out in full because inkpic() always adds a table and a back image.
TEST_F(InkPictureTest, ParserChecksTheColumnAndTheRequiredAttributes)
{
    struct Case {
        std::u16string clause;
        bool parses;
    } const cases[] = {
        {inkpic(u""), true}, {inkpic(u"template=\"blank.isf\" ink.color=255 enabled=no"), true},
        {inkpic(u"id=1"), false},  // a text column
        {inkpic(u"id=3"), false},  // no such column
        {inkpic(u"template=blank"), false}, {inkpic(u"enabled=maybe"), false},
        {inkpic(u"ink.fittocurve=yes"), false}, {inkpic(u"ink.rasteroperation=1"), false},
        {inkpic(u"type=inkpic"), false},
        {u"inkpic(band=detail id=2 x=\"1\" y=\"2\" height=\"3\" width=\"4\" table=\"t\" "
         u"keyclause=\"k\")\r\n",
            false},  // no back image
        {u"inkpic(band=detail id=2 x=\"1\" y=\"2\" height=\"3\" width=\"4\" keyclause=\"k\" "
         u"backimage=\"b\")\r\n",
            false},  // no table
    };
    for (const Case& c : cases)
        EXPECT_EQ(inkReport(c.clause) != nullptr, c.parses) << narrow(c.clause);
}

TEST_F(InkPictureTest, WritesBackEverySettingItReads)
{
    // Defaults: the eraser width and the settings that default to set are
    // written; "template" is kept.
    RFReportRecord* r =
        inkReport(inkpic(u"template=\"blank.isf\" border=\"1\" pointer=\"Cross!\""));
    ASSERT_NE(r, nullptr) << narrow(error);
    std::u16string source = clause(r);
    EXPECT_NE(source.find(u"inkpic(name=p1 pointer=\"Cross!\" band=detail id=2 x=\"10\" y=\"20\" "
                          u"height=\"30\" width=\"40\" border=\"1\" table=\"sketches\" "
                          u"keyclause=\"id = :id\" backimage=\"paper.bmp\" "
                          u"template=\"blank.isf\" inkpic.dynamicrendering=yes "
                          u"inkpic.highcontrastink=yes inkpic.inkenabled=yes enabled=yes "
                          u"inkpic.eraserwidth=212 )\r\n"),
        std::u16string::npos)
        << narrow(source);
    // The columns are indexed by id, so id=2 is found at index 2. The column points at the head of
    // the control's record, which is how the binding shows.
    EXPECT_EQ(r->table->columns[2].controls, &ink(r)->head);
    // The pointer is held in two places, which must refer to the same cell.
    EXPECT_EQ(ink(r)->pointer, ink(r)->head.pointer);
    // x 10 plus width 40 gives 50, and border 1 brings it to 54.
    EXPECT_EQ(r->designWidth, 54) << "the border widens the report";

    // Cleared and zero values, and 16-bit settings that keep their low bits.
    const std::u16string all =
        u"inkpic.autoerase=yes inkpic.backcolor=255 inkpic.dynamicrendering=no "
        u"inkpic.highcontrastink=false inkpic.inkenabled=no enabled=no ink.antialiased=true "
        u"ink.ignorepressure=yes inkpic.collectionmode=65537 inkpic.editmode=2 "
        u"inkpic.eraserwidth=0 inkpic.erasermode=1 inkpic.marginx=5 inkpic.marginy=-6 "
        u"inkpic.picturesizemode=3 ink.color=65280 ink.height=7 ink.width=8 ink.pentip=1 "
        u"ink.transparency=128 accessiblename=\"pad\" accessiblerole=4";
    r = inkReport(inkpic(all));
    ASSERT_NE(r, nullptr) << narrow(error);
    source = clause(r);
    // Settings whose default is not zero have to be written even when cleared. If
    // inkpic.eraserwidth=0 were left out, the next reading would bring back 212, and a missing
    // enabled=no would turn into yes.
    EXPECT_NE(source.find(u"backimage=\"paper.bmp\" inkpic.autoerase=yes inkpic.backcolor=255 "
                          u"inkpic.dynamicrendering=no inkpic.highcontrastink=no "
                          u"inkpic.inkenabled=no enabled=no ink.antialiased=yes "
                          u"ink.ignorepressure=yes inkpic.collectionmode=1 inkpic.editmode=2 "
                          u"inkpic.eraserwidth=0 inkpic.erasermode=1 inkpic.marginx=5 "
                          u"inkpic.marginy=-6 inkpic.picturesizemode=3 ink.color=65280 "
                          u"ink.height=7 ink.width=8 ink.pentip=1 ink.transparency=128 "
                          u"accessiblename=\"pad\" accessiblerole=4 )\r\n"),
        std::u16string::npos)
        << narrow(source);
    RFReportRecord* again = inkReport(source);
    ASSERT_NE(again, nullptr) << narrow(error);
    EXPECT_EQ(clause(again), source);
}

TEST_F(InkPictureTest, Describe)
{
    // The keyclause here replaces the one from inkpic(), and its quotes are escaped with a tilde.
    RFReportRecord* r = inkReport(inkpic(u"enabled=no inkpic.marginx=-3 accessiblerole=2 "
                                         u"template=\"t\" hidesnaked=1 keyclause=\"a ~\"b~\"\""));
    ASSERT_NE(r, nullptr) << narrow(error);
    // enabled and inkpic.inkenabled are separate settings: the first is no while the second keeps
    // its default yes. The escapes in the key clause are returned as written, visible reads 1
    // without being given, and an unset pointer gives "?".
    EXPECT_EQ(describe(r,
                  u"p1.type p1.id p1.enabled p1.inkpic.inkenabled p1.inkpic.eraserwidth "
                  u"p1.inkpic.marginx p1.keyclause p1.table p1.backimage p1.pointer p1.visible"),
        u"inkpic\n2\nno\nyes\n212\n-3\na ~\"b~\"\nsketches\npaper.bmp\n?\n1");
    // Read and written but not answered.
    for (const char16_t* name :
        {u"p1.accessiblerole", u"p1.accessiblename", u"p1.accessibledescription", u"p1.template",
            u"p1.hidesnaked", u"p1.ink.fittocurve", u"p1.ink.rasteroperation"})
        EXPECT_EQ(describe(r, name), u"!") << narrow(name);
    std::u16string names = describe(r, u"p1.attributes");
    // rfind with position 0 can match only at the start, so this checks that the list begins with
    // these two names.
    EXPECT_EQ(names.rfind(u"accessibledescription\taccessiblename\t", 0), 0u) << narrow(names);
    // The list names ink.fittocurve although a clause with it is refused and describe answers it
    // with "!".
    EXPECT_NE(names.find(u"\tink.fittocurve\t"), std::u16string::npos);
    EXPECT_EQ(names.find(u"hidesnaked"), std::u16string::npos);
}

TEST_F(InkPictureTest, Modify)
{
    // editmode starts at 3, a value that a refused change has to leave alone.
    RFReportRecord* r = inkReport(inkpic(u"inkpic.editmode=3"));
    ASSERT_NE(r, nullptr) << narrow(error);
    struct Case {
        const char16_t* request;
        bool ok;
    } const cases[] = {
        {u"p1.enabled=no", true},
        {u"p1.inkpic.dynamicrendering=maybe", false},
        {u"p1.inkpic.editmode=abc", false},
        {u"p1.inkpic.collectionmode=65538", true},
        {u"p1.inkpic.backcolor=1073741824", true},  // the window colour
        {u"p1.ink.color=255", true},
        {u"p1.pointer=\"HyperLink!\"", true},
        {u"p1.accessiblerole=abc", false},
        {u"p1.accessiblerole=6", true},
        {u"p1.table=\"other\"", true},
        {u"p1.keyclause=k2", false},
        {u"p1.id=2", false},
        {u"p1.template=\"t\"", false},
        {u"p1.hidesnaked=1", false},
        {u"p1.ink.fittocurve=yes", false},
        {u"p1.type=inkpic", false},
        {u"p1.x=1000", true},
    };
    // All requests go to the same report in turn, and the checks below see their combined effect.
    for (const Case& c : cases)
        EXPECT_EQ(modify(r, c.request).empty(), c.ok) << narrow(c.request);
    // Refused requests leave their old values: dynamicrendering yes, editmode 3 and the original
    // key clause. collectionmode 65538 is cut to 65538 - 65536 = 2, and the window colour is
    // answered as the RGB value it stands for, not as the number that was set.
    EXPECT_EQ(describe(r,
                  u"p1.enabled p1.inkpic.dynamicrendering p1.inkpic.editmode "
                  u"p1.inkpic.collectionmode p1.inkpic.backcolor p1.ink.color p1.pointer "
                  u"p1.table p1.keyclause"),
        u"no\nyes\n3\n2\n" + number(rfColorToRGB(RF_COLOR_WINDOW)) +
            u"\n255\n\"HyperLink!\"\nother\nid = :id");
    EXPECT_EQ(ink(r)->pointer, ink(r)->head.pointer) << "both pointer words hold the new cell";
    EXPECT_NE(r->stateA & RF_A_BAND_POINTER, 0u);
    EXPECT_EQ(ink(r)->accessibleRole, 6);
    // x 1000 plus width 40, with no border to add to it.
    EXPECT_EQ(r->designWidth, 1040);
}

TEST_F(InkPictureTest, DestroyUnbindsTheColumn)
{
    RFReportRecord* r = inkReport(inkpic(u""));
    ASSERT_NE(r, nullptr) << narrow(error);
    // The column has to be bound beforehand, so that the null found later is the work of the
    // destroy.
    ASSERT_NE(r->table->columns[2].controls, nullptr);
    EXPECT_TRUE(modify(r, u"destroy p1").empty());
    EXPECT_EQ(r->table->columns[2].controls, nullptr);
    // The name goes along with the control, so describe no longer knows it.
    EXPECT_EQ(describe(r, u"p1.type"), u"!");
}

TEST_F(InkPictureTest, ImageReadsBackEqualInBothByteOrders)
{
    // The values make a wrong byte order visible. As a 16-bit number, -2 is 0xFFFE, whose two
    // bytes differ, so a missed swap would change the number in the text.
    RFReportRecord* r = inkReport(
        inkpic(u"pointer=\"Cross!\" template=\"t\" inkpic.collectionmode=-2 ink.pentip=1 "
               u"inkpic.dynamicrendering=no inkpic.marginy=70000 accessibledescription=\"d\""));
    ASSERT_NE(r, nullptr) << narrow(error);
    RFObjectRecord* record = first(r, u"detail");
    RFInkPicGob original(record);
    for (StoredOrder order : {StoredOrder::Little, StoredOrder::Big})
        EXPECT_EQ(writtenAfterImage<RFInkPicGob>(r, kRFInkPicLayout, record, order),
            written(r, &original))
            << int(order);
}

}  // namespace
