/*
 * Ties each edit-style attribute of a column to its style, its option bit or its field, and uses
 * those ties to read clauses, switch styles and release style data. Lookups search constant tables
 * by attribute id. Clause reading runs in a fixed order: rfColumnParseBegin hangs a state with
 * defaults on the record, rfColumnParseStyleAttr fills it one attribute at a time,
 * rfColumnParseFinishStyle moves the chosen style's values into the record, and rfColumnParseEnd
 * frees the rest. The style word decides how the untyped style block is interpreted, so word and
 * block must change together.
 */
#include "engine/controls/column_edit_styles.h"

#include <bit>
#include <cstddef>
#include <cstring>
#include <string>

#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/base/token_readers.h"
#include "engine/controls/column_keywords.h"
#include "engine/model/definition_object.h"
#include "engine/model/value_cells.h"
#include "platform/base/wide_string.h"

namespace {

// A row of the option `bit` of `style`.
constexpr RFAttrRow option(int16_t id, uint32_t style, uint32_t bit)
{
    // The row addresses a bit of the column's style word; the style itself travels in the row's
    // group, where rfColumnAttributeStyle reads it back.
    RFAttrRow row = rfAttrBit<&RFColumnRecord::style>(id, bit);
    row.group = style;
    return row;
}

// Styles reuse the same bits, so a mask means something only together with its style: 0x20000000
// is autoselect for edit, autohscroll for ddlb and spin for editmask. The "3d" and "threed" ids
// share one bit and so are two spellings of one option.
constexpr RFAttrRow kOptions[] = {
    option(kColEditAutoselect, RF_STYLE_EDIT, 0x20000000),
    option(kColEditPassword, RF_STYLE_EDIT, 0x10000000),
    option(kColEditAutohscroll, RF_STYLE_EDIT, 0x08000000),
    option(kColEditAutovscroll, RF_STYLE_EDIT, 0x04000000),
    option(kColEditHscrollbar, RF_STYLE_EDIT, 0x02000000),
    option(kColEditVscrollbar, RF_STYLE_EDIT, 0x01000000),
    option(kColEditCodetable, RF_STYLE_EDIT, 0x00800000),
    option(kColEditValidatecode, RF_STYLE_EDIT, 0x00400000),
    option(kColEditDisplayonly, RF_STYLE_EDIT, 0x00200000),
    option(kColEditNilisnull, RF_STYLE_EDIT, 0x00100000),
    option(kColEditRequired, RF_STYLE_EDIT, 0x00080000),
    option(kColDdlbSorted, RF_STYLE_DDLB, 0x80000000),
    option(kColDdlbAllowedit, RF_STYLE_DDLB, 0x40000000),
    option(kColDdlbAutohscroll, RF_STYLE_DDLB, 0x20000000),
    option(kColDdlbVscrollbar, RF_STYLE_DDLB, 0x10000000),
    option(kColDdlbShowlist, RF_STYLE_DDLB, 0x08000000),
    option(kColDdlbUseasborder, RF_STYLE_DDLB, 0x04000000),
    option(kColDdlbNilisnull, RF_STYLE_DDLB, 0x00800000),
    option(kColDdlbRequired, RF_STYLE_DDLB, 0x00400000),
    option(kColCheckboxLefttext, RF_STYLE_CHECKBOX, 0x80000000),
    option(kColCheckbox3d, RF_STYLE_CHECKBOX, 0x20000000),
    option(kColCheckboxThreed, RF_STYLE_CHECKBOX, 0x20000000),
    option(kColCheckboxScale, RF_STYLE_CHECKBOX, 0x10000000),
    option(kColRadiobuttonsLefttext, RF_STYLE_RADIO, 0x80000000),
    option(kColRadiobuttons3d, RF_STYLE_RADIO, 0x40000000),
    option(kColRadiobuttonsThreed, RF_STYLE_RADIO, 0x40000000),
    option(kColRadiobuttonsScale, RF_STYLE_RADIO, 0x20000000),
    option(kColDdrfAllowedit, RF_STYLE_DDRF, 0x80000000),
    option(kColDdrfAutohscroll, RF_STYLE_DDRF, 0x40000000),
    option(kColDdrfVscrollbar, RF_STYLE_DDRF, 0x20000000),
    option(kColDdrfShowlist, RF_STYLE_DDRF, 0x10000000),
    option(kColDdrfHscrollbar, RF_STYLE_DDRF, 0x02000000),
    option(kColDdrfHsplitscroll, RF_STYLE_DDRF, 0x01000000),
    option(kColDdrfNilisnull, RF_STYLE_DDRF, 0x00800000),
    option(kColDdrfRequired, RF_STYLE_DDRF, 0x00400000),
    option(kColDdrfUseasborder, RF_STYLE_DDRF, 0x00200000),
    option(kColDdrfAutoretrieve, RF_STYLE_DDRF, 0x00100000),
    option(kColEditmaskRequired, RF_STYLE_EDITMASK, 0x80000000),
    option(kColEditmaskAutoskip, RF_STYLE_EDITMASK, 0x40000000),
    option(kColEditmaskSpin, RF_STYLE_EDITMASK, 0x20000000),
    option(kColEditmaskReadonly, RF_STYLE_EDITMASK, 0x10000000),
    option(kColEditmaskCodetable, RF_STYLE_EDITMASK, 0x08000000),
    option(kColEditmaskUseformat, RF_STYLE_EDITMASK, 0x04000000),
    option(kColEditmaskDdcalendar, RF_STYLE_EDITMASK, 0x02000000),
    option(kColInkeditAutoselect, RF_STYLE_INKEDIT, 0x20000000),
    option(kColInkeditAutohscroll, RF_STYLE_INKEDIT, 0x08000000),
    option(kColInkeditAutovscroll, RF_STYLE_INKEDIT, 0x04000000),
    option(kColInkeditHscrollbar, RF_STYLE_INKEDIT, 0x02000000),
    option(kColInkeditVscrollbar, RF_STYLE_INKEDIT, 0x01000000),
    option(kColInkeditDisplayonly, RF_STYLE_INKEDIT, 0x00200000),
    option(kColInkeditNilisnull, RF_STYLE_INKEDIT, 0x00100000),
    option(kColInkeditRequired, RF_STYLE_INKEDIT, 0x00080000),
};

// Both bits clear means "any" case. The bits must stay apart from the same style's rows in
// kOptions, because both live in one style word.
const RFStyleCase kCases[] = {
    {kColEditCase, RF_STYLE_EDIT, 0x80000000, 0x40000000},
    {kColDdlbCase, RF_STYLE_DDLB, 0x02000000, 0x01000000},
    {kColDdrfCase, RF_STYLE_DDRF, 0x08000000, 0x04000000},
    {kColInkeditCase, RF_STYLE_INKEDIT, 0x80000000, 0x40000000},
};

// Pairs an attribute id with the style it belongs to, for attributes whose value is a plain number
// kept outside the style word and the style block.
struct IdStyle {
    int16_t id;
    uint32_t style;
};

// The column count of radio buttons is kept in the same record field as the text limit of the
// other styles, which is why it is listed here.
const IdStyle kLimits[] = {
    {kColEditLimit, RF_STYLE_EDIT},
    {kColDdlbLimit, RF_STYLE_DDLB},
    {kColDdrfLimit, RF_STYLE_DDRF},
    {kColInkeditLimit, RF_STYLE_INKEDIT},
    {kColRadiobuttonsColumns, RF_STYLE_RADIO},
};

// Check boxes and radio buttons have no row, so no IME attribute can select them.
const IdStyle kImeModes[] = {
    {kColEditImemode, RF_STYLE_EDIT},
    {kColDdlbImemode, RF_STYLE_DDLB},
    {kColDdrfImemode, RF_STYLE_DDRF},
    {kColEditmaskImemode, RF_STYLE_EDITMASK},
    {kColInkeditImemode, RF_STYLE_INKEDIT},
};

// The block attributes of each style.
constexpr uint32_t kList = RF_STYLE_FIELD_LIST;
// Calendar colours and alignment carry both marks: they are kept only while the calendar is on,
// and a change rebuilds the lists.
constexpr uint32_t kCalendarList = RF_STYLE_FIELD_CALENDAR | RF_STYLE_FIELD_LIST;
constexpr uint32_t kColumnName = RF_ATTR_ROW_NAME | RF_ATTR_ROW_LOWER | RF_STYLE_FIELD_LIST;
// The lowest and highest int32_t. Number rows that carry a field mark pass them ahead of it.
constexpr int32_t kAny = INT32_MIN;
constexpr int32_t kAll = INT32_MAX;

// A row of a field in the block of `style`.
constexpr RFAttrRow inStyle(uint32_t style, RFAttrRow row)
{
    // The group tells which block type the field lies in. A row must be applied only to a column
    // whose style block is of that style.
    row.group = style;
    return row;
}

using Edit = RFEditBlock;
using Box = RFCheckboxBlock;
using Ddrf = RFDdrfBlock;
using Mask = RFEditMaskBlock;
using Ink = RFInkEditBlock;

// clang-format off
constexpr RFAttrRow kBlockFields[] = {
    inStyle(RF_STYLE_EDIT, rfAttrCell<&Edit::format>(kColEditFormat, 38)),
    inStyle(RF_STYLE_EDIT, rfAttrTruth<&Edit::focusRectangle>(kColEditFocusrectangle)),
    inStyle(RF_STYLE_CHECKBOX, rfAttrText<&Box::text>(kColCheckboxText, nullptr)),
    inStyle(RF_STYLE_CHECKBOX, rfAttrText<&Box::on>(kColCheckboxOn, nullptr)),
    inStyle(RF_STYLE_CHECKBOX, rfAttrText<&Box::off>(kColCheckboxOff, nullptr)),
    inStyle(RF_STYLE_CHECKBOX, rfAttrText<&Box::other>(kColCheckboxOther, nullptr)),
    inStyle(RF_STYLE_DDRF, rfAttrText<&Ddrf::name>(kColDdrfName, nullptr, RF_ATTR_ROW_NAME | kList)),
    inStyle(RF_STYLE_DDRF, rfAttrText<&Ddrf::displayColumn>(kColDdrfDisplaycolumn, nullptr, kColumnName)),
    inStyle(RF_STYLE_DDRF, rfAttrText<&Ddrf::dataColumn>(kColDdrfDatacolumn, nullptr, kColumnName)),
    inStyle(RF_STYLE_DDRF, rfAttrNumber<&Ddrf::percentWidth>(kColDdrfPercentwidth)),
    inStyle(RF_STYLE_DDRF, rfAttrNumber<&Ddrf::lines>(kColDdrfLines)),
    inStyle(RF_STYLE_EDITMASK, rfAttrCell<&Mask::mask>(kColEditmaskMask, RF_KIND_STRING)),
    inStyle(RF_STYLE_EDITMASK, rfAttrText<&Mask::spinRange>(kColEditmaskSpinrange, u"?", RF_STYLE_FIELD_SPIN)),
    inStyle(RF_STYLE_EDITMASK, rfAttrTruth<&Mask::focusRectangle>(kColEditmaskFocusrectangle)),
    inStyle(RF_STYLE_EDITMASK, rfAttrNumber<&Mask::spinIncrement>(kColEditmaskSpinincr, kAny, kAll,
        RF_STYLE_FIELD_SPIN)),
    inStyle(RF_STYLE_EDITMASK, rfAttrNumber<&Mask::colors, RF_CAL_TEXT>(kColEditmaskDdcalTextcolor, kAny,
        kAll, kCalendarList)),
    inStyle(RF_STYLE_EDITMASK, rfAttrNumber<&Mask::colors, RF_CAL_TITLETEXT>(kColEditmaskDdcalTitletextcolor,
        kAny, kAll, kCalendarList)),
    inStyle(RF_STYLE_EDITMASK, rfAttrNumber<&Mask::colors, RF_CAL_TRAILINGTEXT>(
        kColEditmaskDdcalTrailingtextcolor, kAny, kAll, kCalendarList)),
    inStyle(RF_STYLE_EDITMASK, rfAttrNumber<&Mask::colors, RF_CAL_BACK>(kColEditmaskDdcalBackcolor, kAny,
        kAll, kCalendarList)),
    inStyle(RF_STYLE_EDITMASK, rfAttrNumber<&Mask::colors, RF_CAL_TITLEBACK>(kColEditmaskDdcalTitlebackcolor,
        kAny, kAll, kCalendarList)),
    inStyle(RF_STYLE_EDITMASK, rfAttrBit<&Mask::calendarFlags>(kColEditmaskDdcalAlignright, 1,
        kCalendarList)),
    inStyle(RF_STYLE_INKEDIT, rfAttrText<&Ink::factoid>(kColInkeditFactoid, nullptr, RF_ATTR_ROW_NAME)),
    inStyle(RF_STYLE_INKEDIT, rfAttrNumber<&Ink::recognitionTimer>(kColInkeditRecognitiontimer, kAny, kAll,
        kList)),
    inStyle(RF_STYLE_INKEDIT, rfAttrNumber<&Ink::inkMode>(kColInkeditInkmode, kAny, kAll, kList)),
    inStyle(RF_STYLE_INKEDIT, rfAttrNumber<&Ink::zoomFactor>(kColInkeditZoomfactor, kAny, kAll, kList)),
    inStyle(RF_STYLE_INKEDIT, rfAttrBit<&Ink::flags>(kColInkeditFocusrectangle, RF_INKEDIT_FOCUSRECT, kList)),
    inStyle(RF_STYLE_INKEDIT, rfAttrBit<&Ink::flags>(kColInkeditEditbar, RF_INKEDIT_EDITBAR, kList)),
    inStyle(RF_STYLE_INKEDIT, rfAttrBit<&Ink::flags>(kColInkeditInsertastext, RF_INKEDIT_INSERTASTEXT,
        kList)),
    inStyle(RF_STYLE_INKEDIT, rfAttrBit<&Ink::flags>(kColInkeditUsemouseforinput, RF_INKEDIT_USEMOUSE,
        kList)),
    // Taken by the clause or by Modify alone, held nowhere.
    inStyle(RF_STYLE_INKEDIT, rfAttrOwn(kColInkeditStatus, nullptr, nullptr)),
    inStyle(RF_STYLE_INKEDIT, rfAttrOwn(kColInkeditCodetable, nullptr, nullptr)),
    inStyle(RF_STYLE_INKEDIT, rfAttrOwn(kColInkeditFormat, nullptr, nullptr)),
    inStyle(RF_STYLE_INKEDIT, rfAttrOwn(kColInkeditPassword, nullptr, nullptr)),
    inStyle(RF_STYLE_INKEDIT, rfAttrOwn(kColInkeditValidatecode, nullptr, nullptr)),
};
// clang-format on

template <typename T, size_t N>
const T* findId(const T (&table)[N], int16_t id)
{
    // A linear search on the `id` member, so any table of structs with such a member works; the
    // first match wins.
    for (const T& entry : table)
        if (entry.id == id)
            return &entry;
    return nullptr;
}

// Per-style arrays have slots 0 to 6 in the order edit, ddlb, checkbox, radiobuttons, ddrf,
// editmask, inkedit. All of them must keep this order.
constexpr int32_t kStyles = 7;

// The slot is the position of the style bit. The extra 0x80 stops the count at 7 when no style bit
// is set, which equals kStyles, so callers test `index < kStyles` before using a slot.
int32_t styleIndex(uint32_t style) { return std::countr_zero(rfColumnStyleBit(style) | 0x80); }

// Option bits that a new clause starts with, by style slot. They apply to clause reading only;
// rfColumnSetEditStyle stores the word it is given. The drop-down report value is two bits:
// 0x00200000 | 0x00100000.
constexpr uint32_t kDefaultOptions[kStyles] = {
    0x20000000,  // edit: autoselect
    0,           // drop-down list
    0x10000000,  // check box: scale
    0x20000000,  // radio buttons: scale
    0x00300000,  // drop-down report: useasborder, autoretrieve
    0,           // edit mask
    0x20000000,  // ink edit: autoselect
};

// Zero marks a style without a block: drop-down lists and radio buttons live entirely in the style
// word, limit and IME mode.
constexpr size_t kBlockSizes[kStyles] = {sizeof(RFEditBlock), 0, sizeof(RFCheckboxBlock), 0,
    sizeof(RFDdrfBlock), sizeof(RFEditMaskBlock), sizeof(RFInkEditBlock)};

// Takes the pointer by reference so that the owner's field is cleared too; a second call on the
// same field then does nothing.
void freeText(RFParseContext* ctx, WCHAR*& text)
{
    if (text)
        memFree(ctx->record->context, text);
    text = nullptr;
}

// Frees what a style block owns (not the block).
void freeBlockParts(RFParseContext* ctx, uint32_t style, void* block)
{
    // `style` must describe the block really passed, since the cast depends on it alone. Freed
    // pointers are set to null, so the block may be reused or passed here again. Styles without
    // owned parts fall to the default.
    switch (rfColumnStyleBit(style)) {
    case RF_STYLE_EDIT: {
        auto* b = static_cast<RFEditBlock*>(block);
        RFObject::FreeValue(ctx, b->format);
        b->format = nullptr;
        break;
    }
    case RF_STYLE_CHECKBOX: {
        auto* b = static_cast<RFCheckboxBlock*>(block);
        // The list holds the addresses of the fields, not their values, so that freeText clears
        // the fields in the block itself.
        for (WCHAR** text : {&b->text, &b->on, &b->off, &b->other})
            freeText(ctx, *text);
        break;
    }
    case RF_STYLE_DDRF: {
        auto* b = static_cast<RFDdrfBlock*>(block);
        for (WCHAR** text : {&b->name, &b->displayColumn, &b->dataColumn})
            freeText(ctx, *text);
        break;
    }
    case RF_STYLE_EDITMASK: {
        auto* b = static_cast<RFEditMaskBlock*>(block);
        RFObject::FreeValue(ctx, b->mask);
        b->mask = nullptr;
        freeText(ctx, b->spinRange);
        break;
    }
    case RF_STYLE_INKEDIT:
        freeText(ctx, static_cast<RFInkEditBlock*>(block)->factoid);
        break;
    default:
        break;
    }
}

// Memory comes from the report's context and must be returned there with memFree. Zero filling
// matters because null pointers in a fresh block are what freeBlockParts takes as "nothing owned".
// Returns null when the allocation fails.
void* allocZero(RFParseContext* ctx, size_t size)
{
    void* block = memAlloc(ctx->record->context, size, nullptr);
    if (block)
        std::memset(block, 0, size);
    return block;
}

}  // namespace

