// Crosstab reports computed from their source rows, checked against SQLite's
// GROUP BY of the same rows; their header keys, static refill, messages,
// definition requests and source round trip.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "engine/base/crosstab_record.h"
#include "engine/base/host_events.h"
#include "engine/base/report_record.h"
#include "engine/base/row_record.h"
#include "engine/base/table_record.h"
#include "engine/crosstab/clause_text.h"
#include "engine/crosstab/crosstab_report.h"
#include "engine/data/row_buffer.h"
#include "engine/files/report_file.h"
#include "engine/files/report_file_loaders.h"
#include "engine/import/import_args.h"
#include "platform/base/utf.h"
#include "platform/ui/responder.h"
#include "tests/engine/model/model_fixture.h"
#include "tests/support/scratch_directory.h"

namespace {

using model_fixture::narrow;

// Widens char by char, which is right for the ASCII digits and names passed here; a multi-byte
// UTF-8 sequence would come out as several wrong units.
std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// A source row: region, product, year, quarter, amount (null when NaN).
struct Sale {
    // The order of the fields is also the column order in sourceOf, in the Oracle's table and in
    // the imported text. Controls address the columns by that order, as id=5 for the amount, so a
    // new field has to go into all of these places.
    std::u16string region;
    std::u16string product;
    int32_t year;
    std::u16string quarter;
    double amount;
};

// The keys hold the separators a joined key would confuse, quotes, "~" and
// a line end.
const std::vector<std::u16string> kRegions = {
    u"a_b", u"a", u"b_c", u"ab", u"East \"x\"", u"W~st", u"line\nend", u"c"};
// Chosen to collide with kRegions: "a_b" with "c" and "a" with "b_c" both join to "a_b_c" with an
// underscore, while "ab" with "c" and "a" with "bc" both join to "abc" without one.
const std::vector<std::u16string> kProducts = {u"c", u"b_c", u"bc", u"a"};

// The same seed gives the same rows on each platform, because the C++ standard fixes the output of
// mt19937. The values are taken with % since the results of the standard distributions differ
// between libraries. Each draw stands in its own statement, which fixes the order of the draws.
std::vector<Sale> sales(size_t count, uint32_t seed)
{
    std::mt19937 random(seed);
    std::vector<Sale> out;
    for (size_t i = 0; i < count; ++i) {
        Sale s;
        s.region = kRegions[random() % kRegions.size()];
        s.product = kProducts[random() % kProducts.size()];
        s.year = 1998 + static_cast<int32_t>(random() % 4);
        s.quarter = u"Q" + wide(std::to_string(1 + random() % 4));
        // About one amount in eleven is null. The others are quarters from 0 to 249.75, which a
        // double holds exactly, so a sum does not depend on the order in which the rows are added.
        s.amount = random() % 11 == 0 ? NAN : static_cast<double>(random() % 1000) / 4;
        out.push_back(s);
    }
    return out;
}

// Builds the report source as text: the columns in the order of Sale, one crosstab control, then
// the given controls and the rows. The result is what compileReady takes, so a test varies only
// the definition, the dynamic flag and the controls.
std::u16string sourceOf(const std::vector<Sale>& rows, const std::u16string& columns,
    const std::u16string& rowsText, const std::u16string& values, bool dynamic = true,
    const std::u16string& controls = u"")
{
    std::u16string s = u"release 11;\nreportflow(processing=4";
    s += dynamic ? u" crosstab.dynamic=yes)\n" : u")\n";
    s += u"header(height=20)\ndetail(height=18)\nsummary(height=18)\n";
    s += u"table(column=(type=char(20) name=region dbname=\"region\")"
         u" column=(type=char(10) name=product dbname=\"product\")"
         u" column=(type=long name=year dbname=\"year\")"
         u" column=(type=char(4) name=quarter dbname=\"quarter\")"
         u" column=(type=number name=amount dbname=\"amount\"))\n";
    // The definition texts go through the clause quoting because they stand inside a clause, where
    // a quote or a tilde of their own would otherwise be read as syntax.
    s += u"crosstab(band=foreground crosstabonly=yes columns=" + rfQuoteClauseText(columns) +
        u" rows=" + rfQuoteClauseText(rowsText) + u" values=" + rfQuoteClauseText(values) + u")\n";
    s += controls;
    // Without rows the data clause is left out. Tests that import their rows start from such a
    // source, so that the first computation happens during the import.
    if (!rows.empty()) {
        s += u"data(";
        for (const Sale& r : rows) {
            // Region and product hold quotes, a tilde and a line end, so they are quoted like the
            // definition texts. A comma follows each value, the last one included.
            s += rfQuoteClauseText(r.region) + u"," + rfQuoteClauseText(r.product) + u"," +
                wide(std::to_string(r.year)) + u"," + rfQuoteClauseText(r.quarter) + u",";
            // std::to_string writes six decimals, which is exact for quarter steps: 12.25 becomes
            // 12.250000. NaN has to be caught first, as it would be written as the word nan.
            s += std::isnan(r.amount) ? u"null," : wide(std::to_string(r.amount)) + u",";
        }
        s += u")\n";
    }
    return s;
}

// The item of a report's primary row as text: numbers with six digits,
// null as "null".
std::string itemText(RFReportRecord* r, int32_t row, int32_t column)
{
    // Rows count from 0 and columns from 1. A null pointer is how the buffer reports a null value,
    // so it must be tested before the item is read.
    const void* item = r->table->primary->GetItem(row, column);
    if (!item)
        return "null";
    char buffer[64];
    switch (r->table->columns[column].type) {
    case RF_TYPE_NUMBER:
        // The same format as in Oracle::groupBy, so that equal numbers give equal texts and the
        // maps can be compared as strings.
        std::snprintf(buffer, sizeof buffer, "%.6f", *static_cast<const double*>(item));
        return buffer;
    case RF_TYPE_LONG:
        return std::to_string(*static_cast<const int32_t*>(item));
    // Any other type is read as zero-terminated UTF-16 text, which fits the char columns used
    // here. A column stored in another way needs its own case.
    default:
        return narrow(static_cast<const char16_t*>(item));
    }
}

// SQLite's GROUP BY of the same rows: cell text by (row key, column key,
// value number).
class Oracle {
public:
    // Loads the rows once into a database in memory, which the later groupBy calls then query.
    explicit Oracle(const std::vector<Sale>& rows)
    {
        sqlite3_open(":memory:", &db_);
        exec("CREATE TABLE t(region TEXT, product TEXT, year INTEGER, quarter TEXT, amount REAL)");
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db_, "INSERT INTO t VALUES(?,?,?,?,?)", -1, &insert, nullptr);
        for (const Sale& s : rows) {
            // narrow returns a temporary that dies at the end of the statement. SQLITE_TRANSIENT
            // makes SQLite copy the bytes at once, while SQLITE_STATIC would leave it with a
            // dangling pointer.
            sqlite3_bind_text(insert, 1, narrow(s.region).c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 2, narrow(s.product).c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(insert, 3, s.year);
            sqlite3_bind_text(insert, 4, narrow(s.quarter).c_str(), -1, SQLITE_TRANSIENT);
            // Null amounts must arrive as SQL NULL, because count, avg, min and max skip nulls.
            if (std::isnan(s.amount))
                sqlite3_bind_null(insert, 5);
            else
                sqlite3_bind_double(insert, 5, s.amount);
            sqlite3_step(insert);
            // A stepped statement must be reset before it can be bound again. The reset keeps the
            // old bindings, and the next turn overwrites all five.
            sqlite3_reset(insert);
        }
        // The statement is finalized before the destructor closes the database, since
        // sqlite3_close refuses to close while a statement is open.
        sqlite3_finalize(insert);
    }
    ~Oracle() { sqlite3_close(db_); }

