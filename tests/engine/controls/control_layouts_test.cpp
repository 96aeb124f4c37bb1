/*
 * Checks the layout tables that turn native control records into stored blocks against tables of
 * offsets and widths listed here by hand. For each layout a native record is filled with values
 * computed from the stored offsets, written in both byte orders and compared field by field, so a
 * member stored in the wrong place shows a wrong number. Bytes that a table does not list must be
 * zero. The last tests cover a block of variable length and the record sizes by kind.
 */
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/controls/bitmap_gob.h"
#include "engine/controls/button_gob.h"
#include "engine/controls/column_image.h"
#include "engine/controls/compute_gob.h"
#include "engine/controls/control_layouts.h"
#include "engine/controls/crosstab_gob.h"
#include "engine/controls/graph_gob.h"
#include "engine/controls/ink_picture_gob.h"
#include "engine/controls/nested_report_gob.h"
#include "engine/controls/ole_gob.h"
#include "engine/controls/table_blob_gob.h"
#include "engine/controls/text_gob.h"

namespace {

// Numbers every reference by its own address, so a stored word shows which
// native member it came from.
class AddressRefs final : public StoredRefWriter {
public:
    // The four kinds of reference give the same number for the same pointer. The test thus shows
    // which member a word came from, not which kind of block the layout asked for.
    uint32_t textBlock(const char16_t* text) override { return number(text); }
    uint32_t recordBlock(const StoredLayout&, const void* record) override
    {
        return number(record);
    }
    uint32_t exprBlock(const void* node) override { return number(node); }
    uint32_t countedTextBlock(const void* text) override { return number(text); }

private:
    static uint32_t number(const void* p)
    {
        // Keeps the low 32 bits of the address, which is enough because the markers are small
        // numbers. A null pointer gives 0.
        return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p));
    }
};

// A stored field of the record tables: offset and width in bytes, and
// whether it holds a reference (the test gives the native member the
// address offset + 0x1000) or a plain number.
struct Stored {
    uint32_t offset;
    uint32_t width;
    bool reference;
};

// The pointer leads to no memory and may only be compared or turned into a number. The 0x1000
// keeps the marker for offset 0 from being null, which would look like a field left empty. Offset
// 36 gives 0x1024.
void* marker(uint32_t offset) { return reinterpret_cast<void*>(uintptr_t{offset} + 0x1000); }

template <typename T>
void place(void* record, uint32_t nativeOffset, T value)
{
    // The target is a byte offset in a raw buffer, so the value is copied bytewise, which needs no
    // alignment and no object of type T there.
    std::memcpy(static_cast<char*>(record) + nativeOffset, &value, sizeof(T));
}

// Takes the most significant byte first: from the front in big order, from the back in little
// order. The little bytes 2B 00 give 0 and then 0x2B, which is 43, the number expected for offset
// 36.
uint32_t read(const std::vector<uint8_t>& bytes, uint32_t offset, uint32_t width, bool big)
{
    uint32_t value = 0;
    for (uint32_t i = 0; i < width; ++i) {
        uint32_t b = bytes[offset + (big ? i : width - 1 - i)];
        value = value << 8 | b;
    }
    return value;
}

