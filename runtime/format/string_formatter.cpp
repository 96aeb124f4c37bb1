// Formatting text through a compiled string format.

#include "runtime/format/value_formatter.h"

namespace {

// The section of a string format that starts with `marker`, or null.
const WCHAR* findSection(const WCHAR* format, WCHAR marker)
{
    // Sections lie one behind another, each led by its marker, so the walk goes on as long as the
    // next unit is a marker.
    for (const WCHAR* p = format; *p >= FMT_SECTION_VALUE && *p <= FMT_SECTION_LAST;) {
        if (*p == marker)
            return p;
        while (*p != 0 && *p != FMT_STR_END)
            ++p;
        if (*p == 0)
            return nullptr;
        // Steps over the end mark onto the next section's marker.
        ++p;
    }
    return nullptr;
}

}  // namespace

int32_t fmtFormatString(
    WCHAR* out, int room, const CompiledFormat* format, const WCHAR* value, int kind)
{
    if (out == nullptr)
        return 0;
    if (room < 0)
        room = 0;
    const WCHAR marker = kind == FMT_KIND_NULL ? FMT_SECTION_NULL
        : kind == FMT_KIND_LAST                ? FMT_SECTION_LAST
                                               : FMT_SECTION_VALUE;
    const WCHAR* section = format != nullptr ? findSection(format, marker) : nullptr;
    int n = 0;
    if (section == nullptr) {
        // Without a section of its own an ordinary value is copied as it is, cut at room; the
        // other kinds give an empty text.
        if (kind == FMT_KIND_VALUE && value != nullptr)
            for (; n < room && value[n] != 0; ++n)
                out[n] = value[n];
        out[n] = 0;
        return 0;
    }
    uint32_t color = 0;
    // A value shorter than its placeholders is filled up with spaces: "@@@" shows "ab" as "ab" and
    // one space.
    const WCHAR* next = value;  // the next character for "@"
    for (const WCHAR* p = section + 1; *p != 0 && *p != FMT_STR_END && n < room; ++p) {
        switch (*p) {
        case FMT_STR_CHAR:
            out[n++] = next != nullptr && *next != 0 ? *next++ : u' ';
            break;
        case FMT_STR_GENERAL:
            // Copies the value from its beginning, whatever "@" has already taken, and does not
            // move next.
            for (const WCHAR* v = value; v != nullptr && *v != 0 && n < room; ++v)
                out[n++] = *v;
            break;
        case FMT_STR_COLOR:
            // Starts again from 0, so the last colour in a section wins; the digits 2, 5, 5 build
            // 2, 25, 255.
            color = 0;
            for (++p; *p >= u'0' && *p <= u'9'; ++p)
                color = color * 10 + static_cast<uint32_t>(*p - u'0');
            // Without the colour's end mark, p goes back one so that the loop's ++p lands on this
            // unit again; otherwise the terminator could be stepped over.
            if (*p != FMT_STR_COLOR_END)
                --p;
            break;
        default:
            out[n++] = *p;
            break;
        }
    }
    out[n] = 0;
    return static_cast<int32_t>(color);
}
