// Code tables of columns, and item texts through display formats and code
// tables.

#include <string>
#include <vector>

#include "engine/base/column_record.h"
#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/data/item_text.h"
#include "engine/data/row_buffer.h"
#include "engine/data/value_list.h"
#include "engine/import/drop_child_parts.h"
#include "engine/import/drop_child_service.h"
#include "runtime/format/format_compiler.h"
#include "runtime/format/value_formatter.h"
#include "runtime/locale/locale_date_parser.h"
#include "runtime/memory/mem_context.h"
#include "runtime/values/date_time.h"

namespace {

// Serves as the size of the compiled format program and as the text room, where the buffer gets
// one more character for the end.
constexpr int kRoom = 255;

// The entries of a values text: "display<TAB>data" separated by "/" ("//"
// stands for one "/"); a leading "/" and empty entries are skipped.
std::vector<std::u16string> entriesOf(const WCHAR* values)
{
    std::vector<std::u16string> entries;
    std::u16string entry;
    const WCHAR* p = values;
    // Only a single slash is dropped here; a text that starts with "//" keeps its first character,
    // so "//a" gives the entry "/a".
    if (*p == u'/' && p[1] != u'/')
        ++p;
    for (;; ++p) {
        // The pair is tested before the single separator: "a//b/c" gives "a/b" and "c", and in
        // "a///b" the first two slashes make the text "a/" and the third one ends it.
        if (*p == u'/' && p[1] == u'/') {
            entry.push_back(u'/');
            ++p;
            continue;
        }
        if (*p && *p != u'/') {
            entry.push_back(*p);
            continue;
        }
        // The end of the text passes through here like a separator, so the last entry needs no
        // slash after it.
        if (!entry.empty())
            entries.push_back(entry);
        entry.clear();
        if (!*p)
            return entries;
    }
}

// A date-time through one of the report's default formats.
std::u16string dateText(const ShDateTime& value, const WCHAR* format)
{
    // A format that does not compile gives an empty text.
    WCHAR program[kRoom];
    if (fmtCompileDateTime(program, format, kRoom) != 0)
        return {};
    std::u16string out(kRoom + 1, u'\0');
    fmtFormatDateTime(out.data(), kRoom, program, &value, FMT_KIND_VALUE);
    // The buffer was made at full room; this cuts it to the characters before the terminator, so
    // that comparing it with another string works.
    out.resize(std::char_traits<char16_t>::length(out.c_str()));
    return out;
}

bool isNumeric(uint8_t type)
{
    return type == RF_TYPE_NUMBER || type == RF_TYPE_DECIMAL || type == RF_TYPE_REAL ||
        type == RF_TYPE_LONG || type == RF_TYPE_ULONG;
}

// Gives null both for a definition without a control and for a control of another kind, so callers
// need one test only.
RFColumnRecord* columnControl(const RFColumnDef& def)
{
    auto* control = static_cast<RFObjectRecord*>(def.controls);
    return control && control->type == RF_GOB_COLUMN ? rfColumnRecord(control) : nullptr;
}

}  // namespace

RFValueList* RFDropChildServiceImpl::SetValueListEntry(
    RFValueList* list, int32_t index, const WCHAR* text, int32_t data)
{
    // The caller must go on with the list that comes back, as BuildCodeTable does. A data value of
    // 0 sets the display text of the entry and 1 its data text.
    return rfValueListSetEntry(report_->context, list, index, text, data);
}