const RFAttrRow* rfColumnStyleOption(int16_t id) { return rfAttrRowOf(kOptions, id); }
const RFStyleCase* rfColumnStyleCase(int16_t id) { return findId(kCases, id); }

// The id also tells rfColumnParseStyleAttr that the value goes into the limit slot of the returned
// style.
uint32_t rfColumnLimitStyle(int16_t id)
{
    const IdStyle* found = findId(kLimits, id);
    return found ? found->style : 0;
}

uint32_t rfColumnImeStyle(int16_t id)
{
    const IdStyle* found = findId(kImeModes, id);
    return found ? found->style : 0;
}

// Tries the option, case, limit, IME and block tables in turn. The ink edit rows without a field
// also give their style here, so clause reading recognizes those ids and can fail the clause on
// them instead of reporting them as foreign.
uint32_t rfColumnAttributeStyle(int16_t id)
{
    if (const RFAttrRow* option = rfColumnStyleOption(id))
        return option->group;
    if (const RFStyleCase* c = rfColumnStyleCase(id))
        return c->style;
    if (uint32_t style = rfColumnLimitStyle(id))
        return style;
    if (uint32_t style = rfColumnImeStyle(id))
        return style;
    const RFAttrRow* field = rfColumnBlockField(id);
    return field ? field->group : 0;
}

