#pragma once
// The report object's services: the in-place editing services (check box,
// drop-down, radio buttons, edit field, ink edit field), the grid, print and
// view services, and the drop-down child service that reads the rows of a
// column's drop-down report.  Each belongs to the subsystem that builds it;
// that subsystem registers a factory, and the report object makes the
// service with it on first use (CreateServices).  The rest of the engine
// reaches a service only through the report object's forwarders, which pass
// their arguments unchanged and answer the service's result, or a neutral
// answer and nothing else when the report has no such service (no factory
// registered, or none made yet).

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/heap_owner.h"
#include "platform/base/handles.h"
#include "platform/base/types.h"

class RFReportflow;
struct RFBandRecord;
struct RFObjectRecord;
struct RFPaintContext;
struct RFReportRecord;
struct RFValueList;

// The base of the services: they come from the engine's heap, and the
// report object destroys them with itself.  A service is held by its
// owner and never copied.
class RFService {
public:
    RFService() = default;
    RFService(const RFService&) = delete;
    RFService& operator=(const RFService&) = delete;
    virtual ~RFService() = default;
    // Null when memory runs out.
    static void* operator new(size_t size) noexcept;
    static void operator delete(void* block) noexcept;
};

class RFCheckBoxService : public RFService {
public:
    virtual int32_t ToggleAt(int32_t x, int32_t y) = 0;
    virtual int32_t ItemRect(int32_t row, int32_t column, RECT* rect) = 0;
    virtual int32_t DrawCurrent(const RECT* rect, RFObjectRecord* object, int32_t flag) = 0;
    virtual int32_t DrawItem(
        RFPaintContext* paint, int32_t row, RFObjectRecord* object, const RECT* rect) = 0;
};

class RFDropDownService : public RFService {
public:
    virtual int32_t HitTest(int32_t x, int32_t y) = 0;
    virtual int32_t ItemRect(int32_t row, int32_t column, RECT* rect, int32_t extraWidth) = 0;
    virtual void DrawItem(
        RFPaintContext* paint, int32_t row, RFObjectRecord* object, const RECT* rect) = 0;
    virtual void PlaceList(int32_t column, const RECT* rect) = 0;
    virtual void ShowList(HWND window, HWND parent, int32_t code) = 0;
    virtual void Update(int32_t code) = 0;
};

class RFRadioButtonService : public RFService {
public:
    virtual int32_t SelectAt(int32_t x, int32_t y) = 0;
    virtual int32_t ItemRect(int32_t row, int32_t column, RECT* rect) = 0;
    virtual void DrawCurrent(const RECT* rect, RFObjectRecord* object, int32_t flag) = 0;
    virtual void DrawItem(
        RFPaintContext* paint, int32_t row, RFObjectRecord* object, const RECT* rect) = 0;
};

class RFEditService : public RFService {
public:
    virtual int32_t FitText() = 0;
    // Row and column -1 hide the field.
    virtual void ShowEdit(
        int32_t row, int32_t column, int32_t events, int32_t notify, int32_t oldRow) = 0;
    // A new text the caller owns.
    virtual WCHAR* GetEditText() = 0;
    virtual int32_t TextLength() = 0;
    virtual void Reposition() = 0;
    virtual void CreateEditWindow(RFObjectRecord* object, uint32_t flags) = 0;
    virtual void Paint(RFPaintContext* paint) = 0;
    virtual void LoadEditValue(const WCHAR* text) = 0;
    virtual void LimitText(int32_t limit) = 0;
    virtual void MoveTo(int32_t row, int32_t column, int32_t code) = 0;
    virtual void ColumnFocus(int32_t code, int32_t column) = 0;
    virtual void ResetList(RFValueList* list, HWND window, int32_t firstIndex) = 0;
};

class RFInkEditService : public RFService {
public:
    virtual void CreateEditWindow(RFObjectRecord* object, uint32_t flags) = 0;
    virtual int32_t Show(int32_t row, int32_t code) = 0;
};

