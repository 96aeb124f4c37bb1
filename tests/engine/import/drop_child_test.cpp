// Drop-down child data and code tables: code tables built from values texts
// and written back, texts translated both ways, child rows found by data and
// display values, type-ahead that matches typed text literally, the
// connection handed to a child, lookupdisplay, and what imports and
// dot-notation rows take from them.

#include <string>

#include "engine/base/report_record.h"
#include "engine/data/dot_rows.h"
#include "engine/data/focus_cell.h"
#include "engine/data/value_list.h"
#include "engine/database/transaction.h"
#include "engine/import/drop_child_service.h"
#include "engine/import/import_registration.h"
#include "engine/model/report_object.h"
#include "tests/engine/import/import_fixture.h"

namespace {

using Rows = std::vector<std::string>;

std::u16string column(const std::u16string& attributes)
{
    return u"column(band=detail x=\"1\" y=\"2\" height=\"3\" width=\"40\" " + attributes + u")\r\n";
}

// The child: an id, a label, a price and a day.
const char16_t* const kChild =
    u"release 11;\r\n"
    u"table(column=(type=long name=id dbname=\"id\") "
    u"column=(type=char(30) name=label dbname=\"label\") "
    u"column=(type=decimal(2) name=price dbname=\"price\") "
    u"column=(type=date name=day dbname=\"day\"))\r\n"
    u"data(1, \"One\", 1234.5, 2024-01-02, 2, \"Two (2)\", 2.25, 2024-03-04, "
    u"3, \"a.b\", 7, 2024-05-06, 4, \"AXB\", 8, 2024-07-08, 5, \"O'Neil\", 9, 2024-09-10)\r\n";

class DropChild : public import_fixture::ImportTest {
protected:
    void SetUp() override
    {
        ImportTest::SetUp();
        rfRegisterImport();
    }
    // A parent whose column 1 is a drop-down report (data id, display label)
    // and whose column 2 a drop-down list with a code table, and its child.
    RFReportRecord* parentWithChild()
    {
        RFReportRecord* parent =
            compile((std::u16string(u"release 11;\r\n"
                                    u"table(column=(type=long name=code dbname=\"code\") "
                                    u"column=(type=char(10) name=yn dbname=\"yn\" "
                                    u"values=\"Yes\tY/No\tN/(none)\tnull!/\"))\r\n") +
                column(u"id=1 name=code ddrf.name=child ddrf.datacolumn=id "
                       u"ddrf.displaycolumn=label ddrf.autoretrieve=yes") +
                column(u"id=2 name=yn ddlb.limit=5") + u"data(2, \"N\", 9, \"Y\")\r\n")
                        .c_str());
        child_ = compile(kChild);
        if (parent && child_) {
            EXPECT_TRUE(rfSetDropDownChild(parent, 1, child_, list_));
        }
        return parent;
    }
    static RFObjectRecord* control(RFReportRecord* r, int32_t n)
    {
        return static_cast<RFObjectRecord*>(r->table->columns[n].controls);
    }