const RFAttrRow* rfColumnBlockField(int16_t id) { return rfAttrRowOf(kBlockFields, id); }

// The names are static strings and must not be freed.
const WCHAR* rfColumnStyleName(uint32_t style)
{
    static const WCHAR* const names[kStyles] = {
        u"edit", u"ddlb", u"checkbox", u"radiobuttons", u"ddrf", u"editmask", u"inkedit"};
    int32_t index = styleIndex(style);
    return index < kStyles ? names[index] : nullptr;
}

int32_t rfCalendarColorDefault(int32_t index)
{
    // One default per calendar colour slot, in the order of the RF_CAL_ indices. An index outside
    // the table gives 0.
    static const int32_t defaults[RF_CAL_COLORS] = {
        0x02000000, 0x0800000E, 0x08000011, 0x40000000, 0x0800000D};
    return index >= 0 && index < RF_CAL_COLORS ? defaults[index] : 0;
}

void rfColumnFreeStyleBlock(RFParseContext* ctx, RFColumnRecord* record)
{
    if (!record->styleBlock)
        return;
    // The parts go first, while the block can still be read. record->style must still be the style
    // the block was made for.
    freeBlockParts(ctx, record->style, record->styleBlock);
    memFree(ctx->record->context, record->styleBlock);
    record->styleBlock = nullptr;
}