    // Key texts joined by U+0001, unambiguous.
    std::map<std::string, std::string> groupBy(const std::string& keys, const std::string& values)
    {
        std::map<std::string, std::string> out;
        sqlite3_stmt* s = nullptr;
        const std::string sql = "SELECT " + keys + ", " + values + " FROM t GROUP BY " + keys;
        EXPECT_EQ(sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr), SQLITE_OK) << sql;
        // The number of keys is what remains of the result columns after the values: "region,
        // year, quarter" with "max(amount)" gives 4 - 1 = 3. The keys must not be null, because
        // their text pointer goes straight into a std::string.
        const int keyCount = sqlite3_column_count(s) - count(values);
        while (sqlite3_step(s) == SQLITE_ROW) {
            std::string key;
            for (int k = 0; k < keyCount; ++k)
                key +=
                    std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, k))) + "\x01";
            for (int v = keyCount; v < sqlite3_column_count(s); ++v) {
                char buffer[64] = "null";
                // A count is an integer in SQLite but is read as a double too, so 3 becomes
                // "3.000000" like the crosstab's number column. A null leaves the preset "null" in
                // the buffer.
                if (sqlite3_column_type(s, v) != SQLITE_NULL)
                    std::snprintf(buffer, sizeof buffer, "%.6f", sqlite3_column_double(s, v));
                // Value numbers start at 0 here. Region x, year 1999 and the first value give "x",
                // U+0001, "1999", U+0001, "0", the same form that CrosstabTest::cells builds.
                out[key + std::to_string(v - keyCount)] = buffer;
            }
        }
        sqlite3_finalize(s);
        return out;
    }

private:
    static int count(const std::string& list)
    {
        // Counts the commas outside parentheses and adds one, so "total(amount), count(amount)"
        // gives 2 and a comma between the arguments of a function does not count.
        int n = 1, depth = 0;
        for (char c : list)
            depth += c == '(' ? 1 : c == ')' ? -1 : 0, n += c == ',' && depth == 0;
        return n;
    }
    void exec(const char* sql) { sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }
    sqlite3* db_ = nullptr;
};

