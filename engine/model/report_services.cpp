#include "engine/model/report_services.h"

#include <type_traits>

#include "engine/base/report_record.h"
#include "engine/base/window_messages.h"
#include "engine/expr/report_scale.h"
#include "engine/expr/units.h"
#include "engine/model/report_object.h"
#include "platform/window/paint.h"
#include "runtime/memory/heap.h"

void* RFService::operator new(size_t size) noexcept
{
    static const VxTypeRecord record{
        "RFService", "RFService::new", "RFService::delete", __FILE__, __LINE__};
    return VxHeap_alloc(size, &record, nullptr);
}

void RFService::operator delete(void* block) noexcept { VxHeap_free(block); }

namespace {

template <typename Service>
void make(RFOwner<Service>& slot, RFReportflow* owner)
{
    if (!slot) {
        if (RFServiceFactory<Service> factory = RFServiceRegistry<Service>::factory)
            slot.reset(factory(owner));
    }
}

// The service's answer, or `otherwise` without the service.
template <typename Service, typename Result, typename... Params, typename... Args>
Result ask(Service* service, Result (Service::*operation)(Params...),
    std::type_identity_t<Result> otherwise, Args... args)
{
    return service ? (service->*operation)(args...) : otherwise;
}

template <typename Service, typename... Params, typename... Args>
void tell(Service* service, void (Service::*operation)(Params...), Args... args)
{
    if (service)
        (service->*operation)(args...);
}

}  // namespace

void RFReportServices::CreateServices()
{
    make(dropChild_, owner_);
    make(checkBox_, owner_);
    make(dropDown_, owner_);
    make(radio_, owner_);
    make(edit_, owner_);
    make(inkEdit_, owner_);
    make(grid_, owner_);
    make(print_, owner_);
    make(view_, owner_);
}

void RFReportServices::DestroyServices()
{
    dropChild_.reset();
    checkBox_.reset();
    dropDown_.reset();
    radio_.reset();
    edit_.reset();
    inkEdit_.reset();
    grid_.reset();
    print_.reset();
    view_.reset();
}

int32_t RFReportServices::CheckBoxToggle(int32_t x, int32_t y)
{
    return ask(checkBox_.get(), &RFCheckBoxService::ToggleAt, 0, x, y);
}

int32_t RFReportServices::CheckBoxItemRect(int32_t row, int32_t column, RECT* rect)
{
    return ask(checkBox_.get(), &RFCheckBoxService::ItemRect, 0, row, column, rect);
}

int32_t RFReportServices::CheckBoxDrawCurrent(
    const RECT* rect, RFObjectRecord* object, int32_t flag)
{
    return ask(checkBox_.get(), &RFCheckBoxService::DrawCurrent, 0, rect, object, flag);
}

int32_t RFReportServices::CheckBoxDrawItem(
    RFPaintContext* paint, int32_t row, RFObjectRecord* object, const RECT* rect)
{
    return ask(checkBox_.get(), &RFCheckBoxService::DrawItem, 0, paint, row, object, rect);
}

int32_t RFReportServices::DropDownHitTest(int32_t x, int32_t y)
{
    return ask(dropDown_.get(), &RFDropDownService::HitTest, 0, x, y);
}

int32_t RFReportServices::DropDownItemRect(
    int32_t row, int32_t column, RECT* rect, int32_t extraWidth)
{
    return ask(dropDown_.get(), &RFDropDownService::ItemRect, 0, row, column, rect, extraWidth);
}

void RFReportServices::DropDownDrawItem(
    RFPaintContext* paint, int32_t row, RFObjectRecord* object, const RECT* rect)
{
    tell(dropDown_.get(), &RFDropDownService::DrawItem, paint, row, object, rect);
}

void RFReportServices::DropDownPlaceList(int32_t column, const RECT* rect)
{
    tell(dropDown_.get(), &RFDropDownService::PlaceList, column, rect);
}