    RFReportRecord* child_ = nullptr;
    HWND list_ = reinterpret_cast<HWND>(uintptr_t{0x1234});
};

TEST_F(DropChild, CodeTablesAreBuiltFromValuesTexts)
{
    RFReportRecord* r =
        compile((std::u16string(
                     u"release 11;\r\n"
                     u"table(column=(type=char(10) name=a dbname=\"a\" "
                     u"values=\"/Yes\tY/No\tN/a//b/\tonly data/only display\t/\") "
                     u"column=(type=char(10) name=b dbname=\"b\") "
                     u"column=(type=char(10) name=c dbname=\"c\") "
                     u"column=(type=datetime name=d dbname=\"d\" "
                     u"values=\"Midnight\t2024-01-02 00:00:00/Noon\t2024-01-02 12:00:00\"))\r\n") +
            column(u"id=2 name=b edit.limit=5") + column(u"id=3 name=c ddlb.limit=5") +
            column(u"id=4 name=d ddlb.limit=5"))
                    .c_str());
    ASSERT_NE(r, nullptr);
    auto pairs = [&](int32_t n) {
        std::vector<std::string> out;
        const RFValueList* list = rfColumnCodeTable(r, n);
        for (int16_t i = 0; list && i < list->used; ++i)
            out.push_back(
                utf16ToUtf8(list->entries[i].display) + "=" + utf16ToUtf8(list->entries[i].data));
        return out;
    };
    EXPECT_EQ(pairs(1),
        (std::vector<std::string>{
            "Yes=Y", "No=N", "a/b=a/b", "only data=only data", "only display=only display"}));
    // No values text: an edit column has no table, a drop-down list an
    // empty one.
    EXPECT_EQ(rfColumnCodeTable(r, 2), nullptr);
    ASSERT_NE(rfColumnCodeTable(r, 3), nullptr);
    EXPECT_EQ(rfColumnCodeTable(r, 3)->used, 0);
    // A date-time at midnight is also found by the text the report shows it with.
    EXPECT_EQ(pairs(4),
        (std::vector<std::string>{
            "Midnight=2024-01-02 00:00:00", "Midnight=1/2/2024", "Noon=2024-01-02 12:00:00"}));

    // The writer gives the table back, without the pairs the table made.
    const std::u16string source = describe(r, u"reportflow.syntax");
    EXPECT_NE(source.find(u"values=\"Yes\tY/No\tN/a//b\ta//b/only data\tonly data/"
                          u"only display\tonly display/\""),
        std::u16string::npos);
    EXPECT_NE(source.find(u"values=\"Midnight\t2024-01-02 00:00:00/Noon\t2024-01-02 12:00:00/\""),
        std::u16string::npos);
}

TEST_F(DropChild, CodeTablesTranslateBothWays)
{
    RFReportRecord* r = parentWithChild();
    ASSERT_NE(r, nullptr);
    std::u16string shown;
    r->object->DropChildService()->CodeTableDisplayText(&shown, 0, 2);
    EXPECT_EQ(shown, u"No");
    r->object->DropChildService()->CodeTableDisplayText(&shown, 1, 2);
    EXPECT_EQ(shown, u"Yes");
    // Imported display texts become data values; "(none)" maps to null.
    EXPECT_EQ(importText(r, u"1\tYes\n1\t(none)\n1\tN\n", RF_IMPORT_TAB), 3);
    EXPECT_EQ(item(r, 3, 2), "Y");
    EXPECT_EQ(item(r, 4, 2), "-");
    EXPECT_EQ(item(r, 5, 2), "N");
    r->object->DropChildService()->CodeTableDisplayText(&shown, 3, 2);
    EXPECT_EQ(shown, u"(none)");

    // A Modify of the values text builds the table again.
    WCHAR* error = rfModify(r->object, u"yn.values=\"Ja\tY/Nein\tN/\"");
    EXPECT_EQ(error, nullptr);
    r->object->DropChildService()->CodeTableDisplayText(&shown, 1, 2);
    EXPECT_EQ(shown, u"Ja");
}

TEST_F(DropChild, ChildRowsByDataAndDisplayValues)
{
    RFReportRecord* r = parentWithChild();
    ASSERT_NE(r, nullptr);
    RFReportflow* o = r->object;
    EXPECT_EQ(o->DropChildService()->FindChildRow(u"2", control(r, 1), 0), 2);
    EXPECT_EQ(o->DropChildService()->FindChildRow(u"Two (2)", control(r, 1), 1), 2);
    EXPECT_EQ(o->DropChildService()->FindChildRow(u"two (2)", control(r, 1), 1), 0);
    EXPECT_EQ(o->DropChildService()->FindChildRow(u"x", control(r, 1), 0), 0);  // no number
    EXPECT_EQ(o->DropChildService()->FindChildRow(u"1,234.50", control(r, 1), 0), 0);
    // An empty text finds the first row whose data column is null.
    ASSERT_EQ(tblSetItemNull(child_, 0, 4, 1), 0);
    EXPECT_EQ(o->DropChildService()->FindChildRow(u"", control(r, 1), 0), 4);

    // The parent's item shows the child's display value; an item without a
    // child row shows its own value.
    std::u16string shown;
    o->DropChildService()->DisplayText(&shown, 0, control(r, 1), 0);
    EXPECT_EQ(shown, u"Two (2)");
    o->DropChildService()->DisplayText(&shown, 1, control(r, 1), 0);
    EXPECT_EQ(shown, u"9");
    o->DropChildService()->DisplayText(&shown, 7, control(r, 1), 0);
    EXPECT_EQ(shown, u"");

    // A typed display text becomes the data value; an unknown one stays.
    auto dataOf = [&](const char16_t* typed) {
        const size_t n = std::char_traits<char16_t>::length(typed) + 1;
        auto* text = static_cast<WCHAR*>(memAlloc(r->context, n * sizeof(WCHAR), nullptr));
        std::memcpy(text, typed, n * sizeof(WCHAR));
        WCHAR* data = o->DropChildService()->DataValueForDisplay(control(r, 1), text);
        std::string out = data ? utf16ToUtf8(data) : "(null)";
        memFree(r->context, data);
        return out;
    };
    EXPECT_EQ(dataOf(u"One"), "1");
    EXPECT_EQ(dataOf(u"Nobody"), "Nobody");

    // lookupdisplay() reads the same texts.
    EXPECT_EQ(describe(r, u"evaluate('lookupdisplay(code)', 1)"), u"Two (2)");
    EXPECT_EQ(describe(r, u"evaluate('lookupdisplay(yn)', 1)"), u"No");
}

TEST_F(DropChild, DecimalsAndDatesCompareAsValues)
{
    RFReportRecord* r =
        compile((std::u16string(u"release 11;\r\n"
                                u"table(column=(type=decimal(2) name=p dbname=\"p\") "
                                u"column=(type=date name=d dbname=\"d\"))\r\n") +
            column(u"id=1 name=p ddrf.name=child ddrf.datacolumn=price ddrf.displaycolumn=label") +
            column(u"id=2 name=d ddrf.name=child ddrf.datacolumn=day ddrf.displaycolumn=label"))
                    .c_str());
    child_ = compile(kChild);
    ASSERT_TRUE(rfSetDropDownChild(r, 1, child_, list_));
    ASSERT_TRUE(rfSetDropDownChild(r, 2, child_, list_));
    EXPECT_EQ(r->object->DropChildService()->FindChildRow(u"1,234.50", control(r, 1), 0), 1);
    EXPECT_EQ(r->object->DropChildService()->FindChildRow(u"2.250", control(r, 1), 0), 2);
    EXPECT_EQ(r->object->DropChildService()->FindChildRow(u"3/4/2024", control(r, 2), 0), 2);
    EXPECT_EQ(r->object->DropChildService()->FindChildRow(u"2024-05-06", control(r, 2), 0), 3);
    EXPECT_EQ(r->object->DropChildService()->FindChildRow(u"not a date", control(r, 2), 0), 0);
}

TEST_F(DropChild, TypedTextMatchesLiterally)
{
    struct Case {
        const char16_t* typed;
        const char16_t* pattern;
    } patterns[] = {
        {u"a.b", u"A\\.B"},
        {u"o'n", u"O~'N"},
        {u"*+?()|]{~", u"\\*\\+\\?\\(\\)\\|\\]\\{~~"},
        {u"[x\\^$", u"\\[X\\\\\\^\\$"},
    };
    for (const Case& c : patterns)
        EXPECT_EQ(rfTypeAheadPattern(c.typed), c.pattern) << utf16ToUtf8(c.typed);

    RFReportRecord* r = parentWithChild();
    ASSERT_NE(r, nullptr);
    r->focus.editColumn = 1;
    RFReportflow* o = r->object;
    struct Match {
        const char16_t* typed;
        int32_t row;
    } matches[] = {
        {u"a.b", 3},  // not "AXB" (row 4)
        {u"axb", 4},
        {u"two (", 2},
        {u"o'n", 5},
        {u"(", 0},
        {u"z", 0},
    };
    for (const Match& m : matches)
        EXPECT_EQ(o->DropChildService()->MatchRow(list_, r, m.typed), m.row)
            << utf16ToUtf8(m.typed);
    // Only the column's own drop-down list is searched.
    EXPECT_EQ(o->DropChildService()->MatchRow(nullptr, r, u"one"), 0);
    r->focus.editColumn = 2;
    EXPECT_EQ(o->DropChildService()->MatchRow(list_, r, u"one"), 0);
}

TEST_F(DropChild, TypeAheadStartsAtTheCurrentRowAndWraps)
{
    RFReportRecord* r = parentWithChild();
    ASSERT_NE(r, nullptr);
    r->focus.editColumn = 1;
    struct Case {
        int32_t current;
        const char16_t* typed;
        int32_t found;  // the new current row, -1 when none
    } cases[] = {
        {2, u"a", 2},   // one character: from the current row (a.b)
        {2, u"a.", 2},  // from the current row: a.b
        {2, u"ax", 3},  // two characters: from the next row
        {3, u"a", 3},   // AXB
        {3, u"a.", 2},  // nothing after: wraps to a.b
        {0, u"o", 0},   // One
        {0, u"o'", 4},  // O'Neil
        {0, u"q", -1},
    };
    for (const Case& c : cases) {
        rfSetFocusCell(child_, c.current, 0, 0);
        const int32_t answer = r->object->DropChildService()->TypeAhead(list_, r, c.typed);
        EXPECT_EQ(answer, c.found >= 0 ? 1 : 0) << utf16ToUtf8(c.typed);
        if (c.found >= 0) {
            EXPECT_EQ(child_->focus.row, c.found) << utf16ToUtf8(c.typed);
        }
    }
}

TEST_F(DropChild, TheConnectionGoesToTheChildWithoutPasswords)
{
    RFReportRecord* r = parentWithChild();
    ASSERT_NE(r, nullptr);
    DBITransaction block{};
    char16_t dbms[] = u"SQLite", user[] = u"ann", server[] = u"host", password[] = u"secret",
             database[] = u"shop.db", logId[] = u"ann", logPass[] = u"secret2",
             parameters[] = u"Timeout=5,PWD='a,b',Password=x,Cache=2";
    std::memcpy(block.dbms, dbms, sizeof dbms);
    block.userId = user;
    block.serverName = server;
    block.dbPass = password;
    block.database = database;
    block.logId = logId;
    block.logPass = logPass;
    block.dbParm = parameters;
    block.error = 5;
    r->table->transaction = &block;
    // The child keeps connection texts of its own.
    auto own = [&](WCHAR*& slot, const char16_t* text) {
        const size_t n = std::char_traits<char16_t>::length(text) + 1;
        slot = static_cast<WCHAR*>(memAlloc(child_->context, n * sizeof(WCHAR), nullptr));
        std::memcpy(slot, text, n * sizeof(WCHAR));
    };
    own(child_->table->connection.dbms, u"Other");
    own(child_->table->connection.dbPass, u"old secret");
    // A child that already has rows takes nothing.
    r->object->DropChildService()->ShareTransaction(nullptr);
    EXPECT_EQ(std::u16string(child_->table->connection.dbms), u"Other");

    RFReportRecord* empty =
        compile(u"release 11;\r\ntable(column=(type=long name=id dbname=\"id\") "
                u"column=(type=char(30) name=label dbname=\"label\"))\r\n");
    own(empty->table->connection.dbms, u"Other");
    own(empty->table->connection.dbPass, u"old secret");
    ASSERT_TRUE(rfSetDropDownChild(r, 1, empty, list_));
    r->object->DropChildService()->ShareTransaction(control(r, 1));
    const RFConnectionTexts& texts = empty->table->connection;
    EXPECT_EQ(std::u16string(texts.dbms), u"SQLite");
    EXPECT_EQ(std::u16string(texts.userId), u"ann");
    EXPECT_EQ(std::u16string(texts.database), u"shop.db");
    EXPECT_EQ(texts.dbPass, nullptr);
    EXPECT_EQ(texts.logPass, nullptr);
    EXPECT_EQ(std::u16string(texts.dbParm), u"Timeout=5,Cache=2");
    EXPECT_EQ(empty->table->transaction, nullptr);  // lent for the retrieve only
    EXPECT_EQ(block.error, 0);
    r->table->transaction = nullptr;
}

TEST_F(DropChild, RowsAppendedForAssignmentsHoldInitialValues)
{
    RFReportRecord* r = compile(u"release 11;\r\n"
                                u"table(column=(type=char(10) name=a dbname=\"a\" initial=\"x\") "
                                u"column=(type=number name=b dbname=\"b\" initial=\"2.5\"))\r\n");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(rfDotGrowForRow(r, 2, 0, 1), 0);
    EXPECT_EQ(rows(r), (Rows{"x|2.5", "x|2.5"}));
    EXPECT_TRUE(r->table->primary->Row(1)->trailer->status & RF_ROW_NEW);
}

TEST_F(DropChild, TheReportObjectImports)
{
    RFReportRecord* r = compile(import_fixture::kFourColumns);
    RFImportArgs args{u"a,1", RF_IMPORT_TEXT | RF_IMPORT_CSV, 1, 0, 1, 0, 1};
    EXPECT_EQ(r->object->ImportFile(&args), 1);
    EXPECT_EQ(rows(r), Rows{"a|1|-|-"});
    r->processing = RF_PROCESSING_CROSSTAB;
    EXPECT_EQ(r->object->ImportFile(&args), -13);
}

TEST_F(DropChild, RequestsOfAChildReport)
{
    RFReportRecord* r = compile(import_fixture::kFourColumns);
    EXPECT_EQ(r->object->DropChildService()->Request(u"d_child"), 0);  // not a child
    r->reportFlags |= RF_REPORT_CHILD;
    const char16_t name[] = u"d_child";
    r->libraryObjectName = const_cast<WCHAR*>(name);
    EXPECT_EQ(r->object->DropChildService()->Request(u"D_CHILD"), 1);
    EXPECT_EQ(r->object->DropChildService()->Request(u"other"), 0);  // no parent window
    r->libraryObjectName = nullptr;
}

}  // namespace
