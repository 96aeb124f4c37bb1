/*
 * Sends the events of a retrieval to the host, keeps the thread's messages moving, and prepares a
 * result's column descriptions to receive values. The event functions fill an argument record and
 * share one sender, which skips nested children. Binding walks the block's result list beside the
 * report's columns, rewrites each description to its fetch form and hangs a zeroed buffer on it;
 * when it fails, it drops the buffers through the same function that callers use later. Buffers
 * and argument lists are freed into the report's memory context, so they must be freed with the
 * report they were made for.
 */
#include "engine/database/retrieve.h"

#include <cstring>

#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/data/row_buffer.h"
#include "engine/data/table_rows.h"
#include "engine/database/database_events.h"
#include "platform/window/messages.h"
#include "runtime/containers/sh_list.h"
#include "runtime/memory/mem_context.h"

namespace {

constexpr size_t kValueOffset = 8;  // the indicator, then the value

bool isNestedChild(const RFReportRecord* report)
{
    return (report->reportFlags & RF_REPORT_CHILD) || (report->stateB & RF_B_NESTED);
}

// RF_EVENT_NOT_WANTED is folded into 0, so a caller can take a non-zero result as an answer the
// host really gave.
int32_t sendRetrieveEvent(RFReportRecord* report, int32_t event, RFDatabaseEventArgs& args)
{
    if (!report || isNestedChild(report))
        return 0;
    const int32_t answer = rfDbSendEvent(report, event, args);
    return answer == RF_EVENT_NOT_WANTED ? 0 : answer;
}

// The fetch form and size of a description for a column, or false when the
// pair does not go together.
bool bindPair(DBIColumnDesc& desc, const RFColumnDef* def, int32_t& size)
{
    const int32_t kind = desc.type;
    switch (kind) {
    case DBI_TYPE_CHAR:
    case DBI_TYPE_VARCHAR:
    case DBI_TYPE_NOWHERE_CHAR:
        if (def && def->type != RF_TYPE_CHAR)
            return false;
        desc.type = DBI_TYPE_CHAR;
        // Two bytes for each UTF-16 character: a described size of 20 asks for 40 bytes. The
        // binding stores this result back into the description, so binding the same description
        // twice would double it again.
        size = desc.size * 2;
        return true;
    case DBI_TYPE_DATE:
    case DBI_TYPE_TIME:
    case DBI_TYPE_DATETIME:
        // A datetime column takes all three kinds, but a date column refuses a time and a time
        // column refuses a date. Without a column there is nothing to disagree with.
        if (def) {
            const uint8_t t = def->type;
            const bool fits = kind == DBI_TYPE_DATE ? (t == RF_TYPE_DATE || t == RF_TYPE_DATETIME)
                : kind == DBI_TYPE_TIME
                ? (t == RF_TYPE_TIME || t == RF_TYPE_DATETIME)
                : (t == RF_TYPE_DATETIME || t == RF_TYPE_TIME || t == RF_TYPE_DATE);
            if (!fits)
                return false;
        }
        // Never below 12 bytes: a described size of 7 becomes 12, while 16 stays 16.
        size = desc.size > 12 ? desc.size : 12;
        return true;
    case DBI_TYPE_TIMESTAMP:
        if (def && def->type != RF_TYPE_TIMESTAMP)
            return false;
        size = 64;
        return true;
    // These kinds get no buffer here, so one of them anywhere in the result refuses the whole
    // binding, even past the last column.
    case DBI_TYPE_BINARY:
    case DBI_TYPE_LONG_TEXT:
    case DBI_TYPE_LONG_BINARY:
    case DBI_TYPE_LARGE_OBJECT:
    case DBI_TYPE_OBJECT_LOCATOR:
        return false;
    default:
        // What is left in 1 to 25 is fetched as a number whose form the column chooses, with a
        // plain number when no column is left.
        if (kind < 1 || kind > 25)
            return false;
        if (!def) {
            desc.type = DBI_TYPE_NUMBER;
        } else {
            switch (def->type) {
            case RF_TYPE_NUMBER:
                desc.type = DBI_TYPE_NUMBER;
                break;
            case RF_TYPE_DECIMAL:
                desc.type = DBI_TYPE_DECIMAL;
                desc.scale = def->scale;
                break;
            case RF_TYPE_REAL:
                desc.type = DBI_TYPE_REAL;
                break;
            case RF_TYPE_LONG:
                desc.type = DBI_TYPE_LONG;
                break;
            case RF_TYPE_ULONG:
                desc.type = DBI_TYPE_ULONG;
                break;
            default:
                return false;
            }
        }
        size = desc.size < 81 ? 80 : desc.size;
        return true;
    }
}

}  // namespace

int32_t tblRetrieve(RFReportRecord* report)
{
    (void)report;
    return -1;
}

int32_t rfRetrieveStartEvent(RFReportRecord* report)
{
    RFDatabaseEventArgs args;
    return sendRetrieveEvent(report, RF_EVENT_RETRIEVE_START, args);
}

