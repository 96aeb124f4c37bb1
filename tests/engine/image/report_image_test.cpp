/*
 * Checks that a whole report record survives being written as an image and read back, in both byte
 * orders. Some tests build the record by hand in Compiled and one compiles report source; both
 * kinds go through rfWriteReportImage and rfReadReportImage, and describe turns records into text
 * so that the two sides can be compared as strings. Byte offsets are given as 16 plus a position
 * in the record, since block 1 starts after the 12-byte header and its 4-byte size. A record read
 * back is destroyed by the test that read it, while Compiled destroys its own.
 */
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/api/report_requests.h"
#include "engine/base/value_cell.h"
#include "engine/image/report_image.h"
#include "engine/model/report_object.h"
#include "platform/base/utf.h"
#include "runtime/memory/mem_context.h"

namespace {

// The answer is allocated in the record's context, so it is copied into a std::string first and
// then freed through that same context. A null answer gives an empty string. The record must still
// be alive when this is called.
std::string describe(RFReportRecord* record, const char16_t* request)
{
    WCHAR* text = Get_Describe(record, request);
    std::string answer = text ? utf16ToUtf8(std::u16string_view(text)) : std::string();
    memFree(record->context, text);
    return answer;
}

// A report record with settings, texts and a pointer cell, made the way a
// compile makes one, with its report object.
struct Compiled {
    // A Compiled must not be copied: both destructors would destroy the same record.
    RFReportRecord* record = nullptr;
    MemContext* context = nullptr;
    Compiled()
    {
        context = memContextCreate(0);
        auto* r = static_cast<RFReportRecord*>(memAlloc(context, sizeof(RFReportRecord), nullptr));
        // Fields not set below stay zero or null, so the record has no table, no objects and no
        // leftover bytes from the allocator.
        std::memset(r, 0, sizeof *r);
        // Four bytes are copied: the three letters and the terminating zero.
        std::memcpy(r->signature, "vrf", 4);
        r->context = context;
        r->color = 12632256;
        r->focus.editColumn = -1;
        r->runtimeRow = -1;
        r->rowsPerDetail = 2;
        r->printColumns = 2;
        r->printCopies = 2;
        r->gridColor = 8421504;
        r->labelShape = 6;
        r->nextObjectId = 1000;
        r->stateB = RF_B_PRINT_COLLATE | RF_B_GRID_COLUMNMOVE;
        r->stateC = RF_C_PREVIEW_OUTLINE | RF_C_HIDEGRAYLINE;
        r->charWidth = 16;
        r->charHeight = 10;
        r->logPixelsX = r->logPixelsX2 = 96;
        r->logPixelsY = r->logPixelsY2 = 96;
        r->timerInterval = 500;
        r->printMarginLeft = 110;
        r->printScale = 90;
        r->printFlags = RF_PRINT_CLIPTEXT;
        r->fontBias = 1;
        r->storagePageSize = 2;
        r->trusted = 1;
        // The quotation marks make the source text use its escape, which the first test looks for
        // as ~".
        r->messageTitle = text(u"Settings \"demo\"");
        r->printDocumentName = text(u"Settings");
        r->printPageRange = text(u"1-4");
        r->helpTypeIds[8] = text(u"help");
        auto* pointer = rfExprNewNode<RFValueCell>(context, nullptr, RFK_CELL_POINTER);
        // The two fields get separate copies of the same text, because a text in an image may have
        // just one holder.
        pointer->source = text(u"Arrow!");
        pointer->textDefault = text(u"Arrow!");
        r->pointer = pointer;
        record = r;
        RFReportflow* report = nullptr;
        // The object is created after the record's fields are filled and is then attached to the
        // record.
        rfCreateReportObject(r, &report);
        r->object = report;
    }
    ~Compiled() { rfDestroyReport(record); }
    // Copies the text with its terminator into the record's context: "1-4" takes 2 * (3 + 1) = 8
    // bytes.
    WCHAR* text(const std::u16string& t)
    {
        auto* copy = static_cast<WCHAR*>(memAlloc(context, 2 * (t.size() + 1), nullptr));
        std::memcpy(copy, t.c_str(), 2 * (t.size() + 1));
        return copy;
    }
};

}  // namespace