// Takes the place of the real message box: it keeps the text for the test and answers at once, so
// no test waits for a user.
struct Boxes : vx::ui::Responder {
    std::vector<std::u16string> texts;
    int messageBox(const vx::ui::MessageBoxShown& shown) override
    {
        texts.push_back(shown.text);
        return 1;
    }
};

// Adds a recording responder to the report fixture, together with the helpers that read a computed
// crosstab back as text.
class CrosstabTest : public model_fixture::ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        vx::ui::setResponder(&boxes);
    }
    void TearDown() override
    {
        // The responder is a plain pointer to a member of this fixture, so it is withdrawn before
        // the fixture goes away. The order mirrors SetUp.
        vx::ui::setResponder(nullptr);
        ReportTest::TearDown();
    }

    // The cast gives null for an object of another class, and the callers use the result directly.
    // It is therefore meant for reports built with processing=4, as sourceOf writes them.
    RFCrosstabRF* crosstab(RFReportRecord* r) { return dynamic_cast<RFCrosstabRF*>(r->object); }

    // A Describe answered by the crosstab report itself, not its source
    // definition.
    std::u16string own(RFReportRecord* r, const std::u16string& request)
    {
        RFReportRecord* source = r->crosstabSource;
        // A Describe is passed on to the source definition while this pointer is set. Clearing it
        // for one call lets the report answer for its generated controls, and it is put back so
        // that later requests reach the definition again.
        r->crosstabSource = nullptr;
        std::u16string answer = describe(r, request);
        r->crosstabSource = source;
        return answer;
    }

    // The report's cells as (row keys, column keys, value) -> text, the keys
    // read from the row columns and the value columns' key lists.
    std::map<std::string, std::string> cells(RFReportRecord* r, int32_t rowExpressions)
    {
        std::map<std::string, std::string> out;
        RFCrosstabRF* x = crosstab(r);
        const int32_t rows = r->table->primary->Count();
        // Slot 0 is not a column, so columnSlots is one more than the number of columns. The row
        // expressions fill columns 1 to rowExpressions and the value columns follow.
        for (int32_t c = rowExpressions + 1; c < r->table->columnSlots; ++c) {
            // The keys come from the report's own list and not from header texts, so separators
            // inside a key cannot blur two groups.
            const std::vector<std::u16string>* keys = x->Keys(c);
            EXPECT_NE(keys, nullptr) << c;
            if (!keys)
                continue;
            std::string columnKey;
            for (const std::u16string& k : *keys)
                columnKey += narrow(k) + "\x01";
            for (int32_t row = 0; row < rows; ++row) {
                std::string key;
                for (int32_t k = 1; k <= rowExpressions; ++k)
                    key += itemText(r, row, k) + "\x01";
                // A null first value is left out of the map, while a null second value is kept as
                // "null". ValueNumber counts from 1 and is lowered by one to match the Oracle's
                // numbering.
                const std::string text = itemText(r, row, c);
                // A cell without source rows is null; SQLite has no group.
                if (text != "null" || x->ValueNumber(c) == 2)
                    out[key + columnKey + std::to_string(x->ValueNumber(c) - 1)] = text;
            }
        }
        return out;
    }

    // A report that shows its message boxes, as one in a window does.
    RFReportRecord* speaking(const std::u16string& source)
    {
        // The flag is cleared only after the compile, so a test sees the boxes of what it does
        // next, such as an import.
        RFReportRecord* r = compileReady(source);
        if (r)
            r->stateB &= ~RF_B_NO_MESSAGE_BOXES;
        return r;
    }

    // Source rows imported as tab-separated text: the import's answer.
    int32_t importRows(RFReportRecord* r, const std::vector<Sale>& rows)
    {
        // Nothing is quoted here, so the rows passed in must hold no tab or line end in their
        // texts and no NaN as amount.
        std::u16string text;
        for (const Sale& s : rows)
            text += s.region + u"\t" + s.product + u"\t" + wide(std::to_string(s.year)) + u"\t" +
                s.quarter + u"\t" + wide(std::to_string(s.amount)) + u"\n";
        // The request only points into the text, which therefore has to stay alive until
        // ImportFile returns.
        RFImportArgs request{text.c_str(), RF_IMPORT_TEXT | RF_IMPORT_TAB, 1, 0, 1, 0, 1};
        return r->object->ImportFile(&request);
    }

    // Collects over the whole test; a test that runs several cases clears the texts between them.
    Boxes boxes;
};

