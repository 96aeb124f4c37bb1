/*
 * Reads, answers, changes and writes one block of a report, reached through the report record's
 * htmlGen pointer. The parser gathers the whole clause in locals and only then fills the record,
 * so a clause that fails leaves an existing record as it was. One keyword table turns a name into
 * an id, and the id leads to a value cell, a word of the run-time area or one of four specially
 * handled items. Describe answers "?" and Modify refuses until a record exists. For a crosstab
 * report, Modify also carries some changes over to the source report's block.
 */
#include "engine/model/blocks/htmlgen.h"

#include <cstddef>
#include <cstring>

#include "engine/base/report_record.h"
#include "engine/base/token_readers.h"
#include "engine/expr/expr_tree.h"
#include "engine/model/blocks/property_block.h"
#include "engine/model/blocks/template_item.h"
#include "engine/model/html_link.h"
#include "engine/model/value_cells.h"
#include "platform/base/wide_string.h"

namespace {

using R = RFHtmlGenRecord;

// Only the ids that the code tests by name. The tables below write other ids as plain numbers, so
// an id has to agree between kCells or kSwitches and kRFHTMLGenKeywords.
enum : int16_t {
    HG_BROWSER = 0,
    HG_COMMONJSFILE = 7,
    HG_DATEJSFILE = 9,
    HG_FOURGLWEB = 17,
    HG_MASTEROBJECTNAME = 22,
    HG_NUMBERJSFILE = 24,
    HG_OBJECTNAME = 25,
    HG_PAGESIZE = 27,
    HG_PAGINGMETHOD = 28,
    HG_RENDERGOBSINZEROHEIGHTBAND = 35,
    HG_SELFLINK = 38,
    HG_SELFLINKARGS = 39,
    HG_STRINGJSFILE = 43,
};

// The record's cells, in the order the clause text writes them.
constexpr RFAttrRow kCells[] = {
    rfAttrCell<&R::browser>(0, RF_KIND_STRING, u"browser"),
    rfAttrCell<&R::clientComputedFields>(4, RF_KIND_BOOLEAN, u"clientComputedFields"),
    rfAttrCell<&R::clientEvents>(2, RF_KIND_BOOLEAN, u"clientEvents"),
    rfAttrCell<&R::clientFormatting>(5, RF_KIND_BOOLEAN, u"clientFormatting"),
    rfAttrCell<&R::clientScriptable>(6, RF_KIND_BOOLEAN, u"clientScriptable"),
    rfAttrCell<&R::clientValidation>(3, RF_KIND_BOOLEAN, u"clientValidation"),
    rfAttrCell<&R::commonJsFile>(7, RF_KIND_STRING, u"commonJSFile"),
    rfAttrCell<&R::dateJsFile>(9, RF_KIND_STRING, u"dateJSFile"),
    rfAttrCell<&R::encodeSelfLinkArgs>(15, RF_KIND_BOOLEAN, u"encodeSelfLinkArgs"),
    rfAttrCell<&R::firstOnPage>(16, RF_KIND_BOOLEAN, u"firstOnPage"),
    rfAttrCell<&R::generateDdrfFrames>(18, RF_KIND_BOOLEAN, u"generateDDRFFrames"),
    rfAttrCell<&R::generateJavaScript>(19, RF_KIND_BOOLEAN, u"generateJavaScript"),
    rfAttrCell<&R::htmlVersion>(21, RF_KIND_STRING, u"htmlVersion"),
    rfAttrCell<&R::netscapeLayers>(23, RF_KIND_BOOLEAN, u"netscapeLayers"),
    rfAttrCell<&R::numberJsFile>(24, RF_KIND_STRING, u"numberJSFile"),
    rfAttrCell<&R::objectName>(25, RF_KIND_STRING, u"objectName"),
    rfAttrCell<&R::pageSize>(27, RF_KIND_NUMBER, u"pageSize"),
    // "pagingMethod=%d " is written here.
    rfAttrCell<&R::resourceBase>(37, RF_KIND_STRING, u"resourceBase"),
    // The self link is written here.
    rfAttrCell<&R::stringJsFile>(43, RF_KIND_STRING, u"stringJSFile"),
    rfAttrCell<&R::tabIndexBase>(46, RF_KIND_NUMBER, u"tabIndexBase"),
    rfAttrCell<&R::userJsFile>(47, RF_KIND_STRING, u"userJSFile"),
};
constexpr int32_t kCellCount = static_cast<int32_t>(std::size(kCells));
// Both numbers are indexes into kCells and must move when a row is added before them: pageSize is
// row 16, so the paging method goes out before row 17, resourceBase.
constexpr int32_t kBeforePaging = 17;  // cells written before the paging method
// resourceBase is row 17, so the self link goes out before row 18, stringJSFile.
constexpr int32_t kBeforeSelfLink = 18;

// Run-time switches and their area words.
struct Switch {
    // The keyword id from kRFHTMLGenKeywords.
    int16_t id;
    // Index into the area's words. Words 0 and 1 are not switches and have no row here.
    int16_t word;
};
const Switch kSwitches[] = {
    {1, 21},
    {8, 7},
    {10, 5},
    {11, 6},
    {12, 8},
    {13, 27},
    {14, 26},
    {HG_FOURGLWEB, 4},
    {20, 23},
    {26, 22},
    {29, 16},
    {30, 17},
    {31, 13},
    {32, 28},
    {33, 9},
    {34, 10},
    {HG_RENDERGOBSINZEROHEIGHTBAND, 12},  // stored inverted
    {36, 11},
    {40, 14},
    {41, 15},
    {42, 19},
    {44, 25},
    {45, 24},
};

// Null means that the id has no cell; Describe, Modify and the parser use that answer to choose
// their branch.
const RFAttrRow* cellOf(int16_t id) { return rfAttrRowOf(kCells, id); }

const Switch* switchOf(int16_t id)
{
    for (const Switch& s : kSwitches)
        if (s.id == id)
            return &s;
    return nullptr;
}

// The position of a name is the number kept in pagingMethod, so "callback" is 1. Describe and the
// clause text use the same numbers.
const WCHAR* const kPagingMethods[] = {u"postback", u"callback", u"xmlclientside"};

// Returns a reference to the pointer inside the record, so callers can both read the cell and put
// another in its place.
RFValueCell*& cellAt(R* record, const RFAttrRow& f) { return f.field.Of<RFValueCell*>(record); }

// Modify releases the old members of a link before it sets new ones, even on a link just made, so
// it relies on the members starting out null.
RFHtmlLink* newLink(RFReportRecord* report)
{
    return static_cast<RFHtmlLink*>(rfNewBlockRecord(report, sizeof(RFHtmlLink)));
}

// The cells that a Modify of a crosstab report also stores in its source
// report's block.
bool sharedWithSource(int16_t id)
{
    // These are all string cells. The master object name and the switches also reach the source
    // report, but Modify copies those in their own branches.
    return id == HG_BROWSER || id == HG_COMMONJSFILE || id == HG_DATEJSFILE ||
        id == HG_NUMBERJSFILE || id == HG_OBJECTNAME || id == HG_STRINGJSFILE;
}

// Takes over the text, which must come from the same memory context because the next replacement
// frees it there. A null text just clears the slot.
void replaceText(MemContext* context, WCHAR** slot, WCHAR* text)
{
    if (*slot)
        memFree(context, *slot);
    *slot = text;
}

WCHAR* copyIn(MemContext* context, const WCHAR* text)
{
    // The terminator is counted too: "ab" needs (2 + 1) * 2 = 6 bytes.
    size_t bytes = (crt::wcslen(text) + 1) * sizeof(WCHAR);
    auto* copy = static_cast<WCHAR*>(memAlloc(context, bytes, nullptr));
    if (copy)
        std::memcpy(copy, text, bytes);
    // Null when memory runs out; replaceText then leaves the slot empty instead of keeping the old
    // name.
    return copy;
}

// Offsets in the stored image, which need not match those in memory. Cells take four bytes each;
// pagingMethod takes two at 84, and the zeros at 86 fill up to the next cell at 88. The run-time
// area at 92 is written as zero, and the reserved numbers run from 96 to the end at 104.
const StoredField kStored[] = {
    VX_STORED_FIELD(R, generateJavaScript, 0, StoredKind::Expr),
    VX_STORED_FIELD(R, clientEvents, 4, StoredKind::Expr),
    VX_STORED_FIELD(R, clientValidation, 8, StoredKind::Expr),
    VX_STORED_FIELD(R, clientComputedFields, 12, StoredKind::Expr),
    VX_STORED_FIELD(R, clientFormatting, 16, StoredKind::Expr),
    VX_STORED_FIELD(R, clientScriptable, 20, StoredKind::Expr),
    VX_STORED_FIELD(R, firstOnPage, 24, StoredKind::Expr),
    VX_STORED_FIELD(R, pageSize, 28, StoredKind::Expr),
    VX_STORED_BLOCK(R, selfLink, 32, kRFHtmlLinkLayout),
    VX_STORED_FIELD(R, encodeSelfLinkArgs, 36, StoredKind::Expr),
    VX_STORED_FIELD(R, objectName, 40, StoredKind::Expr),
    VX_STORED_FIELD(R, browser, 44, StoredKind::Expr),
    VX_STORED_FIELD(R, htmlVersion, 48, StoredKind::Expr),
    VX_STORED_FIELD(R, resourceBase, 52, StoredKind::Expr),
    VX_STORED_FIELD(R, commonJsFile, 56, StoredKind::Expr),
    VX_STORED_FIELD(R, dateJsFile, 60, StoredKind::Expr),
    VX_STORED_FIELD(R, numberJsFile, 64, StoredKind::Expr),
    VX_STORED_FIELD(R, stringJsFile, 68, StoredKind::Expr),
    VX_STORED_FIELD(R, userJsFile, 72, StoredKind::Expr),
    VX_STORED_FIELD(R, netscapeLayers, 76, StoredKind::Expr),
    VX_STORED_FIELD(R, tabIndexBase, 80, StoredKind::Expr),
    VX_STORED_FIELD(R, pagingMethod, 84, StoredKind::Int),
    storedZero(86, 2),
    VX_STORED_FIELD(R, generateDdrfFrames, 88, StoredKind::Expr),
    VX_STORED_FIELD(R, runtimeArea, 92, StoredKind::ZeroOnWrite),
    VX_STORED_ARRAY(R, reserved, 96, StoredKind::Int),
};

}  // namespace