TEST(ReportImage, ReadsBackTheSameDefinitionInBothOrders)
{
    Compiled compiled;
    ASSERT_NE(compiled.record, nullptr);
    // Taken before any image is written; the source described from each record read back must
    // equal it exactly.
    const std::string source = describe(compiled.record, u"reportflow.syntax");
    ASSERT_NE(source.find("message.title=\"Settings ~\"demo~\"\""), std::string::npos) << source;
    for (StoredOrder order : {StoredOrder::Little, StoredOrder::Big}) {
        std::vector<uint8_t> image;
        std::string error;
        ASSERT_TRUE(rfWriteReportImage(compiled.record, order, &image, &error)) << error;
        // Block 1 is the 1004-byte record; print copies (2) at 442.
        const bool big = order == StoredOrder::Big;
        EXPECT_EQ(image[7], big ? 1 : 0);
        // 1004 is 0x03EC. Little-endian puts 0xEC at 12 and 3 at 13, big-endian puts 3 at 14 and
        // 0xEC at 15; both give 236 + 256 * 3 = 1004.
        EXPECT_EQ(image[big ? 15 : 12], 0xEC);
        EXPECT_EQ(image[big ? 15 : 12] + 256 * image[big ? 14 : 13], 1004);
        // The copies are a 16-bit number, so the byte holding the 2 is at 442 in little-endian and
        // at 443 in big-endian order.
        EXPECT_EQ(image[16 + (big ? 443 : 442)], 2);
        RFReportRecord* back = rfReadReportImage(image.data(), image.size(), nullptr, true, &error);
        ASSERT_NE(back, nullptr) << error;
        EXPECT_EQ(describe(back, u"reportflow.syntax"), source);
        // The record comes back with its report object and error trap in place, so the caller need
        // not call rfCreateReportObject.
        EXPECT_NE(back->object, nullptr);
        EXPECT_NE(back->errorTrap, nullptr);
        EXPECT_EQ(back->runtimeRow, -1);
        EXPECT_EQ(back->printCopies, 2);
        rfDestroyReport(back);
    }
}

TEST(ReportImage, RunTimeStateIsNotStoredAndCopiesOfZeroReadAsOne)
{
    Compiled compiled;
    ASSERT_NE(compiled.record, nullptr);
    RFReportRecord* r = compiled.record;
    r->printCopies = 0;
    r->sparseCount = 3;
    // Any address that is not null would do for these two pointers; the record's own is at hand.
    r->hostCallbackA = r;
    r->nestedLink = r;
    std::vector<uint8_t> image;
    std::string error;
    ASSERT_TRUE(rfWriteReportImage(r, StoredOrder::Little, &image, &error)) << error;
    // Checks the first byte at each offset, the lowest one in little-endian order, where a small
    // count such as 3 would show.
    for (int at : {4, 8, 16, 300, 304, 344, 348, 664, 968, 988})
        EXPECT_EQ(image[16 + at], 0) << at;
    RFReportRecord* back = rfReadReportImage(image.data(), image.size(), nullptr, false, &error);
    ASSERT_NE(back, nullptr) << error;
    // The 0 written above reads back as 1, so code using the record does not meet a count of zero.
    EXPECT_EQ(back->printCopies, 1);
    EXPECT_EQ(back->sparseCount, 0);
    EXPECT_EQ(back->hostCallbackA, nullptr);
    EXPECT_EQ(back->nestedLink, nullptr);
    EXPECT_EQ(back->sparseNames, nullptr);
    EXPECT_EQ(back->tree, nullptr);
    // Compiled sets this flag to 1, but the read passes false as its fourth argument and the flag
    // comes back 0: it does not follow the record that was written.
    EXPECT_EQ(back->trusted, 0);
    rfDestroyReport(back);
}

TEST(ReportImage, RefusesWhatItCannotStoreOrRead)
{
    Compiled compiled;
    ASSERT_NE(compiled.record, nullptr);
    std::vector<uint8_t> image;
    std::string error;
    ASSERT_TRUE(rfWriteReportImage(compiled.record, StoredOrder::Little, &image, &error));
    std::vector<uint8_t> unsigned_ = image;
    // Offset 16 is the first byte of the record's signature, so "vrf" becomes "xrf" while the
    // block structure stays intact.
    unsigned_[16] = 'x';
    EXPECT_EQ(
        rfReadReportImage(unsigned_.data(), unsigned_.size(), nullptr, true, &error), nullptr);
    EXPECT_NE(error.find("no report record"), std::string::npos) << error;
    std::vector<uint8_t> many = image;
    // This is the third byte of a little-endian count that starts at 352: 0x40 * 65536 = 4194304.
    many[16 + 354] = 0x40;  // 4 million objects
    EXPECT_EQ(rfReadReportImage(many.data(), many.size(), nullptr, true, &error), nullptr);
    EXPECT_NE(error.find("claims 4194304 objects, more than the image holds"), std::string::npos)
        << error;
    // One byte less than the 12-byte header.
    EXPECT_EQ(rfReadReportImage(image.data(), 11, nullptr, true, &error), nullptr);
    EXPECT_NE(error.find("ends inside its header"), std::string::npos) << error;

    // A record reached as two kinds (here the report record as its own
    // htmltable block) is refused, not stored twice.
    auto* html = reinterpret_cast<RFHtmlTableRecord*>(compiled.record);
    std::swap(compiled.record->htmlTable, html);
    EXPECT_FALSE(rfWriteReportImage(compiled.record, StoredOrder::Little, &image, &error));
    EXPECT_NE(error.find("referred to as two kinds of record"), std::string::npos) << error;
    // The first swap left the original pointer in html. It has to go back before compiled is
    // destroyed, or the destructor would meet the record as its own htmltable block.
    std::swap(compiled.record->htmlTable, html);
}

