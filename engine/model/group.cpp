// Groups: the "group(" clause, the group objects with their Describe, Modify
// and writer, and the numbering of the groups when a definition is finished.

#include "engine/model/group.h"

#include <cstring>
#include <string>
#include <vector>

#include "engine/base/band_record.h"
#include "engine/base/report_record.h"
#include "engine/base/token_readers.h"
#include "engine/base/value_cell.h"
#include "engine/expr/expr_symbols.h"
#include "engine/grouping/group_breaks.h"
#include "engine/model/definition_classes.h"
#include "engine/model/report_object.h"
#include "engine/model/table_section.h"
#include "engine/model/value_cells.h"
#include "platform/base/wide_string.h"

namespace {

// The order carries meaning: rfParseGroup takes each id from GK_TRAILER_COLOR (10) up as a trailer
// attribute and each lower one as a header or whole-group attribute. A new header or group keyword
// therefore needs an id below the trailer ones.
enum GroupKeyword : int16_t {
    GK_BY = 0,
    GK_HEADER_COLOR = 1,
    GK_HEADER_HEIGHT = 2,
    GK_HEADER_AUTOSIZE = 3,
    GK_HEADER_POINTER = 4,
    GK_LEVEL = 5,
    GK_NEWPAGE = 6,
    GK_RESETPAGECOUNT = 7,
    GK_SORT = 8,
    GK_HEADER_SUPPRESS = 9,
    GK_TRAILER_COLOR = 10,
    GK_TRAILER_HEIGHT = 11,
    GK_TRAILER_AUTOSIZE = 12,
    GK_TRAILER_POINTER = 13,
};

// The entries stand in alphabetical order of their names, not in order of id. Their number, 14, is
// written out in the three keyword searches of rfParseGroup, Describe and Modify, so adding an
// entry means changing all three.
const RFKeywordEntry kGroupKeywords[] = {
    {u"BY", GK_BY, 1},
    {u"HEADER.COLOR", GK_HEADER_COLOR, 1},
    {u"HEADER.HEIGHT", GK_HEADER_HEIGHT, 1},
    {u"HEADER.HEIGHT.AUTOSIZE", GK_HEADER_AUTOSIZE, 1},
    {u"HEADER.POINTER", GK_HEADER_POINTER, 1},
    {u"HEADER.SUPPRESS", GK_HEADER_SUPPRESS, 1},
    {u"LEVEL", GK_LEVEL, 1},
    {u"NEWPAGE", GK_NEWPAGE, 1},
    {u"RESETPAGECOUNT", GK_RESETPAGECOUNT, 1},
    {u"SORT", GK_SORT, 1},
    {u"TRAILER.COLOR", GK_TRAILER_COLOR, 1},
    {u"TRAILER.HEIGHT", GK_TRAILER_HEIGHT, 1},
    {u"TRAILER.HEIGHT.AUTOSIZE", GK_TRAILER_AUTOSIZE, 1},
    {u"TRAILER.POINTER", GK_TRAILER_POINTER, 1},
};

// The band is zeroed, so it starts with no color, no pointer, height 0 and autosize off; null when
// memory runs out.
RFBandRecord* newBand(RFParseContext* ctx)
{
    auto* band =
        static_cast<RFBandRecord*>(memAlloc(ctx->record->context, sizeof(RFBandRecord), nullptr));
    if (band)
        std::memset(band, 0, sizeof(*band));
    return band;
}

// The break keys "(" key [","] ... ")": column numbers or expressions.
RFValueCell** parseKeys(RFParseContext* ctx, int16_t* count)
{
    // A null result means failure to the caller, whether the parenthesis is missing, a key is bad
    // or memory ran out.
    if (!rfLexSkipToken(ctx->lexer, TK_LPAREN))
        return nullptr;
    std::vector<RFValueCell*> keys;
    RFTableRecord* table = ctx->record->table;
    while (!rfLexSkipToken(ctx->lexer, TK_RPAREN)) {
        RFValueCell* key = nullptr;
        // A bare number is a column number and is turned into the expression text "#n": the key 3
        // is compiled just as "#3" would be. Whatever else stands here is read as an expression.
        if (rfLexPeekKind(ctx->lexer) == TK_INTEGER) {
            int32_t column = 0;
            // Slot 0 belongs to no column, so a table with 5 slots accepts the columns 1 to 4.
            if (rfParseLong(ctx, &column) != 0 || column <= 0 || column >= table->columnSlots)
                return nullptr;
            std::string digits = std::to_string(column);
            std::u16string text = u"#" + std::u16string(digits.begin(), digits.end());
            key = rfCompileText(ctx->record, text.c_str(), RF_KIND_ANY);
        } else {
            int error = 0;
            key = rfParseExpression(ctx, &error, RF_KIND_ANY);
            if (error)
                return nullptr;
        }
        // The count is handed back as int16_t; refusing a key once 0x7FFF are held keeps it from
        // overflowing.
        if (!key || keys.size() >= 0x7FFF)
            return nullptr;
        keys.push_back(key);
        // Keys may be parted by a comma or by a space alone, which is how WriteSyntax writes them.
        rfParseOptionalComma(ctx);
    }
    // An empty list still gets an array of one slot, so that "by=()" yields a non-null pointer
    // with a count of 0 and isn't mistaken for a failure.
    auto* array = static_cast<RFValueCell**>(memAlloc(
        ctx->record->context, sizeof(RFValueCell*) * (keys.empty() ? 1 : keys.size()), nullptr));
    if (!array)
        return nullptr;
    for (size_t i = 0; i < keys.size(); ++i)
        array[i] = keys[i];
    *count = static_cast<int16_t>(keys.size());
    return array;
}

// Fits rfParseGroup to the signature of a registered clause parser; the number passed in is not
// used.
int parseGroupClause(RFParseContext* ctx, int32_t) { return rfParseGroup(ctx); }

// Levels become list positions and the header heights are summed.
int numberGroups(RFParseContext* ctx)
{
    // The levels in the text only set the order and may have gaps: groups given as levels 2 and 5
    // end up as 0 and 1. From here on the level is a 0-based position.
    int16_t position = 0;
    int32_t heights = 0;
    for (RFGroupRecord* g = ctx->record->groups; g; g = g->next) {
        g->level = position++;
        heights += g->header ? g->header->height : 0;
    }
    ctx->record->groupHeadersHeight = heights;
    return 0;
}

// The report object's group flags from its group records.
void setGroupFlags(RFReportflow* report)
{
    // Only header autosizing counts for the first flag; an autosized trailer leaves it unset. Both
    // flags are cleared before they are set, so a flag goes away once the last group that needed
    // it has changed.
    bool autosized = false, suppressed = false;
    for (const RFGroupRecord* g = report->Record()->groups; g; g = g->next) {
        autosized = autosized || (g->header && g->header->autosize);
        suppressed = suppressed || g->headerSuppress;
    }
    report->groupFlags &= ~(RF_GROUPS_AUTOSIZED | RF_GROUPS_SUPPRESSED);
    report->groupFlags |=
        (autosized ? RF_GROUPS_AUTOSIZED : 0) | (suppressed ? RF_GROUPS_SUPPRESSED : 0);
}

// The objects are appended in list order, outermost first, and the flags are then derived from the
// same records. Modify calls setGroupFlags again when a group changes later.
void buildGroups(RFReportflow* report)
{
    for (RFGroupRecord* g = report->Record()->groups; g; g = g->next)
        report->AppendGroup(new RFGroup(report->Record(), g));
    setGroupFlags(report);
}

// The number counted here, from 1, is written as the level, not the record's own. The record's
// level starts at 0 after numberGroups, and rfParseGroup refuses a level of 0.
void writeGroups(RFReportflow* report, RFParseContext* ctx)
{
    for (int32_t n = 1; n <= report->GroupCount(); ++n)
        static_cast<RFGroup*>(report->GroupByNumber(n))->WriteClause(ctx, n);
}

// Ids other than the four header ones listed fall to the trailer, GK_HEADER_SUPPRESS among them,
// so call this only for color, height, autosize and pointer attributes. rfParseGroup doesn't link
// a group into the list without both bands.
RFBandRecord* bandOf(RFGroupRecord* g, int16_t id)
{
    switch (id) {
    case GK_HEADER_COLOR:
    case GK_HEADER_HEIGHT:
    case GK_HEADER_AUTOSIZE:
    case GK_HEADER_POINTER:
        return g->header;
    default:
        return g->trailer;
    }
}

}  // namespace

