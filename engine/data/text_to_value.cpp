// Edit text to item values.

#include "engine/data/text_to_value.h"

#include <cmath>
#include <cstring>
#include <string>

#include "engine/base/messages.h"
#include "engine/base/report_port.h"
#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/base/value_cell.h"
#include "engine/data/row_buffer.h"
#include "engine/expr/eval_support.h"
#include "platform/ui/message_box.h"
#include "runtime/locale/intl_settings.h"
#include "runtime/locale/locale_date_parser.h"
#include "runtime/strings/text_numbers.h"
#include "runtime/values/date_time.h"
#include "runtime/values/decimal.h"

namespace {

constexpr uint32_t kMsgCriterion = 14101;
constexpr uint32_t kMsgRequired = 14034;
constexpr uint32_t kMsgFailed = 14062;
constexpr uint32_t kMsgTitle = 14158;
// The longest part of a rejected text, in characters, that the general failure message quotes.
constexpr size_t kMostShown = 80;

size_t lengthOf(const WCHAR* text) { return std::char_traits<char16_t>::length(text); }

void freeText(RFReportRecord* report, WCHAR* text)
{
    if (text)
        memFree(report->context, text);
}

// A number's text as wcstod reads it: without thousands separators and with
// "." as the decimal separator.  A locale number is written with the locale's
// separators, a plain number with "." and ",".
std::u16string numberText(const WCHAR* text, bool plain)
{
    // The buffer starts as zeros with room for the text and its terminator; the resize at the end
    // cuts it at the first zero.
    std::u16string out(lengthOf(text) + 1, u'\0');
    // A plain "1,234.5" becomes "1234.5": only the commas go. A locale number needs its separators
    // translated as well.
    if (plain) {
        WCHAR* o = out.data();
        for (; *text; ++text)
            if (*text != u',')
                *o++ = *text;
        *o = 0;
    } else {
        intlNormalizeNumber(out.data(), text);
    }
    out.resize(lengthOf(out.c_str()));
    return out;
}

// A text read as a number of the column's type: the value and whether it
// is valid for the type.
struct Reading {
    // Stays true for a null text, which is never read, and for column types without a check in
    // readText.
    bool valid = true;
    double number = 0;
    float real = 0;
    uint32_t bits = 0;
    ShDateTime moment{};
};

// Fills only the field that belongs to the column's type; newValue later picks the same field by
// the same type. The check of a number's notation follows edit.plainNumber, as numberText does, so
// both must be given the same setting.
Reading readText(const WCHAR* text, const RFColumnDef& column, const RFItemEdit& edit)
{
    Reading r;
    auto localeNumber = [&] {
        return edit.plainNumber ? intlCheckNumberTextEnglish(text) != 0
                                : intlCheckNumberText(text) != 0;
    };
    switch (column.type) {
    case RF_TYPE_CHAR:
    case RF_TYPE_TIMESTAMP:
        // The length counts the terminator: a length of 11 admits 10 characters. A length of 0 or
        // 1 sets no limit.
        r.valid = !(column.length > 1 && lengthOf(text) > static_cast<size_t>(column.length - 1));
        break;
    case RF_TYPE_NUMBER:
    case RF_TYPE_DECIMAL:
        r.valid = localeNumber();
        if (r.valid)
            r.number = osWcstodNoEnd(numberText(text, edit.plainNumber).c_str());
        break;
    case RF_TYPE_DATETIME:
    case RF_TYPE_DATE:
    case RF_TYPE_TIME: {
        int kind = column.type == RF_TYPE_DATETIME ? DT_KIND_DATETIME
            : column.type == RF_TYPE_DATE          ? DT_KIND_DATE
                                                   : DT_KIND_TIME;
        r.valid = dtParse(&r.moment, text, kind) == DT_OK;
        // The locale parser is a second try, which bit 5 of the control flags turns off. The
        // moment is reset first so that nothing of the failed attempt remains in it.
        if (!r.valid && !(edit.controlFlags & (1u << 5))) {
            r.moment = ShDateTime{};
            r.valid = dtParseWithLocale(&r.moment, text, kind, 1) == 0;
        }
        // The half that the column does not keep is marked as absent. This happens only after a
        // successful parse, because a rejected moment is not stored.
        if (r.valid && column.type == RF_TYPE_DATE)
            r.moment.hour = DT_NO_TIME;
        if (r.valid && column.type == RF_TYPE_TIME)
            r.moment.year = DT_NO_DATE;
        break;
    }
    case RF_TYPE_REAL: {
        r.valid = localeNumber();
        double x = r.valid ? osWcstodNoEnd(numberText(text, edit.plainNumber).c_str()) : 0;
        // The range is checked on the double, before the value is narrowed to float: 1e39 is
        // rejected here, while 3e38 passes.
        r.valid = r.valid && !(std::fabs(x) - 1.1920929e-7 > 3.4028235e38);
        r.real = static_cast<float>(x);
        break;
    }
    case RF_TYPE_LONG: {
        r.valid = localeNumber();
        std::u16string plain = numberText(text, edit.plainNumber);
        int32_t x = osWcstol(plain.c_str(), nullptr, 10);
        double d = osWcstodNoEnd(plain.c_str());
        // The integer parse stops at the type's limits, so a limit may be the number itself or an
        // overflow. The double tells them apart: "2147483647" equals x and passes, "2147483648"
        // differs from it and is rejected.
        if ((x == INT32_MAX || x == INT32_MIN) && d != x)
            r.valid = false;
        r.bits = static_cast<uint32_t>(x);
        break;
    }
    case RF_TYPE_ULONG: {
        r.valid = localeNumber();
        std::u16string plain = numberText(text, edit.plainNumber);
        uint32_t x = osWcstoul(plain.c_str(), nullptr, 10);
        // The same comparison as for the signed type: "4294967295" passes, while "4294967296"
        // gives the same x but another double and fails.
        double d = osWcstodNoEnd(plain.c_str());
        // A negative text would wrap around: it is no unsigned number.
        if ((x == UINT32_MAX && d != 4294967295.0) || d < 0)
            r.valid = false;
        r.bits = x;
        break;
    }
    default:
        break;
    }
    return r;
}

// The validation expression of the column for the row, with the text as
// the edit text: 1 when it holds.
bool passesValidation(
    RFReportRecord* report, const RFColumnDef& column, int32_t row, const WCHAR* text)
{
    const RFValueCell* cell = column.validation;
    if (!cell || !cell->expression)
        return true;
    RFEvalContext context = rfReportEvalContext(report, row);
    // The scope has to live until the evaluation is over, since it is what presents the text to
    // the expression as the edit text.
    RFEditTextScope scope(report, text);
    return rfExprEvalBool(cell->expression, &context) == 1;
}

std::u16string validationMessage(RFReportRecord* report, const RFColumnDef& column, int32_t row)
{
    const RFValueCell* cell = column.validationMsg;
    if (!cell)
        return {};
    // Without an expression the source text is itself the message.
    if (!cell->expression)
        return cell->source ? cell->source : u"";
    RFEvalContext context = rfReportEvalContext(report, row);
    RFExprString* text = rfExprEvalString(cell->expression, &context);
    // The characters are copied out before the evaluated string is released.
    std::u16string out = text ? text->text : u"";
    rfEvalRelease(&context, text);
    return out;
}

// The compare and build step: null when the item already holds the value.
void* newValue(RFReportRecord* report, WCHAR* text, const RFColumnDef& column,
    const Reading& reading, const void* current, const RFItemEdit& edit, bool* textTaken)
{
    // Values other than texts go into a new block of the report's memory, which the caller then
    // owns; null when that memory runs out.
    auto copy = [&](const void* value, size_t size) {
        void* block = memAlloc(report->context, size, nullptr);
        if (block)
            std::memcpy(block, value, size);
        return block;
    };
    switch (column.type) {
    case RF_TYPE_CHAR:
    case RF_TYPE_TIMESTAMP:
        if (current && std::u16string_view(static_cast<const WCHAR*>(current)) == text)
            return nullptr;
        *textTaken = true;
        // A text column keeps the caller's block itself instead of a copy, and the flag set above
        // tells the caller not to free it.
        return text;
    case RF_TYPE_NUMBER:
        if (current && *static_cast<const double*>(current) == reading.number)
            return nullptr;
        return copy(&reading.number, sizeof(double));
    case RF_TYPE_DECIMAL: {
        ShDecimal value;
        // The decimal is built from the text again and not from reading.number, so its digits do
        // not pass through a double.
        std::u16string plain = edit.plainNumber ? std::u16string(text) : numberText(text, false);
        shAsciiToDecRnd(&value, plain.c_str(), column.scale);
        if (current && shCompareDec(static_cast<const ShDecimal*>(current), &value) == 0)
            return nullptr;
        return copy(&value, sizeof value);
    }
    case RF_TYPE_REAL:
        if (current && *static_cast<const float*>(current) == reading.real)
            return nullptr;
        return copy(&reading.real, sizeof(float));
    case RF_TYPE_LONG:
    case RF_TYPE_ULONG:
        // Both integer types share the 32-bit pattern, so one comparison serves them: -1 is held
        // as 4294967295.
        if (current && *static_cast<const uint32_t*>(current) == reading.bits)
            return nullptr;
        return copy(&reading.bits, sizeof(uint32_t));
    case RF_TYPE_DATETIME:
    case RF_TYPE_DATE:
    case RF_TYPE_TIME: {
        const ShDateTime& v = reading.moment;
        if (current) {
            auto* c = static_cast<const ShDateTime*>(current);
            bool sameDate = c->year == v.year && c->month == v.month && c->day == v.day;
            bool sameTime = c->microseconds == v.microseconds && c->hour == v.hour &&
                c->minute == v.minute && c->second == v.second;
            // A date column compares only the date and a time column only the time, so a
            // difference in the part the column does not keep is no change. A date-time column
            // needs both to be equal.
            if ((column.type == RF_TYPE_DATE && sameDate) ||
                (column.type == RF_TYPE_TIME && sameTime) || (sameDate && sameTime))
                return nullptr;
        }
        return copy(&v, sizeof v);
    }
    default:
        return nullptr;
    }
}

}  // namespace

