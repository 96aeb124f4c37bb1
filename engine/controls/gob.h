#pragma once
// RFGob: the class object over a control record.  Every control kind
// derives from it; the band object makes one over each record by its type
// code.  The kinds describe their attributes in a table of RFGobAttrSpec
// (keyword id, how the value is read and where it is kept), through which
// the common parser loop, Describe, Modify and writer serve them; what is
// special to a kind goes through its own hooks.

#include <array>
#include <cstdint>

#include "engine/controls/background_block.h"
#include "engine/controls/brush_block.h"
#include "engine/controls/control_record.h"
#include "engine/controls/font_block.h"
#include "engine/controls/pen_block.h"
#include "engine/model/definition_object.h"
#include "platform/gdi/gdi.h"

struct RFReportRecord;

// How an attribute's value is read and kept.
enum class RFGobAttr : uint8_t {
    Own,             // the kind's hooks read, answer and change it
    Cell,            // a value cell at `offset`
    Name,            // the lower-cased name (parser only)
    Band,            // the band (parser only)
    Visible,         // the visible cell of the header
    Tag,             // the tag cell of the header
    Pointer,         // the pointer cell of the header (kind 43)
    FlagNumber,      // a number setting `flag` when non-zero
    FlagBoolean,     // a truth value setting `flag`
    SlideUp,         // "allabove", "directlyabove" or off
    AccessibleRole,  // a signed number at `offset`
    HtmlLink,        // the link block's cells (block pointer at `offset`)
    HtmlLinkTarget,
    HtmlLinkArgs,
    Attributes,  // Describe only
    Type,        // Describe only
};

// Modify effects of a cell attribute.
inline constexpr uint16_t RF_GOB_MARK_REPAINT = 0x1;
inline constexpr uint16_t RF_GOB_MARK_EXTENT = 0x2;  // x, width, border widen the report

struct RFGobAttrSpec {
    int16_t id;
    RFGobAttr role;
    int16_t cellKind;
    int16_t unit;
    uint32_t offset;  // native offset in the record
    uint16_t flag;
    uint16_t marks;
};

// Where a kind keeps its geometry cells (native offsets; 0 for none).
struct RFGobGeometry {
    uint32_t x, y, width, height, border;
};

class RFGob;
class RFAttributeBlock;

// A control kind as the common parts see it.
struct RFGobKind {
    int16_t type;
    const RFKeywordEntry* table;
    int32_t count;
    const RFGobAttrSpec* attrs;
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
};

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

class RFGob : public RFVisualObject {
public:
    RFGob(RFObjectRecord* record, const RFGobKind& kind);
    ~RFGob() override;

    int16_t Describe(RFParseContext* ctx, const WCHAR* attribute) override;
    int16_t Modify(RFParseContext* ctx, const WCHAR* attribute) override;

    virtual void DestroyRecord(RFParseContext* ctx);
    virtual void Rebind(RFReportRecord* report);
    virtual void Release(RFParseContext* ctx);

    virtual int32_t X(RFReportRecord* report);
    virtual int32_t Y(RFReportRecord* report);
    virtual int32_t Width(RFReportRecord* report);
    virtual int32_t AutosizeHeight(RFReportRecord* report, HDC dc, int32_t row);
    virtual int32_t SlideLeftX(RFReportRecord* report, HDC dc, int32_t row);
    virtual int32_t SlideUpY(RFReportRecord* report, HDC dc, int32_t row);
    virtual int32_t AutosizeWidth(RFReportRecord* report, HDC dc, int32_t row, int32_t x);
    virtual int32_t Height(
        RFReportRecord* report, HDC dc, int32_t row, int32_t autosize, int32_t flag);
    virtual int32_t DefaultX(RFReportRecord* report);
    virtual int32_t DefaultWidth(RFReportRecord* report);
    // The design value of the height cell.
    int32_t DesignHeight();
    // {x, y, x + width, height}: the fourth field holds the height.
    virtual void BoundingRect(RFReportRecord* report, RECT* rect);
    virtual int16_t Border(RFReportRecord* report);
    virtual uint16_t RecordSize() const;
    virtual void MarkStale();

    RFObjectRecord* Record() const { return m_record; }
    const RFGobKind& Kind() const { return m_kind; }
    RFFont* Font() const { return m_font; }
    RFBackground* Background() const { return m_background; }
    RFPen* Pen() const { return m_pen; }
    RFBrush* Brush() const { return m_brush; }

protected:
    // The kind's own attributes: Describe 0 answered, 1 not; Modify 0 done,
    // non-zero failed.
    virtual int16_t DescribeOwn(RFParseContext* ctx, int16_t id);
    virtual int16_t ModifyOwn(RFParseContext* ctx, int16_t id);
    // Extra effects of a changed cell attribute (grid marks of a compute).
    virtual void CellChanged(RFParseContext* ctx, int16_t id);

    // The common part of the writer: name, visible, pointer, tag, flags, band.
    void WriteCommon(RFParseContext* ctx);
    void WriteHtmlLink(RFParseContext* ctx, const RFHtmlLink* link);
    void WriteCell(RFParseContext* ctx, uint32_t offset, const WCHAR* name);
    void WriteRole(RFParseContext* ctx, uint32_t offset);

    RFValueCell*& CellAt(uint32_t offset);
    RFValueCell* GeometryCell(uint32_t offset) { return offset ? CellAt(offset) : nullptr; }
    // The font and background releases and the header's cells.
    void ReleaseBlocks(RFParseContext* ctx);
    void DestroyHeader(RFParseContext* ctx);
    void FreeRecord(RFParseContext* ctx);

    RFObjectRecord* m_record;
    void* m_spare = nullptr;
    const RFGobKind& m_kind;
    RFBackground* m_background = nullptr;
    RFFont* m_font = nullptr;
    RFPen* m_pen = nullptr;
    RFBrush* m_brush = nullptr;

private:
    // The attribute blocks in the order they are offered a name:
    // background, brush, pen, font (absent ones are null).
    std::array<RFAttributeBlock*, 4> Blocks() const;
    const RFGobAttrSpec* Spec(int16_t id) const;
    int16_t ModifySpec(RFParseContext* ctx, const RFGobAttrSpec& spec);
    void CheckExtent(RFParseContext* ctx);
};

// The link block's helpers.
RFHtmlLink*& rfGobLinkAt(RFObjectRecord* record, uint32_t offset);
// Parses an argument text ("name = 'expr'" pairs) into the block's list;
// false when it does not parse (the block keeps its old list).
bool rfGobParseLinkArguments(RFParseContext* ctx, RFHtmlLink* link, const WCHAR* text);
void rfGobFreeLink(RFParseContext* ctx, RFHtmlLink** link);

// Makes the class object of a record by its type code; null for a kind
// without a class.  Each kind registers its maker.
using RFGobMaker = RFGob* (*)(RFObjectRecord* record);
void rfRegisterGobMaker(int16_t type, RFGobMaker maker);
RFGob* rfCreateGob(RFObjectRecord* record);