// Collects the attributes in local variables, in whatever order they come, and builds the record
// only when the clause has been read. The loop ends at the first token that is not a name. Returns
// 0 when the group is in the report's list, 1 on failure.
int rfParseGroup(RFParseContext* ctx)
{
    RFReportRecord* r = ctx->record;
    // The table has to be there before the groups, since parseKeys checks column numbers against
    // its slots.
    if (!r->table)
        return 1;
    // Index 0 of these pairs is the header, index 1 the trailer.
    RFValueCell* color[2] = {};
    RFValueCell* pointer[2] = {};
    int32_t height[2] = {};
    int16_t autosize[2] = {};
    int32_t level = 0;
    int16_t newPage = 0, resetPageCount = 0, suppress = 0, keyCount = 0;
    RFValueCell** keys = nullptr;
    WCHAR* sort = nullptr;
    int error = 0;
    while (rfLexPeekKind(ctx->lexer) == TK_NAME) {
        RFToken* name = rfLexGetToken(ctx->lexer, TK_NAME);
        int16_t id = rfKeywordSearch(name->text(), kGroupKeywords, 14);
        rfTokenRelease(ctx->lexer->context, name);
        if (id < 0 || !rfParseEquals(ctx))
            return 1;
        // For instance HEADER.HEIGHT, id 2, gives side 0 and TRAILER.HEIGHT, id 11, gives side 1.
        // For group attributes such as BY the side is worked out but not used.
        int side = id >= GK_TRAILER_COLOR ? 1 : 0;
        switch (id) {
        case GK_BY:
            keys = parseKeys(ctx, &keyCount);
            error = !keys;
            break;
        case GK_HEADER_COLOR:
        case GK_TRAILER_COLOR:
            color[side] = rfInternValue(ctx, rfParseExpression(ctx, &error, RF_KIND_NUMBER));
            break;
        case GK_HEADER_POINTER:
        case GK_TRAILER_POINTER:
            pointer[side] = rfInternValue(ctx, rfParseExpression(ctx, &error, RF_KIND_POINTER));
            // Notes on the report that a band may have a pointer expression; Modify sets the same
            // bit, and neither takes it back.
            r->stateA |= RF_A_BAND_POINTER;
            break;
        case GK_HEADER_HEIGHT:
        case GK_TRAILER_HEIGHT:
            error = rfParseLong(ctx, &height[side]) != 0 || height[side] < 0;
            break;
        case GK_HEADER_AUTOSIZE:
        case GK_TRAILER_AUTOSIZE:
            autosize[side] = rfParseBoolean(ctx, &error);
            break;
        case GK_LEVEL:
            error = rfParseLong(ctx, &level);
            break;
        case GK_NEWPAGE:
            newPage = rfParseBoolean(ctx, &error);
            break;
        case GK_RESETPAGECOUNT:
            resetPageCount = rfParseBoolean(ctx, &error);
            break;
        case GK_HEADER_SUPPRESS:
            suppress = rfParseBoolean(ctx, &error);
            break;
        case GK_SORT:
            error = !(sort = rfParseString(ctx));
            break;
        }
        if (error)
            return 1;
    }
    // The level and the keys are required: a missing level is still 0 and a missing "by" still
    // null. The upper limit is what the record's int16_t level can hold.
    if (!keys || level <= 0 || level > 0x7FFF)
        return 1;
    auto* g = static_cast<RFGroupRecord*>(memAlloc(r->context, sizeof(RFGroupRecord), nullptr));
    if (!g)
        return 1;
    // Zeroing leaves the sort and both list links null until they are set below.
    std::memset(g, 0, sizeof(*g));
    g->keys = keys;
    g->keyCount = keyCount;
    g->level = static_cast<int16_t>(level);
    g->newPage = newPage ? 1 : 0;
    g->resetPageCount = resetPageCount ? 1 : 0;
    g->headerSuppress = suppress ? 1 : 0;
    g->header = newBand(ctx);
    g->trailer = newBand(ctx);
    if (!g->header || !g->trailer)
        return 1;
    RFBandRecord* bands[2] = {g->header, g->trailer};
    for (int side = 0; side < 2; ++side) {
        bands[side]->color = color[side];
        bands[side]->pointer = pointer[side];
        bands[side]->height = height[side];
        bands[side]->autosize = autosize[side] ? 1 : 0;
    }
    if (sort) {
        // The keys are read with their directions, so that the clause
        // written back reads back the same.
        g->sort = rfParseSortSpec(ctx, sort);
        memFree(r->context, sort);
        if (!g->sort)
            return 1;
    }
    // Inserts by level, so clauses may come in any order: with levels 1 and 3 in the list, a new 2
    // goes between them. The comparison is strict, so a group with a level already present goes in
    // front of the one that has it.
    RFGroupRecord* previous = nullptr;
    RFGroupRecord* at = r->groups;
    while (at && at->level < g->level) {
        previous = at;
        at = at->next;
    }
    g->next = at;
    g->previous = previous;
    if (at)
        at->previous = g;
    // Without a predecessor the new group becomes the head of the list, which is the outermost
    // group.
    if (previous)
        previous->next = g;
    else
        r->groups = g;
    // Keeps the symbols' count of groups in step with the list, where the report has symbols.
    if (r->symbols)
        ++r->symbols->groupCount;
    return 0;
}

