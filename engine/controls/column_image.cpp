// The column control in the compiled image: its 176-byte record, whose
// style block is stored by the style word, and the style and ink blocks.
// A column record is described by the layout of its style; a reader finds
// it from the stored style word (rfGobStoredLayout).

#include "engine/controls/column_image.h"

#include <cstddef>

#include "engine/controls/column_edit_styles.h"
#include "engine/controls/control_layouts.h"
#include "engine/model/html_link.h"

namespace {

// Maps a column record and its style and ink blocks between native structures and their stored
// form in the compiled image. The field tables tie a native member to a stored offset and a
// storage kind, the StoredLayout objects add sizes and field counts, and rfColumnLayout picks a
// layout from the style word. The column layouts share one field list and differ at two offsets:
// the style block at 116 and the ink block at 152. Changing a stored offset or size would misread
// images already written.
constexpr StoredKind kInt = StoredKind::Int;
constexpr StoredKind kExpr = StoredKind::Expr;
constexpr StoredKind kText = StoredKind::Text;
constexpr StoredKind kZero = StoredKind::ZeroOnWrite;

// Takes the array by reference, so the count comes from its type at compile time and a plain
// pointer does not compile. The layouts' field counts thus follow when a row is added to a table.
template <size_t N>
constexpr uint32_t countOf(const StoredField (&)[N])
{
    return static_cast<uint32_t>(N);
}

// The format takes bytes 0 to 3 and two 2-byte words follow at 4 and 6. The reserved word is
// carried too, so the 8 bytes have no gap.
const StoredField kEditFields[] = {
    VX_STORED_FIELD(RFEditBlock, format, 0, kExpr),
    VX_STORED_FIELD(RFEditBlock, focusRectangle, 4, kInt),
    VX_STORED_FIELD(RFEditBlock, reserved, 6, kInt),
};

// Four references of 4 bytes give the stored size, 4 * 4 = 16. Native pointers may be wider, which
// is why the layouts take the native size from sizeof and not from these offsets.
const StoredField kCheckboxFields[] = {
    VX_STORED_FIELD(RFCheckboxBlock, text, 0, kText),
    VX_STORED_FIELD(RFCheckboxBlock, on, 4, kText),
    VX_STORED_FIELD(RFCheckboxBlock, off, 8, kText),
    VX_STORED_FIELD(RFCheckboxBlock, other, 12, kText),
};

// The two run-time words of the drop-down service are not carried.
const StoredField kDdrfFields[] = {
    VX_STORED_FIELD(RFDdrfBlock, name, 0, kText),
    VX_STORED_FIELD(RFDdrfBlock, displayColumn, 4, kText),
    VX_STORED_FIELD(RFDdrfBlock, dataColumn, 8, kText),
    VX_STORED_FIELD(RFDdrfBlock, percentWidth, 12, kInt),
    VX_STORED_FIELD(RFDdrfBlock, lines, 14, kInt),
    VX_STORED_ARRAY(RFDdrfBlock, runtime, 16, kZero),
};

// The colours start at 12 and the next field at 32, which leaves 20 bytes: room for five 4-byte
// colours. A longer array would run into calendarFlags.
const StoredField kEditMaskFields[] = {
    VX_STORED_FIELD(RFEditMaskBlock, mask, 0, kExpr),
    VX_STORED_FIELD(RFEditMaskBlock, spinRange, 4, kText),
    VX_STORED_FIELD(RFEditMaskBlock, focusRectangle, 8, kInt),
    VX_STORED_FIELD(RFEditMaskBlock, spinIncrement, 10, kInt),
    VX_STORED_ARRAY(RFEditMaskBlock, colors, 12, kInt),
    VX_STORED_FIELD(RFEditMaskBlock, calendarFlags, 32, kInt),
    VX_STORED_FIELD(RFEditMaskBlock, reserved, 34, kInt),
};

// These are the settings of the edit field. The pen's own settings are a separate block,
// kInkFields, which the column record refers to at 152.
const StoredField kInkEditFields[] = {
    VX_STORED_FIELD(RFInkEditBlock, factoid, 0, kText),
    VX_STORED_FIELD(RFInkEditBlock, recognitionTimer, 4, kInt),
    VX_STORED_FIELD(RFInkEditBlock, inkMode, 8, kInt),
    VX_STORED_FIELD(RFInkEditBlock, reserved, 10, kInt),
    VX_STORED_FIELD(RFInkEditBlock, zoomFactor, 12, kInt),
    VX_STORED_FIELD(RFInkEditBlock, flags, 14, kInt),
};

// Three 4-byte values fill bytes 0 to 11 and four 2-byte words fill 12 to 19, which gives the
// stored size of 20.
const StoredField kInkFields[] = {
    VX_STORED_FIELD(RFInkBlock, color, 0, kInt),
    VX_STORED_FIELD(RFInkBlock, height, 4, kInt),
    VX_STORED_FIELD(RFInkBlock, width, 8, kInt),
    VX_STORED_FIELD(RFInkBlock, penTip, 12, kInt),
    VX_STORED_FIELD(RFInkBlock, transparency, 14, kInt),
    VX_STORED_FIELD(RFInkBlock, rasterOperation, 16, kInt),
    VX_STORED_FIELD(RFInkBlock, flags, 18, kInt),
};

// Every field of the record but the style block (116) and the ink block (152).
#define COLUMN_FIELDS                                                                              \
    VX_STORED_BLOCK(RFColumnRecord, head.next, 0, kRFControlLayout),                               \
        VX_STORED_LINK(RFColumnRecord, head.previous, 4, kRFControlLayout),                        \
        VX_STORED_FIELD(RFColumnRecord, head.name, 8, kText),                                      \
        VX_STORED_FIELD(RFColumnRecord, head.visible, 12, kExpr),                                  \
        VX_STORED_FIELD(RFColumnRecord, head.band, 16, kZero),                                     \
        VX_STORED_FIELD(RFColumnRecord, head.tag, 20, kExpr),                                      \
        VX_STORED_FIELD(RFColumnRecord, head.pointer, 24, kExpr),                                  \
        VX_STORED_FIELD(RFColumnRecord, head.state, 28, kZero),                                    \
        VX_STORED_FIELD(RFColumnRecord, head.type, 32, kInt),                                      \
        VX_STORED_FIELD(RFColumnRecord, head.flags, 34, kInt),                                     \
        VX_STORED_BLOCK(RFColumnRecord, font, 36, kRFFontBlockLayout),                             \
        VX_STORED_FIELD(RFColumnRecord, background.mode, 40, kExpr),                               \
        VX_STORED_FIELD(RFColumnRecord, background.color, 44, kExpr),                              \
        VX_STORED_FIELD(RFColumnRecord, color, 48, kExpr),                                         \
        VX_STORED_FIELD(RFColumnRecord, x, 52, kExpr),                                             \
        VX_STORED_FIELD(RFColumnRecord, y, 56, kExpr),                                             \
        VX_STORED_FIELD(RFColumnRecord, height, 60, kExpr),                                        \
        VX_STORED_FIELD(RFColumnRecord, width, 64, kExpr),                                         \
        VX_STORED_FIELD(RFColumnRecord, alignment, 68, kExpr),                                     \
        VX_STORED_FIELD(RFColumnRecord, border, 72, kExpr),                                        \
        VX_STORED_FIELD(RFColumnRecord, format, 76, kExpr),                                        \
        VX_STORED_FIELD(RFColumnRecord, protect, 80, kExpr),                                       \
        VX_STORED_FIELD(RFColumnRecord, rowInDetail, 84, kInt),                                    \
        VX_STORED_FIELD(RFColumnRecord, id, 88, kInt),                                             \
        VX_STORED_FIELD(RFColumnRecord, tabOrder, 90, kInt),                                       \
        VX_STORED_FIELD(RFColumnRecord, style, 92, kInt),                                          \
        VX_STORED_BLOCK(RFColumnRecord, link, 96, kRFHtmlLinkLayout),                              \
        VX_STORED_FIELD(RFColumnRecord, valueIsHtml, 100, kExpr),                                  \
        VX_STORED_FIELD(RFColumnRecord, appendedHtml, 104, kExpr),                                 \
        VX_STORED_FIELD(RFColumnRecord, reserved, 108, kInt),                                      \
        VX_STORED_FIELD(RFColumnRecord, editName, 112, kText),                                     \
        VX_STORED_FIELD(RFColumnRecord, limit, 120, kInt),                                         \
        VX_STORED_FIELD(RFColumnRecord, entry, 122, kInt),                                         \
        VX_STORED_FIELD(RFColumnRecord, imeMode, 124, kInt),                                       \
        VX_STORED_FIELD(RFColumnRecord, reserved2, 126, kInt),                                     \
        VX_STORED_FIELD(RFColumnRecord, accelerator, 130, kInt),                                   \
        VX_STORED_FIELD(RFColumnRecord, reserved3, 132, kInt),                                     \
        VX_STORED_FIELD(RFColumnRecord, columnFlags, 136, kInt),                                   \
        VX_STORED_FIELD(RFColumnRecord, reserved4, 138, kInt),                                     \
        VX_STORED_FIELD(RFColumnRecord, accessibleName, 140, kExpr),                               \
        VX_STORED_FIELD(RFColumnRecord, accessibleDescription, 144, kExpr),                        \
        VX_STORED_FIELD(RFColumnRecord, accessibleRole, 148, kInt), storedZero(156, 20)

// A style without a block, or a column whose block is not stored: the block
// and the ink block read back null.
const StoredField kPlainFields[] = {
    COLUMN_FIELDS,
    VX_STORED_FIELD(RFColumnRecord, styleBlock, 116, kZero),
    VX_STORED_FIELD(RFColumnRecord, ink, 152, kZero),
};

// Makes the field table of a style with a block: the shared fields, the block at 116 under the
// given layout, and zero at 152, since these styles keep no ink block. The macro stops at the
// closing brace, so a use supplies the semicolon.
#define STYLE_FIELDS(name, layout)                                                                 \
    const StoredField name[] = {                                                                   \
        COLUMN_FIELDS,                                                                             \
        VX_STORED_BLOCK(RFColumnRecord, styleBlock, 116, layout),                                  \
        VX_STORED_FIELD(RFColumnRecord, ink, 152, kZero),                                          \
    }

STYLE_FIELDS(kEditColumnFields, kRFEditBlockLayout);
STYLE_FIELDS(kCheckboxColumnFields, kRFCheckboxBlockLayout);
STYLE_FIELDS(kDdrfColumnFields, kRFDdrfBlockLayout);
STYLE_FIELDS(kEditMaskColumnFields, kRFEditMaskBlockLayout);

// Only an ink edit column keeps its ink block.
const StoredField kInkEditColumnFields[] = {
    COLUMN_FIELDS,
    VX_STORED_BLOCK(RFColumnRecord, styleBlock, 116, kRFInkEditBlockLayout),
    VX_STORED_BLOCK(RFColumnRecord, ink, 152, kRFInkBlockLayout),
};

// Spin and drop-down calendar exclude each other: the spin is kept.
bool editMaskAfterRead(void* native, void*)
{
    // This hook is set on the edit mask layout alone, so the untyped pointer is a column record of
    // that style.
    auto* c = static_cast<RFColumnRecord*>(native);
    // With both bits set, 0x22000000 becomes 0x20000000. A word with one of the two, or neither,
    // is left as it was.
    if (c->style & 0x20000000)
        c->style &= ~0x02000000u;
    return true;
}

// The zero filler ends the record: it starts at 156 and is 20 bytes long, 156 + 20 = 176. The
// column layouts share this size whatever the style, because the style block lies outside the
// record.
constexpr uint32_t kColumnSize = 176;

}  // namespace