const StoredLayout kRFHtmlGenLayout = {
    "htmlgen record", 104, sizeof(R), kStored, std::size(kStored)};

// The rows are in alphabetical order, and the id is not the row's position: CLIENTCOMPUTEDFIELDS
// is the third row but has id 4. Each id must have a row in kCells or kSwitches or be one of the
// paging method, self link, self link arguments and master object name, because Describe treats
// whatever is left as a switch without checking. A new row also changes the count of 48 here, in
// the header and in the calls that pass it.
const RFKeywordEntry kRFHTMLGenKeywords[48] = {
    {u"BROWSER", 0, 1},
    {u"CLIENTCALLBACKABLE", 1, 0},
    {u"CLIENTCOMPUTEDFIELDS", 4, 1},
    {u"CLIENTEVENTS", 2, 1},
    {u"CLIENTFORMATTING", 5, 1},
    {u"CLIENTSCRIPTABLE", 6, 1},
    {u"CLIENTVALIDATION", 3, 1},
    {u"COMMONJSFILE", 7, 1},
    {u"CONTROLDISABLE", 8, 0},
    {u"DATEJSFILE", 9, 1},
    {u"DISABLEDATACONTEXT", 10, 0},
    {u"DISABLEROWSELECTEDSTATE", 11, 0},
    {u"DISPLAYONLY", 12, 0},
    {u"DOUBLECLICKEDEVENT", 13, 0},
    {u"DYNAMICEVENTHOOK", 14, 0},
    {u"ENCODESELFLINKARGS", 15, 1},
    {u"FIRSTONPAGE", 16, 1},
    {u"FOURGLWEB", 17, 1},
    {u"GENERATEDDRFFRAMES", 18, 1},
    {u"GENERATEJAVASCRIPT", 19, 1},
    {u"HIGHLIGHTTEXT", 20, 0},
    {u"HTMLVERSION", 21, 1},
    {u"MASTEROBJECTNAME", 22, 0},
    {u"NETSCAPELAYERS", 23, 1},
    {u"NUMBERJSFILE", 24, 1},
    {u"OBJECTNAME", 25, 1},
    {u"PAGECALLBACKRENDERING", 26, 0},
    {u"PAGESIZE", 27, 1},
    {u"PAGINGMETHOD", 28, 1},
    {u"QUERYMODERENDERING", 31, 0},
    {u"RBUTTONDOWNEVENT", 32, 0},
    {u"RENDERBACKGROUND", 33, 0},
    {u"RENDERFOREGROUND", 34, 0},
    {u"RENDERGOBSINZEROHEIGHTBAND", 35, 0},
    {u"RENDERGRAPH", 36, 0},
    {u"RESOURCEBASE", 37, 1},
    {u"SELFLINK", 38, 1},
    {u"SELFLINKARGS", 39, 1},
    {u"SHAREDATARENDERING", 40, 0},
    {u"SHAREDATARENDERINGASSLAVE", 41, 0},
    {u"STANDARDCOMPLIANT", 42, 0},
    {u"STRINGJSFILE", 43, 1},
    {u"SUPPRESSDYNAMICOPTIONS", 44, 0},
    {u"SUPPRESSEDITEDITFORMAT", 45, 0},
    {u"TABINDEXBASE", 46, 1},
    {u"USERJSFILE", 47, 1},
    {u"VXNETBUTTONRENDERING", 29, 0},
    {u"VXNETREADONLYEVENTS", 30, 0},
};