// Wraps the record without copying its attributes: Describe, Modify and the writer all work on the
// record that stands in the report's list. A band missing from the record gives a null band
// object.
RFGroup::RFGroup(RFReportRecord* report, RFGroupRecord* record)
    : report_(report), record_(record),
      header_(record->header ? rfMakeOwned<RFBand>(record->header, RF_BAND_GROUP_HEADER) : nullptr),
      trailer_(
          record->trailer ? rfMakeOwned<RFBand>(record->trailer, RF_BAND_GROUP_TRAILER) : nullptr)
{
}

// The owners release the two band objects here; the group record itself is not freed by this
// destructor.
RFGroup::~RFGroup() = default;

// Answers -1 for an unknown attribute, 1 when a value was given, and 0 for a known keyword that
// has no answer here: by, level, newpage, resetpagecount and sort.
int16_t RFGroup::Describe(RFParseContext* ctx, const WCHAR* attribute)
{
    int16_t id = rfKeywordSearch(attribute, kGroupKeywords, 14);
    if (id < 0)
        return -1;
    switch (id) {
    case GK_HEADER_COLOR:
    case GK_TRAILER_COLOR:
        DescribeValue(ctx, bandOf(record_, id)->color);
        return 1;
    case GK_HEADER_POINTER:
    case GK_TRAILER_POINTER:
        DescribeValue(ctx, bandOf(record_, id)->pointer);
        return 1;
    case GK_HEADER_HEIGHT:
    case GK_TRAILER_HEIGHT:
        DescribeLong(ctx, bandOf(record_, id)->height);
        return 1;
    case GK_HEADER_AUTOSIZE:
    case GK_TRAILER_AUTOSIZE:
        DescribeYesNo(ctx, bandOf(record_, id)->autosize != 0);
        return 1;
    case GK_HEADER_SUPPRESS:
        DescribeYesNo(ctx, record_->headerSuppress != 0);
        return 1;
    default:
        return 0;
    }
}

