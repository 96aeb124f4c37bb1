#include "engine/controls/gob.h"

#include <cstring>
#include <string>

#include "engine/controls/band_link.h"
#include "engine/controls/cell_values.h"
#include "engine/controls/sliding.h"
#include "engine/expr/expr_tree.h"
#include "engine/model/report_record.h"
#include "engine/model/token_readers.h"
#include "engine/model/value_cells.h"
#include "platform/base/wide_string.h"

namespace {

RFGobMaker gMakers[RF_GOB_KINDS] = {};

const RFKeywordEntry kSlideWords[] = {
    {u"0", 0, 0},
    {u"ALLABOVE", 1, 0},
    {u"DIRECTLYABOVE", 2, 0},
    {u"FALSE", 0, 0},
    {u"NO", 0, 0},
    {u"OFF", 0, 0},
};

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
    RFObject::FreeValue(ctx, record->visible);
    RFObject::FreeValue(ctx, record->tag);
    RFObject::FreeValue(ctx, record->pointer);
    if (record->name)
        memFree(ctx->record->context, record->name);
    for (int32_t i = 0; i < kind.attrCount; ++i) {
        const RFGobAttrSpec& spec = kind.attrs[i];
        if (spec.role == RFGobAttr::Cell) {
            RFValueCell*& cell = fieldAt<RFValueCell*>(record, spec.offset);
            RFObject::FreeValue(ctx, cell);
            cell = nullptr;
        } else if (spec.role == RFGobAttr::HtmlLink) {
            rfGobFreeLink(ctx, &fieldAt<RFHtmlLink*>(record, spec.offset));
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
    if (kind.discard)
        kind.discard(ctx, record);
    memFree(ctx->record->context, record);
}

uint32_t linkOffset(const RFGobKind& kind)
{
    for (int32_t i = 0; i < kind.attrCount; ++i)
        if (kind.attrs[i].role == RFGobAttr::HtmlLink)
            return kind.attrs[i].offset;
    return 0;
}

}  // namespace

const RFGobAttrSpec* rfGobSpec(const RFGobKind& kind, int16_t id)
{
    static const RFGobAttrSpec own = {-1, RFGobAttr::Own, 0, 0, 0, 0, 0};
    if (id < 0)
        return nullptr;
    for (int32_t i = 0; i < kind.attrCount; ++i)
        if (kind.attrs[i].id == id)
            return &kind.attrs[i];
    return kind.othersOwn ? &own : nullptr;
}

// Value readers.

int rfParseSlideUp(RFParseContext* ctx, bool allowString, bool* allAbove, bool* directlyAbove)
{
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
    cell->valueType = static_cast<uint8_t>(columnType);
    return rfInternValue(ctx, cell);
}

bool rfGobBlankText(const WCHAR* text)
{
    for (; text && *text; ++text)
        if (*text != u' ')
            return false;
    return true;
}

// The html link block.

RFHtmlLink*& rfGobLinkAt(RFObjectRecord* record, uint32_t offset)
{
    return fieldAt<RFHtmlLink*>(record, offset);
}

namespace {

void freeArguments(RFParseContext* ctx, RFHtmlArgument* arguments, int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        memFree(ctx->record->context, arguments[i].name);
        RFObject::FreeValue(ctx, arguments[i].value);
    }
    if (arguments)
        memFree(ctx->record->context, arguments);
}

}  // namespace