RFGenRuntimeArea* rfHtmlGenArea(const RFReportRecord* report)
{
    return report && report->htmlGen ? report->htmlGen->runtimeArea : nullptr;
}

bool rfHtmlGenSwitch(const RFReportRecord* report, const WCHAR* keyword)
{
    const RFGenRuntimeArea* area = rfHtmlGenArea(report);
    const int16_t id = rfKeywordSearch(
        keyword, kRFHTMLGenKeywords, static_cast<int32_t>(std::size(kRFHTMLGenKeywords)));
    // A keyword that is known but names a cell, such as PAGESIZE, finds no switch and so answers
    // false as well.
    const Switch* s = id >= 0 ? switchOf(id) : nullptr;
    if (!area || !s)
        return false;
    const bool stored = area->words[s->word] != 0;
    // Turns the inverted word back, so a stored 0 answers true. Without an area the answer was
    // already false, for this switch too.
    return id == HG_RENDERGOBSINZEROHEIGHTBAND ? !stored : stored;
}

RFGenRuntimeArea* rfNewRuntimeArea(RFReportRecord* report, bool generatorState)
{
    auto* area = static_cast<RFGenRuntimeArea*>(rfNewBlockRecord(report, sizeof(RFGenRuntimeArea)));
    // The parser passes false and sets both words itself once the clause has been read, since it
    // has to do so for an existing area as well.
    if (area && generatorState)
        area->words[0] = area->words[1] = -1;
    return area;
}

