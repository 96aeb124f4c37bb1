/*
 * Turns texts typed or passed by a caller into the typed values of a report's retrieval arguments.
 * rfRetrievalArgsFromTexts builds a whole list after the table's declaration, and
 * rfRetrievalArgFromText replaces one value in an existing list. Both go through setValue, which
 * splits list texts with rfArgumentItems and converts each piece with rfArgValueFromText. Number
 * and list parsing depend on the separators in the international settings. Values live in the
 * report's memory context, and a text that cannot be read becomes a null value, not an error.
 */
#include "engine/database/retrieval_args.h"

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>

#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/data/item_access.h"
#include "engine/database/retrieve.h"
#include "runtime/locale/intl_settings.h"
#include "runtime/locale/locale_date_parser.h"
#include "runtime/memory/mem_context.h"
#include "runtime/strings/context_strings.h"
#include "runtime/values/date_time.h"
#include "runtime/values/decimal.h"

namespace {

constexpr int16_t kText = 1;
constexpr int16_t kNumber = 2;
constexpr int16_t kDateTime = 3;
constexpr int16_t kDate = 4;
constexpr int16_t kTime = 5;
constexpr int16_t kDecimal = 10;

bool blank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// The number's text as the C library reads it: the thousands separators
// gone, the decimal separator a ".".
std::string plainNumber(const std::u16string& text)
{
    // With "." for thousands and "," for decimals, "1.234,5" becomes "1234.5". If both settings
    // name the same character, it counts as the decimal separator.
    const char16_t thousands = intlProfileChar(u"sThousand", u',');
    const char16_t decimal = intlProfileChar(u"sDecimal", u'.');
    std::string out;
    for (char16_t c : text) {
        if (c == thousands && c != decimal)
            continue;
        if (c == decimal)
            out += '.';
        else if (c < 0x80)
            out += static_cast<char>(c);
        else
            return {};  // no digit of a number
    }
    return out;
}

// The list flag must still describe the value being freed, because it decides whether the value is
// read as an array of pointers.
void freeValue(MemContext* memory, RFRetrieveArg* arg)
{
    if (arg->list && arg->value) {
        auto** elements = static_cast<void**>(arg->value);
        for (int32_t e = 0; e < arg->elements; ++e)
            memFree(memory, elements[e]);
    }
    memFree(memory, arg->value);
    arg->value = nullptr;
    arg->elements = 0;
}

// Sets an argument's value from its text: one value, or for a list
// argument one per item.
void setValue(MemContext* memory, RFRetrieveArg* arg, const WCHAR* text)
{
    freeValue(memory, arg);
    if (!arg->list) {
        arg->value = rfArgValueFromText(memory, arg->type, text);
        return;
    }
    const std::vector<std::u16string> items = rfArgumentItems(text ? text : u"");
    if (items.empty())
        return;
    auto** elements = static_cast<void**>(memAlloc(memory, sizeof(void*) * items.size(), nullptr));
    if (!elements)
        return;
    // An unreadable item leaves a null element but keeps its place: "1 x 3" for a number argument
    // gives three elements, the middle one null.
    for (size_t i = 0; i < items.size(); ++i)
        elements[i] = rfArgValueFromText(memory, arg->type, items[i].c_str());
    arg->value = elements;
    arg->elements = static_cast<int32_t>(items.size());
}

}  // namespace

