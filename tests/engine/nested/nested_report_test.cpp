// The nested-report handle on a parent made ready without a window: the
// layout makes one child for the report control and an instance per parent
// row; opening swaps a row's rows into the child, opens of the same row
// nest, another row is refused while the child is active, rows changed
// through the child stay with their row, and the names under which a
// child's rows are stored follow the parent rows and the control's number.

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/api/child_reports.h"
#include "engine/api/report_requests.h"
#include "engine/base/control_record.h"
#include "engine/data/table_rows.h"
#include "engine/files/report_file_loaders.h"
#include "engine/layout/report_layout.h"
#include "engine/model/report_object.h"
#include "engine/nested/nested_report.h"
#include "engine/nested/nested_store.h"
#include "platform/base/utf.h"
#include "platform/com/storage.h"
#include "tests/engine/model/model_fixture.h"
#include "tests/support/scratch_directory.h"

namespace {

const char kChild[] = R"(release 11;
reportflow(units=1)
header(height=20)
detail(height=18)
table(column=(type=char(30) name=item dbname="item"))
column(band=detail id=1 x="4" y="1" width="150" height="16")
data("Lamps", "Chairs", "Tables",)
)";

class NestedReportHandleTest : public model_fixture::ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        const std::string child = scratch.native("lines.rfs");
        std::ofstream(child) << kChild;
        parent =
            compileReady(u"release 11;\n"
                         u"reportflow(units=1)\n"
                         u"detail(height=40 height.autosize=yes)\n"
                         u"table(column=(type=char(30) name=customer dbname=\"customer\"))\n"
                         u"column(band=detail id=1 x=\"10\" y=\"4\" width=\"200\" height=\"16\")\n"
                         u"report(band=detail name=lines x=\"30\" y=\"24\" width=\"240\" "
                         u"height=\"16\" height.autosize=yes dataobject=\"" +
                utf8ToUtf16(child) +
                u"\")\n"
                u"data(\"Ada\", \"Brook\", \"Chen\",)\n");
        ASSERT_NE(parent, nullptr);
        control = parent->object->FindNamed(u"lines")->record;
        ASSERT_EQ(control->type, RF_GOB_REPORT);
    }

    ScratchDirectory scratch{"vx-nested-handle"};
    RFReportRecord* parent = nullptr;
    RFObjectRecord* control = nullptr;
};

TEST_F(NestedReportHandleTest, TheLayoutMakesAnInstancePerRowOfOneChild)
{
    for (int32_t row = 0; row < 3; ++row)
        EXPECT_NE(rfNestedInstanceForRow(parent, control, row), nullptr) << row;
    EXPECT_EQ(rfNestedInstanceForRow(parent, control, -1), nullptr);
    EXPECT_EQ(rfNestedInstanceForRow(parent, control, 3), nullptr);
    RFNestedStore* store = rfNestedStoreOf(parent, false);
    ASSERT_NE(store, nullptr);
    ASSERT_EQ(store->Controls().size(), 1u);
    EXPECT_EQ(store->Controls()[0]->instances.size(), 3u);
    // The laid-out child is swapped out: it holds no rows of its own.
    RFReportRecord* child = store->Controls()[0]->child;
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(rfRowCount(child), 0);
    EXPECT_TRUE(store->Controls()[0]->instances.begin()->second->laidOut);
}

TEST_F(NestedReportHandleTest, OpensOfOneRowNestAndAnotherRowWaits)
{
    RFNestedReport first(false);
    RFReportRecord* child = first.Open(parent, control, 0);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(rfRowCount(child), 3);
    // Another row while the child serves row 0: refused.
    RFNestedReport other(false);
    EXPECT_EQ(other.Open(parent, control, 1), nullptr);
    {
        RFNestedReport again(true);
        EXPECT_EQ(again.Open(parent, control, 0), child);
    }
    // The inner handle's end leaves the outer open.
    EXPECT_EQ(rfRowCount(child), 3);
    first.Close();
    EXPECT_EQ(rfRowCount(child), 0);
    EXPECT_EQ(other.Open(parent, control, 1), child);
    other.Close();
}

TEST_F(NestedReportHandleTest, RowsChangedThroughTheChildStayWithTheirRow)
{
    {
        RFNestedReport handle(true);
        RFReportRecord* child = handle.Open(parent, control, 1);
        ASSERT_NE(child, nullptr);
        ASSERT_GT(child->object->InsertRow(0), 0);
        EXPECT_EQ(rfNestedStoreData(child), 1);
    }
    const int32_t expected[] = {3, 4, 3};
    for (int32_t row = 0; row < 3; ++row) {
        RFNestedReport handle(true);
        RFReportRecord* child = handle.Open(parent, control, row);
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(rfRowCount(child), expected[row]) << row;
    }
    // Not an active child: nothing to store.
    EXPECT_EQ(rfNestedStoreData(parent), 0);
}

