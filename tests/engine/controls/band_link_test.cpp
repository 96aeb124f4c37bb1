/*
 * Compiles small reports from control clauses and checks where each control's record ends up: in
 * the linked list of its band, in the object count and in the written source. The later tests also
 * create or destroy controls through modify, then look at the same structures again. Links are
 * read straight from the records, while bands and names are also asked for as text.
 */
#include <string>

#include "controls_fixture.h"
#include "engine/base/report_record.h"
#include "engine/controls/band_link.h"

namespace {

using controls_fixture::narrow;

class BandLinkTest : public controls_fixture::ControlsTest { };

std::u16string text(const char16_t* name, const char16_t* band = u"detail")
{
    return u"text(band=" + std::u16string(band) + u" x=\"1\" y=\"2\" height=\"3\" width=\"4\" " +
        u"text=\"a\" name=" + name + u")\r\n";
}

TEST_F(BandLinkTest, RecordsJoinTheirBandInOrder)
{
    // g1 goes to another band, so it counts toward the three objects but is not looked for in the
    // detail list.
    RFReportRecord* r = report(text(u"t1") + text(u"t2") + text(u"g1", u"trailer.2"));
    ASSERT_NE(r, nullptr) << narrow(error);
    RFObjectRecord* a = first(r, u"detail");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(a->next, nullptr);
    EXPECT_EQ(a->previous, nullptr);
    EXPECT_EQ(a->next->previous, a);
    EXPECT_EQ(std::u16string(a->next->name), u"t2");
    EXPECT_EQ(r->objectCount, 3);
    EXPECT_EQ(describe(r, u"g1.band"), u"trailer.2");
    // The space after trailer.2 ends the match, so a band such as trailer.20 would not pass.
    EXPECT_NE(controls(r).find(u"name=g1 band=trailer.2 "), std::u16string::npos);
}

TEST_F(BandLinkTest, UnderTheLabelStyleNewControlsGoBeforeTheLabelCopies)
{
    RFReportRecord* r = report(text(u"t1") + text(u"t2"), u"processing=2");
    ASSERT_NE(r, nullptr) << narrow(error);
    // The label copies have to exist before t3 is created, or it would have nothing to go in front
    // of. The expected list is t1, t2, t3, then a copy.
    r->object->SetUpLabels();
    ASSERT_TRUE(modify(r, u"create " + text(u"t3")).empty());
    RFObjectRecord* t1 = first(r, u"detail");
    ASSERT_NE(t1, nullptr);
    RFObjectRecord* t3 = t1->next->next;
    EXPECT_EQ(std::u16string(t3->name), u"t3");
    EXPECT_FALSE(t3->flags & RF_GOB_LABEL_COPY);
    ASSERT_NE(t3->next, nullptr);
    EXPECT_TRUE(t3->next->flags & RF_GOB_LABEL_COPY);
    EXPECT_EQ(t3->next->previous, t3);
}

TEST_F(BandLinkTest, ControlsAreWrittenBandByBandInTheReportsOrder)
{
    // The clauses are shuffled on purpose, so source order cannot pass for band order.
    RFReportRecord* r = report(text(u"g2", u"trailer.1") + text(u"d", u"detail") +
        text(u"f", u"foreground") + text(u"h1", u"header.1") + text(u"s", u"summary") +
        text(u"b", u"background") + text(u"h", u"header"));
    ASSERT_NE(r, nullptr) << narrow(error);
    std::u16string written = controls(r);
    std::u16string order;
    // The prefix is six characters long, so a name runs from at + 6 up to the next space.
    for (size_t at = written.find(u"(name="); at != std::u16string::npos;
         at = written.find(u"(name=", at + 1))
        order += written.substr(at + 6, written.find(u' ', at + 6) - at - 6) + u",";
    EXPECT_EQ(order, u"b,h,s,d,f,h1,g2,");
    EXPECT_EQ(describe(r, u"h1.band g2.band b.band"), u"header.1\ntrailer.1\nbackground");
}

TEST_F(BandLinkTest, CreateAndDestroyReachTheBandObjects)
{
    RFReportRecord* r = report(text(u"t1"));
    ASSERT_NE(r, nullptr) << narrow(error);
    // The background band has no record yet: the request makes it and its object.
    ASSERT_TRUE(modify(r, u"create " + text(u"b1", u"background")).empty());
    ASSERT_TRUE(modify(r, u"create " + text(u"h2", u"header.2")).empty());
    EXPECT_EQ(describe(r, u"b1.band h2.band b1.text"), u"background\nheader.2\na");
    EXPECT_TRUE(modify(r, u"destroy b1").empty());
    EXPECT_TRUE(modify(r, u"destroy h2").empty());
    // The band's record outlives its last control and is left with an empty list.
    EXPECT_EQ(r->background->firstObject, nullptr);
    EXPECT_EQ(describe(r, u"b1.band"), u"!");
    std::u16string written = controls(r);
    EXPECT_EQ(written.find(u"name=b1"), std::u16string::npos);
    EXPECT_NE(written.find(u"name=t1"), std::u16string::npos);
}

}  // namespace
