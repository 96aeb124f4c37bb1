// The rows a table keeps with its definition, its filter and its columns'
// first controls in images: they read back as they were written, in either
// byte order, their blocks hold the stored layout, and images whose rows do
// not fit their table's columns fail.

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/control_record.h"
#include "engine/base/table_record.h"
#include "engine/data/row_buffer.h"
#include "engine/image/row_image.h"
#include "engine/image/table_image.h"
#include "runtime/values/decimal.h"
#include "tests/engine/image/image_fixture.h"

namespace {

using image_fixture::word;
using model_fixture::narrow;

// Every type an item can be stored as, a computed column, a filter, a
// column control and a text control; three rows, the second all null, the
// third ending after two values.
const char16_t kRows[] =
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
    u" column=(compute=\"n * 2\" name=twice)\n"
    u" filter=\"n > 1\")\n"
    u"column(band=detail id=1 x=\"1\" y=\"1\" height=\"10\" width=\"50\" name=c1)\n"
    u"text(band=detail text=\"t\" x=\"1\" y=\"1\" height=\"1\" width=\"1\" name=t1)\n"
    u"data(\"one\", 1.5, 2024-03-01 10:20:30:000001, 2024-03-02, 11:12:13, -12.50, 2.5, -7, "
    u"4000000000,\n"
    u" null null null null null null null null null\n"
    u" \"three\", -3)\n";

constexpr uint32_t kSlots = 11;  // ten columns and the trailer's entry
constexpr uint32_t kTableSize = 304 + 68 * kSlots;

class RowImage : public image_fixture::ImageTest { };

// Payload offsets and sizes of a little-endian image's blocks by number.
struct Blocks {
    explicit Blocks(const std::vector<uint8_t>& bytes) : bytes(bytes)
    {
        EXPECT_TRUE(in.open(bytes.data(), bytes.size(), nullptr));
    }
    size_t at(uint32_t number) const
    {
        const uint8_t* payload = in.address(number, nullptr);
        EXPECT_NE(payload, nullptr) << number;
        return payload ? static_cast<size_t>(payload - bytes.data()) : 0;
    }
    uint32_t size(uint32_t number) const
    {
        uint32_t size = 0;
        in.address(number, &size);
        return size;
    }
    const std::vector<uint8_t>& bytes;
    RFSwizzleIn in{nullptr};
};

size_t tableAt(const std::vector<uint8_t>& bytes, uint32_t* number = nullptr)
{
    const auto found = image_fixture::blocksOf(
        bytes, [](const uint8_t*, uint32_t size) { return size == kTableSize; });
    EXPECT_EQ(found.size(), 1u);
    if (number && !found.empty())
        *number = found[0].number;
    return found.empty() ? 0 : found[0].at;
}

}  // namespace

TEST_F(RowImage, KeptRowsFilterAndColumnControlsReadBackInBothOrders)
{
    RFReportRecord* r = compile(kRows);
    ASSERT_NE(r, nullptr) << narrow(error);
    ASSERT_EQ(r->table->heldRowCount, 3);
    const std::vector<uint8_t> images[] = {
        image(r, StoredOrder::Little), image(r, StoredOrder::Big)};
    // Made ready, the report filters its rows: only the first has n > 1.
    const std::u16string written = sourceWithRows(r);
    ASSERT_NE(written.find(u"data(\"one\", 1.5,2024-03-01 10:20:30:000001,2024-03-02,"
                           u"11:12:13:000000, -12.50, 2.5, -7, 4000000000,)"),
        std::u16string::npos)
        << narrow(written);
    for (const std::vector<uint8_t>& bytes : images) {
        std::string why;
        RFReportRecord* back = read(bytes, &why);
        ASSERT_NE(back, nullptr) << why;
        RFTableRecord* table = back->table;
        // Kept as a compile keeps them: rows with their trailers and ids.
        ASSERT_EQ(table->heldRowCount, 3);
        EXPECT_EQ(table->rowCounter, 3);
        EXPECT_EQ(table->heldRows[2]->trailer->rowId, 3);
        EXPECT_NE(table->heldRows[2]->trailer->layouts[0], nullptr);
        ASSERT_NE(table->filterBuffer, nullptr);
        EXPECT_EQ(table->filterBuffer->Report(), back);
        EXPECT_EQ(table->filterBuffer->pending, 0);
        EXPECT_EQ(
            static_cast<RFObjectRecord*>(table->columns[1].controls)->name, std::u16string(u"c1"));
        EXPECT_EQ(sourceWithRows(back), written);
        EXPECT_EQ(describe(back, u"reportflow.table.filter"), u"n > 1");
    }
}

