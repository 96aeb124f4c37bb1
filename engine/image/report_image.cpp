/*
 * Turns a live report into an image and back, driven by one table that gives each member of the
 * report record its stored offset and kind. Writing first refuses what has no stored form, then
 * records the report's block while label copies and templates are held in their image state.
 * Reading loads the blocks into a new memory context, checks the record, and only then sets up the
 * run-time parts: port, table, property blocks, report object and definition binding. A failure on
 * the way releases what was built and returns null with a reason.
 */
#include "engine/image/report_image.h"

#include <algorithm>
#include <cstring>

#include "engine/base/band_record.h"
#include "engine/base/report_port.h"
#include "engine/base/table_record.h"
#include "engine/base/value_cell.h"
#include "engine/controls/definition_binding.h"
#include "engine/expr/expr_blocks.h"
#include "engine/image/band_image.h"
#include "engine/image/group_image.h"
#include "engine/image/label_image.h"
#include "engine/image/row_image.h"
#include "engine/image/swizzle_in.h"
#include "engine/image/swizzle_out.h"
#include "engine/image/table_image.h"
#include "engine/image/template_image.h"
#include "engine/image/tree_image.h"
#include "engine/model/blocks/htmlgen.h"
#include "engine/model/blocks/list_blocks.h"
#include "engine/model/blocks/web_blocks.h"
#include "engine/model/definition_classes.h"
#include "engine/model/group.h"
#include "engine/model/report_object.h"

#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace {

using K = StoredKind;
using R = RFReportRecord;

// The second argument is the offset in the stored record, which is independent of where the member
// lies in memory.
#define INT(member, at) VX_STORED_FIELD(R, member, at, K::Int)
#define TEXT(member, at) VX_STORED_FIELD(R, member, at, K::Text)
// The slot keeps its place in the stored record, but the live value never reaches the image.
#define ZERO(member, at) VX_STORED_FIELD(R, member, at, K::ZeroOnWrite)

// Run-time pointers (context, window, host, symbols, name tables, the report
// object) are stored as zero and set up again by the reader; every setting
// is carried.
const StoredField kFields[] = {
    VX_STORED_ARRAY(R, signature, 0, K::Int),
    ZERO(context, 4),
    ZERO(subPool, 8),
    ZERO(window, 16),
    INT(reportFlags, 24),
    VX_STORED_BLOCK(R, table, 28, kRFTableRecordLayout),
    VX_STORED_BLOCK(R, header, 32, kRFBandRecordLayout),
    VX_STORED_BLOCK(R, footer, 36, kRFBandRecordLayout),
    VX_STORED_BLOCK(R, detail, 40, kRFBandRecordLayout),
    VX_STORED_BLOCK(R, summary, 44, kRFBandRecordLayout),
    VX_STORED_BLOCK(R, background, 48, kRFBandRecordLayout),
    VX_STORED_BLOCK(R, foreground, 52, kRFBandRecordLayout),
    VX_STORED_BLOCK(R, groups, 56, kRFGroupRecordLayout),
    INT(groupHeadersHeight, 60),
    INT(charWidth, 128),
    INT(charHeight, 130),
    INT(logPixelsX, 132),
    INT(logPixelsX2, 134),
    INT(logPixelsY, 136),
    INT(logPixelsY2, 138),
    INT(treeCount, 148),
    INT(color, 164),
    INT(windowlessWidth, 168),
    INT(windowlessHeight, 170),
    VX_STORED_ARRAY(R, hScrollPosition, 172, K::Int),
    VX_STORED_ARRAY(R, hScrollMaximum, 192, K::Int),
    INT(vScrollMaximum, 200),
    INT(hSplit, 256),
    INT(runtimeRow, 268),
    INT(units, 270),
    ZERO(host, 300),
    ZERO(errorTrap, 304),
    INT(timerInterval, 336),
    ZERO(symbols, 344),
    ZERO(nameTable, 348),
    INT(objectCount, 352),
    TEXT(sparseNames, 372),
    ZERO(sparseList, 376),
    VX_STORED_FIELD(R, sparseCount, 380, K::ClearOnRead),
    INT(processing, 384),
    INT(gridColor, 392),
    TEXT(printDocumentName, 400),
    TEXT(printerName, 404),
    TEXT(printFileName, 408),
    TEXT(printPageRange, 412),
    INT(printMarginLeft, 416),
    INT(printMarginRight, 420),
    INT(printMarginTop, 424),
    INT(printMarginBottom, 428),
    INT(printColumnsWidth, 432),
    INT(printOrientation, 436),
    INT(printPaperSize, 438),
    INT(printPaperSource, 440),
    INT(printCopies, 442),
    INT(printQuality, 444),
    INT(printColor, 446),
    INT(printDuplex, 448),
    INT(printScale, 450),
    INT(printColumns, 452),
    INT(printPageRangeInclude, 454),
    TEXT(printLayerText, 460),
    TEXT(printerInUse, 464),
    INT(printFlags, 480),
    TEXT(labelName, 492),
    INT(labelWidth, 496),
    INT(labelHeight, 498),
    INT(labelRows, 500),
    INT(labelRowsSpacing, 502),
    INT(labelColumns, 504),
    INT(labelColumnsSpacing, 506),
    INT(labelTopDown, 508),
    INT(labelSheet, 510),
    INT(labelShape, 512),
    INT(labelEllipseHeight, 514),
    INT(labelEllipseWidth, 516),
    INT(rowsPerDetail, 520),
    VX_STORED_FIELD(R, pointer, 524, K::Expr),
    INT(zoom, 528),
    INT(previewZoom, 554),
    INT(nextObjectId, 562),
    INT(gridLines, 566),
    TEXT(messageTitle, 572),
    TEXT(helpFile, 580),
    VX_STORED_ARRAY(R, helpTypeIds, 584, K::Text),
    INT(helpCommand, 632),
    ZERO(nestedLink, 664),
    INT(fontBias, 684),
    INT(rowResize, 690),
    ZERO(crosstabSource, 724),
    VX_STORED_BLOCK(R, htmlTable, 832, kRFHtmlTableLayout),
    VX_STORED_BLOCK(R, htmlGen, 844, kRFHtmlGenLayout),
    VX_STORED_BLOCK(R, xhtmlGen, 848, kRFXhtmlGenLayout),
    VX_STORED_BLOCK(R, cssGen, 852, kRFCssGenLayout),
    VX_STORED_BLOCK(R, xmlGen, 856, kRFXmlGenLayout),
    VX_STORED_BLOCK(R, xsltGen, 860, kRFXsltGenLayout),
    VX_STORED_BLOCK(R, jsGen, 864, kRFJsGenLayout),
    VX_STORED_BLOCK(R, exportImage, 868, kRFExportXMLLayout),
    VX_STORED_BLOCK(R, importImage, 872, kRFImportXMLLayout),
    // The XML import's trace settings take free words of the record.
    INT(xmlImportTrace, 876),
    TEXT(xmlImportTraceFile, 884),
    INT(stateA, 880),
    INT(stateB, 888),
    INT(stateC, 896),
    INT(customPageWidth, 960),
    INT(customPageLength, 964),
    ZERO(object, 968),
    ZERO(control, 972),
    ZERO(hostCallbackA, 988),
    ZERO(hostCallbackB, 992),
    VX_STORED_BLOCK(R, tree, 980, kRFTreeRecordLayout),
    // The storage page size has no place of its own in the record's layout;
    // it takes the last free word.
    INT(storagePageSize, 1000),
};

