#pragma once
// A report with a column of every stored type and rows in all three buffers
// (with statuses, ids and originals of every kind), and the steps the report
// file tests share: saving into a memory tree, loading from a storage, and
// comparing the rows of two reports.

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "engine/api/report_requests.h"
#include "engine/base/report_record.h"
#include "engine/base/row_record.h"
#include "engine/base/table_record.h"
#include "engine/data/row_buffer.h"
#include "engine/files/portable_storage.h"
#include "engine/files/report_file.h"
#include "engine/files/report_file_loaders.h"
#include "engine/files/storage_wrappers.h"
#include "platform/base/utf.h"
#include "runtime/memory/mem_context.h"
#include "runtime/values/date_time.h"
#include "tests/support/com_ref.h"

namespace report_file_fixture {

// Every type an item is stored as, and a computed column; three rows, the
// second all null.
inline const char16_t kSource[] =
    u"release 11;\n"
    u"detail(height=20)\n"
    u"table(column=(type=char(10) name=s dbname=\"s\")\n"
    u" column=(type=number name=n dbname=\"n\")\n"
    u" column=(type=datetime name=dt dbname=\"dt\")\n"
    u" column=(type=date name=d dbname=\"d\")\n"
    u" column=(type=time name=t dbname=\"t\")\n"
    u" column=(type=decimal(2) name=m dbname=\"m\")\n"
    u" column=(type=real name=r dbname=\"r\")\n"
    u" column=(type=long name=l dbname=\"l\")\n"
    u" column=(type=ulong name=u dbname=\"u\")\n"
    u" column=(compute=\"n * 2\" name=twice))\n"
    u"column(band=detail id=1 x=\"1\" y=\"1\" height=\"10\" width=\"50\" name=c1)\n"
    u"data(\"one\", 1.5, 2024-03-01 10:20:30:000001, 2024-03-02, 11:12:13, -12.50, 2.5, -7, "
    u"4000000000,\n"
    u" null null null null null null null null null\n"
    u" \"three\", -3, 2001-01-01 00:00:00, 2001-01-02, 00:00:01, 0.01, -1, 2147483647, 0)\n";

inline constexpr int kColumns = 11;  // the status column and ten

template <class T>
using Ref = ComRef<T>;

inline RFReportRecord* compileReady(const char16_t* source = kSource)
{
    WCHAR error[256] = {};
    RFReportRecord* r = rfCompile(source, error, nullptr, RF_COMPILE_TRUSTED);
    EXPECT_NE(r, nullptr) << utf16ToUtf8(error);
    if (r) {
        RFWindowlessSetup setup{r, nullptr};
        rfPrepareWindowless(&setup);
    }
    return r;
}

struct Report {
    RFReportRecord* r;
    explicit Report(RFReportRecord* record) : r(record) { }
    ~Report() { rfDestroyReport(r); }
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;
};

// Gives the report rows in all three buffers, with statuses, ids and
// originals of every kind (a value, null, none).
inline void spreadRows(RFReportRecord* r)
{
    RFTableRecord* t = r->table;
    RFDataBuffer* primary = t->primary;
    ASSERT_EQ(primary->Count(), 3);
    // Row 1: "one" becomes "uno" (original "one"); row 2: n from null to 5
    // (original null).
    primary->SetItem(0, 1, rfCopyItemValue(r, RF_TYPE_CHAR, 0, u"uno"));
    const double five = 5;
    primary->SetItem(1, 2, rfCopyItemValue(r, RF_TYPE_NUMBER, 0, &five));
    primary->SetItem(1, 1, rfCopyItemValue(r, RF_TYPE_CHAR, 0, u""));
    primary->Row(2)->trailer->status = RF_ROW_NEW;
    t->deleteBuffer = tblNewDeleteBuffer(t, r);
    t->filterBuffer = tblNewFilterBuffer(t, r);
    // The third row goes to the delete buffer, a copy of the first to the
    // filter buffer.
    RFRowRecord* third = primary->Row(2);
    primary->RemoveAt(2);
    third->trailer->status |= RF_ROW_DELETED;
    t->deleteBuffer->Push(third);
    t->filterBuffer->SetItemAt(0, 1, rfCopyItemValue(r, RF_TYPE_CHAR, 0, u"hidden"));
    t->filterBuffer->SetItem(0, 8, rfCopyItemValue(r, RF_TYPE_CHAR, 0, nullptr));
}

inline bool sameValue(uint8_t type, const void* a, const void* b)
{
    if (!a || !b)
        return a == b;
    if (a == RF_NO_ORIGINAL || b == RF_NO_ORIGINAL)
        return a == b;
    switch (type) {
    case RF_TYPE_CHAR:
        return std::u16string(static_cast<const char16_t*>(a)) ==
            std::u16string(static_cast<const char16_t*>(b));
    case RF_TYPE_DATETIME:
    case RF_TYPE_DATE:
    case RF_TYPE_TIME: {
        const auto* x = static_cast<const ShDateTime*>(a);
        const auto* y = static_cast<const ShDateTime*>(b);
        return x->microseconds == y->microseconds && x->year == y->year && x->month == y->month &&
            x->day == y->day && x->hour == y->hour && x->minute == y->minute &&
            x->second == y->second;
    }
    default:
        return std::memcmp(a, b, rfItemValueSize(type, 0)) == 0;
    }
}

// The rows of all three buffers are the same, item by item and original by
// original, and with `headers` also status and ids.
inline void expectSameRows(RFReportRecord* a, RFReportRecord* b, bool headers)
{
    for (int32_t n : {RF_BUFFER_PRIMARY, RF_BUFFER_DELETE, RF_BUFFER_FILTER}) {
        SCOPED_TRACE("buffer " + std::to_string(n));
        RFDataBuffer* x = tblBufferByNumber(a->table, n);
        RFDataBuffer* y = tblBufferByNumber(b->table, n);
        const int32_t count = x ? x->Count() : 0;
        ASSERT_EQ(count, y ? y->Count() : 0);
        for (int32_t row = 0; row < count; ++row) {
            RFRowTrailer* tx = x->Row(row)->trailer;
            RFRowTrailer* ty = y->Row(row)->trailer;
            if (headers) {
                EXPECT_EQ(tx->status, ty->status) << row;
                EXPECT_EQ(tx->rowId, ty->rowId) << row;
                EXPECT_EQ(tx->originId, ty->originId) << row;
                EXPECT_EQ(ty->rowSet, 1);
            }
            for (int32_t c = 1; c < a->table->columnSlots; ++c) {
                const uint8_t type = a->table->columns[c].type;
                EXPECT_TRUE(sameValue(type, x->GetItem(row, c), y->GetItem(row, c)))
                    << "row " << row << " column " << c;
                void* ox = tx->originals ? tx->originals[c] : RF_NO_ORIGINAL;
                void* oy = ty->originals ? ty->originals[c] : RF_NO_ORIGINAL;
                EXPECT_TRUE(sameValue(type, ox, oy))
                    << "original of row " << row << " column " << c;
            }
        }
    }
}

inline void put(IStorage* storage, const char16_t* name, const std::string& bytes)
{
    Ref<IStream> stream;
    ASSERT_EQ(storage->CreateStream(name, RF_CREATE_ELEMENT, 0, 0, stream.out()), S_OK);
    ASSERT_EQ(stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), nullptr), S_OK);
}

