// Services over a report: the walk over its controls, whole-file blocks and
// compiling with a warning.

#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/base/band_record.h"
#include "engine/base/control_record.h"
#include "engine/base/value_cell.h"
#include "engine/expr/expr_tree.h"
#include "engine/expr/file_blocks.h"
#include "engine/expr/object_walk.h"
#include "engine/expr/report_expressions.h"
#include "engine/model/group.h"
#include "tests/engine/model/model_fixture.h"

namespace {

// Builds a report by hand from records held in the fixture, with no source to compile. Only the
// memory context, the bands, one group and five controls are filled in, which is all that the walk
// and the file functions are given here.
class ReportServices : public ::testing::Test {
protected:
    MemContext* memory = nullptr;
    RFReportRecord report{};
    RFBandRecord detail{}, header{}, background{}, groupHeader{};
    RFGroupRecord group{};
    std::vector<RFObjectRecord> controls = std::vector<RFObjectRecord>(5);

    void SetUp() override
    {
        memory = memContextCreate(0);
        report.context = memory;
        report.detail = &detail;
        report.header = &header;
        report.background = &background;
        group.header = &groupHeader;
        report.groups = &group;
        // Background: 0; detail: 1 (type 2), 2 (type 1); header: 3; group header: 4.
        place(background, {0});
        place(detail, {1, 2});
        place(header, {3});
        place(groupHeader, {4});
        for (int i = 0; i < 5; ++i)
            controls[static_cast<size_t>(i)].type = i == 1 ? 2 : 1;
    }
    void TearDown() override { memContextDestroy(memory); }

    // Links the controls of one band into a list in the order given and sets the band's first and
    // last object. Each control may be placed only once, since its links belong to a single band;
    // the ends of the list rely on the links starting out null.
    void place(RFBandRecord& band, std::initializer_list<int> indexes)
    {
        RFObjectRecord* previous = nullptr;
        for (int i : indexes) {
            RFObjectRecord* c = &controls[static_cast<size_t>(i)];
            c->band = &band;
            c->previous = previous;
            if (previous)
                previous->next = c;
            else
                band.firstObject = c;
            band.lastObject = c;
            previous = c;
        }
    }

    // Runs the walk in either direction and returns the visited controls as a string of their
    // indexes, one digit each.
    std::string order(bool reverse, int32_t type)
    {
        std::vector<int> seen;
        // The visitor has no captures, as it is passed as a plain function, so its state travels
        // through the data pointer. Returning 0 keeps the walk going.
        auto visitor = [](RFReportRecord*, RFObjectRecord* c, void* data) -> int32_t {
            auto* s = static_cast<std::pair<std::vector<int>*, RFObjectRecord*>*>(data);
            // The index is the distance from the start of the array, which works because the
            // controls lie in one vector that does not grow.
            s->first->push_back(static_cast<int>(c - s->second));
            return 0;
        };
        std::pair<std::vector<int>*, RFObjectRecord*> data{&seen, controls.data()};
        if (reverse)
            rfFindObjectReverse(&report, &data, visitor, type);
        else
            rfFindObject(&report, &data, visitor, type);
        std::string out;
        for (int i : seen)
            out += std::to_string(i);
        return out;
    }
};

TEST_F(ReportServices, ControlsAreWalkedBandByBand)
{
    // The bands come as header, detail, group header, background. The reverse walk keeps that
    // order and only turns the controls within a band around, so 1 and 2 swap places.
    EXPECT_EQ(order(false, 0), "31240");
    EXPECT_EQ(order(true, 0), "32140");
    EXPECT_EQ(order(false, 0x102), "1");  // the low byte names the type
    // A nonzero answer ends the walk and makes that control the result. Control 3 in the header is
    // the first of type 1 to be reached.
    auto second = [](RFReportRecord*, RFObjectRecord* c, void*) -> int32_t { return c->type == 1; };
    EXPECT_EQ(rfFindObject(&report, nullptr, second, 0), &controls[3]);
    // A group header gives its group's index from 0, the detail band gives the number of groups,
    // here 1, and a band outside both gives -1.
    EXPECT_EQ(rfObjectGroupLevel(&report, &controls[4]), 0);
    EXPECT_EQ(rfObjectGroupLevel(&report, &controls[2]), 1);
    EXPECT_EQ(rfObjectGroupLevel(&report, &controls[3]), -1);
}

TEST_F(ReportServices, FileBlocksRoundTrip)
{
    char name[] = "/tmp/rf_file_block_XXXXXX";
    // mkstemp fills in the X characters in place and creates the file, so the path can only be
    // copied after this call.
    const int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    close(fd);
    const std::u16string path(name, name + sizeof name - 1);
    // The size includes the two inner zeros and the closing one, 17 bytes in all. A copy that
    // stopped at the first zero would keep only "block".
    const char bytes[] = "block\0with\0zeros";
    EXPECT_TRUE(rfWriteFileBlock(&report, path.c_str(), bytes, sizeof bytes));
    RFFileBlock* block = rfReadFileBlock(&report, path.c_str());
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->length, static_cast<int32_t>(sizeof bytes));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(block->bytes), sizeof bytes),
        std::string(bytes, sizeof bytes));
    // An empty file and a missing file give nothing.
    EXPECT_TRUE(rfWriteFileBlock(&report, path.c_str(), nullptr, 0));
    EXPECT_EQ(rfReadFileBlock(&report, path.c_str()), nullptr);
    std::remove(name);
    EXPECT_EQ(rfReadFileBlock(&report, path.c_str()), nullptr);
}

class CompileWarning : public model_fixture::ReportTest { };

TEST_F(CompileWarning, CompilesAndKeepsQuietWhenAsked)
{
    RFReportRecord* r = compile(model_fixture::kMinimal);
    ASSERT_NE(r, nullptr);
    // Warnings are asked for below, and this flag keeps the failing compile from opening a message
    // box.
    r->stateB |= RF_B_NO_MESSAGE_BOXES;
    RFValueCell* cell = rfExprCompileOrWarn(r, u"len(a) + 1", RFK_CELL_ANY, true);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->kind, RFK_CELL_REAL);
    rfExprFree(r->context, cell);
    EXPECT_EQ(rfExprCompileOrWarn(r, u"len(", RFK_CELL_ANY, true), nullptr);
    // The text before the tab is the default value and the text after it the expression, so one
    // string fills both parts of the cell.
    cell = rfExprCompileOrWarn(r, u"5\tlen(a)", RFK_CELL_LONG, false);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->longDefault, 5);
    rfExprFree(r->context, cell);
}

}  // namespace
