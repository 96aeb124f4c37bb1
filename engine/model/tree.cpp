// The tree presentation's clause, Describe, Modify and writer.

#include "engine/model/tree.h"

#include <cstring>
#include <string>

#include "engine/base/report_record.h"
#include "engine/base/token_readers.h"
#include "engine/model/definition_classes.h"
#include "engine/model/group.h"
#include "engine/model/report_object.h"
#include "engine/model/value_cells.h"
#include "platform/base/wide_string.h"

namespace {

enum TreeKeyword : int16_t {
    TK_SHOWCONNECTLINES = 0,
    TK_SHOWLEAFLINES = 1,
    TK_INDENT = 4,
    TK_SHOWICON = 5,
    TK_LEVEL = 6,
    TK_TYPE = 7,
    TK_EXPANDTO = 8,
    TK_ALIGNMODE = 9,
    TK_SELECTBYMOUSE = 10,
    TK_RTOL = 11,
};

// The rows are in alphabetical order, ignoring case. Their number, 10, is repeated as a literal in
// each rfKeywordSearch call on this table and in rfRegisterTree, so adding a row means changing
// those places too.
const RFKeywordEntry kTreeKeywords[] = {
    {u"defaultexpandtolevel", TK_EXPANDTO, 1},
    {u"indent", TK_INDENT, 1},
    {u"level", TK_LEVEL, 0},
    {u"rtollayout", TK_RTOL, 1},
    {u"selectnodebymouse", TK_SELECTBYMOUSE, 1},
    {u"showconnectlines", TK_SHOWCONNECTLINES, 1},
    {u"showleafnodeconnectLines", TK_SHOWLEAFLINES, 1},
    {u"showtreenodeicon", TK_SHOWICON, 1},
    {u"stateiconalignmode", TK_ALIGNMODE, 1},
    {u"type", TK_TYPE, 0},
};

enum LevelKeyword : int16_t {
    LK_EXPANDED = 0,
    LK_COLLAPSED = 1,
    LK_EXPANDED_COLOR = 2,
    LK_COLLAPSED_COLOR = 3
};

// Two names, expandedtreenodeiconname and treenodeiconname, lead to the same id, so either one
// reads or sets the expanded icon; WriteSyntax writes only the first. The count 5 is repeated as a
// literal wherever the table is used.
const RFKeywordEntry kLevelKeywords[] = {
    {u"collapsedtreenodeIconname", LK_COLLAPSED, 1},
    {u"collapsedtreenodeicontranscolor", LK_COLLAPSED_COLOR, 0},
    {u"expandedtreenodeiconname", LK_EXPANDED, 1},
    {u"expandedtreenodeicontranscolor", LK_EXPANDED_COLOR, 0},
    {u"treenodeiconname", LK_EXPANDED, 1},
};

// Maps a level keyword to the field that holds its value, so parsing, Describe and Modify share
// one mapping. Any id outside the first three cases falls to the collapsed colour, so callers must
// reject a negative id before they call.
RFValueCell** levelSlot(RFTreeLevel* level, int16_t id)
{
    switch (id) {
    case LK_EXPANDED:
        return &level->expandedIcon;
    case LK_COLLAPSED:
        return &level->collapsedIcon;
    case LK_EXPANDED_COLOR:
        return &level->expandedColor;
    default:
        return &level->collapsedColor;
    }
}

// Icons are held as string expressions and colours as numeric ones; the kind is passed to the
// expression parser.
int16_t levelKind(int16_t id)
{
    return id == LK_EXPANDED || id == LK_COLLAPSED ? RF_KIND_STRING : RF_KIND_NUMBER;
}

// Runs no constructor, so T must be a plain struct for which all zero bytes is a valid start.
// Gives null when memory runs out, which callers must check.
template <typename T>
T* newZeroed(MemContext* mc)
{
    auto* p = static_cast<T*>(memAlloc(mc, sizeof(T), nullptr));
    if (p)
        std::memset(static_cast<void*>(p), 0, sizeof(T));
    return p;
}

// Links the level in at the end and keeps levelCount equal to the length of the list, which Modify
// relies on when it walks to a level. The level's next pointer must already be null, as newZeroed
// leaves it.
void appendLevel(RFTreeRecord* tree, RFTreeLevel* level)
{
    level->previous = tree->lastLevel;
    if (tree->lastLevel)
        tree->lastLevel->next = level;
    else
        tree->firstLevel = level;
    tree->lastLevel = level;
    ++tree->levelCount;
}

// Reads one parenthesised level and returns it unlinked; rfParseTree appends it only when the
// whole level was read. Null means a syntax error or no memory.
RFTreeLevel* parseLevel(RFParseContext* ctx)
{
    if (!rfLexSkipToken(ctx->lexer, TK_LPAREN))
        return nullptr;
    auto* level = newZeroed<RFTreeLevel>(ctx->record->context);
    if (!level)
        return nullptr;
    while (rfLexPeekKind(ctx->lexer) == TK_NAME) {
        RFToken* name = rfLexGetToken(ctx->lexer, TK_NAME);
        int16_t id = rfKeywordSearch(name->text(), kLevelKeywords, 5);
        rfTokenRelease(ctx->lexer->context, name);
        int error = 0;
        if (id < 0 || !rfParseEquals(ctx))
            error = 1;
        // The test on error keeps a negative id away from levelKind and stops the parser from
        // running after a missing equals sign.
        RFValueCell* cell = error ? nullptr : rfParseExpression(ctx, &error, levelKind(id));
        if (error) {
            memFree(ctx->record->context, level);
            return nullptr;
        }
        *levelSlot(level, id) = rfInternValue(ctx, cell);
    }
    if (!rfLexSkipToken(ctx->lexer, TK_RPAREN)) {
        memFree(ctx->record->context, level);
        return nullptr;
    }
    return level;
}

int parseTreeClause(RFParseContext* ctx, int32_t) { return rfParseTree(ctx); }

// Runs after the clause was read: a report without a tree record gets no tree part. The number of
// groups becomes the object's detail level.
void buildTree(RFReportflow* report)
{
    // The report object takes a tree part as the sign of a tree presentation.
    RFReportRecord* r = report->Record();
    if (r->tree)
        report->SetPart(RF_CLAUSE_TREE, new RFTree(r, r->tree, rfGroupCount(r)));
}

// Without a tree part nothing is written, so an ordinary report gets no tree clause.
void writeTree(RFReportflow* report, RFParseContext* ctx)
{
    if (RFObject* tree = report->Part(RF_CLAUSE_TREE))
        tree->WriteSyntax(ctx);
}

const char* yesNo(int32_t v) { return v ? "yes" : "no"; }

}  // namespace

