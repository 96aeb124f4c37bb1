/*
 * Maps the control records between native memory and a stored image with fixed offsets. Each table
 * names a record's members with their place and kind in the image, and a StoredLayout joins a
 * table to its sizes and to a check that runs after reading. A band's list goes through
 * kRFControlLayout, which has no fields itself and picks the real layout by variant: rfGobLayoutOf
 * from a native record, rfGobStoredLayout from stored bytes. Both use rfGobLayout, except that a
 * column's layout depends on its style. As a control's next link is again a block of
 * kRFControlLayout, one control leads to the following one.
 */
#include "engine/controls/control_layouts.h"

#include <cstddef>

#include "engine/base/value_cell.h"
#include "engine/controls/bitmap_gob.h"
#include "engine/controls/button_gob.h"
#include "engine/controls/column_image.h"
#include "engine/controls/compute_gob.h"
#include "engine/controls/crosstab_gob.h"
#include "engine/controls/graph_gob.h"
#include "engine/controls/group_box_gob.h"
#include "engine/controls/ink_picture_gob.h"
#include "engine/controls/line_gob.h"
#include "engine/controls/nested_report_gob.h"
#include "engine/controls/ole_gob.h"
#include "engine/controls/shape_gob.h"
#include "engine/controls/table_blob_gob.h"
#include "engine/controls/text_gob.h"
#include "engine/expr/expr_blocks.h"

