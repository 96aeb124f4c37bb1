// Texts of the format compilers' result codes.

#include "resources/string_tables.h"
#include "runtime/format/format_compiler.h"

namespace {

// The string resource of each result code.
uint32_t messageId(int code)
{
    // Relies on the codes from FMT_OK to FMT_ERR_END being consecutive, like the string ids from
    // 7010 up.
    if (code >= FMT_OK && code <= FMT_ERR_END)
        return 7010u + static_cast<uint32_t>(code);
    switch (code) {
    case FMT_ERR_MONTH:
        return 7019;
    case FMT_ERR_DAY:
    case FMT_ERR_YEAR:
    case FMT_ERR_HOUR:
    case FMT_ERR_SECONDS:
    case FMT_ERR_MINUTES:
    case FMT_ERR_AMPM:
        // Adds the code's distance from FMT_ERR_DAY, so the order of these codes must match the
        // strings from 400 up.
        return 400u + static_cast<uint32_t>(code - FMT_ERR_DAY);
    case FMT_ERR_FRACTION:
        return 403;  // the seconds message
    default:
        return 7018;
    }
}

}  // namespace

void fmtErrorText(WCHAR* out, int code)
{
    if (out == nullptr)
        return;
    const char16_t* text = vx::resources::findString("nprfe110", messageId(code));
    if (text == nullptr)
        text = u"Invalid format.";
    int n = 0;
    // At most 254 units and the terminator are written, within the 256 that `out` must hold; a
    // longer text is cut.
    for (; n < 254 && text[n] != 0; ++n)
        out[n] = text[n];
    out[n] = 0;
}
