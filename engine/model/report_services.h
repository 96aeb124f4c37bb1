#pragma once
// The report object's services: the print service (`RFPrintFacet`,
// engine/print), the view service (`RFReportView`, engine/window), the edit
// service (`RFEditStyleService`, engine/edit) and the
// drop-down child service that reads the rows of a column's drop-down report
// (engine/import) and the grid service (`RFGridFacet`, engine/grid).  Each belongs to the subsystem
// that builds it; that subsystem registers a factory, and the report object makes the service with
// it on first use (CreateServices).  The rest of the engine calls a service through the report
// object's typed lookup (PrintService(), ViewService(), DropChildService()), which is null while
// the report has no such service (no factory registered, or none made yet).  A service gets its
// interface here when its implementation lands.

#include <cstdint>
#include <string>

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

// In-place editing (engine/edit): the edit field over the current item, the
// window table of the column controls' fields and the edit styles that
// draw themselves on the item (check boxes, radio buttons, drop-down
// arrows).  Rows count from 0, columns from 1.
class RFEditService : public RFService {
public:
    // Makes (again) the field windows of every column control.
    virtual void CreateEditWindows() = 0;
    // The current cell moved: the field goes to its item, loaded with the
    // item's text, shown and given the focus when the report has it.
    virtual void ShowEdit() = 0;
    // Lays the shown field over its item again (after a scroll or a size).
    virtual void Reposition() = 0;
    // Takes the field's pending text into the current item: 1 when the
    // focus may leave the item, 0 when the text was refused.
    virtual int32_t AcceptText() = 0;
    // Puts the current item's text back into the field (Esc).
    virtual void ReloadEdit() = 0;
    // The current item's value changed under the field: the field shows it
    // and holds no typed text any more.
    virtual void RefreshEditText() = 0;
    // A Modify changed a column control's edit style or field settings: its
    // field is made again; a field over the current item keeps the text
    // typed into it.
    virtual void ColumnChanged(RFObjectRecord* column) = 0;
    virtual void HideEdit() = 0;
    // Query mode was left: a field that was one of the query windows gives
    // way to the current column's own field, laid over its item.
    virtual void QueryModeLeft() = 0;
    // The field window of the current item, null for none.
    virtual HWND Field() const = 0;
    // Clicks and keys on the items that are edited in place: 1 when the
    // click or key was theirs.  (-1, -1) is the keyboard.
    virtual int32_t CheckBoxToggle(int32_t x, int32_t y) = 0;
    virtual int32_t RadioSelect(int32_t x, int32_t y) = 0;
    virtual int32_t DropDownHitTest(int32_t x, int32_t y) = 0;
    // The choice made in a drop-down list goes into the field.
    virtual void ListChosen(HWND list) = 0;
    // Puts a text into the current item's field as if typed (it is taken
    // when the focus moves): false when the current item has no field.
    virtual bool SetFieldText(const WCHAR* text) = 0;
    // The frame of the current item's display, widened by a pixel on each
    // side: 0 when none is drawn (printing, print preview, no current item,
    // the report without the focus, or a grid's plain edit or edit mask).
    virtual int32_t FocusItemRect(RECT* rect) = 0;
    // Draws that frame as a focus rectangle.
    virtual void DrawFocusItem(HDC dc) = 0;
    // The colours of the report's field (`msg` WM_CTLCOLOREDIT or
    // WM_CTLCOLORSTATIC) or of its drop-down list (WM_CTLCOLORLISTBOX) for
    // the current item: the column's text and background colours set into
    // the device context, and the brush of its background; null for any
    // other child.
    virtual HBRUSH FieldColors(UINT msg, HDC dc, HWND child) = 0;
    // Draws an item of a check-box, radio-button or drop-down column in a
    // row: 1 when drawn.
    virtual int32_t PaintItem(HDC dc, RFObjectRecord* control, int32_t row, const RECT& rect) = 0;
};

// The grid service of the grid-like styles (engine/grid): the column
// headers' hit test, the drag that moves or resizes a column, and the grid
// lines.  The report window asks it on every press, move and release.
class RFGridFacet : public RFService {
public:
    // 1 when grid lines apply (and with them the header drags).
    virtual int32_t LinesShown() = 0;
    // The column-resize cursor over a header cell's right edge (or while a
    // resize runs), else null; notes the column a press there would drag.
    virtual HCURSOR HitTestHeader(int32_t x, int32_t y) = 0;
    // A press after the hit test: true when it starts a header drag (the
    // header then holds the mouse capture until the release).
    virtual bool BeginHeaderDrag() = 0;
    virtual bool HeaderDragging() const = 0;
    // A step of the drag at window x; the final step erases the feedback.
    virtual void HeaderDrag(int32_t x, int32_t final) = 0;
    // The release: moves or resizes the column and ends the drag.
    virtual void EndDrag() = 0;
    // Ends a drag without applying it (the capture was lost).
    virtual void CancelDrag() = 0;
    // Draws the grid lines over the bands.
    virtual void PaintLines(RFPaintContext* paint) = 0;
    // The column numbers of the grid's columns in order, tab-separated
    // (0 for a column led by a computed field); empty without a list.
    virtual std::u16string ColumnNumbers() = 0;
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

// The report object's service slots; a base of the report object
// (RFReportflow), which destroys the services with itself.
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
    RFPrintService* PrintService() const { return print_.get(); }
    RFViewService* ViewService() const { return view_.get(); }
    RFEditService* EditService() const { return edit_.get(); }
    RFGridFacet* GridService() const { return grid_.get(); }

private:
    RFReportflow* owner_;
    RFOwner<RFDropChildService> dropChild_;
    RFOwner<RFPrintService> print_;
    RFOwner<RFViewService> view_;
    RFOwner<RFEditService> edit_;
    RFOwner<RFGridFacet> grid_;
};