namespace {

// Short names that keep the tables readable. Fields holding value cells are kExpr and plain
// numbers are kInt.
constexpr StoredKind kInt = StoredKind::Int;
constexpr StoredKind kExpr = StoredKind::Expr;
constexpr StoredKind kText = StoredKind::Text;
// Used for handles, caches and other run-time pointers: they are written as zero whatever the
// record holds, because an address or handle means nothing to a later reader.
constexpr StoredKind kZero = StoredKind::ZeroOnWrite;

// The next control of the band's list holds the rest of the list; the
// previous control is a link back into the structure.  The band is not
// stored: the band that holds the list sets it when it is read.
#define HEADER(Record)                                                                             \
    VX_STORED_BLOCK(Record, head.next, 0, kRFControlLayout),                                       \
        VX_STORED_LINK(Record, head.previous, 4, kRFControlLayout),                                \
        VX_STORED_FIELD(Record, head.name, 8, kText),                                              \
        VX_STORED_FIELD(Record, head.visible, 12, kExpr),                                          \
        VX_STORED_FIELD(Record, head.band, 16, kZero),                                             \
        VX_STORED_FIELD(Record, head.tag, 20, kExpr),                                              \
        VX_STORED_FIELD(Record, head.pointer, 24, kExpr),                                          \
        VX_STORED_FIELD(Record, head.state, 28, kZero),                                            \
        VX_STORED_FIELD(Record, head.type, 32, kInt),                                              \
        VX_STORED_FIELD(Record, head.flags, 34, kInt)

// A font block held by several controls is marked shared, so that none of
// them frees it.
bool fontAfterRead(void* native, void* reader)
{
    // Runs on the font block itself, not on the control that refers to it, so the cast is to
    // RFFontBlock.
    auto* font = static_cast<RFFontBlock*>(native);
    // The number of references found in the image decides, and it replaces the value just read
    // from the field. A block used by three controls has refs 3 and gets shared 1; a block with a
    // single user gets 0 and can be freed by that user.
    font->shared = static_cast<const RFImageReading*>(reader)->refs > 1 ? 1 : 0;
    return rfImageCellsOnly(kRFFontBlockLayout, native);
}

// Every attribute of a control record or link block read is a cell.
bool gobAfterRead(void* native, void*)
{
    // The type has been read by now, so the record itself tells which table to check against. A
    // type without a layout makes the read fail.
    const StoredLayout* layout = rfGobLayoutOf(static_cast<RFObjectRecord*>(native));
    return layout && rfImageCellsOnly(*layout, native);
}

// The cells fill the first 48 bytes, which is twelve words of four bytes. The realized font is
// zero in an image, while realizeAgain is carried as a number.
const StoredField kFontFields[] = {
    VX_STORED_ARRAY(RFFontBlock, cells, 0, kExpr),
    VX_STORED_FIELD(RFFontBlock, realized, 48, kZero),
    VX_STORED_FIELD(RFFontBlock, realizeAgain, 52, kInt),
    VX_STORED_FIELD(RFFontBlock, shared, 54, kInt),
    VX_STORED_FIELD(RFFontBlock, averageWidthRatio, 56, kInt),
};

// The offsets are those of the image, not of the native struct, so members may move in the struct
// but the numbers here must stay. The common header ends at 36, after the two bytes of flags at
// 34, and so the control's own fields start there. Font and link are blocks of their own that the
// record only refers to.
const StoredField kTextFields[] = {
    HEADER(RFTextRecord),
    VX_STORED_BLOCK(RFTextRecord, font, 36, kRFFontBlockLayout),
    VX_STORED_FIELD(RFTextRecord, background.mode, 40, kExpr),
    VX_STORED_FIELD(RFTextRecord, background.color, 44, kExpr),
    VX_STORED_FIELD(RFTextRecord, color, 48, kExpr),
    VX_STORED_FIELD(RFTextRecord, alignment, 52, kExpr),
    VX_STORED_FIELD(RFTextRecord, border, 56, kExpr),
    VX_STORED_FIELD(RFTextRecord, x, 60, kExpr),
    VX_STORED_FIELD(RFTextRecord, y, 64, kExpr),
    VX_STORED_FIELD(RFTextRecord, height, 68, kExpr),
    VX_STORED_FIELD(RFTextRecord, width, 72, kExpr),
    VX_STORED_FIELD(RFTextRecord, text, 76, kExpr),
    VX_STORED_BLOCK(RFTextRecord, link, 80, kRFHtmlLinkLayout),
    VX_STORED_FIELD(RFTextRecord, valueIsHtml, 84, kExpr),
    VX_STORED_FIELD(RFTextRecord, appendedHtml, 88, kExpr),
    VX_STORED_FIELD(RFTextRecord, accessibleName, 92, kExpr),
    VX_STORED_FIELD(RFTextRecord, accessibleDescription, 96, kExpr),
    VX_STORED_FIELD(RFTextRecord, accessibleRole, 100, kInt),
};

// Holds many of the text control's attributes at other places, for example x at 52 instead of 60,
// so the two tables cannot be merged. The fields from 100 to 110 lie two bytes apart, and the
// reserved ones are carried as numbers so that a value read is written out again.
const StoredField kComputeFields[] = {
    HEADER(RFComputeRecord),
    VX_STORED_BLOCK(RFComputeRecord, font, 36, kRFFontBlockLayout),
    VX_STORED_FIELD(RFComputeRecord, background.mode, 40, kExpr),
    VX_STORED_FIELD(RFComputeRecord, background.color, 44, kExpr),
    VX_STORED_FIELD(RFComputeRecord, color, 48, kExpr),
    VX_STORED_FIELD(RFComputeRecord, x, 52, kExpr),
    VX_STORED_FIELD(RFComputeRecord, y, 56, kExpr),
    VX_STORED_FIELD(RFComputeRecord, height, 60, kExpr),
    VX_STORED_FIELD(RFComputeRecord, width, 64, kExpr),
    VX_STORED_FIELD(RFComputeRecord, format, 68, kExpr),
    VX_STORED_FIELD(RFComputeRecord, expression, 72, kExpr),
    VX_STORED_FIELD(RFComputeRecord, alignment, 76, kExpr),
    VX_STORED_FIELD(RFComputeRecord, border, 80, kExpr),
    VX_STORED_BLOCK(RFComputeRecord, link, 84, kRFHtmlLinkLayout),
    VX_STORED_FIELD(RFComputeRecord, valueIsHtml, 88, kExpr),
    VX_STORED_FIELD(RFComputeRecord, appendedHtml, 92, kExpr),
    VX_STORED_FIELD(RFComputeRecord, reserved, 96, kInt),
    VX_STORED_FIELD(RFComputeRecord, serial, 100, kInt),
    VX_STORED_FIELD(RFComputeRecord, crosstabRepeat, 102, kInt),
    VX_STORED_FIELD(RFComputeRecord, lineRemove, 104, kInt),
    VX_STORED_FIELD(RFComputeRecord, reserved2, 106, kInt),
    VX_STORED_FIELD(RFComputeRecord, multiLine, 108, kInt),
    VX_STORED_FIELD(RFComputeRecord, reserved3, 110, kInt),
    VX_STORED_FIELD(RFComputeRecord, accessibleName, 112, kExpr),
    VX_STORED_FIELD(RFComputeRecord, accessibleDescription, 116, kExpr),
    VX_STORED_FIELD(RFComputeRecord, accessibleRole, 120, kInt),
};

// This control stores no position or size. crosstabOnly and mark take a single byte each, at 60
// and 61, followed by the reserved field at 62; widening one of them would run into its neighbour.
const StoredField kCrosstabFields[] = {
    HEADER(RFCrosstabRecord),
    VX_STORED_FIELD(RFCrosstabRecord, columns, 36, kExpr),
    VX_STORED_FIELD(RFCrosstabRecord, rows, 40, kExpr),
    VX_STORED_FIELD(RFCrosstabRecord, values, 44, kExpr),
    VX_STORED_FIELD(RFCrosstabRecord, sourceNames, 48, kText),
    VX_STORED_FIELD(RFCrosstabRecord, aggregatesBefore, 52, kInt),
    VX_STORED_FIELD(RFCrosstabRecord, aggregatesAfter, 56, kInt),
    VX_STORED_FIELD(RFCrosstabRecord, crosstabOnly, 60, kInt),
    VX_STORED_FIELD(RFCrosstabRecord, mark, 61, kInt),
    VX_STORED_FIELD(RFCrosstabRecord, reserved, 62, kInt),
    VX_STORED_FIELD(RFCrosstabRecord, accessibleName, 64, kExpr),
    VX_STORED_FIELD(RFCrosstabRecord, accessibleDescription, 68, kExpr),
    VX_STORED_FIELD(RFCrosstabRecord, accessibleRole, 72, kInt),
};

// The pen, brush and background blocks lie inside the record; the realized
// pen and brush are made again by painting.
#define PEN(Record, at)                                                                            \
    VX_STORED_FIELD(Record, pen.style, at, kExpr),                                                 \
        VX_STORED_FIELD(Record, pen.width, at + 4, kExpr),                                         \
        VX_STORED_FIELD(Record, pen.color, at + 8, kExpr),                                         \
        VX_STORED_FIELD(Record, pen.realized, at + 12, kZero),                                     \
        VX_STORED_FIELD(Record, pen.changed, at + 16, kInt),                                       \
        VX_STORED_FIELD(Record, pen.reserved, at + 18, kInt)
// Takes eight bytes: with at = 36 the mode lies at 36 and the color at 40, and the next free place
// is 44.
#define BACKGROUND(Record, at)                                                                     \
    VX_STORED_FIELD(Record, background.mode, at, kExpr),                                           \
        VX_STORED_FIELD(Record, background.color, at + 4, kExpr)

// A macro, because the entries have to be spliced into two tables and an array cannot be an
// initializer for part of another. The pen placed at 36 takes 20 bytes, up to 55, so the brush
// begins at 56; its realized handle at 64 is not carried.
#define SHAPE_FIELDS                                                                               \
    HEADER(RFShapeRecord), PEN(RFShapeRecord, 36),                                                 \
        VX_STORED_FIELD(RFShapeRecord, brush.hatch, 56, kExpr),                                    \
        VX_STORED_FIELD(RFShapeRecord, brush.color, 60, kExpr),                                    \
        VX_STORED_FIELD(RFShapeRecord, brush.realized, 64, kZero),                                 \
        VX_STORED_FIELD(RFShapeRecord, brush.changed, 68, kInt), BACKGROUND(RFShapeRecord, 72),    \
        VX_STORED_FIELD(RFShapeRecord, x, 80, kExpr),                                              \
        VX_STORED_FIELD(RFShapeRecord, y, 84, kExpr),                                              \
        VX_STORED_FIELD(RFShapeRecord, height, 88, kExpr),                                         \
        VX_STORED_FIELD(RFShapeRecord, width, 92, kExpr)

// Serves both rectangles and ellipses. The last field, width at 92, ends at 96, which is the
// stored size given in kRFShapeLayout.
const StoredField kShapeFields[] = {SHAPE_FIELDS};
// The two extra cells follow the plain shape at 96 and 100. The native record is the same for
// every shape, but only this table carries them, so they are neither stored nor checked for a
// rectangle or an ellipse.
const StoredField kRoundShapeFields[] = {
    SHAPE_FIELDS,
    VX_STORED_FIELD(RFShapeRecord, ellipseHeight, 96, kExpr),
    VX_STORED_FIELD(RFShapeRecord, ellipseWidth, 100, kExpr),
};

// Background comes before pen here, the reverse of the shapes. The pen at 44 takes the bytes up to
// 63, which puts the first end point at 64. A line has two end points in place of x, y, height and
// width.
const StoredField kLineFields[] = {
    HEADER(RFLineRecord),
    BACKGROUND(RFLineRecord, 36),
    PEN(RFLineRecord, 44),
    VX_STORED_FIELD(RFLineRecord, x1, 64, kExpr),
    VX_STORED_FIELD(RFLineRecord, y1, 68, kExpr),
    VX_STORED_FIELD(RFLineRecord, x2, 72, kExpr),
    VX_STORED_FIELD(RFLineRecord, y2, 76, kExpr),
};

// From border at 56 to text at 76 the places are the same as in the text control. There is no link
// block, so the accessible fields already start at 80, and the word at 52, where a text control
// has its alignment, is carried as a plain number.
const StoredField kGroupBoxFields[] = {
    HEADER(RFGroupBoxRecord),
    VX_STORED_BLOCK(RFGroupBoxRecord, font, 36, kRFFontBlockLayout),
    BACKGROUND(RFGroupBoxRecord, 40),
    VX_STORED_FIELD(RFGroupBoxRecord, color, 48, kExpr),
    VX_STORED_FIELD(RFGroupBoxRecord, reserved, 52, kInt),
    VX_STORED_FIELD(RFGroupBoxRecord, border, 56, kExpr),
    VX_STORED_FIELD(RFGroupBoxRecord, x, 60, kExpr),
    VX_STORED_FIELD(RFGroupBoxRecord, y, 64, kExpr),
    VX_STORED_FIELD(RFGroupBoxRecord, height, 68, kExpr),
    VX_STORED_FIELD(RFGroupBoxRecord, width, 72, kExpr),
    VX_STORED_FIELD(RFGroupBoxRecord, text, 76, kExpr),
    VX_STORED_FIELD(RFGroupBoxRecord, accessibleName, 80, kExpr),
    VX_STORED_FIELD(RFGroupBoxRecord, accessibleDescription, 84, kExpr),
    VX_STORED_FIELD(RFGroupBoxRecord, accessibleRole, 88, kInt),
};

// The loaded picture is the painter's: an image holds none.
const StoredField kBitmapFields[] = {
    HEADER(RFBitmapRecord),
    VX_STORED_FIELD(RFBitmapRecord, filename, 36, kExpr),
    VX_STORED_FIELD(RFBitmapRecord, x, 40, kExpr),
    VX_STORED_FIELD(RFBitmapRecord, y, 44, kExpr),
    VX_STORED_FIELD(RFBitmapRecord, height, 48, kExpr),
    VX_STORED_FIELD(RFBitmapRecord, width, 52, kExpr),
    VX_STORED_FIELD(RFBitmapRecord, stretch, 56, kExpr),
    VX_STORED_FIELD(RFBitmapRecord, invert, 60, kExpr),
    VX_STORED_FIELD(RFBitmapRecord, border, 64, kExpr),
    VX_STORED_FIELD(RFBitmapRecord, transparentColor, 68, kExpr),
    VX_STORED_FIELD(RFBitmapRecord, rotation, 72, kExpr),
    VX_STORED_FIELD(RFBitmapRecord, page, 76, kExpr),
    VX_STORED_FIELD(RFBitmapRecord, loadedPicture, 80, kZero),
    VX_STORED_BLOCK(RFBitmapRecord, link, 84, kRFHtmlLinkLayout),
    VX_STORED_FIELD(RFBitmapRecord, appendedHtml, 88, kExpr),
    VX_STORED_FIELD(RFBitmapRecord, accessibleName, 92, kExpr),
    VX_STORED_FIELD(RFBitmapRecord, accessibleDescription, 96, kExpr),
    VX_STORED_FIELD(RFBitmapRecord, accessibleRole, 100, kInt),
};

// The run from transparentColor to loadedPicture has the order of the picture control, 24 bytes
// further on: 92 to 104 here against 68 to 80 there. The loaded picture is likewise written as
// zero. No entry covers the word at 112, so no member is filled from it.
const StoredField kButtonFields[] = {
    HEADER(RFButtonRecord),
    VX_STORED_BLOCK(RFButtonRecord, font, 36, kRFFontBlockLayout),
    BACKGROUND(RFButtonRecord, 40),
    VX_STORED_FIELD(RFButtonRecord, color, 48, kExpr),
    VX_STORED_FIELD(RFButtonRecord, action, 52, kExpr),
    VX_STORED_FIELD(RFButtonRecord, border, 56, kExpr),
    VX_STORED_FIELD(RFButtonRecord, vTextAlign, 60, kExpr),
    VX_STORED_FIELD(RFButtonRecord, hTextAlign, 64, kExpr),
    VX_STORED_FIELD(RFButtonRecord, filename, 68, kExpr),
    VX_STORED_FIELD(RFButtonRecord, x, 72, kExpr),
    VX_STORED_FIELD(RFButtonRecord, y, 76, kExpr),
    VX_STORED_FIELD(RFButtonRecord, height, 80, kExpr),
    VX_STORED_FIELD(RFButtonRecord, width, 84, kExpr),
    VX_STORED_FIELD(RFButtonRecord, text, 88, kExpr),
    VX_STORED_FIELD(RFButtonRecord, transparentColor, 92, kExpr),
    VX_STORED_FIELD(RFButtonRecord, rotation, 96, kExpr),
    VX_STORED_FIELD(RFButtonRecord, page, 100, kExpr),
    VX_STORED_FIELD(RFButtonRecord, loadedPicture, 104, kZero),
    VX_STORED_FIELD(RFButtonRecord, buttonFlags, 108, kInt),
    VX_STORED_FIELD(RFButtonRecord, accessibleName, 116, kExpr),
    VX_STORED_FIELD(RFButtonRecord, accessibleDescription, 120, kExpr),
    VX_STORED_FIELD(RFButtonRecord, accessibleRole, 124, kInt),
};

// Table and key clause are plain text, while the template, class and client name are cells. The
// table ends with the role at 88 although the image of this control is 116 bytes long; see the
// layout below.
const StoredField kTableBlobFields[] = {
    HEADER(RFTableBlobRecord),
    VX_STORED_FIELD(RFTableBlobRecord, x, 36, kExpr),
    VX_STORED_FIELD(RFTableBlobRecord, y, 40, kExpr),
    VX_STORED_FIELD(RFTableBlobRecord, height, 44, kExpr),
    VX_STORED_FIELD(RFTableBlobRecord, width, 48, kExpr),
    VX_STORED_FIELD(RFTableBlobRecord, table, 52, kText),
    VX_STORED_FIELD(RFTableBlobRecord, keyClause, 56, kText),
    VX_STORED_FIELD(RFTableBlobRecord, templateFile, 60, kExpr),
    VX_STORED_FIELD(RFTableBlobRecord, oleClass, 64, kExpr),
    VX_STORED_FIELD(RFTableBlobRecord, clientName, 68, kExpr),
    VX_STORED_FIELD(RFTableBlobRecord, border, 72, kExpr),
    VX_STORED_FIELD(RFTableBlobRecord, id, 76, kInt),
    VX_STORED_FIELD(RFTableBlobRecord, accessibleName, 80, kExpr),
    VX_STORED_FIELD(RFTableBlobRecord, accessibleDescription, 84, kExpr),
    VX_STORED_FIELD(RFTableBlobRecord, accessibleRole, 88, kInt),
};

// The hosting layer's objects, their information and the data taken from
// an image are the run time's; the record's pointer to itself is set again
// when it is read.
const StoredField kOleFields[] = {
    HEADER(RFOleRecord),
    VX_STORED_FIELD(RFOleRecord, x, 36, kExpr),
    VX_STORED_FIELD(RFOleRecord, y, 40, kExpr),
    VX_STORED_FIELD(RFOleRecord, height, 44, kExpr),
    VX_STORED_FIELD(RFOleRecord, width, 48, kExpr),
    VX_STORED_FIELD(RFOleRecord, border, 52, kExpr),
    VX_STORED_FIELD(RFOleRecord, groupBy, 56, kExpr),
    VX_STORED_FIELD(RFOleRecord, target, 60, kExpr),
    VX_STORED_FIELD(RFOleRecord, storedData, 64, kZero),
    VX_STORED_FIELD(RFOleRecord, self, 68, kZero),
    VX_STORED_FIELD(RFOleRecord, report, 72, kZero),
    VX_STORED_FIELD(RFOleRecord, activation, 76, kInt),
    VX_STORED_FIELD(RFOleRecord, displayType, 80, kInt),
    VX_STORED_FIELD(RFOleRecord, contentsAllowed, 84, kInt),
    VX_STORED_FIELD(RFOleRecord, linkUpdateOptions, 88, kInt),
    VX_STORED_FIELD(RFOleRecord, binaryIndex, 92, kInt),
    VX_STORED_FIELD(RFOleRecord, firstAggregate, 96, kInt),
    VX_STORED_FIELD(RFOleRecord, endAggregate, 100, kInt),
    VX_STORED_FIELD(RFOleRecord, objectCount, 104, kZero),
    VX_STORED_FIELD(RFOleRecord, objects, 108, kZero),
    VX_STORED_FIELD(RFOleRecord, range, 112, kInt),
    VX_STORED_FIELD(RFOleRecord, oleFlags, 114, kInt),
    VX_STORED_FIELD(RFOleRecord, clientName, 116, kText),
    VX_STORED_FIELD(RFOleRecord, info, 120, kZero),
    VX_STORED_FIELD(RFOleRecord, type, 124, kInt),
    VX_STORED_FIELD(RFOleRecord, accessibleName, 128, kExpr),
    VX_STORED_FIELD(RFOleRecord, accessibleDescription, 132, kExpr),
    VX_STORED_FIELD(RFOleRecord, accessibleRole, 136, kInt),
};

// The second pointer word holds the header's pointer cell again; the
// template cell sits in the reserved words after the accessible role.
const StoredField kInkPicFields[] = {
    HEADER(RFInkPicRecord),
    VX_STORED_FIELD(RFInkPicRecord, x, 36, kExpr),
    VX_STORED_FIELD(RFInkPicRecord, y, 40, kExpr),
    VX_STORED_FIELD(RFInkPicRecord, height, 44, kExpr),
    VX_STORED_FIELD(RFInkPicRecord, width, 48, kExpr),
    VX_STORED_FIELD(RFInkPicRecord, table, 52, kText),
    VX_STORED_FIELD(RFInkPicRecord, keyClause, 56, kText),
    VX_STORED_FIELD(RFInkPicRecord, backImage, 60, kExpr),
    VX_STORED_FIELD(RFInkPicRecord, border, 64, kExpr),
    VX_STORED_FIELD(RFInkPicRecord, id, 68, kInt),
    storedZero(70, 2),
    VX_STORED_FIELD(RFInkPicRecord, autoErase, 72, kInt),
    VX_STORED_FIELD(RFInkPicRecord, backColor, 76, kInt),
    VX_STORED_FIELD(RFInkPicRecord, collectionMode, 80, kInt),
    VX_STORED_FIELD(RFInkPicRecord, editMode, 82, kInt),
    VX_STORED_FIELD(RFInkPicRecord, dynamicRendering, 84, kInt),
    VX_STORED_FIELD(RFInkPicRecord, enabled, 88, kInt),
    VX_STORED_FIELD(RFInkPicRecord, eraserWidth, 92, kInt),
    VX_STORED_FIELD(RFInkPicRecord, highContrastInk, 96, kInt),
    VX_STORED_FIELD(RFInkPicRecord, inkEnabled, 100, kInt),
    VX_STORED_FIELD(RFInkPicRecord, marginX, 104, kInt),
    VX_STORED_FIELD(RFInkPicRecord, marginY, 108, kInt),
    VX_STORED_FIELD(RFInkPicRecord, pointer, 112, kExpr),
    VX_STORED_FIELD(RFInkPicRecord, eraserMode, 116, kInt),
    VX_STORED_FIELD(RFInkPicRecord, pictureSizeMode, 118, kInt),
    VX_STORED_FIELD(RFInkPicRecord, antialiased, 120, kInt),
    VX_STORED_FIELD(RFInkPicRecord, ignorePressure, 124, kInt),
    VX_STORED_FIELD(RFInkPicRecord, inkColor, 128, kInt),
    VX_STORED_FIELD(RFInkPicRecord, inkHeight, 132, kInt),
    VX_STORED_FIELD(RFInkPicRecord, inkWidth, 136, kInt),
    VX_STORED_FIELD(RFInkPicRecord, penTip, 140, kInt),
    VX_STORED_FIELD(RFInkPicRecord, transparency, 142, kInt),
    VX_STORED_FIELD(RFInkPicRecord, accessibleName, 152, kExpr),
    VX_STORED_FIELD(RFInkPicRecord, accessibleDescription, 156, kExpr),
    VX_STORED_FIELD(RFInkPicRecord, accessibleRole, 160, kInt),
    VX_STORED_FIELD(RFInkPicRecord, templateFile, 164, kExpr),
};

// An image whose two pointer words name different cells is refused: the
// control keeps one pointer.
bool inkAfterRead(void* native, void* reader)
{
    // The cells are compared by address, not by content. Two words that lead to the same cell
    // pass, and so do two empty ones; two separate cells with equal values do not.
    auto* ink = static_cast<RFInkPicRecord*>(native);
    return ink->pointer == ink->head.pointer && gobAfterRead(native, reader);
}

// Self is written as zero, since the address of the record is known only after the native copy
// exists. It is set to the header of this very record before the common check decides whether the
// read succeeds.
bool oleAfterRead(void* native, void* reader)
{
    auto* ole = static_cast<RFOleRecord*>(native);
    ole->self = &ole->head;
    return gobAfterRead(native, reader);
}

// Nested report: the argument list is a block of its own, a count and the
// argument cells.  The owner row belongs to the nested-report service's
// instances, which an image never carries: it reads back zero.
struct NestArgument {
    // Being the only member, it makes sizeof(NestArgument) the native step from one argument to
    // the next, which is one pointer.
    RFValueCell* cell;
};
// The cell sits at offset 0 of its element, not of the list.
const StoredField kNestArgumentFields[] = {VX_STORED_FIELD(NestArgument, cell, 0, kExpr)};
// One argument takes four bytes in the image, whatever the size of a native pointer.
const StoredLayout kNestArgument = {
    "nest argument", 4, sizeof(NestArgument), kNestArgumentFields, 1};

// Only the count belongs to the fixed part. The argument cells follow as a tail, which
// kRFNestArgumentsLayout describes with kNestArgument as its element.
const StoredField kNestArgumentsFields[] = {VX_STORED_FIELD(RFNestArguments, count, 0, kInt)};

// A list holds at least one argument, and every argument is a cell.
bool nestArgumentsAfterRead(void* native, void*)
{
    // Called with the list, not with the control, so gobAfterRead would be the wrong check here.
    auto* list = static_cast<RFNestArguments*>(native);
    RFValueCell** cells = rfNestArgumentCells(list);
    // Refusing an empty list keeps the rule that a record with an argument block has at least one
    // argument to pass.
    if (list->count == 0)
        return false;
    // The cells lie behind the count and not among the listed fields, so they are walked here.
    // With a count of 3 this looks at cells[0] to cells[2], and the first one that is not a cell
    // refuses the list.
    for (uint16_t i = 0; i < list->count; ++i)
        if (!rfImageIsCell(cells[i]))
            return false;
    return true;
}

// The owner row is cleared on the reading side, unlike the kZero fields, so whatever number an
// image has at 64 does not reach the record. The arguments at 68 are a reference to a separate
// block, and the role at 84 ends the 88 stored bytes.
const StoredField kNestedReportFields[] = {
    HEADER(RFNestedReportRecord),
    VX_STORED_FIELD(RFNestedReportRecord, x, 36, kExpr),
    VX_STORED_FIELD(RFNestedReportRecord, y, 40, kExpr),
    VX_STORED_FIELD(RFNestedReportRecord, height, 44, kExpr),
    VX_STORED_FIELD(RFNestedReportRecord, width, 48, kExpr),
    VX_STORED_FIELD(RFNestedReportRecord, border, 52, kExpr),
    VX_STORED_FIELD(RFNestedReportRecord, criteria, 56, kText),
    VX_STORED_FIELD(RFNestedReportRecord, dataObject, 60, kText),
    VX_STORED_FIELD(RFNestedReportRecord, ownerRow, 64, StoredKind::ClearOnRead),
    VX_STORED_BLOCK(RFNestedReportRecord, arguments, 68, kRFNestArgumentsLayout),
    VX_STORED_FIELD(RFNestedReportRecord, sequence, 72, kInt),
    VX_STORED_FIELD(RFNestedReportRecord, nestedFlags, 74, kInt),
    VX_STORED_FIELD(RFNestedReportRecord, accessibleName, 76, kExpr),
    VX_STORED_FIELD(RFNestedReportRecord, accessibleDescription, 80, kExpr),
    VX_STORED_FIELD(RFNestedReportRecord, accessibleRole, 84, kInt),
};

// Graph: display blocks and axis records are stored inside the record.  The
// date-time axis limits are carried like every other cell; the graph cache
// and the run-time flag word are never carried.
#define GRAPH_DISP(member, at) VX_STORED_ARRAY(RFGraphRecord, member.cells, at, kExpr)
// An axis takes 260 bytes: 92 for its own 23 cells, then two display blocks of 84 bytes, or 21
// cells, at 92 and 176. The axis placed at 268 therefore ends where the one at 528 begins. A cell
// added to an axis or a display block would move everything behind it.
#define GRAPH_AXIS(member, at)                                                                     \
    VX_STORED_ARRAY(RFGraphRecord, member.cells, at, kExpr), GRAPH_DISP(member.disp, (at) + 92),   \
        GRAPH_DISP(member.labelDisp, (at) + 176)

// The places follow from the block sizes: titleDisp at 96 plus 84 gives pieDisp at 180, and that
// plus 84 gives border at 264. The three axes run from 268 to 1047, so perspective starts at 1048.
// Range and runFlags share one word, and only the first of the two is carried.
const StoredField kGraphFields[] = {
    HEADER(RFGraphRecord),
    VX_STORED_FIELD(RFGraphRecord, graphtype, 36, kExpr),
    VX_STORED_FIELD(RFGraphRecord, x, 40, kExpr),
    VX_STORED_FIELD(RFGraphRecord, y, 44, kExpr),
    VX_STORED_FIELD(RFGraphRecord, height, 48, kExpr),
    VX_STORED_FIELD(RFGraphRecord, width, 52, kExpr),
    VX_STORED_FIELD(RFGraphRecord, color, 56, kExpr),
    VX_STORED_FIELD(RFGraphRecord, backcolor, 60, kExpr),
    VX_STORED_FIELD(RFGraphRecord, shadecolor, 64, kExpr),
    VX_STORED_FIELD(RFGraphRecord, series, 68, kExpr),
    VX_STORED_FIELD(RFGraphRecord, seriesSort, 72, kExpr),
    VX_STORED_FIELD(RFGraphRecord, category, 76, kExpr),
    VX_STORED_FIELD(RFGraphRecord, categorySort, 80, kExpr),
    VX_STORED_FIELD(RFGraphRecord, values, 84, kExpr),
    VX_STORED_FIELD(RFGraphRecord, title, 88, kExpr),
    VX_STORED_FIELD(RFGraphRecord, plotNullData, 92, kExpr),
    GRAPH_DISP(titleDisp, 96),
    GRAPH_DISP(pieDisp, 180),
    VX_STORED_FIELD(RFGraphRecord, border, 264, kExpr),
    GRAPH_AXIS(categoryAxis, 268),
    GRAPH_AXIS(seriesAxis, 528),
    GRAPH_AXIS(valuesAxis, 788),
    VX_STORED_FIELD(RFGraphRecord, perspective, 1048, kExpr),
    VX_STORED_FIELD(RFGraphRecord, rotation, 1052, kExpr),
    VX_STORED_FIELD(RFGraphRecord, elevation, 1056, kExpr),
    VX_STORED_FIELD(RFGraphRecord, depth, 1060, kExpr),
    VX_STORED_FIELD(RFGraphRecord, spacing, 1064, kExpr),
    VX_STORED_FIELD(RFGraphRecord, overlapPercent, 1068, kExpr),
    VX_STORED_FIELD(RFGraphRecord, legend, 1072, kExpr),
    GRAPH_DISP(legendDisp, 1076),
    VX_STORED_FIELD(RFGraphRecord, firstAggregate, 1160, kInt),
    VX_STORED_FIELD(RFGraphRecord, endAggregate, 1164, kInt),
    VX_STORED_FIELD(RFGraphRecord, cacheCount, 1168, kZero),
    VX_STORED_FIELD(RFGraphRecord, cache, 1172, kZero),
    VX_STORED_FIELD(RFGraphRecord, range, 1176, kInt),
    VX_STORED_FIELD(RFGraphRecord, runFlags, 1178, kZero),
    VX_STORED_FIELD(RFGraphRecord, accessibleName, 1180, kExpr),
    VX_STORED_FIELD(RFGraphRecord, accessibleDescription, 1184, kExpr),
    VX_STORED_FIELD(RFGraphRecord, accessibleRole, 1188, kInt),
};

// Takes the length from the array type, so a table can grow without a count to keep in step, and a
// mere pointer does not compile. The macros count by their expanded entries: HEADER adds ten,
// which makes kLineFields 22 entries long.
template <size_t N>
constexpr uint32_t countOf(const StoredField (&)[N])
{
    return static_cast<uint32_t>(N);
}

}  // namespace

