// Taking edit text into the focused item.

#include "engine/data/accept_text.h"

#include <cstring>
#include <string>

#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/data/item_access.h"
#include "engine/data/item_text.h"
#include "engine/data/row_buffer.h"
#include "engine/expr/grouping_calls.h"
#include "platform/base/ascii_case.h"
#include "runtime/locale/intl_settings.h"

namespace {

// State bits of a report that takes no edit text.
constexpr uint32_t kNoEditText = RF_A_QUERY_SWITCHING | RF_A_READONLY;
constexpr int kStepOver = 4;  // edit style bit: a rejected null may be stored anyway

// Set while an item-changed event is with the host. Text accepted on the same thread during that
// time is stored without a second event.
thread_local bool g_sendingChange = false;
RFCriteriaCheck g_criteriaCheck = nullptr;

WCHAR* copyText(RFReportRecord* report, const WCHAR* text)
{
    // The text must not be null. The copy comes from the report's memory context and is null when
    // the allocation fails.
    size_t length = std::char_traits<char16_t>::length(text);
    auto* out =
        static_cast<WCHAR*>(memAlloc(report->context, (length + 1) * sizeof(WCHAR), nullptr));
    if (out)
        std::memcpy(out, text, (length + 1) * sizeof(WCHAR));
    return out;
}

bool isNullWord(const WCHAR* text)
{
    const char16_t* word = u"null!";
    // The whole text has to match, in either case: "NULL!" does and "null!x" does not. A shorter
    // text stops at its own terminator, so nothing past its end is read.
    for (; *word; ++word, ++text)
        if (!*text || vx::asciiLower(*text) != *word)
            return false;
    return *text == 0;
}

// The change counter of the focused row and the row count: what moves when
// the host changes the data while it handles an event.
struct DataMark {
    int32_t changes;
    int32_t count;
    bool operator==(const DataMark&) const = default;
};

DataMark markOf(RFTableRecord* table, int32_t row)
{
    RFRowRecord* r = table->primary->Row(row);
    // A row that is gone gets -1 as its counter, so its removal can be told apart even when the
    // row count is the same again.
    return {r ? r->trailer->changes : -1, table->primary->Count()};
}

// The item-changed event to the host: its answer, 0 when it is not sent;
// `moved` tells whether the data changed while the host had it.
int32_t sendChanged(
    RFReportRecord* report, const RFItemEditState& state, const WCHAR* text, bool* moved)
{
    RFTableRecord* table = report->table;
    const DataMark before = markOf(table, state.row);
    int32_t answer = 0;
    if (!g_sendingChange) {
        // Cleared however the event ends: a host that destroys the report
        // during it unwinds through here.
        struct Sending {
            Sending() { g_sendingChange = true; }
            ~Sending() { g_sendingChange = false; }
        } sending;
        // Rows count from 0 in the edit state and from 1 for the host.
        RFItemEventArgs args{
            state.row + 1, rfTableColumn(table, state.column)->name, text, state.column};
        answer = rfSendItemEvent(report, RF_EVENT_ITEM_CHANGED, args);
        if (answer == RF_EVENT_NOT_WANTED)
            answer = 0;
    }
    *moved = !(markOf(table, state.row) == before);
    return answer;
}

// The item-changed step: the host's event, then the store.
int32_t itemChanged(RFReportRecord* report, RFItemEditState& state, void* value, const WCHAR* text)
{
    bool moved = false;
    int32_t answer = sendChanged(report, state, text, &moved);
    // Answer 1 refuses the text. The converted value was not stored and is freed here.
    // state.changed stays set, so the edit is still pending, and the focus may leave only if the
    // item error allows it.
    if (answer == 1) {
        if (value)
            memFree(report->context, value);
        int32_t error =
            tblItemError(report, rfGetItemText(report, state.row, state.column, nullptr), state.row,
                state.column, false);
        return error == RF_ITEM_ERROR_MAY_LEAVE ? 1 : 0;
    }
    // With answer 2 the edit ends without storing. The same holds when the host changed the row or
    // the row count during the event, since the value was meant for the data as it was before.
    if (answer == 2 || moved) {
        if (value)
            memFree(report->context, value);
        state.changed = false;
        return 1;
    }
    // From here on the value belongs to the table's item and is not freed in this function; null
    // stores a null item.
    tblSetItemConverted(report, state.row, state.column, value);
    // The aggregates over the changed item, and the groups when theirs
    // changed with it.
    rfGroupingCalls().refreshAndRedraw(report, state.row, state.column);
    state.changed = false;
    return 1;
}

}  // namespace