// Returns 0 on success and nonzero on failure. Cells missing from the clause end up null and the
// paging method 0, even when the report already had a block with other values.
int rfParseHTMLGen(RFParseContext* ctx, int32_t)
{
    RFReportRecord* r = ctx->record;
    // Runs parallel to kCells: cells[i] belongs to row i.
    RFValueCell* cells[kCellCount] = {};
    RFValueCell* link = nullptr;
    WCHAR* args = nullptr;
    bool selfLink = false;
    int32_t paging = 0;
    int result = 0;
    // Stops at the first token that is not a name and leaves it unread for the caller.
    while (result == 0 && rfLexPeekKind(ctx->lexer) == TK_NAME) {
        int16_t id = rfReadItemKeyword(ctx, kRFHTMLGenKeywords, 48);
        const RFAttrRow* cell = id >= 0 ? cellOf(id) : nullptr;
        // The run-time switches and the master object name are in the keyword table but are errors
        // in a clause; only Modify accepts them.
        if (!cell && id != HG_PAGINGMETHOD && id != HG_SELFLINK && id != HG_SELFLINKARGS) {
            result = 1;
            break;
        }
        int error = 0;
        if (id == HG_PAGINGMETHOD) {
            error = rfParseLong(ctx, &paging);
        } else if (id == HG_SELFLINKARGS) {
            // A repeated selfLinkArgs replaces the earlier text, which has to be freed here
            // because nothing else points to it.
            if (args)
                memFree(r->context, args);
            args = rfParseString(ctx);
            error = !args;
            selfLink = true;
        } else if (id == HG_SELFLINK) {
            link = rfInternValue(ctx, rfParseExpression(ctx, &error, RF_KIND_STRING));
            selfLink = true;
        } else {
            // The distance from the start of the table is the row number: PAGESIZE has id 27 but
            // is row 16, so its value lands in cells[16].
            cells[cell - kCells] =
                rfInternValue(ctx, rfParseExpression(ctx, &error, cell->cellKind));
        }
        result = error;
    }
    RFHtmlLink* self = nullptr;
    if (result == 0 && selfLink) {
        self = newLink(r);
        // The argument text must parse before the link is accepted; otherwise the link is dropped
        // and the whole clause fails.
        if (!self || (args && !rfGobParseLinkArguments(ctx, self, args))) {
            if (self)
                memFree(r->context, self);
            self = nullptr;
            result = 1;
        } else {
            self->link = link;
            self->argumentText = args;
            // The link owns the text from here on, and clearing the local keeps the cleanup below
            // from freeing it.
            args = nullptr;
        }
    }
    R* record = r->htmlGen;
    if (result == 0 && !record) {
        record = static_cast<R*>(rfNewBlockRecord(r, sizeof(R)));
        RFGenRuntimeArea* area = record ? rfNewRuntimeArea(r, false) : nullptr;
        // The record is attached to the report only together with its area, so a block made here
        // has both.
        if (area) {
            record->runtimeArea = area;
            r->htmlGen = record;
        } else {
            result = 1;
        }
    }
    if (args)
        memFree(r->context, args);
    if (result != 0)
        return result;
    // Nothing from here on can fail, so the record is never left half filled.
    for (int32_t i = 0; i < kCellCount; ++i)
        cellAt(record, kCells[i]) = cells[i];
    record->pagingMethod = static_cast<int16_t>(paging);
    record->selfLink = self;
    // A record that was attached earlier may have no area, hence the test.
    if (RFGenRuntimeArea* area = record->runtimeArea) {
        area->words[0] = area->words[1] = -1;
        // Word 4 is the FOURGLWEB switch. A parse turns it off, while the other switches of an
        // existing area keep their state.
        area->words[4] = 0;
    }
    return 0;
}

