/*
 * Holds a report placed inside another report: its place and size, criteria, data object and nest
 * arguments. rfParseReport hands kRFNestedReportKind to the shared gob parser, whose hooks set the
 * defaults, read the special attributes, check the geometry and number the control within its band
 * kind. RFReportGob then describes, modifies, writes, rebinds and destroys the record, and sets
 * ctx->relayout for changes that need the nested instances laid out again. The sequence numbers
 * and the report's RF_B_HAS_NESTED bit must match the controls present, so linkedNested and
 * DestroyRecord keep them in step.
 */
#include "engine/controls/nested_report_gob.h"

#include <cstddef>
#include <cstring>
#include <vector>

#include "engine/base/report_record.h"
#include "engine/base/token_readers.h"
#include "engine/controls/band_link.h"
#include "engine/controls/cell_values.h"
#include "engine/expr/expr_tree.h"
#include "engine/expr/object_walk.h"
#include "engine/model/value_cells.h"

namespace {

// Sizes the table and is also the count given to kRFNestedReportKind and to the search in
// RFReportGob::Modify.
constexpr int32_t kKeywordCount = 26;

// In alphabetical order, as in the other controls' tables. The second column is the id that the
// kAttrs rows and the constants below refer to, so renumbering a name means changing all three.
const RFKeywordEntry kKeywords[kKeywordCount] = {
    {u"ACCESSIBLEDESCRIPTION", 0, 1},
    {u"ACCESSIBLENAME", 1, 1},
    {u"ACCESSIBLEROLE", 2, 1},
    {u"ATTRIBUTES", 3, 1},
    {u"BAND", 6, 1},
    {u"BORDER", 23, 1},
    {u"CRITERIA", 17, 1},
    {u"DATAOBJECT", 18, 1},
    {u"HEIGHT", 11, 1},
    {u"HEIGHT.AUTOSIZE", 12, 1},
    {u"HIDESNAKED", 19, 0},
    {u"MOVEABLE", 15, 1},
    {u"NAME", 4, 1},
    {u"NEST_ARGUMENTS", 22, 1},
    {u"NEWPAGE", 24, 1},
    {u"POINTER", 5, 1},
    {u"RESIZEABLE", 14, 1},
    {u"SLIDELEFT", 20, 1},
    {u"SLIDEUP", 21, 1},
    {u"TAG", 7, 1},
    {u"TRAIL_FOOTER", 25, 1},
    {u"TYPE", 8, 1},
    {u"VISIBLE", 16, 1},
    {u"WIDTH", 13, 1},
    {u"X", 9, 1},
    {u"Y", 10, 1},
};

// These are the ids the code branches on; each must equal the second column of its keyword above,
// as kX = 9 does for "X".
constexpr int16_t kX = 9;
constexpr int16_t kY = 10;
constexpr int16_t kWidth = 13;
constexpr int16_t kCriteria = 17;
constexpr int16_t kDataObject = 18;
constexpr int16_t kSlideLeft = 20;
constexpr int16_t kNestArguments = 22;
constexpr int16_t kBorder = 23;
constexpr int16_t kNewPage = 24;
constexpr int16_t kTrailFooter = 25;

#define AT(member) static_cast<uint32_t>(offsetof(RFNestedReportRecord, member))

// x, width and border do not widen the report's design width in Modify; the
// nested instances are laid out again instead (see CellChanged).
constexpr RFAttrRow kAttrs[] = {
    rfGobCell(0, rfAttrField<&RFNestedReportRecord::accessibleDescription>(), RF_KIND_STRING,
        RF_UNIT_NONE, 0),
    rfGobCell(
        1, rfAttrField<&RFNestedReportRecord::accessibleName>(), RF_KIND_STRING, RF_UNIT_NONE, 0),
    rfGobAccessibleRole(2, rfAttrField<&RFNestedReportRecord::accessibleRole>()),
    rfGobCell(9, rfAttrField<&RFNestedReportRecord::x>(), RF_KIND_NUMBER, RF_UNIT_X, 0),
    rfGobCell(10, rfAttrField<&RFNestedReportRecord::y>(), RF_KIND_NUMBER, RF_UNIT_Y, 0),
    rfGobCell(11, rfAttrField<&RFNestedReportRecord::height>(), RF_KIND_NUMBER, RF_UNIT_Y, 0),
    rfGobFlag(12, RFGobAttr::FlagBoolean, RF_GOB_HEIGHT_AUTOSIZE),
    rfGobCell(13, rfAttrField<&RFNestedReportRecord::width>(), RF_KIND_NUMBER, RF_UNIT_X, 0),
    rfGobOwn(17),
    rfGobOwn(18),
    rfGobOwn(22),
    rfGobCell(23, rfAttrField<&RFNestedReportRecord::border>(), RF_KIND_NUMBER, RF_UNIT_NONE, 0),
    rfGobOwn(24, {}, RF_NESTED_NEWPAGE),
    rfGobOwn(25, {}, RF_NESTED_TRAIL_FOOTER),
};

RFNestedReportRecord* nestedOf(RFObjectRecord* record)
{
    return rfGobRecordAs<RFNestedReportRecord>(record);
}

// Changes one bit and leaves the others alone. The cast is there because ~ widens the 16-bit flag
// to int.
void setFlag(uint16_t* flags, uint16_t flag, bool on)
{
    if (on)
        *flags |= flag;
    else
        *flags &= static_cast<uint16_t>(~flag);
}

// The slot takes over the new text, which must come from the record's memory context, since that
// is where it will be freed. A null text just clears the slot. Never pass the string the slot
// already holds, as it would be freed and then stored again.
void replaceText(RFParseContext* ctx, WCHAR** slot, WCHAR* text)
{
    if (*slot)
        memFree(ctx->record->context, *slot);
    *slot = text;
}

// The cell's cached value of an argument that compiled to a number is the
// null number, so that its first read evaluates it.
void markArgument(RFValueCell* cell)
{
    if (cell && cell->kind == RF_KIND_REAL)
        cell->realValue = RF_NULL_NUMBER;
}

// Which of the parse context's counters numbers the nested report controls
// of a band kind; -1 for a kind that is not counted.
int counterOf(RFBandKind kind)
{
    // The results 0 to 7 index ctx->nestedCounts, so a further band kind needs room in that array
    // as well.
    switch (kind) {
    case RF_BAND_DETAIL:
        return 0;
    case RF_BAND_HEADER:
        return 1;
    case RF_BAND_FOOTER:
        return 2;
    case RF_BAND_SUMMARY:
        return 3;
    case RF_BAND_BACKGROUND:
        return 4;
    case RF_BAND_FOREGROUND:
        return 5;
    case RF_BAND_GROUP_HEADER:
        return 6;
    case RF_BAND_GROUP_TRAILER:
        return 7;
    default:
        return -1;
    }
}

// Calls fn for every nested report control of the report.
template <typename Fn>
void eachNested(RFReportRecord* report, Fn fn)
{
    // The lambda captures nothing so that it can serve as a plain callback; fn travels through the
    // data pointer instead. It answers 0 each time so that the search goes on to the next control.
    rfFindObject(
        report, &fn,
        [](RFReportRecord*, RFObjectRecord* control, void* data) -> int32_t {
            (*static_cast<Fn*>(data))(nestedOf(control));
            return 0;
        },
        RF_GOB_REPORT);
}

// Replaces the control's nest arguments by a list read from the lexer (no
// list for "()"); 1 and the old list kept when it does not parse.
int readArguments(RFParseContext* ctx, RFNestedReportRecord* n)
{
    int status = 0;
    // The new list is read completely before the old one is freed, which is what lets a failed
    // parse leave the control unchanged. The status decides, not the pointer, because "()" gives a
    // null list and is still a success.
    RFNestArguments* list = rfParseNestArguments(ctx, &status);
    if (status)
        return 1;
    rfFreeNestArguments(ctx, n->arguments);
    n->arguments = list;
    return 0;
}

// Reads the attributes marked rfGobOwn in kAttrs while a clause is parsed. A text given twice
// replaces the first one, which replaceText frees.
int parseNestedOwn(RFParseContext* ctx, RFObjectRecord* record, int16_t id)
{
    RFNestedReportRecord* n = nestedOf(record);
    switch (id) {
    case kCriteria:
    case kDataObject: {
        WCHAR* text = rfParseString(ctx);
        if (!text)
            return 1;
        replaceText(ctx, id == kCriteria ? &n->criteria : &n->dataObject, text);
        return 0;
    }
    case kNestArguments:
        return readArguments(ctx, n);
    // Left over are newpage and trail_footer. Both are yes/no values whose flag bit comes from the
    // mask in their kAttrs row, so one branch serves both.
    default: {
        int error = 0;
        int16_t value = rfParseBoolean(ctx, &error);
        if (error)
            return 1;
        setFlag(&n->nestedFlags, static_cast<uint16_t>(rfGobSpec(kRFNestedReportKind, id)->mask),
            value != 0);
        return 0;
    }
    }
}

// "trail_footer" is yes unless the clause says otherwise.
void startNested(RFObjectRecord* record) { nestedOf(record)->nestedFlags = RF_NESTED_TRAIL_FOOTER; }

// The position and size are required; border, texts and arguments may be missing.
int finishNested(RFParseContext*, RFObjectRecord* record)
{
    RFNestedReportRecord* n = nestedOf(record);
    return n->x && n->y && n->height && n->width ? 0 : 1;
}

// The report now holds nested reports, and the control gets its place among
// those of its band kind.  A control made by Modify counts on from the
// controls the report already has, so that no two share a place.
void linkedNested(RFParseContext* ctx, RFObjectRecord* record)
{
    RFReportRecord* report = ctx->record;
    report->stateB |= RF_B_HAS_NESTED;
    RFBandKind kind = rfGobBandKind(report, record->band);
    int counter = counterOf(kind);
    // In a band kind that is not counted the control gets no place, and DestroyRecord leaves the
    // others' numbers alone when its sequence is 0.
    if (counter < 0)
        return;
    // A reference, so the increments below stay in the parse context and the next control of this
    // band kind carries on from them.
    int16_t& count = ctx->nestedCounts[counter];
    // The report is scanned only while the counter is still 0. If the detail band already has two
    // nested reports, the scan brings it to 2 and the new control gets 3. The new control is left
    // out of the scan because it is already linked and would count itself.
    if (ctx->kind == RFContextKind::Modify && count == 0) {
        eachNested(report, [&](RFNestedReportRecord* other) {
            if (&other->head != record && rfGobBandKind(report, other->head.band) == kind)
                ++count;
        });
    }
    nestedOf(record)->sequence = static_cast<uint16_t>(++count);
}

// Frees what only this record type owns. The pointers are set to null as well, so running it again
// on the same record does nothing.
void discardNested(RFParseContext* ctx, RFObjectRecord* record)
{
    RFNestedReportRecord* n = nestedOf(record);
    replaceText(ctx, &n->criteria, nullptr);
    replaceText(ctx, &n->dataObject, nullptr);
    rfFreeNestArguments(ctx, n->arguments);
    n->arguments = nullptr;
}

// Only tabs, carriage returns and line feeds, or nothing.
bool noCriteria(const WCHAR* text)
{
    // A space is not in the list, so a text of one space counts as criteria, while an empty text
    // does not.
    for (; *text; ++text)
        if (*text != u'\t' && *text != u'\r' && *text != u'\n')
            return false;
    return true;
}

}  // namespace

