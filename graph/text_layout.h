#pragma once
// Measuring, fitting, placing and drawing a text part's multi-line text,
// rotated by its font's escapement in tenths of degrees, and the "~"
// escapes of graph text.

#include <cstdint>
#include <string>

#include "graph/text_part.h"

inline constexpr int32_t kBgrFullTurn = 3600;
// Degrees to radians, as the engine has always turned them.
inline constexpr double kBgrRadiansPerDegree = 0.01745328888888889;

// The text with its "~" escapes decoded (it ends at a decoded 0).
std::u16string bgrDecodeEscapes(const WCHAR* text);
// 1 plus the line feeds after decoding.
int32_t bgrCountLines(const WCHAR* text);
// tmHeight plus tmExternalLeading of the part's font on the DC; 0 when the
// font cannot be made.
int32_t bgrLineHeight(const BGRTextPart* part, HDC dc);
// The widest line's width and the lines' height: 0; 1 and 0 x 0 for null or
// empty text; -1 when the font cannot be selected; -2 when an extent cannot
// be read.  Each line is measured whole, so every character counts.
int32_t bgrMeasureText(
    const BGRTextPart* part, HDC dc, const WCHAR* text, int32_t* width, int32_t* height);
// The escapement into 0 to 3599, and TrueType output for a turned font; 0.
int32_t bgrNormalizeEscapement(BGRTextPart* part);
// The bounding box of the rotated text: 0; 1 and 0 x 0 for empty text.
int32_t bgrMeasureRotated(
    BGRTextPart* part, HDC dc, const WCHAR* text, int32_t* width, int32_t* height);
// Moves a start point to the start of line n (from 1): 0; -1 for n below 1.
int32_t bgrLineOffset(const BGRTextPart* part, HDC dc, int32_t* x, int32_t* y, int32_t line);
// The length of the baseline at angle t through a point (dx, dy from the
// rectangle's top left) inside a W x H rectangle.
int32_t bgrChordLength(double t, int32_t dx, int32_t dy, int32_t width, int32_t height);
// The length available for the rotated text from a start point in the area.
int32_t bgrFitLength(BGRTextPart* part, HDC dc, const RECT& area, int32_t x, int32_t y);
// Cuts the text (decoded, in place) to what fits in the area: 0; -1 for null
// text, -2 when the font cannot be made, -3 when an extent cannot be read.
int32_t bgrTruncateToFit(BGRTextPart* part, HDC dc, WCHAR* text, const RECT& area);
// Scales the font height so that the text fits W x H: 0; -1 when autosize
// is off, -2 for an empty area, -3 when the text measures 0.
int32_t bgrAutosizeFont(
    BGRTextPart* part, HDC dc, const WCHAR* text, int32_t width, int32_t height);
// The anchor point for drawing in the W x H area at (x, y): 0; 1 for empty
// text, -2 when measuring fails.
int32_t bgrPlaceText(BGRTextPart* part, HDC dc, const WCHAR* text, int32_t width, int32_t height,
    int32_t* x, int32_t* y);
// Selects the part's font (its escapement also the orientation) and sets
// its colours, background mode and alignment (88: the part's own), keeping
// what was set in the process-wide slot until bgrEndText; 0.
int32_t bgrBeginText(BGRTextPart* part, HDC dc, int32_t hAlign, int32_t vAlign);
int32_t bgrBeginTextKeepOrientation(BGRTextPart* part, HDC dc, int32_t hAlign, int32_t vAlign);
// Restores what bgrBeginText changed and deletes its font; 0.
int32_t bgrEndText(HDC dc);
// SetTextAlign and DrawText flags of the alignments.
UINT bgrTextAlignFlags(int32_t hAlign, int32_t vAlign);
UINT bgrDrawTextFlags(int32_t hAlign, int32_t vAlign);