void rfColumnSetEditStyle(RFParseContext* ctx, RFColumnRecord* record, uint32_t style)
{
    // The old block has to go before the new word is stored, because the word tells how to free
    // it.
    rfColumnFreeStyleBlock(ctx, record);
    record->style = style;
    int32_t index = styleIndex(style);
    // Unlike a clause, a switch gives no defaults inside the block: percentWidth, for example,
    // starts at 0 here but at 100 in rfColumnParseBegin. If memory runs out the block stays null,
    // and a later rfColumnEnsureStyle tries again.
    if (index < kStyles && kBlockSizes[index])
        record->styleBlock = allocZero(ctx, kBlockSizes[index]);
    // The limit of radio buttons is their column count, so a zero or negative limit left by the
    // former style is raised to 1.
    if (rfColumnStyleBit(style) == RF_STYLE_RADIO && record->limit <= 0)
        record->limit = 1;
}

bool rfColumnEnsureStyle(RFParseContext* ctx, RFColumnRecord* record, uint32_t style)
{
    int32_t index = styleIndex(style);
    bool wantsBlock = index < kStyles && kBlockSizes[index] != 0;
    // `style` is compared as a bare style bit. A word with option bits added would never match and
    // would rebuild the block, losing its values, on each call.
    if (rfColumnStyleBit(record->style) == style && (record->styleBlock || !wantsBlock))
        return false;
    rfColumnSetEditStyle(ctx, record, style);
    return true;
}