// Returns 0 when done and 1 on the first error. It stops at the first token that is not a name and
// leaves that token to the caller. Values read before an error stay in the record.
int rfParseTree(RFParseContext* ctx)
{
    RFReportRecord* r = ctx->record;
    // An existing record is reused, so a further clause overwrites single settings and adds its
    // levels after those already there.
    if (!r->tree) {
        r->tree = newZeroed<RFTreeRecord>(r->context);
        if (!r->tree)
            return 1;
    }
    RFTreeRecord* tree = r->tree;
    while (rfLexPeekKind(ctx->lexer) == TK_NAME) {
        RFToken* name = rfLexGetToken(ctx->lexer, TK_NAME);
        int16_t id = rfKeywordSearch(name->text(), kTreeKeywords, 10);
        rfTokenRelease(ctx->lexer->context, name);
        if (id < 0 || !rfParseEquals(ctx))
            return 1;
        int error = 0;
        int32_t number = 0;
        switch (id) {
        case TK_SHOWCONNECTLINES:
            tree->showConnectLines = rfParseBoolean(ctx, &error);
            break;
        case TK_SHOWLEAFLINES:
            tree->showLeafConnectLines = rfParseBoolean(ctx, &error);
            break;
        case TK_SHOWICON:
            tree->showNodeIcon = rfParseBoolean(ctx, &error);
            break;
        case TK_INDENT:
            error = rfParseLong(ctx, &tree->indent);
            break;
        case TK_TYPE:
            error = rfParseLong(ctx, &tree->type);
            break;
        case TK_EXPANDTO:
            error = rfParseLong(ctx, &number);
            // The clause counts levels from 1 and the record from 0: 3 is stored as 2, while 1, 0
            // and negative numbers are stored as 0. Describe and WriteSyntax add the 1 back.
            tree->expandToLevel = number > 1 ? number - 1 : 0;
            break;
        case TK_ALIGNMODE:
            error = rfParseLong(ctx, &number);
            tree->iconAlignMode = static_cast<int16_t>(number);
            break;
        case TK_SELECTBYMOUSE:
        case TK_RTOL: {
            int16_t value = rfParseBoolean(ctx, &error);
            // The options block is made when the first of its two attributes is met. Its absence
            // means neither was given, and WriteSyntax then leaves both out.
            if (!tree->options && !(tree->options = newZeroed<RFTreeOptions>(r->context)))
                return 1;
            (id == TK_RTOL ? tree->options->rtolLayout : tree->options->selectNodeByMouse) = value;
            break;
        }
        case TK_LEVEL: {
            RFTreeLevel* level = parseLevel(ctx);
            if (!level)
                return 1;
            appendLevel(tree, level);
            break;
        }
        }
        if (error)
            return 1;
    }
    return 0;
}