bool rfGobParseLinkArguments(RFParseContext* ctx, RFHtmlLink* link, const WCHAR* text)
{
    RFLexer* lx = rfLexCreate(ctx->context, ctx->subPool, text);
    if (!lx)
        return false;
    std::u16string input;
    RFHtmlArgument* list = nullptr;
    int32_t count = 0;
    bool ok = true;
    while (ok && rfLexPeekKind(lx) != TK_END) {
        RFToken* name = rfLexGetToken(lx, TK_NAME);
        RFToken* op = name ? rfLexGetToken(lx, TK_OPERATOR) : nullptr;
        RFToken* value =
            op && crt::wcscmp(op->text(), u"=") == 0 ? rfLexGetToken(lx, TK_STRING) : nullptr;
        RFValueCell* cell =
            value ? rfCompileText(ctx->record, value->text(), RF_KIND_STRING) : nullptr;
        auto* grown = cell ? static_cast<RFHtmlArgument*>(memRealloc(ctx->record->context, list,
                                 (count + 1) * sizeof(RFHtmlArgument), nullptr))
                           : nullptr;
        if (grown) {
            list = grown;
            list[count].name = rfRecordStrDup(ctx, name->text());
            list[count].value = cell;
            rfLowerInPlace(list[count].name);
            ++count;
        } else {
            ok = false;
            RFObject::FreeValue(ctx, cell);
        }
        rfTokenRelease(lx->context, name);
        rfTokenRelease(lx->context, op);
        rfTokenRelease(lx->context, value);
        if (rfLexPeekKind(lx) == TK_OPERATOR) {
            RFToken* separator = rfLexGetToken(lx, TK_OPERATOR);
            ok = ok &&
                (crt::wcscmp(separator->text(), u",") == 0 ||
                    crt::wcscmp(separator->text(), u"|") == 0);
            rfTokenRelease(lx->context, separator);
        }
    }
    rfLexFree(lx);
    if (!ok) {
        freeArguments(ctx, list, count);
        return false;
    }
    freeArguments(ctx, link->arguments, link->argumentCount);
    link->arguments = list;
    link->argumentCount = count;
    return true;
}

void rfGobFreeLink(RFParseContext* ctx, RFHtmlLink** link)
{
    if (!*link)
        return;
    RFObject::FreeValue(ctx, (*link)->link);
    RFObject::FreeValue(ctx, (*link)->target);
    if ((*link)->argumentText)
        memFree(ctx->record->context, (*link)->argumentText);
    freeArguments(ctx, (*link)->arguments, (*link)->argumentCount);
    memFree(ctx->record->context, *link);
    *link = nullptr;
}

// The parser loop.

