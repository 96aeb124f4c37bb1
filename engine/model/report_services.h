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
// registered, or none made yet).  The report window's control object is
// reached the same way for its selection.

#include <cstdint>
#include <vector>

#include "platform/base/handles.h"
#include "platform/base/types.h"

class RFReportflow;
struct RFBandRecord;
struct RFObjectRecord;
struct RFPaintContext;
struct RFReportRecord;
struct RFSplitArea;
struct RFValueList;

// The base of the services: they come from the engine's heap, and the
// report object destroys them with itself.
class RFService {
public:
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
};

class RFViewService : public RFService {
public:
    virtual int32_t HScroll(HWND window, int32_t position, int32_t code) = 0;
    virtual int32_t VScroll(HWND window, int32_t position, int32_t code) = 0;
    virtual int32_t ScrollCommand(int32_t command, int32_t argument) = 0;
    virtual RFSplitArea* SplitArea(int32_t index) = 0;
    virtual int32_t LayoutScrollBars(int32_t value) = 0;
    virtual void SetHorizontalSplit(int32_t position) = 0;
    virtual int32_t SplitBarHitTest(int32_t x, int32_t y) = 0;
    virtual int32_t ScrollToRow(int32_t row) = 0;
};

class RFDropChildService : public RFService {
public:
    // Enters a display (flag 0) or data (flag 1) text in a value list; the
    // list, which may have moved.
    virtual RFValueList* AddValue(
        RFValueList* list, int32_t index, const WCHAR* text, int32_t flag) = 0;
    virtual WCHAR* DataValue(RFObjectRecord* object, WCHAR* text) = 0;
    virtual int32_t DisplayText(WCHAR* text, int32_t row, RFObjectRecord* object, int32_t flag) = 0;
    virtual int32_t FindRow(const WCHAR* text, RFObjectRecord* object, int32_t flag) = 0;
    virtual int32_t FromWindow(HWND window, RFObjectRecord* object, WCHAR* text) = 0;
    virtual int32_t FromWindow2(HWND window, RFObjectRecord* object, WCHAR* text) = 0;
    virtual int32_t NameMatch(RFReportRecord* report, const WCHAR* name) = 0;
    // Null for every column.
    virtual void ShareTransaction(RFObjectRecord* object) = 0;
    virtual int32_t Retrieve(RFObjectRecord* object, int32_t row, int32_t flag) = 0;
    virtual RFValueList* DisplayValue(int32_t column) = 0;
};

// The selection operations of the report window's control object, which
// the report record points to while the report has a window.
class RFReportflowCtrl {
public:
    virtual ~RFReportflowCtrl() = default;
    virtual void SelectionClear() = 0;
    virtual void SelectionDraw(RFPaintContext* paint, RFObjectRecord* object) = 0;
    // Selects the objects named in the text; an empty text clears.
    virtual int32_t SelectionSet(const WCHAR* text) = 0;
    virtual WCHAR* SelectionText() = 0;
    virtual WCHAR* SelectionDataText() = 0;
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
    explicit RFReportServices(RFReportflow* owner) : m_owner(owner) { }
    ~RFReportServices() { DestroyServices(); }
    RFReportServices(const RFReportServices&) = delete;
    RFReportServices& operator=(const RFReportServices&) = delete;

    // Makes every missing service whose subsystem registered a factory.
    void CreateServices();
    void DestroyServices();

    RFDropChildService* DropChildService() const { return m_dropChild; }
    RFCheckBoxService* CheckBoxService() const { return m_checkBox; }
    RFDropDownService* DropDownService() const { return m_dropDown; }
    RFRadioButtonService* RadioButtonService() const { return m_radio; }
    RFEditService* EditService() const { return m_edit; }
    RFInkEditService* InkEditService() const { return m_inkEdit; }
    RFGridService* GridService() const { return m_grid; }
    RFPrintService* PrintService() const { return m_print; }
    RFViewService* ViewService() const { return m_view; }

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

    // View: 0, null or nothing without the service; LayoutScrollBars
    // answers its argument.
    int32_t HorizontalScroll(HWND window, int32_t position, int32_t code);
    int32_t ThumbTrackVScroll(HWND window, int32_t position, int32_t code);
    int32_t ScrollCommand(int32_t command, int32_t argument);
    RFSplitArea* SplitAreaAt(int32_t index);
    int32_t LayoutScrollBars(int32_t value);
    void SetHorizontalSplit(int32_t position);
    int32_t SplitBarHitTest(int32_t x, int32_t y);
    int32_t ScrollToRow(int32_t row);

    // The window control's selection: 0, null or nothing without a window
    // control.
    void SelectionClear();
    void SelectionDraw(RFPaintContext* paint, RFObjectRecord* object);
    int32_t SelectionSet(const WCHAR* text);
    WCHAR* SelectionText();
    WCHAR* SelectionDataText();

    // Drop-down child data: 0, null or nothing without the service.
    RFValueList* DropChildAddValue(
        RFValueList* list, int32_t index, const WCHAR* text, int32_t flag);
    WCHAR* DropChildDataValue(RFObjectRecord* object, WCHAR* text);
    int32_t DropChildDisplayText(WCHAR* text, int32_t row, RFObjectRecord* object, int32_t flag);
    int32_t DropChildFindRow(const WCHAR* text, RFObjectRecord* object, int32_t flag);
    int32_t DropChildFromWindow(HWND window, RFObjectRecord* object, WCHAR* text);
    int32_t DropChildFromWindow2(HWND window, RFObjectRecord* object, WCHAR* text);
    int32_t DropChildNameMatch(RFReportRecord* report, const WCHAR* name);
    void DropChildShareTransaction(RFObjectRecord* object);
    int32_t DropChildRetrieve(RFObjectRecord* object, int32_t row, int32_t flag);
    RFValueList* DropChildDisplayValue(int32_t column);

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
    RFReportflowCtrl* WindowControl() const;

    RFReportflow* m_owner;
    RFDropChildService* m_dropChild = nullptr;
    RFCheckBoxService* m_checkBox = nullptr;
    RFDropDownService* m_dropDown = nullptr;
    RFRadioButtonService* m_radio = nullptr;
    RFEditService* m_edit = nullptr;
    RFInkEditService* m_inkEdit = nullptr;
    RFGridService* m_grid = nullptr;
    RFPrintService* m_print = nullptr;
    RFViewService* m_view = nullptr;
};