RFValueList* RFDropChildServiceImpl::BuildCodeTable(int32_t column)
{
    RFColumnDef* def = rfTableColumn(report_->table, column);
    if (!def)
        return nullptr;
    MemContext* memory = report_->context;
    if (!def->values || !*def->values) {
        // An edit or edit-mask column needs no table without a values text;
        // a column without a control has none.
        RFColumnRecord* control = columnControl(*def);
        // Bit 0x8000 outweighs the two edit bits: flags 0x0001 give no table, while 0x8001 or 0
        // give an empty one.
        const uint16_t flags = control ? static_cast<uint16_t>(control->style) : 0;
        if (!control || (!(flags & 0x8000) && (flags & (0x1 | 0x20))))
            return nullptr;
        return rfValueListNew(memory);
    }
    RFValueList* list = rfValueListNew(memory);
    int32_t index = 0;
    for (const std::u16string& entry : entriesOf(def->values)) {
        // "Red<TAB>R" gives display "Red" and data "R". Without a tab the whole entry is the
        // display text, and whichever half is empty takes the other's text, so "Red" stands for
        // both.
        const size_t tab = entry.find(u'\t');
        std::u16string display = entry.substr(0, tab);
        std::u16string data =
            tab == std::u16string::npos ? std::u16string() : entry.substr(tab + 1);
        if (display.empty())
            display = data;
        if (data.empty())
            data = display;
        // Both halves go to the same index, which moves on only after the data text is in.
        list = rfValueListSetEntry(memory, list, index, display.c_str(), 0);
        list = rfValueListSetEntry(memory, list, index++, data.c_str(), 1);
        if (!list)
            return nullptr;
        ShDateTime moment{};
        // Only data with no time of day gets a second entry. It has the same display text, so an
        // item is found whether its text is spelled as in the values text or as the report's
        // format shows it.
        if (def->type == RF_TYPE_DATETIME &&
            dtParse(&moment, data.c_str(), DT_KIND_DATETIME) == 0 && moment.hour == 0 &&
            moment.minute == 0 && moment.second == 0 && moment.microseconds == 0) {
            // The value also as the report shows a date-time at midnight.
            std::u16string shown = dateText(moment, u"[shortdate]");
            // If the short date is already the spelling in the values text, the form with the time
            // is used instead, as a repeated data text would add nothing.
            if (shown == data)
                shown = dateText(moment, u"[shortdate] [time]");
            list = rfValueListSetEntry(memory, list, index, display.c_str(), 0);
            list = rfValueListSetEntry(memory, list, index, shown.c_str(), 1);
            if (!list)
                return nullptr;
            // Marks the entry as made here and not taken from the values text.
            if (index < list->capacity)
                list->entries[index].derived = 1;
            ++index;
        }
    }
    rfValueListIndex(memory, list);
    return list;
}

int32_t RFDropChildServiceImpl::CodeTableDisplayText(
    std::u16string* text, int32_t row, int32_t column)
{
    text->clear();
    RFTableRecord* table = report_->table;
    RFColumnDef* def = rfTableColumn(table, column);
    if (!def || !table->primary || !table->primary->Row(row))
        return 0;
    RFColumnRecord* control = columnControl(*def);
    // In query mode, or without a column control, neither the display format nor the code table is
    // applied, and the colour is 0.
    if ((report_->stateA & RF_A_QUERYMODE) || !control) {
        WCHAR* plain = (report_->stateA & RF_A_QUERYMODE)
            ? rfGetItemIsoText(report_, row, column)
            : rfGetItemText(report_, row, column, nullptr);
        if (plain) {
            text->assign(plain);
            memFree(report_->context, plain);
        }
        return 0;
    }
    // A table not built yet (the report was made before its services) is
    // built on first use.
    if (!def->codeTable && def->values && *def->values)
        def->codeTable = BuildCodeTable(column);
    void* item = table->primary->GetItem(row, column);
    const int32_t colour = vx::import::formatValue(report_, item, def->type, control, row, text);
    // The table is searched by the formatted text first. A format that shows 5 as "5.00" misses an
    // entry with the data "5", so a numeric item is tried once more with its unformatted text.
    if (const auto* list = static_cast<const RFValueList*>(def->codeTable)) {
        const RFValueListEntry* entry = rfValueListByData(list, text->c_str());
        if (!entry && item && isNumeric(def->type)) {
            WCHAR* general = rfItemToText(report_, item, def->type, nullptr);
            if (general) {
                entry = rfValueListByData(list, general);
                memFree(report_->context, general);
            }
        }
        // A null item that formats to nothing can still have an entry of its own: "None<TAB>null!"
        // shows "None".
        if (!entry && !item && text->empty())
            entry = rfValueListByData(list, u"null!");
        if (entry && entry->display)
            text->assign(entry->display);
    }
    // The item is given back only here because the second lookup above still reads it.
    if (table->hookSelector != 0)
        tblItemReleaseHook(table, item);
    return colour;
}

int32_t RFDropChildServiceImpl::FormatItem(RFReportRecord* report, int32_t row, int32_t column,
    int32_t type, RFReportRecord* formatReport, RFObjectRecord* control, std::u16string* text)
{
    text->clear();
    RFTableRecord* table = report ? report->table : nullptr;
    if (!table || !table->primary || !table->primary->Row(row) || !rfTableColumn(table, column))
        return 0;
    // The item comes from this report, while formats and memory come from formatReport when one is
    // given. The type must be that of the stored item, since formatValue reads the item's bytes by
    // it.
    void* item = table->primary->GetItem(row, column);
    RFColumnRecord* c =
        control && control->type == RF_GOB_COLUMN ? rfColumnRecord(control) : nullptr;
    const int32_t colour = vx::import::formatValue(
        formatReport ? formatReport : report, item, static_cast<uint8_t>(type), c, row, text);
    if (table->hookSelector != 0)
        tblItemReleaseHook(table, item);
    return colour;
}
