/*
 * Runs the whole life of a report control from a table: an RFGobKind lists the attributes of a
 * kind and the byte offsets of its cells, and the code here parses, describes, modifies, writes,
 * measures and frees records by it. rfGobParse fills a zeroed record, keeping font, band and link
 * aside in a GobClause until the clause has been read, and links the record to its band last.
 * rfCreateGob later wraps a record in the object its type registered. That object works directly
 * on the record's cells, except for the font block, which may be shared with other controls and is
 * therefore written back to the record after a modify or a release.
 */
#include "engine/controls/gob.h"

#include <cstring>
#include <string>

#include "engine/base/report_record.h"
#include "engine/base/token_readers.h"
#include "engine/controls/band_link.h"
#include "engine/controls/cell_values.h"
#include "engine/controls/sliding.h"
#include "engine/expr/expr_tree.h"
#include "engine/model/band.h"
#include "engine/model/value_cells.h"
#include "platform/base/wide_string.h"

namespace {

// Indexed by record type; a type without a maker makes rfCreateGob answer null.
RFGobMaker g_makers[RF_GOB_KINDS] = {};

// Id 0 turns sliding off, 1 is all above and 2 directly above. There is no word for a plain yes,
// so "slideup=yes" is refused.
const RFKeywordEntry kSlideWords[] = {
    {u"0", 0, 0},
    {u"ALLABOVE", 1, 0},
    {u"DIRECTLYABOVE", 2, 0},
    {u"FALSE", 0, 0},
    {u"NO", 0, 0},
    {u"OFF", 0, 0},
};

// The offset counts bytes from the start of the record, and T must be the type really stored
// there. Offset 0 is the header itself, which is why kinds use 0 for "has no such part" and
// callers test for it first.
template <typename T>
T& fieldAt(RFObjectRecord* record, uint32_t offset)
{
    return *reinterpret_cast<T*>(reinterpret_cast<char*>(record) + offset);
}

void setReportCursorFlag(RFReportRecord* report) { report->stateA |= RF_A_BAND_POINTER; }

// Frees every cell and text a kind's table keeps in the record.
void freeParsed(
    RFParseContext* ctx, const RFGobKind& kind, RFObjectRecord* record, RFFontBlock* font)
{
    // `font` is given only while the font cells still belong to the clause. Once an interned block
    // hangs on the record it is not touched here, because other controls may hold the same one.
    RFObject::FreeValue(ctx, record->visible);
    RFObject::FreeValue(ctx, record->tag);
    RFObject::FreeValue(ctx, record->pointer);
    if (record->name)
        memFree(ctx->record->context, record->name);
    for (int32_t i = 0; i < kind.attrCount; ++i) {
        const RFAttrRow& spec = kind.attrs[i];
        if (rfGobRole(spec) == RFGobAttr::Cell) {
            RFValueCell*& cell = spec.field.Of<RFValueCell*>(record);
            RFObject::FreeValue(ctx, cell);
            cell = nullptr;
        } else if (rfGobRole(spec) == RFGobAttr::HtmlLink) {
            // The target and the arguments sit in the same block as the link, so only the HtmlLink
            // row frees it; freeing it for their rows as well would release it more than once.
            rfGobFreeLink(ctx, &rfGobLinkAt(record, spec));
        }
    }
    if (kind.backgroundOffset) {
        auto& bg = fieldAt<RFBackgroundCells>(record, kind.backgroundOffset);
        RFObject::FreeValue(ctx, bg.mode);
        RFObject::FreeValue(ctx, bg.color);
    }
    if (kind.brushOffset) {
        auto& brush = fieldAt<RFBrushCells>(record, kind.brushOffset);
        RFObject::FreeValue(ctx, brush.hatch);
        RFObject::FreeValue(ctx, brush.color);
    }
    if (kind.penOffset) {
        auto& pen = fieldAt<RFPenCells>(record, kind.penOffset);
        for (RFValueCell* cell : {pen.style, pen.width, pen.color})
            RFObject::FreeValue(ctx, cell);
    }
    if (font)
        for (RFValueCell* cell : font->cells)
            RFObject::FreeValue(ctx, cell);
    // The kind's own cleanup gets the record, so it has to run before the memory goes.
    if (kind.discard)
        kind.discard(ctx, record);
    memFree(ctx->record->context, record);
}

// The kind's link row, or null.
const RFAttrRow* linkRow(const RFGobKind& kind)
{
    for (int32_t i = 0; i < kind.attrCount; ++i)
        if (rfGobRole(kind.attrs[i]) == RFGobAttr::HtmlLink)
            return &kind.attrs[i];
    return nullptr;
}

}  // namespace

