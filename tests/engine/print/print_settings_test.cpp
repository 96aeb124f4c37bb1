// The print job's settings: the page range text, the margins in printer
// pixels, the page count, panels and copy passes of a job, and the printer
// DC a report's print settings make.

#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "engine/base/print_state.h"
#include "engine/base/report_record.h"
#include "engine/print/page_range.h"
#include "engine/print/print_margins.h"
#include "engine/print/print_plan.h"
#include "engine/print/printer_context.h"
#include "platform/gdi/gdi.h"
#include "platform/print/printers.h"
#include "tests/engine/model/model_fixture.h"
#include "tests/support/print_settings.h"

namespace {

using model_fixture::ReportTest;

class PrintSettingsTest : public ReportTest {
protected:
    // A report in thousandths of an inch with the given print settings.
    RFReportRecord* report(const std::u16string& print)
    {
        return compile(u"release 11;\r\nreportflow(units=2 " + print +
            u")\r\ntable(column=(type=char(10) name=a dbname=\"a\"))\r\n");
    }

    PrintSettings settings_{"vx-print-settings"};
};

TEST_F(PrintSettingsTest, PageRangeText)
{
    RFReportRecord* r = report(u"");
    ASSERT_NE(r, nullptr);
    struct Case {
        const char16_t* text;
        std::vector<int32_t> in, out;
    };
    const Case cases[] = {
        {u"", {1, 2, 1000}, {}},
        {u"2,5,8-10", {2, 5, 8, 9, 10}, {1, 3, 4, 6, 7, 11}},
        {u"3-3", {3}, {2, 4}},
        // A reversed pair holds no page; the entries around it stay.
        {u"10-8,1", {1}, {8, 9, 10}},
        {u"0", {}, {0 + 1}},
        // A leading minus is no number: nothing is read, every page prints.
        {u"-3", {1, 3, 7}, {}},
        // Reading stops at what is no number; the entries before stay.
        {u"1,x,3", {1}, {2, 3}},
        {u"4,5-", {4}, {5}},
        // A pair not followed by a comma or the end is dropped.
        {u"1,2-3 4", {1}, {2, 3, 4}},
        // A number too large counts as the largest page.
        {u"7-99999999999999", {7, 100000, 2147483647}, {6}},
        {u"99999999999999", {2147483647}, {1}},
    };
    for (const Case& c : cases) {
        RFPageRange range;
        ASSERT_TRUE(range.Parse(r, c.text));
        for (int32_t page : c.in)
            EXPECT_TRUE(range.Contains(page)) << model_fixture::narrow(c.text) << " " << page;
        for (int32_t page : c.out)
            EXPECT_FALSE(range.Contains(page)) << model_fixture::narrow(c.text) << " " << page;
    }
}

TEST_F(PrintSettingsTest, PageRangeOfManyItemsIsQuick)
{
    RFReportRecord* r = report(u"");
    ASSERT_NE(r, nullptr);
    std::u16string text;
    for (int i = 100000; i >= 1; --i) {
        std::string item = std::to_string(i * 2) + (i % 3 == 0 ? "-" + std::to_string(i * 2) : "");
        text += std::u16string(item.begin(), item.end()) + (i > 1 ? u"," : u"");
    }
    const auto start = std::chrono::steady_clock::now();
    RFPageRange range;
    ASSERT_TRUE(range.Parse(r, text.c_str()));
    EXPECT_EQ(range.Count(), 100000);
    int32_t found = 0;
    for (int32_t page = 1; page <= 200001; ++page)
        found += range.Contains(page);
    EXPECT_EQ(found, 100000);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST_F(PrintSettingsTest, MarginsInPrinterPixels)
{
    // The PDF printer: Letter at 600 dpi (5100 x 6600), no unprintable border;
    // the PostScript printer has a quarter inch (150 pixels) on every side.
    struct Case {
        const char16_t* printer;
        const char16_t* margins;
        int16_t left, top, right, bottom;
    };
    const Case cases[] = {
        {u"PDF Writer",
            u"print.margin.left=500 print.margin.right=1000 print.margin.top=250 "
            u"print.margin.bottom=0",
            300, 150, 600, 0},
        // A negative right margin is the printable width from the left margin:
        // 5100 - 300 - 3600 = 1200.
        {u"PDF Writer", u"print.margin.left=500 print.margin.right=-6000", 300, 0, 1200, 0},
        {u"PDF Writer", u"print.margin.top=1000 print.margin.bottom=-10000", 0, 600, 0, 0},
        // Margins that together reach across the page are both 0.
        {u"PDF Writer", u"print.margin.left=5000 print.margin.right=4000", 0, 0, 0, 0},
        {u"PDF Writer", u"print.margin.top=6000 print.margin.bottom=6000", 0, 0, 0, 0},
        // The device's border is taken off, never below 0.
        {u"PostScript Writer",
            u"print.margin.left=500 print.margin.right=100 print.margin.top=250 "
            u"print.margin.bottom=1000",
            150, 0, 0, 450},
    };
    for (const Case& c : cases) {
        RFReportRecord* r =
            report(std::u16string(u"print.printername=\"") + c.printer + u"\" " + c.margins);
        ASSERT_NE(r, nullptr) << model_fixture::narrow(error);
        HDC dc = rfCreatePrinterDC(r, 0);
        ASSERT_NE(dc, nullptr);
        const RFPixelMargins m =
            rfComputePrintMargins(r, dc, GetDeviceCaps(dc, VERTRES), GetDeviceCaps(dc, HORZRES));
        EXPECT_EQ(m.left, c.left) << model_fixture::narrow(c.margins);
        EXPECT_EQ(m.top, c.top) << model_fixture::narrow(c.margins);
        EXPECT_EQ(m.right, c.right) << model_fixture::narrow(c.margins);
        EXPECT_EQ(m.bottom, c.bottom) << model_fixture::narrow(c.margins);
        DeleteDC(dc);
    }
}

TEST_F(PrintSettingsTest, PageCountOfAJob)
{
    struct Case {
        const char* name;
        RFPageCountInputs in;
        int32_t pages, step;
    };
    auto inputs = [](int32_t area, int64_t bottom, int32_t height, int32_t rows) {
        RFPageCountInputs in;
        in.detailArea = area;
        in.rowsBottom = bottom;
        in.detailHeight = height;
        in.rows = rows;
        return in;
    };
    Case cases[] = {
        {"no rows", inputs(1000, 0, 50, 0), 1, 1000},
        {"one page", inputs(1000, 900, 50, 18), 1, 1000},
        {"two pages", inputs(1000, 1001, 50, 21), 2, 1000},
        {"no detail area", inputs(0, 5000, 50, 100), 1, 0},
        {"rows taller than a page", inputs(1000, 9000, 3000, 3), 3, 1000},
    };
    cases[4].in.rowsBottom = 9000;
    for (const Case& c : cases) {
        const RFPageCount count = rfPrintPageCount(c.in);
        EXPECT_EQ(count.pages, c.pages) << c.name;
        EXPECT_EQ(count.step, c.step) << c.name;
    }

    // The summary band adds its height; groups add their trailers and count
    // whole pages of what they hold.
    RFPageCountInputs summary = inputs(1000, 950, 50, 19);
    summary.summaryHeight = 100;
    EXPECT_EQ(rfPrintPageCount(summary).pages, 2);
    RFPageCountInputs groups = inputs(1000, 1500, 50, 30);
    groups.groups = true;
    groups.trailersHeight = 100;
    EXPECT_EQ(rfPrintPageCount(groups).pages, 2);

    // Newspaper columns put several pages of rows on one sheet.
    RFPageCountInputs columns = inputs(1000, 4500, 50, 90);
    columns.columns = 2;
    const RFPageCount paged = rfPrintPageCount(columns);
    EXPECT_EQ(paged.pages, 3);
    EXPECT_EQ(paged.step, 2000);

    // A label report with labels taller than a page takes the page table.
    RFPageCountInputs labels = inputs(1000, 6000, 2000, 3);
    labels.label = true;
    labels.pageEntries = 4;
    EXPECT_EQ(rfPrintPageCount(labels).pages, 4);

    // Heights near the ends of the range neither overflow nor loop.
    RFPageCountInputs huge = inputs(1, INT64_MAX / 4, 1, INT32_MAX);
    EXPECT_EQ(rfPrintPageCount(huge).pages, INT32_MAX);
}

TEST_F(PrintSettingsTest, PanelsAndCopyPasses)
{
    EXPECT_EQ(rfPrintPanels(true, 1, 0, 9000, 1000).width, 1);
    EXPECT_EQ(rfPrintPanels(true, 1, 0, 9000, 1000).total, 0);
    const RFPanels wide = rfPrintPanels(false, 1, 0, 2500, 1000);
    EXPECT_EQ(wide.width, 1000);
    EXPECT_EQ(wide.total, 3000);
    const RFPanels columns = rfPrintPanels(false, 3, 800, 2500, 1000);
    EXPECT_EQ(columns.width, 800);
    EXPECT_EQ(columns.total, 800);

    struct Case {
        int32_t copies;
        bool collate, printerMakes;
        int32_t passes, copyNumber;
    };
    const Case cases[] = {
        {1, false, false, 1, 1},
        {3, false, true, 1, 3},  // one pass, the printer makes three
        {3, true, true, 3, 1},   // collated: a pass per copy
        {3, false, false, 3, 1},
        {0, false, false, 1, 1},
    };
    for (const Case& c : cases) {
        const RFCopyPasses p = rfPrintCopyPasses(c.copies, c.collate, c.printerMakes);
        EXPECT_EQ(p.passes, c.passes) << c.copies << c.collate << c.printerMakes;
        EXPECT_EQ(p.singleCopyNumber, c.copyNumber) << c.copies << c.collate << c.printerMakes;
    }
}

TEST_F(PrintSettingsTest, PrinterDcOfTheSettings)
{
    // The default printer, its names kept as the printer in use.
    RFReportRecord* plain = report(u"");
    ASSERT_NE(plain, nullptr);
    HDC dc = rfCreatePrinterDC(plain, 0);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 600);
    ASSERT_NE(plain->print, nullptr);
    EXPECT_EQ(std::u16string(plain->print->device), u"PDF Writer");
    DeleteDC(dc);

    // Landscape A4 at draft quality.
    RFReportRecord* a4 = report(u"print.orientation=1 print.paper.size=9 print.quality=4");
    ASSERT_NE(a4, nullptr);
    dc = rfCreatePrinterDC(a4, 0);
    ASSERT_NE(dc, nullptr);
    EXPECT_GT(GetDeviceCaps(dc, PHYSICALWIDTH), GetDeviceCaps(dc, PHYSICALHEIGHT));
    EXPECT_LT(GetDeviceCaps(dc, LOGPIXELSX), 600);
    DeleteDC(dc);

    // Uncollated copies the printer makes itself.
    RFReportRecord* copies = report(u"print.copies=3 print.collate=no");
    ASSERT_NE(copies, nullptr);
    dc = rfCreatePrinterDC(copies, 0);
    ASSERT_NE(dc, nullptr);
    EXPECT_TRUE(copies->printFlags & RF_PRINT_DRIVER_COPIES);
    DeleteDC(dc);

    // A printer that is not installed: none, unless the default may stand in.
    RFReportRecord* missing = report(u"print.printername=\"Nowhere\"");
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(rfCreatePrinterDC(missing, 0), nullptr);
    RFReportRecord* fallback =
        report(u"print.printername=\"Nowhere\" print.canusedefaultprinter=yes");
    ASSERT_NE(fallback, nullptr);
    dc = rfCreatePrinterDC(fallback, 0);
    EXPECT_NE(dc, nullptr);
    DeleteDC(dc);
}

TEST_F(PrintSettingsTest, OutputFileOfAnUntrustedReportStaysInTheOutputFolder)
{
    RFReportRecord* r = report(u"print.filename=\"/tmp/elsewhere/../out.pdf\"");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(rfPrintOutputFile(r), u"/tmp/elsewhere/../out.pdf");
    r->trusted = 0;
    const std::u16string confined = rfPrintOutputFile(r);
    const std::string folder = settings_.native("printed");
    EXPECT_EQ(confined, std::u16string(folder.begin(), folder.end()) + u"/out.pdf");
    r->printFileName[0] = 0;
    EXPECT_EQ(rfPrintOutputFile(r), u"");
}

}  // namespace
