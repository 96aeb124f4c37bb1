#include "engine/controls/control_layouts.h"

#include <cstddef>

#include "engine/controls/compute_gob.h"
#include "engine/controls/crosstab_gob.h"
#include "engine/controls/group_box_gob.h"
#include "engine/controls/line_gob.h"
#include "engine/controls/shape_gob.h"
#include "engine/controls/text_gob.h"

namespace {

constexpr StoredKind kInt = StoredKind::Int;
constexpr StoredKind kExpr = StoredKind::Expr;
constexpr StoredKind kText = StoredKind::Text;
constexpr StoredKind kZero = StoredKind::ZeroOnWrite;

#define HEADER(Record)                                                                             \
    VX_STORED_FIELD(Record, head.next, 0, kZero),                                                  \
        VX_STORED_FIELD(Record, head.previous, 4, kZero),                                          \
        VX_STORED_FIELD(Record, head.name, 8, kText),                                              \
        VX_STORED_FIELD(Record, head.visible, 12, kExpr),                                          \
        VX_STORED_FIELD(Record, head.band, 16, kZero),                                             \
        VX_STORED_FIELD(Record, head.tag, 20, kExpr),                                              \
        VX_STORED_FIELD(Record, head.pointer, 24, kExpr),                                          \
        VX_STORED_FIELD(Record, head.state, 28, kZero),                                            \
        VX_STORED_FIELD(Record, head.type, 32, kInt),                                              \
        VX_STORED_FIELD(Record, head.flags, 34, kInt)

const StoredField kFontFields[] = {
    VX_STORED_ARRAY(RFFontBlock, cells, 0, kExpr),
    VX_STORED_FIELD(RFFontBlock, realized, 48, kZero),
    VX_STORED_FIELD(RFFontBlock, realizeAgain, 52, kInt),
    VX_STORED_FIELD(RFFontBlock, shared, 54, kInt),
    VX_STORED_FIELD(RFFontBlock, reserved, 56, kInt),
};

// The argument list is made again from the argument text.
const StoredField kLinkFields[] = {
    VX_STORED_FIELD(RFHtmlLink, link, 0, kExpr),
    VX_STORED_FIELD(RFHtmlLink, target, 4, kExpr),
    VX_STORED_FIELD(RFHtmlLink, argumentText, 8, kText),
    VX_STORED_FIELD(RFHtmlLink, argumentCount, 12, StoredKind::ClearOnRead),
    VX_STORED_FIELD(RFHtmlLink, arguments, 16, kZero),
    storedZero(20, 4),
};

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
#define BACKGROUND(Record, at)                                                                     \
    VX_STORED_FIELD(Record, background.mode, at, kExpr),                                           \
        VX_STORED_FIELD(Record, background.color, at + 4, kExpr)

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

const StoredField kShapeFields[] = {SHAPE_FIELDS};
const StoredField kRoundShapeFields[] = {
    SHAPE_FIELDS,
    VX_STORED_FIELD(RFShapeRecord, ellipseHeight, 96, kExpr),
    VX_STORED_FIELD(RFShapeRecord, ellipseWidth, 100, kExpr),
};

const StoredField kLineFields[] = {
    HEADER(RFLineRecord),
    BACKGROUND(RFLineRecord, 36),
    PEN(RFLineRecord, 44),
    VX_STORED_FIELD(RFLineRecord, x1, 64, kExpr),
    VX_STORED_FIELD(RFLineRecord, y1, 68, kExpr),
    VX_STORED_FIELD(RFLineRecord, x2, 72, kExpr),
    VX_STORED_FIELD(RFLineRecord, y2, 76, kExpr),
};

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
    .shared = true};
const StoredLayout kRFHtmlLinkLayout = {
    "html link", 24, sizeof(RFHtmlLink), kLinkFields, countOf(kLinkFields)};
const StoredLayout kRFTextLayout = {
    "text control", 104, sizeof(RFTextRecord), kTextFields, countOf(kTextFields)};
const StoredLayout kRFComputeLayout = {
    "computed field", 124, sizeof(RFComputeRecord), kComputeFields, countOf(kComputeFields)};
const StoredLayout kRFCrosstabLayout = {
    "crosstab control", 76, sizeof(RFCrosstabRecord), kCrosstabFields, countOf(kCrosstabFields)};

const StoredLayout kRFShapeLayout = {
    "shape control", 96, sizeof(RFShapeRecord), kShapeFields, countOf(kShapeFields)};
const StoredLayout kRFRoundShapeLayout = {"rounded rectangle control", 104, sizeof(RFShapeRecord),
    kRoundShapeFields, countOf(kRoundShapeFields)};
const StoredLayout kRFLineLayout = {
    "line control", 80, sizeof(RFLineRecord), kLineFields, countOf(kLineFields)};

const StoredLayout kRFGroupBoxLayout = {
    "group box control", 92, sizeof(RFGroupBoxRecord), kGroupBoxFields, countOf(kGroupBoxFields)};

const StoredLayout* rfGobLayout(int16_t type)
{
    switch (type) {
    case RF_GOB_GROUPBOX:
        return &kRFGroupBoxLayout;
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
    default:
        return nullptr;
    }
}