TEST_F(RowImage, RowsKeepTheirStoredLayout)
{
    RFReportRecord* r = compile(kRows);
    ASSERT_NE(r, nullptr) << narrow(error);
    const std::vector<uint8_t> bytes = image(r, StoredOrder::Little);
    const Blocks blocks(bytes);
    const size_t table = tableAt(bytes);
    // The row count at 200 and the row array at 204: one word per row.
    EXPECT_EQ(word(bytes, table + 200), 3u);
    const uint32_t array = word(bytes, table + 204);
    ASSERT_EQ(blocks.size(array), 12u);
    // A row: one word per column entry; the trailer's and the computed
    // column's words are 0.
    const uint32_t first = word(bytes, blocks.at(array));
    ASSERT_EQ(blocks.size(first), 4 * kSlots);
    const size_t row = blocks.at(first);
    EXPECT_EQ(word(bytes, row), 0u);
    EXPECT_EQ(word(bytes, row + 40), 0u);
    const auto item = [&](uint32_t column, uint32_t size) {
        const uint32_t number = word(bytes, row + 4 * column);
        EXPECT_EQ(blocks.size(number), size) << "column " << column;
        return blocks.at(number);
    };
    EXPECT_EQ(std::memcmp(&bytes[item(1, 8)], u"one", 8), 0);
    double number = 0;
    std::memcpy(&number, &bytes[item(2, 8)], 8);
    EXPECT_EQ(number, 1.5);
    // The date-time: microseconds, the year less 1900, month from 0, day,
    // hour, minute, second, one unused byte.
    const size_t dt = item(3, 12);
    EXPECT_EQ(word(bytes, dt), 1u);
    EXPECT_EQ(std::vector<uint8_t>(&bytes[dt + 4], &bytes[dt + 12]),
        (std::vector<uint8_t>{124, 0, 2, 1, 10, 20, 30, 0}));
    EXPECT_EQ(bytes[item(4, 12) + 8], 255);  // a date has no time
    const size_t decimal = item(6, 16);
    EXPECT_EQ(bytes[decimal], 1250 & 0xFF);
    EXPECT_EQ(bytes[decimal + 14], SHDEC_NEGATIVE);
    EXPECT_EQ(bytes[decimal + 15], 2);
    float real = 0;
    std::memcpy(&real, &bytes[item(7, 4)], 4);
    EXPECT_EQ(real, 2.5f);
    EXPECT_EQ(word(bytes, item(8, 4)), static_cast<uint32_t>(-7));
    EXPECT_EQ(word(bytes, item(9, 4)), 4000000000u);
    // The second row is all null.
    const size_t second = blocks.at(word(bytes, blocks.at(array) + 4));
    for (uint32_t n = 0; n < kSlots; ++n)
        EXPECT_EQ(word(bytes, second + 4 * n), 0u) << n;
    // The filter buffer: 38 bytes, its expression at 30.
    const uint32_t filter = word(bytes, table + 256);
    ASSERT_EQ(blocks.size(filter), 38u);
    const size_t f = blocks.at(filter);
    EXPECT_NE(word(bytes, f + 30), 0u);
    EXPECT_EQ(std::vector<uint8_t>(&bytes[f], &bytes[f + 30]), std::vector<uint8_t>(30, 0));

    // The layouts made for the table are sound descriptions.
    StoredLayoutArena arena;
    const StoredLayout* rows = kRFHeldRowsLayout.maker->ofNative(r->table, arena);
    ASSERT_NE(rows, nullptr);
    std::string why;
    EXPECT_TRUE(storedLayoutCheck(*rows, &why)) << why;
    EXPECT_TRUE(storedLayoutCheck(*rows->fields[0].target, &why)) << why;
}