// Fills every member the layout stores, the header's links and state too,
// writes the record in both orders and checks each stored field.
void checkLayout(const StoredLayout& layout, uint16_t recordSize, const std::vector<Stored>& table)
{
    std::string why;
    ASSERT_TRUE(storedLayoutCheck(layout, &why)) << why;
    ASSERT_EQ(layout.storedSize, recordSize) << layout.name;
    // Starts as zero, so members that the layout does not mention stay zero.
    std::vector<uint8_t> native(layout.nativeSize, 0);
    for (uint32_t i = 0; i < layout.fieldCount; ++i) {
        const StoredField& f = layout.fields[i];
        // A stored cell without a native member has nothing to fill here.
        if (f.nativeOffset == STORED_NO_MEMBER)
            continue;
        // A field may be an array, whose elements advance by different steps on the two sides.
        // With a stored width of 4 and a native width of 8, element 2 lies 8 bytes after the first
        // in the image and 16 bytes after it in memory.
        for (uint32_t e = 0; e < f.count; ++e) {
            uint32_t stored = f.offset + e * f.width;
            uint32_t at = f.nativeOffset + e * f.nativeWidth;
            // A member as wide as a pointer is taken for a reference, and this test comes before
            // those for the number widths. The other members get their stored offset plus 7, cut
            // to their width.
            if (f.nativeWidth == sizeof(void*))
                place(native.data(), at, marker(stored));
            else if (f.nativeWidth == 4)
                place(native.data(), at, int32_t(stored + 7));
            else if (f.nativeWidth == 2)
                place(native.data(), at, int16_t(stored + 7));
            else
                place(native.data(), at, uint8_t(stored + 7));
        }
    }
    for (StoredOrder order : {StoredOrder::Little, StoredOrder::Big}) {
        bool big = order == StoredOrder::Big;
        // Filled with 0xEE so that a byte the writer skips is noticed and does not pass for a
        // stored zero.
        std::vector<uint8_t> bytes(layout.storedSize, 0xEE);
        AddressRefs refs;
        storedWrite(layout, native.data(), bytes.data(), order, &refs);
        std::vector<bool> covered(bytes.size(), false);
        for (const Stored& s : table) {
            uint32_t expected = s.reference ? s.offset + 0x1000 : s.offset + 7;
            // The expected value is cut in the same way as the cast cut it when the record was
            // filled. Offset 60 gives 67, which fits in one byte; an offset of 250 would give 257
            // and be stored as 1.
            if (s.width == 1)
                expected &= 0xFF;
            else if (s.width == 2)
                expected &= 0xFFFF;
            EXPECT_EQ(read(bytes, s.offset, s.width, big), expected)
                << layout.name << " at " << s.offset << (big ? " big" : " little");
            for (uint32_t i = 0; i < s.width; ++i)
                covered[s.offset + i] = true;
        }
        for (size_t i = 0; i < bytes.size(); ++i) {
            // Works against gaps in the tables as well: a field that the layout stores but the
            // table forgets holds its fill value, not zero, and fails here.
            if (!covered[i]) {
                EXPECT_EQ(bytes[i], 0) << layout.name << " byte " << i << " is stored as zero";
            }
        }
    }
}

// The common header: the list links are references; the band and the
// run-time state are zero.
std::vector<Stored> header()
{
    // The words at 16 and 28 are left out on purpose, so they must be stored as zero. The header
    // ends at byte 36, where the tables of the control kinds begin.
    return {{0, 4, true}, {4, 4, true}, {8, 4, true}, {12, 4, true}, {20, 4, true}, {24, 4, true},
        {32, 2, false}, {34, 2, false}};
}

std::vector<Stored> withHeader(std::vector<Stored> own)
{
    std::vector<Stored> all = header();
    all.insert(all.end(), own.begin(), own.end());
    return all;
}

