/*
 * Flattens a column's value list into a single text, entry by entry in list order. The text is
 * built in a string first and then copied into the report's memory, so the block has the exact
 * size.
 */
#include "engine/model/code_table_text.h"

#include <cstring>
#include <string>

#include "engine/base/parse_context.h"
#include "engine/base/report_record.h"
#include "engine/data/value_list.h"
#include "runtime/memory/mem_context.h"

namespace {

void appendDoubled(std::u16string& out, const WCHAR* text)
{
    for (const WCHAR* p = text; p && *p; ++p) {
        out.push_back(*p);
        if (*p == u'/')
            out.push_back(u'/');
    }
}

}  // namespace

WCHAR* rfCodeTableText(RFParseContext* ctx, int32_t column)
{
    RFReportRecord* report = ctx ? ctx->record : nullptr;
    const RFValueList* list = rfColumnCodeTable(report, column);
    if (!list)
        return nullptr;
    std::u16string text;
    bool first = true;
    for (int16_t i = 0; i < list->used; ++i) {
        const RFValueListEntry& e = list->entries[i];
        if (e.derived)
            continue;
        if (!first)
            text.push_back(u'/');
        first = false;
        appendDoubled(text, e.display);
        text.push_back(u'\t');
        // Display "a/b" without a data text comes out as "a//b", a tab and "a//b".
        appendDoubled(text, e.data ? e.data : e.display);
    }
    // With `first` still set no pair was written: a table holding only derived entries gives an
    // empty text, not null.
    if (!first)
        text.push_back(u'/');
    auto* out =
        static_cast<WCHAR*>(memAlloc(report->context, (text.size() + 1) * sizeof(WCHAR), nullptr));
    if (out)
        std::memcpy(out, text.c_str(), (text.size() + 1) * sizeof(WCHAR));
    return out;
}
