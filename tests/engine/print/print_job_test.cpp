// The print job on the platform's printers: the documents it writes, read
// back with pdfinfo and pdftotext, and what the host hears of it.

#include <filesystem>
#include <string>
#include <vector>

#include "engine/api/engine_registration.h"
#include "engine/api/report_requests.h"
#include "engine/base/host_events.h"
#include "engine/model/report_object.h"
#include "engine/print/print_abort.h"
#include "engine/print/print_job.h"
#include "engine/print/print_setup.h"
#include "engine/window/report_window.h"
#include "engine/window/report_window_ctrl.h"
#include "platform/gdi/gdi.h"
#include "platform/print/print_dialog.h"
#include "platform/print/printer_dc.h"
#include "platform/settings/profile.h"
#include "platform/ui/dialog.h"
#include "platform/ui/responder.h"
#include "platform/window/cursor.h"
#include "platform/window/input.h"
#include "platform/window/paint.h"
#include "platform/window/window.h"
#include "tests/engine/layout/layout_fixture.h"
#include "tests/support/pdf_oracle.h"
#include "tests/support/print_settings.h"

namespace {

std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// A report of `rows` rows (20 pixels each under a 24-pixel header) whose
// footer says "Page N of M"; `settings` go into the report's clause.
std::u16string pagedReport(int rows, const std::u16string& settings = u"")
{
    std::string data;
    for (int i = 1; i <= rows; ++i)
        data += std::to_string(i) + ", \"Name " + std::to_string(i) + "\", ";
    return u"release 11;\r\nreportflow(units=1 processing=0 " + settings +
        u")\r\nheader(height=24)\r\nsummary(height=0)\r\nfooter(height=24)\r\ndetail(height=20)"
        u"\r\ntable(column=(type=long name=id dbname=\"id\") column=(type=char(40) name=name "
        u"dbname=\"name\"))\r\n"
        u"text(band=header text=\"Title\" x=\"40\" y=\"4\" height=\"16\" width=\"200\" "
        u"name=t font.face=\"Arial\" font.height=\"-10\")\r\n"
        u"column(band=detail id=2 x=\"50\" y=\"2\" height=\"16\" width=\"200\" "
        u"format=\"[general]\" name=name font.face=\"Arial\" font.height=\"-10\")\r\n"
        u"compute(band=footer expression=\"'Page ' + page() + ' of ' + pagecount()\" x=\"40\" "
        u"y=\"4\" height=\"16\" width=\"200\" format=\"[general]\" name=pg font.face=\"Arial\" "
        u"font.height=\"-10\")\r\ndata(" +
        wide(data) + u")\r\n";
}

// What the host heard: every event with its two arguments; a page event
// answers `skip`, and `cancelAt` cancels the job at that page.
class Recorder : public RFHostEvents {
public:
    struct Event {
        int32_t code, first, second;
    };
    int32_t Send(int32_t event, int32_t first, int32_t second) override
    {
        events.push_back({event, first, second});
        if (event == RF_EVENT_PRINT_PAGE && first == cancelAt && report)
            rfCancelPrint(report);
        return event == RF_EVENT_PRINT_PAGE ? skip : 0;
    }
    std::vector<int32_t> pages() const
    {
        std::vector<int32_t> p;
        for (const Event& e : events)
            if (e.code == RF_EVENT_PRINT_PAGE)
                p.push_back(e.first);
        return p;
    }
    std::vector<Event> events;
    int32_t skip = 0;
    int32_t cancelAt = -1;
    RFReportRecord* report = nullptr;
};

class PrintJobTest : public layout_fixture::LayoutTest {
protected:
    // The report printing to `name` in the scratch directory.
    RFReportRecord* report(int rows, const std::string& name, const std::u16string& settings = u"")
    {
        return compile(
            pagedReport(rows, u"print.filename=\"" + wide(file(name)) + u"\" " + settings));
    }
    int32_t print(RFReportRecord* r, Recorder* recorder, HDC target = nullptr)
    {
        recorder->report = r;
        r->object->SetHostEvents(recorder);
        const int32_t result = rfPrintReport(r, 0, target, 0);
        r->object->SetHostEvents(nullptr);
        return result;
    }
    std::string file(const std::string& name) const { return dir_.native(name); }