// Answers -1 for an unknown attribute and 1 when the change was made. 0 covers both a value that
// can't be read and a keyword that can't be modified, and leaves the group as it was.
int16_t RFGroup::Modify(RFParseContext* ctx, const WCHAR* attribute)
{
    int16_t id = rfKeywordSearch(attribute, kGroupKeywords, 14);
    if (id < 0)
        return -1;
    if (!rfReadEquals(ctx))
        return 0;
    int error = 0;
    RFReportflow* report = report_->object;
    switch (id) {
    case GK_HEADER_COLOR:
    case GK_TRAILER_COLOR:
    case GK_HEADER_POINTER:
    case GK_TRAILER_POINTER: {
        bool isColor = id == GK_HEADER_COLOR || id == GK_TRAILER_COLOR;
        // The new value is parsed before the old one is freed, so a faulty expression leaves the
        // band's present value in place.
        RFValueCell* cell = ParseAttrValue(ctx, &error, isColor ? RF_KIND_NUMBER : RF_KIND_POINTER);
        if (error || !cell)
            return 0;
        RFBandRecord* band = bandOf(record_, id);
        RFValueCell** slot = isColor ? &band->color : &band->pointer;
        FreeValue(ctx, *slot);
        *slot = cell;
        if (!isColor)
            report_->stateA |= RF_A_BAND_POINTER;
        // Color and pointer don't move anything, so a repaint is enough; the height, autosize and
        // suppress changes below ask for a new layout.
        ctx->repaint = 1;
        return 1;
    }
    case GK_HEADER_HEIGHT:
    case GK_TRAILER_HEIGHT: {
        int32_t height = 0;
        // A negative height is refused for every band.
        if (ParseSignedLong(ctx, &height) != 1 || height < 0)
            return 0;
        bandOf(record_, id)->height = height;
        ctx->relayout = 1;
        // The total kept on the report covers headers alone and is summed afresh over the list, as
        // numberGroups does. With headers of 80 and 60, raising the second to 100 makes it 180.
        if (id == GK_HEADER_HEIGHT) {
            int32_t sum = 0;
            for (RFGroupRecord* g = report_->groups; g; g = g->next)
                sum += g->header ? g->header->height : 0;
            report_->groupHeadersHeight = sum;
        }
        return 1;
    }
    case GK_HEADER_AUTOSIZE:
    case GK_TRAILER_AUTOSIZE:
    case GK_HEADER_SUPPRESS: {
        int16_t value = ParseBoolean(ctx, &error);
        if (error)
            return 0;
        if (id == GK_HEADER_SUPPRESS)
            record_->headerSuppress = value ? 1 : 0;
        else
            bandOf(record_, id)->autosize = value ? 1 : 0;
        // The flags live on the report object, so they are refreshed only if the record has one;
        // buildGroups derives them when the group objects are made.
        if (report)
            setGroupFlags(report);
        ctx->relayout = 1;
        return 1;
    }
    default:
        return 0;
    }
}