bool rfCodeTableDisplay(const RFColumnDef& column, const WCHAR* data, std::u16string* display)
{
    if (!column.values)
        return false;
    // Entries end at a single "/"; "//" inside a value stands for one "/".
    std::u16string entry;
    // The loop has no end condition because the terminator must still close the last entry. With
    // "A//B<tab>1/C<tab>2", where <tab> is one tab character, the entries are "A/B" with data 1
    // and "C" with data 2, so data "2" gives display "C".
    for (const WCHAR* p = column.values;; ++p) {
        if (*p == u'/' && p[1] == u'/') {
            entry += u'/';
            ++p;
            continue;
        }
        if (*p && *p != u'/') {
            entry += *p;
            continue;
        }
        size_t tab = entry.find(u'\t');
        // An entry without a tab has no data value and cannot match. The comparison is exact,
        // including case, and the first match ends the walk.
        if (tab != std::u16string::npos &&
            entry.compare(tab + 1, std::u16string::npos, data) == 0) {
            if (display)
                *display = entry.substr(0, tab);
            return true;
        }
        if (!*p)
            return false;
        entry.clear();
    }
}

int32_t rfSendItemEvent(RFReportRecord* report, int32_t event, const RFItemEventArgs& args)
{
    RFHostEvents* host = report && report->object ? rfPortOf(report).hostEvents(report) : nullptr;
    return host ? host->SendItem(event, args) : RF_EVENT_NOT_WANTED;
}