TEST_F(CrosstabTest, CellsMatchTheGroupByOfTheSameRows)
{
    // 400 rows over 8 regions and 4 years put about a dozen rows into a group, while the case with
    // four keys has 512 possible groups and so leaves many of them empty.
    const std::vector<Sale> rows = sales(400, 7);
    Oracle oracle(rows);
    struct Case {
        const char16_t* columns;
        const char16_t* rowsText;
        const char16_t* values;
        int32_t rowExpressions;
        const char* keys;  // SQLite's keys: the row keys, then the column keys
        // SQLite's total gives 0 for a group that has only null amounts, where its sum would give
        // null. The crosstab's sum is thus expected to show 0 for such a group.
        const char* aggregates;
    } cases[] = {
        {u"year", u"region", u"sum(amount for crosstab), count(amount for crosstab)", 1,
            "region, year", "total(amount), count(amount)"},
        {u"region", u"product", u"avg(amount for crosstab), min(amount for crosstab)", 1,
            "product, region", "avg(amount), min(amount)"},
        {u"year, quarter", u"region", u"max(amount for crosstab)", 1, "region, year, quarter",
            "max(amount)"},
        {u"year, quarter, product", u"region", u"sum(amount for crosstab)", 1,
            "region, year, quarter, product", "total(amount)"},
        {u"product", u"region, quarter", u"count(amount for crosstab)", 2,
            "region, quarter, product", "count(amount)"},
    };
    for (const Case& c : cases) {
        RFReportRecord* r = compileReady(sourceOf(rows, c.columns, c.rowsText, c.values));
        ASSERT_NE(r, nullptr);
        std::map<std::string, std::string> expected = oracle.groupBy(c.keys, c.aggregates);
        // The comparison covers the groups that SQLite has: an entry whose key the oracle lacks is
        // dropped below, whatever its text.
        std::map<std::string, std::string> got = cells(r, c.rowExpressions);
        // Counts of groups without a value: the crosstab's cell is 0 where
        // SQLite has the group, and null where it has none.
        for (auto it = got.begin(); it != got.end();)
            it = it->second == "null" || !expected.count(it->first) ? got.erase(it) : ++it;
        // avg, min and max of a group with only null amounts are null in SQLite. The null cells
        // have just been removed from the crosstab's side, so they go from this side too.
        for (auto it = expected.begin(); it != expected.end();)
            it = it->second == "null" ? expected.erase(it) : ++it;
        EXPECT_EQ(got, expected) << narrow(c.columns) << " / " << narrow(c.rowsText);
        // front() on an empty vector would be undefined, but the streamed part runs only when the
        // check fails, and then there is a text.
        EXPECT_TRUE(boxes.texts.empty()) << narrow(boxes.texts.front());
    }
}

TEST_F(CrosstabTest, KeysThatJoinAlikeStayDistinct)
{
    // ("a_b", "c") and ("a", "b_c") are two rows; ("ab", "c") and ("a",
    // "bc") two column groups.
    std::vector<Sale> rows = {{u"a_b", u"c", 2000, u"Q1", 1}, {u"a", u"b_c", 2000, u"Q1", 2},
        {u"ab", u"c", 2000, u"Q1", 4}, {u"a", u"bc", 2000, u"Q1", 8}};
    RFReportRecord* r = compileReady(
        sourceOf(rows, u"region, product", u"region, product", u"sum(amount for crosstab)"));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->table->primary->Count(), 4);
    // Two row key columns and one value column for each of the four groups. If keys were joined
    // with an underscore, ("a_b", "c") and ("a", "b_c") would fall together and leave three.
    EXPECT_EQ(r->table->columnSlots - 1, 2 + 4);
    std::vector<std::string> totals;
    for (int32_t row = 0; row < 4; ++row)
        for (int32_t c = 3; c < r->table->columnSlots; ++c)
            if (itemText(r, row, c) != "null")
                totals.push_back(
                    itemText(r, row, 1) + "|" + itemText(r, row, 2) + "=" + itemText(r, row, c));
    // Each row has one filled cell, and the rows come in the order of their code units: "_" sorts
    // before the letters in lower case, so "b_c" precedes "bc" and "a_b" precedes "ab".
    EXPECT_EQ(totals,
        (std::vector<std::string>{
            "a|b_c=2.000000", "a|bc=8.000000", "a_b|c=1.000000", "ab|c=4.000000"}));
}

