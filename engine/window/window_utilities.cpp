/*
 * Helpers that work on a report record: they hand out names and temporary files, size hash tables,
 * open help, measure the report and translate positions. Names and paths leave through
 * rfReportText as copies allocated from the report's memory context, and a null result means
 * failure. rfNupRowColumn and rfNupEntryOf undo each other, turning a row and tab entry into a row
 * and column and back. rfComputeReportWidth stores its result in the record, while rfPagesAcross
 * leaves the record as it is and returns what it finds.
 */
#include "engine/window/window_utilities.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

#include "engine/base/band_record.h"
#include "engine/base/column_record.h"
#include "engine/base/control_record.h"
#include "engine/base/group_record.h"
#include "engine/base/output_state.h"
#include "engine/base/print_state.h"
#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/expr/cell_eval.h"
#include "engine/expr/report_scale.h"
#include "engine/expr/units.h"
#include "engine/model/object_names.h"
#include "engine/model/report_object.h"
#include "engine/window/top_level_window.h"
#include "engine/window/view_geometry.h"
#include "platform/kernel/file_system.h"
#include "platform/kernel/path_name.h"
#include "platform/ui/help.h"
#include "runtime/memory/mem_context.h"

namespace {

// Must stay in ascending order, as rfHashTableSize takes the first value above the one it is
// given.
constexpr int32_t kPrimes[] = {7, 13, 23, 31, 47, 61, 89, 127, 191, 251, 383, 509, 761, 1021, 1531,
    2039, 3067, 4093, 6143, 8191, 12281, 16381};

std::u16string numbered(uint32_t column)
{
    // The largest 32-bit number needs 12 characters with the sign and the terminator, so 16 are
    // enough. Column 3 gives "#3".
    char text[16];
    std::snprintf(text, sizeof text, "#%u", column);
    return std::u16string(text, text + std::strlen(text));
}

}  // namespace

// The view need not end in a zero, so one is added. Empty text still gives a valid string of
// length 0. The report must not be null.
WCHAR* rfReportText(RFReportRecord* report, std::u16string_view text)
{
    auto* out =
        static_cast<WCHAR*>(memAlloc(report->context, (text.size() + 1) * sizeof(WCHAR), nullptr));
    if (out) {
        std::memcpy(out, text.data(), text.size() * sizeof(WCHAR));
        out[text.size()] = 0;
    }
    return out;
}

// An object's own name comes first. Without one, column 0 gets a unique object name and any other
// column its number. With neither object nor column the result is "reportflow".
WCHAR* rfGetObjectName(RFReportRecord* report, RFObjectRecord* object, uint32_t column)
{
    if (!report)
        return nullptr;
    if (object && object->name)
        return rfReportText(report, object->name);
    if (object && column == 0)
        return rfUniqueObjectName(report, object, nullptr);
    if (column != 0)
        return rfReportText(report, numbered(column));
    return rfReportText(report, u"reportflow");
}

WCHAR* rfTempFileName(RFReportRecord* report)
{
    WCHAR directory[261];
    // On success this is the length without the terminator. If the buffer is too small it is the
    // size needed, so a value above 260 means that no path was written.
    const DWORD length = GetTempPathW(261, directory);
    if (!report || length == 0 || length > 260)
        return nullptr;
    WCHAR name[MAX_PATH + 1] = {};
    // The 0 makes Windows choose an unused name and create an empty file under it, so the file
    // already exists when the name is returned.
    if (GetTempFileNameW(directory, u"VXRF", 0, name) == 0)
        return nullptr;
    return rfReportText(report, name);
}

bool rfDeleteFile(RFReportRecord* report, const WCHAR* name)
{
    (void)report;
    return name && DeleteFileW(name);
}

// Returns the first listed prime strictly above n: 7 gives 13. From 16381 upwards it returns
// 16381, so the table can have fewer slots than n.
int32_t rfHashTableSize(int32_t n)
{
    for (int32_t prime : kPrimes)
        if (prime > n)
            return prime;
    return kPrimes[std::size(kPrimes) - 1];
}