// Controls with the same twelve font cells share one block (marked shared,
// so none of them frees it).
const StoredLayout kRFFontBlockLayout = {.name = "font block",
    .storedSize = 60,
    .nativeSize = sizeof(RFFontBlock),
    .fields = kFontFields,
    .fieldCount = countOf(kFontFields),
    .afterRead = fontAfterRead,
    .afterReadAlone = true,
    .shared = true};
// The stored size is given by hand and not worked out from the table, so it must be changed
// together with the last field, and it also covers bytes that no entry names. The designated
// initializers have to keep the member order of StoredLayout.
#define GOB_LAYOUT(var, label, bytes, Record, list, after)                                         \
    const StoredLayout var = {.name = label,                                                       \
        .storedSize = bytes,                                                                       \
        .nativeSize = sizeof(Record),                                                              \
        .fields = list,                                                                            \
        .fieldCount = countOf(list),                                                               \
        .afterRead = after,                                                                        \
        .afterReadAlone = true}

// The role at 100 plus its word gives 104 bytes.
GOB_LAYOUT(kRFTextLayout, "text control", 104, RFTextRecord, kTextFields, gobAfterRead);
GOB_LAYOUT(kRFComputeLayout, "computed field", 124, RFComputeRecord, kComputeFields, gobAfterRead);
GOB_LAYOUT(
    kRFCrosstabLayout, "crosstab control", 76, RFCrosstabRecord, kCrosstabFields, gobAfterRead);
