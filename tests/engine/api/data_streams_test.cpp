// The rows a storage keeps for a report at the entry points: the version in
// the header of its "data" stream, and the window whose report they load
// into.

#include <string>

#include <gtest/gtest.h>

#include "../model/model_fixture.h"
#include "engine/api/data_streams.h"
#include "engine/files/portable_storage.h"
#include "engine/files/row_data_stream.h"
#include "tests/support/test_window_class.h"

namespace {

// These tests drive two entry points: one reads a version number from raw stream bytes, the other
// loads rows into the report a window holds. Storage builds an in-memory storage and fills it one
// named stream at a time. For loading, a report compiled from kSource is reached through a pointer
// kept in the window's own extra bytes, so the tests can vary storage and window separately.
const char16_t kSource[] = u"release 11;\n"
                           u"table(column=(type=long name=id dbname=\"id\"))\n"
                           u"data(1, 2, 3,)\n";

// Holds the one reference that creation returns and gives it back at the end of the scope. After a
// failed creation p may still be null, hence the check in the destructor.
struct Storage {
    IStorage* p = nullptr;
    Storage() { EXPECT_EQ(rfPortableCreateMemory(u"rows", 0, 0, &p), S_OK); }
    ~Storage()
    {
        if (p)
            p->Release();
    }
    // A failed ASSERT_EQ leaves only this helper, and the calling test goes on. The stream is
    // opened exclusively, so it is released here before the code under test opens it by name.
    void put(const char16_t* name, const std::string& bytes)
    {
        IStream* stream = nullptr;
        ASSERT_EQ(p->CreateStream(
                      name, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &stream),
            S_OK);
        ULONG written = 0;
        EXPECT_EQ(stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written), S_OK);
        stream->Release();
    }
};

// The class reserves one pointer of extra bytes, which index 0 addresses. Windows start with these
// bytes zeroed, so a new window holds no report until a test stores one.
HWND holderWindow()
{
    return CreateWindowExW(0, testWindowClass(u"RowsHolder", DefWindowProcW, sizeof(LONG_PTR)), u"",
        0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
}

TEST(DataStreams, TheVersionIsTheDigitsOfAWholeRowDataHeader)
{
    // The explicit length keeps the zero bytes; without it the string would end at the first one
    // and be empty. Three letters, three digits and this tail make 12 bytes, and the four-digit
    // case drops one zero to stay at 12.
    const std::string tail("\0\0\0\0\0\0", 6);
    struct Case {
        std::string data;
        int32_t version;
    } const cases[] = {
        {"DAT110" + tail, 110},
        {"DAT090" + tail, 90},
        {"DAT1100" + tail.substr(1), 1100},
        {"DATabc" + tail, 0},
        {"DAT110", -1},         // shorter than a header
        {"XYZ110" + tail, -1},  // no row-data header
        {"", -1},
    };
    for (const Case& c : cases) {
        Storage storage;
        storage.put(u"data", c.data);
        EXPECT_EQ(rfDataStreamVersion(storage.p), c.version) << c.data;
    }
    // The same valid bytes under another stream name give -1, so the name decides where the
    // version is looked for.
    Storage withoutRows;
    withoutRows.put(u"object", "DAT110" + tail);
    EXPECT_EQ(rfDataStreamVersion(withoutRows.p), -1);
    EXPECT_EQ(rfDataStreamVersion(nullptr), -1);
}

class DataOfWindow : public model_fixture::ReportTest { };

TEST_F(DataOfWindow, OnlyAWindowHoldingAReportTakesRows)
{
    RFReportRecord* report = compileReady(kSource);
    ASSERT_NE(report, nullptr);
    Storage empty;
    HWND holder = holderWindow();
    SetWindowLongPtrW(holder, 0, reinterpret_cast<LONG_PTR>(report));
    HWND destroyed = holderWindow();
    // The pointer is stored before the window is destroyed, so the refusal below comes from the
    // dead handle and not from an empty slot. Both windows may share the report, since
    // DefWindowProcW never frees it.
    SetWindowLongPtrW(destroyed, 0, reinterpret_cast<LONG_PTR>(report));
    HWND bare = holderWindow();
    DestroyWindow(destroyed);
    EXPECT_EQ(rfLoadDataOfWindow(empty.p, destroyed), RF_FILE_MISSING);
    EXPECT_EQ(rfLoadDataOfWindow(empty.p, bare), RF_FILE_MISSING);
    EXPECT_EQ(rfLoadDataOfWindow(empty.p, nullptr), RF_FILE_MISSING);
    EXPECT_EQ(rfLoadDataOfWindow(nullptr, holder), RF_FILE_MISSING);
    // A storage without rows loads nothing and is no failure.
    EXPECT_EQ(rfLoadDataOfWindow(empty.p, holder), RF_FILE_OK);
    // Rows that are no row data are refused.
    Storage damaged;
    // The length 12 again keeps the embedded zeros: 6 characters, 2 zeros and 4 more bytes. The
    // data is as long as the headers accepted above, so it is not refused for being short.
    damaged.put(u"data", std::string("DAT110\0\0\xff\xff\xff\x7f", 12));
    EXPECT_EQ(rfLoadDataOfWindow(damaged.p, holder), RF_FILE_ELEMENT);
    DestroyWindow(bare);
    DestroyWindow(holder);
}

}  // namespace