// The offsets in braces tell the shared code where this record keeps its geometry and border, and
// the functions are the hooks above. Entries are matched by position, so their order must follow
// RFGobKind.
const RFGobKind kRFNestedReportKind = {
    RF_GOB_REPORT,
    kKeywords,
    kKeywordCount,
    kAttrs,
    static_cast<int32_t>(sizeof(kAttrs) / sizeof(kAttrs[0])),
    sizeof(RFNestedReportRecord),
    0,
    0,
    {AT(x), AT(y), AT(width), AT(height), AT(border)},
    parseNestedOwn,
    finishNested,
    linkedNested,
    discardNested,
    0,
    0,
    nullptr,
    nullptr,
    false,
    false,
    startNested,
};

// Reads a list such as ((a),(b)), each argument in its own parentheses, and gives the caller a
// list to free with rfFreeNestArguments. A null result means an empty "()" when status is 0 and a
// failure when it is 1, so callers must look at status.
RFNestArguments* rfParseNestArguments(RFParseContext* ctx, int* status)
{
    RFLexer* lx = ctx->lexer;
    *status = 0;
    if (!rfLexSkipToken(lx, TK_LPAREN)) {
        *status = 1;
        return nullptr;
    }
    if (rfLexSkipToken(lx, TK_RPAREN))
        return nullptr;
    std::vector<RFValueCell*> cells;
    bool failed = false;
    while (!failed && rfLexSkipToken(lx, TK_LPAREN)) {
        int error = 0;
        RFValueCell* cell = rfParseExpression(ctx, &error, RF_KIND_ANY);
        if (error || !cell) {
            failed = true;
            break;
        }
        markArgument(cell);
        // What rfInternValue returns is kept rather than the parsed cell. The marking comes first
        // so that the cell is already marked when it is interned.
        cells.push_back(rfInternValue(ctx, cell));
        // The count is stored in 16 bits. The test follows the push, so the 65535th argument fails
        // and 65534 is the most a list can hold.
        if (!rfLexSkipToken(lx, TK_RPAREN) || cells.size() >= 0xFFFF)
            failed = true;
        else
            rfParseOptionalComma(ctx);
    }
    // A list without its closing parenthesis fails rather than being
    // dropped in silence.
    if (failed || !rfLexSkipToken(lx, TK_RPAREN) || cells.empty()) {
        // No list exists yet to own the cells, so each one gathered so far is released here.
        for (RFValueCell* cell : cells)
            RFObject::FreeValue(ctx, cell);
        *status = 1;
        return nullptr;
    }
    // The header and the array of cell pointers share one block, with the array sized by the
    // number of cells. The vector is only a work area, and ownership of the cells passes to the
    // list with the copy.
    auto* list = static_cast<RFNestArguments*>(memAlloc(ctx->record->context,
        sizeof(RFNestArguments) + cells.size() * sizeof(RFValueCell*), nullptr));
    if (!list) {
        for (RFValueCell* cell : cells)
            RFObject::FreeValue(ctx, cell);
        *status = 1;
        return nullptr;
    }
    list->count = static_cast<uint16_t>(cells.size());
    std::memcpy(rfNestArgumentCells(list), cells.data(), cells.size() * sizeof(RFValueCell*));
    return list;
}