TEST_F(CrosstabTest, HeaderTextsShowTheKeysAndSpanTheirGroups)
{
    // Three column groups result, (1999, Q1), (1999, Q2) and (2000, Q1), so the outer key 1999
    // spans two columns and 2000 one.
    std::vector<Sale> rows = {
        {u"x", u"p", 1999, u"Q1", 1}, {u"x", u"p", 1999, u"Q2", 2}, {u"y", u"p", 2000, u"Q1", 3}};
    const std::u16string controls =
        u"text(band=header text=\"@year\" x=\"100\" y=\"2\" height=\"16\" width=\"60\" "
        u"name=t_year)\n"
        u"text(band=header text=\"Region\" x=\"4\" y=\"2\" height=\"16\" width=\"90\" "
        u"name=t_region)\n"
        u"column(band=detail id=1 x=\"4\" y=\"2\" height=\"16\" width=\"90\" name=region)\n"
        u"column(band=detail id=5 x=\"100\" y=\"2\" height=\"16\" width=\"60\" name=amount)\n"
        u"compute(band=detail expression=\"crosstabsum(1)\" x=\"170\" y=\"2\" height=\"16\" "
        u"width=\"60\" name=total)\n"
        u"compute(band=summary expression=\"sum(amount for all)\" x=\"100\" y=\"2\" height=\"16\" "
        u"width=\"60\" name=sum_amount)\n";
    RFReportRecord* r = compileReady(sourceOf(
        rows, u"string(year), quarter", u"region", u"sum(amount for crosstab)", true, controls));
    ASSERT_NE(r, nullptr);
    ASSERT_NE(r->table->crosstabData, nullptr);
    ASSERT_EQ(r->table->crosstabData->count, 2);
    // The innermost level comes first, with one key per column. The outer level follows as keys
    // with their span, so "1999 2" covers two columns.
    EXPECT_EQ(narrow(r->table->crosstabData->texts[0]), "Q1\tQ2\tQ1");
    EXPECT_EQ(narrow(r->table->crosstabData->texts[1]), "1999 2\t2000 1");
    // The year texts: one over the two columns of 1999, one over 2000.
    EXPECT_EQ(
        own(r, u"t_year.text t_year.width t_year_2.text t_year_2.width"), u"1999\n122\n2000\n60");
    // The columns stand 62 apart, the width of 60 and a gap of 2, so a header over two of them is
    // 60 + 2 + 60 = 122 wide. The total moves behind the last copy, to 96 + 3 * 62 = 282, and
    // region keeps its place. The number in t_year_2 agrees with amount_2, the first column under
    // 2000.
    EXPECT_EQ(own(r, u"amount.x amount_1.x amount_2.x total.x region.x"), u"96\n158\n220\n282\n4");
    // Row totals over the row's value columns, column totals per column.
    EXPECT_EQ(own(r, u"evaluate('total', 1) evaluate('total', 2)"), u"3\n3");
    // Row x holds 1 and 2 and row y holds 3, so both row totals are 3. The summary control is
    // copied per column like the detail control, with the same numbers at the end of its name.
    EXPECT_EQ(own(r,
                  u"evaluate('sum_amount', 1) evaluate('sum_amount_1', 1) "
                  u"evaluate('sum_amount_2', 1)"),
        u"1\n2\n3");
}

TEST_F(CrosstabTest, TheColumnLimitKeepsTheFirstGroupsAndWarns)
{
    std::vector<Sale> rows;
    // 160 years with two values each would need 1 + 320 columns, which is over the limit of 300.
    for (int32_t i = 0; i < 160; ++i)
        rows.push_back({u"r", u"p", 1000 + i, u"Q1", 1});
    for (bool dynamic : {true, false}) {
        boxes.texts.clear();
        // The source is compiled without rows, so the computation that warns runs during the
        // import, after speaking has switched the boxes on.
        RFReportRecord* r = speaking(sourceOf({}, u"year", u"region",
            u"sum(amount for crosstab), count(amount for crosstab)", dynamic));
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(importRows(r, rows), 160);
        // Only whole groups are kept: 149 groups give 1 + 298 = 299 columns, and one more would
        // give 301. The import still reports all 160 rows, since the limit affects columns and not
        // source rows.
        EXPECT_EQ(r->table->columnSlots - 1, 1 + 149 * 2);
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_EQ(narrow(boxes.texts[0]), "Warning: Crosstab can hold only up to 300 columns.");
    }
}

