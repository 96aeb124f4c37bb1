#pragma once
// RFRenderCell: what a renderer tells its tag writer about one control, one
// table row or one positioned box: position and size in report lengths,
// colours, border, font, alignment, tab order, behaviour flags and the
// style class the writer assigns.  A region initialises a fresh cell per
// control (init), fills and adjusts it, and hands it to the writer.  The
// font and the style class are growable texts: names and fonts of any
// length fit.

#include <cstdint>
#include <string>

// Values of the cell's fields.
inline constexpr int32_t RF_CELL_NONE = -1;  // a colour, position or size not given
inline constexpr int32_t RF_CELL_DEFAULT_CODE_PAGE = 1252;
inline constexpr int16_t RF_CELL_NOT_IN_TAB_ORDER = 32766;
inline constexpr int16_t RF_CELL_BOLD_ABOVE = 500;  // a weight above this is bold

enum RFCellBorderKeyword : int32_t {
    RF_CELL_BORDER_MEDIUM = 0,
    RF_CELL_BORDER_THIN = 1,
    RF_CELL_BORDER_THICK = 2,
    RF_CELL_BORDER_NONE = 3,
};

enum RFCellAlignment : int16_t {
    RF_CELL_ALIGN_LEFT = 0,
    RF_CELL_ALIGN_RIGHT = 1,
    RF_CELL_ALIGN_CENTER = 2,
    RF_CELL_ALIGN_JUSTIFY = 3,
};

enum RFCellOverflow : int32_t {
    RF_CELL_OVERFLOW_SCROLL = 1,
    RF_CELL_OVERFLOW_HIDDEN = 2,
    RF_CELL_OVERFLOW_AUTO = 3,
    RF_CELL_OVERFLOW_NONE = 4,
};

enum RFCellWordBreak : int32_t {
    RF_CELL_BREAK_ANYWHERE = 1,
    RF_CELL_BREAK_KEEP_WORDS = 2,
    RF_CELL_BREAK_NONE = 3,
};

enum RFCellVerticalAlign : int32_t {
    RF_CELL_VALIGN_BASELINE = 0,
    RF_CELL_VALIGN_BOTTOM = 1,
    RF_CELL_VALIGN_TOP = 3,
    RF_CELL_VALIGN_NONE = 4,
};

struct RFRenderCell {
    int32_t textColor;        // RGB; -1 none
    int32_t backgroundColor;  // RGB or a report colour with system flags; -1 none
    uint32_t id;              // unique in the process; names the style class
    int32_t x, y;             // report lengths; -1 not positioned
    int32_t width, height;    // -1 not given
    int32_t reservedMetric;
    int32_t lineHeight;     // font height in pixels
    int32_t charWidth;      // average character width in pixels
    int32_t borderWidth;    // pixels; -1 use the keyword
    int32_t borderKeyword;  // RFCellBorderKeyword
    int32_t borderColor;    // negative: none
    int32_t codePage;
    int16_t alignment;  // RFCellAlignment
    int16_t fontWeight;
    int16_t tabIndex;     // -1 none; RF_CELL_NOT_IN_TAB_ORDER
    int16_t borderStyle;  // the control's border code 0 to 10; -1 none
    int16_t textRows;     // lines of a multi-line input
    int32_t italic, underline, strikeThrough;
    int32_t transparent;  // no background colour is written
    int32_t headerCell;   // written as a table header cell
    int32_t absolute;     // positioned absolutely
    int32_t enabled;      // 0 makes input elements disabled
    int32_t readOnly;
    int32_t multiLine;
    int32_t collapseBorders;
    int32_t widthInPercent;
    int32_t cursor;         // pointer shape 0 to 24, 0 none
    int32_t overflow;       // RFCellOverflow
    int32_t wordBreak;      // RFCellWordBreak
    int32_t verticalAlign;  // RFCellVerticalAlign
    std::u16string font;    // "8pt \"MS Sans Serif\", sans-serif"; empty: no font rule
    std::u16string styleClass;
    int32_t widthWritten;  // a WIDTH attribute was written for the cell
    int32_t colorOnly;     // the text colour is written even without a font
    int32_t thinBorder;    // the XHTML path's
    int32_t spare;

    // Every field to its initial value, with a fresh id.
    void init();
};