void RFReportServices::DropDownPlace(HWND window, HWND parent, int32_t code)
{
    tell(dropDown_.get(), &RFDropDownService::ShowList, window, parent, code);
}

void RFReportServices::DropDownUpdate(int32_t code)
{
    tell(dropDown_.get(), &RFDropDownService::Update, code);
}

void RFReportServices::DropDownInvalidate()
{
    const RFReportRecord* record = owner_->Record();
    if (dropDown_ && record && record->window)
        InvalidateRect(record->window, nullptr, FALSE);
}

int32_t RFReportServices::RadioSelectAt(int32_t x, int32_t y)
{
    return ask(radio_.get(), &RFRadioButtonService::SelectAt, 0, x, y);
}

int32_t RFReportServices::RadioItemRect(int32_t row, int32_t column, RECT* rect)
{
    return ask(radio_.get(), &RFRadioButtonService::ItemRect, 0, row, column, rect);
}

void RFReportServices::RadioDrawCurrent(const RECT* rect, RFObjectRecord* object, int32_t flag)
{
    tell(radio_.get(), &RFRadioButtonService::DrawCurrent, rect, object, flag);
}

void RFReportServices::RadioDrawItem(
    RFPaintContext* paint, int32_t row, RFObjectRecord* object, const RECT* rect)
{
    tell(radio_.get(), &RFRadioButtonService::DrawItem, paint, row, object, rect);
}

int32_t RFReportServices::EditFitText() { return ask(edit_.get(), &RFEditService::FitText, 0); }

void RFReportServices::EditPlace(
    int32_t row, int32_t column, int32_t events, int32_t notify, int32_t oldRow)
{
    tell(edit_.get(), &RFEditService::ShowEdit, row, column, events, notify, oldRow);
}

WCHAR* RFReportServices::EditGetText()
{
    return ask(edit_.get(), &RFEditService::GetEditText, nullptr);
}

int32_t RFReportServices::EditTextLength()
{
    return ask(edit_.get(), &RFEditService::TextLength, 0);
}

void RFReportServices::EditReposition() { tell(edit_.get(), &RFEditService::Reposition); }

void RFReportServices::EditCreateWindow(RFObjectRecord* object, uint32_t flags)
{
    tell(edit_.get(), &RFEditService::CreateEditWindow, object, flags);
}

void RFReportServices::EditPaint(RFPaintContext* paint)
{
    tell(edit_.get(), &RFEditService::Paint, paint);
}

void RFReportServices::EditSetText(const WCHAR* text)
{
    tell(edit_.get(), &RFEditService::LoadEditValue, text);
}

void RFReportServices::EditLimitText(int32_t limit)
{
    tell(edit_.get(), &RFEditService::LimitText, limit);
}

void RFReportServices::EditMoveTo(int32_t row, int32_t column, int32_t code)
{
    tell(edit_.get(), &RFEditService::MoveTo, row, column, code);
}

void RFReportServices::EditColumnFocus(int32_t code, int32_t column)
{
    tell(edit_.get(), &RFEditService::ColumnFocus, code, column);
}

void RFReportServices::EditResetList(RFValueList* list, HWND window, int32_t firstIndex)
{
    tell(edit_.get(), &RFEditService::ResetList, list, window, firstIndex);
}

void RFReportServices::InkEditCreateWindow(RFObjectRecord* object, uint32_t flags)
{
    tell(inkEdit_.get(), &RFInkEditService::CreateEditWindow, object, flags);
}

int32_t RFReportServices::InkEditShow(int32_t row, int32_t code)
{
    return ask(inkEdit_.get(), &RFInkEditService::Show, 0, row, code);
}

int32_t RFReportServices::PrintPreviewHitTest(int32_t x, int32_t y)
{
    return ask(print_.get(), &RFPrintService::PreviewHitTest, 0, x, y);
}

void RFReportServices::MeasurePrintPage() { tell(print_.get(), &RFPrintService::MeasurePage); }

void RFReportServices::PrintBandOffsets(int32_t kind, RFBandRecord* band)
{
    tell(print_.get(), &RFPrintService::BandOffsets, kind, band);
}