// Takes charge of the text on each path: it is freed here unless the answer is
// RF_ITEM_ERROR_ACCEPT, when the caller still owns it. Only without a report does it stay unfreed,
// as there is then no memory context to free it in.
int32_t tblItemError(
    RFReportRecord* report, WCHAR* text, int32_t row, int32_t column, bool required)
{
    RFColumnDef* def = rfTableColumn(report ? report->table : nullptr, column);
    if (!def) {
        if (report)
            freeText(report, text);
        return 0;
    }
    // Hosts count rows from 1, so row 0 is sent as 1. The event also carries the text, which
    // therefore must not be freed before the answer is in.
    const int32_t answer = rfSendItemEvent(
        report, RF_EVENT_ITEM_ERROR, RFItemEventArgs{row + 1, def->name, text, column});
    // These three answers settle the matter without a message. Any other answer, also that of a
    // missing host, goes on to the message below and ends in 0.
    if (answer >= 1 && answer <= 3) {
        if (answer != RF_ITEM_ERROR_ACCEPT)
            freeText(report, text);
        return answer;
    }
    std::u16string message;
    // The first case that fits supplies the message: query mode goes before the column's own
    // message, and that goes before the two general ones.
    if (report->stateA & RF_A_QUERYMODE) {
        message = rfMessage(kMsgCriterion);
    } else if (def->validationMsg) {
        message = validationMessage(report, *def, row);
    } else if (required) {
        message = rfMessage(kMsgRequired);
    } else {
        std::u16string shown = text ? std::u16string(text).substr(0, kMostShown) : u"null!";
        message = rfMessage(kMsgFailed);
        size_t at = message.find(u"%s");
        if (at != std::u16string::npos)
            message.replace(at, 2, shown);
    }
    // Suppressing the box changes only what the user sees; the text is still rejected with 0.
    if (!(report->stateB & RF_B_NO_MESSAGE_BOXES)) {
        std::u16string title = report->messageTitle && *report->messageTitle
            ? std::u16string(report->messageTitle)
            : rfMessage(kMsgTitle);
        MessageBoxW(
            report->window, message.c_str(), title.c_str(), MB_OK | MB_ICONWARNING | MB_TASKMODAL);
    }
    freeText(report, text);
    return 0;
}

