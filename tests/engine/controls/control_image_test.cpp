/*
 * Stores control records in a binary image and reads them back, in little and big byte order. A
 * test compiles a report, hangs its records under a small root record, and passes that through
 * RFSwizzleOut (recordBlock, then finish) and RFSwizzleIn (open, then read). The copies are
 * compared with the originals mainly by the syntax both write, and by single members where the
 * image changes or drops something on purpose. A copy needs its band set from the original before
 * it is written, and its pool must outlive the last comparison.
 */
#include <cstddef>
#include <string>
#include <vector>

#include "controls_fixture.h"
#include "engine/controls/column_gob.h"
#include "engine/controls/compute_gob.h"
#include "engine/controls/control_layouts.h"
#include "engine/controls/text_gob.h"
#include "engine/expr/expr_blocks.h"
#include "engine/image/swizzle_in.h"
#include "engine/image/swizzle_out.h"

namespace {

using controls_fixture::narrow;

// A band's list of controls in one image, held by a test root record.
struct List {
    // Points at the head of the list only; the other controls are reached through the next links
    // of the records.
    RFObjectRecord* first;
};
const StoredField kListFields[] = {
    VX_STORED_BLOCK(List, first, 0, kRFControlLayout),
};
// The stored size is 4 because a reference takes four bytes in the image, whatever the size of a
// native pointer, which is given separately by sizeof.
const StoredLayout kList = {"list", 4, sizeof(List), kListFields, 1};

struct Pair {
    RFTextRecord* a;
    RFTextRecord* b;
};

class ControlImageTest : public controls_fixture::ControlsTest {
protected:
    // The clause a text record writes, without its band.
    std::u16string written(RFReportRecord* r, RFTextRecord* record)
    {
        // The gob works on the record in place, so the same helper serves a compiled record and
        // one read from an image.
        RFTextGob gob(&record->head);
        RFParseContext ctx;
        rfContextInit(&ctx, RFContextKind::Write, r->context, nullptr, nullptr, r);
        gob.WriteSyntax(&ctx);
        // The text is copied by its length and the context's buffer is freed right after, with the
        // context that was given to rfContextInit.
        std::u16string text(ctx.text, ctx.length);
        memFree(r->context, ctx.text);
        return text;
    }
};

TEST_F(ControlImageTest, TextControlsReadBackEqualWithOneSharedFontBlock)
{
    const char16_t* attributes =
        u"x=\"10\" y=\"2\" height=\"16\" width=\"100\" font.face=\"Arial\" font.height=\"-10\" "
        u"visible=\"1\ta = 'x'\" html.link=\"p.html\" html.linkargs=\"id = 'a'\" "
        u"accessiblerole=3 moveable=1 ";
    RFReportRecord* r =
        report(u"text(band=detail name=t1 text=\"One\" " + std::u16string(attributes) +
            u")\r\ntext(band=detail name=t2 text=\"Two\" " + attributes + u")\r\n");
    ASSERT_NE(r, nullptr) << narrow(error);
    RFObjectRecord* first = this->first(r, u"detail");
    Pair pair = {rfGobRecordAs<RFTextRecord>(first), rfGobRecordAs<RFTextRecord>(first->next)};
    // Both clauses give the same font attributes, and the records must share one block before the
    // image is made. Otherwise the count of font blocks below would prove nothing about the image.
    ASSERT_EQ(pair.a->font, pair.b->font);
    List list = {first};

    for (StoredOrder order : {StoredOrder::Little, StoredOrder::Big}) {
        RFSwizzleOut out(&rfImageExprNodes(), order);
        out.recordBlock(kList, &list);
        std::vector<uint8_t> image;
        std::string why;
        ASSERT_TRUE(out.finish(&image, &why)) << why;

        RFSwizzleIn in(&rfImageExprNodes());
        ASSERT_TRUE(in.open(image.data(), image.size(), &why)) << why;
        uint32_t fontBlocks = 0;
        // Blocks are numbered from 1. A font block is recognized by its stored size alone, so the
        // count holds only while no other block in this image has that size.
        for (uint32_t n = 1; n <= in.blockCount(); ++n) {
            uint32_t size = 0;
            in.address(n, &size);
            fontBlocks += size == kRFFontBlockLayout.storedSize;
        }
        EXPECT_EQ(fontBlocks, 1u);

        void* root = nullptr;
        MemSubPool* pool = nullptr;
        // Block 1 is the root, the record that was handed to recordBlock.
        ASSERT_TRUE(in.read(kList, 1, r->context, &root, &pool, &why)) << why;
        RFObjectRecord* head = static_cast<List*>(root)->first;
        ASSERT_NE(head->next, nullptr);
        Pair backPair = {
            rfGobRecordAs<RFTextRecord>(head), rfGobRecordAs<RFTextRecord>(head->next)};
        Pair* back = &backPair;
        // Sharing must survive the reading, and the links must lead to the new records. The ends
        // of the list and the run-time members, state and the realized font, come back as null.
        EXPECT_EQ(back->a->font, back->b->font);
        EXPECT_EQ(back->b->head.next, nullptr);
        EXPECT_EQ(back->b->head.previous, head);
        EXPECT_EQ(back->a->head.previous, nullptr);
        EXPECT_EQ(back->a->head.state, nullptr);
        EXPECT_EQ(back->a->font->realized, nullptr);
        // The band record is not stored in the control; the band's list sets it.
        back->a->head.band = pair.a->head.band;
        back->b->head.band = pair.b->head.band;
        EXPECT_EQ(written(r, back->a), written(r, pair.a)) << int(order);
        EXPECT_EQ(written(r, back->b), written(r, pair.b)) << int(order);
        // The records were read into this pool, so it is destroyed after their last use, once for
        // each byte order.
        memSubPoolDestroy(r->context, pool);
    }
}

}  // namespace