void RFReportServices::PrintDrawPreviewFrame(HDC dc)
{
    tell(print_.get(), &RFPrintService::DrawPreviewFrame, dc);
}

HCURSOR RFReportServices::PrintGuideCursorAt(int32_t x, int32_t y)
{
    return ask(print_.get(), &RFPrintService::GuideCursorAt, static_cast<HCURSOR>(nullptr), x, y);
}

void RFReportServices::PrintEndMarginDrag(int32_t x, int32_t y)
{
    tell(print_.get(), &RFPrintService::EndMarginDrag, x, y);
}

HDC RFReportServices::PrinterDC(int32_t prompt)
{
    return ask(print_.get(), &RFPrintService::CreatePrinterDC, static_cast<HDC>(nullptr), prompt);
}

int32_t RFReportServices::PrintReport(int32_t showCancelDialog, HDC targetDC, int32_t prompt)
{
    return ask(print_.get(), &RFPrintService::Print, -1, showCancelDialog, targetDC, prompt);
}

int32_t RFReportServices::CancelPrint()
{
    return ask(print_.get(), &RFPrintService::CancelPrint, 0);
}

int32_t RFReportServices::HorizontalScroll(HWND window, int32_t position, int32_t code)
{
    return ask(view_.get(), &RFViewService::HScroll, 0, window, position, code);
}

int32_t RFReportServices::ThumbTrackVScroll(HWND window, int32_t position, int32_t code)
{
    return ask(view_.get(), &RFViewService::VScroll, 0, window, position, code);
}

int32_t RFReportServices::ScrollCommand(int32_t command, int32_t argument)
{
    return ask(view_.get(), &RFViewService::ScrollCommand, 0, command, argument);
}

int32_t RFReportServices::LayoutScrollBars(int32_t value)
{
    return ask(view_.get(), &RFViewService::LayoutScrollBars, value, value);
}

void RFReportServices::SetHorizontalSplit(int32_t position)
{
    tell(view_.get(), &RFViewService::SetHorizontalSplit, position);
}

int32_t RFReportServices::SplitBarHitTest(int32_t x, int32_t y)
{
    return ask(view_.get(), &RFViewService::SplitBarHitTest, 0, x, y);
}

int32_t RFReportServices::ScrollToRow(int32_t row)
{
    return ask(view_.get(), &RFViewService::ScrollToRow, 0, row);
}

int32_t RFReportServices::SelectionPaintCell(
    RFPaintContext* paint, RFObjectRecord* control, int32_t row)
{
    return ask(view_.get(), &RFViewService::SelectionPaintCell, 0, paint, control, row);
}

int32_t RFReportServices::VerticalScrollPosition()
{
    const RFReportRecord* record = owner_->Record();
    if (!view_ || !record)
        return 0;
    if ((record->stateA & RF_A_PRINT_PREVIEW) && !record->print)
        return 0;
    return rfPixelsToUnitsY(rfReportUnitScale(record), record->vScrollPosition);
}

int32_t RFReportServices::ScrollByMessage(uint32_t message)
{
    switch (message) {
    case RF_MSG_NEXT_ROW:
    case RF_MSG_PREVIOUS_ROW:
    case RF_MSG_NEXT_PAGE:
    case RF_MSG_PREVIOUS_PAGE:
    case RF_MSG_FIRST_ROW:
    case RF_MSG_LAST_ROW:
        return ask(view_.get(), &RFViewService::ScrollCommand, 0, static_cast<int32_t>(message), 0);
    default:
        return 0;
    }
}

int32_t RFReportServices::DropChildFindRow(
    const WCHAR* text, RFObjectRecord* column, int32_t byDisplay)
{
    return ask(dropChild_.get(), &RFDropChildService::FindChildRow, 0, text, column, byDisplay);
}

int32_t RFReportServices::DropChildDisplayText(
    std::u16string* text, int32_t row, RFObjectRecord* column, int32_t format)
{
    return ask(dropChild_.get(), &RFDropChildService::DisplayText, 0, text, row, column, format);
}

