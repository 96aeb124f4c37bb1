/*
 * Supplies the report file code with the two writers for nested data and reads a row's nested rows
 * back. definitionsOf first makes the missing instances of the report's children, then gathers the
 * child definitions through the nested stores. writeRows makes no instances and saves those it
 * finds, so children of a report not yet laid out are saved only when definitionsOf ran before it.
 * Writing and reading build the stream name through the same streamName, which is what lets a row
 * find its data again.
 */
#include "engine/nested/nested_file_rows.h"

#include <set>
#include <string>
#include <vector>

#include "engine/base/band_record.h"
#include "engine/base/control_record.h"
#include "engine/base/group_record.h"
#include "engine/base/report_record.h"
#include "engine/controls/nested_report_gob.h"
#include "engine/data/table_rows.h"
#include "engine/files/nested_file_parts.h"
#include "engine/files/report_file.h"
#include "engine/files/storage_wrappers.h"
#include "engine/layout/nested_link.h"
#include "engine/model/band.h"
#include "engine/nested/nested_report.h"
#include "engine/nested/nested_store.h"
#include "platform/base/ascii_case.h"

namespace {

// Detail and every kind without a case of its own get 1. The code becomes part of a stored stream
// name, so changing a number hides the rows in files already written.
int16_t bandCode(RFBandKind kind)
{
    switch (kind) {
    case RF_BAND_HEADER:
        return 2;
    case RF_BAND_FOOTER:
        return 3;
    case RF_BAND_SUMMARY:
        return 4;
    case RF_BAND_GROUP_HEADER:
        return 5;
    case RF_BAND_GROUP_TRAILER:
        return 6;
    case RF_BAND_BACKGROUND:
        return 7;
    case RF_BAND_FOREGROUND:
        return 8;
    default:
        return 1;
    }
}

std::u16string lower(const std::u16string& text)
{
    std::u16string out = text;
    for (char16_t& c : out)
        c = vx::asciiLower(c);
    return out;
}

void collect(
    RFReportRecord* report, std::set<std::u16string>& seen, std::vector<RFNestedDefinition>& list)
{
    RFNestedStore* store = rfNestedStoreOf(report, false);
    if (!store)
        return;
    for (const auto& entry : store->Controls()) {
        const WCHAR* name = rfGobRecordAs<RFNestedReportRecord>(entry->control)->dataObject;
        // The tests run left to right, so a control without a child does not claim its name in
        // `seen`. Names are compared in lower case: "Orders" and "ORDERS" give one entry, with the
        // spelling met first, and the children below that name are gathered once.
        if (!entry->child || !name || !seen.insert(lower(name)).second)
            continue;
        list.push_back({name, entry->child});
        collect(entry->child, seen, list);
    }
}

// Every row's instance of every report control, made when the report was
// not laid out since its rows came: what is saved is every row's child.
void makeInstances(RFReportRecord* report)
{
    if (!(report->stateB & RF_B_HAS_NESTED))
        return;
    const int32_t rows = rfRowCount(report);
    auto band = [&](RFBandRecord* b) {
        // Results of CreateChild are not looked at: a control whose child could not be made keeps
        // a null child, which collect and writeRows pass over.
        for (RFObjectRecord* r = b ? b->firstObject : nullptr; r; r = r->next)
            if (r->type == RF_GOB_REPORT)
                for (int32_t row = 0; row < rows; ++row)
                    RFNestedReport::CreateChild(report, r, row);
    };
    for (RFBandRecord* h = report->header; h; h = h->next)
        band(h);
    for (RFBandRecord* b :
        {report->detail, report->summary, report->footer, report->background, report->foreground})
        band(b);
    for (RFGroupRecord* g = report->groups; g; g = g->next) {
        band(g->header);
        band(g->trailer);
    }
}

std::vector<RFNestedDefinition> definitionsOf(RFReportRecord* report)
{
    makeInstances(report);
    std::set<std::u16string> seen;
    std::vector<RFNestedDefinition> list;
    collect(report, seen, list);
    return list;
}

// For parent row 5 of a header control in a top report, the parts are row 6, code 2, the control's
// path and an empty parent name. Under a parent that is itself a child, the last part holds the
// parent rows above, which keeps equal row numbers apart.
std::u16string streamName(
    RFReportRecord* parent, RFReportRecord* child, RFBandKind band, int32_t row)
{
    return rfrNestedStreamName(row + 1, bandCode(band), rfNestedControlPath(child, u""),
        rfNestedQualifiedName(parent, u""));
}

int16_t writeRows(RFRFRFile* coder, RFStorage* nested, RFReportRecord* report)
{
    RFNestedStore* store = rfNestedStoreOf(report, false);
    if (!store)
        return RF_FILE_OK;
    const int32_t rows = rfRowCount(report);
    for (const auto& entry : store->Controls()) {
        if (!entry->child)
            continue;
        for (int32_t row = 0; row < rows; ++row) {
            if (!store->InstanceOf(*entry, row, false))
                continue;
            // The handle lives for one pass of the loop. Its destructor swaps the row out before
            // the next Open, which would be refused while the child is active for another row, and
            // also on the early returns.
            RFNestedReport handle(true);
            RFReportRecord* child = handle.Open(report, entry->control, row);
            if (!child)
                continue;
            RFStream* stream = nullptr;
            const std::u16string name = streamName(report, child, entry->band, row);
            if (FAILED(nested->CreateStream(name.c_str(), RF_CREATE_ELEMENT, 0, 0, &stream)))
                return RF_FILE_ELEMENT;
            const int16_t result = coder->WriteRows(stream, child, 0, false);
            // Released before the result is tested, so that a failed write lets go of the stream
            // too.
            stream->Release();
            if (result != RF_FILE_OK)
                return RF_FILE_ELEMENT;
        }
    }
    return RF_FILE_OK;
}

}  // namespace

void rfRegisterNestedFileParts()
{
    RFNestedFileParts& parts = rfrNestedFileParts();
    parts.definitions = definitionsOf;
    parts.writeRows = writeRows;
}

bool rfNestedLoadRowsFromFile(RFReportRecord* parent, RFReportRecord* child, int32_t row)
{
    // The name is built from the `row` passed in, not from the link's parentRow, because
    // fillInstance calls this before the row is activated and the link may still hold another row.
    const RFNestedLink* link = rfNestedLinkOf(child);
    if (!link || !link->control)
        return false;
    int32_t number = 0;
    const RFBandKind band = rfBandKindOf(parent, link->control->band, &number);
    return rfrLoadNestedRows(rfNestedRoot(parent), child, streamName(parent, child, band, row)) ==
        RF_FILE_OK;
}