class RFGridService : public RFService {
public:
    virtual int32_t Select(int32_t argument) = 0;
    // The leading control of the grid column at an index or position.
    virtual RFObjectRecord* ColumnAt(int32_t index, int32_t x, int32_t flag) = 0;
    // The control whose header or border lies under a point.
    virtual RFObjectRecord* HitTest(int32_t x, int32_t y) = 0;
    virtual int32_t HasColumns() = 0;
    virtual int32_t Mouse(int32_t code, int32_t flag, int32_t value) = 0;
    virtual void HeaderClick(int32_t x, uint32_t flags) = 0;
    virtual void Reset() = 0;
    virtual void PaintHeader(RFPaintContext* paint) = 0;
    virtual int32_t ColumnX(RFObjectRecord* object, int32_t value) = 0;
    virtual void Arrange() = 0;
    virtual void SelectionRects(
        const RECT* rect, std::vector<RECT>* rects, int32_t first, int32_t last) = 0;
};

class RFPrintService : public RFService {
public:
    virtual int32_t PreviewHitTest(int32_t x, int32_t y) = 0;
    virtual void MeasurePage() = 0;
    virtual void BandOffsets(int32_t kind, RFBandRecord* band) = 0;
    // The preview's sheet, margin outline, rulers and markers on a DC.
    virtual void DrawPreviewFrame(HDC dc) = 0;
    // The pointer over a window point in preview: null inside the margins,
    // a guide cursor over a margin guide in a ruler (the guide is
    // recorded), else the window's class cursor.
    virtual HCURSOR GuideCursorAt(int32_t x, int32_t y) = 0;
    // Applies the recorded guide dragged to a point as the new margin.
    virtual void EndMarginDrag(int32_t x, int32_t y) = 0;
    // The printer DC of the report's print settings (the caller deletes it).
    virtual HDC CreatePrinterDC(int32_t prompt) = 0;
    // Prints the report: 0, or -1 without a DC or when cancelled.
    virtual int32_t Print(int32_t showCancelDialog, HDC targetDC, int32_t prompt) = 0;
    // 1, or -1 when the report is not printing.
    virtual int32_t CancelPrint() = 0;
};

class RFViewService : public RFService {
public:
    virtual int32_t HScroll(HWND window, int32_t position, int32_t code) = 0;
    virtual int32_t VScroll(HWND window, int32_t position, int32_t code) = 0;
    virtual int32_t ScrollCommand(int32_t command, int32_t argument) = 0;
    virtual int32_t LayoutScrollBars(int32_t value) = 0;
    virtual void SetHorizontalSplit(int32_t position) = 0;
    virtual int32_t SplitBarHitTest(int32_t x, int32_t y) = 0;
    virtual int32_t ScrollToRow(int32_t row) = 0;
    // Paints the cell of a column or computed field in a row highlighted
    // when the cell selection holds it: 1 when it does.
    virtual int32_t SelectionPaintCell(
        RFPaintContext* paint, RFObjectRecord* control, int32_t row) = 0;
};

// The drop-down child data of the columns whose edit style is a drop-down
// report, and the columns' code tables.  Rows of the parent count from 0;
// child rows from 1.
class RFDropChildService : public RFService {
public:
    // The child row whose data column (with `byDisplay`, display column)
    // holds the text; 0 when none or the text is no value of its type.
    virtual int32_t FindChildRow(const WCHAR* text, RFObjectRecord* column, int32_t byDisplay) = 0;
    // The text shown for the parent's item: the formatting's result (0 when
    // the text is not formatted).
    virtual int32_t DisplayText(
        std::u16string* text, int32_t row, RFObjectRecord* column, int32_t format) = 0;
    // The data text for a display text the user typed (which is taken over).
    virtual WCHAR* DataValueForDisplay(RFObjectRecord* column, WCHAR* text) = 0;
    // 1 when a child row matching the typed text was selected.
    virtual int32_t TypeAhead(HWND list, RFReportRecord* parent, const WCHAR* typed) = 0;
    // The first child row matching the typed text, or 0.
    virtual int32_t MatchRow(HWND list, RFReportRecord* parent, const WCHAR* typed) = 0;
    // Null for every column.
    virtual void ShareTransaction(RFObjectRecord* column) = 0;
    virtual RFValueList* BuildCodeTable(int32_t column) = 0;
    virtual int32_t CodeTableDisplayText(std::u16string* text, int32_t row, int32_t column) = 0;
    virtual int32_t FormatItem(RFReportRecord* report, int32_t row, int32_t column, int32_t type,
        RFReportRecord* formatReport, RFObjectRecord* control, std::u16string* text) = 0;
    // Enters a display (data 0) or data (data 1) text; the table.
    virtual RFValueList* SetValueListEntry(
        RFValueList* list, int32_t index, const WCHAR* text, int32_t data) = 0;
    virtual int32_t Request(const WCHAR* request) = 0;
};

