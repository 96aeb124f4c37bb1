#pragma once
// RFObjectRecord: the common header of every control record, the run-time
// state block, the flag bits and the kind table.  A control record is a
// native struct whose first member is this header; its stored form (the
// compiled image) keeps the fixed sizes and offsets of the kind table
// through the layout descriptions of control_layouts.h.

#include <cstdint>

#include "platform/base/types.h"
#include "runtime/containers/sh_list.h"

struct RFBandRecord;
struct RFValueCell;

// Type codes.
enum RFGobType : int16_t {
    RF_GOB_BITMAP = 0,
    RF_GOB_COLUMN = 1,
    RF_GOB_COMPUTE = 2,
    RF_GOB_ELLIPSE = 3,
    RF_GOB_LINE = 4,
    RF_GOB_RECTANGLE = 5,
    RF_GOB_ROUNDRECTANGLE = 6,
    RF_GOB_TEXT = 7,
    RF_GOB_TABLEBLOB = 8,
    RF_GOB_GRAPH = 9,
    RF_GOB_CROSSTAB = 10,
    RF_GOB_REPORT = 11,
    RF_GOB_OLE = 12,
    RF_GOB_BUTTON = 13,
    RF_GOB_GROUPBOX = 14,
    RF_GOB_INKPIC = 15,
    RF_GOB_KINDS = 16,
};

// Flag word bits.
inline constexpr uint16_t RF_GOB_RIGHTTOLEFT = 0x0010;
inline constexpr uint16_t RF_GOB_WIDTH_AUTOSIZE = 0x0020;
inline constexpr uint16_t RF_GOB_HIDESNAKED = 0x0040;
inline constexpr uint16_t RF_GOB_SLIDEUP_DIRECTLY = 0x0080;
inline constexpr uint16_t RF_GOB_SLIDEUP_ALL = 0x0100;
inline constexpr uint16_t RF_GOB_SLIDELEFT = 0x0200;
inline constexpr uint16_t RF_GOB_SIZETODISPLAY = 0x0400;
inline constexpr uint16_t RF_GOB_HEIGHT_AUTOSIZE = 0x0800;
inline constexpr uint16_t RF_GOB_LABEL_COPY = 0x1000;
inline constexpr uint16_t RF_GOB_MOVEABLE = 0x2000;
inline constexpr uint16_t RF_GOB_RESIZEABLE = 0x4000;
inline constexpr uint16_t RF_GOB_SUPPRESSED = 0x8000;

// Cache marks of the run-time state block.
inline constexpr uint16_t RF_STATE_PREPARED = 0x8000;
inline constexpr uint16_t RF_STATE_SLID_X = 0x4000;
inline constexpr uint16_t RF_STATE_SLID_Y = 0x2000;
inline constexpr uint16_t RF_STATE_COMPOSITE_TOP = 0x1000;
inline constexpr uint16_t RF_STATE_AUTO_WIDTH = 0x0800;
inline constexpr uint16_t RF_STATE_AUTO_HEIGHT = 0x0400;

// Per-control run-time state, zero-filled, made on first need.
struct RFControlState {
    ShList* leftList;   // controls to the left this control slides against
    ShList* upperList;  // controls above it
    int32_t spare[2];
    int16_t labelCopy;  // 0, or n for the n-th label copy
    int16_t spare16[2];
    uint16_t marks;
    int32_t slidX;
    int32_t slidY;
    int32_t compositeTop;
    int32_t autoWidth;
    int32_t autoHeight;
    // An original of the label style: its own visibility while the label
    // set-up hides it behind `labelHidden`, for the source written back.
    RFValueCell* labelVisible;
    RFValueCell* labelHidden;
};

struct RFObjectRecord {
    RFObjectRecord* next;
    RFObjectRecord* previous;
    WCHAR* name;           // lower case; null without a name
    RFValueCell* visible;  // 36; null means visible
    RFBandRecord* band;
    RFValueCell* tag;      // 37
    RFValueCell* pointer;  // 43
    RFControlState* state;
    int16_t type;
    uint16_t flags;
};

// The html link block: link and target cells, the argument text and the
// parsed argument list (a name and an expression cell per argument).
struct RFHtmlArgument {
    WCHAR* name;
    RFValueCell* value;
};
struct RFHtmlLink {
    RFValueCell* link;    // 37
    RFValueCell* target;  // 37
    WCHAR* argumentText;
    int32_t argumentCount;
    RFHtmlArgument* arguments;
};

// The stored size of a kind's record; 1192 for an unknown code.
uint16_t rfGobRecordSize(int16_t type);
// The clause word of a kind ("text", "compute", ...); null for an unknown code.
const WCHAR* rfGobClauseWord(int16_t type);

// The kind's own part of a record, which follows the header.
template <typename Record>
Record* rfGobRecordAs(RFObjectRecord* record)
{
    return reinterpret_cast<Record*>(record);
}