// Text "A/B", on "1" and off "0" give "A//B", tab, "1/A//B", tab, "0". The single slash separates
// entries and the doubled one belongs to the text. The caller owns the result.
WCHAR* rfCheckboxCodeTable(
    RFParseContext* ctx, const WCHAR* text, const WCHAR* on, const WCHAR* off, const WCHAR* other)
{
    // Copies the value with each slash written twice; null gives an empty string.
    auto doubled = [](const WCHAR* value) {
        std::u16string out;
        for (; value && *value; ++value) {
            out += *value;
            if (*value == u'/')
                out += u'/';
        }
        return out;
    };
    std::u16string shown = doubled(text);
    std::u16string table = shown + u'\t' + doubled(on) + u'/' + shown + u'\t' + doubled(off);
    // The test is for null, not for empty text: an empty other value still adds a third entry.
    if (other)
        table += u'/' + shown + u'\t' + doubled(other);
    return rfRecordStrDup(ctx, table.c_str());
}

// Clause reading.

struct RFColumnParse {
    uint32_t given;  // style bits whose attributes were read
    // This array and the next two have one slot per style, found with styleIndex. Only the slot of
    // the finally chosen style reaches the record.
    uint32_t options[kStyles];
    // The edit mask slot receives the spin increment, see kColEditmaskSpinincr.
    int32_t limit[kStyles];
    int32_t ime[kStyles];
    // One block for every style that has one, held by value. Strings and cells read into them
    // belong to this state until rfColumnParseFinishStyle moves them out.
    RFEditBlock edit;
    RFCheckboxBlock checkbox;
    RFDdrfBlock ddrf;
    RFEditMaskBlock mask;
    RFInkEditBlock inkEdit;
    RFInkBlock ink;
    // Set as soon as an "ink." attribute is met; without it the record gets no ink block, whatever
    // defaults `ink` holds.
    bool inkGiven;
};

// Returns false without touching the record when memory runs out. On success record->parse owns
// the state until rfColumnParseEnd.
bool rfColumnParseBegin(RFParseContext* ctx, RFColumnRecord* record)
{
    auto* p = static_cast<RFColumnParse*>(allocZero(ctx, sizeof(RFColumnParse)));
    if (!p)
        return false;
    // Defaults are set for all styles at once, since the style is known only when the first style
    // attribute has been read.
    for (int32_t i = 0; i < kStyles; ++i)
        p->options[i] = kDefaultOptions[i];
    p->limit[styleIndex(RF_STYLE_RADIO)] = 1;
    p->edit.focusRectangle = 1;
    p->ddrf.percentWidth = 100;
    p->mask.focusRectangle = 1;
    for (int32_t i = 0; i < RF_CAL_COLORS; ++i)
        p->mask.colors[i] = rfCalendarColorDefault(i);
    p->inkEdit.zoomFactor = 1;
    p->inkEdit.flags = RF_INKEDIT_FOCUSRECT | RF_INKEDIT_INSERTASTEXT;
    p->ink.flags = RF_INK_ANTIALIASED;
    record->parse = p;
    return true;
}