void rfFreeNestArguments(RFParseContext* ctx, RFNestArguments* list)
{
    // A control without arguments has a null list, so callers need not test for it.
    if (!list)
        return;
    RFValueCell** cells = rfNestArgumentCells(list);
    // The cells go first, because their pointers lie inside the block freed last.
    for (uint16_t i = 0; i < list->count; ++i)
        RFObject::FreeValue(ctx, cells[i]);
    memFree(ctx->record->context, list);
}

bool rfNestedTrailFooter(const RFReportRecord* report, const RFNestedReportRecord* record)
{
    // The flag only matters in a composite report; in any other kind of processing the answer is
    // true even after trail_footer=no.
    return (record->nestedFlags & RF_NESTED_TRAIL_FOOTER) ||
        report->processing != RF_PROCESSING_COMPOSITE;
}

int rfParseReport(RFParseContext* ctx, RFObjectRecord** out)
{
    return rfGobParse(ctx, kRFNestedReportKind, out);
}

RFGob* rfMakeReportGob(RFObjectRecord* record) { return new RFReportGob(record); }

RFReportGob::RFReportGob(RFObjectRecord* record) : RFGob(record, kRFNestedReportKind) { }

// Appends the arguments' source texts, not their values: two arguments a and b come out as
// (("a"),("b")). A control without arguments gives "?".
void RFReportGob::AppendNestArguments(RFParseContext* ctx)
{
    RFNestArguments* list = record_ ? Nested()->arguments : nullptr;
    if (!list || list->count == 0) {
        rfContextAppend(ctx, u"?");
        return;
    }
    RFValueCell** cells = rfNestArgumentCells(list);
    rfContextAppend(ctx, u"(");
    for (uint16_t i = 0; i < list->count; ++i) {
        if (i > 0)
            rfContextAppend(ctx, u",");
        WCHAR* escaped = EscapeText(ctx, cells[i] ? cells[i]->source : nullptr);
        rfContextAppend(ctx, u"(\"");
        rfContextAppend(ctx, escaped);
        rfContextAppend(ctx, u"\")");
        // The escaped copy is freed from the parse context's memory, unlike the record's own
        // texts, which belong to the report's memory context.
        memFree(ctx->context, escaped);
    }
    rfContextAppend(ctx, u")");
}