namespace {

// The rows of the common attributes, kept in the record's header.
struct CommonRow {
    const WCHAR* keyword;
    // A kind that sets this bit in withoutCommon does not have the attribute.
    uint16_t bit;
    RFAttrRow spec;
};

using H = RFObjectRecord;

// The rows carry id -1 because each kind's table numbers its keywords itself; commonSpec finds a
// row by keyword instead.
constexpr CommonRow kCommonRows[] = {
    {u"ATTRIBUTES", RF_GOB_COMMON_ATTRIBUTES, rfGobRow(-1, RFGobAttr::Attributes)},
    {u"BAND", RF_GOB_COMMON_BAND, rfGobRow(-1, RFGobAttr::Band)},
    {u"HIDESNAKED", RF_GOB_COMMON_HIDESNAKED,
        rfGobFlag(-1, RFGobAttr::FlagNumber, RF_GOB_HIDESNAKED)},
    {u"MOVEABLE", RF_GOB_COMMON_MOVEABLE, rfGobFlag(-1, RFGobAttr::FlagNumber, RF_GOB_MOVEABLE)},
    {u"NAME", RF_GOB_COMMON_NAME, rfGobRow(-1, RFGobAttr::Name)},
    {u"POINTER", RF_GOB_COMMON_POINTER,
        rfGobRow(
            -1, RFGobAttr::Pointer, rfAttrField<&H::pointer>(), RFAttrKind::Cell, RF_KIND_POINTER)},
    {u"RESIZEABLE", RF_GOB_COMMON_RESIZEABLE,
        rfGobFlag(-1, RFGobAttr::FlagNumber, RF_GOB_RESIZEABLE)},
    {u"SLIDELEFT", RF_GOB_COMMON_SLIDELEFT,
        rfGobFlag(-1, RFGobAttr::FlagBoolean, RF_GOB_SLIDELEFT)},
    {u"SLIDEUP", RF_GOB_COMMON_SLIDEUP, rfGobRow(-1, RFGobAttr::SlideUp)},
    {u"TAG", RF_GOB_COMMON_TAG,
        rfGobRow(-1, RFGobAttr::Tag, rfAttrField<&H::tag>(), RFAttrKind::Cell, RF_KIND_STRING)},
    {u"TYPE", RF_GOB_COMMON_TYPE, rfGobRow(-1, RFGobAttr::Type)},
    {u"VISIBLE", RF_GOB_COMMON_VISIBLE,
        rfGobRow(
            -1, RFGobAttr::Visible, rfAttrField<&H::visible>(), RFAttrKind::Cell, RF_KIND_NUMBER)},
};

// The common row of keyword id `id` of the kind's table, when the kind
// includes it.
const RFAttrRow* commonSpec(const RFGobKind& kind, int16_t id)
{
    // Goes from the id back to its keyword and from there to the common row. If a kind lists TAG
    // under id 14, asking for 14 finds "TAG" in its table and answers the TAG row. Several
    // keywords may carry one id, so the search goes on after an entry that matches no common row.
    for (int32_t i = 0; i < kind.count; ++i) {
        if (kind.table[i].id != id)
            continue;
        for (const CommonRow& row : kCommonRows)
            if (!(kind.withoutCommon & row.bit) &&
                crt::_wcsicmp(kind.table[i].name, row.keyword) == 0)
                return &row.spec;
    }
    return nullptr;
}

}  // namespace

// The kind's own rows come first, so a kind can replace a common attribute by listing a row with
// the same id. A keyword that neither list knows goes to the kind's own handler when othersOwn is
// set, and otherwise answers null.
const RFAttrRow* rfGobSpec(const RFGobKind& kind, int16_t id)
{
    // Static because its address is handed out to callers.
    static constexpr RFAttrRow own = rfGobOwn(-1);
    if (id < 0)
        return nullptr;
    for (int32_t i = 0; i < kind.attrCount; ++i)
        if (kind.attrs[i].id == id)
            return &kind.attrs[i];
    if (const RFAttrRow* common = commonSpec(kind, id))
        return common;
    return kind.othersOwn ? &own : nullptr;
}

// Value readers.

int rfParseSlideUp(RFParseContext* ctx, bool allowString, bool* allAbove, bool* directlyAbove)
{
    // Tries a name, then a quoted string where the caller allows it, then an integer, of which
    // only 0 is in the word list. Both answers are written only on success: "directlyabove" has id
    // 2, so *allAbove becomes false and *directlyAbove true.
    RFToken* token = rfLexGetToken(ctx->lexer, TK_NAME);
    if (!token && allowString)
        token = rfLexGetToken(ctx->lexer, TK_STRING);
    if (!token)
        token = rfLexGetToken(ctx->lexer, TK_INTEGER);  // "0"
    if (!token)
        return 1;
    int16_t id = rfKeywordSearch(token->text(), kSlideWords, 6);
    rfTokenRelease(ctx->lexer->context, token);
    if (id < 0)
        return 1;
    *allAbove = id == 1;
    *directlyAbove = id == 2;
    return 0;
}

RFValueCell* rfGobDefaultFormat(RFParseContext* ctx, int16_t columnType)
{
    const WCHAR* text = columnType == 5 ? u"[time]"
        : columnType == 3               ? u"[shortdate] [time]"
                                        : u"[general]";
    RFValueCell* cell = rfCompileText(ctx->record, text, 38);
    if (!cell)
        return nullptr;
    // The type is set before interning because the cell returned by rfInternValue replaces this
    // one.
    cell->valueType = static_cast<uint8_t>(columnType);
    return rfInternValue(ctx, cell);
}

// Null and empty text count as blank; a tab or a line break does not, since only the space
// character is skipped.
bool rfGobBlankText(const WCHAR* text)
{
    for (; text && *text; ++text)
        if (*text != u' ')
            return false;
    return true;
}

// The html link block.

RFHtmlLink*& rfGobLinkAt(RFObjectRecord* record, const RFAttrRow& row)
{
    return row.field.Of<RFHtmlLink*>(record);
}

// The parser loop.