namespace {

// A copy of a name token as written; null when none follows.
WCHAR* parseNameText(RFParseContext* ctx)
{
    // The text is copied before the token is released; the caller owns the copy.
    RFToken* token = rfLexGetToken(ctx->lexer, TK_NAME);
    if (!token)
        return nullptr;
    WCHAR* copy = rfRecordStrDup(ctx, token->text());
    rfTokenRelease(ctx->lexer->context, token);
    return copy;
}

// "any" 0, "upper" 1, "lower" 2, anything else -1.
int parseCase(RFParseContext* ctx)
{
    // The comparison ignores letter case. A missing name also gives -1, which the caller turns
    // into a failed clause.
    RFToken* token = rfLexGetToken(ctx->lexer, TK_NAME);
    if (!token)
        return -1;
    const WCHAR* text = token->text();
    int answer = crt::_wcsicmp(text, u"any") == 0 ? 0
        : crt::_wcsicmp(text, u"upper") == 0      ? 1
        : crt::_wcsicmp(text, u"lower") == 0      ? 2
                                                  : -1;
    rfTokenRelease(ctx->lexer->context, token);
    return answer;
}

// The old text is freed only after the new one has been read, so a failed read leaves the slot as
// it was, and a repeated attribute replaces the earlier value.
int parseText(RFParseContext* ctx, WCHAR*& slot)
{
    WCHAR* text = rfParseString(ctx);
    if (!text)
        return 1;
    freeText(ctx, slot);
    slot = text;
    return 0;
}

// The same exchange as parseText, for a value written as a name token.
int parseNameInto(RFParseContext* ctx, WCHAR*& slot)
{
    WCHAR* text = parseNameText(ctx);
    if (!text)
        return 1;
    freeText(ctx, slot);
    slot = text;
    return 0;
}

// Reads 32 bits and converts to the field's own type. Values that need a cap are capped elsewhere,
// such as the limit in rfColumnParseFinishStyle.
template <typename T>
int parseNumber(RFParseContext* ctx, T& slot)
{
    int32_t value = 0;
    if (rfParseLong(ctx, &value) != 0)
        return 1;
    slot = static_cast<T>(value);
    return 0;
}

// Changes only `bit`, and nothing at all when the value cannot be read, so the default stays.
int parseFlag(RFParseContext* ctx, uint16_t& flags, uint16_t bit)
{
    int error = 0;
    int16_t value = rfParseBoolean(ctx, &error);
    if (error)
        return 1;
    flags = value ? static_cast<uint16_t>(flags | bit) : static_cast<uint16_t>(flags & ~bit);
    return 0;
}

int parseCell(RFParseContext* ctx, RFValueCell*& slot, int16_t kind, uint8_t valueType)
{
    int error = 0;
    RFValueCell* cell = rfParseExpression(ctx, &error, kind);
    if (error || !cell)
        return 1;
    // The value type is set before interning, so the cell is already complete when it is handed
    // over. Only cells without an expression are interned, and the cell that call returns is the
    // one to keep.
    cell->valueType = valueType;
    if (!cell->expression)
        cell = rfInternValue(ctx, cell);
    RFObject::FreeValue(ctx, slot);
    slot = cell;
    return 0;
}

// Returns -1 for an id that is not an ink attribute, and the caller then goes on to the styles.
// Ink values do not mark a style as given, so they combine with any of them.
int parseInk(RFParseContext* ctx, RFColumnParse* p, int16_t id)
{
    // Relies on the ink keyword ids lying together, with kColInkAntialiased lowest and
    // kColInkWidth highest.
    if (id < kColInkAntialiased || id > kColInkWidth)
        return -1;
    RFInkBlock& ink = p->ink;
    p->inkGiven = true;
    int32_t value = 0;
    switch (id) {
    case kColInkAntialiased:
        return parseFlag(ctx, ink.flags, RF_INK_ANTIALIASED);
    case kColInkFittocurve:
        return parseFlag(ctx, ink.flags, RF_INK_FITTOCURVE);
    case kColInkIgnorepressure:
        return parseFlag(ctx, ink.flags, RF_INK_IGNOREPRESSURE);
    case kColInkColor:
        return parseNumber(ctx, ink.color);
    case kColInkHeight:
        return parseNumber(ctx, ink.height);
    case kColInkWidth:
        return parseNumber(ctx, ink.width);
    case kColInkPentip:
        return parseNumber(ctx, ink.penTip);
    case kColInkTransparency:
    case kColInkRasteroperation:
        // Only the low eight bits are kept: 300 becomes 44.
        if (rfParseLong(ctx, &value) != 0)
            return 1;
        (id == kColInkTransparency ? ink.transparency : ink.rasterOperation) =
            static_cast<int16_t>(value & 0xFF);
        return 0;
    default:
        return -1;
    }
}

// Gives 0 when the table has no column with the record's id.
uint8_t columnType(RFParseContext* ctx, const RFColumnRecord* record)
{
    const RFColumnDef* def = rfTableColumn(ctx->record->table, record->id);
    return def ? def->type : 0;
}

}  // namespace