// Nothing in this layout tells a rectangle from an ellipse; only the type in the header does.
GOB_LAYOUT(kRFShapeLayout, "shape control", 96, RFShapeRecord, kShapeFields, gobAfterRead);
// Eight bytes longer than the plain shape, for the two ellipse cells, though the native size is
// the same.
GOB_LAYOUT(kRFRoundShapeLayout, "rounded rectangle control", 104, RFShapeRecord, kRoundShapeFields,
    gobAfterRead);
GOB_LAYOUT(kRFLineLayout, "line control", 80, RFLineRecord, kLineFields, gobAfterRead);
GOB_LAYOUT(
    kRFGroupBoxLayout, "group box control", 92, RFGroupBoxRecord, kGroupBoxFields, gobAfterRead);

// Text, picture and rounded rectangle all take 104 bytes, so a stored size cannot identify a kind
// and the type has to be read.
GOB_LAYOUT(kRFBitmapLayout, "picture control", 104, RFBitmapRecord, kBitmapFields, gobAfterRead);
GOB_LAYOUT(kRFButtonLayout, "button control", 128, RFButtonRecord, kButtonFields, gobAfterRead);
// The word of the role ends at 92, and 24 further bytes belong to the image without an entry. The
// ink picture (168 without the template cell's tail, 188 in all) and the OLE control (140 to 164)
// also run on past their last entry.
GOB_LAYOUT(kRFTableBlobLayout, "database blob control", 116, RFTableBlobRecord, kTableBlobFields,
    gobAfterRead);
