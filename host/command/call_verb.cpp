// The verb call: runs calls of the control interface on a report, by the
// functions' names, and prints each call's result.  The report is held by
// a host window of the verb's own (its first window word names the report
// record), as a report window would hold it.

#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <sstream>

#include "engine/api/api_guard.h"
#include "engine/api/control_results.h"
#include "engine/api/current_cell.h"
#include "engine/api/data_streams.h"
#include "engine/api/handle_functions.h"
#include "engine/api/item_operations.h"
#include "engine/api/print_proxy.h"
#include "engine/api/report_libraries.h"
#include "engine/api/report_requests.h"
#include "engine/api/row_functions.h"
#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/data/item_access.h"
#include "engine/data/row_buffer.h"
#include "engine/data/table_rows.h"
#include "engine/database/update.h"
#include "engine/expr/value_text.h"
#include "engine/files/portable_storage.h"
#include "engine/files/report_file.h"
#include "engine/import/import_args.h"
#include "engine/model/report_object.h"
#include "engine/print/print_job.h"
#include "host/command/call_function.h"
#include "host/command/call_parser.h"
#include "host/command/event_printer.h"
#include "host/command/graph_calls.h"
#include "host/command/host_database.h"
#include "host/command/host_report.h"
#include "host/command/serve_web_calls.h"
#include "host/command/verbs.h"
#include "platform/base/utf.h"
#include "platform/window/window.h"
#include "runtime/memory/mem_context.h"
#include "runtime/values/date_time.h"
#include "runtime/values/decimal.h"