namespace {

// What the parser loop holds while it reads one control clause.
struct GobClause {
    RFParseContext* ctx;
    const RFGobKind& kind;
    RFObjectRecord* record;
    // Collected here and not in the record, which only gets a pointer to the block that
    // RFFont::Intern chooses.
    RFFontBlock font = {};
    // Starts as the kind's default band; a BAND attribute replaces it, and the last one wins.
    RFBandRecord* band = nullptr;
    RFHtmlLink link = {};
    // Set by a link or by arguments, and by a target only for kinds with targetMakesLink; without
    // it finishClause stores no link block.
    bool linkGiven = false;
};

// The block attributes (background, brush, pen, font) of the kind: 0 the
// clause fails, positive when one was read, negative when none is next.
int16_t parseBlockAttribute(GobClause& c)
{
    // The first parser that answers 0 or more ends the search. One that answers negative must
    // leave the name unread, because the next parser, and finally parseAttributes, look at the
    // same token.
    const RFGobKind& kind = c.kind;
    int16_t answer = -1;
    if (kind.backgroundOffset)
        answer = RFBackground::Parse(
            c.ctx, &fieldAt<RFBackgroundCells>(c.record, kind.backgroundOffset));
    if (answer < 0 && kind.brushOffset)
        answer = RFBrush::Parse(c.ctx, &fieldAt<RFBrushCells>(c.record, kind.brushOffset));
    if (answer < 0 && kind.penOffset)
        answer = RFPen::Parse(c.ctx, &fieldAt<RFPenCells>(c.record, kind.penOffset));
    if (answer < 0 && kind.fontOffset)
        answer = RFFont::Parse(c.ctx, &c.font);
    return answer;
}

// A value cell attribute: the cell of the record, of its header or of the
// link block.
int parseCellAttribute(GobClause& c, const RFAttrRow& spec)
{
    const RFGobAttr role = rfGobRole(spec);
    int error = 0;
    // Rows that are not of the Cell kind, such as those of the link block, are read as strings.
    int16_t cellKind = spec.kind == RFAttrKind::Cell ? spec.cellKind : RF_KIND_STRING;
    RFValueCell* cell = rfParseExpression(c.ctx, &error, cellKind);
    if (error || !cell)
        return 1;
    // The unit has to be on the cell before it is interned, since the answer of rfInternValue
    // takes its place.
    if (spec.unit != RF_UNIT_NONE)
        cell->unit = spec.unit;
    if (cellKind != 34)
        cell = rfInternValue(c.ctx, cell);
    RFValueCell** slot = role == RFGobAttr::HtmlLink ? &c.link.link
        : role == RFGobAttr::HtmlLinkTarget          ? &c.link.target
                                                     : &spec.field.Of<RFValueCell*>(c.record);
    // An attribute given twice in one clause keeps the last value; the earlier cell is released
    // here.
    RFObject::FreeValue(c.ctx, *slot);
    *slot = cell;
    if (role == RFGobAttr::Pointer)
        setReportCursorFlag(c.ctx->record);
    if (role == RFGobAttr::HtmlLink ||
        (c.kind.targetMakesLink && role == RFGobAttr::HtmlLinkTarget))
        c.linkGiven = true;
    return 0;
}

int parseFlagAttribute(GobClause& c, const RFAttrRow& spec)
{
    RFObjectRecord* record = c.record;
    const auto flag = static_cast<uint16_t>(spec.mask);
    int error = 0;
    if (rfGobRole(spec) == RFGobAttr::FlagNumber) {
        int32_t value = 0;
        error = rfParseLong(c.ctx, &value);
        if (!error && value != 0) {
            record->flags |= flag;
            if (flag == RF_GOB_MOVEABLE || flag == RF_GOB_RESIZEABLE)
                setReportCursorFlag(c.ctx->record);
        }
    } else if (rfGobRole(spec) == RFGobAttr::FlagBoolean) {
        int16_t value = rfParseBoolean(c.ctx, &error);
        if (!error) {
            if (value)
                record->flags |= flag;
            else
                record->flags &= static_cast<uint16_t>(~flag);
        }
    } else {
        bool all = false, directly = false;
        error = rfParseSlideUp(c.ctx, false, &all, &directly);
        if (!error) {
            // Both bits are cleared first so that at most one is ever set: "allabove" followed by
            // "directlyabove" leaves only RF_GOB_SLIDEUP_DIRECTLY.
            record->flags &= static_cast<uint16_t>(~(RF_GOB_SLIDEUP_ALL | RF_GOB_SLIDEUP_DIRECTLY));
            record->flags |= all ? RF_GOB_SLIDEUP_ALL : directly ? RF_GOB_SLIDEUP_DIRECTLY : 0;
        }
    }
    return error;
}

int parseLinkArguments(GobClause& c)
{
    MemContext* context = c.ctx->record->context;
    // The text is owned here until it has parsed. On failure it is freed and the link keeps its
    // former text; on success it replaces that text and belongs to the link block.
    WCHAR* text = rfParseString(c.ctx);
    if (!text || !rfGobParseLinkArguments(c.ctx, &c.link, text)) {
        if (text)
            memFree(context, text);
        return 1;
    }
    if (c.link.argumentText)
        memFree(context, c.link.argumentText);
    c.link.argumentText = text;
    c.linkGiven = true;
    return 0;
}

// The value of attribute `id` after its "=": 0 read, non-zero the clause fails.
int parseAttributeValue(GobClause& c, const RFAttrRow& spec, int16_t id)
{
    RFParseContext* ctx = c.ctx;
    int error = 0;
    switch (rfGobRole(spec)) {
    case RFGobAttr::Own:
        // A row marked Own in a kind without a parseOwn handler fails the clause.
        return c.kind.parseOwn ? c.kind.parseOwn(ctx, c.record, id) : 1;
    case RFGobAttr::Cell:
    case RFGobAttr::Visible:
    case RFGobAttr::Tag:
    case RFGobAttr::Pointer:
    case RFGobAttr::HtmlLink:
    case RFGobAttr::HtmlLinkTarget:
        return parseCellAttribute(c, spec);
    case RFGobAttr::Name:
        if (WCHAR* name = rfParseName(ctx, &error)) {
            if (c.record->name)
                memFree(ctx->record->context, c.record->name);
            c.record->name = name;
        }
        return error;
    case RFGobAttr::Band:
        // Only remembered for now; the record joins the band in rfGobParse, when all of its cells
        // are known.
        c.band = rfFindBandByName(ctx, &error);
        return error;
    case RFGobAttr::FlagNumber:
    case RFGobAttr::FlagBoolean:
    case RFGobAttr::SlideUp:
        return parseFlagAttribute(c, spec);
    case RFGobAttr::AccessibleRole:
        return rfParseLong(ctx, &spec.field.Of<int32_t>(c.record));
    case RFGobAttr::HtmlLinkArgs:
        return parseLinkArguments(c);
    // These two can be described but not given in a clause.
    case RFGobAttr::Attributes:
    case RFGobAttr::Type:
        return 1;
    }
    return 1;
}

// The clause's attributes up to the first token that is not a name: false
// when one fails.
bool parseAttributes(GobClause& c)
{
    RFLexer* lx = c.ctx->lexer;
    for (;;) {
        // The blocks are tried before the keyword search, where a name missing from the kind's
        // table would fail the clause. The loop ends without error only at a token that is not a
        // name.
        int16_t block = parseBlockAttribute(c);
        if (block == 0)
            return false;
        if (block > 0)
            continue;
        RFToken* token = rfLexGetToken(lx, TK_NAME);
        if (!token)
            return true;
        int16_t id = rfKeywordSearch(token->text(), c.kind.table, c.kind.count);
        if (id < 0 && c.kind.parsePrefixed) {
            // The name is copied because the token is released before the handler runs. No equals
            // sign is read on this path, so parsePrefixed has to read it itself.
            std::u16string name = token->text();
            rfTokenRelease(lx->context, token);
            if (c.kind.parsePrefixed(c.ctx, c.record, name.c_str()) != 0)
                return false;
            continue;
        }
        rfTokenRelease(lx->context, token);
        // An unknown name has a negative id, for which rfGobSpec answers null, and the clause
        // fails.
        const RFAttrRow* spec = rfGobSpec(c.kind, id);
        if (!spec || !rfParseEquals(c.ctx) || parseAttributeValue(c, *spec, id) != 0)
            return false;
    }
}

// Stores the link block read, the kind's finish and the shared font: false
// when one fails.  A link target without a link or arguments is not kept:
// it is freed with the loose block.
bool finishClause(GobClause& c)
{
    RFObjectRecord* record = c.record;
    const RFGobKind& kind = c.kind;
    const RFAttrRow* linkAt = linkRow(kind);
    if (linkAt && c.linkGiven) {
        auto* block =
            static_cast<RFHtmlLink*>(memAlloc(c.ctx->record->context, sizeof(RFHtmlLink), nullptr));
        if (!block)
            return false;
        *block = c.link;
        rfGobLinkAt(record, *linkAt) = block;
        // The cells and the text now belong to the stored block. Emptying the loose one keeps
        // rfGobParse from freeing them a second time.
        c.link = {};
    }
    // Runs after the link is stored but before the font is: if it fails, the record's font field
    // is still null, which tells rfGobParse to free the font cells from the clause.
    if (kind.finish && kind.finish(c.ctx, record) != 0)
        return false;
    if (kind.fontOffset) {
        RFFontBlock* shared = RFFont::Intern(c.ctx, c.font);
        if (!shared)
            return false;
        fieldAt<RFFontBlock*>(record, kind.fontOffset) = shared;
    }
    return true;
}

void freeLooseLink(RFParseContext* ctx, RFHtmlLink& link)
{
    RFObject::FreeValue(ctx, link.link);
    RFObject::FreeValue(ctx, link.target);
    if (link.argumentText)
        memFree(ctx->record->context, link.argumentText);
}

// The right edge by which the control widens the report.
int32_t designExtentOf(const RFGobKind& kind, RFObjectRecord* record)
{
    // A kind may work out its own edge; otherwise it is x plus width, so an x of 100 and a width
    // of 250 give 350.
    if (kind.designExtent)
        return kind.designExtent(record);
    const RFGobGeometry& g = kind.geometry;
    return rfCellConstLong(g.x ? fieldAt<RFValueCell*>(record, g.x) : nullptr) +
        rfCellConstLong(g.width ? fieldAt<RFValueCell*>(record, g.width) : nullptr);
}

}  // namespace

