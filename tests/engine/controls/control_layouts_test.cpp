#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/controls/compute_gob.h"
#include "engine/controls/control_layouts.h"
#include "engine/controls/crosstab_gob.h"
#include "engine/controls/text_gob.h"

namespace {

// Numbers every reference by its own address, so a stored word shows which
// native member it came from.
class AddressRefs final : public StoredRefWriter {
public:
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

void* marker(uint32_t offset) { return reinterpret_cast<void*>(uintptr_t{offset} + 0x1000); }

template <typename T>
void place(void* record, uint32_t nativeOffset, T value)
{
    std::memcpy(static_cast<char*>(record) + nativeOffset, &value, sizeof(T));
}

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
    std::vector<uint8_t> native(layout.nativeSize, 0);
    for (uint32_t i = 0; i < layout.fieldCount; ++i) {
        const StoredField& f = layout.fields[i];
        if (f.nativeOffset == STORED_NO_MEMBER)
            continue;
        for (uint32_t e = 0; e < f.count; ++e) {
            uint32_t stored = f.offset + e * f.width;
            uint32_t at = f.nativeOffset + e * f.nativeWidth;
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
        std::vector<uint8_t> bytes(layout.storedSize, 0xEE);
        AddressRefs refs;
        storedWrite(layout, native.data(), bytes.data(), order, &refs);
        std::vector<bool> covered(bytes.size(), false);
        for (const Stored& s : table) {
            uint32_t expected = s.reference ? s.offset + 0x1000 : s.offset + 7;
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
            if (!covered[i]) {
                EXPECT_EQ(bytes[i], 0) << layout.name << " byte " << i << " is stored as zero";
            }
        }
    }
}

// The common header: the links, the band and the run-time state are zero.
std::vector<Stored> header()
{
    return {
        {8, 4, true}, {12, 4, true}, {20, 4, true}, {24, 4, true}, {32, 2, false}, {34, 2, false}};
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

    std::vector<Stored> compute = withHeader({{36, 4, true}, {40, 4, true}, {44, 4, true},
        {48, 4, true}, {52, 4, true}, {56, 4, true}, {60, 4, true}, {64, 4, true}, {68, 4, true},
        {72, 4, true}, {76, 4, true}, {80, 4, true}, {84, 4, true}, {88, 4, true}, {92, 4, true},
        {96, 4, false}, {100, 2, false}, {102, 2, false}, {104, 2, false}, {106, 2, false},
        {108, 2, false}, {110, 2, false}, {112, 4, true}, {116, 4, true}, {120, 4, false}});
    checkLayout(kRFComputeLayout, rfGobRecordSize(RF_GOB_COMPUTE), compute);

    std::vector<Stored> crosstab = withHeader({{36, 4, true}, {40, 4, true}, {44, 4, true},
        {48, 4, true}, {52, 4, false}, {56, 4, false}, {60, 1, false}, {61, 1, false},
        {62, 2, false}, {64, 4, true}, {68, 4, true}, {72, 4, false}});
    checkLayout(kRFCrosstabLayout, rfGobRecordSize(RF_GOB_CROSSTAB), crosstab);

    // Pen, brush and background blocks inside the shapes and the line; the
    // realized pen and brush are stored as zero.
    std::vector<Stored> shape = withHeader({{36, 4, true}, {40, 4, true}, {44, 4, true},
        {52, 2, false}, {54, 2, false}, {56, 4, true}, {60, 4, true}, {68, 4, false}, {72, 4, true},
        {76, 4, true}, {80, 4, true}, {84, 4, true}, {88, 4, true}, {92, 4, true}});
    checkLayout(kRFShapeLayout, rfGobRecordSize(RF_GOB_RECTANGLE), shape);
    checkLayout(kRFShapeLayout, rfGobRecordSize(RF_GOB_ELLIPSE), shape);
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

    std::vector<Stored> font;
    for (uint32_t offset = 0; offset < 48; offset += 4)
        font.push_back({offset, 4, true});
    font.insert(font.end(), {{52, 2, false}, {54, 2, false}, {56, 4, false}});
    checkLayout(kRFFontBlockLayout, 60, font);

    checkLayout(kRFHtmlLinkLayout, 24, {{0, 4, true}, {4, 4, true}, {8, 4, true}, {12, 4, false}});
}

TEST(ControlLayouts, KindTableSizes)
{
    const uint16_t sizes[] = {
        104, 176, 124, 96, 80, 96, 104, 104, 116, 1192, 76, 88, 164, 128, 92, 188};
    for (int16_t type = 0; type < RF_GOB_KINDS; ++type)
        EXPECT_EQ(rfGobRecordSize(type), sizes[type]) << type;
    EXPECT_EQ(rfGobRecordSize(16), 1192);
    EXPECT_EQ(rfGobRecordSize(-1), 1192);
    EXPECT_EQ(std::u16string(rfGobClauseWord(RF_GOB_ROUNDRECTANGLE)), u"roundrectangle");
    EXPECT_EQ(rfGobClauseWord(16), nullptr);
}

}  // namespace