namespace {

// The pointer returned points into `keep`, so the caller must hold that string until the engine
// call is over. A null argument stays a null pointer and is not turned into an empty text.
const WCHAR* textOrNull(const CallArg& a, std::u16string& keep)
{
    if (a.kind == CallArg::Kind::Null)
        return nullptr;
    keep = text(a);
    return keep.c_str();
}
// A number is used as the column itself, cut to a whole number; a quoted argument is looked up as
// a name, so '3' means a column named 3. The lookup's result is handed on unchecked, and the
// function that receives it has to judge a name that was not found.
int32_t column(HWND window, const CallArg& a)
{
    if (a.kind == CallArg::Kind::Number)
        return whole(a);
    return rfColumnNumber(window, text(a).c_str());
}

// A text of at most 4096 characters that a function copies out.
template <typename Call>
Answer textOut(Call call)
{
    // The buffer starts filled with zeros, so a call that writes nothing shows an empty text
    // beside its result.
    std::u16string buffer(4096, u'\0');
    const int32_t result = call(buffer.data(), static_cast<int32_t>(buffer.size()));
    return {std::to_string(result), {utf8Of(buffer.c_str())}, result < 0};
}

std::string dateText(const ShDateTime& d)
{
    char out[64];
    // The year is held from 1900 and the month from 0: year 124 and month 0 print as 2024-01. A
    // value without a time prints hour 0 in place of the DT_NO_TIME mark.
    std::snprintf(out, sizeof out, "%04d-%02d-%02d %02d:%02d:%02d", d.year + 1900, d.month + 1,
        d.day, d.hour == DT_NO_TIME ? 0 : d.hour, d.minute, d.second);
    return out;
}

RFReportRecord* recordOf(HWND window) { return rfReportRecordOf(window); }

// What the calls share: the last image SaveToMemory made, and the database
// the host connected the report to (null without --dbms).
struct CallSession {
    // This is a copy of the engine's image, kept from one call to the next so that a later
    // LoadFromMemory on the same command line can read it.
    std::vector<uint8_t> image;
    HostDatabase* database = nullptr;
    std::ostream* err = nullptr;  // where a failed commit is told
};
// A function body receives just the window and its arguments, so what else it needs reaches it
// through this pointer. verbCall points it at a local of its own before the first call and clears
// it after the last; the bodies that use it do not test it for null.
thread_local CallSession* g_session = nullptr;

// An operation of the report object or the control interface that has no
// handle-based function, under the frame's guard.
template <typename Body>
Answer onReport(HWND window, Body body)
{
    RFApiGuard guard(window, false);
    // The number the body returns becomes the answer, and a negative one marks the call as failed.
    return code(guard.Run(body));
}

// Serves two entries of the table: GetItemString with two arguments and GetItemStringInBuffer with
// a third that names the buffer. The size test below tells them apart, and the shorter form reads
// buffer 0.
Answer itemString(HWND w, const Args& a)
{
    RFReportRecord* r = recordOf(w);
    WCHAR* value = nullptr;
    int32_t length = 0;
    const int32_t buffer = a.size() > 2 ? whole(a[2]) : 0;
    // The text is allocated from the report's memory context, which is why it goes back to that
    // same context further down, after it has been copied into `shown`.
    const int32_t result = rfGetItemTextAlloc(
        w, whole(a[0]), column(w, a[1]), &value, buffer, 0, 0, &length, r->context);
    // On success the item's text takes the place of the result code, so an item holding abc prints
    // abc and not 0.
    std::string shown = result == 0 ? utf8Of(value) : std::to_string(result);
    if (value)
        memFree(r->context, value);
    // A null item shows its code but does not count as a failure, so it neither changes the exit
    // status nor ends a run under --stop-on-error.
    return {shown, {}, result < 0 && result != RF_ITEM_NULL};
}

// The number is a template parameter because Function holds a plain function pointer, which cannot
// carry a value: every N gives a function of its own. N counts from 1 and the table from 0, so N =
// 3 picks get[2]. Only 1 to 8 have an entry.
template <int32_t N>
Answer connectionText(HWND w, const Args&)
{
    static int32_t (*const get[])(HWND, WCHAR*, int32_t) = {rfGetConnectionText1,
        rfGetConnectionText2, rfGetConnectionText3, rfGetConnectionText4, rfGetConnectionText5,
        rfGetConnectionText6, rfGetConnectionText7, rfGetConnectionText8};
    return textOut([&](WCHAR* t, int32_t n) { return get[N - 1](w, t, n); });
}

template <int32_t N>
Answer setConnectionText(HWND w, const Args& a)
{
    static int32_t (*const set[])(HWND, const WCHAR*) = {rfSetConnectionText1, rfSetConnectionText2,
        rfSetConnectionText3, rfSetConnectionText4, rfSetConnectionText5, rfSetConnectionText6,
        rfSetConnectionText7, rfSetConnectionText8};
    std::u16string keep;
    // A null argument reaches the setter as a null pointer, distinct from an empty text.
    return code(set[N - 1](w, textOrNull(a[0], keep)));
}

template <int32_t N>
Answer connectionLength(HWND w, const Args&)
{
    static int32_t (*const length[])(HWND) = {rfConnectionTextLength1, rfConnectionTextLength2,
        rfConnectionTextLength3, rfConnectionTextLength4, rfConnectionTextLength5,
        rfConnectionTextLength6, rfConnectionTextLength7, rfConnectionTextLength8};
    return code(length[N - 1](w));
}

Answer saveToMemory(HWND w, const Args&)
{
    uint8_t* image = nullptr;
    int32_t size = 0;
    const int32_t result = rfSaveToMemory(w, &image, &size);
    if (image) {
        // The bytes are copied before the engine's block is released to the report's context. When
        // no image comes back, the one from an earlier save stays in the session.
        g_session->image.assign(image, image + size);
        memFree(recordOf(w)->context, image);
    }
    return code(result);
}

// A new report from the image of the last SaveToMemory, in place of the
// calls' report: the relation, then the new report's row count.  The new
// report goes again after the call.
Answer loadFromMemory(HWND w, const Args&)
{
    const std::vector<uint8_t>& image = g_session->image;
    RFReportRecord* fresh = nullptr;
    // Without an earlier save the image is empty, and the engine is given a null pointer with size
    // 0. What it answers to that becomes the call's result.
    const int32_t result = rfLoadFromMemory(w, image.empty() ? nullptr : image.data(),
        static_cast<int32_t>(image.size()), nullptr, &fresh, nullptr);
    Answer answer = code(result);
    if (fresh) {
        // A report that came back without a table or without a primary buffer counts as 0 rows.
        // The count has to be read before the report is destroyed two lines on.
        const RFDataBuffer* rows = fresh->table ? fresh->table->primary : nullptr;
        answer.values.push_back(std::to_string(rows ? rows->Count() : 0));
        rfDestroyReport(fresh);
    }
    return answer;
}

Answer setLibraryList(HWND w, const Args& a)
{
    std::vector<std::u16string> names;
    for (const CallArg& arg : a)
        names.push_back(text(arg));
    // The pointers are collected in a second pass, once `names` has stopped growing. Taken while
    // it grew, they could be left dangling, since a vector moves its strings when it needs more
    // room.
    std::vector<const WCHAR*> list;
    for (const std::u16string& name : names)
        list.push_back(name.c_str());
    // The count is passed on as a 16-bit number, so more than 32767 names are refused here and
    // cannot wrap to a wrong or negative count.
    if (list.size() > INT16_MAX)
        return code(RF_CTL_UNUSABLE);
    return code(rfSetLibraryList(recordOf(w), list.data(), static_cast<int16_t>(list.size())));
}

// The root storage of a report file (a compound file or the portable
// format), opened for reading; null when the file cannot be opened.
struct StorageRelease {
    // Gives up the one reference that opening the storage handed over. unique_ptr does not call it
    // for a null pointer, so a failed open needs no special case.
    void operator()(IStorage* storage) const { storage->Release(); }
};
using OpenStorage = std::unique_ptr<IStorage, StorageRelease>;
OpenStorage openReportFile(const CallArg& path)
{
    IStorage* root = nullptr;
    if (FAILED(rfOpenStorage(text(path).c_str(), nullptr, RF_OPEN_FILE, nullptr, 0, &root)))
        return nullptr;
    return OpenStorage(root);
}

// The rows of a report file into the calls' report (a file that cannot be
// opened gives no storage: -5).
Answer loadDataOfWindow(HWND w, const Args& a)
{
    // The storage stays open until this function returns, and so through the whole load.
    const OpenStorage storage = openReportFile(a[0]);
    return code(rfLoadDataOfWindow(storage.get(), w));
}

// Reads the named file alone; the window and its report take no part.
Answer dataStreamVersion(HWND, const Args& a)
{
    const OpenStorage storage = openReportFile(a[0]);
    return code(rfDataStreamVersion(storage.get()));
}

// The update, then the host's commit (or rollback) of the transaction it
// handed over.
Answer update(HWND w, const Args&)
{
    RFApiGuard guard(w, true);
    // The guard supplies the report record and returns the update's own result, which then decides
    // between commit and rollback.
    const int32_t result = guard.Run([](RFReportRecord* r) { return tblUpdate(r, false, false); });
    HostDatabase* database = g_session->database;
    // Only a result of 0 is committed; with any other result the transaction is rolled back.
    // Without a database there is nothing to end, and the result goes out as it came.
    if (database && result == 0) {
        if (const std::string error = database->commit(); !error.empty()) {
            *g_session->err << "reportflow: " << error << "\n";
            // The update itself returned 0 here, but its changes did not get through the commit,
            // so this code replaces that 0 and the reason goes to the error stream.
            return code(RF_CTL_BAD_ROW);
        }
    } else if (database) {
        database->rollback();
    }
    return code(result);
}

Answer importFile(HWND w, const Args& a)
{
    // The request below holds a bare pointer into this string, so it must stay alive until
    // ImportFile returns.
    const std::u16string source = text(a[1]);
    // The first argument is narrowed to 16 bits: 65537 would arrive as 1.
    RFImportArgs request{source.c_str(), static_cast<uint16_t>(whole(a[0])), 1, 0, 1, 0, 1};
    return onReport(w, [&](RFReportRecord* r) {
        return r->object ? r->object->ImportFile(&request) : RF_CTL_UNUSABLE;
    });
}

// Makes three table entries from one number, which is both joined to the names and given to the
// templates: 3 yields GetConnectionText3, SetConnectionText3 and ConnectionTextLength3. The last
// entry has no comma after it, so the place of use supplies one.
#define RF_CONNECTION_CALLS(n)                                                                     \
    {"GetConnectionText" #n, "", connectionText<n>},                                               \
        {"SetConnectionText" #n, "s", setConnectionText<n>},                                       \
    {                                                                                              \
        "ConnectionTextLength" #n, "", connectionLength<n>                                         \
    }

// The parameter letters are a contract with the bodies: fits checks a call's arguments against
// them before it runs, and the bodies then index their arguments without testing the count. Change
// an entry's letters and its body together. Names stand here without the rf prefix, which
// findFunction removes, and the first entry with a matching name wins.
const Function kFunctions[] = {
    // Items.
    {"GetItemString", "ic", itemString},
    {"GetItemFormatted", "ic",
        [](HWND w, const Args& a) {
            // The column is resolved before the guard below is entered, because looking up a name
            // is a call through the window in its own right.
            const int32_t col = column(w, a[1]);
            return textOut([&](WCHAR* t, int32_t n) {
                RFApiGuard guard(w, false);
                return guard.Run([&](RFReportRecord* r) {
                    return rfCtlGetItemFormatted(
                        r, whole(a[0]), col, &t, 0, false, n, nullptr, nullptr);
                });
            });
        }},
    {"GetComputedResult", "ic",
        [](HWND w, const Args& a) {
            const int32_t col = column(w, a[1]);
            RFCellValue value{};
            Answer answer = onReport(w, [&](RFReportRecord* r) {
                return rfCtlGetComputedResult(r, whole(a[0]), col, &value);
            });
            // The answer holds its code as text by now, hence the comparison with a string. The
            // value is added just for 0, as text or as a number depending on which the cell holds;
            // otherwise the line shows the code alone.
            if (answer.result == "0")
                answer.values.push_back(
                    value.hasText ? utf8Of(value.text.c_str()) : number(value.number));
            return answer;
        }},
    {"GetItemStringInBuffer", "ici", itemString},
    {"HwndGetItemText", "iciii",
        [](HWND w, const Args& a) {
            // A size of 0 or below still gets a buffer of one character, while the function is
            // told the size as it was written: -3 allocates 1 and passes -3.
            std::u16string buffer(static_cast<size_t>(std::max(whole(a[2]), 1)), u'\0');
            const int32_t result = rfHwndGetItemText(w, whole(a[0]), column(w, a[1]), buffer.data(),
                whole(a[2]), whole(a[3]), whole(a[4]));
            return Answer{std::to_string(result), {utf8Of(buffer.c_str())}, result < 0};
        }},
    {"GetItemNumber", "icii",
        [](HWND w, const Args& a) {
            double v = 0;
            const int32_t result =
                rfGetItemNumber(w, whole(a[0]), column(w, a[1]), &v, whole(a[2]), whole(a[3]));
            // On failure the second field is printed empty, so the line keeps its two fields and
            // an untouched 0 is not mistaken for a value read.
            return Answer{std::to_string(result), {result == 0 ? number(v) : ""}, result < 0};
        }},
    {"GetItemDecimal", "icii",
        [](HWND w, const Args& a) {
            ShDecimal v{};
            const int32_t result =
                rfGetItemDecimal(w, whole(a[0]), column(w, a[1]), &v, whole(a[2]), whole(a[3]));
            // Filled with zeros and one character longer than the longest text, so it ends
            // properly in every case and stays empty when the item could not be read.
            WCHAR digits[SHDEC_TEXT_SIZE + 1] = {};
            if (result == 0)
                shDecToAscii(digits, &v);
            return Answer{std::to_string(result), {utf8Of(digits)}, result < 0};
        }},
    {"GetItemDateTime", "icii",
        [](HWND w, const Args& a) {
            ShDateTime v{};
            const int32_t result =
                rfGetItemDateTime(w, whole(a[0]), column(w, a[1]), &v, whole(a[2]), whole(a[3]));
            // As with numbers, a failed read prints an empty field and not a date made from the
            // zeroed structure.
            return Answer{std::to_string(result), {result == 0 ? dateText(v) : ""}, result < 0};
        }},
    {"GetItemLength", "icii",
        [](HWND w, const Args& a) {
            return code(rfGetItemLength(w, whole(a[0]), column(w, a[1]), whole(a[2]), whole(a[3])));
        }},
    {"GetItemStatus", "ici",
        [](HWND w, const Args& a) {
            return code(rfGetItemStatus(w, whole(a[0]), column(w, a[1]), whole(a[2])));
        }},
    {"SetItemStatus", "icii",
        [](HWND w, const Args& a) {
            return code(rfSetItemStatus(w, whole(a[0]), column(w, a[1]), whole(a[2]), whole(a[3])));
        }},
    {"GetItemType", "c",
        [](HWND w, const Args& a) { return code(rfGetItemType(w, column(w, a[0]))); }},
    {"GetColumnType", "c",
        [](HWND w, const Args& a) { return code(rfGetColumnType(w, column(w, a[0]))); }},
    {"SetItemString", "ics",
        [](HWND w, const Args& a) {
            std::u16string keep;
            const WCHAR* value = textOrNull(a[2], keep);
            // A null argument does not reach rfSetItemString at all: it is turned into the
            // separate call that sets the item to null.
            return code(value ? rfSetItemString(w, whole(a[0]), column(w, a[1]), value)
                              : rfSetItemNull(w, whole(a[0]), column(w, a[1])));
        }},
    {"SetItemNumber", "icn",
        [](HWND w, const Args& a) {
            const double v = a[2].number;
            return code(rfSetItemNumber(w, whole(a[0]), column(w, a[1]), &v));
        }},
    {"SetItemLong", "ici",
        [](HWND w, const Args& a) {
            const int32_t v = whole(a[2]);
            return code(rfSetItemLong(w, whole(a[0]), column(w, a[1]), &v));
        }},
    {"SetItemULong", "icn",
        [](HWND w, const Args& a) {
            // The range is tested before the conversion, because converting a double that does not
            // fit an unsigned 32-bit number is undefined in C++. The letter n is used here, since
            // whole would pass through a signed number and could not carry 4294967295, the largest
            // value accepted.
            if (a[2].number < 0 || a[2].number > 4294967295.0)
                return code(RF_CTL_UNUSABLE);
            const uint32_t v = static_cast<uint32_t>(a[2].number);
            return code(rfSetItemULong(w, whole(a[0]), column(w, a[1]), &v));
        }},
    {"SetItemReal", "icn",
        [](HWND w, const Args& a) {
            // The narrowing to a float may round: 0.1 becomes the nearest float to it.
            const float v = static_cast<float>(a[2].number);
            return code(rfSetItemReal(w, whole(a[0]), column(w, a[1]), &v));
        }},
    {"SetItemDecimal", "icd",
        [](HWND w, const Args& a) {
            ShDecimal v{};
            // The decimal is read from the argument's text and not from its double, so the digits
            // are taken as written. A number and a quoted text both work, because the parser keeps
            // the text of either one.
            if (!shAsciiToDec(&v, text(a[2]).c_str()))
                return code(RF_CTL_UNUSABLE);
            return code(rfSetItemDecimal(w, whole(a[0]), column(w, a[1]), &v));
        }},
    {"SetItemDateTime", "ics",
        [](HWND w, const Args& a) {
            ShDateTime v{};
            // The text is parsed here, before the engine is called, so one that is no date and
            // time leaves the item untouched.
            if (dtParse(&v, text(a[2]).c_str(), DT_KIND_DATETIME) != DT_OK)
                return code(RF_CTL_UNUSABLE);
            return code(rfSetItemDateTime(w, whole(a[0]), column(w, a[1]), &v));
        }},
    {"SetItemNull", "ic",
        [](HWND w, const Args& a) { return code(rfSetItemNull(w, whole(a[0]), column(w, a[1]))); }},
    {"SetItemFromText", "ics",
        [](HWND w, const Args& a) {
            std::u16string keep;
            const WCHAR* value = textOrNull(a[2], keep);
            // Unlike SetItemString, a null is handed on as a null pointer, and the engine function
            // decides what it means. It also takes the report record in place of the window.
            return code(rfCtlSetItemFromText(recordOf(w), whole(a[0]), column(w, a[1]), value));
        }},
    // Columns.
    {"ColumnNumber", "s",
        [](HWND w, const Args& a) {
            std::u16string keep;
            return code(rfColumnNumber(w, textOrNull(a[0], keep)));
        }},
    {"GetColumnFormat", "c",
        [](HWND w, const Args& a) {
            return textOut(
                [&](WCHAR* t, int32_t n) { return rfGetColumnFormat(w, column(w, a[0]), t, n); });
        }},
    {"ColumnFormatLength", "c",
        [](HWND w, const Args& a) { return code(rfColumnFormatLength(w, column(w, a[0]))); }},
    {"GetColumnValidation", "c",
        [](HWND w, const Args& a) {
            return textOut([&](WCHAR* t, int32_t n) {
                return rfGetColumnValidation(w, column(w, a[0]), t, n);
            });
        }},
    {"ColumnValidationLength", "c",
        [](HWND w, const Args& a) { return code(rfColumnValidationLength(w, column(w, a[0]))); }},
    {"SetColumnValidation", "cs",
        [](HWND w, const Args& a) {
            std::u16string keep;
            return code(rfSetColumnValidation(w, column(w, a[0]), textOrNull(a[1], keep)));
        }},
    {"GetValueListEntry", "ci",
        [](HWND w, const Args& a) {
            return textOut([&](WCHAR* t, int32_t n) {
                return rfGetValueListEntry(w, column(w, a[0]), whole(a[1]), t, n);
            });
        }},
    {"ValueListEntryLength", "ci",
        [](HWND w, const Args& a) {
            return code(rfValueListEntryLength(w, column(w, a[0]), whole(a[1])));
        }},
    {"SetValueListEntry", "csi",
        [](HWND w, const Args& a) {
            std::u16string keep;
            return code(
                rfSetValueListEntry(w, column(w, a[0]), textOrNull(a[1], keep), whole(a[2])));
        }},
    {"ClearColumnValues", "c",
        [](HWND w, const Args& a) { return code(rfClearColumnValues(w, column(w, a[0]))); }},
    {"CheckExpression", "s",
        [](HWND w, const Args& a) {
            std::u16string keep;
            return code(rfCheckExpression(w, textOrNull(a[0], keep)));
        }},
    {"AutoSizeColumn", "ciis",
        [](HWND w, const Args& a) {
            std::u16string keep;
            return code(rfAutoSizeColumn(
                w, column(w, a[0]), whole(a[1]), whole(a[2]), textOrNull(a[3], keep)));
        }},
    {"MoveObject", "ssi",
        [](HWND w, const Args& a) {
            // Two strings are needed because both pointers must be valid at once; with a shared
            // one, the second conversion would overwrite the first text.
            std::u16string name;
            std::u16string band;
            return code(
                rfMoveObject(w, textOrNull(a[0], name), textOrNull(a[1], band), whole(a[2])));
        }},
    // Rows and the current cell.
    {"RowCount", "",
        [](HWND w, const Args&) {
            return onReport(w, [](RFReportRecord* r) { return rfRowCount(r); });
        }},
    {"ModifiedCount", "", [](HWND w, const Args&) { return onReport(w, rfCtlModifiedCount); }},
    {"DeletedCount", "", [](HWND w, const Args&) { return onReport(w, rfCtlDeletedCount); }},
    {"FilteredCount", "",
        [](HWND w, const Args&) {
            return onReport(w, [](RFReportRecord* r) { return tblFilteredCount(r->table); });
        }},
    {"GetRowColumn", "",
        [](HWND w, const Args&) {
            // Both positions are printed whatever the result is, so after a failure they show 0
            // unless the function wrote to them. CurrentItemPosition below works in the same way.
            int32_t row = 0;
            int32_t col = 0;
            const int32_t result = rfGetRowColumn(w, &row, &col);
            return Answer{
                std::to_string(result), {std::to_string(row), std::to_string(col)}, result < 0};
        }},
    {"SetRowColumn", "ic",
        [](HWND w, const Args& a) {
            return code(rfSetRowColumn(w, whole(a[0]), column(w, a[1])));
        }},
    {"CurrentItemPosition", "",
        [](HWND w, const Args&) {
            int32_t row = 0;
            int32_t col = 0;
            const int32_t result = rfCurrentItemPosition(w, &row, &col);
            return Answer{
                std::to_string(result), {std::to_string(row), std::to_string(col)}, result < 0};
        }},
    {"GetCurrentColumn", "",
        [](HWND w, const Args&) { return code(static_cast<int32_t>(rfGetCurrentColumn(w, 0))); }},
    {"SelectRow", "ii",
        [](HWND w, const Args& a) {
            return onReport(w, [&](RFReportRecord* r) {
                // Whatever is not 0 selects the row, and 0 takes the selection away.
                return rfCtlSelectRow(r, whole(a[0]), whole(a[1]) != 0);
            });
        }},
    {"IsRowSelected", "i",
        [](HWND w, const Args& a) {
            return onReport(
                w, [&](RFReportRecord* r) { return rfCtlIsRowSelected(r, whole(a[0])); });
        }},
    {"FindGroupChange", "ii",
        [](HWND w, const Args& a) { return code(rfFindGroupChange(w, whole(a[0]), whole(a[1]))); }},
    {"RecalcGroups", "", [](HWND w, const Args&) { return code(rfRecalcGroups(w)); }},
    {"HwndGetCurrentItemText", "",
        [](HWND w, const Args&) {
            return textOut([&](WCHAR* t, int32_t n) { return rfHwndGetCurrentItemText(w, t, n); });
        }},
    {"CurrentItemTextLength", "",
        [](HWND w, const Args&) { return code(rfCurrentItemTextLength(w)); }},
    {"SetRowIndicator", "iis",
        [](HWND w, const Args& a) {
            std::u16string keep;
            const WCHAR* picture = textOrNull(a[2], keep);
            return onReport(w, [&](RFReportRecord* r) {
                return rfCtlSetRowIndicator(rfInterfaceState(r), whole(a[0]), whole(a[1]), picture);
            });
        }},
    {"GetColumnBorder", "c",
        [](HWND w, const Args& a) {
            const int32_t n = column(w, a[0]);
            return onReport(w, [&](RFReportRecord* r) { return rfCtlGetColumnBorder(r, n); });
        }},
    {"NextSelectedRowInBuffer", "ii",
        [](HWND w, const Args& a) {
            return code(rfNextSelectedRowInBuffer(w, whole(a[0]), whole(a[1])));
        }},
    {"FindRow", "sii",
        [](HWND w, const Args& a) {
            std::u16string keep;
            return code(rfFindRow(w, textOrNull(a[0], keep), whole(a[1]), whole(a[2])));
        }},
    {"RowIdOf", "ii",
        [](HWND w, const Args& a) { return code(rfRowIdOf(w, whole(a[0]), whole(a[1]))); }},
    {"RowOfRowId", "ii",
        [](HWND w, const Args& a) { return code(rfRowOfRowId(w, whole(a[0]), whole(a[1]))); }},
    {"SetNoRedraw", "i", [](HWND w, const Args& a) { return code(rfSetNoRedraw(w, whole(a[0]))); }},
    {"SetDetailHeight", "iii",
        [](HWND w, const Args& a) {
            return code(rfSetDetailHeight(w, whole(a[0]), whole(a[1]), whole(a[2])));
        }},
    {"SetWindowFlags", "n",
        [](HWND w, const Args& a) {
            // The letter n lets the highest bit be given: 2147483648 fits an unsigned number,
            // where the signed conversion of whole could not hold it.
            return code(rfSetWindowFlags(w, static_cast<uint32_t>(a[0].number)));
        }},
    {"SetEventMasks", "nn",
        [](HWND w, const Args& a) {
            return code(rfSetEventMasks(w, static_cast<uint32_t>(a[0].number),
                static_cast<uint32_t>(a[1].number), nullptr));
        }},
    {"Retrieve", "", [](HWND w, const Args&) { return code(rfRetrieve(w)); }},
    // Row operations (RowsCopyMove within the one report).
    {"InsertRow", "i", [](HWND w, const Args& a) { return code(rfInsertRow(w, whole(a[0]))); }},
    {"DeleteRow", "i", [](HWND w, const Args& a) { return code(rfDeleteRow(w, whole(a[0]))); }},
    {"Reset", "", [](HWND w, const Args&) { return code(rfReset(w)); }},
    {"ReselectRow", "i", [](HWND w, const Args& a) { return code(rfReselectRow(w, whole(a[0]))); }},
    {"ResetUpdate", "", [](HWND w, const Args&) { return code(rfResetUpdate(w)); }},
    {"RowsDiscard", "iii",
        [](HWND w, const Args& a) {
            return code(rfRowsDiscard(w, whole(a[0]), whole(a[1]), whole(a[2])));
        }},
    {"RowsCopyMove", "iiiiii",
        [](HWND w, const Args& a) {
            return code(rfRowsCopyMove(w, whole(a[0]), whole(a[1]), whole(a[2]), w, whole(a[3]),
                whole(a[4]), whole(a[5])));
        }},
    {"Sort", "", [](HWND w, const Args&) { return code(rfSort(w)); }},
    {"SetSort", "s",
        [](HWND w, const Args& a) {
            std::u16string keep;
            return code(rfSetSort(w, textOrNull(a[0], keep)));
        }},
    {"Filter", "", [](HWND w, const Args&) { return code(rfFilter(w)); }},
    {"SetFilter", "s",
        [](HWND w, const Args& a) {
            std::u16string keep;
            return code(rfSetFilter(w, textOrNull(a[0], keep)));
        }},
    {"ShareDataOff", "", [](HWND w, const Args&) { return code(rfShareDataOff(w)); }},
    {"GetChanges", "",
        [](HWND w, const Args&) {
            uint8_t* bytes = nullptr;
            int32_t rows = 0;
            // A positive result is the number of bytes, and the loop below runs by it. With a
            // negative result or no bytes the hexadecimal text stays empty.
            const int32_t result = rfGetChanges(w, &bytes, 0, &rows);
            std::string hex;
            static const char kDigits[] = "0123456789abcdef";
            for (int32_t i = 0; bytes && i < result; ++i) {
                // The upper half of the byte goes first, so 63 is written as 3f, the order in
                // which SetChanges reads it back.
                hex += kDigits[bytes[i] >> 4];
                hex += kDigits[bytes[i] & 15];
            }
            // The block came from the engine and goes back through the engine's own release
            // function, which takes a text pointer, hence the cast. The bytes have been copied
            // into `hex` by this point.
            if (bytes)
                rfFreeReportText(w, reinterpret_cast<WCHAR*>(bytes));
            return Answer{std::to_string(result), {std::to_string(rows), hex}, result < 0};
        }},
    {"SetChanges", "s",
        [](HWND w, const Args& a) {
            std::vector<uint8_t> bytes;
            const std::string& hex = a[0].text;
            // Letters of either case are read: f and F both give 15.
            auto digit = [](char c) {
                return c >= 'a' ? c - 'a' + 10 : c >= 'A' ? c - 'A' + 10 : c - '0';
            };
            // Takes two digits at a time, so 3f gives 3 * 16 + 15 = 63. A single digit left at the
            // end is ignored: 3f2 still yields one byte. A null argument has an empty text and
            // yields none.
            for (size_t i = 0; i + 1 < hex.size(); i += 2)
                bytes.push_back(static_cast<uint8_t>(digit(hex[i]) * 16 + digit(hex[i + 1])));
            return code(rfSetChanges(w, bytes.data(), static_cast<int32_t>(bytes.size())));
        }},
    {"FindRequired", "iiii",
        [](HWND w, const Args& a) {
            // The row and column go in as the arguments gave them and may be changed by the call;
            // what is printed is their value afterwards.
            int32_t row = whole(a[1]);
            int32_t col = whole(a[2]);
            WCHAR* name = nullptr;
            const int32_t result = rfFindRequired(w, whole(a[0]), &row, &col, &name, whole(a[3]));
            return Answer{std::to_string(result),
                {std::to_string(row), std::to_string(col), utf8Of(name)}, result < 0};
        }},
    // The data source.
    {"GetDbError", "",
        [](HWND w, const Args&) {
            return textOut([&](WCHAR* t, int32_t n) { return rfGetDbError(w, t, n); });
        }},
    {"DbErrorTextLength", "", [](HWND w, const Args&) { return code(rfDbErrorTextLength(w)); }},
    {"ClearTransaction", "", [](HWND w, const Args&) { return code(rfClearTransaction(w)); }},
    {"ReleaseTransaction", "", [](HWND w, const Args&) { return code(rfReleaseTransaction(w)); }},
    {"SQLGetSyntax", "",
        [](HWND w, const Args&) {
            const WCHAR* syntax = rfSQLGetSyntax(w);
            // The statement itself is printed as the result. Having none prints 0, and neither
            // case counts as a failure.
            return syntax ? Answer{utf8Of(syntax), {}, false} : code(0);
        }},
    {"SetSqlSyntax", "s",
        [](HWND w, const Args& a) {
            std::u16string keep;
            return code(rfSetSqlSyntax(w, textOrNull(a[0], keep)));
        }},
    {"SqlBufferCode", "", [](HWND w, const Args&) { return code(rfSqlBufferCode(w)); }},
    {"SqlRow", "", [](HWND w, const Args&) { return code(rfSqlRow(w)); }},
    {"Update", "", update},
    {"ImportFile", "is", importFile},
    // The report.
    {"SaveToMemory", "", saveToMemory},
    {"LoadFromMemory", "", loadFromMemory},
    {"SetLibraryList", "*", setLibraryList},
    {"LoadDataOfWindow", "s", loadDataOfWindow},
    {"DataStreamVersion", "s", dataStreamVersion},
    {"Print", "",
        [](HWND w, const Args&) {
            return onReport(w, [](RFReportRecord* r) { return rfPrintReport(r, 0, nullptr, 0); });
        }},
    {"PrintThroughProxy", "i",
        [](HWND w, const Args& a) {
            RFWindowlessSetup setup{recordOf(w), recordOf(w)->object};
            return code(rfPrintThroughProxy(&setup, whole(a[0]), nullptr));
        }},
    RF_CONNECTION_CALLS(1),
    RF_CONNECTION_CALLS(2),
    RF_CONNECTION_CALLS(3),
    RF_CONNECTION_CALLS(4),
    RF_CONNECTION_CALLS(5),
    RF_CONNECTION_CALLS(6),
    RF_CONNECTION_CALLS(7),
    RF_CONNECTION_CALLS(8),
};

// Operations that wait for a subsystem not yet in the engine.
const std::map<std::string, const char*> kWaiting = {
    {"ShareData", "a second report"},
    {"ObjectPosition", "the report window"},
    {"BandAtPointer", "the report window"},
    {"ObjectAtPointer", "the report window"},
    {"HwndRowAtPoint", "the report window"},
    {"HwndColumnAtPoint", "the report window"},
    {"ExprDialog", "the report window"},
    {"ExprDialogBoolean", "the report window"},
    {"PlaceBlobCell", "the OLE hosting"},
};

// Takes the name by value, since it may cut it: rfSort and Sort find the same entry. Only one
// prefix is removed, and case matters. The table here is searched before the web calls and those
// before the graph calls, so on a shared name the earlier one wins. Null means that none of them
// knows the name.
const Function* findFunction(std::string name)
{
    if (name.rfind("rf", 0) == 0)
        name = name.substr(2);
    for (const Function& f : kFunctions)
        if (name == f.name)
            return &f;
    if (const Function* web = findWebCall(name))
        return web;
    return findGraphCall(name);
}

// Whether the arguments fit the parameters.
bool fits(const Function& f, const Args& args)
{
    const std::string params = f.params;
    // A trailing * is satisfied by no arguments at all. Numbers are accepted beside texts, because
    // their written form is kept as text, but a null has no text to give.
    if (!params.empty() && params.back() == '*') {
        for (const CallArg& a : args)
            if (a.kind == CallArg::Kind::Null)
                return false;
        return true;
    }
    if (args.size() != params.size())
        return false;
    for (size_t i = 0; i < args.size(); ++i) {
        const CallArg::Kind k = args[i].kind;
        // A fraction passes for i as well, and whole then cuts it: 2.7 becomes 2.
        switch (params[i]) {
        case 'i':
        case 'n':
            if (k != CallArg::Kind::Number)
                return false;
            break;
        case 'c':
        case 'd':
            // A column or a decimal can come from a number or a text, so a null is the one kind
            // refused.
            if (k == CallArg::Kind::Null)
                return false;
            break;
        // The letter s accepts every kind: a number serves by its written text, and a null is left
        // for the body to handle.
        default:
            break;
        }
    }
    return true;
}

// The argument forms of a function's parameters, as a bad call is told.
std::string formsOf(const Function& f)
{
    // For the letters ic this builds "a whole number, a column number or name", which verbCall
    // puts into its message about a bad call.
    std::string forms;
    for (const char* p = f.params; *p; ++p) {
        if (!forms.empty())
            forms += ", ";
        switch (*p) {
        case 'i':
            forms += "a whole number";
            break;
        case 'n':
            forms += "a number";
            break;
        case 's':
            forms += "a text or null";
            break;
        case 'c':
            forms += "a column number or name";
            break;
        case 'd':
            forms += "a decimal number or text";
            break;
        default:
            forms += "any number of texts";
            break;
        }
    }
    return forms.empty() ? "no arguments" : forms;
}

// The window that holds the report for the calls.
class CallWindow {
public:
    explicit CallWindow(RFReportRecord* record)
    {
        // A static initializer runs once in the process, so a second CallWindow does not register
        // the class again. If registration fails, no window is made and get returns null.
        static const bool registered = [] {
            WNDCLASSW wc{};
            wc.lpfnWndProc = DefWindowProcW;
            // Reserves room in the window for one pointer at offset 0. Without it there would be
            // no place for the record that is stored below and that the handle functions look up.
            wc.cbWndExtra = sizeof(LONG_PTR);
            wc.lpszClassName = u"ReportflowCallHost";
            return RegisterClassW(&wc) != 0;
        }();
        if (registered)
            window_ = CreateWindowExW(
                0, u"ReportflowCallHost", u"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
        if (window_)
            SetWindowLongPtrW(window_, 0, reinterpret_cast<LONG_PTR>(record));
    }
    // Destroys the window alone. The record was lent to it and is not freed here.
    ~CallWindow()
    {
        if (window_)
            DestroyWindow(window_);
    }
    CallWindow(const CallWindow&) = delete;
    CallWindow& operator=(const CallWindow&) = delete;
    HWND get() const { return window_; }

private:
    HWND window_ = nullptr;
};

}  // namespace

// Runs the verb in a fixed order: read the words, parse and check the calls, open and modify the
// report, connect the database, run the calls, write the output. An unreadable, unknown or
// ill-fitting call returns 2 before the report is opened; a failed modification, connection or
// call gives 1.
int verbCall(const VerbArgs& args, std::ostream& out, std::ostream& err)
{
    const std::vector<std::string>& w = args.words;
    std::string file;
    std::string output;
    std::vector<std::string> statements;
    std::vector<std::string> calls;
    bool events = false;
    bool stopOnError = false;
    std::string dbms;
    std::string database;
    std::vector<std::string> connect;
    EventPrinter host;
    // Word 0 is the verb's own name, used for the usage message. An option that lacks its value
    // matches no branch that wants one and ends in the usage message, as does a second -o after a
    // non-empty one.
    for (size_t i = 1; i < w.size(); ++i) {
        const std::string& a = w[i];
        if (a == "-m" && i + 1 < w.size()) {
            statements.push_back(w[++i]);
        } else if (a == "-o" && i + 1 < w.size() && output.empty()) {
            output = w[++i];
        } else if (a == "--events") {
            events = true;
        } else if (a == "--dbms" && i + 1 < w.size()) {
            dbms = w[++i];
        } else if (a == "--database" && i + 1 < w.size()) {
            database = w[++i];
        } else if (a == "--connect" && i + 1 < w.size()) {
            connect.push_back(w[++i]);
        } else if (a == "--stop-on-error") {
            stopOnError = true;
        } else if (a == "--answer" && i + 1 < w.size()) {
            const std::string& pair = w[++i];
            const size_t eq = pair.find('=');
            if (eq == std::string::npos)
                return verbUsage(w[0], err);
            // atoi stops at the equals sign, so the whole pair can be passed for the left side:
            // 3=1 stores the answer 1 under 3.
            host.answers[std::atoi(pair.c_str())] = std::atoi(pair.c_str() + eq + 1);
        } else if (file.empty() && !a.empty() && a[0] != '-') {
            // The first word that is not an option names the report; the later ones are calls, in
            // the order they will run.
            file = a;
        } else if (!a.empty() && a[0] != '-') {
            calls.push_back(a);
        } else {
            return verbUsage(w[0], err);
        }
    }
    if (file.empty())
        return verbUsage(w[0], err);
    // Every call is read before any runs.
    std::vector<std::pair<const Function*, ParsedCall>> parsed;
    // A mistake in the last call thus stops the run before the first one has touched the report or
    // the database.
    for (const std::string& c : calls) {
        std::string error;
        std::optional<ParsedCall> call = parseCall(c, &error);
        if (!call) {
            err << "reportflow: " << c << ": " << error << "\n";
            return 2;
        }
        // The waiting list has names without the prefix, so it is searched with this form, while
        // messages show the name as it was typed.
        const std::string bare = call->name.rfind("rf", 0) == 0 ? call->name.substr(2) : call->name;
        const Function* f = findFunction(call->name);
        if (!f) {
            // Looked at only when no function was found, so a name in both places runs as a
            // function.
            auto waiting = kWaiting.find(bare);
            if (waiting != kWaiting.end())
                err << "reportflow: " << call->name << " is not available yet: it waits for "
                    << waiting->second << "\n";
            else
                err << "reportflow: unknown call " << call->name << "\n";
            return 2;
        }
        if (!fits(*f, call->args)) {
            err << "reportflow: " << call->name << " takes (" << formsOf(*f) << "): " << c << "\n";
            return 2;
        }
        parsed.emplace_back(f, *call);
    }
    HostReport report;
    if (int status = openHostReport(report, file, args.trusted, err))
        return status;
    // Applied before the calls, which therefore work on the report as modified.
    if (!report.modifyAll(statements, err))
        return 1;
    RFReportRecord* record = report.record();
    CallSession session;
    session.err = &err;
    // Declared after the report, as the window is further down, so both are destroyed before it,
    // in reverse order of declaration. They were given its record and must not outlast it.
    HostDatabase db;
    if (!dbms.empty()) {
        if (std::string error = db.open(dbms, database, connect); !error.empty()) {
            err << "reportflow: " << error << "\n";
            return 1;
        }
        db.attach(record);
        // Set only once the database is open, which is how the update body knows whether there is
        // a transaction to commit or roll back.
        session.database = &db;
    }
    CallWindow window(record);
    // Reading the record back through the window shows that it was stored, since the calls reach
    // the report by that path alone.
    if (!window.get() || !rfReportRecordOf(window.get())) {
        err << "reportflow: the report cannot be served\n";
        return 1;
    }
    host.record = record;
    // The printer gets this stream just with --events, while the one on the next line is set in
    // either case.
    host.err = events ? &err : nullptr;
    host.errors = &err;
    host.Install();
    // Must be set before the first call runs, because SaveToMemory, LoadFromMemory and Update read
    // the session through it.
    g_session = &session;
    int status = 0;
    for (const auto& [f, call] : parsed) {
        const Answer answer = f->call(window.get(), call.args);
        // One line for each call, its fields separated by tabs: GetRowColumn with result 1 at row
        // 3, column 2 prints 1, 3 and 2.
        out << answer.result;
        for (const std::string& v : answer.values)
            out << "\t" << v;
        out << "\n";
        if (answer.failed) {
            // A failure is remembered in the exit status, but the calls after it still run unless
            // --stop-on-error was given.
            status = 1;
            if (stopOnError)
                break;
        }
    }
    // Reached after an early stop as well, so the printer is removed and the graph calls are
    // dropped in both cases. The pointer is cleared because the session it names is a local of
    // this function.
    host.Remove();
    dropGraphCalls();
    g_session = nullptr;
    if (events && session.database) {
        if (const std::string counts = db.cacheStatistics(); !counts.empty())
            err << "statement cache: " << counts << "\n";
    }
    // The output step runs even when calls have failed. If it fails itself, its status is returned
    // in place of theirs.
    if (int written = writeReportOutput(report, output, err))
        return written;
    return status;
}