// Returns -1 for an unknown keyword, 1 when an answer was written and 0 for
// RENDERGOBSINZEROHEIGHTBAND, which gets no answer text.
int16_t RFHTMLGen::Describe(RFParseContext* ctx, const WCHAR* attribute)
{
    int16_t id = rfKeywordSearch(attribute, kRFHTMLGenKeywords, 48);
    if (id < 0)
        return -1;
    R* record = report_->htmlGen;
    if (!record) {
        DescribeText(ctx, u"?");
        return 1;
    }
    RFGenRuntimeArea* area = record->runtimeArea;
    if (const RFAttrRow* cell = cellOf(id)) {
        rfAttrDescribeField(*cell, ctx, record);
    } else if (id == HG_PAGINGMETHOD) {
        int16_t n = record->pagingMethod;
        DescribeText(ctx,
            n == 0       ? u"PostBack!"
                : n == 1 ? u"Callback!"
                : n == 2 ? u"XMLClientSide!"
                         : u"?");
    } else if (id == HG_SELFLINK) {
        if (record->selfLink)
            DescribeValue(ctx, record->selfLink->link);
        else
            DescribeText(ctx, u"?");
    } else if (id == HG_SELFLINKARGS) {
        const WCHAR* text = record->selfLink ? record->selfLink->argumentText : nullptr;
        DescribeText(ctx, text ? text : u"?");
    } else if (id == HG_RENDERGOBSINZEROHEIGHTBAND) {
        return 0;
    } else if (id == HG_MASTEROBJECTNAME) {
        DescribeText(ctx, area ? (area->masterObjectName ? area->masterObjectName : u"") : u"?");
    } else {
        // switchOf cannot give null here: the branches above take every keyword id that has no row
        // in kSwitches.
        if (area)
            DescribeYesNo(ctx, area->words[switchOf(id)->word] != 0);
        else
            DescribeText(ctx, u"?");
    }
    return 1;
}

