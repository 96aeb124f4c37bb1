#include "engine/model/report_services.h"

#include <type_traits>

#include "engine/model/report_object.h"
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
void make(Service*& slot, RFReportflow* owner)
{
    if (!slot) {
        if (RFServiceFactory<Service> factory = RFServiceRegistry<Service>::factory)
            slot = factory(owner);
    }
}

template <typename Service>
void destroy(Service*& slot)
{
    delete slot;
    slot = nullptr;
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
    make(m_dropChild, m_owner);
    make(m_checkBox, m_owner);
    make(m_dropDown, m_owner);
    make(m_radio, m_owner);
    make(m_edit, m_owner);
    make(m_inkEdit, m_owner);
    make(m_grid, m_owner);
    make(m_print, m_owner);
    make(m_view, m_owner);
}

void RFReportServices::DestroyServices()
{
    destroy(m_dropChild);
    destroy(m_checkBox);
    destroy(m_dropDown);
    destroy(m_radio);
    destroy(m_edit);
    destroy(m_inkEdit);
    destroy(m_grid);
    destroy(m_print);
    destroy(m_view);
}

RFReportflowCtrl* RFReportServices::WindowControl() const
{
    RFReportRecord* record = m_owner ? m_owner->Record() : nullptr;
    return record ? record->control : nullptr;
}

int32_t RFReportServices::CheckBoxToggle(int32_t x, int32_t y)
{
    return ask(m_checkBox, &RFCheckBoxService::ToggleAt, 0, x, y);
}

int32_t RFReportServices::CheckBoxItemRect(int32_t row, int32_t column, RECT* rect)
{
    return ask(m_checkBox, &RFCheckBoxService::ItemRect, 0, row, column, rect);
}

int32_t RFReportServices::CheckBoxDrawCurrent(
    const RECT* rect, RFObjectRecord* object, int32_t flag)
{
    return ask(m_checkBox, &RFCheckBoxService::DrawCurrent, 0, rect, object, flag);
}

int32_t RFReportServices::CheckBoxDrawItem(
    RFPaintContext* paint, int32_t row, RFObjectRecord* object, const RECT* rect)
{
    return ask(m_checkBox, &RFCheckBoxService::DrawItem, 0, paint, row, object, rect);
}

int32_t RFReportServices::DropDownHitTest(int32_t x, int32_t y)
{
    return ask(m_dropDown, &RFDropDownService::HitTest, 0, x, y);
}

int32_t RFReportServices::DropDownItemRect(
    int32_t row, int32_t column, RECT* rect, int32_t extraWidth)
{
    return ask(m_dropDown, &RFDropDownService::ItemRect, 0, row, column, rect, extraWidth);
}

void RFReportServices::DropDownDrawItem(
    RFPaintContext* paint, int32_t row, RFObjectRecord* object, const RECT* rect)
{
    tell(m_dropDown, &RFDropDownService::DrawItem, paint, row, object, rect);
}

void RFReportServices::DropDownPlaceList(int32_t column, const RECT* rect)
{
    tell(m_dropDown, &RFDropDownService::PlaceList, column, rect);
}

void RFReportServices::DropDownPlace(HWND window, HWND parent, int32_t code)
{
    tell(m_dropDown, &RFDropDownService::ShowList, window, parent, code);
}

void RFReportServices::DropDownUpdate(int32_t code)
{
    tell(m_dropDown, &RFDropDownService::Update, code);
}

int32_t RFReportServices::RadioSelectAt(int32_t x, int32_t y)
{
    return ask(m_radio, &RFRadioButtonService::SelectAt, 0, x, y);
}

int32_t RFReportServices::RadioItemRect(int32_t row, int32_t column, RECT* rect)
{
    return ask(m_radio, &RFRadioButtonService::ItemRect, 0, row, column, rect);
}

void RFReportServices::RadioDrawCurrent(const RECT* rect, RFObjectRecord* object, int32_t flag)
{
    tell(m_radio, &RFRadioButtonService::DrawCurrent, rect, object, flag);
}

void RFReportServices::RadioDrawItem(
    RFPaintContext* paint, int32_t row, RFObjectRecord* object, const RECT* rect)
{
    tell(m_radio, &RFRadioButtonService::DrawItem, paint, row, object, rect);
}