int32_t rfAcceptText(RFReportRecord* report, RFItemEditState& state, const WCHAR* text)
{
    RFTableRecord* table = report ? report->table : nullptr;
    RFColumnDef* def = rfTableColumn(table, state.column);
    // With no column, no rows or a report that takes no edit text there is nothing to accept, and
    // 1 lets the caller go on. A missing or deleted row below is treated the same way.
    if (!def || !table->primary || (report->stateA & kNoEditText))
        return 1;
    RFRowRecord* row = table->primary->Row(state.row);
    if (!row || (row->trailer->status & RF_ROW_DELETED))
        return 1;
    if (report->stateA & RF_A_QUERYMODE)
        return tblAcceptQueryText(report, state, text);

    const uint32_t flags = state.edit.editFlags ? *state.edit.editFlags : 0;
    const bool required = state.edit.editFlags && rfEditRequired(flags);
    // Without a text from the caller the edit's own text counts. The word "null!", and an empty
    // text where the edit style says so, become a null pointer, which stands for null from here
    // on.
    const WCHAR* given = text ? text : state.fieldText;
    if (given && (isNullWord(given) || (!*given && rfEditEmptyIsNull(flags))))
        given = nullptr;
    int32_t isNull = 0;
    tblIsItemNull(report, 0, state.row + 1, state.column, false, &isNull);
    const bool itemNull = isNull != 0;

    if (!state.changed) {
        // An unchanged edit is reported just when a required item is still null. Answer 0 and a
        // rejection both hold the focus; the other answers let it go.
        if (required && itemNull) {
            int32_t answer = tblItemError(report, nullptr, state.row, state.column, true);
            return answer == 0 || answer == RF_ITEM_ERROR_REJECT ? 0 : 1;
        }
        return 1;
    }
    // An empty text in a decimal column with this edit bit set skips the conversion. It makes the
    // item null, unless the item is null already or is required; then the edit simply ends.
    if (given && !*given && def->type == RF_TYPE_DECIMAL && rfEditBit(flags, 5)) {
        if (!itemNull && !required)
            return itemChanged(report, state, nullptr, given);
        state.changed = false;
        return 1;
    }
    int32_t accepted = 0;
    void* value = tblTextToValue(report, given ? copyText(report, given) : nullptr, state.row,
        state.column, state.edit, &accepted);
    // A null pointer alone does not say that null is to be stored, so the result code is tested as
    // well.
    if (value || accepted == RF_TEXT_STORE_NULL)
        return itemChanged(report, state, value, given);
    if (!given && !itemNull && !required && (accepted || !rfEditBit(flags, kStepOver)))
        return itemChanged(report, state, nullptr, given);
    // After a rejection state.changed stays set, so the next call converts the text again instead
    // of taking the edit as finished.
    if (accepted)
        state.changed = false;
    return accepted;
}

WCHAR* rfGetCurrentItemText(RFReportRecord* report, const RFItemEditState& state)
{
    RFTableRecord* table = report ? report->table : nullptr;
    RFColumnDef* def = rfTableColumn(table, state.column);
    if (!def || !table->primary || !table->primary->Row(state.row))
        return nullptr;
    int32_t isNull = 0;
    tblIsItemNull(report, 0, state.row + 1, state.column, false, &isNull);
    std::u16string display;
    // A code table entry for "null!" takes precedence over the item's own text. It is copied
    // because `display` ends with this function.
    if (isNull && rfCodeTableDisplay(*def, u"null!", &display))
        return copyText(report, display.c_str());
    if (state.edit.controlFlags & (1u << 4))
        return rfGetItemIsoText(report, state.row, state.column);
    return rfGetItemText(report, state.row, state.column, nullptr);
}