// Returns -1 for an unknown keyword, 0 when the change was refused and 1 when it was accepted. The
// value is read after the equals sign, in the form that the attribute's branch expects.
int16_t RFHTMLGen::Modify(RFParseContext* ctx, const WCHAR* attribute)
{
    int16_t id = rfKeywordSearch(attribute, kRFHTMLGenKeywords, 48);
    if (id < 0)
        return -1;
    R* record = report_->htmlGen;
    if (!record || !rfReadEquals(ctx))
        return 0;
    MemContext* mc = report_->context;
    // A crosstab report also changes the block of the report behind it.
    R* source = report_->processing == RF_PROCESSING_CROSSTAB && ctx->crosstabRecord
        ? ctx->crosstabRecord->htmlGen
        : nullptr;
    RFGenRuntimeArea* area = record->runtimeArea;
    RFGenRuntimeArea* sourceArea = source ? source->runtimeArea : nullptr;
    if (const RFAttrRow* field = cellOf(id)) {
        RFAttrValue value;
        if (rfAttrRead(*field, ctx, &value) != 0)
            return 0;
        rfAttrStore(*field, ctx, record, &value);
        RFValueCell* cell = cellAt(record, *field);
        // Puts word 1 back to -1, as after a parse, so that a page size worked out from the old
        // cell does not stay in use.
        if (id == HG_PAGESIZE && area)
            area->words[1] = -1;
        if (source && sharedWithSource(id)) {
            // The two reports have separate memory contexts, so the source gets its own copy from
            // its own context instead of a pointer to this report's cell.
            MemContext* sc = ctx->crosstabRecord->context;
            auto* copy = static_cast<RFValueCell*>(rfExprCopy(sc, nullptr, cell));
            rfExprFree(sc, cellAt(source, *field));
            cellAt(source, *field) = copy;
        }
        return 1;
    }
    switch (id) {
    case HG_PAGINGMETHOD: {
        int32_t n = 0;
        // The 2 is the index of the last name, not the count of three. Modify takes a name here,
        // whereas the clause text holds the number.
        if (!rfParseNamedChoice(ctx, kPagingMethods, 2, &n))
            return 0;
        record->pagingMethod = static_cast<int16_t>(n);
        return 1;
    }
    case HG_SELFLINK: {
        int error = 0;
        RFValueCell* cell = ParseAttrValue(ctx, &error, RF_KIND_STRING);
        if (error || !cell)
            return 0;
        // The link is made by whichever of SELFLINK and SELFLINKARGS is set first. When that
        // fails, the value just read has no owner and must be freed.
        if (!record->selfLink && !(record->selfLink = newLink(report_))) {
            FreeValue(ctx, cell);
            return 0;
        }
        FreeValue(ctx, record->selfLink->link);
        record->selfLink->link = cell;
        return 1;
    }
    case HG_SELFLINKARGS: {
        WCHAR* text = rfReadString(ctx);
        if (!text)
            return 0;
        if (!record->selfLink && !(record->selfLink = newLink(report_))) {
            memFree(mc, text);
            return 0;
        }
        RFHtmlLink* self = record->selfLink;
        if (self->argumentText)
            memFree(mc, self->argumentText);
        self->argumentText = text;
        // The link already holds the new text at this point, so a 0 reports arguments that did not
        // parse but does not bring back the old text.
        return rfGobParseLinkArguments(ctx, self, text) ? 1 : 0;
    }
    // Answers 1 in every case, also when no string follows or there is no area to keep it in.
    case HG_MASTEROBJECTNAME: {
        WCHAR* text = rfReadString(ctx);
        if (!text)
            return 1;
        if (!area) {
            memFree(mc, text);
            return 1;
        }
        replaceText(mc, &area->masterObjectName, text);
        if (sourceArea) {
            MemContext* sc = ctx->crosstabRecord->context;
            replaceText(sc, &sourceArea->masterObjectName, copyIn(sc, text));
        }
        return 1;
    }
    default: {
        const Switch* s = switchOf(id);
        int error = 0;
        int16_t on = ParseBoolean(ctx, &error);
        if (error || !s || !area)
            return 0;
        bool inverted = id == HG_RENDERGOBSINZEROHEIGHTBAND;
        // For the inverted switch, yes gives (true != true), stored as 0, and no gives 1; for the
        // others yes is 1. rfHtmlGenSwitch undoes the inversion when it reads.
        area->words[s->word] = (on != 0) != inverted ? 1 : 0;
        // The inverted switch stays with this report and is not passed on to the source.
        if (sourceArea && !inverted)
            sourceArea->words[s->word] = area->words[s->word];
        return 1;
    }
    }
}

void RFHTMLGen::WriteSyntax(RFParseContext* ctx)
{
    R* record = report_->htmlGen;
    if (!record)
        return;
    rfContextAppend(ctx, u"htmlgen(");
    for (int32_t i = 0; i < kCellCount; ++i) {
        // Written as a number because the parser reads it back with rfParseLong. It is written
        // even when it is 0.
        if (i == kBeforePaging)
            rfContextAppendFormat(ctx, "pagingMethod=%d ", record->pagingMethod);
        // The arguments are written only inside this branch, since their text lives in the link
        // record.
        if (i == kBeforeSelfLink && record->selfLink) {
            WriteAttr(ctx, record->selfLink->link, u"selfLink");
            if (const WCHAR* args = record->selfLink->argumentText) {
                rfContextAppend(ctx, u" ");
                WriteTextAttr(ctx, u"selfLinkArgs", args);
            }
        }
        rfAttrWrite(kCells[i], ctx, record);
    }
    rfContextAppend(ctx, u")\r\n");
}