// Has its own check, because the pointer cell appears twice in this image.
GOB_LAYOUT(
    kRFInkPicLayout, "ink picture control", 188, RFInkPicRecord, kInkPicFields, inkAfterRead);
// Uses the check that also sets the record's pointer to itself; with gobAfterRead alone it would
// stay zero after a read.
GOB_LAYOUT(kRFOleLayout, "OLE control", 164, RFOleRecord, kOleFields, oleAfterRead);
GOB_LAYOUT(kRFNestedReportLayout, "nested report control", 88, RFNestedReportRecord,
    kNestedReportFields, gobAfterRead);
// The elements follow directly behind the count. A list of three arguments takes 4 + 3 * 4 = 16
// bytes in the image, and sizeof(RFNestArguments) plus three pointers in memory. The native tail
// offset must agree with the place where rfNestArgumentCells looks, or the check would read other
// memory than the reader filled.
const StoredLayout kRFNestArgumentsLayout = {.name = "nest arguments",
    .storedSize = 4,
    .nativeSize = sizeof(RFNestArguments),
    .fields = kNestArgumentsFields,
    .fieldCount = countOf(kNestArgumentsFields),
    .element = &kNestArgument,
    .countField = 0,
    .nativeTailOffset = sizeof(RFNestArguments),
    .tail = StoredTail::Inline,
    .afterRead = nestArgumentsAfterRead};