namespace {

// The report's help commands: the topic as a context number or as a
// keyword; any other command opens the contents.
constexpr int16_t kHelpByContext = 1;
constexpr int16_t kHelpByKeyword = 2;

}  // namespace

void rfShowHelp(RFReportRecord* report, const WCHAR* topic)
{
    if (!report || !report->helpFile || !*report->helpFile)
        return;
    // The default topic may be null as well, which is why both branches below test it again.
    if (!topic)
        topic = report->helpTypeIds[0];
    HWND owner = rfTopLevelWindow(report->window, false);
    switch (report->helpCommand) {
    case kHelpByContext: {
        // The topic's leading digits are the context number.
        ULONG_PTR context = 0;
        // Reading stops at the first character that isn't a digit: "12abc" gives 12 and "abc"
        // gives 0. The bound allows nine digits at most after leading zeros, which fits in 32
        // bits.
        for (const WCHAR* p = topic; p && *p >= u'0' && *p <= u'9' && context < 100000000; ++p)
            context = context * 10 + static_cast<ULONG_PTR>(*p - u'0');
        WinHelpW(owner, report->helpFile, HELP_CONTEXT, context);
        break;
    }
    case kHelpByKeyword:
        WinHelpW(
            owner, report->helpFile, HELP_KEY, reinterpret_cast<ULONG_PTR>(topic ? topic : u""));
        break;
    default:
        WinHelpW(owner, report->helpFile, HELP_CONTENTS, 0);
        break;
    }
}

// Finds the rightmost edge of the objects in all bands, in pixels, and stores it as designWidth in
// report units. A report with nothing to measure gets width 0.
void rfComputeReportWidth(RFReportRecord* report)
{
    if (!report || !report->object)
        return;
    int32_t widest = 0;
    // Accepts a null band, so the calls below can pass absent headers, trailers and bands
    // unchecked.
    auto walk = [&](RFBandRecord* band) {
        for (RFObjectRecord* o = band ? band->firstObject : nullptr; o; o = o->next) {
            if (o->type == RF_GOB_CROSSTAB || (o->flags & RF_GOB_SIZETODISPLAY))
                continue;
            // Visibility expressions are evaluated for row 0. The record keeps that row
            // afterwards, so a caller that needs its own evaluation row must set it again.
            report->evaluationRow = 0;
            if (o->visible && rfCellEvalLong(report, o->visible) == 0)
                continue;
            RECT rect{};
            report->object->GobRect(o, &rect, 0);
            // An object drawn from right to left has its larger x in left: from 300 to 120 counts
            // as 300.
            widest = std::max<int32_t>(widest, std::max(rect.left, rect.right));
        }
    };
    for (RFBandRecord* h = report->header; h; h = h->next)
        walk(h);
    for (RFGroupRecord* g = report->groups; g; g = g->next) {
        walk(g->header);
        walk(g->trailer);
    }
    for (RFBandRecord* band :
        {report->detail, report->summary, report->footer, report->background, report->foreground})
        walk(band);
    report->designWidth = rfPixelsToUnitsX(rfReportUnitScale(report), widest);
}