TEST(ReportImage, CorruptedImagesFailCleanlyOrReadBackWhole)
{
    Compiled compiled;
    std::vector<uint8_t> good;
    std::string error;
    ASSERT_TRUE(rfWriteReportImage(compiled.record, StoredOrder::Little, &good, &error));
    std::mt19937 random(2107);
    for (int round = 0; round < 4000; ++round) {
        std::vector<uint8_t> image = good;
        for (int e = 0; e < 2; ++e) {
            const size_t at = random() % image.size();
            // Half the changes use any byte value and half a value from 0 to 11, which is more
            // likely to pass as a block number, a count or a flag.
            if (random() % 2)
                image[at] = static_cast<uint8_t>(random());
            else
                image[at] = static_cast<uint8_t>(random() % 12);
        }
        RFReportRecord* back =
            rfReadReportImage(image.data(), image.size(), nullptr, false, &error);
        if (back) {
            // An accepted image must yield a complete record with its report object, which is then
            // destroyed like any other.
            EXPECT_NE(back->object, nullptr);
            rfDestroyReport(back);
        } else {
            EXPECT_FALSE(error.empty());
        }
    }
}

// The compiled expressions hold references to the aggregate lists' entries:
// the lists come back with the image, so that a total of a group, of all
// rows and of a running sum is computed for the rows the report gets.
TEST(ReportImage, AggregatesComputeAgainForTheRowsOfAReportReadBack)
{
    // The rows are N 1, N 2, S 4 and W 8, already in the order of their region, so the group on
    // region has three groups.
    const char16_t* source =
        u"release 11;\n"
        u"reportflow(units=1 processing=0)\nheader(height=20)\nsummary(height=20)\n"
        u"footer(height=0)\ndetail(height=20)\n"
        u"table(column=(type=char(10) name=region dbname=\"region\") "
        u"column=(type=number name=amount dbname=\"amount\"))\n"
        u"group(level=1 header.height=20 trailer.height=20 by=(\"region\"))\n"
        u"column(band=detail id=2 x=\"0\" y=\"0\" height=\"16\" width=\"60\" name=amount)\n"
        u"compute(band=trailer.1 expression=\"sum(amount for group 1)\" x=\"0\" y=\"0\" "
        u"height=\"16\" "
        u"width=\"60\" name=region_total)\n"
        u"compute(band=detail expression=\"cumulativesum(amount for all)\" x=\"70\" y=\"0\" "
        u"height=\"16\" "
        u"width=\"60\" name=running)\n"
        u"compute(band=summary expression=\"sum(amount for all) / count(amount for all)\" x=\"0\" "
        u"y=\"0\" height=\"16\" width=\"60\" name=average)\n"
        u"data(\"N\", 1, \"N\", 2, \"S\", 4, \"W\", 8,)\n";
    WCHAR why[256] = {};
    RFReportRecord* r = rfCompile(source, why, nullptr, RF_COMPILE_TRUSTED);
    ASSERT_NE(r, nullptr) << utf16ToUtf8(std::u16string_view(why));
    // For group N the total is 1 + 2 = 3, and row 3 alone forms group S with 4. The running sum at
    // row 4 is 1 + 2 + 4 + 8 = 15, and the average is 15 / 4 = 3.75. The answers come back one per
    // line.
    const char16_t* request = u"evaluate(\"region_total\", 1) evaluate(\"region_total\", 3) "
                              u"evaluate(\"running\", 4) evaluate(\"average\", 1)";
    for (StoredOrder order : {StoredOrder::Little, StoredOrder::Big}) {
        std::vector<uint8_t> image;
        std::string error;
        ASSERT_TRUE(rfWriteReportImage(r, order, &image, &error)) << error;
        RFReportRecord* back = rfReadReportImage(image.data(), image.size(), nullptr, true, &error);
        ASSERT_NE(back, nullptr) << error;
        RFWindowlessSetup setup{back, nullptr};
        // The report is made ready before the expressions are evaluated, and a failure here stops
        // the test before the comparison.
        ASSERT_TRUE(rfPrepareWindowless(&setup));
        EXPECT_EQ(describe(back, request), "3\n4\n15\n3.75");
        rfDestroyReport(back);
    }
    // Damaged images of such a report are refused or read back whole.
    std::vector<uint8_t> good;
    std::string error;
    ASSERT_TRUE(rfWriteReportImage(r, StoredOrder::Little, &good, &error)) << error;
    std::mt19937 random(4120);
    for (int round = 0; round < 1500; ++round) {
        std::vector<uint8_t> image = good;
        const size_t at = random() % image.size();
        image[at] = static_cast<uint8_t>(random() % 2 ? random() : random() % 12);
        if (RFReportRecord* back =
                rfReadReportImage(image.data(), image.size(), nullptr, false, &error)) {
            // Accepted images are also prepared and evaluated, to exercise the restored
            // expressions and aggregate lists. The answer is not compared, as the changed byte may
            // have altered a value or an expression.
            RFWindowlessSetup setup{back, nullptr};
            rfPrepareWindowless(&setup);
            WCHAR* text = Get_Describe(back, request);
            // The text must be freed before rfDestroyReport, because the call reads the context
            // from the record.
            memFree(back->context, text);
            rfDestroyReport(back);
        }
    }
    // Destroyed last, because the loop over both orders and the damaged images above are written
    // from this one record.
    rfDestroyReport(r);
}