// Answers 0 with the record linked into its band, or 1 with *out null and what had been read freed
// again.
int rfGobParse(RFParseContext* ctx, const RFGobKind& kind, RFObjectRecord** out)
{
    *out = nullptr;
    auto* record =
        static_cast<RFObjectRecord*>(memAlloc(ctx->record->context, kind.nativeSize, nullptr));
    if (!record)
        return 1;
    // The cleanup and the replacing of repeated attributes both rely on unset fields being null.
    std::memset(record, 0, kind.nativeSize);
    record->type = kind.type;
    // Comes before any attribute is read, so values the clause gives override what the kind sets
    // here.
    if (kind.start)
        kind.start(record);
    GobClause c{ctx, kind, record};
    c.band = kind.defaultBand ? kind.defaultBand(ctx) : nullptr;
    if (!parseAttributes(c) || !finishClause(c)) {
        freeLooseLink(ctx, c.link);
        // A font field that is still null means Intern has not stored a block, so the cells in
        // c.font have to be freed from there.
        freeParsed(ctx, kind, record,
            kind.fontOffset && !fieldAt<RFFontBlock*>(record, kind.fontOffset) ? &c.font : nullptr);
        return 1;
    }
    // After finishClause moved the link these are null. What can remain is a target without link
    // or arguments, which is dropped here.
    RFObject::FreeValue(ctx, c.link.link);
    RFObject::FreeValue(ctx, c.link.target);
    RFValueCell* border =
        kind.geometry.border ? fieldAt<RFValueCell*>(record, kind.geometry.border) : nullptr;
    // Linking comes last so that a band does not get a record that may still fail to parse. A
    // failure here passes no font to freeParsed, because the interned block may already serve
    // another control.
    if (rfGobBandLink(ctx, c.band, record, designExtentOf(kind, record), border) != 0) {
        freeParsed(ctx, kind, record, nullptr);
        return 1;
    }
    if (kind.linked)
        kind.linked(ctx, record);
    *out = record;
    return 0;
}

// The class object.

void rfRegisterGobMaker(int16_t type, RFGobMaker maker)
{
    // A type outside the table is ignored, and a second registration replaces the first.
    if (type >= 0 && type < RF_GOB_KINDS)
        g_makers[type] = maker;
}

RFGob* rfCreateGob(RFObjectRecord* record)
{
    // The type comes from the record and is used as an index, so its range is checked before the
    // table is read.
    if (!record || record->type < 0 || record->type >= RF_GOB_KINDS || !g_makers[record->type])
        return nullptr;
    return g_makers[record->type](record);
}

RFGob::RFGob(RFObjectRecord* record, const RFGobKind& kind) : record_(record), kind_(kind)
{
    // An object without a record is allowed: it has no blocks, Describe answers defaults and
    // Modify fails. With a record, the background, brush and pen objects point into the record's
    // memory, while the font object points at a separate block.
    if (!record)
        return;
    if (kind.backgroundOffset)
        background_ = rfMakeOwned<RFBackground>(
            record, &fieldAt<RFBackgroundCells>(record, kind.backgroundOffset));
    if (kind.brushOffset)
        brush_ = rfMakeOwned<RFBrush>(record, &fieldAt<RFBrushCells>(record, kind.brushOffset));
    if (kind.penOffset)
        pen_ = rfMakeOwned<RFPen>(record, &fieldAt<RFPenCells>(record, kind.penOffset));
    if (kind.fontOffset)
        font_ = rfMakeOwned<RFFont>(record, fieldAt<RFFontBlock*>(record, kind.fontOffset));
}

RFGob::~RFGob() = default;

std::array<RFAttributeBlock*, 4> RFGob::Blocks() const
{
    return {background_.get(), brush_.get(), pen_.get(), font_.get()};
}