// What of a report the image does not hold yet: a report with it is refused
// rather than stored without it.
bool partsStorable(const R& r, std::string* error)
{
    // The group layout writes this member as zero, so without the refusal the expressions would
    // vanish from the image unnoticed.
    for (const RFGroupRecord* group = r.groups; group; group = group->next) {
        if (group->expressions) {
            if (error)
                *error = "the groups' expression lists have no stored form yet";
            return false;
        }
    }
    return !r.table || rfTableStorable(r.table, error);
}

// The report's own bands stand alone except the header bands, whose chain
// starts at the record.
bool bandsInPlace(const R& r)
{
    // A missing band is fine; a present one must have no neighbours on either side.
    for (const RFBandRecord* band : {r.footer, r.detail, r.summary, r.background, r.foreground}) {
        if (band && (band->next || band->previous))
            return false;
    }
    // Header bands and groups may have followers, but the record must point at the first of each
    // chain.
    return (!r.header || !r.header->previous) && (!r.groups || !r.groups->previous);
}

}  // namespace

// There is no afterRead hook here: rfSwizzleInReport checks the record itself, where each failure
// can be given its own reason.
const StoredLayout kRFReportRecordLayout = {
    "report record", 1004, sizeof(RFReportRecord), kFields, std::size(kFields)};

// Expects that the parts were already found storable; rfWriteReportImage asks partsStorable before
// it comes here.
bool rfSwizzleOutReport(RFSwizzleOut& out, const RFReportRecord* record,
    std::vector<uint8_t>* image, std::string* error)
{
    // The label copies and the template mirrors stay as they are made for
    // the image until every block is written.
    RFLabelImageOut labels(record);
    // Declared after the labels, so it is undone before them on return, and both are undone only
    // after finish has run.
    RFTemplateImageOut templates(record);
    out.recordBlock(kRFReportRecordLayout, record);
    // Has to come between recording the report's block and finish, which makes the image from what
    // out holds by then.
    templates.NumberBackReferences(out);
    return out.finish(image, error);
}

