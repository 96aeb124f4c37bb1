/*
 * Compiles a crosstab clause and checks the record the parser fills, the answers of its control
 * object, and the clause written back, which must compile again to the same text. Two tests share
 * one source clause; the last expects a malformed clause to make the whole compile return null.
 */
#include <string>

#include "controls_fixture.h"
#include "engine/base/value_cell.h"
#include "engine/controls/crosstab_gob.h"

namespace {

using controls_fixture::narrow;

class CrosstabClauseTest : public controls_fixture::ControlsTest { };

// A tilde escapes a quote inside the quoted value, so sourcenames holds a, "b" once parsed.
const char16_t* kCrosstab =
    u"crosstab(band=detail columns=\"a\" rows=\"a, a\" values=\"count(a for crosstab)\" "
    u"sourcenames=\"a, ~\"b~\"\" crosstabonly=yes accessiblename=\"grid\" accessiblerole=4 "
    u")\r\n";

TEST_F(CrosstabClauseTest, ParsesDescribesAndNeverModifies)
{
    RFReportRecord* r = report(kCrosstab);
    ASSERT_NE(r, nullptr) << narrow(error);
    RFObjectRecord* record = first(r, u"detail");
    ASSERT_NE(record, nullptr);
    auto* c = rfGobRecordAs<RFCrosstabRecord>(record);
    EXPECT_EQ(record->type, RF_GOB_CROSSTAB);
    EXPECT_EQ(std::u16string(c->sourceNames), u"a, \"b\"");
    EXPECT_EQ(c->crosstabOnly, 1);
    ASSERT_NE(c->rows, nullptr);
    EXPECT_EQ(c->rows->kind, 182);

    RFGob* gob = rfGobOf(r, record);
    ASSERT_NE(gob, nullptr);
    RFParseContext ctx;
    rfContextInit(&ctx, RFContextKind::Describe, r->context, nullptr, nullptr, r);
    struct Case {
        const char16_t* attribute;
        int16_t status;
        const char16_t* answer;
    } cases[] = {
        {u"columns", 0, u"a"},
        {u"ROWS", 0, u"a, a"},
        {u"accessiblename", 0, u"grid"},
        {u"accessibledescription", 0, u"?"},
        {u"accessiblerole", 0, u"4"},
        {u"band", 1, u""},
        {u"crosstabonly", 1, u""},
        {u"sourcenames", 1, u""},
        {u"x", 1, u""},
    };
    for (const Case& c : cases) {
        // One context serves all the cases, so its length goes back to zero and text left by one
        // answer cannot precede the next.
        ctx.length = 0;
        EXPECT_EQ(gob->Describe(&ctx, c.attribute), c.status) << narrow(c.attribute);
        if (c.status == 0) {
            EXPECT_EQ(std::u16string(ctx.text, ctx.length), c.answer) << narrow(c.attribute);
        }
    }
    // Modify refuses even columns and accessiblerole, which Describe answers, with the same status
    // 1 as an unknown name.
    for (const char16_t* attribute : {u"columns", u"accessiblerole", u"nosuch"})
        EXPECT_EQ(gob->Modify(&ctx, attribute), 1) << narrow(attribute);
    memFree(r->context, ctx.text);
    RECT rect = {1, 2, 3, 4};
    gob->BoundingRect(r, &rect);
    // The sum is still the 1 + 2 + 3 + 4 put in, as expected of a call that leaves the rectangle
    // alone.
    EXPECT_EQ(rect.left + rect.top + rect.right + rect.bottom, 10);
    EXPECT_EQ(gob->RecordSize(), 76);
}

TEST_F(CrosstabClauseTest, WritesForegroundAndEscapedSourceNames)
{
    RFReportRecord* r = report(kCrosstab);
    ASSERT_NE(r, nullptr) << narrow(error);
    std::u16string written = controls(r);
    // The source said band=detail but the writer puts foreground, so the control read back is
    // looked up in that band.
    EXPECT_EQ(written,
        u"crosstab(columns=\"a\" rows=\"a, a\" values=\"count(a for crosstab)\" "
        u"sourcenames = \"a, ~\"b~\"\" crosstabonly=yes  band=foreground "
        u"accessiblename=\"grid\" accessiblerole=4 )\r\n");
    // Read back, the names keep their quotes.
    RFReportRecord* again = report(written);
    ASSERT_NE(again, nullptr) << narrow(error) << "\n" << narrow(written);
    RFObjectRecord* record = first(again, u"foreground");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(std::u16string(rfGobRecordAs<RFCrosstabRecord>(record)->sourceNames), u"a, \"b\"");
    EXPECT_EQ(controls(again), written);
}

TEST_F(CrosstabClauseTest, BadClausesFail)
{
    // In order: names without quotes, a crosstabonly word that is not accepted, an unknown
    // attribute, and no band.
    for (const char16_t* clause :
        {u"crosstab(band=detail sourcenames=a)", u"crosstab(band=detail crosstabonly=perhaps)",
            u"crosstab(band=detail x=\"1\")", u"crosstab(columns=\"a\")"}) {
        EXPECT_EQ(report(clause), nullptr) << narrow(clause);
    }
}

}  // namespace