RFTree::RFTree(RFReportRecord* report, RFTreeRecord* record, int32_t detailLevel)
    : report_(report), record_(record), detailLevel_(detailLevel)
{
}

RFTree::~RFTree() { FreeNodes(); }

// Splits a path into a level number counted from 1 and the attribute after it, for example
// "level.2.expandedtreenodeiconname" into 2 and "expandedtreenodeiconname". The prefix is matched
// without regard to case.
bool RFTree::LevelPath(const WCHAR* path, int32_t* n, const WCHAR** attribute) const
{
    // The leaf is the level below the last group in a group tree, so two groups make it level 3.
    // In other trees it is the last level in the list, and with no levels the path is refused.
    if (crt::_wcsnicmp(path, u"leaf.", 5) == 0) {
        *attribute = path + 5;
        *n = IsGroupTree() ? rfGroupCount(report_) + 1 : record_->levelCount;
        return *n >= 1;
    }
    if (crt::_wcsnicmp(path, u"level.", 6) != 0)
        return false;
    const WCHAR* p = path + 6;
    int32_t value = 0;
    if (*p < u'0' || *p > u'9')
        return false;
    for (; *p >= u'0' && *p <= u'9'; ++p) {
        // Tested before the multiplication, so the value can reach at most 1000009 and cannot
        // overflow, however many digits follow.
        if (value > 100000)
            return false;
        value = value * 10 + (*p - u'0');
    }
    // Level 0 is refused because levels count from 1, and a number must be followed by a dot and
    // the attribute.
    if (*p != u'.' || value < 1)
        return false;
    *n = value;
    *attribute = p + 1;
    return true;
}

// Returns -1 for a name that is not a level keyword, which tells Describe to try the group header
// instead. A known name on a level that does not exist answers with empty text.
int16_t RFTree::DescribeLevel(RFParseContext* ctx, const WCHAR* attribute, RFTreeLevel* level)
{
    int16_t id = rfKeywordSearch(attribute, kLevelKeywords, 5);
    if (id < 0)
        return -1;
    if (!level)
        DescribeText(ctx, u"");
    else
        DescribeValue(ctx, *levelSlot(level, id));
    return 1;
}

// Returns -1 for an unknown name, 0 when the value cannot be read and 1 when it was set. The level
// must not be null.
int16_t RFTree::ModifyLevel(RFParseContext* ctx, const WCHAR* attribute, RFTreeLevel* level)
{
    int16_t id = rfKeywordSearch(attribute, kLevelKeywords, 5);
    if (id < 0)
        return -1;
    if (!rfReadEquals(ctx))
        return 0;
    int error = 0;
    RFValueCell* cell = ParseAttrValue(ctx, &error, levelKind(id));
    if (error || !cell)
        return 0;
    // The old value is freed only after the new one was read, so a failed Modify leaves the level
    // as it was.
    RFValueCell** slot = levelSlot(level, id);
    FreeValue(ctx, *slot);
    *slot = cell;
    ctx->repaint = 1;
    return 1;
}

