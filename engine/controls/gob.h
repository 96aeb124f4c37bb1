#pragma once
// RFGob: the class object over a control record.  Every control kind
// derives from it; the band object makes one over each record by its type
// code.  The kinds describe their attributes in a table of attribute rows
// (keyword id, the row's role, how the value is read and the field it is
// kept in), through which the common parser loop, Describe, Modify and
// writer serve them; what is special to a kind goes through its own hooks.

#include <array>
#include <cstdint>

#include "engine/base/control_record.h"
#include "engine/base/heap_owner.h"
#include "engine/controls/background_block.h"
#include "engine/controls/brush_block.h"
#include "engine/controls/font_block.h"
#include "engine/controls/pen_block.h"
#include "engine/model/attribute_rows.h"
#include "engine/model/control_object.h"
#include "engine/model/definition_object.h"
#include "engine/model/html_link.h"
#include "platform/gdi/gdi.h"

struct RFReportRecord;

// The role of a control attribute row (kept in the row's `group`): how its
// value is read and kept.
enum class RFGobAttr : uint8_t {
    Own,             // the kind's hooks read, answer and change it
    Cell,            // a value cell in the row's field
    Name,            // the lower-cased name (parser only)
    Band,            // the band (parser only)
    Visible,         // the visible cell of the header
    Tag,             // the tag cell of the header
    Pointer,         // the pointer cell of the header (kind 43)
    FlagNumber,      // a number setting the bits `mask` of the header's flags when non-zero
    FlagBoolean,     // a truth value setting the bits `mask` of the header's flags
    SlideUp,         // "allabove", "directlyabove" or off
    AccessibleRole,  // a signed number in the row's field
    HtmlLink,        // the link block's cells (the block pointer is the row's field)
    HtmlLinkTarget,
    HtmlLinkArgs,
    Attributes,  // Describe only
    Type,        // Describe only
};

// Modify effects of a cell attribute (the controls' own row flags).
inline constexpr uint32_t RF_GOB_MARK_REPAINT = 0x10000;
inline constexpr uint32_t RF_GOB_MARK_EXTENT = 0x20000;  // x, width, border widen the report

constexpr RFGobAttr rfGobRole(const RFAttrRow& row) { return static_cast<RFGobAttr>(row.group); }

// A control attribute row of `role` over `field`.
constexpr RFAttrRow rfGobRow(int16_t id, RFGobAttr role, RFAttrField field = {},
    RFAttrKind kind = RFAttrKind::Own, int16_t cellKind = 0, int16_t unit = RF_UNIT_NONE,
    uint32_t marks = 0)
{
    return {.id = id,
        .kind = kind,
        .field = field,
        .cellKind = cellKind,
        .unit = unit,
        .flags = marks,
        .group = static_cast<uint32_t>(role)};
}

// A value cell of kind `cellKind` given `unit`, with its Modify marks.
constexpr RFAttrRow rfGobCell(int16_t id, RFAttrField field, int16_t cellKind,
    int16_t unit = RF_UNIT_NONE, uint32_t marks = 0)
{
    return rfGobRow(id, RFGobAttr::Cell, field, RFAttrKind::Cell, cellKind, unit, marks);
}

// A bit of the header's flag word read as a number or a truth value.
constexpr RFAttrRow rfGobFlag(int16_t id, RFGobAttr role, uint16_t flag)
{
    RFAttrRow row = rfGobRow(id, role, rfAttrField<&RFObjectRecord::flags>(), RFAttrKind::Bit);
    row.mask = flag;
    return row;
}

// The accessible role, a signed number.
constexpr RFAttrRow rfGobAccessibleRole(int16_t id, RFAttrField field)
{
    return rfGobRow(id, RFGobAttr::AccessibleRole, field, RFAttrKind::Number);
}

// A row the kind serves itself: its field, if any, and its own bits
// (`mask`) or highest value (`high`).
constexpr RFAttrRow rfGobOwn(
    int16_t id, RFAttrField field = {}, uint32_t mask = 0, int32_t high = INT32_MAX)
{
    RFAttrRow row = rfGobRow(id, RFGobAttr::Own, field);
    row.mask = mask;
    row.high = high;
    return row;
}