TEST(ControlLayouts, StoredBlocksMatchTheRecordTables)
{
    std::vector<Stored> text = withHeader({{36, 4, true}, {40, 4, true}, {44, 4, true},
        {48, 4, true}, {52, 4, true}, {56, 4, true}, {60, 4, true}, {64, 4, true}, {68, 4, true},
        {72, 4, true}, {76, 4, true}, {80, 4, true}, {84, 4, true}, {88, 4, true}, {92, 4, true},
        {96, 4, true}, {100, 4, false}});
    checkLayout(kRFTextLayout, rfGobRecordSize(RF_GOB_TEXT), text);

    // The run of six two-byte numbers from 100 to 110 is followed by two more references, so a
    // number stored too wide would shift or overwrite its neighbors.
    std::vector<Stored> compute = withHeader({{36, 4, true}, {40, 4, true}, {44, 4, true},
        {48, 4, true}, {52, 4, true}, {56, 4, true}, {60, 4, true}, {64, 4, true}, {68, 4, true},
        {72, 4, true}, {76, 4, true}, {80, 4, true}, {84, 4, true}, {88, 4, true}, {92, 4, true},
        {96, 4, false}, {100, 2, false}, {102, 2, false}, {104, 2, false}, {106, 2, false},
        {108, 2, false}, {110, 2, false}, {112, 4, true}, {116, 4, true}, {120, 4, false}});
    checkLayout(kRFComputeLayout, rfGobRecordSize(RF_GOB_COMPUTE), compute);

    // The entries at 60 and 61 are the only one-byte fields in these tables.
    std::vector<Stored> crosstab = withHeader({{36, 4, true}, {40, 4, true}, {44, 4, true},
        {48, 4, true}, {52, 4, false}, {56, 4, false}, {60, 1, false}, {61, 1, false},
        {62, 2, false}, {64, 4, true}, {68, 4, true}, {72, 4, false}});
    checkLayout(kRFCrosstabLayout, rfGobRecordSize(RF_GOB_CROSSTAB), crosstab);

    // Pen, brush and background blocks inside the shapes and the line; the
    // realized pen and brush are stored as zero.
    std::vector<Stored> shape = withHeader({{36, 4, true}, {40, 4, true}, {44, 4, true},
        {52, 2, false}, {54, 2, false}, {56, 4, true}, {60, 4, true}, {68, 4, false}, {72, 4, true},
        {76, 4, true}, {80, 4, true}, {84, 4, true}, {88, 4, true}, {92, 4, true}});
    // Rectangle and ellipse use the same layout, so one table is checked against the record sizes
    // of both.
    checkLayout(kRFShapeLayout, rfGobRecordSize(RF_GOB_RECTANGLE), shape);
    checkLayout(kRFShapeLayout, rfGobRecordSize(RF_GOB_ELLIPSE), shape);
    // The round rectangle adds two cells at the end of the same table, so this has to follow the
    // checks of the two plain shapes.
    shape.insert(shape.end(), {{96, 4, true}, {100, 4, true}});
    checkLayout(kRFRoundShapeLayout, rfGobRecordSize(RF_GOB_ROUNDRECTANGLE), shape);

    std::vector<Stored> line = withHeader(
        {{36, 4, true}, {40, 4, true}, {44, 4, true}, {48, 4, true}, {52, 4, true}, {60, 2, false},
            {62, 2, false}, {64, 4, true}, {68, 4, true}, {72, 4, true}, {76, 4, true}});
    checkLayout(kRFLineLayout, rfGobRecordSize(RF_GOB_LINE), line);

    std::vector<Stored> groupBox = withHeader({{36, 4, true}, {40, 4, true}, {44, 4, true},
        {48, 4, true}, {52, 4, false}, {56, 4, true}, {60, 4, true}, {64, 4, true}, {68, 4, true},
        {72, 4, true}, {76, 4, true}, {80, 4, true}, {84, 4, true}, {88, 4, false}});
    checkLayout(kRFGroupBoxLayout, rfGobRecordSize(RF_GOB_GROUPBOX), groupBox);

    // The loaded picture is stored as zero.
    std::vector<Stored> bitmap = withHeader(
        {{36, 4, true}, {40, 4, true}, {44, 4, true}, {48, 4, true}, {52, 4, true}, {56, 4, true},
            {60, 4, true}, {64, 4, true}, {68, 4, true}, {72, 4, true}, {76, 4, true},
            {84, 4, true}, {88, 4, true}, {92, 4, true}, {96, 4, true}, {100, 4, false}});
    checkLayout(kRFBitmapLayout, rfGobRecordSize(RF_GOB_BITMAP), bitmap);

    // Bytes 104 to 107 and 110 to 115 are in no entry and must therefore be zero in both orders.
    std::vector<Stored> button = withHeader(
        {{36, 4, true}, {40, 4, true}, {44, 4, true}, {48, 4, true}, {52, 4, true}, {56, 4, true},
            {60, 4, true}, {64, 4, true}, {68, 4, true}, {72, 4, true}, {76, 4, true},
            {80, 4, true}, {84, 4, true}, {88, 4, true}, {92, 4, true}, {96, 4, true},
            {100, 4, true}, {108, 2, false}, {116, 4, true}, {120, 4, true}, {124, 4, false}});
    checkLayout(kRFButtonLayout, rfGobRecordSize(RF_GOB_BUTTON), button);

    // The two-byte number at 76 is followed by two unlisted bytes, which have to be written as
    // zero and not left as they were.
    std::vector<Stored> blob = withHeader({{36, 4, true}, {40, 4, true}, {44, 4, true},
        {48, 4, true}, {52, 4, true}, {56, 4, true}, {60, 4, true}, {64, 4, true}, {68, 4, true},
        {72, 4, true}, {76, 2, false}, {80, 4, true}, {84, 4, true}, {88, 4, false}});
    checkLayout(kRFTableBlobLayout, rfGobRecordSize(RF_GOB_TABLEBLOB), blob);

    // The second pointer word at 112 is a cell of its own in the layout
    // (the image gives it the header's block); the template cell is kept
    // in the first reserved word after the accessible role.
    std::vector<Stored> ink = withHeader({{36, 4, true}, {40, 4, true}, {44, 4, true},
        {48, 4, true}, {52, 4, true}, {56, 4, true}, {60, 4, true}, {64, 4, true}, {68, 2, false},
        {72, 4, false}, {76, 4, false}, {80, 2, false}, {82, 2, false}, {84, 4, false},
        {88, 4, false}, {92, 4, false}, {96, 4, false}, {100, 4, false}, {104, 4, false},
        {108, 4, false}, {112, 4, true}, {116, 2, false}, {118, 2, false}, {120, 4, false},
        {124, 4, false}, {128, 4, false}, {132, 4, false}, {136, 4, false}, {140, 2, false},
        {142, 2, false}, {152, 4, true}, {156, 4, true}, {160, 4, false}, {164, 4, true}});
    checkLayout(kRFInkPicLayout, rfGobRecordSize(RF_GOB_INKPIC), ink);

    // The run-time words (object data, the record's own address, the
    // report, the objects and their information) are stored as zero.
    std::vector<Stored> ole = withHeader(
        {{36, 4, true}, {40, 4, true}, {44, 4, true}, {48, 4, true}, {52, 4, true}, {56, 4, true},
            {60, 4, true}, {76, 4, false}, {80, 4, false}, {84, 4, false}, {88, 4, false},
            {92, 4, false}, {96, 4, false}, {100, 4, false}, {112, 2, false}, {114, 2, false},
            {116, 4, true}, {124, 2, false}, {128, 4, true}, {132, 4, true}, {136, 4, false}});
    checkLayout(kRFOleLayout, rfGobRecordSize(RF_GOB_OLE), ole);
    // The owner row is stored as it is and reads back zero.
    std::vector<Stored> nested = withHeader({{36, 4, true}, {40, 4, true}, {44, 4, true},
        {48, 4, true}, {52, 4, true}, {56, 4, true}, {60, 4, true}, {64, 4, false}, {68, 4, true},
        {72, 2, false}, {74, 2, false}, {76, 4, true}, {80, 4, true}, {84, 4, false}});
    checkLayout(kRFNestedReportLayout, rfGobRecordSize(RF_GOB_REPORT), nested);
    // Every word from 36 to 1159 is a cell, display blocks and axis records
    // included (the date-time axis limits too); the graph cache and the
    // run-time flag word are stored as zero.
    std::vector<Stored> graph = withHeader({});
    // Adds (1160 - 36) / 4 = 281 references. The entries after the loop leave out 1168 to 1175 and
    // 1178 to 1179, and the last one ends at 1192, the size of the record.
    for (uint32_t offset = 36; offset < 1160; offset += 4)
        graph.push_back({offset, 4, true});
    graph.insert(graph.end(),
        {{1160, 4, false}, {1164, 4, false}, {1176, 2, false}, {1180, 4, true}, {1184, 4, true},
            {1188, 4, false}});
    checkLayout(kRFGraphLayout, rfGobRecordSize(RF_GOB_GRAPH), graph);

    // A font block is no control and has no header, so its table starts at 0. It has twelve
    // references, and the word at 48 is left out and must be zero. The size 60 is written out
    // because rfGobRecordSize answers for control kinds only.
    std::vector<Stored> font;
    for (uint32_t offset = 0; offset < 48; offset += 4)
        font.push_back({offset, 4, true});
    font.insert(font.end(), {{52, 2, false}, {54, 2, false}, {56, 4, false}});
    checkLayout(kRFFontBlockLayout, 60, font);

    checkLayout(kRFHtmlLinkLayout, 24, {{0, 4, true}, {4, 4, true}, {8, 4, true}, {12, 4, false}});
}