int rfGobParse(RFParseContext* ctx, const RFGobKind& kind, RFObjectRecord** out)
{
    *out = nullptr;
    RFReportRecord* report = ctx->record;
    auto* record =
        static_cast<RFObjectRecord*>(memAlloc(report->context, kind.nativeSize, nullptr));
    if (!record)
        return 1;
    std::memset(record, 0, kind.nativeSize);
    record->type = kind.type;
    if (kind.start)
        kind.start(record);
    RFFontBlock font = {};
    RFBandRecord* band = kind.defaultBand ? kind.defaultBand(ctx) : nullptr;
    RFHtmlLink link = {};
    bool linkGiven = false;
    bool failed = false;
    RFLexer* lx = ctx->lexer;
    for (;;) {
        if (kind.backgroundOffset) {
            int16_t answer = RFBackground::Parse(
                ctx, &fieldAt<RFBackgroundCells>(record, kind.backgroundOffset));
            if (answer == 0) {
                failed = true;
                break;
            }
            if (answer > 0)
                continue;
        }
        if (kind.brushOffset) {
            int16_t answer = RFBrush::Parse(ctx, &fieldAt<RFBrushCells>(record, kind.brushOffset));
            if (answer == 0) {
                failed = true;
                break;
            }
            if (answer > 0)
                continue;
        }
        if (kind.penOffset) {
            int16_t answer = RFPen::Parse(ctx, &fieldAt<RFPenCells>(record, kind.penOffset));
            if (answer == 0) {
                failed = true;
                break;
            }
            if (answer > 0)
                continue;
        }
        if (kind.fontOffset) {
            int16_t answer = RFFont::Parse(ctx, &font);
            if (answer == 0) {
                failed = true;
                break;
            }
            if (answer > 0)
                continue;
        }
        RFToken* token = rfLexGetToken(lx, TK_NAME);
        if (!token)
            break;
        int16_t id = rfKeywordSearch(token->text(), kind.table, kind.count);
        if (id < 0 && kind.parsePrefixed) {
            std::u16string name = token->text();
            rfTokenRelease(lx->context, token);
            int answer = kind.parsePrefixed(ctx, record, name.c_str());
            if (answer != 0) {
                failed = true;
                break;
            }
            continue;
        }
        rfTokenRelease(lx->context, token);
        const RFGobAttrSpec* spec = rfGobSpec(kind, id);
        if (!spec || !rfParseEquals(ctx)) {
            failed = true;
            break;
        }
        int error = 0;
        switch (spec->role) {
        case RFGobAttr::Own:
            error = kind.parseOwn ? kind.parseOwn(ctx, record, id) : 1;
            break;
        case RFGobAttr::Cell:
        case RFGobAttr::Visible:
        case RFGobAttr::Tag:
        case RFGobAttr::Pointer:
        case RFGobAttr::HtmlLink:
        case RFGobAttr::HtmlLinkTarget: {
            int16_t cellKind = spec->role == RFGobAttr::Visible ? RF_KIND_NUMBER
                : spec->role == RFGobAttr::Pointer              ? RF_KIND_POINTER
                : spec->role == RFGobAttr::Cell                 ? spec->cellKind
                                                                : RF_KIND_STRING;
            RFValueCell* cell = rfParseExpression(ctx, &error, cellKind);
            if (error || !cell) {
                error = 1;
                break;
            }
            if (spec->unit != RF_UNIT_NONE)
                cell->unit = spec->unit;
            if (cellKind != 34)
                cell = rfInternValue(ctx, cell);
            RFValueCell** slot = spec->role == RFGobAttr::Visible ? &record->visible
                : spec->role == RFGobAttr::Tag                    ? &record->tag
                : spec->role == RFGobAttr::Pointer                ? &record->pointer
                : spec->role == RFGobAttr::HtmlLink               ? &link.link
                : spec->role == RFGobAttr::HtmlLinkTarget
                ? &link.target
                : &fieldAt<RFValueCell*>(record, spec->offset);
            RFObject::FreeValue(ctx, *slot);
            *slot = cell;
            if (spec->role == RFGobAttr::Pointer)
                setReportCursorFlag(report);
            if (spec->role == RFGobAttr::HtmlLink ||
                (kind.targetMakesLink && spec->role == RFGobAttr::HtmlLinkTarget))
                linkGiven = true;
            break;
        }
        case RFGobAttr::Name: {
            WCHAR* name = rfParseName(ctx, &error);
            if (name) {
                if (record->name)
                    memFree(report->context, record->name);
                record->name = name;
            }
            break;
        }
        case RFGobAttr::Band:
            band =
                rfControlBandServices().find ? rfControlBandServices().find(ctx, &error) : nullptr;
            if (!rfControlBandServices().find)
                error = 1;
            break;
        case RFGobAttr::FlagNumber: {
            int32_t value = 0;
            error = rfParseLong(ctx, &value);
            if (!error && value != 0) {
                record->flags |= spec->flag;
                if (spec->flag == RF_GOB_MOVEABLE || spec->flag == RF_GOB_RESIZEABLE)
                    setReportCursorFlag(report);
            }
            break;
        }
        case RFGobAttr::FlagBoolean: {
            int16_t value = rfParseBoolean(ctx, &error);
            if (!error) {
                if (value)
                    record->flags |= spec->flag;
                else
                    record->flags &= static_cast<uint16_t>(~spec->flag);
            }
            break;
        }
        case RFGobAttr::SlideUp: {
            bool all = false, directly = false;
            error = rfParseSlideUp(ctx, false, &all, &directly);
            if (!error) {
                record->flags &=
                    static_cast<uint16_t>(~(RF_GOB_SLIDEUP_ALL | RF_GOB_SLIDEUP_DIRECTLY));
                record->flags |= all ? RF_GOB_SLIDEUP_ALL : directly ? RF_GOB_SLIDEUP_DIRECTLY : 0;
            }
            break;
        }
        case RFGobAttr::AccessibleRole:
            error = rfParseLong(ctx, &fieldAt<int32_t>(record, spec->offset));
            break;
        case RFGobAttr::HtmlLinkArgs: {
            WCHAR* text = rfParseString(ctx);
            if (!text || !rfGobParseLinkArguments(ctx, &link, text)) {
                if (text)
                    memFree(report->context, text);
                error = 1;
                break;
            }
            if (link.argumentText)
                memFree(report->context, link.argumentText);
            link.argumentText = text;
            linkGiven = true;
            break;
        }
        case RFGobAttr::Attributes:
        case RFGobAttr::Type:
            error = 1;
            break;
        }
        if (error) {
            failed = true;
            break;
        }
    }
    uint32_t linkAt = linkOffset(kind);
    if (linkAt && linkGiven) {
        auto* block =
            static_cast<RFHtmlLink*>(memAlloc(report->context, sizeof(RFHtmlLink), nullptr));
        if (block) {
            *block = link;
            rfGobLinkAt(record, linkAt) = block;
            link = {};
        } else {
            failed = true;
        }
    }
    // A link target without a link or arguments is not kept: it is freed
    // with the loose block below.
    if (!failed && kind.finish && kind.finish(ctx, record) != 0)
        failed = true;
    if (!failed && kind.fontOffset) {
        RFFontBlock* shared = RFFont::Intern(ctx, font);
        if (!shared)
            failed = true;
        else
            fieldAt<RFFontBlock*>(record, kind.fontOffset) = shared;
    }
    if (failed) {
        RFHtmlLink* loose = &link;
        RFObject::FreeValue(ctx, loose->link);
        RFObject::FreeValue(ctx, loose->target);
        if (loose->argumentText)
            memFree(report->context, loose->argumentText);
        freeParsed(ctx, kind, record,
            kind.fontOffset && !fieldAt<RFFontBlock*>(record, kind.fontOffset) ? &font : nullptr);
        return 1;
    }
    RFObject::FreeValue(ctx, link.link);
    RFObject::FreeValue(ctx, link.target);
    int32_t extent = kind.designExtent
        ? kind.designExtent(record)
        : rfCellConstLong(
              kind.geometry.x ? fieldAt<RFValueCell*>(record, kind.geometry.x) : nullptr) +
            rfCellConstLong(
                kind.geometry.width ? fieldAt<RFValueCell*>(record, kind.geometry.width) : nullptr);
    RFValueCell* border =
        kind.geometry.border ? fieldAt<RFValueCell*>(record, kind.geometry.border) : nullptr;
    if (rfGobBandLink(ctx, band, record, extent, border) != 0) {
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
    if (type >= 0 && type < RF_GOB_KINDS)
        gMakers[type] = maker;
}

RFGob* rfCreateGob(RFObjectRecord* record)
{
    if (!record || record->type < 0 || record->type >= RF_GOB_KINDS || !gMakers[record->type])
        return nullptr;
    return gMakers[record->type](record);
}

RFGob::RFGob(RFObjectRecord* record, const RFGobKind& kind) : m_record(record), m_kind(kind)
{
    if (!record)
        return;
    if (kind.backgroundOffset)
        m_background =
            new RFBackground(record, &fieldAt<RFBackgroundCells>(record, kind.backgroundOffset));
    if (kind.brushOffset)
        m_brush = new RFBrush(record, &fieldAt<RFBrushCells>(record, kind.brushOffset));
    if (kind.penOffset)
        m_pen = new RFPen(record, &fieldAt<RFPenCells>(record, kind.penOffset));
    if (kind.fontOffset)
        m_font = new RFFont(record, fieldAt<RFFontBlock*>(record, kind.fontOffset));
}

RFGob::~RFGob()
{
    delete m_background;
    delete m_brush;
    delete m_pen;
    delete m_font;
}

std::array<RFAttributeBlock*, 4> RFGob::Blocks() const
{
    return {m_background, m_brush, m_pen, m_font};
}

RFValueCell*& RFGob::CellAt(uint32_t offset) { return fieldAt<RFValueCell*>(m_record, offset); }

const RFGobAttrSpec* RFGob::Spec(int16_t id) const { return rfGobSpec(m_kind, id); }

int16_t RFGob::DescribeOwn(RFParseContext*, int16_t) { return 1; }
int16_t RFGob::ModifyOwn(RFParseContext*, int16_t) { return 1; }
void RFGob::CellChanged(RFParseContext*, int16_t) { }

int16_t RFGob::DescribeBlocks(RFParseContext* ctx, const WCHAR* attribute)
{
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
    int16_t id = rfKeywordSearch(attribute, m_kind.table, m_kind.count);
    const RFGobAttrSpec* spec = Spec(id);
    if (!spec)
        return 1;
    return DescribeSpec(ctx, *spec, id);
}

int16_t RFGob::DescribeSpec(RFParseContext* ctx, const RFGobAttrSpec& attr, int16_t id)
{
    const RFGobAttrSpec* spec = &attr;
    RFObjectRecord* r = m_record;
    switch (spec->role) {
    case RFGobAttr::Own:
        return DescribeOwn(ctx, id);
    case RFGobAttr::Cell:
        DescribeValue(ctx, r ? CellAt(spec->offset) : nullptr);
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
        DescribeText(ctx, r && (r->flags & spec->flag) ? u"1" : u"0");
        return 0;
    case RFGobAttr::FlagBoolean:
        if (!r && spec->flag == RF_GOB_SLIDELEFT)
            DescribeText(ctx, u"?");
        else
            DescribeYesNo(ctx, r && (r->flags & spec->flag));
        return 0;
    case RFGobAttr::SlideUp:
        DescribeText(ctx,
            !r                                         ? u"?"
                : (r->flags & RF_GOB_SLIDEUP_ALL)      ? u"allabove"
                : (r->flags & RF_GOB_SLIDEUP_DIRECTLY) ? u"directlyabove"
                                                       : u"no");
        return 0;
    case RFGobAttr::AccessibleRole:
        DescribeLong(ctx, r ? fieldAt<int32_t>(r, spec->offset) : 0);
        return 0;
    case RFGobAttr::HtmlLink:
    case RFGobAttr::HtmlLinkTarget: {
        RFHtmlLink* link = r ? rfGobLinkAt(r, linkOffset(m_kind)) : nullptr;
        DescribeValue(ctx,
            !link                                   ? nullptr
                : spec->role == RFGobAttr::HtmlLink ? link->link
                                                    : link->target);
        return 0;
    }
    case RFGobAttr::HtmlLinkArgs: {
        RFHtmlLink* link = r ? rfGobLinkAt(r, linkOffset(m_kind)) : nullptr;
        DescribeText(ctx, link && link->argumentText ? link->argumentText : u"?");
        return 0;
    }
    case RFGobAttr::Attributes:
        DescribeAttributeNames(ctx, m_kind.table, m_kind.count, true, nullptr);
        for (RFAttributeBlock* block : Blocks())
            if (block)
                DescribeAttributeNames(ctx, block->Table(), block->TableCount(), false, nullptr);
        return 0;
    case RFGobAttr::Type:
        DescribeText(ctx, rfGobClauseWord(m_kind.type));
        return 0;
    }
    return 1;
}

void RFGob::CheckExtent(RFParseContext* ctx)
{
    RFValueCell* border = GeometryCell(m_kind.geometry.border);
    int32_t extent = rfGobBorderExtent(ctx->record,
        m_kind.designExtent ? m_kind.designExtent(m_record)
                            : DefaultX(ctx->record) + DefaultWidth(ctx->record),
        rfCellConstLong(border));
    if (rfGobWiden(ctx->record, m_record, extent))
        ctx->widthChanged = 1;
}

void RFGob::MarkGridMoved(RFParseContext* ctx)
{
    if (rfGobBandKind(ctx->record, m_record->band) == RF_BAND_DETAIL)
        ctx->gridRefresh = 1;
    else
        ctx->gridRebuild = 1;
}

int16_t RFGob::ModifyBlocks(RFParseContext* ctx, const WCHAR* attribute)
{
    bool crosstabDefinition = ctx->requestRecord && ctx->requestRecord != ctx->record;
    if (m_background) {
        int16_t answer = m_background->Modify(ctx, attribute);
        if (answer == 0)
            return 1;
        if (answer > 0) {
            if (crosstabDefinition)
                ctx->repaint = 1;
            return 0;
        }
    }
    // A changed pen or brush only repaints; it never re-lays the report out.
    for (RFAttributeBlock* block :
        {static_cast<RFAttributeBlock*>(m_brush), static_cast<RFAttributeBlock*>(m_pen)}) {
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
    if (m_font) {
        int16_t answer = m_font->Modify(ctx, attribute);
        if (m_record)
            fieldAt<RFFontBlock*>(m_record, m_kind.fontOffset) = m_font->Block();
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
    int16_t answer = ModifyBlocks(ctx, attribute);
    if (answer >= 0)
        return answer;
    if (!m_record)
        return 1;
    int16_t id = rfKeywordSearch(attribute, m_kind.table, m_kind.count);
    const RFGobAttrSpec* spec = Spec(id);
    if (!spec)
        return 1;
    return ModifySpec(ctx, *spec, id);
}

int16_t RFGob::ModifySpec(RFParseContext* ctx, const RFGobAttrSpec& spec, int16_t id)
{
    RFObjectRecord* r = m_record;
    RFReportRecord* report = ctx->record;
    switch (spec.role) {
    case RFGobAttr::Own:
        return ModifyOwn(ctx, id);
    case RFGobAttr::Cell:
    case RFGobAttr::Visible:
    case RFGobAttr::Tag:
    case RFGobAttr::Pointer:
    case RFGobAttr::HtmlLink:
    case RFGobAttr::HtmlLinkTarget: {
        int16_t cellKind = spec.role == RFGobAttr::Visible ? RF_KIND_NUMBER
            : spec.role == RFGobAttr::Pointer              ? RF_KIND_POINTER
            : spec.role == RFGobAttr::Cell                 ? spec.cellKind
                                                           : RF_KIND_STRING;
        int error = 0;
        RFValueCell* cell = ParseAttrValue(ctx, &error, cellKind);
        if (error || !cell)
            return 1;
        if (spec.unit != RF_UNIT_NONE)
            cell->unit = spec.unit;
        RFValueCell** slot = nullptr;
        if (spec.role == RFGobAttr::HtmlLink || spec.role == RFGobAttr::HtmlLinkTarget) {
            RFHtmlLink*& link = rfGobLinkAt(r, spec.offset);
            if (!link) {
                link = static_cast<RFHtmlLink*>(
                    memAlloc(report->context, sizeof(RFHtmlLink), nullptr));
                if (!link) {
                    FreeValue(ctx, cell);
                    return 1;
                }
                std::memset(link, 0, sizeof(RFHtmlLink));
            }
            slot = spec.role == RFGobAttr::HtmlLink ? &link->link : &link->target;
        } else {
            slot = spec.role == RFGobAttr::Visible ? &r->visible
                : spec.role == RFGobAttr::Tag      ? &r->tag
                : spec.role == RFGobAttr::Pointer  ? &r->pointer
                                                   : &CellAt(spec.offset);
        }
        FreeValue(ctx, *slot);
        *slot = cell;
        if (spec.marks & RF_GOB_MARK_REPAINT)
            ctx->repaint = 1;
        if (spec.role == RFGobAttr::Pointer) {
            ctx->repaint = 1;
            setReportCursorFlag(report);
        }
        if (spec.marks & RF_GOB_MARK_EXTENT)
            CheckExtent(ctx);
        CellChanged(ctx, id);
        return 0;
    }
    case RFGobAttr::FlagNumber: {
        int32_t value = 0;
        if (!ParseSignedLong(ctx, &value))
            return 1;
        if (value != 0) {
            r->flags |= spec.flag;
            if (spec.flag != RF_GOB_RIGHTTOLEFT)
                setReportCursorFlag(report);
        } else {
            r->flags &= static_cast<uint16_t>(~spec.flag);
        }
        return 0;
    }
    case RFGobAttr::FlagBoolean: {
        int error = 0;
        int16_t value = ParseBoolean(ctx, &error);
        if (error)
            return 1;
        if (value)
            r->flags |= spec.flag;
        else
            r->flags &= static_cast<uint16_t>(~spec.flag);
        if (spec.flag == RF_GOB_HEIGHT_AUTOSIZE)
            ctx->relayout = 1;
        return 0;
    }
    case RFGobAttr::SlideUp: {
        bool all = false, directly = false;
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
        fieldAt<int32_t>(r, spec.offset) = value;
        return 0;
    }
    case RFGobAttr::HtmlLinkArgs: {
        WCHAR* text = rfReadString(ctx);
        if (!text)
            return 1;
        RFHtmlLink*& link = rfGobLinkAt(r, spec.offset);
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
        if (link->argumentText)
            memFree(report->context, link->argumentText);
        link->argumentText = text;
        return 0;
    }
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
    RFObjectRecord* r = m_record;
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
    for (const FlagText& f : flags)
        if (r->flags & f.flag)
            rfContextAppend(ctx, f.text);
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
        WCHAR* escaped = EscapeText(ctx, link->argumentText);
        rfContextAppend(ctx, u" html.linkArgs=\"");
        rfContextAppend(ctx, escaped);
        rfContextAppend(ctx, u"\" ");
        memFree(ctx->context, escaped);
    }
    WriteAttr(ctx, link->target, u"html.linkTarget");
}

void RFGob::WriteCell(RFParseContext* ctx, uint32_t offset, const WCHAR* name)
{
    WriteAttr(ctx, CellAt(offset), name);
}

void RFGob::WriteRole(RFParseContext* ctx, uint32_t offset)
{
    int32_t role = fieldAt<int32_t>(m_record, offset);
    if (role != 0)
        rfContextAppendFormat(ctx, "accessiblerole=%d ", role);
}

// Life cycle.

void RFGob::ReleaseBlocks(RFParseContext* ctx)
{
    if (m_font) {
        m_font->Release(ctx);
        fieldAt<RFFontBlock*>(m_record, m_kind.fontOffset) = m_font->Block();
    }
    for (RFAttributeBlock* block : {static_cast<RFAttributeBlock*>(m_background),
             static_cast<RFAttributeBlock*>(m_brush), static_cast<RFAttributeBlock*>(m_pen)})
        if (block)
            block->Release(ctx);
}

void RFGob::DestroyHeader(RFParseContext* ctx)
{
    rfGobBandUnlink(m_record);
    FreeValue(ctx, m_record->visible);
    FreeValue(ctx, m_record->pointer);
    FreeValue(ctx, m_record->tag);
    m_record->visible = m_record->pointer = m_record->tag = nullptr;
    if (m_record->name) {
        memFree(ctx->record->context, m_record->name);
        m_record->name = nullptr;
    }
}

void RFGob::FreeRecord(RFParseContext* ctx)
{
    if (m_record->state) {
        if (m_record->state->leftList)
            shListFree(m_record->state->leftList);
        if (m_record->state->upperList)
            shListFree(m_record->state->upperList);
        memFree(ctx->record->context, m_record->state);
    }
    memFree(ctx->record->context, m_record);
    m_record = nullptr;
}

void RFGob::DestroyRecord(RFParseContext* ctx)
{
    if (!m_record)
        return;
    DestroyHeader(ctx);
    ReleaseBlocks(ctx);
    for (int32_t i = 0; i < m_kind.attrCount; ++i) {
        const RFGobAttrSpec& spec = m_kind.attrs[i];
        if (spec.role == RFGobAttr::Cell) {
            FreeValue(ctx, CellAt(spec.offset));
            CellAt(spec.offset) = nullptr;
        } else if (spec.role == RFGobAttr::HtmlLink) {
            rfGobFreeLink(ctx, &rfGobLinkAt(m_record, spec.offset));
        }
    }
    if (m_kind.discard)
        m_kind.discard(ctx, m_record);
    FreeRecord(ctx);
}

void RFGob::Rebind(RFReportRecord* report)
{
    if (!m_record)
        return;
    CompileValue(report, &m_record->visible, true);
    CompileValue(report, &m_record->tag, true);
    if (m_font)
        m_font->Rebind(report);
    for (RFAttributeBlock* block : {static_cast<RFAttributeBlock*>(m_background),
             static_cast<RFAttributeBlock*>(m_brush), static_cast<RFAttributeBlock*>(m_pen)})
        if (block)
            block->Rebind(report);
    for (int32_t i = 0; i < m_kind.attrCount; ++i)
        if (m_kind.attrs[i].role == RFGobAttr::Cell && m_kind.attrs[i].cellKind != RF_KIND_ANY)
            CompileValue(report, &CellAt(m_kind.attrs[i].offset), true);
}

void RFGob::Release(RFParseContext*) { }

// Geometry.

int32_t RFGob::X(RFReportRecord* report)
{
    return rfCellLong(report, GeometryCell(m_kind.geometry.x), report->runtimeRow);
}
int32_t RFGob::Y(RFReportRecord* report)
{
    return rfCellLong(report, GeometryCell(m_kind.geometry.y), report->runtimeRow);
}
int32_t RFGob::Width(RFReportRecord* report)
{
    return rfCellLong(report, GeometryCell(m_kind.geometry.width), report->runtimeRow);
}
int32_t RFGob::Height(RFReportRecord* report, HDC dc, int32_t row, int32_t autosize, int32_t)
{
    if (autosize && (m_record->flags & RF_GOB_HEIGHT_AUTOSIZE))
        return AutosizeHeight(report, dc, row);
    return rfCellLong(report, GeometryCell(m_kind.geometry.height), row);
}
int32_t RFGob::AutosizeHeight(RFReportRecord* report, HDC, int32_t row)
{
    return rfCellLong(report, GeometryCell(m_kind.geometry.height), row);
}
int32_t RFGob::AutosizeWidth(RFReportRecord* report, HDC, int32_t row, int32_t)
{
    return rfCellLong(report, GeometryCell(m_kind.geometry.width), row);
}
int32_t RFGob::SlideLeftX(RFReportRecord* report, HDC dc, int32_t row)
{
    if (m_record->flags & RF_GOB_SLIDELEFT)
        return rfSlideLeftX(report, m_record, dc, GeometryCell(m_kind.geometry.x), row);
    return rfCellLong(report, GeometryCell(m_kind.geometry.x), row);
}
int32_t RFGob::SlideUpY(RFReportRecord* report, HDC dc, int32_t row)
{
    if (m_record->flags & (RF_GOB_SLIDEUP_ALL | RF_GOB_SLIDEUP_DIRECTLY))
        return rfSlideUpY(report, m_record, dc, GeometryCell(m_kind.geometry.y), row);
    return rfCellLong(report, GeometryCell(m_kind.geometry.y), row);
}
int32_t RFGob::DesignHeight() { return rfCellConstLong(GeometryCell(m_kind.geometry.height)); }
int32_t RFGob::DefaultX(RFReportRecord*)
{
    return rfCellConstLong(GeometryCell(m_kind.geometry.x));
}
int32_t RFGob::DefaultWidth(RFReportRecord*)
{
    return rfCellConstLong(GeometryCell(m_kind.geometry.width));
}
void RFGob::BoundingRect(RFReportRecord* report, RECT* rect)
{
    int32_t x = X(report);
    rect->left = x;
    rect->top = Y(report);
    rect->right = x + Width(report);
    rect->bottom = rfCellLong(report, GeometryCell(m_kind.geometry.height), report->runtimeRow);
}
int16_t RFGob::Border(RFReportRecord* report)
{
    return static_cast<int16_t>(
        rfCellLong(report, GeometryCell(m_kind.geometry.border), report->runtimeRow));
}
uint16_t RFGob::RecordSize() const { return rfGobRecordSize(m_kind.type); }

void RFGob::MarkStale()
{
    for (uint32_t offset :
        {m_kind.geometry.x, m_kind.geometry.y, m_kind.geometry.height, m_kind.geometry.width})
        rfCellMarkStale(GeometryCell(offset));
    if (m_font && m_font->Block()) {
        RFFontBlock* font = m_font->Block();
        rfCellMarkStale(font->cells[RF_FONT_HEIGHT]);
        rfCellMarkStale(font->cells[RF_FONT_WIDTH]);
        font->realizeAgain = 1;
    }
    // Painting makes the pen and the brush again.
    if (m_kind.penOffset) {
        auto& pen = fieldAt<RFPenCells>(m_record, m_kind.penOffset);
        rfCellMarkStale(pen.width);
        pen.changed = 1;
    }
    if (m_kind.brushOffset)
        fieldAt<RFBrushCells>(m_record, m_kind.brushOffset).changed = 1;
}
