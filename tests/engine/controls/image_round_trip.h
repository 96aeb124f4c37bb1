/*
 * Gives control tests a base class with one template method that wraps a record in a one-pointer
 * block, stores it, reads the bytes back and writes the copy through the caller's gob class. The
 * layout and the gob class both have to fit the kind of record passed in.
 */
#pragma once
// Writes one control record into a compiled image in the given byte order
// and reads it back: the written clause of the copy, for comparison with
// the original's.

#include <string>
#include <vector>

#include "controls_fixture.h"
#include "engine/base/report_record.h"
#include "engine/expr/expr_blocks.h"
#include "engine/image/swizzle_in.h"
#include "engine/image/swizzle_out.h"

namespace controls_fixture {

struct OneControl {
    RFObjectRecord* record;
};

class ImageTest : public ControlsTest {
protected:
    template <typename Gob>
    static std::u16string writtenAfterImage(
        RFReportRecord* r, const StoredLayout& control, RFObjectRecord* record, StoredOrder order)
    {
        OneControl one = {record};
        const StoredField fields[] = {VX_STORED_BLOCK(OneControl, record, 0, control)};
        const StoredLayout layout = {"one", 4, sizeof(OneControl), fields, 1};
        RFSwizzleOut out(&rfImageExprNodes(), order);
        out.recordBlock(layout, &one);
        std::vector<uint8_t> image;
        std::string why;
        EXPECT_TRUE(out.finish(&image, &why)) << why;
        RFSwizzleIn in(&rfImageExprNodes());
        // A fatal gtest assertion needs a function that returns void, so a failure comes back as
        // text that matches no clause and fails the caller's comparison.
        if (!in.open(image.data(), image.size(), &why))
            return u"open failed";
        void* root = nullptr;
        MemSubPool* pool = nullptr;
        if (!in.read(layout, 1, r->context, &root, &pool, &why))
            return u"read failed";
        RFObjectRecord* back = static_cast<OneControl*>(root)->record;
        // Taken from the original, so the band is not part of what the round trip proves.
        back->band = record->band;
        Gob copy(back);
        std::u16string text = written(r, &copy);
        // The text is a string of its own and outlives the pool.
        memSubPoolDestroy(r->context, pool);
        return text;
    }
};

}  // namespace controls_fixture