namespace {

// The root for two controls from different bands. They are not linked to each other, so each needs
// a pointer of its own.
struct Two {
    RFObjectRecord* compute;
    RFObjectRecord* crosstab;
};

TEST_F(ControlImageTest, ComputedFieldAndCrosstabReadBackEqual)
{
    RFReportRecord* r = report(
        u"compute(band=detail name=c1 x=\"1\" y=\"2\" height=\"3\" width=\"4\" "
        u"expression=\"1 + 2\" format=\"0.00\" crosstab.repeat=yes lineremove=yes)\r\n"
        u"crosstab(band=foreground columns=\"a\" rows=\"a, a\" values=\"count(a for crosstab)\" "
        u"sourcenames=\"a\" accessiblerole=2)\r\n");
    ASSERT_NE(r, nullptr) << narrow(error);
    Two two = {first(r, u"detail"), first(r, u"foreground")};
    // Each field names the layout of its control kind, at stored offsets 0 and 4. The table is
    // local because this root is used by this test alone.
    const StoredField fields[] = {
        VX_STORED_BLOCK(Two, compute, 0, kRFComputeLayout),
        VX_STORED_BLOCK(Two, crosstab, 4, kRFCrosstabLayout),
    };
    const StoredLayout layout = {"two", 8, sizeof(Two), fields, 2};
    // Unlike the text helper above, this one lets rfCreateGob choose the class from the record,
    // since the two controls are of different kinds. The gob is made on the heap and has to be
    // deleted here.
    auto write = [&](RFObjectRecord* record) {
        RFGob* gob = rfCreateGob(record);
        RFParseContext ctx;
        rfContextInit(&ctx, RFContextKind::Write, r->context, nullptr, nullptr, r);
        gob->WriteSyntax(&ctx);
        std::u16string text(ctx.text, ctx.length);
        memFree(r->context, ctx.text);
        delete gob;
        return text;
    };
    for (StoredOrder order : {StoredOrder::Little, StoredOrder::Big}) {
        RFSwizzleOut out(&rfImageExprNodes(), order);
        out.recordBlock(layout, &two);
        std::vector<uint8_t> image;
        std::string why;
        ASSERT_TRUE(out.finish(&image, &why)) << why;
        RFSwizzleIn in(&rfImageExprNodes());
        ASSERT_TRUE(in.open(image.data(), image.size(), &why)) << why;
        void* root = nullptr;
        MemSubPool* pool = nullptr;
        ASSERT_TRUE(in.read(layout, 1, r->context, &root, &pool, &why)) << why;
        auto* back = static_cast<Two*>(root);
        back->compute->band = two.compute->band;
        back->crosstab->band = two.crosstab->band;
        EXPECT_EQ(write(back->compute), write(two.compute)) << int(order);
        EXPECT_EQ(write(back->crosstab), write(two.crosstab)) << int(order);
        // The field was the first one compiled, so its serial is 1, and the number has to come
        // through the image with the rest of the record.
        EXPECT_EQ(rfGobRecordAs<RFComputeRecord>(back->compute)->serial, 1);
        memSubPoolDestroy(r->context, pool);
    }
}

}  // namespace