int32_t RFReportServices::EditFitText() { return ask(m_edit, &RFEditService::FitText, 0); }

void RFReportServices::EditPlace(
    int32_t row, int32_t column, int32_t events, int32_t notify, int32_t oldRow)
{
    tell(m_edit, &RFEditService::ShowEdit, row, column, events, notify, oldRow);
}

WCHAR* RFReportServices::EditGetText() { return ask(m_edit, &RFEditService::GetEditText, nullptr); }

int32_t RFReportServices::EditTextLength() { return ask(m_edit, &RFEditService::TextLength, 0); }

void RFReportServices::EditReposition() { tell(m_edit, &RFEditService::Reposition); }

void RFReportServices::EditCreateWindow(RFObjectRecord* object, uint32_t flags)
{
    tell(m_edit, &RFEditService::CreateEditWindow, object, flags);
}

void RFReportServices::EditPaint(RFPaintContext* paint)
{
    tell(m_edit, &RFEditService::Paint, paint);
}

void RFReportServices::EditSetText(const WCHAR* text)
{
    tell(m_edit, &RFEditService::LoadEditValue, text);
}

void RFReportServices::EditLimitText(int32_t limit)
{
    tell(m_edit, &RFEditService::LimitText, limit);
}

void RFReportServices::EditMoveTo(int32_t row, int32_t column, int32_t code)
{
    tell(m_edit, &RFEditService::MoveTo, row, column, code);
}

void RFReportServices::EditColumnFocus(int32_t code, int32_t column)
{
    tell(m_edit, &RFEditService::ColumnFocus, code, column);
}

void RFReportServices::EditResetList(RFValueList* list, HWND window, int32_t firstIndex)
{
    tell(m_edit, &RFEditService::ResetList, list, window, firstIndex);
}

void RFReportServices::InkEditCreateWindow(RFObjectRecord* object, uint32_t flags)
{
    tell(m_inkEdit, &RFInkEditService::CreateEditWindow, object, flags);
}

int32_t RFReportServices::InkEditShow(int32_t row, int32_t code)
{
    return ask(m_inkEdit, &RFInkEditService::Show, 0, row, code);
}

int32_t RFReportServices::PrintPreviewHitTest(int32_t x, int32_t y)
{
    return ask(m_print, &RFPrintService::PreviewHitTest, 0, x, y);
}

void RFReportServices::MeasurePrintPage() { tell(m_print, &RFPrintService::MeasurePage); }

void RFReportServices::PrintBandOffsets(int32_t kind, RFBandRecord* band)
{
    tell(m_print, &RFPrintService::BandOffsets, kind, band);
}

int32_t RFReportServices::HorizontalScroll(HWND window, int32_t position, int32_t code)
{
    return ask(m_view, &RFViewService::HScroll, 0, window, position, code);
}

int32_t RFReportServices::ThumbTrackVScroll(HWND window, int32_t position, int32_t code)
{
    return ask(m_view, &RFViewService::VScroll, 0, window, position, code);
}

int32_t RFReportServices::ScrollCommand(int32_t command, int32_t argument)
{
    return ask(m_view, &RFViewService::ScrollCommand, 0, command, argument);
}

RFSplitArea* RFReportServices::SplitAreaAt(int32_t index)
{
    return ask(m_view, &RFViewService::SplitArea, nullptr, index);
}

int32_t RFReportServices::LayoutScrollBars(int32_t value)
{
    return ask(m_view, &RFViewService::LayoutScrollBars, value, value);
}

void RFReportServices::SetHorizontalSplit(int32_t position)
{
    tell(m_view, &RFViewService::SetHorizontalSplit, position);
}

int32_t RFReportServices::SplitBarHitTest(int32_t x, int32_t y)
{
    return ask(m_view, &RFViewService::SplitBarHitTest, 0, x, y);
}

int32_t RFReportServices::ScrollToRow(int32_t row)
{
    return ask(m_view, &RFViewService::ScrollToRow, 0, row);
}

void RFReportServices::SelectionClear()
{
    tell(WindowControl(), &RFReportflowCtrl::SelectionClear);
}

void RFReportServices::SelectionDraw(RFPaintContext* paint, RFObjectRecord* object)
{
    tell(WindowControl(), &RFReportflowCtrl::SelectionDraw, paint, object);
}