RFValueCell*& RFGob::CellAt(uint32_t offset) { return fieldAt<RFValueCell*>(record_, offset); }

const RFAttrRow* RFGob::Spec(int16_t id) const { return rfGobSpec(kind_, id); }

// These are the answers for kinds without attributes of their own: 1 fails the request, and
// CellChanged has nothing to do.
int16_t RFGob::DescribeOwn(RFParseContext*, int16_t) { return 1; }
int16_t RFGob::ModifyOwn(RFParseContext*, int16_t) { return 1; }
void RFGob::CellChanged(RFParseContext*, int16_t) { }

int16_t RFGob::DescribeBlocks(RFParseContext* ctx, const WCHAR* attribute)
{
    // Blocks answer 0 for failure, positive for done and negative for "not my attribute". This
    // turns that into 1, 0 and -1, so a result of 0 or more can be returned by Describe as it is.
    for (RFAttributeBlock* block : Blocks()) {
        if (!block)
            continue;
        int16_t answer = block->Describe(ctx, attribute);
        if (answer == 0)
            return 1;
        if (answer > 0)
            return 0;
    }
    return -1;
}

int16_t RFGob::Describe(RFParseContext* ctx, const WCHAR* attribute)
{
    int16_t answer = DescribeBlocks(ctx, attribute);
    if (answer >= 0)
        return answer;
    int16_t id = rfKeywordSearch(attribute, kind_.table, kind_.count);
    const RFAttrRow* spec = Spec(id);
    if (!spec)
        return 1;
    return DescribeSpec(ctx, *spec, id);
}

int16_t RFGob::DescribeSpec(RFParseContext* ctx, const RFAttrRow& attr, int16_t id)
{
    const RFAttrRow* spec = &attr;
    RFObjectRecord* r = record_;
    switch (rfGobRole(*spec)) {
    case RFGobAttr::Own:
        return DescribeOwn(ctx, id);
    case RFGobAttr::Cell:
        // A missing record or an unreadable field is described as an empty value, and the request
        // still succeeds.
        if (!r || rfAttrDescribeField(*spec, ctx, r) != 0)
            DescribeValue(ctx, nullptr);
        return 0;
    case RFGobAttr::Name:
        DescribeText(ctx, r && r->name ? r->name : u"?");
        return 0;
    case RFGobAttr::Band: {
        std::u16string name = r ? rfGobBandName(ctx->record, r->band, true) : std::u16string();
        DescribeText(ctx, name.empty() ? u"?" : name.c_str());
        return 0;
    }
    case RFGobAttr::Visible:
        // A control without a visible cell counts as visible.
        if (r && r->visible)
            DescribeValue(ctx, r->visible);
        else
            DescribeText(ctx, u"1");
        return 0;
    case RFGobAttr::Tag:
        DescribeValue(ctx, r ? r->tag : nullptr);
        return 0;
    case RFGobAttr::Pointer:
        DescribeValue(ctx, r ? r->pointer : nullptr);
        return 0;
    case RFGobAttr::FlagNumber:
        DescribeText(ctx, r && (r->flags & spec->mask) ? u"1" : u"0");
        return 0;
    case RFGobAttr::FlagBoolean:
        if (!r && spec->mask == RF_GOB_SLIDELEFT)
            DescribeText(ctx, u"?");
        else if (!r)
            DescribeYesNo(ctx, false);
        else
            rfAttrDescribeField(*spec, ctx, r);
        return 0;
    case RFGobAttr::SlideUp:
        DescribeText(ctx,
            !r                                         ? u"?"
                : (r->flags & RF_GOB_SLIDEUP_ALL)      ? u"allabove"
                : (r->flags & RF_GOB_SLIDEUP_DIRECTLY) ? u"directlyabove"
                                                       : u"no");
        return 0;
    case RFGobAttr::AccessibleRole:
        if (!r)
            DescribeLong(ctx, 0);
        else
            rfAttrDescribeField(*spec, ctx, r);
        return 0;
    case RFGobAttr::HtmlLink:
    case RFGobAttr::HtmlLinkTarget: {
        // linkRow is used without a null check, so a kind that lists a target or arguments row
        // must list an HtmlLink row too.
        RFHtmlLink* link = r ? rfGobLinkAt(r, *linkRow(kind_)) : nullptr;
        DescribeValue(ctx,
            !link                                         ? nullptr
                : rfGobRole(*spec) == RFGobAttr::HtmlLink ? link->link
                                                          : link->target);
        return 0;
    }
    case RFGobAttr::HtmlLinkArgs: {
        RFHtmlLink* link = r ? rfGobLinkAt(r, *linkRow(kind_)) : nullptr;
        DescribeText(ctx, link && link->argumentText ? link->argumentText : u"?");
        return 0;
    }
    case RFGobAttr::Attributes:
        DescribeAttributeNames(ctx, kind_.table, kind_.count, true, nullptr);
        for (RFAttributeBlock* block : Blocks())
            if (block)
                DescribeAttributeNames(ctx, block->Table(), block->TableCount(), false, nullptr);
        return 0;
    case RFGobAttr::Type:
        DescribeText(ctx, rfGobClauseWord(kind_.type));
        return 0;
    }
    return 1;
}

void RFGob::CheckExtent(RFParseContext* ctx)
{
    // Works from the design values, not from those of a row. The report is marked as changed in
    // width only when rfGobWiden says that this edge made a difference.
    RFValueCell* border = GeometryCell(kind_.geometry.border);
    int32_t extent = rfGobBorderExtent(ctx->record,
        kind_.designExtent ? kind_.designExtent(record_)
                           : DefaultX(ctx->record) + DefaultWidth(ctx->record),
        rfCellConstLong(border));
    if (rfGobWiden(ctx->record, record_, extent))
        ctx->widthChanged = 1;
}

void RFGob::MarkGridMoved(RFParseContext* ctx)
{
    // The detail band needs only a refresh of the grid, while a control in another band asks for a
    // rebuild.
    if (rfGobBandKind(ctx->record, record_->band) == RF_BAND_DETAIL)
        ctx->gridRefresh = 1;
    else
        ctx->gridRebuild = 1;
}