TEST(ControlLayouts, ColumnRecordAndStyleBlocksMatchTheirTables)
{
    // The ink edit column stores every reference of the record.
    std::vector<Stored> column = withHeader({{36, 4, true}, {40, 4, true}, {44, 4, true},
        {48, 4, true}, {52, 4, true}, {56, 4, true}, {60, 4, true}, {64, 4, true}, {68, 4, true},
        {72, 4, true}, {76, 4, true}, {80, 4, true}, {84, 4, false}, {88, 2, false}, {90, 2, false},
        {92, 4, false}, {96, 4, true}, {100, 4, true}, {104, 4, true}, {108, 4, false},
        {112, 4, true}, {116, 4, true}, {120, 2, false}, {122, 2, false}, {124, 2, false},
        {126, 4, false}, {130, 2, false}, {132, 4, false}, {136, 2, false}, {138, 2, false},
        {140, 4, true}, {144, 4, true}, {148, 4, false}, {152, 4, true}});
    checkLayout(rfColumnLayout(RF_STYLE_INKEDIT), rfGobRecordSize(RF_GOB_COLUMN), column);
    // Other styles store no ink block; a style without a block stores none.
    for (uint32_t style : {RF_STYLE_EDIT, RF_STYLE_CHECKBOX, RF_STYLE_DDRF, RF_STYLE_EDITMASK}) {
        // Leaves out the last entry, the ink block at 152, so that word must now be zero. One
        // table serves these four styles although their blocks differ, since a reference shows the
        // address and not the layout behind it.
        std::vector<Stored> plain(column.begin(), column.end() - 1);
        checkLayout(rfColumnLayout(style), 176, plain);
    }
    std::vector<Stored> none(column.begin(), column.end() - 1);
    // With the ink entry gone, the twelfth entry from the end is the one at 116. An entry added
    // after it in the column table changes this count.
    none.erase(none.end() - 12);  // the style block at 116
    checkLayout(rfColumnLayout(RF_STYLE_DDLB), 176, none);
    // Compares addresses, so the radio style must return this very layout object and not one with
    // equal contents.
    EXPECT_EQ(&rfColumnLayout(RF_STYLE_RADIO), &kRFColumnLayout);

    checkLayout(kRFEditBlockLayout, 8, {{0, 4, true}, {4, 2, false}, {6, 2, false}});
    checkLayout(
        kRFCheckboxBlockLayout, 16, {{0, 4, true}, {4, 4, true}, {8, 4, true}, {12, 4, true}});
    // The four reserved bytes from 16 to 19 are in no entry and must be zero.
    checkLayout(kRFDdrfBlockLayout, 20,
        {{0, 4, true}, {4, 4, true}, {8, 4, true}, {12, 2, false}, {14, 2, false}});
    checkLayout(kRFEditMaskBlockLayout, 36,
        {{0, 4, true}, {4, 4, true}, {8, 2, false}, {10, 2, false}, {12, 4, false}, {16, 4, false},
            {20, 4, false}, {24, 4, false}, {28, 4, false}, {32, 2, false}, {34, 2, false}});
    checkLayout(kRFInkEditBlockLayout, 16,
        {{0, 4, true}, {4, 4, false}, {8, 2, false}, {10, 2, false}, {12, 2, false},
            {14, 2, false}});
    checkLayout(kRFInkBlockLayout, 20,
        {{0, 4, false}, {4, 4, false}, {8, 4, false}, {12, 2, false}, {14, 2, false},
            {16, 2, false}, {18, 2, false}});
}

