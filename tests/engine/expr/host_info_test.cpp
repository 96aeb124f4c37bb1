// The filter check, object names, the dialog's function list and the
// dot-notation buffer qualifiers.

#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/expr/function_list.h"
#include "engine/expr/host_info.h"
#include "engine/model/object_names.h"
#include "runtime/containers/sh_list.h"
#include "tests/engine/expr/expr_fixture.h"

namespace {

using HostInfo = ExprFixture;

// Keeps one byte for each UTF-16 unit, so it suits the ASCII texts compared here. A null pointer
// becomes "<null>", which keeps a missing result distinct from an empty one.
std::string narrow(const char16_t* text)
{
    if (!text)
        return "<null>";
    std::u16string t = text;
    return std::string(t.begin(), t.end());
}

TEST_F(HostInfo, FilterCheckNamesWhatIsWrong)
{
    struct Case {
        const char16_t* text;
        int32_t valid;
        const char* message;
    };
    const Case cases[] = {
        {u"x > 1 and name = 'a'", 1, ""},
        {u"x + 1", 0, "Expression does not evaluate to true/false."},
        {u"sum(x for all) > 1", 0, "Expression cannot contain an aggregate function."},
        {u"", 0, "Expression is not valid."},
    };
    for (const Case& c : cases) {
        // The buffer starts as "?" so that the accepted filter, whose expected message is empty,
        // also proves that the check clears the buffer.
        char16_t message[RF_EXPR_ERROR_CHARS] = {u'?'};
        symbols->sourceText = c.text;
        EXPECT_EQ(rfInfoVerifyFilter(symbols, message), c.valid) << narrow(c.text);
        EXPECT_EQ(narrow(message), c.message) << narrow(c.text);
    }
    // The compiler's own message comes through.
    char16_t message[RF_EXPR_ERROR_CHARS] = {};
    symbols->sourceText = u"x > nosuchcolumn";
    EXPECT_EQ(rfInfoVerifyFilter(symbols, message), 0);
    EXPECT_NE(narrow(message), "");
    symbols->sourceText = nullptr;
}

TEST_F(HostInfo, ObjectNames)
{
    // A leading digit turns into "c", so "1st Total" gives "cst_total". Letters are lowered,
    // blanks and dashes become underscores, "column" gains "_c", and an empty text still yields
    // the usable name "c".
    const struct {
        const char16_t* text;
        const char* name;
    } cases[] = {
        {u"1st Total", "cst_total"},
        {u"Column", "column_c"},
        {u"a-b", "a_b"},
        {u"Amount$", "amount$"},
        {u"", "c"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(narrow(rfMakeObjectName(context, c.text)), c.name) << narrow(c.text);
    // The replacement may be longer than the character it replaces: each tilde here becomes two
    // backslashes.
    EXPECT_EQ(narrow(rfReplaceChar(context, u"a~tb~t", u'~', u"\\\\")), "a\\\\tb\\\\t");
}

TEST_F(HostInfo, DefaultNamesOfSelectListColumns)
{
    const struct {
        RFSelectListColumn column;
        // When set, the name gains "_t" after the column part, as in "o_amount_t_2".
        bool label;
        // The index counts from 0 and shows up as index + 1, but only when count is above 1: index
        // 1 of 3 ends in "_2", while index 0 of 1 adds nothing. Flag 2 puts the alias "o" in
        // front; flag 1 with a single column does not.
        int32_t index, count, aliasFlag;
        const char* name;
    } cases[] = {
        {{true, u"a + b", nullptr}, false, -1, 1, 0, "compute_0003"},
        {{false, u"dbo.Orders.Amount", u"o"}, false, -1, 1, 1, "amount"},
        {{false, u"dbo.Orders.Amount", u"o"}, true, 1, 3, 2, "o_amount_t_2"},
        {{false, nullptr, nullptr}, false, 0, 2, 0, "column_0003_1"},
        {{false, u"Order Date", nullptr}, false, 0, 1, 0, "order_date"},
        {{false, u"column", nullptr}, false, -1, 1, 0, "column_c"},
    };
    // The closing 3 is the number that unnamed columns carry, padded to four digits:
    // "compute_0003" for an expression, "column_0003" for a column without text.
    for (const auto& c : cases)
        EXPECT_EQ(narrow(rfSelectColumnName(
                      context, c.label, c.index, c.count, c.column, c.aliasFlag, 3)),
            c.name)
            << c.name;
}

TEST_F(HostInfo, UniqueNamesSkipNamesInUse)
{
    RFReportRecord report{};
    report.context = context;
    struct Named {
        char16_t* name;
    };
    Named taken{const_cast<char16_t*>(u"obj_5")};
    // The table finds an entry's key through this callback, so the entry and its name must outlive
    // the table. Both last until the end of the test.
    report.nameTable = shHashCreate(
        16, [](void* data, void*) -> void* { return static_cast<Named*>(data)->name; }, 1, 0,
        context, nullptr);
    shHashInsert(report.nameTable, &taken);
    uint32_t counter = 5;
    // Counting starts at 5, "obj_5" is taken, so "obj_6" is handed out and the counter is left at
    // 7, the next number to try.
    EXPECT_EQ(narrow(rfUniqueObjectName(&report, nullptr, &counter)), "obj_6");
    EXPECT_EQ(counter, 7u);
    shHashFree(report.nameTable);
}

TEST_F(HostInfo, FunctionListFillsInTheScope)
{
    ShList* list = shListCreate(context, nullptr);
    int32_t count = 0;
    rfExprFunctionList(context, nullptr, 2, &count, list);
    // The count is exact, so a change to the functions offered for two groups has to be matched
    // here.
    EXPECT_EQ(count, 123);
    bool found = false;
    // The list keeps its own position between First and Next, so nothing else may walk it during
    // this loop. The entry looked for names group 2, the highest level asked for.
    for (void* p = shListFirst(list); p; p = shListNext(list))
        found = found || narrow(static_cast<char16_t*>(p)) == "avg( #x for group 2 )";
    EXPECT_TRUE(found);
    shListFreeAll(list);
}

TEST_F(HostInfo, BufferQualifiersRefuseConflicts)
{
    // The flags build up over successive calls, and each new word is judged against those already
    // set. They are cleared by hand before a fresh sequence starts.
    uint16_t flags = 0;
    EXPECT_EQ(rfDotParseQualifier(u"delete", &flags), 1);
    EXPECT_EQ(rfDotParseQualifier(u"primary", &flags), 0);
    flags = 0;
    // Qualifiers match in any letter case, and a buffer goes together with "original".
    EXPECT_EQ(rfDotParseQualifier(u"Primary", &flags), 1);
    EXPECT_EQ(rfDotParseQualifier(u"original", &flags), 1);
    EXPECT_EQ(flags, RF_DOT_PRIMARY | RF_DOT_ORIGINAL);
    EXPECT_EQ(rfDotParseQualifier(u"selected", &flags), 1);
    EXPECT_EQ(rfDotParseQualifier(u"current", &flags), 0);
    EXPECT_EQ(rfDotParseQualifier(u"rows", &flags), 0);
}

TEST_F(HostInfo, ColumnRangesWithBlobs)
{
    // Columns are numbered from 1, so slot 0 stays blank and columnSlots is 4 for three columns.
    RFColumnDef columns[4] = {};
    columns[1].type = RF_TYPE_CHAR;
    columns[2].type = RF_TYPE_NUMBER;
    columns[3].type = RF_TYPE_BLOB;
    RFTableRecord table{};
    table.columns = columns;
    table.columnSlots = 4;
    EXPECT_EQ(rfDotRangeHasNoBlob(&table, 1, 2), 1);
    EXPECT_EQ(rfDotRangeHasNoBlob(&table, 2, 3), 0);
    EXPECT_EQ(rfDotRangeHasNoBlob(&table, 3, 2), 1);    // empty range
    EXPECT_EQ(rfDotRangeHasNoBlob(&table, -5, 99), 0);  // clipped to the table's columns
    EXPECT_EQ(rfDotRangeHasNoBlob(&table, 0, 1), 1);    // the row trailer is no column
}

}  // namespace
