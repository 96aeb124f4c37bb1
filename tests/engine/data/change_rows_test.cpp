// Change rows read from change blobs built byte by byte: a record finds the
// row it stands for by row id and row set, a record of a row written by the
// current update moves its row to the record's buffer, and every version
// the blob names reads the same records.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../model/model_fixture.h"
#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/data/row_buffer.h"
#include "engine/data/row_set_lists.h"
#include "engine/model/report_object.h"
#include "runtime/values/data_blob.h"
#include "tests/engine/data/row_names.h"

namespace {

// Three rows of a name and an amount, from a table that is updated (a
// deleted row goes to the delete buffer).
const char16_t kRows[] = u"release 11;\r\n"
                         u"table(column=(type=char(20) name=name dbname=\"name\") "
                         u"column=(type=number name=amount dbname=\"amount\") "
                         u"retrieve=\"SELECT name, amount FROM t\" update=\"t\")\r\n"
                         u"data(\"Ada\", 100, \"Bob\", 200, \"Cy\", 300,)\r\n";

constexpr uint16_t kModified = 0x4000;
constexpr uint16_t kNew = 0x8000;

// The bytes of a change blob for kRows' columns, appended part by part.
class Blob {
public:
    Blob(const char16_t* version, int32_t rowSetId)
    {
        blob_->addString(u"VeltraxSuite ChangeBlob");
        blob_->addString(version);
        for (uint32_t word : {3u, 16u, 4u, 1u, 2u})
            blob_->addLong(word);
        // One row set, saved.
        for (uint32_t word : {1u, static_cast<uint32_t>(rowSetId), 0u, 0u})
            blob_->addLong(word);
    }
    ~Blob() { blob_->Release(); }
    Blob(const Blob&) = delete;
    Blob& operator=(const Blob&) = delete;

    void section(const char16_t* name, uint32_t records)
    {
        blob_->addString(name);
        blob_->addLong(records);
    }
    // A record with a name (no original) and an amount with its original.
    void row(uint16_t status, int32_t rowId, const char16_t* name, double amount, double original)
    {
        head(status, rowId);
        blob_->addByte(0);
        blob_->addString(name);
        blob_->addByte(4);
        blob_->addByte(0);
        blob_->addDouble(amount);
        blob_->addByte(2);
        blob_->addDouble(original);
    }
    // A record of a row written by the current update.
    void marker(int32_t rowId)
    {
        head(RF_ROW_WRITTEN, rowId);
        blob_->addByte(5);
    }
    std::vector<uint8_t> bytes() const
    {
        return {blob_->data() + SHMI_HEADER_SIZE, blob_->data() + blob_->GetSize()};
    }

private:
    void head(uint16_t status, int32_t rowId)
    {
        blob_->addShort(status);
        blob_->addLong(static_cast<uint32_t>(rowId));
        blob_->addLong(static_cast<uint32_t>(rowId));
        blob_->addLong(1);
        blob_->addLong(0);
    }

