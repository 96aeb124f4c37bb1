// The report object's services: made on first use through the factories the
// owning subsystems register, destroyed with the report, and reached
// through forwarders that pass their arguments unchanged and answer the
// service's result, or a neutral answer without the service.

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/import/import_registration.h"
#include "engine/model/report_services.h"
#include "model_fixture.h"

namespace {

using model_fixture::narrow;

// Every call the test services see, as "Name(arg,arg,)".
std::vector<std::string> g_calls;
int g_liveServices = 0;

std::string str(int32_t v) { return std::to_string(v); }
std::string str(uint32_t v) { return std::to_string(v) + "u"; }
template <typename T>
std::string str(T* p)
{
    char text[32];
    std::snprintf(text, sizeof text, "%p", static_cast<const void*>(p));
    return text;
}

template <typename... Args>
std::string call(const char* name, Args... args)
{
    std::string s = std::string(name) + "(";
    ((s += str(args) + ","), ...);
    return s + ")";
}

template <typename... Args>
void note(const char* name, Args... args)
{
    g_calls.push_back(call(name, args...));
}

// Answers of the test services, told apart from the neutral answers.
WCHAR kText[] = u"answer";
auto* const kList = reinterpret_cast<RFValueList*>(&kText[1]);
auto* const kObject = reinterpret_cast<RFObjectRecord*>(&kText[3]);
auto* const kDC = reinterpret_cast<HDC>(&kText[4]);
auto* const kCursor = reinterpret_cast<HCURSOR>(&kText[5]);

template <typename Service>
struct Counted : Service {
    Counted() { ++g_liveServices; }
    ~Counted() override { --g_liveServices; }
};

struct CheckBox : Counted<RFCheckBoxService> {
    int32_t ToggleAt(int32_t x, int32_t y) override { return note("ToggleAt", x, y), 11; }
    int32_t ItemRect(int32_t row, int32_t column, RECT* rect) override
    {
        return note("ItemRect", row, column, rect), 12;
    }
    int32_t DrawCurrent(const RECT* rect, RFObjectRecord* object, int32_t flag) override
    {
        return note("DrawCurrent", rect, object, flag), 13;
    }
    int32_t DrawItem(
        RFPaintContext* paint, int32_t row, RFObjectRecord* object, const RECT* rect) override
    {
        return note("DrawItem", paint, row, object, rect), 14;
    }
};

struct DropDown : Counted<RFDropDownService> {
    int32_t HitTest(int32_t x, int32_t y) override { return note("HitTest", x, y), 21; }
    int32_t ItemRect(int32_t row, int32_t column, RECT* rect, int32_t extra) override
    {
        return note("ItemRect", row, column, rect, extra), 22;
    }
    void DrawItem(
        RFPaintContext* paint, int32_t row, RFObjectRecord* object, const RECT* rect) override
    {
        note("DrawItem", paint, row, object, rect);
    }
    void PlaceList(int32_t column, const RECT* rect) override { note("PlaceList", column, rect); }
    void ShowList(HWND window, HWND parent, int32_t code) override
    {
        note("ShowList", window, parent, code);
    }
    void Update(int32_t code) override { note("Update", code); }
};

struct Radio : Counted<RFRadioButtonService> {
    int32_t SelectAt(int32_t x, int32_t y) override { return note("SelectAt", x, y), 31; }
    int32_t ItemRect(int32_t row, int32_t column, RECT* rect) override
    {
        return note("ItemRect", row, column, rect), 32;
    }
    void DrawCurrent(const RECT* rect, RFObjectRecord* object, int32_t flag) override
    {
        note("DrawCurrent", rect, object, flag);
    }
    void DrawItem(
        RFPaintContext* paint, int32_t row, RFObjectRecord* object, const RECT* rect) override
    {
        note("DrawItem", paint, row, object, rect);
    }
};

struct Edit : Counted<RFEditService> {
    int32_t FitText() override { return note("FitText"), 41; }
    void ShowEdit(
        int32_t row, int32_t column, int32_t events, int32_t notify, int32_t oldRow) override
    {
        note("ShowEdit", row, column, events, notify, oldRow);
    }
    WCHAR* GetEditText() override { return note("GetEditText"), kText; }
    int32_t TextLength() override { return note("TextLength"), 42; }
    void Reposition() override { note("Reposition"); }
    void CreateEditWindow(RFObjectRecord* object, uint32_t flags) override
    {
        note("CreateEditWindow", object, flags);
    }
    void Paint(RFPaintContext* paint) override { note("Paint", paint); }
    void LoadEditValue(const WCHAR* text) override { note("LoadEditValue", text); }
    void LimitText(int32_t limit) override { note("LimitText", limit); }
    void MoveTo(int32_t row, int32_t column, int32_t code) override
    {
        note("MoveTo", row, column, code);
    }
    void ColumnFocus(int32_t code, int32_t column) override { note("ColumnFocus", code, column); }
    void ResetList(RFValueList* list, HWND window, int32_t first) override
    {
        note("ResetList", list, window, first);
    }
};

struct InkEdit : Counted<RFInkEditService> {
    void CreateEditWindow(RFObjectRecord* object, uint32_t flags) override
    {
        note("InkCreateEditWindow", object, flags);
    }
    int32_t Show(int32_t row, int32_t code) override { return note("InkShow", row, code), 51; }
};

struct Grid : Counted<RFGridService> {
    int32_t Select(int32_t argument) override { return note("Select", argument), 61; }
    RFObjectRecord* ColumnAt(int32_t index, int32_t x, int32_t flag) override
    {
        return note("ColumnAt", index, x, flag), kObject;
    }
    RFObjectRecord* HitTest(int32_t x, int32_t y) override
    {
        return note("HitTest", x, y), kObject;
    }
    int32_t HasColumns() override { return note("HasColumns"), 62; }
    int32_t Mouse(int32_t code, int32_t flag, int32_t value) override
    {
        return note("Mouse", code, flag, value), 63;
    }
    void HeaderClick(int32_t x, uint32_t flags) override { note("HeaderClick", x, flags); }
    void Reset() override { note("Reset"); }
    void PaintHeader(RFPaintContext* paint) override { note("PaintHeader", paint); }
    int32_t ColumnX(RFObjectRecord* object, int32_t value) override
    {
        return note("ColumnX", object, value), 64;
    }
    void Arrange() override { note("Arrange"); }
    void SelectionRects(
        const RECT* rect, std::vector<RECT>* rects, int32_t first, int32_t last) override
    {
        note("SelectionRects", rect, rects, first, last);
    }
};

struct PrintServiceStandIn : Counted<RFPrintService> {
    int32_t PreviewHitTest(int32_t x, int32_t y) override
    {
        return note("PreviewHitTest", x, y), 71;
    }
    void MeasurePage() override { note("MeasurePage"); }
    void BandOffsets(int32_t kind, RFBandRecord* band) override { note("BandOffsets", kind, band); }
    void DrawPreviewFrame(HDC dc) override { note("DrawPreviewFrame", dc); }
    HCURSOR GuideCursorAt(int32_t x, int32_t y) override
    {
        return note("GuideCursorAt", x, y), kCursor;
    }
    void EndMarginDrag(int32_t x, int32_t y) override { note("EndMarginDrag", x, y); }
    HDC CreatePrinterDC(int32_t prompt) override { return note("CreatePrinterDC", prompt), kDC; }
    int32_t Print(int32_t showCancelDialog, HDC targetDC, int32_t prompt) override
    {
        return note("Print", showCancelDialog, targetDC, prompt), 72;
    }
    int32_t CancelPrint() override { return note("CancelPrint"), 73; }
};

struct View : Counted<RFViewService> {
    int32_t HScroll(HWND window, int32_t position, int32_t code) override
    {
        return note("HScroll", window, position, code), 81;
    }
    int32_t VScroll(HWND window, int32_t position, int32_t code) override
    {
        return note("VScroll", window, position, code), 82;
    }
    int32_t ScrollCommand(int32_t command, int32_t argument) override
    {
        return note("ScrollCommand", command, argument), 83;
    }
    int32_t LayoutScrollBars(int32_t value) override { return note("LayoutScrollBars", value), 84; }
    void SetHorizontalSplit(int32_t position) override { note("SetHorizontalSplit", position); }
    int32_t SplitBarHitTest(int32_t x, int32_t y) override
    {
        return note("SplitBarHitTest", x, y), 85;
    }
    int32_t ScrollToRow(int32_t row) override { return note("ScrollToRow", row), 86; }
    int32_t SelectionPaintCell(RFPaintContext* paint, RFObjectRecord* control, int32_t row) override
    {
        return note("SelectionPaintCell", paint, control, row), 87;
    }
};

struct DropChild : Counted<RFDropChildService> {
    int32_t FindChildRow(const WCHAR* text, RFObjectRecord* column, int32_t byDisplay) override
    {
        return note("FindChildRow", text, column, byDisplay), 92;
    }
    int32_t DisplayText(
        std::u16string* text, int32_t row, RFObjectRecord* column, int32_t format) override
    {
        return note("DisplayText", text, row, column, format), 91;
    }
    WCHAR* DataValueForDisplay(RFObjectRecord* column, WCHAR* text) override
    {
        return note("DataValueForDisplay", column, text), kText;
    }
    int32_t TypeAhead(HWND list, RFReportRecord* parent, const WCHAR* typed) override
    {
        return note("TypeAhead", list, parent, typed), 93;
    }
    int32_t MatchRow(HWND list, RFReportRecord* parent, const WCHAR* typed) override
    {
        return note("MatchRow", list, parent, typed), 94;
    }
    void ShareTransaction(RFObjectRecord* column) override { note("ShareTransaction", column); }
    RFValueList* BuildCodeTable(int32_t column) override
    {
        return note("BuildCodeTable", column), kList;
    }
    int32_t CodeTableDisplayText(std::u16string* text, int32_t row, int32_t column) override
    {
        return note("CodeTableDisplayText", text, row, column), 96;
    }
    int32_t FormatItem(RFReportRecord* report, int32_t row, int32_t column, int32_t type,
        RFReportRecord* formatReport, RFObjectRecord* control, std::u16string* text) override
    {
        return note("FormatItem", report, row, column, type, formatReport, control, text), 97;
    }
    RFValueList* SetValueListEntry(
        RFValueList* list, int32_t index, const WCHAR* text, int32_t data) override
    {
        return note("SetValueListEntry", list, index, text, data), kList;
    }
    int32_t Request(const WCHAR* request) override { return note("Request", request), 95; }
};

template <typename Service>
void unregister()
{
    rfRegisterService<Service>(nullptr);
}

class ReportServicesTest : public model_fixture::ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        // The engine's own print and view services are put aside while the
        // test's run.
        enginePrint_ = RFServiceRegistry<RFPrintService>::factory;
        engineView_ = RFServiceRegistry<RFViewService>::factory;
        unregister<RFPrintService>();
        unregister<RFViewService>();
        // The engine registers its own services (the drop-down child data):
        // these tests start without any.
        unregister<RFDropChildService>();
        g_calls.clear();
        report = compile(u"release 11;\r\nreportflow(units=1)\r\n"
                         u"table(column=(type=long name=a dbname=\"a\"))\r\n");
        ASSERT_NE(report, nullptr) << narrow(error);
        object = report->object;
    }
    void TearDown() override
    {
        unregister<RFDropChildService>();
        unregister<RFCheckBoxService>();
        unregister<RFDropDownService>();
        unregister<RFRadioButtonService>();
        unregister<RFEditService>();
        unregister<RFInkEditService>();
        unregister<RFGridService>();
        unregister<RFPrintService>();
        unregister<RFViewService>();
        // The engine's own services come back for the tests that follow.
        rfRegisterImport();
        ReportTest::TearDown();
        EXPECT_EQ(g_liveServices, 0);
        rfRegisterService<RFPrintService>(enginePrint_);
        rfRegisterService<RFViewService>(engineView_);
    }

    static void registerAll()
    {
        rfRegisterService<RFDropChildService>(
            [](RFReportflow*) -> RFDropChildService* { return new DropChild; });
        rfRegisterService<RFCheckBoxService>(
            [](RFReportflow*) -> RFCheckBoxService* { return new CheckBox; });
        rfRegisterService<RFDropDownService>(
            [](RFReportflow*) -> RFDropDownService* { return new DropDown; });
        rfRegisterService<RFRadioButtonService>(
            [](RFReportflow*) -> RFRadioButtonService* { return new Radio; });
        rfRegisterService<RFEditService>([](RFReportflow*) -> RFEditService* { return new Edit; });
        rfRegisterService<RFInkEditService>(
            [](RFReportflow*) -> RFInkEditService* { return new InkEdit; });
        rfRegisterService<RFGridService>([](RFReportflow*) -> RFGridService* { return new Grid; });
        rfRegisterService<RFPrintService>(
            [](RFReportflow*) -> RFPrintService* { return new PrintServiceStandIn; });
        rfRegisterService<RFViewService>([](RFReportflow*) -> RFViewService* { return new View; });
    }

    RFReportRecord* report = nullptr;
    RFReportflow* object = nullptr;
    RFServiceFactory<RFPrintService> enginePrint_ = nullptr;
    RFServiceFactory<RFViewService> engineView_ = nullptr;
    // Stand-ins for the pointers the forwarders hand on; never read.
    RECT rect{};
    std::vector<RECT> rects;
    WCHAR text[8] = u"typed";
    RFObjectRecord* control = reinterpret_cast<RFObjectRecord*>(&text[1]);
    RFPaintContext* paint = reinterpret_cast<RFPaintContext*>(&text[2]);
    RFBandRecord* band = reinterpret_cast<RFBandRecord*>(&text[3]);
    RFValueList* list = reinterpret_cast<RFValueList*>(&text[4]);
    HWND window = reinterpret_cast<HWND>(&text[5]);
    HWND parent = reinterpret_cast<HWND>(&text[6]);
    std::u16string shown;
};