TEST_F(NestedReportHandleTest, StorageNamesFollowTheParentRowAndTheControlNumber)
{
    EXPECT_EQ(rfNestedQualifiedName(parent, u"given"), u"given");
    EXPECT_EQ(rfNestedControlPath(parent, u"given"), u"given");
    EXPECT_EQ(rfNestedDepth(parent, 0), 0);
    const struct {
        int32_t row;
        const char16_t* path;
    } cases[] = {{0, u"1"}, {2, u"3"}};
    for (const auto& c : cases) {
        RFNestedReport handle(true);
        RFReportRecord* child = handle.Open(parent, control, c.row);
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(rfNestedQualifiedName(child, u""), c.path);
        EXPECT_EQ(rfNestedControlPath(child, u""), u"1");
        EXPECT_EQ(rfNestedDepth(child, 0), 1);
        EXPECT_EQ(rfNestedRoot(child), parent);
    }
}

TEST_F(NestedReportHandleTest, AReportFileKeepsEachRowsChildRowsAndTheChildsDefinition)
{
    {
        RFNestedReport handle(true);
        RFReportRecord* child = handle.Open(parent, control, 1);
        ASSERT_NE(child, nullptr);
        ASSERT_GT(child->object->InsertRow(0), 0);
        rfNestedStoreData(child);
    }
    const std::u16string path = utf8ToUtf16(scratch.native("orders.rfr"));
    ASSERT_EQ(
        rfSaveReportFile(parent, path.c_str(), RFFileContainer::Compound, RFTextForm::Unicode), 3);
    // One stream per row's child in "neststg", named after the row (from 1),
    // the detail band (1) and the control's number (1).
    {
        IStorage* root = nullptr;
        ASSERT_TRUE(SUCCEEDED(StgOpenStorage(
            path.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &root)));
        IStorage* nested = nullptr;
        ASSERT_TRUE(SUCCEEDED(root->OpenStorage(
            u"neststg", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &nested)));
        for (const char16_t* name : {u"datanest_1_1_1", u"datanest_2_1_1", u"datanest_3_1_1"}) {
            IStream* stream = nullptr;
            EXPECT_TRUE(SUCCEEDED(
                nested->OpenStream(name, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream)))
                << utf16ToUtf8(name);
            if (stream)
                stream->Release();
        }
        nested->Release();
        root->Release();
    }
    // Read back without the child's file: its definition comes from the
    // report file, and each row gets its own rows again.
    std::filesystem::remove(scratch.native("lines.rfs"));
    std::u16string why;
    RFReportRecord* loaded = rfLoadReportFile(path.c_str(), nullptr, true, &why);
    ASSERT_NE(loaded, nullptr) << utf16ToUtf8(why);
    reports.push_back(loaded);
    RFWindowlessSetup setup{loaded, nullptr};
    ASSERT_TRUE(rfPrepareWindowless(&setup));
    ASSERT_EQ(rfLoadRowsFromFile(loaded, path.c_str()), 0);
    // Shown, the report lays its rows out, which makes the instances.
    rfRelayoutReport(loaded);
    RFObjectRecord* lines = loaded->object->FindNamed(u"lines")->record;
    const int32_t expected[] = {3, 4, 3};
    for (int32_t row = 0; row < 3; ++row) {
        RFNestedReport handle(true);
        RFReportRecord* child = handle.Open(loaded, lines, row);
        ASSERT_NE(child, nullptr) << row;
        EXPECT_EQ(rfRowCount(child), expected[row]) << row;
    }
}

// The host's file-name callback of the parent answers the child's requests.
int32_t resolveUnderHost(intptr_t, void* name, WCHAR* buffer, int32_t length, intptr_t, intptr_t)
{
    const std::u16string answer = u"/host/" + std::u16string(static_cast<const WCHAR*>(name));
    if (static_cast<int32_t>(answer.size()) >= length)
        return 0;
    std::copy(answer.begin(), answer.end(), buffer);
    return 1;
}

TEST_F(NestedReportHandleTest, AChildAsksItsParentsHostToResolveFileNames)
{
    // A second parent, given the callback before its layout makes the child.
    const std::string child = scratch.native("lines.rfs");
    RFReportRecord* hosted =
        compile(u"release 11;\nreportflow(units=1)\n"
                u"detail(height=40 height.autosize=yes)\n"
                u"table(column=(type=char(30) name=c dbname=\"c\"))\n"
                u"report(band=detail name=lines x=\"30\" y=\"24\" width=\"240\" "
                u"height=\"16\" height.autosize=yes dataobject=\"" +
            utf8ToUtf16(child) + u"\")\ndata(\"Ada\",)\n");
    ASSERT_NE(hosted, nullptr);
    hosted->hostCallbackA = reinterpret_cast<void*>(&resolveUnderHost);
    RFWindowlessSetup setup{hosted, nullptr};
    ASSERT_TRUE(rfPrepareWindowless(&setup));
    RFReportRecord* made = rfCtlNestedReportOf(hosted, u"lines");
    ASSERT_NE(made, nullptr);
    WCHAR resolved[64] = {};
    EXPECT_EQ(made->object->ResolveFileName(u"logo.bmp", resolved, 64, 0, 0), 1);
    EXPECT_EQ(std::u16string(resolved), u"/host/logo.bmp");
}

}  // namespace