// The block layouts stand outside the unnamed namespace because column_image.h declares them for
// other files. That extern declaration also gives these const objects external linkage, so the
// header must stay included here.
const StoredLayout kRFEditBlockLayout = {
    "edit style", 8, sizeof(RFEditBlock), kEditFields, countOf(kEditFields)};
const StoredLayout kRFCheckboxBlockLayout = {
    "check box style", 16, sizeof(RFCheckboxBlock), kCheckboxFields, countOf(kCheckboxFields)};
// The 20 bytes include the two run-time words, written as zero at 16 to 19.
const StoredLayout kRFDdrfBlockLayout = {
    "drop-down report style", 20, sizeof(RFDdrfBlock), kDdrfFields, countOf(kDdrfFields)};
const StoredLayout kRFEditMaskBlockLayout = {
    "edit mask style", 36, sizeof(RFEditMaskBlock), kEditMaskFields, countOf(kEditMaskFields)};
const StoredLayout kRFInkEditBlockLayout = {
    "ink edit style", 16, sizeof(RFInkEditBlock), kInkEditFields, countOf(kInkEditFields)};
const StoredLayout kRFInkBlockLayout = {
    "ink", 20, sizeof(RFInkBlock), kInkFields, countOf(kInkFields)};

// The fallback for a style without a block, and the one column layout that other files can name
// directly; the ones below are reached through rfColumnLayout.
const StoredLayout kRFColumnLayout = {
    "column control", kColumnSize, sizeof(RFColumnRecord), kPlainFields, countOf(kPlainFields)};