int32_t rfRetrieveRowEvent(RFReportRecord* report)
{
    RFDatabaseEventArgs args;
    if (report && report->table) {
        RFTableRecord* table = report->table;
        // Rows that the filter has set aside still count as retrieved; a table without a filter
        // buffer adds 0.
        args.first =
            rfTableRowCount(table) + (table->filterBuffer ? table->filterBuffer->Count() : 0);
    }
    return sendRetrieveEvent(report, RF_EVENT_RETRIEVE_ROW, args);
}

int32_t rfRetrievePreviewEvent(RFReportRecord* report, const char16_t* sql)
{
    RFDatabaseEventArgs args;
    args.first = 1;
    args.second = 1;
    args.sql = sql ? sql : u"";
    return sendRetrieveEvent(report, RF_EVENT_SQL_PREVIEW, args);
}

int32_t rfRetrieveDbErrorEvent(
    RFReportRecord* report, int32_t code, int32_t value, const char16_t* text)
{
    RFDatabaseEventArgs args;
    args.first = code;
    args.second = value;
    args.message = text ? text : u"";
    // The text goes out in both fields, so a listener that reads either one gets it.
    args.sql = args.message;
    return sendRetrieveEvent(report, RF_EVENT_DB_ERROR, args);
}

int32_t rfRetrievePump(RFReportRecord* report)
{
    (void)report;
    MSG msg{};
    // Messages of all the thread's windows are handled until the queue is empty. Their window
    // procedures run before this returns, so a caller must expect report state to have changed.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // The peek has already removed WM_QUIT; without posting it again, with its exit code,
            // the outer loop would never end.
            PostQuitMessage(static_cast<int>(msg.wParam));
            return 1;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}

int32_t rfRetrieveBindColumns(RFReportRecord* report, DBITransaction* block)
{
    RFTableRecord* table = report->table;
    ShList* list = block->resultList;
    // Column slots count from 1; slot 0 is not used. With columns 1 and 3 plain and column 2
    // computed, two descriptions pair with 1 and 3. Columns that find no description are not an
    // error.
    int32_t n = 1;
    for (void* p = shListFirst(list); p; p = shListNext(list)) {
        auto* desc = static_cast<DBIColumnDesc*>(p);
        while (n < table->columnSlots) {
            const RFColumnDef& def = table->columns[n];
            if (!def.computeText && def.type != RF_TYPE_BLOB && !(def.flags & RF_COL_DROPPED))
                break;
            ++n;
        }
        const RFColumnDef* def = n < table->columnSlots ? &table->columns[n] : nullptr;
        ++n;
        int32_t size = 0;
        if (!bindPair(*desc, def, size)) {
            // Descriptions not reached yet are visited too, so their fetchBuffer must be null or a
            // real buffer before the binding starts.
            rfRetrieveFreeBuffers(report, block);
            rfDbReportMessage(report, rfDbMessage(RF_MSG_COLUMNS_MISMATCH));
            return 0;
        }
        auto* buffer = static_cast<unsigned char*>(
            memAlloc(report->context, kValueOffset + static_cast<size_t>(size), nullptr));
        if (!buffer) {
            rfRetrieveFreeBuffers(report, block);
            return 0;
        }
        std::memset(buffer, 0, kValueOffset + static_cast<size_t>(size));
        desc->size = size;
        desc->fetchBuffer = buffer;
        // data points inside fetchBuffer, past the indicator, so it must never be freed by itself.
        desc->data = buffer + kValueOffset;
    }
    return 1;
}

void rfRetrieveFreeBuffers(RFReportRecord* report, DBITransaction* block)
{
    ShList* list = block->resultList;
    for (void* p = shListFirst(list); p; p = shListNext(list)) {
        auto* desc = static_cast<DBIColumnDesc*>(p);
        if (desc->fetchBuffer)
            memFree(report->context, desc->fetchBuffer);
        // Clearing both pointers makes a second call harmless and leaves no description pointing
        // at freed memory.
        desc->fetchBuffer = nullptr;
        desc->data = nullptr;
    }
}

void tblFreeArgumentArray(RFReportRecord* report, RFRetrieveArgList* arguments)
{
    if (!arguments)
        return;
    MemContext* memory = report->context;
    for (int16_t i = 0; i < arguments->count; ++i) {
        RFRetrieveArg& arg = arguments->args[i];
        // A list argument's value is an array of `elements` separately allocated values, where
        // single entries may be null. They go before the array that holds their addresses.
        if (arg.list && arg.value) {
            auto** elements = static_cast<void**>(arg.value);
            for (int32_t e = 0; e < arg.elements; ++e)
                if (elements[e])
                    memFree(memory, elements[e]);
            memFree(memory, arg.value);
        } else if (arg.value) {
            memFree(memory, arg.value);
        }
        if (arg.name)
            memFree(memory, arg.name);
    }
    if (arguments->args)
        memFree(memory, arguments->args);
    memFree(memory, arguments);
}