TEST_F(RowImage, RowsThatDoNotFitTheirTableAreRefused)
{
    RFReportRecord* r = compile(kRows);
    ASSERT_NE(r, nullptr) << narrow(error);
    const std::vector<uint8_t> good = image(r, StoredOrder::Little);
    uint32_t tableBlock = 0;
    const size_t table = tableAt(good, &tableBlock);
    const uint32_t array = word(good, table + 204);
    const size_t arrayAt = Blocks(good).at(array);
    const auto texts = image_fixture::blocksOf(good,
        [](const uint8_t* at, uint32_t size) { return size == 104 && at[32] == RF_GOB_TEXT; });
    ASSERT_EQ(texts.size(), 1u);
    const auto edited = [&](size_t at, uint32_t value, size_t width = 4) {
        return image_fixture::edited(good, at, value, width);
    };
    const struct {
        std::vector<uint8_t> bytes;
        const char* error;
    } cases[] = {
        {edited(table + 200, 4), "kept rows: the block is shorter than its record"},
        {edited(table + 200, static_cast<uint32_t>(-1)), "a row array for -1 rows"},
        {edited(table + 200, 0), "a row array for 0 rows"},
        // A row held twice, and the table as its own row.
        {edited(arrayAt + 4, word(good, arrayAt)), "held by 2 references"},
        {edited(arrayAt, tableBlock), "two kinds of record"},
        // The string column retyped as a long: "three" is no 4-byte item.
        {edited(table + 304 + 68 + 62, RF_TYPE_LONG, 1), "the block's size does not match"},
        // The first column's control a text control.
        {edited(table + 304 + 68 + 8, texts[0].number), "table record cannot be set up"},
        {edited(table + 256, 99999), "outside 1.."},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_EQ(read(c.bytes, &why), nullptr) << c.error;
        EXPECT_NE(why.find(c.error), std::string::npos) << c.error << "\ngot: " << why;
    }
    // No row array: no rows are kept, whatever the count says.
    std::string why;
    RFReportRecord* back = read(edited(table + 204, 0), &why);
    ASSERT_NE(back, nullptr) << why;
    EXPECT_EQ(back->table->heldRowCount, 0);
}

TEST_F(RowImage, CorruptedImagesOfKeptRowsFailCleanlyOrRestoreTheirRows)
{
    RFReportRecord* r = compile(kRows);
    ASSERT_NE(r, nullptr) << narrow(error);
    const std::vector<uint8_t> good = image(r, StoredOrder::Big);
    const size_t table = tableAt(image(r, StoredOrder::Little));
    std::mt19937 random(2113);
    for (int round = 0; round < 3000; ++round) {
        std::vector<uint8_t> bytes = good;
        // Half the rounds change the table record and the words after it.
        const size_t at =
            round % 2 ? table + random() % (kTableSize + 4 * kSlots) : random() % bytes.size();
        bytes[std::min(at, bytes.size() - 1)] = static_cast<uint8_t>(random());
        std::string why;
        RFReportRecord* back = rfReadReportImage(bytes.data(), bytes.size(), nullptr, false, &why);
        if (!back) {
            EXPECT_FALSE(why.empty());
            continue;
        }
        RFWindowlessSetup setup{back, nullptr};
        rfPrepareWindowless(&setup);
        EXPECT_EQ(back->table->heldRowCount, 0);
        rfDestroyReport(back);
    }
}