int rfColumnParseStyleAttr(RFParseContext* ctx, RFColumnRecord* record, int16_t id)
{
    RFColumnParse* p = record->parse;
    // Zero and 1 are final answers; only -1 means that the id is still open.
    int ink = parseInk(ctx, p, id);
    if (ink >= 0)
        return ink;
    // The value is read to move past it and then dropped. This comes before the style is marked,
    // so the attribute alone does not make the column an ink edit.
    if (id == kColInkeditStatus) {
        int32_t dropped = 0;
        return rfParseLong(ctx, &dropped) != 0 ? 1 : 0;
    }
    uint32_t style = rfColumnAttributeStyle(id);
    if (!style)
        return -1;
    int32_t index = styleIndex(style);
    // Handled before the one-style check, so it may stand beside attributes of another style and
    // does not select editmask itself. The bit takes effect only if editmask is chosen by another
    // attribute.
    if (id == kColEditmaskUseformat) {
        int error = 0;
        int16_t value = rfParseBoolean(ctx, &error);
        if (error)
            return 1;
        p->options[index] =
            value ? p->options[index] | 0x04000000 : p->options[index] & ~0x04000000u;
        return 0;
    }
    // One style per clause: an attribute of another style than one already
    // read fails the clause, the IME modes too (reading them as a switch of
    // style would silently drop the attributes read before).
    if (p->given & ~style)
        return 1;
    // Once this is set, `given` holds exactly one style bit, since a second style was refused
    // above.
    p->given |= style;
    uint32_t& options = p->options[index];
    if (const RFAttrRow* option = rfColumnStyleOption(id)) {
        int error = 0;
        int16_t value = rfParseBoolean(ctx, &error);
        if (error)
            return 1;
        // Turning on validatecode also turns on 0x00800000, the edit codetable option. Turning it
        // off clears only its own bit.
        uint32_t bits = id == kColEditValidatecode ? option->mask | 0x00800000 : option->mask;
        options = value ? options | bits : options & ~option->mask;
        return 0;
    }
    if (const RFStyleCase* c = rfColumnStyleCase(id)) {
        int which = parseCase(ctx);
        if (which < 0)
            return 1;
        // Both bits are cleared first, so a later case attribute replaces an earlier one and "any"
        // leaves neither set.
        options &= ~(c->upper | c->lower);
        options |= which == 1 ? c->upper : which == 2 ? c->lower : 0;
        return 0;
    }
    if (rfColumnLimitStyle(id))
        return parseNumber(ctx, p->limit[index]);
    if (rfColumnImeStyle(id))
        return parseNumber(ctx, p->ime[index]);
    switch (id) {
    case kColEditFormat:
        // The format cell takes the type of the table column, which is looked up by id, so the
        // column id must come before this attribute in the clause.
        if (!record->id)
            return 1;
        return parseCell(ctx, p->edit.format, 38, columnType(ctx, record));
    case kColEditFocusrectangle: {
        // The field is signed while parseFlag works on unsigned words, hence the copy. After a
        // failed read the copy is unchanged and writing it back does no harm.
        uint16_t flag = static_cast<uint16_t>(p->edit.focusRectangle);
        int failed = parseFlag(ctx, flag, 1);
        p->edit.focusRectangle = static_cast<int16_t>(flag);
        return failed;
    }
    case kColCheckboxText:
        return parseText(ctx, p->checkbox.text);
    case kColCheckboxOn:
        return parseText(ctx, p->checkbox.on);
    case kColCheckboxOff:
        return parseText(ctx, p->checkbox.off);
    case kColCheckboxOther:
        // Marks the check box as having a third state. No row of kOptions sets this bit; it
        // follows from the other value being given.
        options |= 0x40000000;
        return parseText(ctx, p->checkbox.other);
    case kColDdrfName:
        return parseNameInto(ctx, p->ddrf.name);
    case kColDdrfDisplaycolumn:
        return parseNameInto(ctx, p->ddrf.displayColumn);
    case kColDdrfDatacolumn:
        return parseNameInto(ctx, p->ddrf.dataColumn);
    case kColDdrfPercentwidth:
        return parseNumber(ctx, p->ddrf.percentWidth);
    case kColDdrfLines: {
        int32_t value = 0;
        if (rfParseLong(ctx, &value) != 0)
            return 1;
        // A line count above RF_MAX_EDIT_LIMIT becomes 0, unlike the limit, which is cut to the
        // maximum.
        p->ddrf.lines = static_cast<int16_t>(value > RF_MAX_EDIT_LIMIT ? 0 : value);
        return 0;
    }
    case kColEditmaskMask:
        return parseCell(ctx, p->mask.mask, RF_KIND_STRING, 0);
    case kColEditmaskSpinrange:
        return parseText(ctx, p->mask.spinRange);
    case kColEditmaskFocusrectangle: {
        uint16_t flag = static_cast<uint16_t>(p->mask.focusRectangle);
        int failed = parseFlag(ctx, flag, 1);
        p->mask.focusRectangle = static_cast<int16_t>(flag);
        return failed;
    }
    case kColEditmaskSpinincr:
        if (parseNumber(ctx, p->mask.spinIncrement) != 0)
            return 1;
        // The increment is stored twice: in the block and, through the limit slot, in the record's
        // limit, where the maximum applies.
        p->limit[index] = p->mask.spinIncrement;
        return 0;
    case kColEditmaskDdcalTextcolor:
        return parseNumber(ctx, p->mask.colors[RF_CAL_TEXT]);
    case kColEditmaskDdcalTitletextcolor:
        return parseNumber(ctx, p->mask.colors[RF_CAL_TITLETEXT]);
    case kColEditmaskDdcalTrailingtextcolor:
        return parseNumber(ctx, p->mask.colors[RF_CAL_TRAILINGTEXT]);
    case kColEditmaskDdcalBackcolor:
        return parseNumber(ctx, p->mask.colors[RF_CAL_BACK]);
    case kColEditmaskDdcalTitlebackcolor:
        return parseNumber(ctx, p->mask.colors[RF_CAL_TITLEBACK]);
    case kColEditmaskDdcalAlignright:
        return parseFlag(ctx, p->mask.calendarFlags, 1);
    case kColInkeditFactoid:
        return parseText(ctx, p->inkEdit.factoid);
    case kColInkeditRecognitiontimer:
        return parseNumber(ctx, p->inkEdit.recognitionTimer);
    case kColInkeditInkmode:
        return parseNumber(ctx, p->inkEdit.inkMode);
    case kColInkeditZoomfactor:
        return parseNumber(ctx, p->inkEdit.zoomFactor);
    case kColInkeditFocusrectangle:
        return parseFlag(ctx, p->inkEdit.flags, RF_INKEDIT_FOCUSRECT);
    case kColInkeditEditbar:
        return parseFlag(ctx, p->inkEdit.flags, RF_INKEDIT_EDITBAR);
    case kColInkeditUsemouseforinput:
        return parseFlag(ctx, p->inkEdit.flags, RF_INKEDIT_USEMOUSE);
    case kColInkeditInsertastext:
        // Read, but the clause always inserts recognized ink as text.
        return parseFlag(ctx, p->inkEdit.flags, RF_INKEDIT_INSERTASTEXT);
    default:
        return 1;  // inkedit.codetable, .format, .password, .validatecode
    }
}