// The result is a new allocation in the given context that the caller owns. A null text is read as
// an empty one, which is a valid value for the text type but not for numbers.
void* rfArgValueFromText(MemContext* memory, int16_t type, const WCHAR* text)
{
    const std::u16string value = text ? text : u"";
    switch (type) {
    case kText:
        return osStrDup(memory, value.c_str(), nullptr);
    case kNumber: {
        const std::string digits = plainNumber(value);
        if (digits.empty())
            return nullptr;
        // Read as the C locale reads it, whatever the process's locale.
        locale_t c = newlocale(LC_NUMERIC_MASK, "C", nullptr);
        if (!c)
            return nullptr;
        // uselocale changes the calling thread only. The previous locale is restored before the
        // new one is freed, as a locale still in use must not be freed.
        locale_t previous = uselocale(c);
        char* end = nullptr;
        errno = 0;
        const double number = std::strtod(digits.c_str(), &end);
        // The whole text has to be consumed: "12abc" stops at the "a" and gives null, and so does
        // "1e999", which sets errno for overflow.
        const bool whole = end && end != digits.c_str() && *end == '\0' && errno == 0;
        uselocale(previous);
        freelocale(c);
        return whole ? rfItemBlock(memory, number) : nullptr;
    }
    case kDateTime:
    case kDate:
    case kTime: {
        const int kind = type == kDate ? DT_KIND_DATE
            : type == kTime            ? DT_KIND_TIME
                                       : DT_KIND_DATETIME;
        const int localeKind = type == kDate ? DT_LOCALE_DATE
            : type == kTime                  ? DT_LOCALE_TIME
                                             : DT_LOCALE_DATETIME;
        ShDateTime when{};
        // The locale's own formats are tried only when the general parser fails, so a text both
        // can read gets the general reading.
        if (dtParse(&when, value.c_str(), kind) != DT_OK &&
            dtParseWithLocale(&when, value.c_str(), localeKind, 1) != 0)
            return nullptr;
        return rfItemBlock(memory, when);
    }
    case kDecimal: {
        const std::string digits = plainNumber(value);
        const std::u16string plain(digits.begin(), digits.end());
        ShDecimal decimal{};
        if (digits.empty() || !shAsciiToDec(&decimal, plain.c_str()))
            return nullptr;
        return rfItemBlock(memory, decimal);
    }
    default:
        return nullptr;
    }
}

std::vector<std::u16string> rfArgumentItems(const std::u16string& text)
{
    // Where the comma is the decimal separator it cannot also divide items: "1,5 2" then gives
    // "1,5" and "2", otherwise "1", "5" and "2".
    const bool commas = intlProfileChar(u"sDecimal", u'.') != u',';
    std::vector<std::u16string> items;
    size_t i = 0;
    while (i < text.size()) {
        const char16_t c = text[i];
        // Runs of separators are skipped whole, so "1,,2" gives two items and no empty one between
        // them.
        if (blank(c) || (commas && c == u',')) {
            ++i;
            continue;
        }
        // Quotes keep blanks and commas inside an item: 'New York' is one item, and '' an empty
        // one. Without a closing quote the item runs to the end of the text.
        if (c == u'\'') {
            const size_t close = text.find(u'\'', i + 1);
            const size_t end = close == std::u16string::npos ? text.size() : close;
            items.push_back(text.substr(i + 1, end - i - 1));
            i = end + 1;
            continue;
        }
        const size_t start = i;
        while (i < text.size() && !blank(text[i]) && !(commas && text[i] == u','))
            ++i;
        items.push_back(text.substr(start, i - start));
    }
    return items;
}

RFRetrieveArgList* rfRetrievalArgsFromTexts(
    RFReportRecord* report, const WCHAR* const* texts, int32_t count)
{
    const RFRetrieveArgList* declared =
        report && report->table ? report->table->arguments : nullptr;
    // The texts are matched to the declared arguments by position, so a differing count gives
    // null, as does a report without declared arguments.
    if (!declared || declared->count != count || count <= 0 || !texts)
        return nullptr;
    MemContext* memory = report->context;
    auto* list =
        static_cast<RFRetrieveArgList*>(memAlloc(memory, sizeof(RFRetrieveArgList), nullptr));
    auto* args = static_cast<RFRetrieveArg*>(
        memAlloc(memory, sizeof(RFRetrieveArg) * static_cast<size_t>(count), nullptr));
    if (!list || !args) {
        memFree(memory, list);
        memFree(memory, args);
        return nullptr;
    }
    // setValue first frees what an argument holds, so value pointers must start out null.
    std::memset(static_cast<void*>(args), 0, sizeof(RFRetrieveArg) * static_cast<size_t>(count));
    list->count = static_cast<int16_t>(count);
    list->args = args;
    for (int32_t i = 0; i < count; ++i) {
        const RFRetrieveArg& from = declared->args[i];
        args[i].name = osStrDup(memory, from.name ? from.name : u"", nullptr);
        args[i].type = from.type;
        args[i].list = from.list;
        setValue(memory, &args[i], texts[i]);
    }
    return list;
}

int32_t rfRetrievalArgFromText(
    RFReportRecord* report, RFRetrieveArgList* list, int32_t index, const WCHAR* text)
{
    if (!report || !list || index < 0 || index >= list->count)
        return 0;
    RFRetrieveArg& arg = list->args[index];
    // Converted as a list of values, whatever the argument's own kind.
    freeValue(report->context, &arg);
    // Set only after the old value is freed: a single value released under the list flag would
    // have its bytes taken for element pointers.
    arg.list = 1;
    setValue(report->context, &arg, text);
    // Success means that the argument was found; the text itself may still have given no value.
    return 1;
}
