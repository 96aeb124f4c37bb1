// Connection texts, the database error and the transaction block.

#include "engine/api/data_source.h"

#include <algorithm>
#include <string>

#include "engine/api/control_results.h"
#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "platform/base/ascii_case.h"
#include "runtime/memory/mem_context.h"
#include "runtime/strings/context_strings.h"

namespace {

constexpr int32_t kDbPass = 3;
constexpr int32_t kLogPass = 7;
constexpr int32_t kParameters = 8;

WCHAR** slot(RFReportRecord* report, int32_t n)
{
    RFTableRecord* table = report->table;
    if (!table || n < 1 || n > 8 ||
        (table->retrieveKind != RF_RETRIEVE_SELECT && table->retrieveKind != RF_RETRIEVE_PROCEDURE))
        return nullptr;
    RFConnectionTexts& c = table->connection;
    WCHAR** slots[] = {
        &c.dbms, &c.userId, &c.dbPass, &c.serverName, &c.database, &c.logId, &c.logPass, &c.dbParm};
    return slots[n - 1];
}

bool passwordItem(std::u16string_view item)
{
    size_t start = item.find_first_not_of(u" \t");
    if (start == std::u16string_view::npos)
        return false;
    item.remove_prefix(start);
    for (std::u16string_view key :
        {std::u16string_view(u"pwd"), std::u16string_view(u"password")}) {
        if (item.size() <= key.size())
            continue;
        size_t i = 0;
        while (i < key.size() && vx::asciiLower(item[i]) == key[i])
            ++i;
        if (i < key.size())
            continue;
        const size_t eq = item.find_first_not_of(u" \t", key.size());
        if (eq != std::u16string_view::npos && item[eq] == u'=')
            return true;
    }
    return false;
}

// What a host may read of text n: nothing of a password.
std::u16string shown(RFReportRecord* report, int32_t n, const WCHAR* text)
{
    (void)report;
    if (!text || n == kDbPass || n == kLogPass)
        return {};
    std::u16string all(text);
    if (n != kParameters)
        return all;
    std::u16string out;
    size_t begin = 0;
    while (begin <= all.size()) {
        size_t end = all.find(u',', begin);
        if (end == std::u16string::npos)
            end = all.size();
        std::u16string_view item(all.data() + begin, end - begin);
        if (!passwordItem(item)) {
            if (!out.empty())
                out += u',';
            out += item;
        }
        begin = end + 1;
    }
    return out;
}

}  // namespace

int32_t rfCtlGetConnectionText(RFReportRecord* report, int32_t n, WCHAR* text, int32_t length)
{
    WCHAR** s = slot(report, n);
    if (!s || !text || length < 1)
        return RF_CTL_UNUSABLE;
    const std::u16string value = shown(report, n, *s);
    const size_t count = std::min(value.size(), static_cast<size_t>(length - 1));
    std::copy_n(value.data(), count, text);
    text[count] = 0;
    return 0;
}

int32_t rfCtlConnectionTextLength(RFReportRecord* report, int32_t n)
{
    WCHAR** s = slot(report, n);
    return s ? static_cast<int32_t>(shown(report, n, *s).size()) : RF_CTL_UNUSABLE;
}

int32_t rfCtlSetConnectionText(RFReportRecord* report, int32_t n, const WCHAR* text)
{
    WCHAR** s = slot(report, n);
    if (!s || !text)
        return RF_CTL_UNUSABLE;
    WCHAR* copy = osStrDup(report->context, text, nullptr);
    if (!copy)
        return RF_CTL_BAD_ROW;
    if (*s)
        memFree(report->context, *s);
    *s = copy;
    return 0;
}

int32_t rfCtlGetDbError(RFReportRecord* report, WCHAR* text, int32_t length)
{
    RFTableRecord* table = report->table;
    if (!table)
        return RF_CTL_UNUSABLE;
    if (text && length > 0) {
        const std::u16string value = table->dbErrorText ? table->dbErrorText : u"";
        const size_t count = std::min(value.size(), static_cast<size_t>(length - 1));
        std::copy_n(value.data(), count, text);
        text[count] = 0;
    }
    return table->dbErrorCode;
}

int32_t rfCtlDbErrorTextLength(RFReportRecord* report)
{
    RFTableRecord* table = report->table;
    if (!table)
        return RF_CTL_UNUSABLE;
    return table->dbErrorText ? static_cast<int32_t>(std::u16string_view(table->dbErrorText).size())
                              : 0;
}

int32_t rfCtlSetTransaction(RFReportRecord* report, DBITransaction* block)
{
    if (!report->table)
        return RF_CTL_UNUSABLE;
    report->table->transaction = block;
    return 0;
}
