/*
 * Offers the rest of the program its entry points to an edit mask, through a control window's
 * handle or, without a window, through an owner object. The handle functions look up the object,
 * and its part where they need one, on each call, and do nothing or return an empty result when it
 * is missing. The part does the text work; spin buttons, calendar and code table hang on it and
 * are carried over when emSetFormat replaces it. Functions that add or remove buttons finish by
 * applying the button margin again.
 */
#include "engine/edit_mask/mask_functions.h"

#include "engine/edit_mask/mask_calendar.h"
#include "engine/edit_mask/mask_code_table.h"
#include "engine/edit_mask/mask_window.h"
#include "engine/edit_mask/string_mask.h"
#include "platform/display/system_metrics.h"
#include "platform/nls/case_fold.h"

namespace {

// The object is handed back even when it has no part, so a null result does not mean that object
// is null.
RFMaskPart* partOf(HWND hwnd, RFEditMask*& object)
{
    object = emGetObject(hwnd);
    return object ? object->part.get() : nullptr;
}

// Compares only the beginning of the mask, so text after a keyword does not matter. "[currency"
// has no closing bracket and thus also covers longer forms that start with it.
bool isDateKeyword(std::u16string_view mask)
{
    for (std::u16string_view keyword :
        {u"[currency", u"[date]", u"[time]", u"[date][time]", u"[date] [time]"})
        if (mask.size() >= keyword.size() &&
            vx::nls::equalNoCase(mask.substr(0, keyword.size()), keyword))
            return true;
    return false;
}

}  // namespace

// When no part can be made, the object is still returned, with a null part that callers have to
// check. Spin buttons win when both the spin and the calendar flag are set.
RFEditMaskOwner emCreateMask(const RFMaskDescription& desc)
{
    auto object = std::make_unique<RFEditMask>();
    emInitMask(*object, desc);
    object->part = rfMakeMaskPart(*object, desc);
    if (!object->part)
        return object;
    if (desc.flags & RF_MASK_SPIN) {
        rfCreateSpinPart(*object, desc.spinIncrement, desc.spinRange, desc.codeTable);
        object->part->codeTableFlag = (desc.flags & RF_MASK_CODE_TABLE) != 0;
    } else if ((desc.flags & RF_MASK_CALENDAR) && rfMaskIsDateKind(desc.kind)) {
        object->part->calendar = std::make_unique<RFMaskCalendar>(*object);
        // Without a parent no windows are made; the calendar object merely exists.
        object->part->calendar->Create(nullptr, WS_CHILD | WS_VISIBLE, 0);
    }
    // The text goes in last, when the part already has its spin settings and code table.
    object->part->SetFromText(*object, desc.initialText);
    return object;
}

std::optional<std::u16string> emFormatValue(HWND hwnd, const RFMaskValue& value)
{
    RFEditMask* object = nullptr;
    RFMaskPart* part = partOf(hwnd, object);
    if (!part)
        return std::nullopt;
    return part->FormatValue(*object, value);
}

// The description counts only on the first call, which fills the caller's owner. Later calls reuse
// that object, so another description needs an empty owner.
std::u16string emFormatValueEx(
    RFEditMaskOwner& object, const RFMaskValue& value, const RFMaskDescription& desc)
{
    if (!object)
        object = emCreateMask(desc);
    if (!object->part)
        return std::u16string();
    return object->part->FormatValue(*object, value);
}

// Number and decimal masks give their text, the other kinds their typed value. Without a part the
// result is a default-constructed value.
RFMaskValue emGetText(HWND hwnd)
{
    RFEditMask* object = nullptr;
    RFMaskPart* part = partOf(hwnd, object);
    if (!part)
        return RFMaskValue();
    if (rfMaskIsNumberKind(object->kind))
        return part->GetText(*object);
    return part->GetValue(*object);
}

void emSetValue(HWND hwnd, const RFMaskValue& value)
{
    RFEditMask* object = nullptr;
    if (RFMaskPart* part = partOf(hwnd, object))
        part->SetFromValue(*object, value);
}

