#include <string>
#include <vector>

#include "controls_fixture.h"
#include "engine/controls/compute_gob.h"
#include "engine/controls/control_layouts.h"
#include "engine/controls/text_gob.h"
#include "engine/storage/expr_blocks.h"
#include "engine/storage/swizzle_in.h"
#include "engine/storage/swizzle_out.h"

namespace {

using controls_fixture::narrow;

// Two controls in one image, held by a test root record.
struct Pair {
    RFTextRecord* a;
    RFTextRecord* b;
};
const StoredField kPairFields[] = {
    VX_STORED_BLOCK(Pair, a, 0, kRFTextLayout),
    VX_STORED_BLOCK(Pair, b, 4, kRFTextLayout),
};
const StoredLayout kPair = {"pair", 8, sizeof(Pair), kPairFields, 2};

class ControlImageTest : public controls_fixture::ControlsTest {
protected:
    // The clause a text record writes, without its band.
    std::u16string written(RFReportRecord* r, RFTextRecord* record)
    {
        RFTextGob gob(&record->head);
        RFParseContext ctx;
        rfContextInit(&ctx, RFContextKind::Write, r->context, nullptr, nullptr, r);
        gob.WriteSyntax(&ctx);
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
    ASSERT_EQ(pair.a->font, pair.b->font);

    for (StoredOrder order : {StoredOrder::Little, StoredOrder::Big}) {
        // The image of the pair holds only the two records.
        controls_fixture::LoneRecord loneA(&pair.a->head), loneB(&pair.b->head);
        RFSwizzleOut out(&rfImageExprNodes(), order);
        out.recordBlock(kPair, &pair);
        std::vector<uint8_t> image;
        std::string why;
        ASSERT_TRUE(out.finish(&image, &why)) << why;

        RFSwizzleIn in(&rfImageExprNodes());
        ASSERT_TRUE(in.open(image.data(), image.size(), &why)) << why;
        uint32_t fontBlocks = 0;
        for (uint32_t n = 1; n <= in.blockCount(); ++n) {
            uint32_t size = 0;
            in.address(n, &size);
            fontBlocks += size == kRFFontBlockLayout.storedSize;
        }
        EXPECT_EQ(fontBlocks, 1u);

        void* root = nullptr;
        MemSubPool* pool = nullptr;
        ASSERT_TRUE(in.read(kPair, 1, r->context, &root, &pool, &why)) << why;
        auto* back = static_cast<Pair*>(root);
        EXPECT_EQ(back->a->font, back->b->font);
        EXPECT_EQ(back->a->head.next, nullptr);
        EXPECT_EQ(back->a->head.state, nullptr);
        EXPECT_EQ(back->a->font->realized, nullptr);
        back->a->head.band = back->b->head.band = loneA.band();
        pair.a->head.band = pair.b->head.band = loneA.band();
        EXPECT_EQ(written(r, back->a), written(r, pair.a)) << int(order);
        EXPECT_EQ(written(r, back->b), written(r, pair.b)) << int(order);
        memSubPoolDestroy(r->context, pool);
    }
}

}  // namespace

namespace {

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
    const StoredField fields[] = {
        VX_STORED_BLOCK(Two, compute, 0, kRFComputeLayout),
        VX_STORED_BLOCK(Two, crosstab, 4, kRFCrosstabLayout),
    };
    const StoredLayout layout = {"two", 8, sizeof(Two), fields, 2};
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
        controls_fixture::LoneRecord loneCompute(two.compute), loneCrosstab(two.crosstab);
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
        back->compute->band = two.compute->band = loneCompute.band();
        back->crosstab->band = two.crosstab->band = loneCrosstab.band();
        EXPECT_EQ(write(back->compute), write(two.compute)) << int(order);
        EXPECT_EQ(write(back->crosstab), write(two.crosstab)) << int(order);
        EXPECT_EQ(rfGobRecordAs<RFComputeRecord>(back->compute)->serial, 1);
        memSubPoolDestroy(r->context, pool);
    }
}

}  // namespace