// Rewrites a zero-terminated format in place without changing its length, giving date and time
// parts one form each. Returns 1 if at least one such part was swapped, and 0 for a null format.
int32_t rfFormatEditForm(CompiledFormat* format)
{
    if (!format)
        return 0;
    int32_t replaced = 0;
    for (CompiledFormat* p = format; *p; ++p) {
        WCHAR to = 0;
        switch (*p) {
        case FMT_DT_COLOR:
            // A colour run keeps its digits up to its end.
            while (p[1] && p[1] != FMT_DT_COLOR_END)
                ++p;
            continue;
        case FMT_DT_FRACTION:
            // The element after the fraction code is its argument. Stepping onto it here keeps the
            // loop from reading it as a code, and the test keeps the terminator from being
            // overwritten.
            if (p[1]) {
                *++p = 6;
            }
            continue;
        case FMT_DT_MONTH:
        case FMT_DT_MONTH_ABBR:
        case FMT_DT_MONTH_NAME:
            to = FMT_DT_MONTH2;
            break;
        case FMT_DT_DAY:
        case FMT_DT_DAY_ABBR:
        case FMT_DT_DAY_NAME:
            to = FMT_DT_DAY2;
            break;
        case FMT_DT_YEAR2:
            to = FMT_DT_YEAR4;
            break;
        case FMT_DT_HOUR24:
        case FMT_DT_HOUR12:
        case FMT_DT_HOUR12_2:
            to = FMT_DT_HOUR24_2;
            break;
        case FMT_DT_MINUTE:
            to = FMT_DT_MINUTE2;
            break;
        case FMT_DT_SECOND:
            to = FMT_DT_SECOND2;
            break;
        case FMT_DT_AMPM:
        case FMT_DT_AMPM_LOWER:
        case FMT_DT_AP:
        case FMT_DT_AP_LOWER:
            // The hours become a 24-hour form, so the half-day marker is no longer needed. A space
            // takes its place and keeps the length.
            to = u' ';
            break;
        default:
            continue;
        }
        *p = to;
        replaced = 1;
    }
    return replaced;
}

namespace {

// A count of 0 or less becomes 1, so the remainders below never divide by zero.
int32_t rowsPerLine(const RFReportRecord* report) { return std::max(report->rowsPerDetail, 1); }

}  // namespace

// Entries count from 1. With 3 rows per line, row 7 and a column on row 2 of the line, the result
// is 7 - 1 + 2 = 8. On a return of 0 the outputs are untouched.
int32_t rfNupRowColumn(
    RFReportRecord* report, int32_t row, int32_t entry, int32_t* rowOut, int32_t* columnOut)
{
    const RFTableRecord* table = report && report->table ? report->table : nullptr;
    if (!table || !table->tabOrder || row < 0 || entry < 1 || entry > table->tabEntries)
        return 0;
    const RFColumnRecord* c = rfColumnRecord(table->tabOrder[entry]);
    const int32_t perLine = rowsPerLine(report);
    *rowOut = row - row % perLine + (perLine > 1 ? c->rowInDetail : 0);
    *columnOut = c->id;
    return 1;
}

int32_t rfNupEntryOf(
    RFReportRecord* report, int32_t row, int32_t column, int32_t* rowOut, int32_t* entryOut)
{
    const RFTableRecord* table = report && report->table ? report->table : nullptr;
    if (!table || !table->tabOrder || row < 0)
        return 0;
    const int32_t perLine = rowsPerLine(report);
    for (int32_t i = 1; i <= table->tabEntries; ++i) {
        const RFColumnRecord* c = rfColumnRecord(table->tabOrder[i]);
        // With several rows per line the column must also lie on the row asked for. Row 8 with 3
        // per line matches rowInDetail 2 and gives line start 6. The first match wins.
        if (c->id == column && (perLine == 1 || c->rowInDetail == row % perLine)) {
            *rowOut = row - row % perLine;
            *entryOut = i;
            return 1;
        }
    }
    return 0;
}

// Counts the pages needed side by side, rounding up: 2100 pixels on pages of 1000 take 3. Both
// widths are filled in when asked for, even where the answer is simply 1.
int32_t rfPagesAcross(const RFReportRecord* report, int32_t* width, int32_t* pageWidth)
{
    const int32_t total = rfReportPixelWidth(report);
    int32_t page = report->output ? report->output->clientWidth : 0;
    if ((report->stateA & RF_A_PRINT_PREVIEW) && report->print)
        page = report->print->previewWidth - report->print->marginLeft - report->print->marginRight;
    if (width)
        *width = total;
    if (pageWidth)
        *pageWidth = page;
    if (report->rowsPerDetail > 1 || page <= 0 || report->processing == RF_PROCESSING_LABEL)
        return 1;
    // The sum is made in 64 bits so it can't overflow, and a report of width 0 still counts as one
    // page.
    return static_cast<int32_t>(std::max<int64_t>((int64_t{total} + page - 1) / page, 1));
}