    RF_MI_DATA_BLOB* blob_ = RF_MI_DATA_BLOB::create();
};

class ChangeRows : public model_fixture::ReportTest {
protected:
    RFReportRecord* ready()
    {
        RFReportRecord* r = compileReady(kRows);
        if (r)
            rfRowSetList(r);
        return r;
    }
    static int32_t ownRowSet(RFReportRecord* r) { return r->rowSets->entries[0].id; }
    static int32_t rowId(RFReportRecord* r, int32_t buffer, int32_t index)
    {
        return tblBufferByNumber(r->table, buffer)->Row(index)->trailer->rowId;
    }
    static int32_t apply(RFReportRecord* r, const std::vector<uint8_t>& bytes)
    {
        return r->object->SetChanges(bytes.data(), static_cast<int32_t>(bytes.size()));
    }
    // The names of a buffer's rows, in order.
    static std::u16string names(RFReportRecord* r, int32_t buffer) { return rowNames(r, buffer); }
};

TEST_F(ChangeRows, RecordsFindTheirRowOrBecomeNewRowsInEveryVersion)
{
    for (const char16_t* version : {u"Tarnvex 7.0", u"Version 7.5", u"version 11.0"}) {
        SCOPED_TRACE(model_fixture::narrow(version));
        RFReportRecord* r = ready();
        ASSERT_NE(r, nullptr);
        Blob blob(version, ownRowSet(r));
        blob.section(u"DATA", 2);
        blob.row(kModified, rowId(r, RF_BUFFER_PRIMARY, 1), u"Bob", 250, 200);
        blob.row(kNew, 999, u"Zed", 5, 0);
        blob.section(u"DELETE", 0);
        blob.section(u"FILTER", 0);
        ASSERT_EQ(apply(r, blob.bytes()), 0);
        EXPECT_EQ(names(r, RF_BUFFER_PRIMARY), u"Ada,Bob,Cy,Zed");
        RFDataBuffer* primary = r->table->primary;
        EXPECT_EQ(*static_cast<const double*>(primary->GetItem(1, 2)), 250);
        EXPECT_EQ(*static_cast<const double*>(primary->GetItemOrOriginal(1, 2, true)), 200);
        EXPECT_EQ(primary->Row(3)->trailer->rowId, 999);
        // A record of another row set finds no row: it is added.
        Blob other(version, ownRowSet(r) + 1);
        other.section(u"DATA", 1);
        other.row(kModified, rowId(r, RF_BUFFER_PRIMARY, 0), u"Ada", 1, 100);
        other.section(u"DELETE", 0);
        other.section(u"FILTER", 0);
        ASSERT_EQ(apply(r, other.bytes()), 0);
        EXPECT_EQ(names(r, RF_BUFFER_PRIMARY), u"Ada,Bob,Cy,Zed,Ada");
    }
}

TEST_F(ChangeRows, RowsWrittenByTheUpdateMoveToTheBufferOfTheirRecord)
{
    RFReportRecord* r = ready();
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->object->DeleteRow(3), 1);
    ASSERT_EQ(names(r, RF_BUFFER_DELETE), u"Cy");
    const int32_t ada = rowId(r, RF_BUFFER_PRIMARY, 0);
    const int32_t cy = rowId(r, RF_BUFFER_DELETE, 0);
    Blob blob(u"Version 11.0", ownRowSet(r));
    blob.section(u"DATA", 2);
    blob.marker(cy);
    blob.marker(4711);  // stands for no row: none is made
    blob.section(u"DELETE", 1);
    blob.marker(ada);
    blob.section(u"FILTER", 0);
    const std::vector<uint8_t> bytes = blob.bytes();

    // Cut short in the last section, the blob moves no row.
    const std::vector<uint8_t> cut(bytes.begin(), bytes.end() - 1);
    EXPECT_EQ(apply(r, cut), -1);
    EXPECT_EQ(names(r, RF_BUFFER_PRIMARY), u"Ada,Bob");
    EXPECT_EQ(names(r, RF_BUFFER_DELETE), u"Cy");

    ASSERT_EQ(apply(r, bytes), 0);
    EXPECT_EQ(names(r, RF_BUFFER_PRIMARY), u"Bob,Cy");
    // The deleted row stays until the update's write is handed on.
    EXPECT_EQ(names(r, RF_BUFFER_DELETE), u"Ada");
    EXPECT_TRUE(r->table->primary->Row(1)->trailer->status & RF_ROW_WRITTEN);
    uint8_t* out = nullptr;
    int32_t written = 0;
    ASSERT_GT(r->object->GetChanges(&out, &written), 0);
    r->object->FreeMemory(out);
    EXPECT_EQ(written, 2);
    EXPECT_EQ(names(r, RF_BUFFER_DELETE), u"");
    EXPECT_FALSE(r->table->primary->Row(1)->trailer->status & RF_ROW_WRITTEN);
}

}  // namespace