int16_t RFGob::ModifyBlocks(RFParseContext* ctx, const WCHAR* attribute)
{
    // True when the request was made on another report record than the one being changed; a
    // changed background or font then has to ask for the repaint explicitly.
    bool crosstabDefinition = ctx->requestRecord && ctx->requestRecord != ctx->record;
    if (background_) {
        int16_t answer = background_->Modify(ctx, attribute);
        if (answer == 0)
            return 1;
        if (answer > 0) {
            if (crosstabDefinition)
                ctx->repaint = 1;
            return 0;
        }
    }
    // A changed pen or brush only repaints; it never re-lays the report out.
    for (RFAttributeBlock* block : {static_cast<RFAttributeBlock*>(brush_.get()),
             static_cast<RFAttributeBlock*>(pen_.get())}) {
        if (!block)
            continue;
        int16_t answer = block->Modify(ctx, attribute);
        if (answer == 0)
            return 1;
        if (answer > 0) {
            if (ctx->record->window)
                ctx->repaint = 1;
            return 0;
        }
    }
    if (font_) {
        int16_t answer = font_->Modify(ctx, attribute);
        // The record is updated even when the modify failed, because BeforeChange may already have
        // split a shared block. Without this the record would still name the old block and the
        // change would never reach painting.
        if (record_)
            fieldAt<RFFontBlock*>(record_, kind_.fontOffset) = font_->Block();
        if (answer == 0)
            return 1;
        if (answer > 0) {
            if (crosstabDefinition)
                ctx->repaint = 1;
            return 0;
        }
    }
    return -1;
}

int16_t RFGob::Modify(RFParseContext* ctx, const WCHAR* attribute)
{
    // Tried before the record is tested: an object without a record has no blocks, so this answers
    // -1 and the test below fails the request.
    int16_t answer = ModifyBlocks(ctx, attribute);
    if (answer >= 0)
        return answer;
    if (!record_)
        return 1;
    int16_t id = rfKeywordSearch(attribute, kind_.table, kind_.count);
    const RFAttrRow* spec = Spec(id);
    if (!spec)
        return 1;
    return ModifySpec(ctx, *spec, id);
}

int16_t RFGob::ModifySpec(RFParseContext* ctx, const RFAttrRow& spec, int16_t id)
{
    RFObjectRecord* r = record_;
    RFReportRecord* report = ctx->record;
    const RFGobAttr role = rfGobRole(spec);
    switch (role) {
    case RFGobAttr::Own:
        return ModifyOwn(ctx, id);
    case RFGobAttr::Cell:
    case RFGobAttr::Visible:
    case RFGobAttr::Tag:
    case RFGobAttr::Pointer:
    case RFGobAttr::HtmlLink:
    case RFGobAttr::HtmlLinkTarget: {
        if (role == RFGobAttr::HtmlLink || role == RFGobAttr::HtmlLinkTarget) {
            int error = 0;
            // The value is read before a link block is made, so a bad value leaves the control as
            // it was.
            RFValueCell* cell = ParseAttrValue(ctx, &error, RF_KIND_STRING);
            if (error || !cell)
                return 1;
            RFHtmlLink*& link = rfGobLinkAt(r, spec);
            if (!link) {
                link = static_cast<RFHtmlLink*>(
                    memAlloc(report->context, sizeof(RFHtmlLink), nullptr));
                if (!link) {
                    FreeValue(ctx, cell);
                    return 1;
                }
                // The zero fill makes the parts not given read as absent.
                std::memset(link, 0, sizeof(RFHtmlLink));
            }
            RFValueCell*& slot = role == RFGobAttr::HtmlLink ? link->link : link->target;
            FreeValue(ctx, slot);
            slot = cell;
        } else {
            RFAttrValue value;
            // Reading and storing are separate steps, so a value that fails to parse changes
            // nothing in the record.
            if (rfAttrRead(spec, ctx, &value) != 0)
                return 1;
            rfAttrStore(spec, ctx, r, &value);
        }
        if (spec.flags & RF_GOB_MARK_REPAINT)
            ctx->repaint = 1;
        if (role == RFGobAttr::Pointer) {
            ctx->repaint = 1;
            setReportCursorFlag(report);
        }
        // Has to follow the store, since CheckExtent reads the geometry from the record.
        if (spec.flags & RF_GOB_MARK_EXTENT)
            CheckExtent(ctx);
        // Called last, so a kind that reacts to the change finds the new cell in place and the
        // marks set.
        CellChanged(ctx, id);
        return 0;
    }
    case RFGobAttr::FlagNumber: {
        int32_t value = 0;
        if (!ParseSignedLong(ctx, &value))
            return 1;
        // Any non-zero number sets the flag, -1 as well as 1. Zero clears it but leaves
        // RF_A_BAND_POINTER set, as that bit belongs to the whole report and not to this control.
        if (value != 0) {
            r->flags |= static_cast<uint16_t>(spec.mask);
            if (spec.mask != RF_GOB_RIGHTTOLEFT)
                setReportCursorFlag(report);
        } else {
            r->flags &= static_cast<uint16_t>(~spec.mask);
        }
        return 0;
    }
    case RFGobAttr::FlagBoolean: {
        RFAttrValue value;
        if (rfAttrRead(spec, ctx, &value) != 0)
            return 1;
        rfAttrStore(spec, ctx, r, &value);
        if (spec.mask == RF_GOB_HEIGHT_AUTOSIZE)
            ctx->relayout = 1;
        return 0;
    }
    case RFGobAttr::SlideUp: {
        bool all = false, directly = false;
        // Unlike in a clause, the word may also come as a quoted string here.
        if (rfParseSlideUp(ctx, true, &all, &directly) != 0)
            return 1;
        r->flags &= static_cast<uint16_t>(~(RF_GOB_SLIDEUP_ALL | RF_GOB_SLIDEUP_DIRECTLY));
        r->flags |= all ? RF_GOB_SLIDEUP_ALL : directly ? RF_GOB_SLIDEUP_DIRECTLY : 0;
        return 0;
    }
    case RFGobAttr::AccessibleRole: {
        // A value that is not a number fails the item.
        int32_t value = 0;
        if (!ParseSignedLong(ctx, &value))
            return 1;
        spec.field.Of<int32_t>(r) = value;
        return 0;
    }
    case RFGobAttr::HtmlLinkArgs: {
        WCHAR* text = rfReadString(ctx);
        if (!text)
            return 1;
        RFHtmlLink*& link = rfGobLinkAt(r, spec);
        // Remembers whether the block was made by this call. If the arguments then fail to parse,
        // the new block is removed again, while one that was there before stays with its old text.
        bool made = false;
        if (!link) {
            link = static_cast<RFHtmlLink*>(memAlloc(report->context, sizeof(RFHtmlLink), nullptr));
            if (!link) {
                memFree(report->context, text);
                return 1;
            }
            std::memset(link, 0, sizeof(RFHtmlLink));
            made = true;
        }
        if (!rfGobParseLinkArguments(ctx, link, text)) {
            memFree(report->context, text);
            if (made)
                rfGobFreeLink(ctx, &link);
            return 1;
        }
        // The old text is released only after the new one has parsed.
        if (link->argumentText)
            memFree(report->context, link->argumentText);
        link->argumentText = text;
        return 0;
    }
    // The name and the band cannot be changed through Modify, and the other two are only answers
    // to Describe.
    case RFGobAttr::Name:
    case RFGobAttr::Band:
    case RFGobAttr::Attributes:
    case RFGobAttr::Type:
        return 1;
    }
    return 1;
}

