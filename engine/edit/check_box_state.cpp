/*
 * Turns a check-box value into its shown state and into its next value. Both functions test on
 * before off, so on wins if the two have the same text.
 */
#include "engine/edit/check_box_state.h"

#include "platform/base/wide_string.h"

namespace {

// A null never matches, not even another null, so a missing value takes the last line.
bool same(const WCHAR* a, const WCHAR* b) { return a && b && lstrcmpW(a, b) == 0; }

}  // namespace

RFCheckState rfCheckBoxState(const RFCheckboxBlock& box, const WCHAR* value)
{
    if (same(box.on, value))
        return RFCheckState::Marked;
    if (same(box.off, value))
        return RFCheckState::Unmarked;
    if (same(box.other, value))
        return RFCheckState::Third;
    return box.off ? RFCheckState::Unmarked : RFCheckState::Marked;
}

const WCHAR* rfCheckBoxNext(const RFCheckboxBlock& box, const WCHAR* value)
{
    if (same(box.on, value))
        return box.off ? box.off : u"null!";
    if (same(box.off, value))
        return box.other ? box.other : (box.on ? box.on : u"");
    return box.on ? box.on : u"";
}