int rfColumnParseFinishStyle(RFParseContext* ctx, RFColumnRecord* record)
{
    RFColumnParse* p = record->parse;
    // A clause without any style attribute becomes an edit column with the edit defaults.
    // Otherwise `given` has a single bit, so the order of the candidates does not matter.
    uint32_t style = RF_STYLE_EDIT;
    for (uint32_t candidate : {RF_STYLE_RADIO, RF_STYLE_DDLB, RF_STYLE_CHECKBOX, RF_STYLE_DDRF,
             RF_STYLE_EDITMASK, RF_STYLE_INKEDIT}) {
        if (p->given & candidate) {
            style = candidate;
            break;
        }
    }
    int32_t index = styleIndex(style);
    // Checked before anything is moved, so on failure the values still belong to the reading state
    // and rfColumnParseEnd frees them. The third check box value is optional.
    if (style == RF_STYLE_CHECKBOX && (!p->checkbox.text || !p->checkbox.on || !p->checkbox.off))
        return 1;
    if (style == RF_STYLE_DDRF && (!p->ddrf.name || !p->ddrf.displayColumn || !p->ddrf.dataColumn))
        return 1;
    // Slots follow styleIndex and must match kBlockSizes, because the copy below takes its length
    // from there.
    void* parsed[kStyles] = {
        &p->edit, nullptr, &p->checkbox, nullptr, &p->ddrf, &p->mask, &p->inkEdit};
    if (kBlockSizes[index]) {
        void* block = allocZero(ctx, kBlockSizes[index]);
        if (!block)
            return 1;
        std::memcpy(block, parsed[index], kBlockSizes[index]);
        // The copy took over the strings and cells. Zeroing the source keeps rfColumnParseEnd from
        // freeing what the record now owns.
        std::memset(parsed[index], 0, kBlockSizes[index]);
        record->styleBlock = block;
    }
    // Set after the copy, so an insertastext value of no in the clause has no effect.
    if (style == RF_STYLE_INKEDIT)
        static_cast<RFInkEditBlock*>(record->styleBlock)->flags |= RF_INKEDIT_INSERTASTEXT;
    // Masking keeps the option bits from adding a second style bit to the word.
    record->style = style | (p->options[index] & ~RF_STYLE_MASK);
    // Capped before narrowing to 16 bits, so a large limit becomes RF_MAX_EDIT_LIMIT instead of
    // wrapping.
    record->limit = static_cast<int16_t>(
        p->limit[index] > RF_MAX_EDIT_LIMIT ? RF_MAX_EDIT_LIMIT : p->limit[index]);
    record->imeMode = static_cast<int16_t>(p->ime[index]);
    if (p->inkGiven) {
        record->ink = static_cast<RFInkBlock*>(allocZero(ctx, sizeof(RFInkBlock)));
        if (!record->ink)
            return 1;
        *record->ink = p->ink;
    }
    if (style == RF_STYLE_CHECKBOX) {
        RFCheckboxBlock* b = static_cast<RFCheckboxBlock*>(record->styleBlock);
        RFColumnDef* def = rfTableColumn(ctx->record->table, record->id);
        // Built from the record's block, since the parsed one has just been zeroed.
        WCHAR* table = rfCheckboxCodeTable(ctx, b->text, b->on, b->off, b->other);
        if (!table)
            return 1;
        if (def) {
            // The column definition owns its code table, so the old text is freed before the new
            // one replaces it. Without a definition the new text has no owner and is freed at
            // once.
            freeText(ctx, def->values);
            def->values = table;
        } else {
            memFree(ctx->record->context, table);
        }
    }
    return 0;
}

void rfColumnParseEnd(RFParseContext* ctx, RFColumnRecord* record)
{
    RFColumnParse* p = record->parse;
    // Makes the call harmless when reading never began or has already ended.
    if (!p)
        return;
    // The blocks are members of the state, so only their parts are freed here and the state goes
    // as a whole. All styles are visited, which also covers a clause that failed before a style
    // was chosen.
    freeBlockParts(ctx, RF_STYLE_EDIT, &p->edit);
    freeBlockParts(ctx, RF_STYLE_CHECKBOX, &p->checkbox);
    freeBlockParts(ctx, RF_STYLE_DDRF, &p->ddrf);
    freeBlockParts(ctx, RF_STYLE_EDITMASK, &p->mask);
    freeBlockParts(ctx, RF_STYLE_INKEDIT, &p->inkEdit);
    memFree(ctx->record->context, p);
    record->parse = nullptr;
}