// The writer's common parts.

void RFGob::WriteCommon(RFParseContext* ctx)
{
    RFObjectRecord* r = record_;
    if (r->name) {
        rfContextAppend(ctx, u"name=");
        rfContextAppend(ctx, r->name);
        rfContextAppend(ctx, u" ");
    }
    WriteAttr(ctx, r->visible, u"visible");
    WriteAttr(ctx, r->pointer, u"pointer");
    WriteAttr(ctx, r->tag, u"tag");
    struct FlagText {
        uint16_t flag;
        const WCHAR* text;
    } const flags[] = {
        {RF_GOB_MOVEABLE, u"moveable=1 "},
        {RF_GOB_SIZETODISPLAY, u"sizetodisplay=1 "},
        {RF_GOB_RESIZEABLE, u"resizeable=1 "},
        {RF_GOB_RIGHTTOLEFT, u"righttoleft=1 "},
        {RF_GOB_SLIDELEFT, u"slideleft=yes "},
        {RF_GOB_HEIGHT_AUTOSIZE, u"height.autosize=yes "},
        {RF_GOB_HIDESNAKED, u"hidesnaked=1 "},
        {RF_GOB_SLIDEUP_ALL, u"slideup=allabove "},
        {RF_GOB_SLIDEUP_DIRECTLY, u"slideup=directlyabove "},
    };
    // Only flags that are set are written; a missing one reads back as off, because the parser
    // starts from a zeroed record.
    for (const FlagText& f : flags)
        if (r->flags & f.flag)
            rfContextAppend(ctx, f.text);
    // An empty name means there is no band to write, and the attribute is left out.
    std::u16string band = rfGobBandName(ctx->record, r->band, false);
    if (!band.empty()) {
        rfContextAppend(ctx, u"band=");
        rfContextAppend(ctx, band.c_str());
        rfContextAppend(ctx, u" ");
    }
}

void RFGob::WriteHtmlLink(RFParseContext* ctx, const RFHtmlLink* link)
{
    if (!link)
        return;
    WriteAttr(ctx, link->link, u"html.link");
    if (link->argumentText) {
        // The text goes between quotes, so it is escaped first. The escaped copy comes from
        // ctx->context and must be freed there, not in the report's context that holds the record.
        WCHAR* escaped = EscapeText(ctx, link->argumentText);
        rfContextAppend(ctx, u" html.linkArgs=\"");
        rfContextAppend(ctx, escaped);
        rfContextAppend(ctx, u"\" ");
        memFree(ctx->context, escaped);
    }
    WriteAttr(ctx, link->target, u"html.linkTarget");
}

void RFGob::WriteRole(RFParseContext* ctx, uint32_t offset)
{
    int32_t role = fieldAt<int32_t>(record_, offset);
    // Zero is what a new record holds, so it is not written.
    if (role != 0)
        rfContextAppendFormat(ctx, "accessiblerole=%d ", role);
}

// Life cycle.

void RFGob::ReleaseBlocks(RFParseContext* ctx)
{
    if (font_) {
        font_->Release(ctx);
        // Release frees a private block but leaves a shared one. Storing Block() puts null in the
        // record in the first case, so no pointer to freed memory remains.
        fieldAt<RFFontBlock*>(record_, kind_.fontOffset) = font_->Block();
    }
    for (RFAttributeBlock* block : {static_cast<RFAttributeBlock*>(background_.get()),
             static_cast<RFAttributeBlock*>(brush_.get()),
             static_cast<RFAttributeBlock*>(pen_.get())})
        if (block)
            block->Release(ctx);
}

void RFGob::DestroyHeader(RFParseContext* ctx)
{
    // Leaves the band first, so that the band no longer reaches a record whose cells are being
    // freed.
    rfGobBandUnlink(record_);
    FreeValue(ctx, record_->visible);
    FreeValue(ctx, record_->pointer);
    FreeValue(ctx, record_->tag);
    record_->visible = record_->pointer = record_->tag = nullptr;
    if (record_->name) {
        memFree(ctx->record->context, record_->name);
        record_->name = nullptr;
    }
}

void RFGob::FreeRecord(RFParseContext* ctx)
{
    // The sliding state and its two lists hang only on the record's pointer, so they have to go
    // before it.
    if (record_->state) {
        if (record_->state->leftList)
            shListFree(record_->state->leftList);
        if (record_->state->upperList)
            shListFree(record_->state->upperList);
        memFree(ctx->record->context, record_->state);
    }
    memFree(ctx->record->context, record_);
    record_ = nullptr;
}