namespace {

const StoredLayout kEditColumn = {"column control, edit", kColumnSize, sizeof(RFColumnRecord),
    kEditColumnFields, countOf(kEditColumnFields)};
const StoredLayout kCheckboxColumn = {"column control, check box", kColumnSize,
    sizeof(RFColumnRecord), kCheckboxColumnFields, countOf(kCheckboxColumnFields)};
const StoredLayout kDdrfColumn = {"column control, drop-down report", kColumnSize,
    sizeof(RFColumnRecord), kDdrfColumnFields, countOf(kDdrfColumnFields)};
// The one column layout with a step after reading, which settles a style word that has both the
// spin and the calendar bit.
const StoredLayout kEditMaskColumn = {.name = "column control, edit mask",
    .storedSize = kColumnSize,
    .nativeSize = sizeof(RFColumnRecord),
    .fields = kEditMaskColumnFields,
    .fieldCount = countOf(kEditMaskColumnFields),
    .afterRead = editMaskAfterRead};
// A column of this style can bring back two blocks, one from 116 and one from 152.
const StoredLayout kInkEditColumn = {"column control, ink edit", kColumnSize,
    sizeof(RFColumnRecord), kInkEditColumnFields, countOf(kInkEditColumnFields)};

}  // namespace

// Reduces the style word to its edit style bit first, so option bits do not affect the choice.
// Writing and reading must agree on the style: a check box column read as an edit column would
// have its 16-byte block taken for an 8-byte one.
const StoredLayout& rfColumnLayout(uint32_t style)
{
    switch (rfColumnStyleBit(style)) {
    case RF_STYLE_EDIT:
        return kEditColumn;
    case RF_STYLE_CHECKBOX:
        return kCheckboxColumn;
    case RF_STYLE_DDRF:
        return kDdrfColumn;
    case RF_STYLE_EDITMASK:
        return kEditMaskColumn;
    case RF_STYLE_INKEDIT:
        return kInkEditColumn;
    default:
        // Takes in the drop-down list and radio button styles, which have no case above, and a
        // word without an edit style. A style that gains a block needs a layout and a case here,
        // or its block is written as zero.
        return kRFColumnLayout;
    }
}
