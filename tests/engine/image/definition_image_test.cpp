// Images of whole definitions: the table section, the bands, the groups and
// the tree come back from an image written in either byte order as the
// same definition, and images whose parts are linked out of place fail.

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/band_record.h"
#include "engine/base/table_record.h"
#include "engine/model/group.h"
#include "engine/model/tree.h"
#include "tests/engine/image/image_fixture.h"

namespace {

using model_fixture::narrow;

const char16_t kRich[] =
    u"release 11;\n"
    u"reportflow(units=1 color=16777215 processing=0 message.title=\"Rich\")\n"
    u"header(height=40 color=\"15790320\")\n"
    u"header[2](height=12)\n"
    u"summary(height=24 color=\"16777215\")\n"
    u"footer(height=0)\n"
    u"detail(height=20 color=\"if(x > 1, 255, 0)\" pointer=\"Cross!\")\n"
    u"table(column=(type=char(20) name=region dbname=\"t.region\" key=yes)\n"
    u"  column=(type=number name=x dbname=\"t.x\" validation=\"x > 0\" validationmsg=\"'bad'\" "
    u"initial=\"1\" values=\"one~t1/two~t2\")\n"
    u"  column=(type=decimal(2) name=amount dbname=\"t.amount\" updatewhereclause=yes)\n"
    u"  column=(type=date name=sold dbname=\"t.sold\")\n"
    u"  column=(compute=\"region + 'x'\" name=label)\n"
    u"  retrieve=\"select region, x, amount, sold from t where region = :r\" "
    u"arguments=((\"r\", string), (\"d\", datelist))\n"
    u"  update=\"t\" updatewhere=1 language=\"sql\" sort=\"region A, x D\" "
    u"crosstabdata(0)=\"zero\" crosstabdata(2)=\"two\"\n"
    u"  update.type=SP update.method=\"up\" update.arguments=((\"p1\", column=(\"region\", "
    u"orig, in)), (\"p2\", compute=(\"label\")), (\"p3\", expression=(\"1 + 2\")), "
    u"(\"p4\", unused)) insert.method.type=SQL insert.method=\"ins\")\n"
    u"group(level=1 header.height=24 trailer.height=12 by=(\"region\", \"x\") "
    u"header.color=\"15132390\" newpage=yes)\n"
    u"group(level=2 header.height=8 trailer.height=8 by=(\"amount\") resetpagecount=yes)\n"
    u"tree(type=1 showconnectlines=yes indent=40 defaultexpandtolevel=2 showtreenodeicon=yes "
    u"level=(treenodeiconname=\"open.bmp\") level=(collapsedtreenodeiconname=\"shut.bmp\" "
    u"expandedtreenodeicontranscolor=\"255\") selectnodebymouse=yes)\n";

class DefinitionImage : public image_fixture::ImageTest { };

using image_fixture::word;

// The offset of the payload of the first block of the image whose payload
// has the size and answers the test, and its number.
template <typename Test>
size_t blockAt(
    const std::vector<uint8_t>& bytes, uint32_t size, Test test, uint32_t* number = nullptr)
{
    const auto found = image_fixture::blocksOf(
        bytes, [&](const uint8_t* at, uint32_t length) { return length == size && test(at); });
    if (found.empty()) {
        ADD_FAILURE() << "no block of " << size << " bytes";
        return 0;
    }
    if (number)
        *number = found[0].number;
    return found[0].at;
}

}  // namespace

TEST_F(DefinitionImage, TableBandsGroupsAndTreeReadBackTheSameInBothOrders)
{
    RFReportRecord* r = compile(kRich);
    ASSERT_NE(r, nullptr) << narrow(error);
    const std::u16string source = describe(r, u"reportflow.syntax");
    for (StoredOrder order : {StoredOrder::Little, StoredOrder::Big}) {
        std::string why;
        RFReportRecord* back = read(image(r, order), &why);
        ASSERT_NE(back, nullptr) << why;
        EXPECT_EQ(describe(back, u"reportflow.syntax"), source);
        // Run-time state set up as a compile leaves it.
        ASSERT_NE(back->table, nullptr);
        EXPECT_EQ(back->table->report, back);
        EXPECT_NE(back->table->primary, nullptr);
        EXPECT_EQ(back->table->tabEntries, 0);
        EXPECT_EQ(back->table->ready, 1);
        ASSERT_NE(back->header, nullptr);
        ASSERT_NE(back->header->next, nullptr);
        EXPECT_EQ(back->header->next->previous, back->header);
        ASSERT_NE(back->groups, nullptr);
        ASSERT_NE(back->groups->next, nullptr);
        EXPECT_EQ(back->groups->next->previous, back->groups);
        EXPECT_EQ(back->groups->keyCount, 2);
        ASSERT_NE(back->tree, nullptr);
        EXPECT_EQ(back->tree->lastLevel, back->tree->firstLevel->next);
        EXPECT_EQ(describe(back,
                      u"reportflow.table.sort reportflow.table.crosstabdata(2) "
                      u"reportflow.tree.indent reportflow.table.update.method"),
            u"region A, x D\ntwo\n40\n\"up\"");
        EXPECT_EQ(std::u16string(back->table->columns[5].computeText), u"region + 'x'");
        // The new report answers Modify as a compiled one does.
        WCHAR* failed = rfModify(back->object, u"reportflow.detail.height=33");
        EXPECT_EQ(failed, nullptr);
        EXPECT_EQ(describe(back, u"reportflow.detail.height"), u"33");
    }
}