void RFGob::DestroyRecord(RFParseContext* ctx)
{
    if (!record_)
        return;
    // The order matters: the header and the blocks are reached through record_, the kind's discard
    // still needs the record, and FreeRecord takes the memory last. It also clears record_, so a
    // second call does nothing.
    DestroyHeader(ctx);
    ReleaseBlocks(ctx);
    for (int32_t i = 0; i < kind_.attrCount; ++i) {
        const RFAttrRow& spec = kind_.attrs[i];
        if (rfGobRole(spec) == RFGobAttr::Cell) {
            RFValueCell*& cell = spec.field.Of<RFValueCell*>(record_);
            FreeValue(ctx, cell);
            cell = nullptr;
        } else if (rfGobRole(spec) == RFGobAttr::HtmlLink) {
            rfGobFreeLink(ctx, &rfGobLinkAt(record_, spec));
        }
    }
    if (kind_.discard)
        kind_.discard(ctx, record_);
    FreeRecord(ctx);
}

void RFGob::Rebind(RFReportRecord* report)
{
    if (!record_)
        return;
    CompileValue(report, &record_->visible, true);
    CompileValue(report, &record_->tag, true);
    if (font_)
        font_->Rebind(report);
    for (RFAttributeBlock* block : {static_cast<RFAttributeBlock*>(background_.get()),
             static_cast<RFAttributeBlock*>(brush_.get()),
             static_cast<RFAttributeBlock*>(pen_.get())})
        if (block)
            block->Rebind(report);
    // Cells of kind RF_KIND_ANY are left as they are; the others are compiled again against the
    // given report.
    for (int32_t i = 0; i < kind_.attrCount; ++i)
        if (rfGobRole(kind_.attrs[i]) == RFGobAttr::Cell && kind_.attrs[i].cellKind != RF_KIND_ANY)
            CompileValue(report, &kind_.attrs[i].field.Of<RFValueCell*>(record_), true);
}

// Nothing is freed when the object is let go: the record outlives it and is freed by
// DestroyRecord.
void RFGob::Release(RFParseContext*) { }

// Geometry.

int32_t RFGob::X(RFReportRecord* report)
{
    // X, Y and Width evaluate their cell for the report's runtime row, while DefaultX,
    // DefaultWidth and DesignHeight read the constant value and need no row.
    return rfCellLong(report, GeometryCell(kind_.geometry.x), report->runtimeRow);
}
int32_t RFGob::Y(RFReportRecord* report)
{
    return rfCellLong(report, GeometryCell(kind_.geometry.y), report->runtimeRow);
}
int32_t RFGob::Width(RFReportRecord* report)
{
    return rfCellLong(report, GeometryCell(kind_.geometry.width), report->runtimeRow);
}
int32_t RFGob::Height(RFReportRecord* report, HDC dc, int32_t row, int32_t autosize, int32_t)
{
    // Both the caller and the control must ask for autosizing; otherwise the height cell decides.
    // AutosizeHeight in this base form reads that same cell, so only a kind that measures its
    // content gives another result.
    if (autosize && (record_->flags & RF_GOB_HEIGHT_AUTOSIZE))
        return AutosizeHeight(report, dc, row);
    return rfCellLong(report, GeometryCell(kind_.geometry.height), row);
}
int32_t RFGob::AutosizeHeight(RFReportRecord* report, HDC, int32_t row)
{
    return rfCellLong(report, GeometryCell(kind_.geometry.height), row);
}
int32_t RFGob::AutosizeWidth(RFReportRecord* report, HDC, int32_t row, int32_t)
{
    return rfCellLong(report, GeometryCell(kind_.geometry.width), row);
}
int32_t RFGob::SlideLeftX(RFReportRecord* report, HDC dc, int32_t row)
{
    // Sliding is worked out only for controls with the flag; the others get their plain x for the
    // row. SlideUpY does the same for y with either of its two bits.
    if (record_->flags & RF_GOB_SLIDELEFT)
        return rfSlideLeftX(report, record_, dc, GeometryCell(kind_.geometry.x), row);
    return rfCellLong(report, GeometryCell(kind_.geometry.x), row);
}
int32_t RFGob::SlideUpY(RFReportRecord* report, HDC dc, int32_t row)
{
    if (record_->flags & (RF_GOB_SLIDEUP_ALL | RF_GOB_SLIDEUP_DIRECTLY))
        return rfSlideUpY(report, record_, dc, GeometryCell(kind_.geometry.y), row);
    return rfCellLong(report, GeometryCell(kind_.geometry.y), row);
}
int32_t RFGob::DesignHeight() { return rfCellConstLong(GeometryCell(kind_.geometry.height)); }
int32_t RFGob::DefaultX(RFReportRecord*) { return rfCellConstLong(GeometryCell(kind_.geometry.x)); }
int32_t RFGob::DefaultWidth(RFReportRecord*)
{
    return rfCellConstLong(GeometryCell(kind_.geometry.width));
}
void RFGob::BoundingRect(RFReportRecord* report, RECT* rect)
{
    int32_t x = X(report);
    rect->left = x;
    rect->top = Y(report);
    rect->right = x + Width(report);
    rect->bottom = rfCellLong(report, GeometryCell(kind_.geometry.height), report->runtimeRow);
}
int16_t RFGob::Border(RFReportRecord* report)
{
    return static_cast<int16_t>(
        rfCellLong(report, GeometryCell(kind_.geometry.border), report->runtimeRow));
}
uint16_t RFGob::RecordSize() const { return rfGobRecordSize(kind_.type); }

void RFGob::MarkStale()
{
    // An offset may be 0 for a part the kind lacks, so each one goes through GeometryCell and not
    // straight to the record.
    for (uint32_t offset :
        {kind_.geometry.x, kind_.geometry.y, kind_.geometry.height, kind_.geometry.width})
        rfCellMarkStale(GeometryCell(offset));
    if (font_ && font_->Block()) {
        // The block may be shared, so these marks reach every control that uses it; realizeAgain
        // has its font built again at the next painting.
        RFFontBlock* font = font_->Block();
        rfCellMarkStale(font->cells[RF_FONT_HEIGHT]);
        rfCellMarkStale(font->cells[RF_FONT_WIDTH]);
        font->realizeAgain = 1;
    }
    // Painting makes the pen and the brush again.
    if (kind_.penOffset) {
        auto& pen = fieldAt<RFPenCells>(record_, kind_.penOffset);
        rfCellMarkStale(pen.width);
        pen.changed = 1;
    }
    if (kind_.brushOffset)
        fieldAt<RFBrushCells>(record_, kind_.brushOffset).changed = 1;
}
