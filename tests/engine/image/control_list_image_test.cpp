// The lists of controls of a report's bands in an image: each control of
// its own kind's layout, linked back to the previous one (the band that holds the list gives it its
// band), one font block for the controls that share it; lists linked out of place are refused.

#include <cstring>
#include <string>
#include <vector>

#include "engine/base/band_record.h"
#include "engine/base/table_record.h"
#include "engine/controls/compute_gob.h"
#include "engine/controls/control_layouts.h"
#include "engine/controls/text_gob.h"
#include "tests/engine/image/image_fixture.h"

namespace {

using model_fixture::narrow;

#define LOOK                                                                                       \
    u"alignment=\"0\" border=\"0\" color=\"0\" x=\"10\" y=\"2\" height=\"16\" width=\"90\" "       \
    u"font.face=\"Arial\" font.height=\"-10\" font.weight=\"400\" background.mode=\"1\" "          \
    u"background.color=\"536870912\""

const char16_t kControls[] =
    u"release 11;\nreportflow(units=1)\nheader(height=30)\ndetail(height=20)\n"
    u"table(column=(type=number name=a dbname=\"a\"))\n"
    u"text(band=detail name=t1 text=\"One\" " LOOK u")\n"
    u"compute(band=detail name=c1 expression=\"a + 2\" format=\"0.00\" " LOOK u")\n"
    u"text(band=detail name=t2 text=\"Two\" " LOOK u")\n"
    u"rectangle(band=header name=r1 x=\"1\" y=\"1\" height=\"10\" width=\"10\" brush.hatch=\"6\" "
    u"brush.color=\"0\" pen.style=\"0\" pen.width=\"1\" pen.color=\"0\" background.mode=\"2\" "
    u"background.color=\"0\")\n";

class ControlListImage : public image_fixture::ImageTest { };

using image_fixture::Block;
using image_fixture::word;

// The control records of an image: blocks of a control's size whose type
// code at 32 is a control's.  The report holds no picture, whose type code
// 0 any block with a zero word there would also show.
std::vector<Block> controlsOf(const std::vector<uint8_t>& bytes)
{
    return image_fixture::blocksOf(bytes, [](const uint8_t* at, uint32_t size) {
        const StoredLayout* layout =
            size >= 34 && at[33] == 0 && at[32] != RF_GOB_BITMAP ? rfGobLayout(at[32]) : nullptr;
        return layout && layout->storedSize == size && at != nullptr;
    });
}

}  // namespace

TEST_F(ControlListImage, ControlsOfSeveralKindsReadBackAsTheirBandsLists)
{
    RFReportRecord* r = compile(kControls);
    ASSERT_NE(r, nullptr) << narrow(error);
    const std::u16string source = describe(r, u"reportflow.syntax");
    for (StoredOrder order : {StoredOrder::Little, StoredOrder::Big}) {
        std::string why;
        RFReportRecord* back = read(image(r, order), &why);
        ASSERT_NE(back, nullptr) << why;
        EXPECT_EQ(describe(back, u"reportflow.syntax"), source);
        // What binding made is not stored but made again on reading.
        EXPECT_EQ(back->table->dependencies != nullptr, r->table->dependencies != nullptr);
        EXPECT_EQ(back->table->expressions != nullptr, r->table->expressions != nullptr);
        const int16_t types[] = {RF_GOB_TEXT, RF_GOB_COMPUTE, RF_GOB_TEXT};
        RFObjectRecord* previous = nullptr;
        int i = 0;
        for (RFObjectRecord* gob = back->detail->firstObject; gob; gob = gob->next, ++i) {
            ASSERT_LT(i, 3);
            EXPECT_EQ(gob->type, types[i]);
            EXPECT_EQ(gob->band, back->detail);
            EXPECT_EQ(gob->previous, previous);
            previous = gob;
        }
        EXPECT_EQ(i, 3);
        EXPECT_EQ(back->detail->lastObject, previous);
        ASSERT_NE(back->header->firstObject, nullptr);
        EXPECT_EQ(back->header->firstObject->band, back->header);
        // The detail's controls share one font block again, marked shared.
        auto* t1 = rfGobRecordAs<RFTextRecord>(back->detail->firstObject);
        auto* c1 = rfGobRecordAs<RFComputeRecord>(back->detail->firstObject->next);
        EXPECT_EQ(t1->font, c1->font);
        EXPECT_EQ(t1->font->shared, 1);
        EXPECT_EQ(describe(back, u"t2.text c1.expression"), u"Two\na + 2");
    }
}

TEST_F(ControlListImage, ListsLinkedOutOfPlaceAreRefused)
{
    RFReportRecord* r = compile(kControls);
    ASSERT_NE(r, nullptr) << narrow(error);
    const std::vector<uint8_t> good = image(r, StoredOrder::Little);
    const std::vector<Block> controls = controlsOf(good);
    ASSERT_EQ(controls.size(), 4u);
    // The header's rectangle, and the detail's t1, c1 and t2 (t2 is the
    // one whose previous control is c1).
    auto find = [&](int16_t type, bool first) {
        for (const Block& c : controls) {
            if (good[c.at + 32] == type && (word(good, c.at + 4) == 0) == first)
                return c;
        }
        ADD_FAILURE() << "no control of type " << type;
        return Block{};
    };
    const Block shape = find(RF_GOB_RECTANGLE, true), t1 = find(RF_GOB_TEXT, true),
                c1 = find(RF_GOB_COMPUTE, false), t2 = find(RF_GOB_TEXT, false);
    const auto edited = [&](size_t at, uint32_t value, size_t width = 4) {
        return image_fixture::edited(good, at, value, width);
    };
    const struct {
        std::vector<uint8_t> bytes;
        const char* error;
    } cases[] = {
        // A control of no known kind.
        {edited(c1.at + 32, RF_GOB_KINDS, 2), "no control of a known kind"},
        // Previous links that do not mirror the next links.
        {edited(t2.at + 4, t1.number), "band record cannot be set up"},
        {edited(t1.at + 4, t2.number), "band record cannot be set up"},
        // A control linking back to a block outside the image.
        {edited(c1.at + 4, 9999), "a link to block"},
        // One control in two bands' lists.
        {edited(shape.at, t2.number), "is held by 2 references"},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_EQ(read(c.bytes, &why), nullptr) << c.error;
        EXPECT_NE(why.find(c.error), std::string::npos) << c.error << "\ngot: " << why;
    }
}