    PrintSettings dir_{"vx-print-job"};
};

TEST_F(PrintJobTest, PagesInOrderWithTheirFooters)
{
    RFReportRecord* r = report(200, "long.pdf");
    ASSERT_NE(r, nullptr);
    Recorder host;
    ASSERT_EQ(print(r, &host), 0);
    const std::string pdf = file("long.pdf");
    ASSERT_EQ(pdf_oracle::pageCount(pdf), 4);
    EXPECT_EQ(pdf_oracle::pageSize(pdf, 1), "612 x 792");
    for (int page = 1; page <= 4; ++page) {
        const std::string text = pdf_oracle::pageText(pdf, page);
        const std::string first = "Name " + std::to_string((page - 1) * 50 + 1) + "\n";
        const std::string last = "Name " + std::to_string(page * 50) + "\n";
        EXPECT_NE(text.find("Title"), std::string::npos) << page;
        EXPECT_NE(text.find(first), std::string::npos) << page;
        EXPECT_LT(text.find(first), text.find(last)) << page;
        EXPECT_NE(text.find("Page " + std::to_string(page) + " of 4"), std::string::npos) << text;
    }
    ASSERT_FALSE(host.events.empty());
    EXPECT_EQ(host.events.front().code, RF_EVENT_PRINT_START);
    EXPECT_EQ(host.events.front().first, 4);
    EXPECT_EQ(host.events.back().code, RF_EVENT_PRINT_END);
    EXPECT_EQ(host.events.back().first, 4);
    EXPECT_EQ(host.pages(), (std::vector<int32_t>{1, 2, 3, 4}));
    // The report is as it was: not printing, laid out for its own size.
    EXPECT_FALSE(r->stateA & RF_A_PRINTING);
}

TEST_F(PrintJobTest, AReportWithoutRowsPrintsOnePage)
{
    RFReportRecord* r = report(0, "empty.pdf");
    ASSERT_NE(r, nullptr);
    Recorder host;
    ASSERT_EQ(print(r, &host), 0);
    EXPECT_EQ(pdf_oracle::pageCount(file("empty.pdf")), 1);
    EXPECT_NE(pdf_oracle::pageText(file("empty.pdf"), 1).find("Page 1 of 1"), std::string::npos);
}

TEST_F(PrintJobTest, PageRangeAndEvenOrOddPages)
{
    // 500 rows: ten pages.
    struct Case {
        const char16_t* range;
        int include;
        std::vector<int32_t> pages;
    };
    const Case cases[] = {
        {u"2,5,8-10", 0, {2, 5, 8, 9, 10}},
        {u"2,5,8-10", 2, {5, 9}},
        {u"", 1, {2, 4, 6, 8, 10}},
        {u"10-8,3", 0, {3}},
        {u"0,99999999999", 0, {}},
    };
    for (const Case& c : cases) {
        RFReportRecord* r = report(500, "range.pdf",
            u"print.page.range=\"" + std::u16string(c.range) + u"\" print.page.rangeinclude=" +
                wide(std::to_string(c.include)));
        ASSERT_NE(r, nullptr);
        Recorder host;
        ASSERT_EQ(print(r, &host), 0);
        EXPECT_EQ(host.events.front().first, 10);  // the full count all the same
        EXPECT_EQ(host.pages(), c.pages);
        EXPECT_EQ(host.events.back().first, static_cast<int32_t>(c.pages.size()));
        const std::string pdf = file("range.pdf");
        if (c.pages.empty())
            continue;
        ASSERT_EQ(pdf_oracle::pageCount(pdf), static_cast<int>(c.pages.size()));
        for (size_t i = 0; i < c.pages.size(); ++i)
            EXPECT_NE(pdf_oracle::pageText(pdf, static_cast<int>(i) + 1)
                          .find("Page " + std::to_string(c.pages[i]) + " of 10"),
                std::string::npos);
    }
}

TEST_F(PrintJobTest, CopiesWithAndWithoutCollation)
{
    // Uncollated: one pass; the printer makes three of each page.
    RFReportRecord* single = report(100, "copies.pdf", u"print.copies=3 print.collate=no");
    ASSERT_NE(single, nullptr);
    Recorder one;
    ASSERT_EQ(print(single, &one), 0);
    EXPECT_EQ(one.pages(), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(one.events[1].second, 3);
    EXPECT_EQ(pdf_oracle::pageCount(file("copies.pdf")), 6);
    EXPECT_NE(pdf_oracle::pageText(file("copies.pdf"), 3).find("Page 1 of 2"), std::string::npos);

    // Collated: a pass per copy, numbered.
    RFReportRecord* collated = report(100, "collated.pdf", u"print.copies=3 print.collate=yes");
    ASSERT_NE(collated, nullptr);
    Recorder three;
    ASSERT_EQ(print(collated, &three), 0);
    EXPECT_EQ(three.pages(), (std::vector<int32_t>{1, 2, 1, 2, 1, 2}));
    std::vector<int32_t> copies;
    for (const Recorder::Event& e : three.events)
        if (e.code == RF_EVENT_PRINT_PAGE)
            copies.push_back(e.second);
    EXPECT_EQ(copies, (std::vector<int32_t>{1, 1, 2, 2, 3, 3}));
    ASSERT_EQ(pdf_oracle::pageCount(file("collated.pdf")), 6);
    EXPECT_NE(pdf_oracle::pageText(file("collated.pdf"), 3).find("Page 1 of 2"), std::string::npos);
}

TEST_F(PrintJobTest, HostSkipsEveryPageOrCancels)
{
    RFReportRecord* r = report(100, "skipped.pdf");
    ASSERT_NE(r, nullptr);
    Recorder skipper;
    skipper.skip = 1;
    ASSERT_EQ(print(r, &skipper), 0);
    EXPECT_EQ(skipper.events.back().code, RF_EVENT_PRINT_END);
    EXPECT_EQ(skipper.events.back().first, 0);

    // A cancel on the second page: the job answers -1 and leaves no document
    // (an earlier file of the name stays whole).
    RFReportRecord* c = report(200, "cancelled.pdf");
    ASSERT_NE(c, nullptr);
    Recorder canceller;
    canceller.cancelAt = 2;
    EXPECT_EQ(print(c, &canceller), -1);
    EXPECT_FALSE(std::filesystem::exists(file("cancelled.pdf")));
    EXPECT_EQ(canceller.pages(), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(canceller.events.back().code, RF_EVENT_PRINT_END);
    EXPECT_EQ(rfCancelPrint(c), -1);  // nothing runs any more

    // The next job runs again.
    Recorder again;
    EXPECT_EQ(print(c, &again), 0);
    EXPECT_EQ(pdf_oracle::pageCount(file("cancelled.pdf")), 4);
}

TEST_F(PrintJobTest, IntoACallersDc)
{
    // The caller's DC gets the pages but no document of its own: the
    // caller's document holds a page of its own before and after them.
    HDC dc = CreateDCW(nullptr, u"PDF Writer", nullptr, nullptr);
    ASSERT_NE(dc, nullptr);
    const std::u16string out = wide(file("caller.pdf"));
    DOCINFOW info{sizeof(DOCINFOW), u"Caller", out.c_str(), nullptr, 0};
    ASSERT_GT(StartDocW(dc, &info), 0);
    RFReportRecord* r = report(100, "unused.pdf");
    ASSERT_NE(r, nullptr);
    Recorder host;
    EXPECT_EQ(print(r, &host, dc), 0);
    EXPECT_EQ(host.events.back().first, 2);
    EXPECT_FALSE(std::filesystem::exists(file("unused.pdf")));
    ASSERT_GT(EndDoc(dc), 0);
    DeleteDC(dc);
    EXPECT_EQ(pdf_oracle::pageCount(file("caller.pdf")), 2);
    EXPECT_NE(pdf_oracle::pageText(file("caller.pdf"), 2).find("Page 2 of 2"), std::string::npos);
}

TEST_F(PrintJobTest, NoPrinterNoJob)
{
    RFReportRecord* r = compile(pagedReport(10, u"print.printername=\"Nowhere\""));
    ASSERT_NE(r, nullptr);
    Recorder host;
    EXPECT_EQ(print(r, &host), -1);
    EXPECT_TRUE(host.events.empty());
}

// The PostScript printer that the PDF distill prints through shows the wait
// cursor while each page is made, but not for a report that asks for no
// user prompts; the cursor before the job comes back after it.
TEST_F(PrintJobTest, TheDistillPrinterShowsTheWaitCursorWhileEachPageIsMade)
{
    class CursorWatch : public RFHostEvents {
    public:
        int32_t Send(int32_t event, int32_t, int32_t) override
        {
            if (event == RF_EVENT_PRINT_PAGE) {
                ++pages;
                waiting += GetCursor() == LoadCursorW(nullptr, IDC_WAIT) ? 1 : 0;
            }
            return 0;
        }
        int pages = 0, waiting = 0;
    };
    WriteProfileStringW(u"devices", u"PostScript Writer", u"winspool,PS:");
    WriteProfileStringW(u"devices", u"Office Printer", u"winspool,PS:");
    struct Case {
        const char16_t* settings;
        bool waits;  // every page is made under the wait cursor
    };
    const Case cases[] = {
        {u"print.printername=\"PostScript Writer\"", true},
        {u"print.printername=\"PostScript Writer\" nouserprompt=yes", false},
        {u"print.printername=\"Office Printer\"", false},
    };
    const HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
    for (const Case& c : cases) {
        SCOPED_TRACE(
            std::string(c.settings, c.settings + std::char_traits<char16_t>::length(c.settings)));
        RFReportRecord* r = report(100, "distilled.ps", c.settings);
        ASSERT_NE(r, nullptr);
        SetCursor(arrow);
        CursorWatch watch;
        r->object->SetHostEvents(&watch);
        EXPECT_EQ(rfPrintReport(r, 0, nullptr, 0), 0);
        r->object->SetHostEvents(nullptr);
        EXPECT_EQ(watch.pages, 3);  // a PostScript page keeps a border
        EXPECT_EQ(watch.waiting, c.waits ? watch.pages : 0);
        EXPECT_EQ(GetCursor(), arrow);
    }
}

TEST_F(PrintJobTest, DescribeNamesThePrinterInUse)
{
    RFReportRecord* r = compile(pagedReport(1));
    ASSERT_NE(r, nullptr);
    auto describe = [&](const char16_t* request) {
        WCHAR* text = Get_Describe(r, request);
        std::u16string answer = text ? text : u"";
        memFree(r->context, text);
        return answer;
    };
    EXPECT_EQ(describe(u"reportflow.printer"), u"PDF Writer");
    EXPECT_EQ(rfModify(r->object, u"reportflow.print.printername='PostScript Writer'"), nullptr);
    EXPECT_EQ(describe(u"reportflow.print.printername"), u"PostScript Writer");
    EXPECT_EQ(rfModify(r->object, u"reportflow.print.printername='Nowhere'"), nullptr);
    EXPECT_EQ(describe(u"reportflow.printer"), u"?");
}

// The person at the Print dialog: what it showed, and the answer.
class PrintDialogPerson : public vx::ui::Responder {
public:
    vx::ui::PrintDialogAnswer printDialog(const vx::ui::PrintDialogShown& shown) override
    {
        seen = shown;
        ++shows;
        return answer;
    }
    vx::ui::PrintDialogAnswer answer;
    vx::ui::PrintDialogShown seen;
    int shows = 0;
};

class PromptedPrintTest : public PrintJobTest {
protected:
    void SetUp() override
    {
        PrintJobTest::SetUp();
        vx::ui::setResponder(&person);
    }
    void TearDown() override
    {
        vx::ui::setResponder(nullptr);
        PrintJobTest::TearDown();
    }
    std::u16string describe(RFReportRecord* r, const char16_t* request)
    {
        WCHAR* text = Get_Describe(r, request);
        std::u16string answer = text ? text : u"";
        memFree(r->context, text);
        return answer;
    }
    PrintDialogPerson person;
};

TEST_F(PromptedPrintTest, TheChosenPagesPrint)
{
    // 200 rows: four pages of 50.
    RFReportRecord* r = report(200, "chosen.pdf", u"print.copies=2 print.collate=no");
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(rfModify(r->object, u"reportflow.syntax.modified=no"), nullptr);
    person.answer = {true, u"", PD_PAGENUMS, 2, 3, 1, false, false};
    Recorder host;
    host.report = r;
    r->object->SetHostEvents(&host);
    ASSERT_EQ(rfPrintReport(r, 0, nullptr, 1), 0);
    r->object->SetHostEvents(nullptr);
    EXPECT_EQ(person.seen.printer, u"PDF Writer");
    EXPECT_EQ(person.seen.minPage, 1);
    EXPECT_EQ(person.seen.maxPage, 4);
    EXPECT_EQ(person.seen.copies, 2);
    EXPECT_TRUE(person.seen.flags & PD_NOSELECTION);
    const std::string pdf = file("chosen.pdf");
    ASSERT_EQ(pdf_oracle::pageCount(pdf), 2);
    EXPECT_NE(pdf_oracle::pageText(pdf, 1).find("Page 2 of 4"), std::string::npos);
    EXPECT_NE(pdf_oracle::pageText(pdf, 2).find("Page 3 of 4"), std::string::npos);
    EXPECT_EQ(describe(r, u"reportflow.print.page.range"), u"2-3");
    EXPECT_EQ(describe(r, u"reportflow.print.copies"), u"1");
    EXPECT_EQ(describe(r, u"reportflow.print.collate"), u"yes");
    EXPECT_EQ(describe(r, u"reportflow.syntax.modified"), u"no");
    EXPECT_FALSE(r->stateA & RF_A_PRINT_PREVIEW) << "the page count leaves preview as it was";
}

TEST_F(PromptedPrintTest, AllPagesCopiesByTheDriverOrCancelled)
{
    RFReportRecord* r = report(200, "all.pdf", u"print.copies=3");
    ASSERT_NE(r, nullptr);
    // "All" sets the whole range; a driver that makes the copies leaves the
    // report one.
    r->printFlags |= RF_PRINT_DRIVER_COPIES;
    person.answer = {true, u"", PD_ALLPAGES, 0, 0, 3, true, false};
    HDC dc = rfPromptPrintSetup(r);
    ASSERT_NE(dc, nullptr);
    DeleteDC(dc);
    EXPECT_TRUE(person.seen.flags & PD_USEDEVMODECOPIESANDCOLLATE);
    EXPECT_EQ(describe(r, u"reportflow.print.page.range"), u"1-4");
    EXPECT_EQ(describe(r, u"reportflow.print.copies"), u"1");
    EXPECT_EQ(describe(r, u"reportflow.print.collate"), u"yes");

    // Cancelled: no DC, no job, no document.
    person.answer = {};
    EXPECT_EQ(rfPromptPrintSetup(r), nullptr);
    Recorder host;
    host.report = r;
    r->object->SetHostEvents(&host);
    EXPECT_EQ(rfPrintReport(r, 0, nullptr, 1), -1);
    r->object->SetHostEvents(nullptr);
    EXPECT_TRUE(host.events.empty());
    EXPECT_FALSE(std::filesystem::exists(file("all.pdf")));
}

TEST_F(PromptedPrintTest, PageNumbersOutsideTheRangeAreRefused)
{
    struct Case {
        int32_t from, to, lowest, highest, result;
    };
    const Case cases[] = {
        {1, 13, 1, 12, -2},  // past the highest page
        {1, 0, 2, 12, -3},   // below the lowest
        {0, 5, 0, 12, -4},   // not positive
        {0, 0, 1, 12, 1},    // 0 takes the lowest and highest
    };
    person.answer = {true, u"", PD_PAGENUMS, 1, 12, 1, false, false};
    for (const Case& c : cases) {
        person.shows = 0;
        RFPrintSetupSettings s;
        s.kind = 2;
        s.fromPage = c.from;
        s.toPage = c.to;
        s.minPage = c.lowest;
        s.maxPage = c.highest;
        EXPECT_EQ(rfPrintSetupDialog(nullptr, &s), c.result) << c.from << "-" << c.to;
        EXPECT_EQ(person.shows, c.result == 1 ? 1 : 0);
        if (c.result == 1) {
            EXPECT_EQ(person.seen.fromPage, 1);
            EXPECT_EQ(person.seen.toPage, 12);
            EXPECT_EQ(std::u16string(s.deviceName), u"PDF Writer");
            DeleteDC(s.dc);
        }
    }
}

constexpr int kWidth = 300, kHeight = 200;

// The pixels of the window's picture that are not white.
int inked(HWND window)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(kWidth, kHeight, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all{0, 0, kWidth, kHeight};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    rfPaintWindowTo(window, dc, &all);
    int count = 0;
    for (int y = 0; y < kHeight; y += 2)
        for (int x = 0; x < kWidth; x += 2)
            count += (GetPixel(dc, x, y) & 0xFFFFFF) != 0xFFFFFF;
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return count;
}

// A report in a window of its own, printed through the window's messages
// as a host sends them.  The report is made ready as a host makes it (as
// the command's verbs do) before the window takes it.
class WindowPrintTest : public PrintJobTest {
protected:
    HWND open(int rows, const std::string& name, const std::u16string& settings = u"")
    {
        const std::u16string source =
            pagedReport(rows, u"print.filename=\"" + wide(file(name)) + u"\" " + settings);
        WCHAR error[256] = {};
        RFReportRecord* r = rfCompile(source.c_str(), error, nullptr, RF_COMPILE_TRUSTED);
        if (!r)
            return nullptr;
        RFWindowlessSetup setup{r, nullptr};
        rfPrepareWindowless(&setup);
        host_ = CreateWindowExW(0, u"STATIC", u"host", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight,
            nullptr, nullptr, nullptr, nullptr);
        HWND window = rfCreateWindow(nullptr, nullptr, WS_CHILD | WS_VISIBLE, 0, 0, kWidth, kHeight,
            host_, nullptr, nullptr, r);
        UpdateWindow(window);
        return window;
    }
    void TearDown() override
    {
        if (host_)
            DestroyWindow(host_);
        PrintJobTest::TearDown();
    }
    // The message's answer when its lParam is a DC whose document, `name`
    // in the scratch directory, the caller starts and ends; -99 when the
    // document cannot be started.
    LRESULT sendIntoDocument(HWND window, UINT msg, WPARAM wParam, const std::string& name)
    {
        HDC dc = CreateDCW(nullptr, u"PDF Writer", nullptr, nullptr);
        const std::u16string out = wide(file(name));
        DOCINFOW info{sizeof(DOCINFOW), u"Caller", out.c_str(), nullptr, 0};
        if (!dc || StartDocW(dc, &info) <= 0)
            return -99;
        const LRESULT answer = SendMessageW(window, msg, wParam, reinterpret_cast<LPARAM>(dc));
        EndDoc(dc);
        DeleteDC(dc);
        return answer;
    }
    HWND host_ = nullptr;
};

// What the window was like while each page printed.
class WindowWatch : public RFHostEvents {
public:
    explicit WindowWatch(HWND window) : window_(window) { }
    int32_t Send(int32_t event, int32_t, int32_t) override
    {
        if (event != RF_EVENT_PRINT_PAGE)
            return 0;
        ++pages;
        enabled += IsWindowEnabled(window_) ? 1 : 0;
        cancelDialogs += rfPrintCancelDialog() ? 1 : 0;
        shown = inked(window_);
        return 0;
    }
    int pages = 0, enabled = 0, cancelDialogs = 0, shown = 0;

private:
    HWND window_;
};

TEST_F(WindowPrintTest, TheWindowIsHeldStillWhileItsReportPrintsIntoACallersDc)
{
    HWND window = open(100, "unused.pdf");
    ASSERT_NE(window, nullptr);
    SetFocus(window);
    const int before = inked(window);
    ASSERT_GT(before, 0);
    RFReportRecord* r = rfReportOfWindow(window);
    WindowWatch watch(window);
    r->object->SetHostEvents(&watch);
    // The message's lParam is the caller's DC; no cancel dialog for it.
    EXPECT_EQ(sendIntoDocument(window, RF_MSG_PRINT, 1, "caller.pdf"), 0);
    r->object->SetHostEvents(nullptr);
    EXPECT_EQ(pdf_oracle::pageCount(file("caller.pdf")), 2);
    EXPECT_FALSE(std::filesystem::exists(file("unused.pdf")));
    // While the pages printed the window was disabled and showed itself as
    // it was before the job.
    EXPECT_EQ(watch.pages, 2);
    EXPECT_EQ(watch.enabled, 0);
    EXPECT_EQ(watch.cancelDialogs, 0);
    EXPECT_EQ(watch.shown, before);
    // Afterwards it is enabled again and has the focus back.
    EXPECT_TRUE(IsWindowEnabled(window));
    EXPECT_EQ(GetFocus(), window);
}

TEST_F(WindowPrintTest, NoUserPromptAloneKeepsTheCancelDialogAway)
{
    // A report made ready as a host makes it shows no message boxes, yet
    // its own document still shows the cancel dialog ...
    HWND window = open(100, "shown.pdf");
    ASSERT_NE(window, nullptr);
    RFReportRecord* r = rfReportOfWindow(window);
    WindowWatch watch(window);
    r->object->SetHostEvents(&watch);
    EXPECT_EQ(SendMessageW(window, RF_MSG_PRINT, 1, 0), 0);
    EXPECT_EQ(watch.cancelDialogs, 2);
    EXPECT_EQ(rfPrintCancelDialog(), nullptr);  // gone with the job
    // ... until "NOUSERPROMPT" is set.
    ASSERT_EQ(rfModify(r->object, u"reportflow.nouserprompt=yes"), nullptr);
    watch.cancelDialogs = 0;
    EXPECT_EQ(SendMessageW(window, RF_MSG_PRINT, 1, 0), 0);
    EXPECT_EQ(watch.cancelDialogs, 0);
    r->object->SetHostEvents(nullptr);
    EXPECT_EQ(pdf_oracle::pageCount(file("shown.pdf")), 2);
}

// "print.prompt" shows the driver's property sheet before the job, also for
// a report that shows no message boxes; "NOUSERPROMPT" keeps it away.
TEST_F(WindowPrintTest, NoUserPromptAloneKeepsTheDriversPropertySheetAway)
{
    class Sheets : public vx::ui::Responder {
    public:
        vx::ui::DialogAnswer dialog(const vx::ui::DialogShown& shown) override
        {
            shownCaptions.push_back(shown.caption);
            return {{}, IDOK};
        }
        std::vector<std::u16string> shownCaptions;
    };
    HWND window = open(100, "prompted.pdf", u"print.prompt=yes");
    ASSERT_NE(window, nullptr);
    RFReportRecord* r = rfReportOfWindow(window);
    ASSERT_TRUE(r->stateB & RF_B_NO_MESSAGE_BOXES);
    Sheets sheets;
    vx::ui::setResponder(&sheets);
    EXPECT_EQ(SendMessageW(window, RF_MSG_PRINT, 0, 0), 0);
    EXPECT_EQ(sheets.shownCaptions, std::vector<std::u16string>{u"Printer Properties"});
    ASSERT_EQ(rfModify(r->object, u"reportflow.nouserprompt=yes"), nullptr);
    sheets.shownCaptions.clear();
    EXPECT_EQ(SendMessageW(window, RF_MSG_PRINT, 0, 0), 0);
    EXPECT_TRUE(sheets.shownCaptions.empty());
    vx::ui::setResponder(nullptr);
    EXPECT_EQ(pdf_oracle::pageCount(file("prompted.pdf")), 2);
}

TEST_F(WindowPrintTest, ThePrintDialogsMessagePrintsIntoTheCallersDc)
{
    // The report's own Print dialog, confirmed as it stands.
    class Person : public vx::ui::Responder {
    public:
        vx::ui::DialogAnswer dialog(const vx::ui::DialogShown&) override
        {
            ++shows;
            return {{}, IDOK};
        }
        int shows = 0;
    } person;
    vx::ui::setResponder(&person);
    HWND window = open(100, "unused.pdf");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(sendIntoDocument(window, RF_MSG_PRINT_DIALOG, 0, "dialog.pdf"), 0);
    vx::ui::setResponder(nullptr);
    EXPECT_EQ(person.shows, 1);
    EXPECT_EQ(pdf_oracle::pageCount(file("dialog.pdf")), 2);
    EXPECT_FALSE(std::filesystem::exists(file("unused.pdf")));
}

}  // namespace