TEST_F(ReportServicesTest, WithoutServicesEveryForwarderAnswersNeutrallyAndDoesNothing)
{
    // No factory registered: making the services leaves every slot empty.
    object->CreateServices();
    EXPECT_EQ(object->EditService(), nullptr);
    EXPECT_EQ(object->ViewService(), nullptr);

    EXPECT_EQ(object->CheckBoxToggle(1, 2), 0);
    EXPECT_EQ(object->CheckBoxItemRect(1, 2, &rect), 0);
    EXPECT_EQ(object->CheckBoxDrawCurrent(&rect, control, 1), 0);
    EXPECT_EQ(object->CheckBoxDrawItem(paint, 1, control, &rect), 0);
    EXPECT_EQ(object->DropDownHitTest(1, 2), 0);
    EXPECT_EQ(object->DropDownItemRect(1, 2, &rect, 3), 0);
    object->DropDownDrawItem(paint, 1, control, &rect);
    object->DropDownPlaceList(1, &rect);
    object->DropDownPlace(window, parent, 1);
    object->DropDownUpdate(1);
    EXPECT_EQ(object->RadioSelectAt(1, 2), 0);
    EXPECT_EQ(object->RadioItemRect(1, 2, &rect), 0);
    object->RadioDrawCurrent(&rect, control, 1);
    object->RadioDrawItem(paint, 1, control, &rect);
    EXPECT_EQ(object->EditFitText(), 0);
    object->EditPlace(1, 2, 1, 1, -1);
    EXPECT_EQ(object->EditGetText(), nullptr);
    EXPECT_EQ(object->EditTextLength(), 0);
    object->EditReposition();
    object->EditCreateWindow(control, 1);
    object->EditPaint(paint);
    object->EditSetText(text);
    object->EditLimitText(5);
    object->EditMoveTo(1, 2, 3);
    object->EditColumnFocus(1, 2);
    object->EditResetList(list, window, 0);
    object->InkEditCreateWindow(control, 1);
    EXPECT_EQ(object->InkEditShow(1, 2), 0);
    EXPECT_EQ(object->PrintPreviewHitTest(1, 2), 0);
    object->MeasurePrintPage();
    object->PrintBandOffsets(1, band);
    object->PrintDrawPreviewFrame(kDC);
    EXPECT_EQ(object->PrintGuideCursorAt(1, 2), nullptr);
    object->PrintEndMarginDrag(1, 2);
    EXPECT_EQ(object->PrinterDC(0), nullptr);
    EXPECT_EQ(object->PrintReport(1, nullptr, 0), -1);
    EXPECT_EQ(object->CancelPrint(), 0);
    EXPECT_EQ(object->HorizontalScroll(window, 1, 2), 0);
    EXPECT_EQ(object->ThumbTrackVScroll(window, 1, 2), 0);
    EXPECT_EQ(object->ScrollCommand(1, 2), 0);
    EXPECT_EQ(object->LayoutScrollBars(-7), -7);  // the argument itself
    EXPECT_EQ(object->LayoutScrollBars(40), 40);
    object->SetHorizontalSplit(10);
    EXPECT_EQ(object->SplitBarHitTest(1, 2), 0);
    EXPECT_EQ(object->ScrollToRow(3), 0);
    EXPECT_EQ(object->SelectionPaintCell(paint, control, 4), 0);
    EXPECT_EQ(object->VerticalScrollPosition(), 0);
    EXPECT_EQ(object->ScrollByMessage(1316), 0);
    object->DropDownInvalidate();
    EXPECT_EQ(object->DropChildFindRow(text, control, 0), 0);
    EXPECT_EQ(object->DropChildDisplayText(&shown, 1, control, 0), 0);
    EXPECT_EQ(object->DropChildDataValue(control, text), nullptr);
    EXPECT_EQ(object->DropChildTypeAhead(window, report, text), 0);
    EXPECT_EQ(object->DropChildMatchRow(window, report, text), 0);
    object->DropChildShareTransaction(nullptr);
    EXPECT_EQ(object->BuildCodeTable(1), nullptr);
    EXPECT_EQ(object->CodeTableDisplayText(&shown, 1, 1), 0);
    EXPECT_EQ(object->DropChildFormatItem(report, 1, 1, 1, report, control, &shown), 0);
    EXPECT_EQ(object->DropChildSetValueListEntry(list, 1, text, 0), nullptr);
    EXPECT_EQ(object->DropDownRequest(text), 0);
    EXPECT_EQ(object->GridSelect(1), 0);
    EXPECT_EQ(object->GridColumnAt(1, 2, 0), nullptr);
    EXPECT_EQ(object->GridHitTest(1, 2), nullptr);
    EXPECT_EQ(object->GridHasColumns(), 0);
    EXPECT_EQ(object->GridMouse(1, 2, 3), 0);
    object->GridHeaderClick(1, 2);
    object->GridReset();
    object->GridPaintHeader(paint);
    EXPECT_EQ(object->GridColumnX(control, 1), 0);
    object->GridArrange();
    object->GridSelectionRects(&rect, &rects, 1, 2);
    EXPECT_TRUE(rects.empty());
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(ReportServicesTest, ForwardersPassArgumentsUnchangedAndAnswerTheServiceResult)
{
    registerAll();
    // Registration alone makes nothing: services come on first use.
    EXPECT_EQ(object->CheckBoxToggle(1, 2), 0);
    object->CreateServices();
    ASSERT_EQ(g_liveServices, 9);

    EXPECT_EQ(object->CheckBoxToggle(3, -4), 11);
    EXPECT_EQ(object->CheckBoxItemRect(5, 6, &rect), 12);
    EXPECT_EQ(object->CheckBoxDrawCurrent(&rect, control, 1), 13);
    EXPECT_EQ(object->CheckBoxDrawItem(paint, 7, control, &rect), 14);
    EXPECT_EQ(object->DropDownHitTest(8, 9), 21);
    EXPECT_EQ(object->DropDownItemRect(1, 2, &rect, 16), 22);
    object->DropDownDrawItem(paint, 3, control, &rect);
    object->DropDownPlaceList(4, &rect);
    object->DropDownPlace(window, parent, 5);
    object->DropDownUpdate(6);
    EXPECT_EQ(object->RadioSelectAt(7, 8), 31);
    EXPECT_EQ(object->RadioItemRect(9, 10, &rect), 32);
    object->RadioDrawCurrent(&rect, control, 0);
    object->RadioDrawItem(paint, 11, control, &rect);
    EXPECT_EQ(object->EditFitText(), 41);
    object->EditPlace(-1, -1, 0, 1, 12);
    EXPECT_EQ(object->EditGetText(), kText);
    EXPECT_EQ(object->EditTextLength(), 42);
    object->EditReposition();
    object->EditCreateWindow(control, 0x80000000u);
    object->EditPaint(paint);
    object->EditSetText(text);
    object->EditLimitText(255);
    object->EditMoveTo(13, 14, 15);
    object->EditColumnFocus(16, 17);
    object->EditResetList(list, window, 18);
    object->InkEditCreateWindow(control, 2);
    EXPECT_EQ(object->InkEditShow(19, 20), 51);
    EXPECT_EQ(object->PrintPreviewHitTest(21, 22), 71);
    object->MeasurePrintPage();
    object->PrintBandOffsets(23, band);
    object->PrintDrawPreviewFrame(kDC);
    EXPECT_EQ(object->PrintGuideCursorAt(41, 42), kCursor);
    object->PrintEndMarginDrag(43, 44);
    EXPECT_EQ(object->PrinterDC(1), kDC);
    EXPECT_EQ(object->PrintReport(1, kDC, 0), 72);
    EXPECT_EQ(object->CancelPrint(), 73);
    EXPECT_EQ(object->HorizontalScroll(window, 24, 25), 81);
    EXPECT_EQ(object->ThumbTrackVScroll(parent, 26, 27), 82);
    EXPECT_EQ(object->ScrollCommand(28, 29), 83);
    EXPECT_EQ(object->LayoutScrollBars(31), 84);
    object->SetHorizontalSplit(32);
    EXPECT_EQ(object->SplitBarHitTest(33, 34), 85);
    EXPECT_EQ(object->ScrollToRow(35), 86);
    EXPECT_EQ(object->SelectionPaintCell(paint, control, 36), 87);
    EXPECT_EQ(object->DropChildFindRow(text, control, 0), 92);
    EXPECT_EQ(object->DropChildDisplayText(&shown, 37, control, 1), 91);
    EXPECT_EQ(object->DropChildDataValue(control, text), kText);
    EXPECT_EQ(object->DropChildTypeAhead(window, report, text), 93);
    EXPECT_EQ(object->DropChildMatchRow(parent, report, text), 94);
    object->DropChildShareTransaction(control);
    EXPECT_EQ(object->BuildCodeTable(39), kList);
    EXPECT_EQ(object->CodeTableDisplayText(&shown, 38, 1), 96);
    EXPECT_EQ(object->DropChildFormatItem(report, 2, 1, 1, report, control, &shown), 97);
    EXPECT_EQ(object->DropChildSetValueListEntry(list, 36, text, 1), kList);
    EXPECT_EQ(object->DropDownRequest(text), 95);
    EXPECT_EQ(object->GridSelect(40), 61);
    EXPECT_EQ(object->GridColumnAt(41, 42, 1), kObject);
    EXPECT_EQ(object->GridHitTest(43, 44), kObject);
    EXPECT_EQ(object->GridHasColumns(), 62);
    EXPECT_EQ(object->GridMouse(45, 1, 46), 63);
    object->GridHeaderClick(47, 4u);
    object->GridReset();
    object->GridPaintHeader(paint);
    EXPECT_EQ(object->GridColumnX(control, 48), 64);
    object->GridArrange();
    object->GridSelectionRects(&rect, &rects, 49, 50);

    const RECT* r = &rect;
    const std::vector<std::string> expected = {
        call("ToggleAt", 3, -4),
        call("ItemRect", 5, 6, r),
        call("DrawCurrent", r, control, 1),
        call("DrawItem", paint, 7, control, r),
        call("HitTest", 8, 9),
        call("ItemRect", 1, 2, r, 16),
        call("DrawItem", paint, 3, control, r),
        call("PlaceList", 4, r),
        call("ShowList", window, parent, 5),
        call("Update", 6),
        call("SelectAt", 7, 8),
        call("ItemRect", 9, 10, r),
        call("DrawCurrent", r, control, 0),
        call("DrawItem", paint, 11, control, r),
        call("FitText"),
        call("ShowEdit", -1, -1, 0, 1, 12),
        call("GetEditText"),
        call("TextLength"),
        call("Reposition"),
        call("CreateEditWindow", control, 0x80000000u),
        call("Paint", paint),
        call("LoadEditValue", text),
        call("LimitText", 255),
        call("MoveTo", 13, 14, 15),
        call("ColumnFocus", 16, 17),
        call("ResetList", list, window, 18),
        call("InkCreateEditWindow", control, 2u),
        call("InkShow", 19, 20),
        call("PreviewHitTest", 21, 22),
        call("MeasurePage"),
        call("BandOffsets", 23, band),
        call("DrawPreviewFrame", kDC),
        call("GuideCursorAt", 41, 42),
        call("EndMarginDrag", 43, 44),
        call("CreatePrinterDC", 1),
        call("Print", 1, kDC, 0),
        call("CancelPrint"),
        call("HScroll", window, 24, 25),
        call("VScroll", parent, 26, 27),
        call("ScrollCommand", 28, 29),
        call("LayoutScrollBars", 31),
        call("SetHorizontalSplit", 32),
        call("SplitBarHitTest", 33, 34),
        call("ScrollToRow", 35),
        call("SelectionPaintCell", paint, control, 36),
        call("FindChildRow", text, control, 0),
        call("DisplayText", &shown, 37, control, 1),
        call("DataValueForDisplay", control, text),
        call("TypeAhead", window, report, text),
        call("MatchRow", parent, report, text),
        call("ShareTransaction", control),
        call("BuildCodeTable", 39),
        call("CodeTableDisplayText", &shown, 38, 1),
        call("FormatItem", report, 2, 1, 1, report, control, &shown),
        call("SetValueListEntry", list, 36, text, 1),
        call("Request", text),
        call("Select", 40),
        call("ColumnAt", 41, 42, 1),
        call("HitTest", 43, 44),
        call("HasColumns"),
        call("Mouse", 45, 1, 46),
        call("HeaderClick", 47, 4u),
        call("Reset"),
        call("PaintHeader", paint),
        call("ColumnX", control, 48),
        call("Arrange"),
        call("SelectionRects", r, &rects, 49, 50),
    };
    EXPECT_EQ(g_calls, expected);
}

TEST_F(ReportServicesTest, ScrollMessagesAndTheScrollPositionGoThroughTheView)
{
    registerAll();
    object->CreateServices();
    // The six scroll messages run as scroll commands; every other message
    // answers 0 without reaching the view.
    for (uint32_t message : {1316u, 1317u, 1318u, 1319u, 1324u, 1326u})
        EXPECT_EQ(object->ScrollByMessage(message), 83) << message;
    for (uint32_t message : {1315u, 1320u, 1325u, 1327u, 0u})
        EXPECT_EQ(object->ScrollByMessage(message), 0) << message;
    const std::vector<std::string> expected = {call("ScrollCommand", 1316, 0),
        call("ScrollCommand", 1317, 0), call("ScrollCommand", 1318, 0),
        call("ScrollCommand", 1319, 0), call("ScrollCommand", 1324, 0),
        call("ScrollCommand", 1326, 0)};
    EXPECT_EQ(g_calls, expected);

    // The position in report units (this report counts in pixels); in print
    // preview nothing before the preview was measured.
    report->vScrollPosition = 40;
    EXPECT_EQ(object->VerticalScrollPosition(), 40);
    report->stateA |= RF_A_PRINT_PREVIEW;
    ASSERT_EQ(report->print, nullptr);
    EXPECT_EQ(object->VerticalScrollPosition(), 0);
    report->stateA &= ~RF_A_PRINT_PREVIEW;
}

TEST_F(ReportServicesTest, ServicesAreMadeOnceWithTheirReportAndDieWithIt)
{
    static RFReportflow* madeFor = nullptr;
    static int made = 0;
    made = 0;
    rfRegisterService<RFEditService>([](RFReportflow* owner) -> RFEditService* {
        madeFor = owner;
        ++made;
        return new Edit;
    });
    // A factory that cannot make its service leaves the slot empty.
    rfRegisterService<RFViewService>([](RFReportflow*) -> RFViewService* { return nullptr; });

    object->CreateServices();
    RFEditService* edit = object->EditService();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(madeFor, object);
    EXPECT_EQ(object->ViewService(), nullptr);
    EXPECT_EQ(object->LayoutScrollBars(9), 9);

    // A second round keeps what exists.
    object->CreateServices();
    EXPECT_EQ(object->EditService(), edit);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(g_liveServices, 1);

    // Destroying the report destroys its services.
    rfDestroyReport(report);
    reports.clear();
    EXPECT_EQ(g_liveServices, 0);
    report = compile(u"release 11;\r\nreportflow(units=1)\r\n"
                     u"table(column=(type=long name=a dbname=\"a\"))\r\n");
    ASSERT_NE(report, nullptr);
}

TEST_F(ReportServicesTest, MakingAReportReadyMakesItsServices)
{
    registerAll();
    RFWindowlessSetup setup{report, nullptr};
    ASSERT_EQ(rfPrepareWindowless(&setup), 1);
    EXPECT_NE(object->ViewService(), nullptr);
    EXPECT_NE(object->EditService(), nullptr);
}

}  // namespace
