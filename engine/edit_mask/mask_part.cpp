/*
 * Holds what the mask kinds share: choosing the part for a kind, blanking a selection to the
 * template, and setting up and stepping the spin. The spin and the code table both belong to the
 * mask part, so the part must exist before either is configured. Code-table steps read the
 * direction from the spin's request flags and write the resulting entry into the control.
 */
#include "engine/edit_mask/mask_part.h"

#include "engine/edit_mask/date_time_mask.h"
#include "engine/edit_mask/edit_mask.h"
#include "engine/edit_mask/mask_calendar.h"
#include "engine/edit_mask/mask_code_table.h"
#include "engine/edit_mask/mask_window.h"
#include "engine/edit_mask/number_mask.h"
#include "engine/edit_mask/string_mask.h"
#include "platform/display/system_metrics.h"

RFMaskSpin::~RFMaskSpin()
{
    // The child window may already be gone by the time its owner is deleted, so the handle is
    // tested first.
    if (window && IsWindow(window))
        DestroyWindow(window);
}

void RFMaskSpin::SetSpinSettings(
    RFEditMask& object, int32_t step, const WCHAR* rangeText, const WCHAR* codeTableText)
{
    range = rangeText ? rangeText : u"";
    // A step of 0 would leave the value where it is, so it becomes 1.
    increment = step ? step : 1;
    if (codeTableText && *codeTableText)
        object.part->codeTable = std::make_unique<RFMaskCodeTable>(codeTableText);
    else
        object.part->codeTable.reset();
}

RFMaskPart::~RFMaskPart() = default;

void RFMaskPart::OnClick(RFEditMask&, WPARAM, LPARAM) { }

int RFMaskPart::ClearToTemplate(RFEditMask& object)
{
    RFMaskTextState state(object);
    // An empty text also counts as wholly selected (0, 0, length 0) and takes this path, which
    // shows the template through a null value.
    if (state.start == 0 && state.end >= state.length) {
        SetFromValue(object, RFMaskValue());
        object.NotifyChange();
        object.CaretHome();
        return 1;
    }
    const std::u16string blank = FormatValue(object, RFMaskValue());
    if (blank.empty())
        return 0;
    std::u16string fill;
    // The fill is exactly as long as the selection, so the text behind it keeps its positions.
    // With a 5-character template and a selection from 3 to 7, it takes template characters 3 and
    // 4, then two spaces.
    for (int p = state.start; p < state.end; ++p)
        fill += p < static_cast<int>(blank.size()) ? blank[static_cast<size_t>(p)] : u' ';
    const int start = state.start;
    object.ReplaceSelection(fill);
    object.SetSelection(start, start);
    return 1;
}

bool RFMaskPart::ClearSelectedForKey(RFEditMask& object, WPARAM wParam, LPARAM lParam)
{
    int start = 0;
    int end = 0;
    object.GetSelection(start, end);
    if (start == end)
        return false;
    ClearSelection(object, wParam, lParam, 1);
    object.NotifyUpdate();
    object.SetModified();
    return true;
}

std::unique_ptr<RFMaskPart> rfMakeMaskPart(RFEditMask& object, const RFMaskDescription& desc)
{
    switch (desc.kind) {
    case RF_MASK_STRING:
        return std::make_unique<RFStringMask>(object, desc.mask);
    case RF_MASK_NUMBER:
    case RF_MASK_DECIMAL:
        return std::make_unique<RFNumberMask>(object, desc.mask, desc.kind);
    case RF_MASK_DATE:
    case RF_MASK_TIME:
    case RF_MASK_DATETIME:
        return std::make_unique<RFDateTimeMask>(object, desc.mask, desc.kind);
    default:
        // create() in the window code then attaches no object, and the control stays a plain edit.
        return nullptr;
    }
}

void rfCreateSpinPart(
    RFEditMask& object, int32_t increment, const WCHAR* range, const WCHAR* codeTable)
{
    if (!object.part)
        return;
    // Replacing an earlier spin runs its destructor, which destroys its window too.
    object.part->spin = object.part->MakeSpin();
    object.part->spin->SetSpinSettings(object, increment, range, codeTable);
    if (!object.window)
        return;
    RECT screen{};
    GetWindowRect(object.window, &screen);
    RECT client{};
    GetClientRect(object.window, &client);
    const int width = GetSystemMetrics(SM_CXVSCROLL) + 2;
    // A control that has no size yet gets a zero-sized spin window, which the WM_SIZE handling
    // places later. Otherwise, with a client width of 200 and a scroll bar width of 17, the spin
    // starts at 181 and is 19 wide.
    const bool placed = !IsRectEmpty(&screen);
    object.part->spin->window = CreateWindowExW(0, RF_SPIN_CLASS, u"", WS_CHILD | WS_VISIBLE,
        placed ? client.right - width : 0, placed ? client.top : 0, placed ? width : 0,
        placed ? client.bottom - client.top : 0, object.window, nullptr, emModule(), &object);
}

void rfStepCodeTable(RFEditMask& object)
{
    RFMaskPart& part = *object.part;
    if (!part.spin || !part.codeTable)
        return;
    if (!part.spin->upRequest && !part.spin->downRequest)
        return;
    // If both flags were set, up would win. Without an entry to show, the text stays as it is.
    const auto display = part.codeTable->Step(part.spin->upRequest);
    if (!display)
        return;
    object.ApplyButtonMargin();
    object.WriteText(*display);
}