TEST_F(CrosstabTest, ADefinitionThatDoesNotCompileWarnsAndChangesNoRow)
{
    std::vector<Sale> rows = {{u"x", u"p", 1999, u"Q1", 1}};
    // No source column is called nosuch. The report itself still compiles, and the definition is
    // tried only when rows arrive.
    RFReportRecord* r = speaking(sourceOf({}, u"nosuch", u"region", u"sum(amount for crosstab)"));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(importRows(r, rows), 1);
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(narrow(boxes.texts[0]), "Please refresh your crosstab definition.");
    EXPECT_EQ(r->table->primary->Count(), 1);  // the source row stays as it came
    // Without rows nothing is computed and nothing is said.
    boxes.texts.clear();
    compileReady(sourceOf({}, u"year", u"region", u"sum(amount for crosstab)"));
    EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(CrosstabTest, OnlyTheCrosstabOnlyControlOfAProcessingFourReportDefines)
{
    std::vector<Sale> rows = {{u"x", u"p", 1999, u"Q1", 1}};
    std::u16string source = sourceOf(rows, u"year", u"region", u"sum(amount for crosstab)");
    const size_t at = source.find(u"crosstabonly=yes");
    // The blank after "no" keeps the replaced text at 16 characters, the length of
    // "crosstabonly=yes".
    RFReportRecord* r = compileReady(source.replace(at, 16, u"crosstabonly=no "));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(crosstab(r)->FindCrosstabObject(), nullptr);
    EXPECT_EQ(describe(r, u"reportflow.crosstab.columns"), u"!");
    EXPECT_EQ(r->table->primary->Count(), 1);
}

TEST_F(CrosstabTest, DefinitionRequestsAnswerAndDeclineChanges)
{
    std::vector<Sale> rows = sales(50, 3);
    RFReportRecord* r =
        compileReady(sourceOf(rows, u"year", u"region", u"sum(amount for crosstab)", false));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(describe(r, u"reportflow.crosstab.columns reportflow.crosstab.values"),
        u"year\nsum(amount for crosstab)");
    struct Case {
        const char16_t* request;
        bool marksChanged;
    } cases[] = {
        {u"reportflow.crosstab.values=''", false},
        {u"reportflow.crosstab.values='nosuch('", false},
        {u"reportflow.crosstab.values='count(amount for crosstab)'", true},
        {u"reportflow.crosstab.dynamic=yes", true},
    };
    // The cases share one report and the loop never resets its changed state, so the requests that
    // must leave it unset stand first. A new case of that kind has to go before the two that set
    // it.
    for (const Case& c : cases) {
        // modify answers with an empty text on success, so a text here means that the change was
        // declined, also for the requests that mark the definition as changed.
        EXPECT_FALSE(modify(r, c.request).empty()) << narrow(c.request);
        EXPECT_EQ(crosstab(r)->DefinitionChanged(), c.marksChanged) << narrow(c.request);
        EXPECT_EQ(describe(r, u"reportflow.crosstab.values"), u"sum(amount for crosstab)");
        EXPECT_EQ(crosstab(r)->Definition()->mark, 0);
    }
}

TEST_F(CrosstabTest, TheWrittenSourceHoldsTheSourceRowsAndComputesTheSameGrid)
{
    const std::vector<Sale> rows = sales(120, 11);
    RFReportRecord* r = compileReady(sourceOf(rows, u"year, quarter", u"region",
        u"sum(amount for crosstab), count(amount for crosstab)"));
    ASSERT_NE(r, nullptr);
    const std::u16string written = describe(r, u"reportflow.syntax reportflow.syntax.data");
    // The written table clause is the one of the source columns, with region as char(20), and not
    // that of the computed grid. This is what allows the text to be compiled and computed again.
    EXPECT_NE(written.find(u"table(column=(type=char(20)"), std::u16string::npos);
    RFReportRecord* again = compileReady(written);
    ASSERT_NE(again, nullptr) << narrow(error);
    EXPECT_EQ(cells(again, 1), cells(r, 1));
    // Writing the second report gives the same text, so a round trip neither loses nor adds
    // anything.
    EXPECT_EQ(describe(again, u"reportflow.syntax reportflow.syntax.data"), written);
}

TEST_F(CrosstabTest, ImportedSourceRowsRefillAStaticAndRebuildADynamicCrosstab)
{
    // Both cases start with the columns region, 1999 and 2000. The import then brings x to 1 + 4 =
    // 5 and adds z, whose 8 belongs to 2001.
    std::vector<Sale> rows = {{u"x", u"p", 1999, u"Q1", 1}, {u"y", u"p", 2000, u"Q1", 2}};
    // One more row of 1999, and one of 2001, a year the static crosstab has
    // no column for.
    const std::u16string more = u"x\tp\t1999\tQ2\t4\nz\tp\t2001\tQ1\t8\n";
    RFImportArgs request{more.c_str(), RF_IMPORT_TEXT | RF_IMPORT_TAB, 1, 0, 1, 0, 1};
    struct Case {
        bool dynamic;
        // Counts the region column too: the static crosstab keeps its 3, the dynamic one gets a
        // fourth for 2001. Row z appears in both, but in the static one its cells are null because
        // 2001 has no column there.
        int32_t columns;
        const char* cells;
    } cases[] = {
        {false, 3, "x:5.000000,null y:null,2.000000 z:null,null"},
        {true, 4, "x:5.000000,null,null y:null,2.000000,null z:null,null,8.000000"},
    };
    for (const Case& c : cases) {
        RFReportRecord* r = compileReady(
            sourceOf(rows, u"year", u"region", u"sum(amount for crosstab)", c.dynamic));
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->object->ImportFile(&request), 2);
        EXPECT_EQ(r->table->columnSlots - 1, c.columns);
        std::string got;
        for (int32_t row = 0; row < r->table->primary->Count(); ++row) {
            got += (row ? " " : "") + itemText(r, row, 1) + ":";
            for (int32_t col = 2; col < r->table->columnSlots; ++col)
                got += (col > 2 ? "," : "") + itemText(r, row, col);
        }
        EXPECT_EQ(got, c.cells) << c.dynamic;
        // The source rows are what the report is written with.
        EXPECT_NE(describe(r, u"reportflow.syntax.data").find(u"\"z\",\"p\", 2001"),
            std::u16string::npos);
    }
}