// The record must not be null, as it is read before anything else is checked.
bool rfWriteReportImage(const RFReportRecord* record, StoredOrder order,
    std::vector<uint8_t>* image, std::string* error)
{
    if (!partsStorable(*record, error))
        return false;
    RFSwizzleOut out(&rfImageExprNodes(), order);
    // About 21 blocks per column and object (their records, texts, cells
    // and expression nodes), as far as a few million.
    const size_t columns =
        record->table ? static_cast<size_t>(std::max<int16_t>(record->table->columnSlots, 0)) : 0;
    // Ten columns and 40 objects reserve 50 * 21 = 1050 blocks. Negative counts are taken as 0
    // before the cast, since they would otherwise become huge unsigned numbers, and the cap is
    // 4194304.
    out.reserve(std::min<size_t>(
        (columns + static_cast<size_t>(std::max(record->objectCount, 0))) * 21, size_t{1} << 22));
    return rfSwizzleOutReport(out, record, image, error);
}

RFReportRecord* rfReadReportImage(
    const uint8_t* image, size_t size, void* host, bool trusted, std::string* error)
{
    rfRequireRegistration();
    RFSwizzleIn in(&rfImageExprNodes());
    std::string why;
    if (!in.open(image, size, &why)) {
        if (error)
            *error = why;
        return nullptr;
    }
    // The writer records the report's block first, so a whole-report image has it as block 1.
    return rfSwizzleInReport(in, 1, host, trusted, error);
}

// Also an entry point of its own for a report that is one block of an already opened image, which
// is why registration is required here again. From the first failed check on, r is null and the
// later checks are skipped, so why keeps the first reason.
RFReportRecord* rfSwizzleInReport(
    RFSwizzleIn& in, uint32_t number, void* host, bool trusted, std::string* error)
{
    rfRequireRegistration();
    // The blocks are read into this context, so until the record takes it over, destroying the
    // context is all the clean-up a failure needs.
    MemContext* context = memContextCreate(0);
    if (!context) {
        if (error)
            *error = "no memory for the report";
        return nullptr;
    }
    void* root = nullptr;
    MemSubPool* pool = nullptr;
    std::string why;
    auto* r = in.read(kRFReportRecordLayout, number, context, &root, &pool, &why)
        ? static_cast<RFReportRecord*>(root)
        : nullptr;
    // Four bytes are compared, so the zero that ends the text is part of the signature.
    if (r && std::memcmp(r->signature, "vrf", 4) != 0) {
        why = "block 1 is no report record";
        r = nullptr;
    }
    if (r && !bandsInPlace(*r)) {
        why = "the report's bands or groups are linked out of place";
        r = nullptr;
    }
    // The stored field may refer to any expression node, while the report needs a value cell here;
    // a null pointer is allowed.
    if (r && r->pointer && !rfImageIsCell(r->pointer)) {
        why = "the report's pointer is no value cell";
        r = nullptr;
    }
    // The object count sizes the object-name tables; every object is a block
    // of its own, so a report cannot hold more objects than the blocks read
    // besides its kept rows (which leave the image once the report is ready).
    if (r &&
        (r->objectCount < 0 ||
            static_cast<uint32_t>(r->objectCount) >
                in.readCount() - (r->table ? rfHeldRowBlocks(r->table) : 0))) {
        // With 100 blocks read, 30 of them for kept rows, a report may claim at most 70 objects.
        // The negative test comes first because the comparison is unsigned.
        why = "the report record claims " + std::to_string(r->objectCount) +
            " objects, more than the image holds";
        r = nullptr;
    }
    if (r) {
        // From here on the record holds the context, so failures go through rfDestroyReport and
        // return at once instead of reaching the memContextDestroy at the end.
        r->context = context;
        r->subPool = nullptr;
        r->host = host;
        r->trusted = trusted ? 1 : 0;
        r->focus = {RF_NO_ROW, 0, 0, -1, false};
        rfSetReportPort(r, rfEnginePort());
        // The image carries the row that was current when it was written; it means nothing to the
        // new report, so it is overwritten.
        r->runtimeRow = -1;
        // A stored count of zero or less becomes one copy.
        if (r->printCopies < 1)
            r->printCopies = 1;
        // The table first: destroying the report frees its buffers.
        if (r->table && !rfTableFromImage(r, r->table)) {
            rfDestroyReport(r);
            if (error)
                *error = "no memory for the report";
            return nullptr;
        }
        if (!rfPropertyBlocksFromImage(r, &why)) {
            rfDestroyReport(r);
            if (error)
                *error = why;
            return nullptr;
        }
        // The image holds zero for this pointer, so each report read gets a new zeroed buffer from
        // its own context.
        r->errorTrap = memAlloc(context, 64, nullptr);
        if (r->errorTrap) {
            std::memset(r->errorTrap, 0, 64);
            RFReportflow* report = nullptr;
            rfCreateReportObject(r, &report);
            r->object = report;
            if (report)
                report->ResetRuntime();
        }
        // One test covers both failures: without the buffer the report object is not even
        // attempted.
        if (!r->errorTrap || !r->object) {
            rfDestroyReport(r);
            if (error)
                *error = "no memory for the report";
            return nullptr;
        }
        // Binding comes last, when the table, the property blocks and the report object are all in
        // place.
        rfBindDefinition(r);
        return r;
    }
    // Reached only when reading or a check failed, before any run-time part was set up.
    memContextDestroy(context);
    if (error)
        *error = why;
    return nullptr;
}