// The nest-argument block: a 16-bit count, two bytes of zero, then a
// 4-byte cell reference per argument.
TEST(ControlLayouts, NestArgumentBlock)
{
    std::string why;
    ASSERT_TRUE(storedLayoutCheck(kRFNestArgumentsLayout, &why)) << why;
    // Four bytes come before the cells and each cell takes four more, so two arguments need 4 + 2
    // * 4 = 12 bytes.
    ASSERT_EQ(storedSizeFor(kRFNestArgumentsLayout, 2), 12u);
    std::vector<uint8_t> native(storedNativeSizeFor(kRFNestArgumentsLayout, 2), 0);
    auto* list = reinterpret_cast<RFNestArguments*>(native.data());
    // The count is set in the record itself, because storedWrite is not told separately how many
    // cells follow.
    list->count = 2;
    // Argument i is stored at 4 + 4 * i, so its marker is built from that offset and must come out
    // as 0x1004 and 0x1008.
    rfNestArgumentCells(list)[0] = static_cast<RFValueCell*>(marker(4));
    rfNestArgumentCells(list)[1] = static_cast<RFValueCell*>(marker(8));
    for (StoredOrder order : {StoredOrder::Little, StoredOrder::Big}) {
        bool big = order == StoredOrder::Big;
        std::vector<uint8_t> bytes(12, 0xEE);
        AddressRefs refs;
        storedWrite(kRFNestArgumentsLayout, native.data(), bytes.data(), order, &refs);
        EXPECT_EQ(read(bytes, 0, 2, big), 2u);
        // The buffer was filled with 0xEE, so a zero here shows that the two bytes were written.
        EXPECT_EQ(read(bytes, 2, 2, big), 0u);
        EXPECT_EQ(read(bytes, 4, 4, big), 0x1004u);
        EXPECT_EQ(read(bytes, 8, 4, big), 0x1008u);
    }
}

TEST(ControlLayouts, KindTableSizes)
{
    // The position in the list is the number of the kind, so the order has to follow the kind
    // constants.
    const uint16_t sizes[] = {
        104, 176, 124, 96, 80, 96, 104, 104, 116, 1192, 76, 88, 164, 128, 92, 188};
    for (int16_t type = 0; type < RF_GOB_KINDS; ++type)
        EXPECT_EQ(rfGobRecordSize(type), sizes[type]) << type;
    // A kind outside the table, above or below, gets the size of the largest record, 1192.
    EXPECT_EQ(rfGobRecordSize(16), 1192);
    EXPECT_EQ(rfGobRecordSize(-1), 1192);
    EXPECT_EQ(std::u16string(rfGobClauseWord(RF_GOB_ROUNDRECTANGLE)), u"roundrectangle");
    // The clause word has no such substitute: for an unknown kind it is null, and a caller has to
    // test for that.
    EXPECT_EQ(rfGobClauseWord(16), nullptr);
}

}  // namespace