void emSetText(HWND hwnd, const WCHAR* text)
{
    RFEditMask* object = nullptr;
    if (RFMaskPart* part = partOf(hwnd, object))
        part->SetFromText(*object, text);
}

// Replaces the part and empties the value. The result tells whether the mask was taken as given;
// an empty mask returns 0 although the new part is already in place.
int emSetFormat(HWND hwnd, const WCHAR* mask, int kind)
{
    RFEditMask* object = emGetObject(hwnd);
    if (!object || kind < RF_MASK_STRING || kind > RF_MASK_DECIMAL)
        return 0;
    RFMaskPart* current = object->part.get();
    // Buttons and code tables were set up for the present kind, so with one of them attached only
    // the mask text may change, not the kind.
    if (current && (current->spin || current->calendar || current->codeTable) &&
        kind != object->kind)
        return 0;
    // Moved out first, because assigning the new part destroys the old one and whatever it still
    // owns. The calendar survives the exchange since it points to the object and reaches the part
    // through it.
    std::unique_ptr<RFMaskSpin> spin;
    std::unique_ptr<RFMaskCalendar> calendar;
    std::unique_ptr<RFMaskCodeTable> codeTable;
    bool codeTableFlag = false;
    if (current) {
        spin = std::move(current->spin);
        calendar = std::move(current->calendar);
        codeTable = std::move(current->codeTable);
        codeTableFlag = current->codeTableFlag;
    }
    object->kind = kind;
    RFMaskDescription desc;
    desc.mask = mask;
    desc.kind = kind;
    object->part = rfMakeMaskPart(*object, desc);
    RFMaskPart& part = *object->part;
    part.spin = std::move(spin);
    part.calendar = std::move(calendar);
    part.codeTable = std::move(codeTable);
    part.codeTableFlag = codeTableFlag;
    part.SetFromValue(*object, RFMaskValue());
    if (!mask || !*mask)
        return 0;
    if (isDateKeyword(mask))
        return 1;
    // The part may hold a different mask from the one passed, which counts as a refusal. For a
    // string mask, a part holding RF_STRING_MASK_MAX times "X" is accepted as well.
    return part.mask == mask ||
        (kind == RF_MASK_STRING && part.mask == std::u16string(RF_STRING_MASK_MAX, u'X'));
}

void emSetAutoSkip(HWND hwnd, int flag)
{
    if (RFEditMask* object = emGetObject(hwnd))
        object->autoskip = flag != 0;
}

void emSetReadOnly(HWND hwnd, int flag)
{
    if (RFEditMask* object = emGetObject(hwnd))
        object->readOnly = flag != 0;
}

// Takes effect at the next drop-down, when the picker is made anew; the same goes for the colours
// below.
void emSetCalendarAlign(HWND hwnd, int flag)
{
    if (RFEditMask* object = emGetObject(hwnd))
        object->calendarRightAlign = flag != 0;
}

void emSetCalendarColor(HWND hwnd, COLORREF colour, int index)
{
    RFEditMask* object = emGetObject(hwnd);
    // An index outside the colour array is ignored.
    if (object && index >= 0 && index < RF_CALENDAR_COLOUR_COUNT)
        object->calendarColours[index] = colour;
}

// Changes existing spin buttons only and does not create them. The flag tested here is the
// column's, not the description's RF_MASK_CODE_TABLE.
void emSetSpinSettings(
    HWND hwnd, int32_t increment, const WCHAR* range, const WCHAR* codeTable, uint32_t columnFlags)
{
    RFEditMask* object = nullptr;
    RFMaskPart* part = partOf(hwnd, object);
    if (!part || !part->spin)
        return;
    part->spin->SetSpinSettings(*object, increment, range, codeTable);
    part->codeTableFlag = (columnFlags & RF_COLUMN_CODE_TABLE) != 0;
}

void emSetSpinColor(HWND hwnd, COLORREF colour)
{
    RFEditMask* object = nullptr;
    RFMaskPart* part = partOf(hwnd, object);
    if (part && part->spin)
        part->spin->background = colour;
}

void emForgetSelection(HWND hwnd)
{
    if (RFEditMask* object = emGetObject(hwnd))
        object->rememberedStart = object->rememberedEnd = 0;
}

