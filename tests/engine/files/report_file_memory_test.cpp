// Report files in memory: a report saved as an image and built again from
// it, with the relation to the report it replaces.

#include <gtest/gtest.h>

#include "engine/files/report_file_memory.h"
#include "tests/engine/files/report_file_fixture.h"

using namespace report_file_fixture;

namespace {

// Builds a report from an image, makes it ready and loads the image's rows
// into it, as the window-less rendering does.
RFReportRecord* rebuild(RFReportRecord* old, const uint8_t* bytes, int32_t length, int32_t* kind)
{
    IStorage* storage = nullptr;
    RFReportRecord* fresh = nullptr;
    *kind = rfLoadRfrFromMemory(old, bytes, length, nullptr, true, &storage, &fresh);
    if (*kind < 0)
        return nullptr;
    EXPECT_NE(storage, nullptr);
    RFWindowlessSetup setup{fresh, nullptr};
    rfPrepareWindowless(&setup);
    EXPECT_EQ(rfLoadDataFromStorage(storage, fresh, true), RF_FILE_OK);
    return fresh;
}

TEST(ReportFileMemory, ImageRoundTripKeepsDefinitionRowsAndHeaders)
{
    Report report(compileReady());
    spreadRows(report.r);
    report.r->windowlessWidth = 321;
    report.r->vScrollPosition = 7;
    uint8_t* bytes = nullptr;
    int32_t saved = 0;
    // Through the report object, as its callers save.
    const int32_t length = report.r->object->SaveRfrToMemory(&bytes, &saved);
    ASSERT_GT(length, 0);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(saved, 2);  // the primary rows
    // The portable format's image: the signature's length first, the end
    // marker last.
    EXPECT_EQ(bytes[0], 130);
    EXPECT_EQ(bytes[length - 4], 0x7E);
    EXPECT_EQ(bytes[length - 1], 0xE1);

    int32_t kind = 0;
    Report alone(rebuild(nullptr, bytes, length, &kind));
    ASSERT_NE(alone.r, nullptr);
    EXPECT_EQ(kind, RF_MEMORY_NEW);
    expectSameRows(report.r, alone.r, true);
    EXPECT_EQ(alone.r->windowlessWidth, 0);

    Report same(rebuild(report.r, bytes, length, &kind));
    ASSERT_NE(same.r, nullptr);
    EXPECT_EQ(kind, RF_MEMORY_SAME_LAYOUT);
    EXPECT_EQ(same.r->windowlessWidth, 321);
    EXPECT_EQ(same.r->vScrollPosition, 7);
    expectSameRows(report.r, same.r, true);
    // The report built before keeps its storage until replaced through it.
    Report again(rebuild(same.r, bytes, length, &kind));
    EXPECT_EQ(kind, RF_MEMORY_SAME_LAYOUT);
    report.r->object->FreeMemory(bytes);
}

TEST(ReportFileMemory, OtherColumnsOrStyleAndDamagedImages)
{
    Report report(compileReady());
    uint8_t* bytes = nullptr;
    int32_t saved = 0;
    const int32_t length = rfSaveRfrToMemory(report.r, &bytes, &saved);
    ASSERT_GT(length, 0);

    Report other(compileReady(
        u"release 11;\ndetail(height=20)\ntable(column=(type=long name=a dbname=\"a\"))\n"));
    other.r->windowlessWidth = 99;
    int32_t kind = 0;
    Report fresh(rebuild(other.r, bytes, length, &kind));
    ASSERT_NE(fresh.r, nullptr);
    EXPECT_EQ(kind, RF_MEMORY_OTHER_LAYOUT);
    EXPECT_EQ(fresh.r->windowlessWidth, 0);

    // Cut images, a zero length and no bytes give -1 and no report.
    IStorage* storage = nullptr;
    RFReportRecord* none = nullptr;
    for (int32_t cut : {0, 4, length / 2, length - 1}) {
        EXPECT_EQ(rfLoadRfrFromMemory(nullptr, bytes, cut, nullptr, true, &storage, &none), -1)
            << cut;
        EXPECT_EQ(none, nullptr);
        EXPECT_EQ(storage, nullptr);
    }
    EXPECT_EQ(rfLoadRfrFromMemory(nullptr, nullptr, length, nullptr, true, &storage, &none), -1);
    memFree(report.r->context, bytes);

    // Without a report there is nothing to save.
    EXPECT_EQ(rfSaveRfrToMemory(nullptr, &bytes, &saved), -1);
    EXPECT_EQ(bytes, nullptr);
}

}  // namespace