TEST_F(CrosstabTest, AReportFileKeepsTheSourceRowsAndComputesTheSameGrid)
{
    ScratchDirectory dir;
    const std::vector<Sale> rows = sales(90, 5);
    RFReportRecord* r = compileReady(sourceOf(rows, u"quarter", u"region, product",
        u"avg(amount for crosstab), count(amount for crosstab)"));
    ASSERT_NE(r, nullptr);
    for (RFFileContainer container : {RFFileContainer::Portable, RFFileContainer::Compound}) {
        const std::u16string path = dir.wide("crosstab.rfr");
        // The number returned is that of the computed rows, at most 8 * 4 = 32 here, and not that
        // of the 90 source rows.
        ASSERT_EQ(rfSaveReportFile(r, path.c_str(), container, RFTextForm::Unicode),
            r->table->primary->Count());
        std::u16string why;
        RFReportRecord* loaded = rfLoadReportFile(path.c_str(), nullptr, true, &why);
        ASSERT_NE(loaded, nullptr) << narrow(why);
        // Handed to the fixture's list, which also puts it beside the reports the fixture made
        // itself.
        reports.push_back(loaded);
        RFWindowlessSetup setup{loaded, nullptr};
        rfPrepareWindowless(&setup);
        // The file is read in two steps: the definition first, then the rows into the prepared
        // report. The grid is compared only after both.
        ASSERT_EQ(rfLoadReportFileRows(path.c_str(), loaded), RF_FILE_OK);
        EXPECT_EQ(cells(loaded, 2), cells(r, 2));
        EXPECT_EQ(
            describe(loaded, u"reportflow.syntax.data"), describe(r, u"reportflow.syntax.data"));
    }
}

TEST_F(CrosstabTest, HeaderMatchesComparesTheKeyOfALevel)
{
    // One source row gives one column group, so column 1 is the region and column 2 the only value
    // column.
    std::vector<Sale> rows = {{u"x", u"p", 1999, u"Q1", 1}};
    RFReportRecord* two = compileReady(
        sourceOf(rows, u"string(year), quarter", u"region", u"sum(amount for crosstab)"));
    RFReportRecord* three = compileReady(
        sourceOf(rows, u"string(year), quarter, product", u"region", u"sum(amount for crosstab)"));
    ASSERT_TRUE(two && three);
    struct Case {
        RFReportRecord* report;
        // Levels count from the innermost key. With two keys, level 1 is the key at index 1, Q1,
        // and level 2 the key at index 0, 1999, while 0 and 3 lie outside and match nothing, not
        // even an empty text.
        int16_t level;
        const char16_t* text;
        bool matches;
    } cases[] = {
        {two, 1, u"Q1", true},  // two keys: the key at count - level
        {two, 2, u"1999", true},
        {two, 2, u"Q1", false},
        {two, 0, u"Q1", false},
        {two, 3, u"", false},
        {three, 1, u"1999Q1p", true},  // more keys: the keys up to it, joined
        {three, 2, u"1999Q1", true},
        {three, 3, u"1999", true},
        {three, 4, u"", true},  // none
        {three, 4, u"1999", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(crosstab(c.report)->CrosstabHeaderMatches(2, c.level, c.text), c.matches)
            << c.level << " " << narrow(c.text);
        EXPECT_FALSE(
            crosstab(c.report)->CrosstabHeaderMatches(1, c.level, c.text));  // a row column
    }
    EXPECT_TRUE(crosstab(two)->CrosstabValueColumn(2, 1));
    EXPECT_FALSE(crosstab(two)->CrosstabValueColumn(2, 0));
    EXPECT_FALSE(crosstab(two)->CrosstabValueColumn(1, 1));
}

TEST_F(CrosstabTest, KeysReachHeaderTextsAsTextsOnly)
{
    // Keys that would end a string, a clause or a statement of a Modify text.
    const std::vector<std::u16string> keys = {
        u"a\" x=\"1\" ) destroy t_key", u"W~st", u"line\nend", u"q'uote", u"~\"", u"a_b"};
    std::vector<Sale> rows;
    for (size_t i = 0; i < keys.size(); ++i)
        rows.push_back({keys[i], u"p", 2000, u"Q1", static_cast<double>(i + 1)});
    const std::u16string controls =
        u"text(band=header text=\"@key\" x=\"100\" y=\"2\" height=\"16\" width=\"60\" name=t_key)\n"
        u"text(band=header text=\"Product\" x=\"4\" y=\"2\" height=\"16\" width=\"60\" "
        u"name=t_product)\n"
        u"column(band=detail id=2 x=\"4\" y=\"2\" height=\"16\" width=\"60\" name=product)\n"
        u"column(band=detail id=5 x=\"100\" y=\"2\" height=\"16\" width=\"60\" name=amount)\n";
    // The header says @key although the column expression is region: the placeholder's name need
    // not be that of a column.
    RFReportRecord* r = compileReady(
        sourceOf(rows, u"region", u"product", u"sum(amount for crosstab)", true, controls));
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->table->columnSlots - 1, 1 + static_cast<int32_t>(keys.size()));
    // One text per key, in the keys' order, each showing its key whole; the
    // other text is still there.
    std::vector<std::u16string> shown;
    for (int32_t c = 2; c < r->table->columnSlots; ++c) {
        // The first copy keeps the control's name and the others are numbered from 1, so column 2
        // is t_key, column 3 is t_key_1 and column 7 is t_key_5.
        const std::u16string name = c == 2 ? u"t_key" : u"t_key_" + wide(std::to_string(c - 2));
        std::u16string text = own(r, name + u".text");
        // Describe quotes a text that holds a line end.
        if (text.find(u'\n') != std::u16string::npos && text.size() >= 2 && text.front() == u'"')
            text = text.substr(1, text.size() - 2);
        shown.push_back(text);
        EXPECT_EQ(crosstab(r)->Keys(c)->front(), shown.back());
    }
    // Both lists are sorted because the test fixes no order of the keys, only that each comes back
    // once and unchanged.
    std::vector<std::u16string> sorted = keys;
    std::sort(sorted.begin(), sorted.end());
    std::vector<std::u16string> got = shown;
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, sorted);
    // One key spells out a statement that would destroy a control. The untouched product text
    // shows that keys are not run as part of the generated request.
    EXPECT_EQ(own(r, u"t_product.text"), u"Product");
    EXPECT_EQ(r->table->primary->Count(), 1);
}

