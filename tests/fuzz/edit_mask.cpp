// Edit masks over outside text: the mask text, the code table and the text
// typed or pasted into the mask all come from a report or the user.  The
// first byte picks the kind and the flags; the rest is split at the first
// two NUL bytes into the mask, the code-table text and the typed text.  The
// typed text is set as the value, pasted, and typed key by key; whatever the
// input, the shown text stays within the buffer and a date-time value read
// back has its fields in range.

#include <string>

#include "engine/edit_mask/mask_functions.h"
#include "engine/edit_mask/mask_keys.h"
#include "platform/window/clipboard.h"
#include "platform/window/input.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

constexpr int kKinds = 6;
constexpr uint8_t kSpinBit = 0x10;
constexpr uint8_t kCodeTableBit = 0x20;
constexpr uint8_t kAutoskipBit = 0x40;

std::u16string piece(const std::u16string& text, size_t& at)
{
    const size_t end = text.find(u'\0', at);
    const size_t stop = end == std::u16string::npos ? text.size() : end;
    std::u16string out = text.substr(at, stop - at);
    at = stop == text.size() ? stop : stop + 1;
    return out;
}

void check(RFEditMask& object)
{
    if (object.ReadText().size() > RF_MASK_BUFFER_CHARS)
        __builtin_trap();
    if (!object.part)
        return;
    const RFMaskValue value = object.part->GetValue(object);
    if (const ShDateTime* v = std::get_if<ShDateTime>(&value)) {
        const bool dateOk = v->year == DT_NO_DATE || (v->month <= 11 && v->day <= 31);
        const bool timeOk = v->hour == DT_NO_TIME ||
            (v->hour <= 23 && v->minute <= 59 && v->second <= 59 && v->microseconds <= 999999);
        if (!dateOk || !timeOk)
            __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t choice = data[0];
    const std::u16string text = fuzz::wideText(data + 1, size - 1);
    size_t at = 0;
    const std::u16string mask = piece(text, at);
    const std::u16string codes = piece(text, at);
    const std::u16string typed = text.substr(at);
    RFMaskDescription desc;
    desc.kind = RF_MASK_STRING + choice % kKinds;
    desc.mask = mask.c_str();
    desc.codeTable = codes.c_str();
    desc.spinRange = codes.c_str();
    desc.flags = (choice & kSpinBit ? RF_MASK_SPIN : 0) |
        (choice & kCodeTableBit ? RF_MASK_CODE_TABLE : 0) |
        (choice & kAutoskipBit ? RF_MASK_AUTOSKIP : 0);
    RFEditMaskOwner object = emCreateMask(desc);
    if (!object->part)
        return 0;
    object->part->SetFromText(*object, typed.c_str());
    check(*object);
    vx::window::setClipboardText(nullptr, typed);
    object->PasteFromClipboard();
    check(*object);
    // The clipboard's block goes with the clipboard's contents.
    OpenClipboard(nullptr);
    EmptyClipboard();
    CloseClipboard();
    object->part->SetFromValue(*object, RFMaskValue());
    emTypeText(*object, typed);
    check(*object);
    for (int key : {VK_HOME, VK_DELETE, VK_END, VK_BACK, VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT})
        emTypeKey(*object, static_cast<WPARAM>(key));
    check(*object);
    return 0;
}
