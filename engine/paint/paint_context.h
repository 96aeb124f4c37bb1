#pragma once
// RFPaintContext: the drawing state that every caller of the paint entry
// fills (target device context, update region, paint request, right-pane
// flag, reference device context of metafile output) and that the painter
// keeps while it walks the report (current band, clip region, row offset,
// text buffer, and the font, pen, brush, text colour, background colour and
// mode last given to the device).  The caller sets the cached colours and
// mode to -1 whenever the device context changes.
//
// RFPaintCache: the fonts, brushes and pens made for a report, shared by all
// its controls through use counts, and the table of animated pictures.  It
// lives in the report's memory context; rfPaintCacheFree deletes its drawing
// objects.

#include <cstdint>

#include "platform/base/handles.h"
#include "platform/base/types.h"
#include "platform/gdi/gdi.h"

struct RFBandRecord;
struct RFReportRecord;
struct RFObjectRecord;
struct PAINTSTRUCT;
struct OsPicture;

// A font made from a LOGFONT, for the screen, a printer and measuring.
struct RFFontNode {
    RFFontNode* next;
    int32_t uses;
    HFONT screen;
    HFONT printer;
    HFONT measure;
    LOGFONTW logfont;    // the key
    int16_t lineHeight;  // tmHeight + tmExternalLeading
    int16_t charExtra;   // character extra spacing applied with the font
};

struct RFBrushNode {
    RFBrushNode* next;
    int32_t uses;
    COLORREF color;
    int16_t style;
    HBRUSH brush;
};

struct RFPenNode {
    RFPenNode* next;
    int32_t uses;
    int16_t style;
    int16_t width;
    COLORREF color;
    HPEN pen;
};

// An animated picture shown on the screen: one entry per control and row
// (row -1 for a picture that is the same in every row).
struct RFAnimation {
    RFObjectRecord* control;
    int32_t row;
    int32_t delay;  // milliseconds to the next frame
    OsPicture* picture;
    int32_t frameDue;      // set when the entry's timer fired
    int32_t timerPending;  // a timer is started for the entry after the paint
};

inline constexpr int32_t RF_ANIMATION_GROWTH = 256;
// Timer identifiers of the animation entries: this plus the entry's index.
inline constexpr UINT_PTR RF_ANIMATION_TIMER = 100;

struct RFPaintCache {
    RFFontNode* fonts;
    RFBrushNode* brushes;
    RFPenNode* pens;
    // Release the drawing objects after every control (the report's
    // no-GDI-cache setting).
    int16_t noCache;
    int32_t animationCount;
    int32_t animationCapacity;
    RFAnimation* animations;
    // The current row's focus indicator, set through the control
    // interface: kind 0 none, 1 a focus rectangle, otherwise the bitmap
    // drawn at the offsets from the row's top left (magenta transparent).
    int16_t focusKind;
    int16_t focusX;
    uint16_t focusY;
    HBITMAP focusBitmap;
};

struct RFPaintContext {
    int32_t backgroundColor;   // colour last given to SetBkColor; -1 none
    RFBrushNode* brush;        // brush node last selected
    RFFontNode* font;          // font node last selected
    RFPenNode* pen;            // pen node last selected
    RFBandRecord* band;        // band being painted (the base of window y)
    int32_t textColor;         // colour value last given to SetTextColor; -1 none
    HRGN clip;                 // clip region of the band or row being painted
    HDC dc;                    // target
    const PAINTSTRUCT* paint;  // whose paint rectangle is used
    RECT paintRect;            // copy of the paint rectangle, made at the start of a walk
    int32_t rowOffset;         // y of the band being drawn inside the detail area, pixels
    WCHAR* textBuffer;         // per-walk buffer for item text
    int32_t textBufferSize;    // characters
    HRGN update;               // region to repaint; null: everything
    int16_t backgroundMode;    // 1 transparent, 0 opaque, -1 unknown
    int32_t rightPane;         // painting the right pane of a split window
    HDC referenceDC;           // measuring device context of metafile output
    int32_t callerDC;          // the device context came from the caller
};

// A context over `dc` with every cached value unknown.
RFPaintContext rfPaintContextFor(HDC dc);
// Forgets what was last given to the device (after the DC changed).
void rfPaintContextForget(RFPaintContext* context);

// The report's cache, made empty on first need; null when memory runs out.
RFPaintCache* rfPaintCacheOf(RFReportRecord* report);
// Deletes every drawing object of the cache and empties its lists and its
// animation table (the memory goes with the report's context); the row
// focus indicator stays.
void rfPaintCacheFree(RFReportRecord* report);