int16_t RFTree::Describe(RFParseContext* ctx, const WCHAR* attribute)
{
    // Every attribute answers "?" when there is no tree record, whereas Modify reports -1 in that
    // case.
    if (!record_) {
        DescribeText(ctx, u"?");
        return 1;
    }
    int16_t id = rfKeywordSearch(attribute, kTreeKeywords, 10);
    switch (id) {
    case TK_SHOWCONNECTLINES:
        DescribeYesNo(ctx, record_->showConnectLines != 0);
        return 1;
    case TK_SHOWLEAFLINES:
        DescribeYesNo(ctx, record_->showLeafConnectLines != 0);
        return 1;
    case TK_SHOWICON:
        DescribeYesNo(ctx, record_->showNodeIcon != 0);
        return 1;
    case TK_INDENT:
        DescribeLong(ctx, record_->indent);
        return 1;
    case TK_TYPE:
        DescribeLong(ctx, record_->type);
        return 1;
    case TK_ALIGNMODE:
        DescribeLong(ctx, record_->iconAlignMode);
        return 1;
    case TK_EXPANDTO:
        DescribeLong(ctx, record_->expandToLevel + 1);
        return 1;
    case TK_SELECTBYMOUSE:
        DescribeYesNo(ctx, record_->options && record_->options->selectNodeByMouse);
        return 1;
    case TK_RTOL:
        DescribeLong(ctx, record_->options ? record_->options->rtolLayout : 0);
        return 1;
    // The bare word "level" has no value of its own; it needs a number and an attribute, which are
    // handled as a path below.
    case TK_LEVEL:
        return 0;
    default:
        break;
    }
    int32_t n = 0;
    const WCHAR* levelAttribute = nullptr;
    if (!LevelPath(attribute, &n, &levelAttribute))
        return -1;
    RFTreeLevel* level = record_->firstLevel;
    // Stops early when the list is shorter than n and leaves level null, which DescribeLevel
    // answers with empty text.
    for (int32_t i = 1; level && i < n; ++i)
        level = level->next;
    int16_t r = DescribeLevel(ctx, levelAttribute, level);
    if (r != -1)
        return r;
    RFReportflow* report = report_->object;
    RFObject* group = report ? report->GroupByNumber(n) : nullptr;
    if (!group)
        return -1;
    // An attribute that is not a level keyword belongs to the header of group n: "level.2.height"
    // asks group 2 for "header.height".
    std::u16string headerPath = u"header." + std::u16string(levelAttribute);
    return group->Describe(ctx, headerPath.c_str());
}