// The role at 1188 plus its word gives the 1192 bytes.
GOB_LAYOUT(kRFGraphLayout, "graph control", 1192, RFGraphRecord, kGraphFields, gobAfterRead);

// Chooses by type alone, which is enough for every kind except the column. Callers that have a
// record or its bytes should use rfGobLayoutOf or rfGobStoredLayout, which also look at the
// column's style.
const StoredLayout* rfGobLayout(int16_t type)
{
    switch (type) {
    case RF_GOB_OLE:
        return &kRFOleLayout;
    case RF_GOB_TABLEBLOB:
        return &kRFTableBlobLayout;
    case RF_GOB_INKPIC:
        return &kRFInkPicLayout;
    case RF_GOB_BITMAP:
        return &kRFBitmapLayout;
    case RF_GOB_BUTTON:
        return &kRFButtonLayout;
    case RF_GOB_GROUPBOX:
        return &kRFGroupBoxLayout;
    case RF_GOB_GRAPH:
        return &kRFGraphLayout;
    case RF_GOB_REPORT:
        return &kRFNestedReportLayout;
    // These two types differ only in how they are drawn, so they share one layout; the rounded
    // rectangle needs its own for the extra cells.
    case RF_GOB_RECTANGLE:
    case RF_GOB_ELLIPSE:
        return &kRFShapeLayout;
    case RF_GOB_ROUNDRECTANGLE:
        return &kRFRoundShapeLayout;
    case RF_GOB_LINE:
        return &kRFLineLayout;
    case RF_GOB_TEXT:
        return &kRFTextLayout;
    case RF_GOB_COMPUTE:
        return &kRFComputeLayout;
    case RF_GOB_CROSSTAB:
        return &kRFCrosstabLayout;
    // The general column layout, for callers that know no style.
    case RF_GOB_COLUMN:
        return &kRFColumnLayout;
    // An unknown type has no layout, and gobAfterRead turns that into a refused read.
    default:
        return nullptr;
    }
}

