/*
 * Splits a dotted SQL name into parts and rebuilds it with the parts quoted. dbiQuotedName works
 * on its own copy of the name, because the parts dbiNameParts answers are views into the text it
 * was given and must not outlive it.
 */
#include "engine/database/name_parts.h"

#include "platform/base/wide_string.h"

std::vector<std::u16string_view> dbiNameParts(std::u16string_view name)
{
    std::vector<std::u16string_view> parts;
    size_t start = 0;
    while (true) {
        // A part that begins with a quote runs to its closing quote.
        size_t end = start;
        if (end < name.size() && name[end] == u'"') {
            end = name.find(u'"', end + 1);
            // A quote that is never closed takes the rest of the name as one part.
            end = end == std::u16string_view::npos ? name.size() : end + 1;
        }
        end = name.find(u'.', end);
        if (end == std::u16string_view::npos) {
            // The last part is added even when empty: "a." gives "a" and an empty part, and an
            // empty name gives one empty part.
            parts.push_back(name.substr(start));
            return parts;
        }
        parts.push_back(name.substr(start, end - start));
        start = end + 1;
    }
}

std::u16string dbiQuotedPart(std::u16string_view part)
{
    std::u16string out(1, u'"');
    for (char16_t c : part) {
        out += c;
        if (c == u'"')
            out += u'"';
    }
    out += u'"';
    return out;
}

std::u16string dbiQuotedName(std::u16string_view name, bool leaveAsIs, int32_t caseMode)
{
    std::u16string text(name);
    // Upper-casing comes before the `leaveAsIs` exit and covers the whole text, so parts already
    // in quotes change too.
    if (caseMode == 2)
        CharUpperBuffW(text.data(), static_cast<DWORD>(text.size()));
    if (leaveAsIs)
        return text;
    std::u16string out;
    bool first = true;
    for (std::u16string_view part : dbiNameParts(text)) {
        if (!first)
            out += u'.';
        first = false;
        out += !part.empty() && part[0] == u'"' ? std::u16string(part) : dbiQuotedPart(part);
    }
    return out;
}