int16_t RFTree::Modify(RFParseContext* ctx, const WCHAR* attribute)
{
    if (!record_)
        return -1;
    int16_t id = rfKeywordSearch(attribute, kTreeKeywords, 10);
    if (id >= 0) {
        // The bare word "level" cannot be assigned to, so it fails even when an equals sign
        // follows.
        if (!rfReadEquals(ctx) || id == TK_LEVEL)
            return 0;
        int error = 0;
        int32_t number = 0;
        switch (id) {
        case TK_SHOWCONNECTLINES:
        case TK_SHOWLEAFLINES:
        case TK_SHOWICON: {
            int16_t value = ParseBoolean(ctx, &error);
            if (error)
                return 0;
            (id == TK_SHOWCONNECTLINES       ? record_->showConnectLines
                    : id == TK_SHOWLEAFLINES ? record_->showLeafConnectLines
                                             : record_->showNodeIcon) = value;
            break;
        }
        case TK_INDENT:
        case TK_TYPE:
        case TK_ALIGNMODE:
        case TK_EXPANDTO:
            if (ParseSignedLong(ctx, &number) != 1)
                return 0;
            if (id == TK_INDENT)
                record_->indent = number;
            else if (id == TK_TYPE)
                record_->type = number;
            else if (id == TK_ALIGNMODE)
                record_->iconAlignMode = static_cast<int16_t>(number);
            else {
                // Uses the same shift by one as the clause parser. It returns before the repaint
                // flag is set, so changing the default level alone does not ask for a repaint.
                record_->expandToLevel = number > 1 ? number - 1 : 0;
                return 1;
            }
            break;
        default: {
            int16_t value = ParseBoolean(ctx, &error);
            if (error)
                return 0;
            // The block is made only after the value was read, so a bad value does not leave an
            // options block behind.
            if (!record_->options &&
                !(record_->options = newZeroed<RFTreeOptions>(report_->context)))
                return 0;
            (id == TK_RTOL ? record_->options->rtolLayout : record_->options->selectNodeByMouse) =
                value;
            break;
        }
        }
        ctx->repaint = 1;
        return 1;
    }
    int32_t n = 0;
    const WCHAR* levelAttribute = nullptr;
    if (!LevelPath(attribute, &n, &levelAttribute))
        return -1;
    // Checked before any level is made, so a path meant for a group header does not lengthen the
    // level list.
    if (rfKeywordSearch(levelAttribute, kLevelKeywords, 5) < 0) {
        RFReportflow* report = report_->object;
        RFObject* group = report ? report->GroupByNumber(n) : nullptr;
        if (!group)
            return -1;
        std::u16string headerPath = u"header." + std::u16string(levelAttribute);
        return group->Modify(ctx, headerPath.c_str());
    }
    // A group tree has one level per group plus the detail level, so with two groups "level.9" is
    // treated as level 3.
    if (IsGroupTree() && n > rfGroupCount(report_) + 1)
        n = rfGroupCount(report_) + 1;
    // Keeps a large number in the path from creating a huge run of levels in the loop below.
    if (n > 1000)
        return 0;
    // Fills the gap with empty levels: with one level present, setting level 3 adds two. They
    // remain even if reading the value then fails.
    while (record_->levelCount < n) {
        auto* level = newZeroed<RFTreeLevel>(report_->context);
        if (!level)
            return 0;
        appendLevel(record_, level);
    }
    RFTreeLevel* level = record_->firstLevel;
    // No null test is needed, because the loop above made the list at least n long.
    for (int32_t i = 1; i < n; ++i)
        level = level->next;
    return ModifyLevel(ctx, levelAttribute, level);
}

// Writes the record back in the form that rfParseTree reads, with the default level counted from 1
// again.
void RFTree::WriteSyntax(RFParseContext* ctx)
{
    if (!record_)
        return;
    const RFTreeRecord* t = record_;
    rfContextAppendFormat(ctx,
        "tree(type=%d showconnectlines=%s showleafnodeconnectLines=%s  indent=%d "
        "showtreenodeicon=%s defaultexpandtolevel=%d stateiconalignmode=%d ",
        t->type, yesNo(t->showConnectLines), yesNo(t->showLeafConnectLines), t->indent,
        yesNo(t->showNodeIcon), t->expandToLevel + 1, t->iconAlignMode);
    if (t->options)
        rfContextAppendFormat(ctx, " selectnodebymouse=%s rtollayout=%s ",
            yesNo(t->options->selectNodeByMouse), yesNo(t->options->rtolLayout));
    // The position in the list is the level's number, so an entry is written for every level, even
    // one whose values are all unset; skipping it would renumber those after it.
    for (const RFTreeLevel* level = t->firstLevel; level; level = level->next) {
        rfContextAppend(ctx, u"\r\nlevel=(");
        WriteAttr(ctx, level->expandedIcon, u"expandedtreenodeiconname");
        WriteAttr(ctx, level->collapsedIcon, u"collapsedtreenodeIconname");
        WriteAttr(ctx, level->expandedColor, u"expandedtreenodeicontranscolor");
        WriteAttr(ctx, level->collapsedColor, u"collapsedtreenodeicontranscolor");
        rfContextAppend(ctx, u") ");
    }
    rfContextAppend(ctx, u"\r\n) ");
}

// Connects this code to the engine, which reaches the parser, the builder and the writer through
// these tables. The name counts must match the sizes of the two keyword tables.
void rfRegisterTree()
{
    rfRegisterClauseParser(RF_CLAUSE_TREE, parseTreeClause);
    rfRegisterObjectBuilder(RF_BUILD_TREE, buildTree);
    rfRegisterSyntaxWriter(RF_WRITE_TREE, writeTree);
    rfRegisterAttributeNames(RF_NAMES_TREE, kTreeKeywords, 10);
    rfRegisterAttributeNames(RF_NAMES_TREE_LEVEL, kLevelKeywords, 5);
}