// The attribute rows every kind shares, found by their keyword: a kind's
// table lists only its own rows and includes these, less the ones it names
// in `withoutCommon`.
inline constexpr uint16_t RF_GOB_COMMON_ATTRIBUTES = 0x1;
inline constexpr uint16_t RF_GOB_COMMON_BAND = 0x2;
inline constexpr uint16_t RF_GOB_COMMON_HIDESNAKED = 0x4;
inline constexpr uint16_t RF_GOB_COMMON_MOVEABLE = 0x8;
inline constexpr uint16_t RF_GOB_COMMON_NAME = 0x10;
inline constexpr uint16_t RF_GOB_COMMON_POINTER = 0x20;
inline constexpr uint16_t RF_GOB_COMMON_RESIZEABLE = 0x40;
inline constexpr uint16_t RF_GOB_COMMON_SLIDELEFT = 0x80;
inline constexpr uint16_t RF_GOB_COMMON_SLIDEUP = 0x100;
inline constexpr uint16_t RF_GOB_COMMON_TAG = 0x200;
inline constexpr uint16_t RF_GOB_COMMON_TYPE = 0x400;
inline constexpr uint16_t RF_GOB_COMMON_VISIBLE = 0x800;
inline constexpr uint16_t RF_GOB_COMMON_ALL = 0xFFF;

// Where a kind keeps its geometry cells (native offsets; 0 for none).
struct RFGobGeometry {
    uint32_t x, y, width, height, border;
};

class RFGob;
class RFAttributeBlock;
class RFVisitor;

// A control kind as the common parts see it.
struct RFGobKind {
    int16_t type;
    const RFKeywordEntry* table;
    int32_t count;
    const RFAttrRow* attrs;
    int32_t attrCount;
    uint32_t nativeSize;
    uint32_t fontOffset;        // 0 when the kind has no font block
    uint32_t backgroundOffset;  // 0 when the kind has no background block
    RFGobGeometry geometry;
    // The kind's own attributes in the parser: 0 read, 1 failed.
    int (*parseOwn)(RFParseContext* ctx, RFObjectRecord* record, int16_t id);
    // After the loop, before the band link: 0 keep the record, 1 reject it.
    int (*finish)(RFParseContext* ctx, RFObjectRecord* record);
    // After the band link.
    void (*linked)(RFParseContext* ctx, RFObjectRecord* record);
    // Frees the kind's own parts of a record that is not kept.
    void (*discard)(RFParseContext* ctx, RFObjectRecord* record);
    uint32_t penOffset;    // 0 when the kind has no pen block
    uint32_t brushOffset;  // 0 when the kind has no brush block
    // The right edge that widens the report; null for default x plus
    // default width.
    int32_t (*designExtent)(RFObjectRecord* record);
    // The kind's first band when the clause names none (null: the clause
    // must name one).
    RFBandRecord* (*defaultBand)(RFParseContext* ctx) = nullptr;
    // Ids of the keyword table that `attrs` does not list are the kind's own.
    bool othersOwn = false;
    // A link target alone makes the link block (otherwise it takes a link
    // or arguments).
    bool targetMakesLink = false;
    // Sets the kind's defaults in the new record before the clause is read.
    void (*start)(RFObjectRecord* record) = nullptr;
    // A name that is not in the table (a prefixed block attribute): -1 not
    // the kind's, 0 read, 1 failed.
    int (*parsePrefixed)(RFParseContext* ctx, RFObjectRecord* record, const WCHAR* name) = nullptr;
    // The common rows the kind does not include (RF_GOB_COMMON_*).
    uint16_t withoutCommon = 0;
};

// The spec of a keyword id: the kind's entry, else the common row of the
// id's keyword that the kind includes, else the kind's own when it keeps its
// other entries; null when the kind does not know the id.
const RFAttrRow* rfGobSpec(const RFGobKind& kind, int16_t id);

// The common parser loop: 0 and the linked record, or 1 and null.
int rfGobParse(RFParseContext* ctx, const RFGobKind& kind, RFObjectRecord** out);

// Reads "allabove", "directlyabove", "no", "false", "off" or "0" from a
// name token (Modify also from a string): 0 ok, 1 bad value.
int rfParseSlideUp(RFParseContext* ctx, bool allowString, bool* allAbove, bool* directlyAbove);

// The default display format for a column type: "[time]" for 5,
// "[shortdate] [time]" for 3, "[general]" otherwise; interned.
RFValueCell* rfGobDefaultFormat(RFParseContext* ctx, int16_t columnType);

// A null text, or one of blanks only.
bool rfGobBlankText(const WCHAR* text);

class RFGob : public RFControlObject {
public:
    RFGob(RFObjectRecord* record, const RFGobKind& kind);
    ~RFGob() override;

    int16_t Describe(RFParseContext* ctx, const WCHAR* attribute) override;
    int16_t Modify(RFParseContext* ctx, const WCHAR* attribute) override;

    // Calls the visitor's operation for the kind with this object; its answer.
    virtual int32_t Accept(RFVisitor* visitor) = 0;
    virtual void DestroyRecord(RFParseContext* ctx);
    virtual void Rebind(RFReportRecord* report);
    virtual void Release(RFParseContext* ctx);