// The factory a subsystem registers for its service; null unregisters.
// The factory answers null when it cannot make the service.
template <typename Service>
using RFServiceFactory = Service* (*)(RFReportflow* report);

template <typename Service>
struct RFServiceRegistry {
    static inline RFServiceFactory<Service> factory = nullptr;
};

template <typename Service>
void rfRegisterService(RFServiceFactory<Service> factory)
{
    RFServiceRegistry<Service>::factory = factory;
}

// The report object's service slots and its forwarders to them; a base of
// the report object (RFReportflow), which destroys the services with itself.
class RFReportServices {
public:
    explicit RFReportServices(RFReportflow* owner) : owner_(owner) { }
    ~RFReportServices() { DestroyServices(); }
    RFReportServices(const RFReportServices&) = delete;
    RFReportServices& operator=(const RFReportServices&) = delete;

    // Makes every missing service whose subsystem registered a factory.
    void CreateServices();
    void DestroyServices();

    RFDropChildService* DropChildService() const { return dropChild_.get(); }
    RFCheckBoxService* CheckBoxService() const { return checkBox_.get(); }
    RFDropDownService* DropDownService() const { return dropDown_.get(); }
    RFRadioButtonService* RadioButtonService() const { return radio_.get(); }
    RFEditService* EditService() const { return edit_.get(); }
    RFInkEditService* InkEditService() const { return inkEdit_.get(); }
    RFGridService* GridService() const { return grid_.get(); }
    RFPrintService* PrintService() const { return print_.get(); }
    RFViewService* ViewService() const { return view_.get(); }

    // Check box: 0 without the service.
    int32_t CheckBoxToggle(int32_t x, int32_t y);
    int32_t CheckBoxItemRect(int32_t row, int32_t column, RECT* rect);
    int32_t CheckBoxDrawCurrent(const RECT* rect, RFObjectRecord* object, int32_t flag);
    int32_t CheckBoxDrawItem(
        RFPaintContext* paint, int32_t row, RFObjectRecord* object, const RECT* rect);

    // Drop-down: 0 or nothing without the service.
    int32_t DropDownHitTest(int32_t x, int32_t y);
    int32_t DropDownItemRect(int32_t row, int32_t column, RECT* rect, int32_t extraWidth);
    void DropDownDrawItem(
        RFPaintContext* paint, int32_t row, RFObjectRecord* object, const RECT* rect);
    void DropDownPlaceList(int32_t column, const RECT* rect);
    void DropDownPlace(HWND window, HWND parent, int32_t code);
    void DropDownUpdate(int32_t code);
    // Invalidates the whole report window when the drop-down service exists.
    void DropDownInvalidate();

    // Radio buttons: 0 or nothing without the service.
    int32_t RadioSelectAt(int32_t x, int32_t y);
    int32_t RadioItemRect(int32_t row, int32_t column, RECT* rect);
    void RadioDrawCurrent(const RECT* rect, RFObjectRecord* object, int32_t flag);
    void RadioDrawItem(
        RFPaintContext* paint, int32_t row, RFObjectRecord* object, const RECT* rect);

    // Edit field: 0, null or nothing without the service.
    int32_t EditFitText();
    void EditPlace(int32_t row, int32_t column, int32_t events, int32_t notify, int32_t oldRow);
    WCHAR* EditGetText();
    int32_t EditTextLength();
    void EditReposition();
    void EditCreateWindow(RFObjectRecord* object, uint32_t flags);
    void EditPaint(RFPaintContext* paint);
    void EditSetText(const WCHAR* text);
    void EditLimitText(int32_t limit);
    void EditMoveTo(int32_t row, int32_t column, int32_t code);
    void EditColumnFocus(int32_t code, int32_t column);
    void EditResetList(RFValueList* list, HWND window, int32_t firstIndex);

    // Ink edit field: 0 or nothing without the service.
    void InkEditCreateWindow(RFObjectRecord* object, uint32_t flags);
    int32_t InkEditShow(int32_t row, int32_t code);