void rfSetCriteriaCheck(RFCriteriaCheck check) { g_criteriaCheck = check; }

RFCriteriaCheck rfCriteriaCheck() { return g_criteriaCheck; }

int32_t tblAcceptQueryText(RFReportRecord* report, RFItemEditState& state, const WCHAR* text)
{
    RFTableRecord* table = report ? report->table : nullptr;
    RFColumnDef* def = rfTableColumn(table, state.column);
    if (!def || !table->primary || !table->primary->Row(state.row) ||
        (report->stateA & RF_A_QUERY_SWITCHING))
        return 1;
    const uint32_t flags = state.edit.editFlags ? *state.edit.editFlags : 0;
    // A text from the caller is taken even when the edit is unchanged; without one an unchanged
    // edit has nothing to accept.
    if (!text) {
        if (!state.changed)
            return 1;
        text = state.fieldText;
    }
    std::u16string criterion = text ? text : u"";
    bool isNull = !text || isNullWord(text) || (criterion.empty() && rfEditEmptyIsNull(flags));
    if (isNull)
        criterion.clear();
    std::u16string lower = criterion;
    for (char16_t& c : lower)
        c = vx::asciiLower(c);
    // A criterion that consists of such a word alone is put in quotes, so it reads as a value and
    // not as an operator. The comparison uses the lower-case copy and the criterion keeps its
    // case: Or becomes 'Or', while "like A" is left alone.
    if (lower == u"and" || lower == u"or" || lower == u"in" || lower == u"like")
        criterion = u"'" + criterion + u"'";

    if (g_criteriaCheck && !g_criteriaCheck(report, state.column, state.row, criterion.c_str())) {
        bool passed = false;
        const uint8_t type = def->type;
        const WCHAR separator = intlSettings().decimal;
        if ((type == RF_TYPE_NUMBER || (type >= RF_TYPE_DECIMAL && type <= RF_TYPE_ULONG)) &&
            separator != u'.') {
            // The check gets a second try with a point as the decimal separator: where that is a
            // comma, "3,5" is checked as "3.5". The criterion itself keeps the comma and is stored
            // that way.
            std::u16string plain = criterion;
            for (char16_t& c : plain)
                if (c == separator)
                    c = u'.';
            passed = g_criteriaCheck(report, state.column, state.row, plain.c_str());
        }
        if (!passed) {
            int32_t answer = tblItemError(
                report, copyText(report, criterion.c_str()), state.row, state.column, false);
            // If the item error lets the focus leave, the refused text is dropped and the step
            // goes on with a null criterion, which still passes the comparison and the event
            // below.
            if (answer != RF_ITEM_ERROR_MAY_LEAVE)
                return 0;
            isNull = true;
            criterion.clear();
        }
    }

    // The stored criterion, to see whether the text changes it.
    WCHAR* stored = rfGetItemIsoText(report, state.row, state.column);
    bool same = stored && criterion == stored;
    if (stored)
        memFree(report->context, stored);
    if (same) {
        state.changed = false;
        return 1;
    }
    bool moved = false;
    // The host sees null for an empty result of the steps above, and otherwise the criterion with
    // any quotes added.
    int32_t answer = sendChanged(report, state, isNull ? nullptr : criterion.c_str(), &moved);
    if (answer == 1) {
        int32_t error = tblItemError(
            report, copyText(report, criterion.c_str()), state.row, state.column, false);
        return error == RF_ITEM_ERROR_MAY_LEAVE ? 1 : 0;
    }
    // The criterion is stored as a string whatever the column's type. With answer 2, or after the
    // host changed the data, nothing is stored, yet the edit still ends and the focus may leave.
    if (answer != 2 && !moved)
        tblSetItemTyped(report, 0, RF_VALUE_STRING, state.row + 1, state.column,
            isNull ? nullptr : criterion.c_str());
    state.changed = false;
    return 1;
}