namespace {

// Column records of every edit style, each under the layout of its style.
struct Columns {
    RFObjectRecord* c[8];
};

TEST_F(ControlImageTest, ColumnsOfEveryStyleReadBackEqualInBothOrders)
{
    auto column = [](const char16_t* attributes) {
        return u"column(band=detail x=\"1\" y=\"2\" height=\"3\" width=\"40\" " +
            std::u16string(attributes) + u")\r\n";
    };
    // The order of the columns matters, as the checks below pick them by index: 0 is the edit
    // column with an input mode and an accelerator, 5 the edit mask, 6 the ink edit, and 7 a plain
    // edit column that also has an ink color.
    RFReportRecord* r = compile(
        std::u16string(u"release 11;\r\ntable(column=(type=char(20) name=s dbname=\"s\") "
                       u"column=(type=number name=n dbname=\"n\"))\r\n") +
        column(u"id=1 edit.format=\"@@\" edit.limit=9 edit.imemode=3 accelerator=\"k\" "
               u"edit.name=\"named\" tabsequence=4 html.link=\"p.html\" accessiblerole=2") +
        column(u"id=2 ddlb.case=lower ddlb.limit=4") +
        column(u"id=1 checkbox.text=\"t\" checkbox.on=\"Y\" checkbox.off=\"N\" "
               u"checkbox.other=\"?\"") +
        column(u"id=2 radiobuttons.columns=3") +
        column(u"id=2 ddrf.name=d_pick ddrf.datacolumn=code ddrf.displaycolumn=text ddrf.lines=5") +
        column(u"id=2 editmask.mask=\"###\" editmask.spin=yes editmask.spinincr=2 "
               u"editmask.spinrange=\"1~~9\"") +
        column(u"id=1 inkedit.factoid=\"digit\" inkedit.zoomfactor=2 ink.color=7 "
               u"ink.fittocurve=yes") +
        column(u"id=1 edit.limit=3 ink.color=9"));
    ASSERT_NE(r, nullptr) << narrow(error);
    Columns columns = {};
    RFObjectRecord* record = first(r, u"detail");
    // The detail band lists its controls in the order of the clauses, so index i is the clause at
    // position i.
    for (uint32_t i = 0; i < 8; ++i, record = record->next) {
        ASSERT_NE(record, nullptr);
        columns.c[i] = record;
    }
    List list = {columns.c[0]};
    // The edit mask had both options: an image keeps the spin only.
    rfColumnRecord(columns.c[5])->style |= 0x02000000;
    auto write = [&](RFObjectRecord* rec) {
        RFGob* gob = rfCreateGob(rec);
        RFParseContext ctx;
        rfContextInit(&ctx, RFContextKind::Write, r->context, nullptr, nullptr, r);
        gob->WriteSyntax(&ctx);
        std::u16string text(ctx.text, ctx.length);
        memFree(r->context, ctx.text);
        delete gob;
        return text;
    };
    for (StoredOrder order : {StoredOrder::Little, StoredOrder::Big}) {
        RFSwizzleOut out(&rfImageExprNodes(), order);
        out.recordBlock(kList, &list);
        std::vector<uint8_t> image;
        std::string why;
        ASSERT_TRUE(out.finish(&image, &why)) << why;
        RFSwizzleIn in(&rfImageExprNodes());
        ASSERT_TRUE(in.open(image.data(), image.size(), &why)) << why;
        // A reader finds each column's layout from its stored bytes.
        uint32_t size = 0;
        // Block 1 is the root list, so block 2 is the first column it refers to.
        const uint8_t* stored = in.address(2, &size);
        EXPECT_EQ(rfGobStoredLayout(stored, size, order), rfGobLayoutOf(columns.c[0]));
        void* root = nullptr;
        MemSubPool* pool = nullptr;
        ASSERT_TRUE(in.read(kList, 1, r->context, &root, &pool, &why)) << why;
        Columns read = {};
        RFObjectRecord* walk = static_cast<List*>(root)->first;
        for (uint32_t i = 0; i < 8; ++i, walk = walk->next) {
            ASSERT_NE(walk, nullptr);
            read.c[i] = walk;
        }
        // Exactly eight records must come back, so the last link is null.
        EXPECT_EQ(walk, nullptr);
        auto* back = &read;
        for (uint32_t i = 0; i < 8; ++i) {
            back->c[i]->band = columns.c[i]->band;
            // These two are meant to come back different: column 5 loses the style bit set above,
            // and column 7 loses its ink block. Their written clauses need not match the
            // originals.
            if (i == 5 || i == 7)
                continue;  // checked below
            EXPECT_EQ(write(back->c[i]), write(columns.c[i])) << i << " " << int(order);
        }
        RFColumnRecord* mask = rfColumnRecord(back->c[5]);
        // The mask keeps both option bits and the result must be the first one alone, so the bit
        // set by hand is gone while the spin is still there.
        EXPECT_EQ(mask->style & 0x22000000u, 0x20000000u);
        // Only an ink edit column keeps its ink block.
        EXPECT_NE(rfColumnRecord(back->c[6])->ink, nullptr);
        EXPECT_EQ(rfColumnRecord(back->c[7])->ink, nullptr);
        EXPECT_EQ(rfColumnRecord(back->c[0])->imeMode, 3);
        EXPECT_EQ(rfColumnRecord(back->c[0])->accelerator, u'k');
        memSubPoolDestroy(r->context, pool);
    }
}

}  // namespace