inline std::string get(IStorage* storage, const char16_t* name)
{
    Ref<IStream> stream;
    if (storage->OpenStream(name, nullptr, RF_OPEN_ELEMENT, 0, stream.out()) != S_OK)
        return "<missing>";
    STATSTG stat{};
    stream->Stat(&stat, STATFLAG_NONAME);
    std::string bytes(stat.cbSize.QuadPart, '\0');
    ULONG read = 0;
    stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read);
    return bytes;
}

// Saves into a new memory tree (with row headers when asked).
inline IStorage* saveToMemory(RFReportRecord* r, bool headers, int32_t* result = nullptr)
{
    IStorage* tree = nullptr;
    EXPECT_EQ(rfPortableCreateMemory(nullptr, 0, 0, &tree), S_OK);
    RFStorage* root = nullptr;
    rfCreateWinStorage(tree, 0, &root);
    RFRFRFile* coder = rfrNewUnicodeFile();
    const int32_t saved = rfrSaveToStorage(coder, root, r, headers);
    if (result)
        *result = saved;
    else
        EXPECT_GE(saved, 0);
    coder->Release();
    root->Release();
    return tree;
}

// The report of a storage, made ready, with its rows.
inline RFReportRecord* loadFromStorage(IStorage* tree, bool headers, int16_t* rows = nullptr)
{
    RFStorage* root = nullptr;
    rfCreateWinStorage(tree, 0, &root);
    RFRFRFile* coder = nullptr;
    EXPECT_EQ(rfrChooseCoder(root, &coder), S_OK);
    std::u16string error;
    RFReportRecord* r = coder ? rfrLoadFileBlob(coder, root, nullptr, true, &error) : nullptr;
    root->Release();
    EXPECT_NE(r, nullptr) << utf16ToUtf8(error);
    if (!r) {
        if (coder)
            coder->Release();
        return nullptr;
    }
    RFWindowlessSetup setup{r, nullptr};
    rfPrepareWindowless(&setup);
    const int16_t read = rfLoadDataFromStorage(tree, r, headers);
    if (rows)
        *rows = read;
    else
        EXPECT_EQ(read, RF_FILE_OK);
    return r;
}

}  // namespace report_file_fixture