    // Print: 0 or nothing without the service.
    int32_t PrintPreviewHitTest(int32_t x, int32_t y);
    void MeasurePrintPage();
    void PrintBandOffsets(int32_t kind, RFBandRecord* band);
    void PrintDrawPreviewFrame(HDC dc);
    HCURSOR PrintGuideCursorAt(int32_t x, int32_t y);
    void PrintEndMarginDrag(int32_t x, int32_t y);
    HDC PrinterDC(int32_t prompt);
    // -1 without the service.
    int32_t PrintReport(int32_t showCancelDialog, HDC targetDC, int32_t prompt);
    int32_t CancelPrint();

    // View: 0, null or nothing without the service; LayoutScrollBars
    // answers its argument.
    int32_t HorizontalScroll(HWND window, int32_t position, int32_t code);
    int32_t ThumbTrackVScroll(HWND window, int32_t position, int32_t code);
    int32_t ScrollCommand(int32_t command, int32_t argument);
    int32_t LayoutScrollBars(int32_t value);
    void SetHorizontalSplit(int32_t position);
    int32_t SplitBarHitTest(int32_t x, int32_t y);
    int32_t ScrollToRow(int32_t row);
    int32_t SelectionPaintCell(RFPaintContext* paint, RFObjectRecord* control, int32_t row);
    // The vertical scroll position in report units; 0 without a view, and
    // in print preview before the preview was measured.
    int32_t VerticalScrollPosition();
    // The report window's scroll messages 1316 (down), 1317 (up), 1318 (page
    // down), 1319 (page up), 1324 (first) and 1326 (last) run on the view;
    // the first visible row (from 1) afterwards.  0 for another message, or
    // without a view.
    int32_t ScrollByMessage(uint32_t message);

    // Drop-down child data and code tables: 0, null or nothing without the
    // service.
    int32_t DropChildFindRow(const WCHAR* text, RFObjectRecord* column, int32_t byDisplay);
    int32_t DropChildDisplayText(
        std::u16string* text, int32_t row, RFObjectRecord* column, int32_t format);
    WCHAR* DropChildDataValue(RFObjectRecord* column, WCHAR* text);
    int32_t DropChildTypeAhead(HWND list, RFReportRecord* parent, const WCHAR* typed);
    int32_t DropChildMatchRow(HWND list, RFReportRecord* parent, const WCHAR* typed);
    void DropChildShareTransaction(RFObjectRecord* column);
    RFValueList* BuildCodeTable(int32_t column);
    int32_t CodeTableDisplayText(std::u16string* text, int32_t row, int32_t column);
    int32_t DropChildFormatItem(RFReportRecord* report, int32_t row, int32_t column, int32_t type,
        RFReportRecord* formatReport, RFObjectRecord* control, std::u16string* text);
    RFValueList* DropChildSetValueListEntry(
        RFValueList* list, int32_t index, const WCHAR* text, int32_t data);
    int32_t DropDownRequest(const WCHAR* request);

    // Grid: 0, null or nothing without the service.
    int32_t GridSelect(int32_t argument);
    RFObjectRecord* GridColumnAt(int32_t index, int32_t x, int32_t flag);
    RFObjectRecord* GridHitTest(int32_t x, int32_t y);
    int32_t GridHasColumns();
    int32_t GridMouse(int32_t code, int32_t flag, int32_t value);
    void GridHeaderClick(int32_t x, uint32_t flags);
    void GridReset();
    void GridPaintHeader(RFPaintContext* paint);
    int32_t GridColumnX(RFObjectRecord* object, int32_t value);
    void GridArrange();
    void GridSelectionRects(
        const RECT* rect, std::vector<RECT>* rects, int32_t first, int32_t last);

private:
    RFReportflow* owner_;
    RFOwner<RFDropChildService> dropChild_;
    RFOwner<RFCheckBoxService> checkBox_;
    RFOwner<RFDropDownService> dropDown_;
    RFOwner<RFRadioButtonService> radio_;
    RFOwner<RFEditService> edit_;
    RFOwner<RFInkEditService> inkEdit_;
    RFOwner<RFGridService> grid_;
    RFOwner<RFPrintService> print_;
    RFOwner<RFViewService> view_;
};
