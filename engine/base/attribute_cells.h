#pragma once
// The cells of the four attribute blocks that control records hold: the
// font block (a record of its own, shared by controls with identical font
// cells) and the background, pen and brush cells inside the control record.

#include <cstdint>

struct RFValueCell;

// The font block's cell slots, in stored order.
enum RFFontSlot : int32_t {
    RF_FONT_CHARSET,
    RF_FONT_FACE,
    RF_FONT_FAMILY,
    RF_FONT_HEIGHT,
    RF_FONT_ITALIC,
    RF_FONT_PITCH,
    RF_FONT_STRIKETHROUGH,
    RF_FONT_WEIGHT,
    RF_FONT_WIDTH,
    RF_FONT_UNDERLINE,
    RF_FONT_ORIENTATION,
    RF_FONT_ESCAPEMENT,
    RF_FONT_SLOTS,
};

struct RFFontBlock {
    RFValueCell* cells[RF_FONT_SLOTS];
    void* realized;        // the font painting made from the block; not owned here
    int16_t realizeAgain;  // the next paint builds the font again
    int16_t shared;        // more than one control uses the block
    // The screen font's average character width x 100000 / its line height,
    // kept by painting for autosizing (0 until painted).
    int32_t averageWidthRatio;
};

// background.mode and background.color.
struct RFBackgroundCells {
    RFValueCell* mode;   // 36
    RFValueCell* color;  // 36
};

// pen.style, pen.width and pen.color of a shape's outline.
struct RFPenCells {
    RFValueCell* style;  // 36
    RFValueCell* width;  // 36, unit selector 1
    RFValueCell* color;  // 36
    void* realized;      // painting's pen; not owned here
    int16_t changed;
    int16_t reserved;
};

// brush.hatch and brush.color of a shape's fill.
struct RFBrushCells {
    RFValueCell* hatch;  // 36
    RFValueCell* color;  // 36
    void* realized;      // painting's brush; not owned here
    int32_t changed;
};