// Runs the checks in order: type, then edit style, then validation expression. The first failure
// leads to tblItemError, and only a text that passes or that the host accepts reaches newValue.
// The caller must not use the text afterwards, since it is either freed or returned as the new
// value.
void* tblTextToValue(RFReportRecord* report, WCHAR* text, int32_t row, int32_t column,
    const RFItemEdit& edit, int32_t* accepted)
{
    *accepted = 0;
    RFTableRecord* table = report ? report->table : nullptr;
    RFColumnDef* def = rfTableColumn(table, column);
    if (!def || !table->primary || !table->primary->Row(row)) {
        if (report)
            freeText(report, text);
        return nullptr;
    }
    Reading reading;
    if (text)
        reading = readText(text, *def, edit);

    bool toError = false, required = false;
    // Without an edit style, or in rich text processing, the required and code table rules do not
    // apply: a null text passes and only the type check counts.
    if (!edit.editFlags || report->processing == RF_PROCESSING_RICH_TEXT) {
        toError = text && !reading.valid;
    } else if (text) {
        toError = !reading.valid ||
            (rfEditMustBeInCodeTable(*edit.editFlags) && !rfCodeTableDisplay(*def, text, nullptr));
    } else {
        toError = required = rfEditRequired(*edit.editFlags);
    }
    // The expression sees only texts that passed the earlier checks; a null text is not validated.
    if (!toError && text && !passesValidation(report, *def, row, text))
        toError = true;
    if (toError) {
        // The step takes the text over unless the host accepts it.
        int32_t answer = tblItemError(report, text, row, column, required);
        // The text is already freed at this point. An answer of 3 gives *accepted 1, so the focus
        // may move; 0 and 1 both give 0.
        if (answer != RF_ITEM_ERROR_ACCEPT) {
            *accepted = answer == RF_ITEM_ERROR_MAY_LEAVE ? 1 : 0;
            return nullptr;
        }
    }
    *accepted = 1;
    if (!text)
        return nullptr;
    // A text column is exempt: a text that is too long but accepted by the host is still a text
    // and goes on to be stored.
    if (!reading.valid && def->type != RF_TYPE_CHAR && def->type != RF_TYPE_TIMESTAMP) {
        // The host took a text that is no value of the type: there is no
        // value to keep, so the item becomes null.
        freeText(report, text);
        *accepted = RF_TEXT_STORE_NULL;
        return nullptr;
    }
    // The current value is fetched before the build step, which compares against it, and the
    // release hook runs only after that comparison.
    void* current = table->primary->GetItem(row, column);
    bool taken = false;
    void* value = newValue(report, text, *def, reading, current, edit, &taken);
    if (table->hookSelector != 0)
        tblItemReleaseHook(table, current);
    // Covers the types that were converted into a new block and also a text equal to the current
    // one, which newValue did not take.
    if (!taken)
        freeText(report, text);
    return value;
}