// The layout for a native record, used both by the check after reading and by the variant below.
const StoredLayout* rfGobLayoutOf(const RFObjectRecord* record)
{
    // The type vouches for the cast: a record marked as a column is the head of an RFColumnRecord,
    // so its style may be read. The test must come first, since rfGobLayout would give the general
    // column layout whatever the style.
    if (record && record->type == RF_GOB_COLUMN)
        return &rfColumnLayout(reinterpret_cast<const RFColumnRecord*>(record)->style);
    // A null record has no layout.
    return record ? rfGobLayout(record->type) : nullptr;
}

namespace {

// The first function answers for a record in memory. The second answers for stored bytes, when
// there is no native record to ask yet, and takes the byte order into account.
const StoredVariant kControlVariant = {
    [](const void* native) { return rfGobLayoutOf(static_cast<const RFObjectRecord*>(native)); },
    rfGobStoredLayout,
};

}  // namespace

// Sizes and fields are empty because a control has no common form beyond its header; the layout
// that the variant returns supplies them.
const StoredLayout kRFControlLayout = {.name = "control",
    .storedSize = 0,
    .nativeSize = 0,
    .fields = nullptr,
    .fieldCount = 0,
    .variant = &kControlVariant};

// Must give the same answer for stored bytes as rfGobLayoutOf gives for the record made from them,
// so a change in how a layout is chosen belongs in both.
const StoredLayout* rfGobStoredLayout(const uint8_t* stored, uint32_t size, StoredOrder order)
{
    // 36 bytes is the length of the common header, so from here on the type can be read.
    if (!stored || size < 36)
        return nullptr;
    // The type lies at 32, the place HEADER gives it, and takes two bytes in the image's own byte
    // order. The cast restores the sign of a negative type.
    auto type = static_cast<int16_t>(storedNumber(stored + 32, 2, order));
    // The style is the word at 92 to 95, so a column needs 96 bytes before it can be read. A
    // column of 40 bytes gives null, whereas 40 bytes of a text control still give its layout: the
    // size is not compared with the layout's stored size here.
    if (type == RF_GOB_COLUMN)
        return size < 96
            ? nullptr
            : &rfColumnLayout(static_cast<uint32_t>(storedNumber(stored + 92, 4, order)));
    // Null again for a type that is not known.
    return rfGobLayout(type);
}