WCHAR* RFReportServices::DropChildDataValue(RFObjectRecord* column, WCHAR* text)
{
    return ask(dropChild_.get(), &RFDropChildService::DataValueForDisplay, nullptr, column, text);
}

int32_t RFReportServices::DropChildTypeAhead(HWND list, RFReportRecord* parent, const WCHAR* typed)
{
    return ask(dropChild_.get(), &RFDropChildService::TypeAhead, 0, list, parent, typed);
}

int32_t RFReportServices::DropChildMatchRow(HWND list, RFReportRecord* parent, const WCHAR* typed)
{
    return ask(dropChild_.get(), &RFDropChildService::MatchRow, 0, list, parent, typed);
}

void RFReportServices::DropChildShareTransaction(RFObjectRecord* column)
{
    tell(dropChild_.get(), &RFDropChildService::ShareTransaction, column);
}

RFValueList* RFReportServices::BuildCodeTable(int32_t column)
{
    return ask(dropChild_.get(), &RFDropChildService::BuildCodeTable, nullptr, column);
}

int32_t RFReportServices::CodeTableDisplayText(std::u16string* text, int32_t row, int32_t column)
{
    return ask(dropChild_.get(), &RFDropChildService::CodeTableDisplayText, 0, text, row, column);
}

int32_t RFReportServices::DropChildFormatItem(RFReportRecord* report, int32_t row, int32_t column,
    int32_t type, RFReportRecord* formatReport, RFObjectRecord* control, std::u16string* text)
{
    return ask(dropChild_.get(), &RFDropChildService::FormatItem, 0, report, row, column, type,
        formatReport, control, text);
}

RFValueList* RFReportServices::DropChildSetValueListEntry(
    RFValueList* list, int32_t index, const WCHAR* text, int32_t data)
{
    return ask(
        dropChild_.get(), &RFDropChildService::SetValueListEntry, nullptr, list, index, text, data);
}

int32_t RFReportServices::DropDownRequest(const WCHAR* request)
{
    return ask(dropChild_.get(), &RFDropChildService::Request, 0, request);
}

int32_t RFReportServices::GridSelect(int32_t argument)
{
    return ask(grid_.get(), &RFGridService::Select, 0, argument);
}

RFObjectRecord* RFReportServices::GridColumnAt(int32_t index, int32_t x, int32_t flag)
{
    return ask(grid_.get(), &RFGridService::ColumnAt, nullptr, index, x, flag);
}

RFObjectRecord* RFReportServices::GridHitTest(int32_t x, int32_t y)
{
    return ask(grid_.get(), &RFGridService::HitTest, nullptr, x, y);
}

int32_t RFReportServices::GridHasColumns()
{
    return ask(grid_.get(), &RFGridService::HasColumns, 0);
}

int32_t RFReportServices::GridMouse(int32_t code, int32_t flag, int32_t value)
{
    return ask(grid_.get(), &RFGridService::Mouse, 0, code, flag, value);
}

void RFReportServices::GridHeaderClick(int32_t x, uint32_t flags)
{
    tell(grid_.get(), &RFGridService::HeaderClick, x, flags);
}

void RFReportServices::GridReset() { tell(grid_.get(), &RFGridService::Reset); }

void RFReportServices::GridPaintHeader(RFPaintContext* paint)
{
    tell(grid_.get(), &RFGridService::PaintHeader, paint);
}

int32_t RFReportServices::GridColumnX(RFObjectRecord* object, int32_t value)
{
    return ask(grid_.get(), &RFGridService::ColumnX, 0, object, value);
}

void RFReportServices::GridArrange() { tell(grid_.get(), &RFGridService::Arrange); }

void RFReportServices::GridSelectionRects(
    const RECT* rect, std::vector<RECT>* rects, int32_t first, int32_t last)
{
    tell(grid_.get(), &RFGridService::SelectionRects, rect, rects, first, last);
}
