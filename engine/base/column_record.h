#pragma once
// The column control's record (type 1, 176 stored bytes), its edit-style
// word, the style blocks of the edit styles and the ink block.  The stored
// form is described in column_image.cpp; these are the live structs.

#include <cstdint>

#include "engine/base/attribute_cells.h"
#include "engine/base/control_record.h"

// Column flag word.
inline constexpr uint16_t RF_COLF_MULTILINE = 0x0002;
inline constexpr uint16_t RF_COLF_LINEREMOVE = 0x0004;
inline constexpr uint16_t RF_COLF_CROSSTAB_REPEAT = 0x0010;
inline constexpr uint16_t RF_COLF_BITMAPNAME = 0x0020;
inline constexpr uint16_t RF_COLF_OVERRIDE_EDIT = 0x0040;
inline constexpr uint16_t RF_COLF_CRITERIA_REQUIRED = 0x0080;
inline constexpr uint16_t RF_COLF_INTERNAL_LEADING = 0x0100;

// Edit-style bits (the low seven bits of the style word); none is a plain edit.
inline constexpr uint32_t RF_STYLE_NONE = 0;
inline constexpr uint32_t RF_STYLE_EDIT = 0x01;
inline constexpr uint32_t RF_STYLE_DDLB = 0x02;
inline constexpr uint32_t RF_STYLE_CHECKBOX = 0x04;
inline constexpr uint32_t RF_STYLE_RADIO = 0x08;
inline constexpr uint32_t RF_STYLE_DDRF = 0x10;
inline constexpr uint32_t RF_STYLE_EDITMASK = 0x20;
inline constexpr uint32_t RF_STYLE_INKEDIT = 0x40;
inline constexpr uint32_t RF_STYLE_MASK = 0x7F;

// Tab order of a column that is no tab stop.
inline constexpr int16_t RF_NO_TAB_STOP = 32766;
// The largest text limit a clause stores.
inline constexpr int32_t RF_MAX_EDIT_LIMIT = 32000;

struct RFEditBlock {
    RFValueCell* format;  // 38; its format-type byte holds the column's type
    int16_t focusRectangle;
    int16_t reserved;
};

struct RFCheckboxBlock {
    WCHAR* text;
    WCHAR* on;
    WCHAR* off;
    WCHAR* other;  // null without a third state
};

struct RFDdrfBlock {
    WCHAR* name;
    WCHAR* displayColumn;
    WCHAR* dataColumn;
    int16_t percentWidth;
    int16_t lines;  // 0 when not set
    int16_t runtime[2];
};

// Calendar colours, in stored order.
enum RFCalendarColor : int32_t {
    RF_CAL_TEXT,
    RF_CAL_TITLETEXT,
    RF_CAL_TRAILINGTEXT,
    RF_CAL_BACK,
    RF_CAL_TITLEBACK,
    RF_CAL_COLORS,
};

struct RFEditMaskBlock {
    RFValueCell* mask;  // 37
    WCHAR* spinRange;
    int16_t focusRectangle;
    int16_t spinIncrement;
    int32_t colors[RF_CAL_COLORS];
    uint16_t calendarFlags;  // bit 0: align right
    int16_t reserved;
};

// Ink edit block flags.
inline constexpr uint16_t RF_INKEDIT_EDITBAR = 0x1;
inline constexpr uint16_t RF_INKEDIT_INSERTASTEXT = 0x2;
inline constexpr uint16_t RF_INKEDIT_USEMOUSE = 0x4;
inline constexpr uint16_t RF_INKEDIT_FOCUSRECT = 0x8;

struct RFInkEditBlock {
    WCHAR* factoid;  // null: the default recognizer
    int32_t recognitionTimer;
    int16_t inkMode;
    int16_t reserved;
    int16_t zoomFactor;
    uint16_t flags;
};

// Ink block flags.
inline constexpr uint16_t RF_INK_ANTIALIASED = 0x1;
inline constexpr uint16_t RF_INK_FITTOCURVE = 0x2;
inline constexpr uint16_t RF_INK_IGNOREPRESSURE = 0x4;

struct RFInkBlock {
    int32_t color;
    int32_t height;
    int32_t width;
    int16_t penTip;
    int16_t transparency;
    int16_t rasterOperation;
    uint16_t flags;
};

struct RFColumnParse;

struct RFColumnRecord {
    RFObjectRecord head;
    RFFontBlock* font;
    RFBackgroundCells background;
    RFValueCell* color;
    RFValueCell* x;          // unit selector 1
    RFValueCell* y;          // unit selector 2
    RFValueCell* height;     // unit selector 2
    RFValueCell* width;      // unit selector 1; none in rich-text reports
    RFValueCell* alignment;  // 0 left, 1 right, 2 center, 3 justify
    RFValueCell* border;
    RFValueCell* format;   // 38; its format-type byte holds the column's type
    RFValueCell* protect;  // null: not protected
    int32_t rowInDetail;   // from 0
    uint16_t id;           // the column number, from 1
    int16_t tabOrder;      // RF_NO_TAB_STOP: no tab stop
    uint32_t style;        // edit-style word
    RFHtmlLink* link;
    RFValueCell* valueIsHtml;   // 34
    RFValueCell* appendedHtml;  // 37
    int32_t reserved;
    WCHAR* editName;
    void* styleBlock;  // the block of the style bit, or null
    int16_t limit;     // text limit; button columns of radio buttons
    int16_t entry;     // the column's entry in the window's column table
    int16_t imeMode;
    int32_t reserved2;
    uint16_t accelerator;
    int32_t reserved3;
    uint16_t columnFlags;
    uint16_t reserved4;
    RFValueCell* accessibleName;
    RFValueCell* accessibleDescription;
    int32_t accessibleRole;
    RFInkBlock* ink;
    // The clause's reading state while the record is parsed; never stored.
    RFColumnParse* parse;
};

inline RFColumnRecord* rfColumnRecord(RFObjectRecord* record)
{
    return rfGobRecordAs<RFColumnRecord>(record);
}

// The style bit of a style word (0 when none is set).
inline uint32_t rfColumnStyleBit(uint32_t style) { return style & RF_STYLE_MASK; }