// Writes the clause as far as the open parenthesis of "by=(" and leaves the rest, closing
// parentheses included, to WriteSyntax. Heights are always written, while yes/no attributes appear
// only when set, since rfParseGroup starts them at no.
void RFGroup::WriteClause(RFParseContext* ctx, int32_t level)
{
    const RFBandRecord* h = record_->header;
    const RFBandRecord* t = record_->trailer;
    rfContextAppendFormat(ctx, "group(level=%d header.height=%d ", level, h ? h->height : 0);
    if (h && h->autosize)
        rfContextAppend(ctx, u"header.height.autosize=yes ");
    rfContextAppendFormat(ctx, "trailer.height=%d ", t ? t->height : 0);
    if (t && t->autosize)
        rfContextAppend(ctx, u"trailer.height.autosize=yes ");
    if (record_->headerSuppress)
        rfContextAppend(ctx, u"header.suppress=yes ");
    rfContextAppend(ctx, u"by=(");
    WriteSyntax(ctx);
}

void RFGroup::WriteSyntax(RFParseContext* ctx)
{
    for (int16_t i = 0; i < record_->keyCount; ++i) {
        const RFValueCell* key = record_->keys[i];
        // A key without source text is written as an empty string, so the number of keys written
        // stays the same. The escaped copy is given back to ctx->context, not to the record's
        // context.
        WCHAR* escaped = EscapeText(ctx, key && key->source ? key->source : u"");
        rfContextAppend(ctx, u"\"");
        rfContextAppend(ctx, escaped ? escaped : u"");
        rfContextAppend(ctx, u"\" ");
        if (escaped)
            memFree(ctx->context, escaped);
    }
    rfContextAppend(ctx, u" ) ");
    if (const RFBandRecord* h = record_->header) {
        WriteAttr(ctx, h->color, u"header.color");
        WriteAttr(ctx, h->pointer, u"header.pointer");
    }
    if (const RFBandRecord* t = record_->trailer) {
        WriteAttr(ctx, t->color, u"trailer.color");
        WriteAttr(ctx, t->pointer, u"trailer.pointer");
    }
    // Each key is followed by its direction: a rising name and a falling salary come out as sort="
    // name A, salary D ".
    if (const RFSortSpec* sort = record_->sort) {
        rfContextAppend(ctx, u" sort=\" ");
        for (int16_t i = 0; i < sort->count; ++i) {
            const RFValueCell* cell = sort->keys[i].cell;
            WCHAR* escaped = EscapeText(ctx, cell && cell->source ? cell->source : u"");
            if (i)
                rfContextAppend(ctx, u", ");
            rfContextAppend(ctx, escaped ? escaped : u"");
            rfContextAppend(ctx, sort->keys[i].descending ? u" D" : u" A");
            if (escaped)
                memFree(ctx->context, escaped);
        }
        rfContextAppend(ctx, u" \"");
    }
    if (record_->newPage)
        rfContextAppend(ctx, u"newpage=yes ");
    if (record_->resetPageCount)
        rfContextAppend(ctx, u"resetpagecount=yes ");
    // This parenthesis closes "group("; the one written after the keys closed "by=(".
    rfContextAppend(ctx, u")\r\n");
}