void emApplyButtonMargin(HWND hwnd)
{
    if (RFEditMask* object = emGetObject(hwnd))
        object->ApplyButtonMargin();
}

int16_t emGetKind(HWND hwnd)
{
    RFEditMask* object = emGetObject(hwnd);
    // 0 is no mask kind, as the kinds start at 1, so it stands for a window without a mask.
    return object ? static_cast<int16_t>(object->kind) : 0;
}

// Starts with default settings; emSetSpinSettings supplies the real ones afterwards.
void emCreateSpin(HWND hwnd)
{
    RFEditMask* object = nullptr;
    RFMaskPart* part = partOf(hwnd, object);
    if (!part || part->spin)
        return;
    rfCreateSpinPart(*object, 0, nullptr, nullptr);
    object->ApplyButtonMargin();
}

void emDestroySpin(HWND hwnd)
{
    RFEditMask* object = nullptr;
    RFMaskPart* part = partOf(hwnd, object);
    if (!part || !part->spin)
        return;
    part->spin.reset();
    // Applied after the spin part is gone, so that the margin is worked out without it.
    object->ApplyButtonMargin();
}

void emDrawSpin(HWND hwnd, HDC dc, const RECT* rect)
{
    RFEditMask* object = nullptr;
    RFMaskPart* part = partOf(hwnd, object);
    if (part && part->spin)
        part->spin->DrawSpinButtons(*object, dc, rect);
}

int emSpinButtonWidth() { return GetSystemMetrics(SM_CXVSCROLL); }

void emCreateCalendar(HWND hwnd)
{
    RFEditMask* object = nullptr;
    RFMaskPart* part = partOf(hwnd, object);
    if (!part || !rfMaskIsDateKind(object->kind) || part->calendar)
        return;
    part->calendar = std::make_unique<RFMaskCalendar>(*object);
    part->calendar->Create(hwnd, WS_CHILD | WS_VISIBLE, 0);
    RECT client{};
    GetClientRect(hwnd, &client);
    // The button takes a strip as wide as a scroll bar at the right edge: a client width of 200
    // and a bar of 17 put its left side at 183.
    client.left = client.right - GetSystemMetrics(SM_CXVSCROLL);
    part->calendar->SetRect(client);
    object->ApplyButtonMargin();
}

void emDestroyCalendar(HWND hwnd)
{
    RFEditMask* object = nullptr;
    RFMaskPart* part = partOf(hwnd, object);
    if (!part || !rfMaskIsDateKind(object->kind) || !part->calendar)
        return;
    // The order matters: Destroy takes ButtonProc off the button but leaves the window, which is
    // then destroyed here without ButtonProc seeing WM_DESTROY. The handle is fetched first, while
    // the calendar still exists.
    HWND button = part->calendar->ButtonWindow();
    part->calendar->Destroy();
    if (button)
        DestroyWindow(button);
    part->calendar->Detach();
    part->calendar.reset();
    object->ApplyButtonMargin();
}

// A null rectangle draws over the button's own client area.
void emDrawCalendarButton(HWND hwnd, HDC dc, const RECT* rect, int pressedLook)
{
    RFEditMask* object = nullptr;
    RFMaskPart* part = partOf(hwnd, object);
    if (part && rfMaskIsDateKind(object->kind) && part->calendar)
        part->calendar->DrawButton(dc, rect, pressedLook != 0);
}

// 0 tells the caller that no room is needed for a button.
int16_t emDropButtonWidth(HWND hwnd)
{
    RFEditMask* object = nullptr;
    RFMaskPart* part = partOf(hwnd, object);
    if (part && rfMaskIsDateKind(object->kind) && part->calendar)
        return static_cast<int16_t>(GetSystemMetrics(SM_CXVSCROLL));
    return 0;
}

// No date is passed along; the calendar reads the mask's value itself when the picker reports that
// it has dropped down.
int emDropDownCalendar(HWND hwnd)
{
    RFEditMask* object = nullptr;
    RFMaskPart* part = partOf(hwnd, object);
    if (part && rfMaskIsDateKind(object->kind) && part->calendar)
        return part->calendar->DropDown();
    return 0;
}