int32_t RFReportServices::SelectionSet(const WCHAR* text)
{
    return ask(WindowControl(), &RFReportflowCtrl::SelectionSet, 0, text);
}

WCHAR* RFReportServices::SelectionText()
{
    return ask(WindowControl(), &RFReportflowCtrl::SelectionText, nullptr);
}

WCHAR* RFReportServices::SelectionDataText()
{
    return ask(WindowControl(), &RFReportflowCtrl::SelectionDataText, nullptr);
}

RFValueList* RFReportServices::DropChildAddValue(
    RFValueList* list, int32_t index, const WCHAR* text, int32_t flag)
{
    return ask(m_dropChild, &RFDropChildService::AddValue, nullptr, list, index, text, flag);
}

WCHAR* RFReportServices::DropChildDataValue(RFObjectRecord* object, WCHAR* text)
{
    return ask(m_dropChild, &RFDropChildService::DataValue, nullptr, object, text);
}

int32_t RFReportServices::DropChildDisplayText(
    WCHAR* text, int32_t row, RFObjectRecord* object, int32_t flag)
{
    return ask(m_dropChild, &RFDropChildService::DisplayText, 0, text, row, object, flag);
}

int32_t RFReportServices::DropChildFindRow(const WCHAR* text, RFObjectRecord* object, int32_t flag)
{
    return ask(m_dropChild, &RFDropChildService::FindRow, 0, text, object, flag);
}

int32_t RFReportServices::DropChildFromWindow(HWND window, RFObjectRecord* object, WCHAR* text)
{
    return ask(m_dropChild, &RFDropChildService::FromWindow, 0, window, object, text);
}

int32_t RFReportServices::DropChildFromWindow2(HWND window, RFObjectRecord* object, WCHAR* text)
{
    return ask(m_dropChild, &RFDropChildService::FromWindow2, 0, window, object, text);
}

int32_t RFReportServices::DropChildNameMatch(RFReportRecord* report, const WCHAR* name)
{
    return ask(m_dropChild, &RFDropChildService::NameMatch, 0, report, name);
}

void RFReportServices::DropChildShareTransaction(RFObjectRecord* object)
{
    tell(m_dropChild, &RFDropChildService::ShareTransaction, object);
}

int32_t RFReportServices::DropChildRetrieve(RFObjectRecord* object, int32_t row, int32_t flag)
{
    return ask(m_dropChild, &RFDropChildService::Retrieve, 0, object, row, flag);
}

RFValueList* RFReportServices::DropChildDisplayValue(int32_t column)
{
    return ask(m_dropChild, &RFDropChildService::DisplayValue, nullptr, column);
}

int32_t RFReportServices::GridSelect(int32_t argument)
{
    return ask(m_grid, &RFGridService::Select, 0, argument);
}

RFObjectRecord* RFReportServices::GridColumnAt(int32_t index, int32_t x, int32_t flag)
{
    return ask(m_grid, &RFGridService::ColumnAt, nullptr, index, x, flag);
}

RFObjectRecord* RFReportServices::GridHitTest(int32_t x, int32_t y)
{
    return ask(m_grid, &RFGridService::HitTest, nullptr, x, y);
}

int32_t RFReportServices::GridHasColumns() { return ask(m_grid, &RFGridService::HasColumns, 0); }

int32_t RFReportServices::GridMouse(int32_t code, int32_t flag, int32_t value)
{
    return ask(m_grid, &RFGridService::Mouse, 0, code, flag, value);
}

void RFReportServices::GridHeaderClick(int32_t x, uint32_t flags)
{
    tell(m_grid, &RFGridService::HeaderClick, x, flags);
}

void RFReportServices::GridReset() { tell(m_grid, &RFGridService::Reset); }

void RFReportServices::GridPaintHeader(RFPaintContext* paint)
{
    tell(m_grid, &RFGridService::PaintHeader, paint);
}

int32_t RFReportServices::GridColumnX(RFObjectRecord* object, int32_t value)
{
    return ask(m_grid, &RFGridService::ColumnX, 0, object, value);
}

void RFReportServices::GridArrange() { tell(m_grid, &RFGridService::Arrange); }

void RFReportServices::GridSelectionRects(
    const RECT* rect, std::vector<RECT>* rects, int32_t first, int32_t last)
{
    tell(m_grid, &RFGridService::SelectionRects, rect, rects, first, last);
}