TEST_F(CrosstabTest, AStaticRefillFindsEachGroupByItsWholeKeyList)
{
    // ("ab", "c") and ("a", "bc") join to the same text.
    std::vector<Sale> rows = {{u"ab", u"c", 2000, u"Q1", 1}, {u"a", u"bc", 2000, u"Q1", 2}};
    // The crosstab is static, so the import must find the existing column of each group instead of
    // building the columns anew.
    RFReportRecord* r = compileReady(
        sourceOf(rows, u"region, product", u"quarter", u"sum(amount for crosstab)", false));
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->table->columnSlots - 1, 3);
    EXPECT_EQ(importRows(r, {{u"ab", u"c", 2000, u"Q1", 4}, {u"a", u"bc", 2000, u"Q1", 8}}), 2);
    ASSERT_EQ(r->table->columnSlots - 1, 3);
    // The groups in key order: ("a", "bc"), then ("ab", "c").
    EXPECT_EQ(*crosstab(r)->Keys(2), (std::vector<std::u16string>{u"a", u"bc"}));
    // ("a", "bc") gets 2 + 8 = 10 and ("ab", "c") gets 1 + 4 = 5. A lookup by the joined text
    // "abc" could not tell the two columns apart.
    EXPECT_EQ(itemText(r, 0, 2), "10.000000");
    EXPECT_EQ(itemText(r, 0, 3), "5.000000");
}

TEST_F(CrosstabTest, AChangeOfTheDefinitionsControlsReachesEveryCopy)
{
    std::vector<Sale> rows = {{u"x", u"p", 1999, u"Q1", 1}, {u"y", u"p", 2000, u"Q1", 2}};
    const std::u16string controls =
        u"column(band=detail id=5 x=\"100\" y=\"2\" height=\"16\" width=\"60\" name=amount)\n";
    for (bool dynamic : {true, false}) {
        RFReportRecord* r = compileReady(
            sourceOf(rows, u"year", u"region", u"sum(amount for crosstab)", dynamic, controls));
        ASSERT_NE(r, nullptr);
        // The request names the control of the definition, and the computed report has to pass the
        // change on to amount and to its copy amount_1.
        EXPECT_EQ(modify(r, u"amount.format='0.0' amount.width=70"), u"");
        EXPECT_EQ(own(r, u"amount.format amount_1.format amount_1.width"), u"0.0\n0.0\n70");
        EXPECT_EQ(describe(r, u"amount.format"), u"0.0");  // the definition's own
        EXPECT_EQ(r->table->primary->Count(), 2);
    }
}

TEST_F(CrosstabTest, TheHostHearsTheProgressOfAComputation)
{
    // Keeps only the progress messages; the answer 0 is given to whatever other events arrive.
    struct Host : RFHostEvents {
        std::vector<std::string> texts;
        int32_t Send(int32_t, int32_t, int32_t) override { return 0; }
        int32_t SendDatabase(int32_t event, RFDatabaseEventArgs& args) override
        {
            if (event == RF_EVENT_CROSSTAB_PROGRESS)
                texts.push_back(narrow(args.message));
            return 0;
        }
    } host;
    // Compiled without rows so that the host can be attached before the first computation, which
    // the import then starts.
    RFReportRecord* r = compileReady(sourceOf({}, u"year", u"region", u"sum(amount for crosstab)"));
    ASSERT_NE(r, nullptr);
    r->object->SetHostEvents(&host);
    EXPECT_EQ(importRows(r, {{u"x", u"p", 1999, u"Q1", 1}}), 1);
    // The host is a local variable and the report outlives this test body, so the pointer is taken
    // back before the host is destroyed.
    r->object->SetHostEvents(nullptr);
    EXPECT_EQ(host.texts,
        (std::vector<std::string>{"Calculating crosstab columns.", "Calculating crosstab rows.",
            "Populating crosstab.", "Building crosstab."}));
}

}  // namespace