    int32_t X(RFReportRecord* report) override;
    int32_t Y(RFReportRecord* report) override;
    int32_t Width(RFReportRecord* report) override;
    int32_t AutosizeHeight(RFReportRecord* report, HDC dc, int32_t row) override;
    int32_t SlideLeftX(RFReportRecord* report, HDC dc, int32_t row) override;
    int32_t SlideUpY(RFReportRecord* report, HDC dc, int32_t row) override;
    int32_t AutosizeWidth(RFReportRecord* report, HDC dc, int32_t row, int32_t x) override;
    int32_t Height(
        RFReportRecord* report, HDC dc, int32_t row, int32_t autosize, int32_t flag) override;
    int32_t DefaultX(RFReportRecord* report) override;
    int32_t DefaultWidth(RFReportRecord* report) override;
    // The design value of the height cell.
    int32_t DesignHeight();
    void BoundingRect(RFReportRecord* report, RECT* rect) override;
    int16_t Border(RFReportRecord* report) override;
    virtual uint16_t RecordSize() const;
    virtual void MarkStale();

    RFObjectRecord* Record() const { return record_; }
    const RFGobKind& Kind() const { return kind_; }
    // The kind's geometry cells (null for a kind without the cell).
    RFValueCell* XCell() { return GeometryCell(kind_.geometry.x); }
    RFValueCell* YCell() { return GeometryCell(kind_.geometry.y); }
    RFValueCell* WidthCell() { return GeometryCell(kind_.geometry.width); }
    RFValueCell* HeightCell() { return GeometryCell(kind_.geometry.height); }
    RFValueCell* BorderCell() { return GeometryCell(kind_.geometry.border); }
    RFFont* Font() const { return font_.get(); }
    RFBackground* Background() const { return background_.get(); }
    RFPen* Pen() const { return pen_.get(); }
    RFBrush* Brush() const { return brush_.get(); }

protected:
    // The font and background blocks' part: -1 not theirs, else the result.
    int16_t DescribeBlocks(RFParseContext* ctx, const WCHAR* attribute);
    int16_t ModifyBlocks(RFParseContext* ctx, const WCHAR* attribute);
    // The common handling of an entry of the kind's table.
    int16_t DescribeSpec(RFParseContext* ctx, const RFAttrRow& spec, int16_t id);
    int16_t ModifySpec(RFParseContext* ctx, const RFAttrRow& spec, int16_t id);
    const RFAttrRow* Spec(int16_t id) const;
    // Widens the report's design width to the control's extent.
    void CheckExtent(RFParseContext* ctx);
    // A grid-like report after the control moved: a detail control's grid
    // positions are refreshed, any other's grid column list is rebuilt.
    void MarkGridMoved(RFParseContext* ctx);

    // The kind's own attributes: Describe 0 answered, 1 not; Modify 0 done,
    // non-zero failed.
    virtual int16_t DescribeOwn(RFParseContext* ctx, int16_t id);
    virtual int16_t ModifyOwn(RFParseContext* ctx, int16_t id);
    // Extra effects of a changed cell attribute (grid marks of a compute).
    virtual void CellChanged(RFParseContext* ctx, int16_t id);

    // The common part of the writer: name, visible, pointer, tag, flags, band.
    void WriteCommon(RFParseContext* ctx);
    void WriteHtmlLink(RFParseContext* ctx, const RFHtmlLink* link);
    void WriteRole(RFParseContext* ctx, uint32_t offset);

    RFValueCell*& CellAt(uint32_t offset);
    RFValueCell* GeometryCell(uint32_t offset) { return offset ? CellAt(offset) : nullptr; }
    // The font and background releases and the header's cells.
    void ReleaseBlocks(RFParseContext* ctx);
    void DestroyHeader(RFParseContext* ctx);
    void FreeRecord(RFParseContext* ctx);

    RFObjectRecord* record_;
    void* spare_ = nullptr;
    const RFGobKind& kind_;
    RFOwner<RFBackground> background_;
    RFOwner<RFFont> font_;
    RFOwner<RFPen> pen_;
    RFOwner<RFBrush> brush_;

private:
    // The attribute blocks in the order they are offered a name:
    // background, brush, pen, font (absent ones are null).
    std::array<RFAttributeBlock*, 4> Blocks() const;
};

// The link block's helpers.
RFHtmlLink*& rfGobLinkAt(RFObjectRecord* record, const RFAttrRow& row);

// Makes the class object of a record by its type code; null for a kind
// without a class.  Each kind registers its maker.
using RFGobMaker = RFGob* (*)(RFObjectRecord* record);
void rfRegisterGobMaker(int16_t type, RFGobMaker maker);
RFGob* rfCreateGob(RFObjectRecord* record);