// Answers for the attributes marked rfGobOwn. A text that was not set is described as "?", and a
// missing record gives "?" or no rather than an error.
int16_t RFReportGob::DescribeOwn(RFParseContext* ctx, int16_t id)
{
    RFNestedReportRecord* n = record_ ? Nested() : nullptr;
    switch (id) {
    case kCriteria:
    case kDataObject: {
        const WCHAR* text = !n ? nullptr : id == kCriteria ? n->criteria : n->dataObject;
        DescribeText(ctx, text ? text : u"?");
        return 0;
    }
    case kNestArguments:
        // The empty text starts the answer, since AppendNestArguments only adds to what is there.
        DescribeText(ctx, u"");
        AppendNestArguments(ctx);
        return 0;
    case kNewPage:
    case kTrailFooter:
        DescribeYesNo(ctx, n && (n->nestedFlags & rfGobSpec(kind_, id)->mask));
        return 0;
    default:
        return 1;
    }
}

int16_t RFReportGob::Modify(RFParseContext* ctx, const WCHAR* attribute)
{
    int16_t answer = RFGob::Modify(ctx, attribute);
    // Slideleft has no row in kAttrs and is handled by the base class, so the new layout is
    // requested here, and only once the base has accepted the change.
    if (answer == 0 && rfKeywordSearch(attribute, kKeywords, kKeywordCount) == kSlideLeft)
        ctx->relayout = 1;
    return answer;
}

