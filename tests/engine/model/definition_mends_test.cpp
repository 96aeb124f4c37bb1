// Faults of the definition model that held-out sources found: each case
// fails without its mend.

#include <gtest/gtest.h>

#include "engine/base/report_record.h"
#include "model_fixture.h"

namespace {

using model_fixture::narrow;

class DefinitionMendsTest : public model_fixture::ReportTest {
protected:
    // Compiles, writes back, compiles the written text and writes it again:
    // both written texts must be equal.  Answers the first.
    std::u16string roundTrip(const std::u16string& source)
    {
        RFReportRecord* r = compile(source);
        EXPECT_NE(r, nullptr) << narrow(error);
        if (!r)
            return u"";
        std::u16string written = describe(r, u"reportflow.syntax");
        RFReportRecord* again = compile(written);
        EXPECT_NE(again, nullptr) << narrow(error);
        if (again) {
            EXPECT_EQ(narrow(describe(again, u"reportflow.syntax")), narrow(written));
        }
        return written;
    }
};

// A value cell freed while the parser's intern table or retry list still
// held it was found again by a later clause or by the retry.
TEST_F(DefinitionMendsTest, FreedCellsLeaveTheParsersTables)
{
    const char16_t* sources[] = {
        u"release 11;\ntable(column=(type=long name=a dbname=\"a\"))\n"
        u"groupbox(band=detail x=\"1\" y=\"1\" height=\"1\" width=\"1\" text=\"Document\" "
        u"text=\"\")\n"
        u"groupbox(band=detail x=\"1\" y=\"1\" height=\"1\" width=\"1\" text=\"Document\")\n",
        u"release 11;\ntable(column=(type=long name=a dbname=\"a\") sort=\"b A\")\ntable()\n",
    };
    for (const char16_t* source : sources)
        roundTrip(source);
}

TEST_F(DefinitionMendsTest, HeaderBandsOfOneIndexKeepTheirOrder)
{
    std::u16string written = roundTrip(u"release 11;\nheader[2](height=60) header[2](height=70)\n"
                                       u"table(column=(type=long name=a dbname=\"a\"))\n");
    RFReportRecord* r = compile(written);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(
        narrow(describe(r, u"reportflow.header[2].height reportflow.header[3].height")), "70\n60");
}

TEST_F(DefinitionMendsTest, NoUserPromptIsWrittenOnlyWhenTheDefinitionSetsIt)
{
    RFReportRecord* plain = compileReady(model_fixture::kMinimal);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(
        narrow(describe(plain, u"reportflow.syntax")).find("nouserprompt"), std::string::npos);
    RFReportRecord* set = compileReady(u"release 11;\nreportflow(nouserprompt=yes)\n"
                                       u"table(column=(type=long name=a dbname=\"a\"))\n");
    ASSERT_NE(set, nullptr);
    EXPECT_NE(
        narrow(describe(set, u"reportflow.syntax")).find(" nouserprompt=yes"), std::string::npos);
    ASSERT_EQ(narrow(modify(set, u"reportflow.nouserprompt=no")), "");
    EXPECT_EQ(narrow(describe(set, u"reportflow.syntax")).find("nouserprompt"), std::string::npos);
}

TEST_F(DefinitionMendsTest, EmptyProcedureArgumentListReadsBack)
{
    std::u16string written = roundTrip(
        u"release 11;\ntable(column=(type=long name=a dbname=\"a\")\n"
        u" update.method.type = SP update.method = \"p\" update.method.arguments = ())\n");
    EXPECT_NE(narrow(written).find("update.method.arguments = ()"), std::string::npos);
}

TEST_F(DefinitionMendsTest, RefusedValues)
{
    // A negative band height is refused at compile, as a Modify refuses it.
    for (const char16_t* source : {
             u"release 11;\ntable(column=(type=long name=a dbname=\"a\"))\ndetail(height=-5)\n",
             u"release 11;\ntable(column=(type=long name=a dbname=\"a\"))\n"
             u"group(level=1 header.height=-1 by=(\"a\"))\n",
         }) {
        EXPECT_EQ(compile(source), nullptr) << narrow(source);
        EXPECT_EQ(narrow(error).find("incorrect syntax."), narrow(error).size() - 17);
    }
}

TEST_F(DefinitionMendsTest, ModifyStatements)
{
    RFReportRecord* r = compileReady(model_fixture::kMinimal);
    ASSERT_NE(r, nullptr);
    // "*." without an attribute fails with the Modify error text.
    EXPECT_EQ(narrow(modify(r, u"*.")), "Line 1  Column 2: incorrect syntax.");
    // A zoom of 0 is allowed and read as 100.
    EXPECT_EQ(narrow(modify(r, u"reportflow.zoom=0")), "");
    EXPECT_EQ(narrow(describe(r, u"reportflow.zoom")), "100");
    // Without a host that allows it, an update method's type stays.
    EXPECT_NE(narrow(modify(r, u"reportflow.table.update.type=SP")), "");
    EXPECT_EQ(narrow(describe(r, u"reportflow.table.update.type")), "SQL");
}

TEST_F(DefinitionMendsTest, HostThatAllowsItChangesMethodTypes)
{
    RFHostRecord host{RF_HOST_METHOD_TYPES};
    RFReportRecord* r = rfCompile(model_fixture::kMinimal, nullptr, &host, 0);
    ASSERT_NE(r, nullptr);
    reports.push_back(r);
    EXPECT_EQ(narrow(modify(r, u"reportflow.table.update.type=SP")), "");
    EXPECT_EQ(narrow(describe(r, u"reportflow.table.update.type")), "SP");
}

}  // namespace