// Ties the groups into the four stages of a definition: reading the clause, numbering the finished
// list, making the objects and writing the text back.
void rfRegisterGroups()
{
    rfRegisterClauseParser(RF_CLAUSE_GROUP, parseGroupClause);
    rfRegisterObjectBuilder(RF_BUILD_GROUPS, buildGroups);
    rfRegisterSyntaxWriter(RF_WRITE_GROUPS, writeGroups);
    rfRegisterCompileStep(RF_STEP_GROUPS, numberGroups);
}

namespace {

// The member pointer picks which array of the group break is read, so header and trailer share one
// lookup. For an autosized band at level 1 whose array holds 40 and 72 the answer is 72. A
// negative row or level, no break at the row or no array there falls back to the band's own
// height.
int32_t groupBandHeight(RFReportRecord* report, const RFGroupRecord* group,
    const RFBandRecord* band, int32_t row, int32_t* RFGroupBreakRecord::*levels)
{
    if (!band)
        return 0;
    if (band->autosize && row >= 0) {
        const int16_t level = rfGroupLevelOf(report, group);
        const RFGroupBreakRecord* br = level >= 0 ? rfGroupBreakOfRow(report, row) : nullptr;
        if (br && br->*levels)
            return (br->*levels)[level];
    }
    return band->height;
}

}  // namespace

int32_t RFGroup::HeaderHeight(RFReportRecord* report, int32_t row) const
{
    // A header stands where a run begins, so it reads beginLevels; TrailerHeight reads endLevels
    // in the same way.
    return groupBandHeight(report, record_, record_->header, row, &RFGroupBreakRecord::beginLevels);
}

int32_t RFGroup::TrailerHeight(RFReportRecord* report, int32_t row) const
{
    return groupBandHeight(report, record_, record_->trailer, row, &RFGroupBreakRecord::endLevels);
}
