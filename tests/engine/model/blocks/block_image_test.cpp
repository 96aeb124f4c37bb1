// The property blocks in the compiled image: written in both byte orders
// and read back to the same clauses, with the template chains as linked
// nodes.

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../model_fixture.h"
#include "engine/base/block_records.h"
#include "engine/base/control_record.h"
#include "engine/image/report_image.h"
#include "engine/model/blocks/list_blocks.h"

namespace {

using model_fixture::kMinimal;
using model_fixture::narrow;

const char16_t* kBlocks =
    u"htmltable(border=\"1\" width=\"400\"  styleSheet=\"td {color:red}\" )\r\n"
    u"htmlgen(browser=\"Firefox\" pageSize=\"20\" pagingMethod=2 selfLink=\"page.html\"  "
    u"selfLinkArgs=\"a='1' | b='2'\" )\r\n"
    u"xhtmlgen(browser=\"IE\" ) cssgen(publishPath=\"/srv/css\" sessionSpecific=\"1\" )\r\n"
    u"xmlgen(inline=\"1\" )\r\nxsltgen(resourceBase=\"/xslt\" )\r\njsgen(publishPath=\"/js\" )\r\n"
    u"export.xml(useTemplate=\"b\" headGroups=\"2\" metadatatype=1 savemetadata=1  "
    u"template=(comment=\"c\" encoding=\"UTF-8\" internalsubset=\"i\" name=\"a\" publicid=\"p\" "
    u"systemid=\"s\" xml=\"<a/>\"options=\"o\" ) template=(name=\"b\" ) template=(name=\"c\" ))\r\n"
    u"export.pdf(method=1 xslfop.print=\"1\" )\r\n"
    u"export.xhtml(useTemplate=\"t\"  template=(name=\"t\" xhtml=\"<p/>\"))\r\n";

// The image of a report's settings and blocks: the parts that have no
// stored form yet are taken off while it is written.
std::vector<uint8_t> imageOf(RFReportRecord* r, StoredOrder order)
{
    RFReportRecord saved = *r;
    r->table = nullptr;
    r->header = r->footer = r->detail = r->summary = r->background = r->foreground = nullptr;
    r->groups = nullptr;
    r->tree = nullptr;
    std::vector<uint8_t> image;
    std::string error;
    EXPECT_TRUE(rfWriteReportImage(r, order, &image, &error)) << error;
    r->table = saved.table;
    r->header = saved.header;
    r->footer = saved.footer;
    r->detail = saved.detail;
    r->summary = saved.summary;
    r->background = saved.background;
    r->foreground = saved.foreground;
    r->groups = saved.groups;
    r->tree = saved.tree;
    return image;
}

uint32_t word(const std::vector<uint8_t>& image, size_t at, bool big)
{
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= uint32_t(image[at + i]) << (big ? 8 * (3 - i) : 8 * i);
    return v;
}

// Block number and payload offset of every block of `size` bytes.
std::vector<std::pair<uint32_t, size_t>> blocksOfSize(
    const std::vector<uint8_t>& image, uint32_t size, bool big)
{
    std::vector<std::pair<uint32_t, size_t>> found;
    uint32_t count = word(image, 8, big);
    size_t at = 12;
    for (uint32_t n = 1; n <= count; ++n) {
        uint32_t bytes = word(image, at, big);
        if (bytes == size)
            found.emplace_back(n, at + 4);
        at += 4 + bytes;
    }
    return found;
}

// The payload offset of block `number`.
size_t payloadOf(const std::vector<uint8_t>& image, uint32_t number, bool big)
{
    size_t at = 12;
    for (uint32_t n = 1; n < number; ++n)
        at += 4 + word(image, at, big);
    return at + 4;
}

class BlockImageTest : public model_fixture::ReportTest {
protected:
    static std::u16string blocks(RFReportRecord* r)
    {
        std::u16string text = describe(r, u"reportflow.syntax");
        size_t at = text.find(u"htmltable(");
        return at == std::u16string::npos ? text : text.substr(at);
    }
};

TEST_F(BlockImageTest, BlocksReadBackEqualInBothOrders)
{
    RFReportRecord* r = compile(std::u16string(kMinimal) + kBlocks);
    ASSERT_NE(r, nullptr) << narrow(error);
    std::u16string written = blocks(r);
    for (StoredOrder order : {StoredOrder::Little, StoredOrder::Big}) {
        const bool big = order == StoredOrder::Big;
        std::vector<uint8_t> image = imageOf(r, order);
        std::string why;
        RFReportRecord* back = rfReadReportImage(image.data(), image.size(), nullptr, true, &why);
        ASSERT_NE(back, nullptr) << why;
        reports.push_back(back);
        EXPECT_EQ(narrow(blocks(back)), narrow(written));
        // The run-time area is made again and the self link's pairs parsed
        // again from their text.
        ASSERT_NE(back->htmlGen->runtimeArea, nullptr);
        EXPECT_EQ(back->htmlGen->runtimeArea->words[0], -1);
        EXPECT_EQ(back->htmlGen->runtimeArea->words[1], -1);
        EXPECT_EQ(back->htmlGen->selfLink->argumentCount, 2);
        EXPECT_EQ(back->xhtmlGen->runtimeArea, nullptr);
        // Through the image the import list sees the export templates.
        ASSERT_NE(rfImportList(back)->FirstTemplate(), nullptr);
        EXPECT_EQ(narrow(describe(back, u"reportflow.export.xml.template[1].systemid")), "s");
        // What was read can be changed (and its old cells and texts freed).
        for (const char16_t* request : {u"reportflow.import.xml.tracefile='t.log'",
                 u"reportflow.htmlgen.selflinkargs='c=\"3\"'", u"reportflow.htmltable.border=2",
                 u"reportflow.export.xml.usetemplate='c'", u"reportflow.export.pdf.xslfop.print=0"})
            EXPECT_EQ(narrow(modify(back, request)), "") << narrow(request);
        EXPECT_EQ(back->htmlGen->selfLink->argumentCount, 1);

        // Three 40-byte template nodes linked both ways, in chain order.
        auto nodes = blocksOfSize(image, 40, big);
        ASSERT_EQ(nodes.size(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(word(image, nodes[i].second, big), i < 2 ? nodes[i + 1].first : 0);
            EXPECT_EQ(word(image, nodes[i].second + 4, big), i > 0 ? nodes[i - 1].first : 0);
        }
        // The XML export record leads to the PDF record, which leads to the
        // XHTML record; each points back to the one before.
        const size_t root = payloadOf(image, 1, big);
        const uint32_t xmlBlock = word(image, root + 868, big);
        const size_t xmlAt = payloadOf(image, xmlBlock, big);
        EXPECT_EQ(word(image, xmlAt - 4, big), 24u);
        EXPECT_EQ(word(image, xmlAt + 20, big), nodes[0].first);
        const uint32_t pdfBlock = word(image, xmlAt, big);
        const size_t pdfAt = payloadOf(image, pdfBlock, big);
        EXPECT_EQ(word(image, pdfAt - 4, big), 20u);
        EXPECT_EQ(word(image, pdfAt + 4, big), xmlBlock);
        EXPECT_EQ(image[pdfAt + (big ? 9 : 8)], 1);  // the method
        const size_t xhtmlAt = payloadOf(image, word(image, pdfAt, big), big);
        EXPECT_EQ(word(image, xhtmlAt - 4, big), 16u);
        EXPECT_EQ(word(image, xhtmlAt + 4, big), pdfBlock);
    }
}

TEST_F(BlockImageTest, AReportWithoutBlockClausesReadsBackItsDefaults)
{
    RFReportRecord* r = compile(kMinimal);
    ASSERT_NE(r, nullptr) << narrow(error);
    std::vector<uint8_t> image = imageOf(r, StoredOrder::Big);
    std::string why;
    RFReportRecord* back = rfReadReportImage(image.data(), image.size(), nullptr, true, &why);
    ASSERT_NE(back, nullptr) << why;
    reports.push_back(back);
    EXPECT_EQ(narrow(blocks(back)), narrow(blocks(r)));
    EXPECT_EQ(narrow(describe(back, u"reportflow.export.pdf.method")), "Distill!");
    EXPECT_EQ(narrow(describe(back, u"reportflow.import.xml.trace")), "no");
}

TEST_F(BlockImageTest, ACellFieldThatHoldsNoCellIsRefused)
{
    RFReportRecord* r = compile(std::u16string(kMinimal) + u"jsgen(publishPath=\"/js\")\r\n");
    ASSERT_NE(r, nullptr) << narrow(error);
    std::vector<uint8_t> image = imageOf(r, StoredOrder::Little);
    // The jsgen record (12 bytes, words: resource base, publish path) is the
    // only 12-byte block whose second word names a block; point it at the
    // record itself.
    bool changed = false;
    for (auto& b : blocksOfSize(image, 12, false)) {
        if (word(image, b.second + 4, false) != 0 && word(image, b.second, false) == 0) {
            std::memcpy(&image[b.second + 4], &b.first, 4);
            changed = true;
        }
    }
    ASSERT_TRUE(changed);
    std::string why;
    EXPECT_EQ(rfReadReportImage(image.data(), image.size(), nullptr, true, &why), nullptr);
    EXPECT_FALSE(why.empty());
}

}  // namespace