TEST_F(DefinitionImage, RecordsKeepTheirStoredLayout)
{
    RFReportRecord* r = compile(kRich);
    ASSERT_NE(r, nullptr) << narrow(error);
    const std::vector<uint8_t> bytes = image(r, StoredOrder::Little);
    // The table record: 304 bytes and 68 per column entry (entry 0 and five
    // columns); the column count + 1 at 234, the retrieve kind at 292.
    const size_t table = blockAt(bytes, 304 + 6 * 68, [](const uint8_t*) { return true; });
    EXPECT_EQ(bytes[table + 234], 6);
    EXPECT_EQ(bytes[table + 292], RF_RETRIEVE_SELECT);
    EXPECT_EQ(word(bytes, table + 72), 0u);  // the report is set again on reading
    // Column 2 ("x"): number 2 at 52, length 8 at 56, type 2 at 62.
    const size_t x = table + 304 + 2 * 68;
    EXPECT_EQ(word(bytes, x + 52), 2u);
    EXPECT_EQ(word(bytes, x + 56), 8u);
    EXPECT_EQ(bytes[x + 62], RF_TYPE_NUMBER);
    EXPECT_NE(word(bytes, x + 40), 0u);  // the validation cell's block
    // The detail band: height 20 at 8, words 46 and 48 set.
    const size_t detail = blockAt(bytes, 64, [](const uint8_t* at) { return at[8] == 20; });
    EXPECT_EQ(bytes[detail + 46], 1);
    EXPECT_EQ(bytes[detail + 48], 1);
    // The first group: 40 bytes and two break keys, level 0 and two keys at
    // 28 and 30, newpage at 36.
    const size_t group = blockAt(bytes, 48, [](const uint8_t*) { return true; });
    EXPECT_EQ(bytes[group + 30], 2);
    EXPECT_EQ(bytes[group + 36], 1);
    // The tree: 44 bytes, two levels, type 1, indent 40.
    const size_t tree = blockAt(bytes, 44, [](const uint8_t*) { return true; });
    EXPECT_EQ(word(bytes, tree), 2u);
    EXPECT_EQ(word(bytes, tree + 12), 40u);
    EXPECT_EQ(word(bytes, tree + 28), 1u);
}

TEST_F(DefinitionImage, PartsLinkedOutOfPlaceAreRefused)
{
    RFReportRecord* r = compile(kRich);
    ASSERT_NE(r, nullptr) << narrow(error);
    const std::vector<uint8_t> good = image(r, StoredOrder::Little);
    uint32_t treeBlock = 0;
    const size_t tree = blockAt(
        good, 44, [](const uint8_t*) { return true; }, &treeBlock);
    const size_t group = blockAt(good, 48, [](const uint8_t*) { return true; });
    const size_t header2 =
        blockAt(good, 64, [](const uint8_t* at) { return at[8] == 12 && at[44] == 1; });
    const size_t table = blockAt(good, 304 + 6 * 68, [](const uint8_t*) { return true; });
    const auto edited = [&](size_t at, uint32_t value, size_t width = 4) {
        return image_fixture::edited(good, at, value, width);
    };

    const struct {
        std::vector<uint8_t> bytes;
        const char* error;
    } cases[] = {
        // The second header band's previous link naming the tree.
        {edited(header2 + 4, treeBlock), "a link to block"},
        // The tree claiming three levels for its two.
        {edited(tree, 3), "tree record cannot be set up"},
        // The tree's last level linking to its first.
        {edited(tree + 24, word(good, tree + 20)), "tree record cannot be set up"},
        // The first group's previous group naming the report record.
        {edited(group + 4, 1), "a link to block"},
        // A column entry numbered out of place.
        {edited(table + 304 + 68 + 52, 7), "table record cannot be set up"},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_EQ(read(c.bytes, &why), nullptr) << c.error;
        EXPECT_NE(why.find(c.error), std::string::npos) << c.error << "\ngot: " << why;
    }
}

TEST_F(DefinitionImage, ANegativeBandHeightReadsAsZero)
{
    RFReportRecord* r = compile(kRich);
    ASSERT_NE(r, nullptr) << narrow(error);
    std::vector<uint8_t> bytes = image(r, StoredOrder::Little);
    const size_t detail = blockAt(bytes, 64, [](const uint8_t* at) { return at[8] == 20; });
    const int32_t negative = -5;
    std::memcpy(bytes.data() + detail + 8, &negative, 4);
    std::string why;
    RFReportRecord* back = read(bytes, &why);
    ASSERT_NE(back, nullptr) << why;
    EXPECT_EQ(back->detail->height, 0);
}
