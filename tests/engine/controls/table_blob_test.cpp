/*
 * Compiles tableblob clauses against a table with one char and one blob column, and checks what
 * the parser demands, what is kept and written, what modify accepts, and a stored image in both
 * byte orders. blobReport() supplies the table in front of the clauses, and blob() supplies the
 * band, name and geometry, so a test gives only the attributes it is about. Comparisons go through
 * the written clause, since equal source stands for equal records.
 */
#include <string>

#include "engine/base/table_record.h"
#include "engine/controls/control_layouts.h"
#include "engine/controls/table_blob_gob.h"
#include "image_round_trip.h"

namespace {

using controls_fixture::narrow;

// Adds a report with its own table to the image fixture, because a tableblob must refer to a blob
// column.
class TableBlobTest : public controls_fixture::ImageTest {
protected:
    // A report whose second column holds blobs.
    RFReportRecord* blobReport(const std::u16string& clauses)
    {
        // Ids count from 1 in the order of the columns: 1 is the char column a, 2 is the blob
        // column b, and 3 names no column.
        return compile(u"release 11;\r\nreportflow(units=1)\r\ntable(column=(type=char(10) name=a "
                       u"dbname=\"a\") "
                       u"column=(type=blob name=b dbname=\"b\"))\r\n" +
            clauses);
    }
};

std::u16string blob(const char16_t* more)
{
    return u"tableblob(band=detail name=o1 x=\"10\" y=\"20\" height=\"30\" width=\"40\" " +
        std::u16string(more) + u")\r\n";
}

// Enough for a clause to parse once blob() has added the geometry. The class stands in for a
// template, as the parser asks for one of the two.
const char16_t* const kComplete =
    u"id=2 table=\"docs\" keyclause=\"id = :id\" clientname=\"Doc\" oleclass=\"Word.Document\" ";

TEST_F(TableBlobTest, ParserChecksTheColumnAndTheRequiredAttributes)
{
    // Each failing case departs from a complete clause in one point: a missing attribute, a column
    // that is not a blob or does not exist, a table name without quotes, or a type, which a clause
    // may not set.
    struct Case {
        const char16_t* more;
        bool parses;
    } const cases[] = {
        {kComplete, true},
        {u"id=2 table=\"t\" keyclause=\"k\" clientname=\"c\" template=\"a.doc\"", true},
        {u"id=2 table=\"t\" keyclause=\"k\" clientname=\"c\"", false},  // no template or class
        {u"id=1 table=\"t\" keyclause=\"k\" clientname=\"c\" oleclass=\"x\"", false},  // char
        {u"id=3 table=\"t\" keyclause=\"k\" clientname=\"c\" oleclass=\"x\"", false},
        {u"id=2 keyclause=\"k\" clientname=\"c\" oleclass=\"x\"", false},
        {u"id=2 table=\"t\" keyclause=\"k\" oleclass=\"x\"", false},
        {u"id=2 table=t keyclause=\"k\" clientname=\"c\" oleclass=\"x\"", false},
        {u"id=2 table=\"t\" keyclause=\"k\" clientname=\"c\" oleclass=\"x\" type=\"x\"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(blobReport(blob(c.more)) != nullptr, c.parses) << narrow(c.more);
}

TEST_F(TableBlobTest, KeepsTheUntrustedTextsAsWritten)
{
    // The table and key texts contain a semicolon, single quotes and escaped double quotes, so
    // that splitting or trimming them at such a character would show.
    RFReportRecord* r =
        blobReport(blob(u"id=2 table=\"docs; drop table x\" "
                        u"keyclause=\"id = '1' or ~\"1~\"=~\"1~\"\" "
                        u"clientname=\"Doc\" oleclass=\"Word.Document\" border=\"1\" "
                        u"accessiblerole=2"));
    ASSERT_NE(r, nullptr) << narrow(error);
    RFTableBlobGob gob(first(r, u"detail"));
    std::u16string clause = written(r, &gob);
    // The writer puts the id before the geometry and the border after it, although the clause had
    // them in another order.
    EXPECT_NE(clause.find(u"tableblob(name=o1 band=detail id=2 x=\"10\" y=\"20\" height=\"30\" "
                          u"width=\"40\" border=\"1\" table=\"docs; drop table x\" keyclause="),
        std::u16string::npos)
        << narrow(clause);
    EXPECT_EQ(describe(r, u"o1.id o1.type o1.table o1.clientname"),
        u"2\ntableblob\ndocs; drop table x\nDoc");
    auto* record = rfGobRecordAs<RFTableBlobRecord>(first(r, u"detail"));
    // The tildes belong to the source form only: the record holds the plain quotes.
    EXPECT_EQ(std::u16string(record->keyClause), u"id = '1' or \"1\"=\"1\"");
    // The columns are indexed by id, and the control is linked into the list of the column it
    // shows.
    EXPECT_EQ(r->table->columns[2].controls, &record->head);
    // 10 + 40 for the right edge and 4 for the border make 54.
    EXPECT_EQ(r->designWidth, 54) << "the border widens the report";
    // The gob answers 0 although the clause gives a border of 1, which is still written and
    // counted in the width.
    EXPECT_EQ(gob.Border(r), 0);

    RFReportRecord* again = blobReport(clause);
    ASSERT_NE(again, nullptr) << narrow(error);
    RFTableBlobGob copy(first(again, u"detail"));
    // Compiling the written clause and writing it again must give the same text, quotes included.
    EXPECT_EQ(written(again, &copy), clause);
}

TEST_F(TableBlobTest, Modify)
{
    RFReportRecord* r = blobReport(blob(kComplete));
    ASSERT_NE(r, nullptr) << narrow(error);
    // The column id cannot change after the compile, while the table and client name can. The
    // cases share one report, so the later describe shows the accepted values beside the untouched
    // ones.
    struct Case {
        const char16_t* request;
        bool ok;
    } const cases[] = {
        {u"o1.id=1", false},
        {u"o1.table=\"other\"", true},
        {u"o1.keyclause=k2", false},
        {u"o1.clientname=\"Other\"", true},
        {u"o1.accessiblerole=abc", false},
        {u"o1.x=1000", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(modify(r, c.request).empty(), c.ok) << narrow(c.request);
    EXPECT_EQ(
        describe(r, u"o1.table o1.keyclause o1.clientname o1.id"), u"other\nid = :id\nOther\n2");
    // 1000 + 40, without the extra 4 because this clause has no border.
    EXPECT_EQ(r->designWidth, 1040);
}

TEST_F(TableBlobTest, ImageReadsBackEqualInBothByteOrders)
{
    RFReportRecord* r = blobReport(blob(kComplete));
    ASSERT_NE(r, nullptr) << narrow(error);
    RFObjectRecord* record = first(r, u"detail");
    // Wraps the same record that is stored, so its clause is what each copy must reproduce.
    RFTableBlobGob original(record);
    for (StoredOrder order : {StoredOrder::Little, StoredOrder::Big})
        EXPECT_EQ(writtenAfterImage<RFTableBlobGob>(r, kRFTableBlobLayout, record, order),
            written(r, &original))
            << int(order);
}

}  // namespace