// Replaces the own attributes of an existing control. A value that cannot be read returns 1 before
// anything is changed. A new data object asks for a new layout, while new criteria or arguments do
// not.
int16_t RFReportGob::ModifyOwn(RFParseContext* ctx, int16_t id)
{
    RFNestedReportRecord* n = Nested();
    switch (id) {
    case kCriteria: {
        WCHAR* text = rfReadString(ctx);
        if (!text)
            return 1;
        // Criteria made only of tabs and line ends are stored as null, the same state as a control
        // that never had any. The text just read is freed, as no slot will own it.
        if (noCriteria(text)) {
            memFree(ctx->record->context, text);
            text = nullptr;
        }
        replaceText(ctx, &n->criteria, text);
        return 0;
    }
    case kDataObject: {
        WCHAR* text = rfReadString(ctx);
        if (!text)
            return 1;
        replaceText(ctx, &n->dataObject, text);
        ctx->relayout = 1;
        return 0;
    }
    case kNestArguments:
        return readArguments(ctx, n);
    case kNewPage:
    case kTrailFooter: {
        int error = 0;
        int16_t value = ParseBoolean(ctx, &error);
        if (error)
            return 1;
        // Only a control in the detail band pages or trails its child.
        if (rfGobBandKind(ctx->record, record_->band) == RF_BAND_DETAIL) {
            setFlag(&n->nestedFlags, rfGobSpec(kind_, id)->mask, value != 0);
            ctx->relayout = 1;
        }
        return 0;
    }
    default:
        return 1;
    }
}

void RFReportGob::CellChanged(RFParseContext* ctx, int16_t id)
{
    // A new height is not in this list, so changing it asks for no layout from here.
    if (id == kX || id == kY || id == kWidth || id == kBorder)
        ctx->relayout = 1;
}

