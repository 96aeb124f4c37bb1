// A report's expression symbols built from its table: which columns can be
// named, the retrieval arguments and group count, the host's functions, and
// a rebuild after the columns change.

#include <string>

#include "engine/base/table_record.h"
#include "engine/expr/expr_symbols.h"
#include "engine/expr/host_calls.h"
#include "engine/expr/report_expressions.h"
#include "engine/model/value_cells.h"
#include "tests/engine/model/model_fixture.h"

namespace {

class ReportSymbols : public model_fixture::ReportTest { };

// Three columns, numbered from 1: Label, qty and the computed twice. The one argument is spelled
// "Least" here and "least" in the expression below, so that letter case is covered as well.
const char16_t* const kSource =
    u"release 11;\r\n"
    u"table(column=(type=char(10) name=Label dbname=\"t.label\") "
    u"column=(type=long name=qty dbname=\"t.qty\") "
    u"column=(compute=\"qty * 2\" name=twice) "
    u"retrieve=\"select label, qty from t where qty > :Least\" "
    u"arguments=((\"Least\", number)))\r\n"
    u"group(level=1 header.height=5 trailer.height=5 by=(\"label\"))\r\n";

TEST_F(ReportSymbols, TheTableDecidesWhatExpressionsName)
{
    RFReportRecord* r = compile(kSource);
    ASSERT_NE(r, nullptr) << model_fixture::narrow(error);
    RFExprSymbols* s = rfExprBuildSymbols(r);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(r->symbols, s);
    // The bound is one past the last column number, 3 + 1, and counts the computed column although
    // it cannot be named.
    EXPECT_EQ(s->columnBound, 4);

    const RFExprColumnEntry* label = rfExprFindColumn(s, u"label");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->number, 1);
    EXPECT_EQ(label->type, RF_COLTYPE_STRING);
    ASSERT_NE(rfExprFindColumn(s, u"qty"), nullptr);
    EXPECT_EQ(rfExprFindColumn(s, u"twice"), nullptr) << "a computed column is no table column";

    ASSERT_EQ(s->argumentCount, 1);
    // The argument keeps the spelling of the source, while lookups ignore case.
    EXPECT_EQ(std::u16string(s->arguments[0].name), u"Least");
    EXPECT_EQ(s->groupCount, 1);
    EXPECT_EQ(s->report, r);
    // The symbols carry the report as the resolver's context, which is how a host function is
    // looked up for the right report.
    EXPECT_EQ(s->resolver, &rfReportHostResolver);
    EXPECT_EQ(s->resolverContext, r);

    // A compile against the report reaches columns, arguments and groups.
    RFValueCell* cell =
        rfCompileText(r, u"sum(qty for group 1) > least and label <> ''", RF_KIND_ANY);
    ASSERT_NE(cell, nullptr);
    rfExprFree(r->context, cell);
}

TEST_F(ReportSymbols, ARebuildFollowsChangedColumns)
{
    RFReportRecord* r = compile(kSource);
    ASSERT_NE(r, nullptr) << model_fixture::narrow(error);
    ASSERT_NE(rfReportSymbols(r), nullptr);
    ASSERT_NE(rfExprFindColumn(r->symbols, u"qty"), nullptr);
    // Slot 2 is qty, as slots follow the column numbers. Setting the flag alone does not touch the
    // existing symbols; the rebuild picks it up.
    r->table->columns[2].flags |= RF_COL_DROPPED;
    RFExprSymbols* again = rfExprBuildSymbols(r);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(r->symbols, again);
    EXPECT_EQ(rfReportSymbols(r), again) << "the rebuilt symbols are kept";
    EXPECT_EQ(rfExprFindColumn(again, u"qty"), nullptr);
    EXPECT_NE(rfExprFindColumn(again, u"label"), nullptr);
    // The column is restored and the symbols rebuilt, so the report is torn down with the two in
    // agreement.
    r->table->columns[2].flags &= ~RF_COL_DROPPED;
    rfExprBuildSymbols(r);
}

}  // namespace