void RFReportGob::WriteSyntax(RFParseContext* ctx)
{
    RFNestedReportRecord* n = Nested();
    rfContextAppend(ctx, u"report(");
    WriteCommon(ctx);
    WriteAttr(ctx, n->x, u"x");
    WriteAttr(ctx, n->y, u"y");
    WriteAttr(ctx, n->height, u"height");
    WriteAttr(ctx, n->width, u"width");
    WriteAttr(ctx, n->border, u"border");
    // Written in both cases, because startNested makes yes the default and a missing attribute
    // would turn a no back into yes. Newpage is off by default and is written only when set.
    rfContextAppend(
        ctx, n->nestedFlags & RF_NESTED_TRAIL_FOOTER ? u"trail_footer=yes " : u"trail_footer=no ");
    if (n->nestedFlags & RF_NESTED_NEWPAGE)
        rfContextAppend(ctx, u"newpage=yes ");
    WriteTextAttr(ctx, u"criteria", n->criteria);
    WriteTextAttr(ctx, u"dataobject", n->dataObject);
    // Tested here so that the "?" AppendNestArguments gives for a missing list never gets into the
    // syntax.
    if (n->arguments) {
        rfContextAppend(ctx, u"nest_arguments=");
        AppendNestArguments(ctx);
        rfContextAppend(ctx, u" ");
    }
    WriteAttr(ctx, n->accessibleDescription, u"accessibledescription");
    WriteAttr(ctx, n->accessibleName, u"accessiblename");
    WriteRole(ctx, AT(accessibleRole));
    rfContextAppend(ctx, u")\r\n");
}

// The nested report controls after this one in its band kind move down one
// place, as their instances move down one slot; the last one gone clears
// the report's mark that it holds nested reports.
void RFReportGob::DestroyRecord(RFParseContext* ctx)
{
    if (!record_)
        return;
    RFReportRecord* report = ctx->record;
    // The band kind and the place must be read now, because the record is gone after the base
    // class call below.
    RFBandKind kind = rfGobBandKind(report, record_->band);
    uint16_t sequence = Nested()->sequence;
    RFGob::DestroyRecord(ctx);
    bool any = false;
    // Run after the destruction, so the control itself is no longer found. With places 1, 2 and 3
    // in one band kind, destroying 2 turns 3 into 2. Controls of other band kinds keep their
    // places but still count for any, as the report's mark covers all bands.
    eachNested(report, [&](RFNestedReportRecord* other) {
        any = true;
        if (sequence != 0 && other->sequence > sequence &&
            rfGobBandKind(report, other->head.band) == kind)
            --other->sequence;
    });
    if (!any)
        report->stateB &= ~RF_B_HAS_NESTED;
}

// Every cell compiles again, the nest arguments among them; an argument
// that no longer compiles keeps its old cell, so that its text is kept.
void RFReportGob::Rebind(RFReportRecord* report)
{
    RFGob::Rebind(report);
    RFNestArguments* list = record_ ? Nested()->arguments : nullptr;
    if (!list)
        return;
    RFValueCell** cells = rfNestArgumentCells(list);
    for (uint16_t i = 0; i < list->count; ++i) {
        // The new cell is compiled from the old one's source text, so the old cell may be freed
        // only afterwards.
        RFValueCell* fresh =
            cells[i] ? rfCompileText(report, cells[i]->source, RF_KIND_ANY) : nullptr;
        if (!fresh)
            continue;
        // Marked as in the parser, so a numeric argument is evaluated at its next read instead of
        // giving a leftover value.
        markArgument(fresh);
        rfExprFree(report->context, cells[i]);
        cells[i] = fresh;
    }
}

// The answer is 0 whatever the border cell holds; the cell is still kept, described and written.
int16_t RFReportGob::Border(RFReportRecord*) { return 0; }

namespace {
// One entry for the whole program, shared by every nested report control and null until
// rfSetNestedRowHeight is called.
RFNestedRowHeight g_rowHeight = nullptr;
}  // namespace

void rfSetNestedRowHeight(RFNestedRowHeight entry) { g_rowHeight = entry; }

int32_t RFReportGob::AutosizeHeight(RFReportRecord* report, HDC dc, int32_t row)
{
    // Until an entry is set the control is sized like any other gob. Note that the entry takes the
    // row before the device context, the reverse of this method.
    if (!g_rowHeight)
        return RFGob::AutosizeHeight(report, dc, row);
    return g_rowHeight(report, record_, row, dc);
}

void RFReportGob::MarkStale()
{
    RFGob::MarkStale();
    // The arguments are cells outside the attribute table, so they need marking here, or they
    // would keep values from before the change.
    if (RFNestArguments* list = Nested()->arguments)
        for (uint16_t i = 0; i < list->count; ++i)
            rfCellMarkStale(rfNestArgumentCells(list)[i]);
}
