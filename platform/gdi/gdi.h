/*
 * Keeps the Windows calling model: callers create objects, select them into a device context,
 * draw, select the former objects back and delete their own. Drawing uses the pen, brush, font,
 * colours and clip region that the context holds at that moment, and its mapping mode turns
 * logical coordinates into device ones. Field order in the structures matters, since some end in
 * an array that runs on past them and others are handed to callbacks through their first member.
 * Some constants are bit flags and some plain numbers, so look at the group before joining values
 * with or.
 */
#pragma once
// The drawing interface of the platform layer: device contexts, drawing
// objects, regions, mapping modes, text, bitmaps, palettes and icons.  The
// pictures are drawn with cairo; text is shaped and measured with pango over
// fontconfig.

#include "platform/base/handles.h"
#include "platform/base/types.h"

// ---- colours ---------------------------------------------------------------

constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b)
{
    // Red goes in the lowest byte: RGB(255, 128, 0) is 0x000080FF. This is the reverse of the byte
    // order in RGBQUAD, so a colour cannot be copied from one to the other.
    return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) |
        (static_cast<COLORREF>(b) << 16);
}
// The getters mask one byte each and ignore the top one, so they also read the colour out of a
// PALETTERGB value.
constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); }
// The top byte marks the kind of colour: PALETTERGB(1, 2, 3) is 0x02030201, while a plain RGB has
// 0 there.
constexpr COLORREF PALETTERGB(BYTE r, BYTE g, BYTE b) { return 0x02000000u | RGB(r, g, b); }
// PALETTEINDEX(5) is 0x01000005. The low 16 bits are an index, so GetRValue and its companions
// give no colour from it.
constexpr COLORREF PALETTEINDEX(WORD i) { return 0x01000000u | i; }

// Its top byte is 0xFF, which RGB, PALETTERGB and PALETTEINDEX do not produce, so it cannot be
// mistaken for a colour made by them.
inline constexpr COLORREF CLR_INVALID = 0xFFFFFFFFu;
inline constexpr UINT GDI_ERROR = 0xFFFFFFFFu;
// Not constexpr, because an integer cast to a pointer is no constant expression. It differs from
// null, so a test for null alone does not catch it.
inline const HGDIOBJ HGDI_ERROR = reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(-1));

// ---- object types and stock objects ----------------------------------------

inline constexpr DWORD OBJ_PEN = 1;
inline constexpr DWORD OBJ_BRUSH = 2;
inline constexpr DWORD OBJ_DC = 3;
inline constexpr DWORD OBJ_METADC = 4;
inline constexpr DWORD OBJ_PAL = 5;
// The type that Font gives its Object base and that findFont looks for.
inline constexpr DWORD OBJ_FONT = 6;
inline constexpr DWORD OBJ_BITMAP = 7;
inline constexpr DWORD OBJ_REGION = 8;
inline constexpr DWORD OBJ_METAFILE = 9;
inline constexpr DWORD OBJ_MEMDC = 10;
inline constexpr DWORD OBJ_EXTPEN = 11;
inline constexpr DWORD OBJ_ENHMETADC = 12;
inline constexpr DWORD OBJ_ENHMETAFILE = 13;

inline constexpr int WHITE_BRUSH = 0;
inline constexpr int LTGRAY_BRUSH = 1;
inline constexpr int GRAY_BRUSH = 2;
inline constexpr int DKGRAY_BRUSH = 3;
inline constexpr int BLACK_BRUSH = 4;
inline constexpr int NULL_BRUSH = 5;
// Another name for the same index, not a second object.
inline constexpr int HOLLOW_BRUSH = NULL_BRUSH;
inline constexpr int WHITE_PEN = 6;
inline constexpr int BLACK_PEN = 7;
inline constexpr int NULL_PEN = 8;
// Index 9 belongs to no stock object, so a loop over the indexes meets a gap between NULL_PEN and
// this one.
inline constexpr int OEM_FIXED_FONT = 10;
inline constexpr int ANSI_FIXED_FONT = 11;
inline constexpr int ANSI_VAR_FONT = 12;
inline constexpr int SYSTEM_FONT = 13;
inline constexpr int DEVICE_DEFAULT_FONT = 14;
inline constexpr int DEFAULT_PALETTE = 15;
inline constexpr int SYSTEM_FIXED_FONT = 16;
inline constexpr int DEFAULT_GUI_FONT = 17;
// The stock brush whose colour is an attribute of the device context, set by SetDCBrushColor.
// DC_PEN works the same way with SetDCPenColor.
inline constexpr int DC_BRUSH = 18;
inline constexpr int DC_PEN = 19;

// ---- pens and brushes ------------------------------------------------------

inline constexpr int PS_SOLID = 0;
inline constexpr int PS_DASH = 1;
inline constexpr int PS_DOT = 2;
inline constexpr int PS_DASHDOT = 3;
inline constexpr int PS_DASHDOTDOT = 4;
inline constexpr int PS_NULL = 5;
inline constexpr int PS_INSIDEFRAME = 6;
// Cuts the line style out of a pen style that carries further bits: style & 0x0F gives a value
// from PS_SOLID upwards.
inline constexpr int PS_STYLE_MASK = 0x0F;

inline constexpr UINT BS_SOLID = 0;
inline constexpr UINT BS_NULL = 1;
inline constexpr UINT BS_HOLLOW = BS_NULL;
inline constexpr UINT BS_HATCHED = 2;
inline constexpr UINT BS_PATTERN = 3;

inline constexpr int HS_HORIZONTAL = 0;
inline constexpr int HS_VERTICAL = 1;
inline constexpr int HS_FDIAGONAL = 2;
inline constexpr int HS_BDIAGONAL = 3;
inline constexpr int HS_CROSS = 4;
inline constexpr int HS_DIAGCROSS = 5;

struct LOGPEN {
    UINT lopnStyle;
    // A POINT although a pen has a single width: x holds it and y has no meaning.
    POINT lopnWidth;
    COLORREF lopnColor;
};
// lbStyle decides how the rest is read. For BS_HATCHED lbHatch is one of the HS_ values, and for
// BS_PATTERN it is a bitmap handle, which is why the field is as wide as a pointer.
struct LOGBRUSH {
    UINT lbStyle;
    COLORREF lbColor;
    ULONG_PTR lbHatch;
};

HPEN CreatePen(int style, int width, COLORREF color);
HPEN CreatePenIndirect(const LOGPEN* pen);
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateHatchBrush(int hatch, COLORREF color);
HBRUSH CreatePatternBrush(HBITMAP bitmap);
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush);
// The brush of a system colour (COLOR_*): a shared object never deleted.
HBRUSH GetSysColorBrush(int index);

// ---- objects ---------------------------------------------------------------

HGDIOBJ GetStockObject(int index);
// Select an object out of its device context before deleting it, by selecting back the one that
// SelectObject returned.
BOOL DeleteObject(HGDIOBJ object);
DWORD GetObjectType(HGDIOBJ object);
// Device contexts answer OBJ_DC or OBJ_MEMDC.
inline DWORD GetObjectType(HDC dc) { return GetObjectType(reinterpret_cast<HGDIOBJ>(dc)); }
int GetObjectW(HGDIOBJ object, int size, LPVOID buffer);
// Returns the object that was selected before, of the same kind. Keep it, since the context should
// get it back before the new object is deleted. For a region the answer is a region kind and not a
// handle.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
HGDIOBJ GetCurrentObject(HDC dc, UINT type);

// ---- device contexts -------------------------------------------------------

HDC GetDC(HWND window);
HDC GetWindowDC(HWND window);
// Ends the use of a context from GetDC or GetWindowDC. Contexts from CreateCompatibleDC end with
// DeleteDC instead; the two must not be mixed up.
int ReleaseDC(HWND window, HDC dc);
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
int SaveDC(HDC dc);
// Takes the number that SaveDC returned, or a negative count back from the top, so -1 is the
// latest state. States saved after the restored one are dropped.
BOOL RestoreDC(HDC dc, int saved);
HWND WindowFromDC(HDC dc);

inline constexpr int DRIVERVERSION = 0;
inline constexpr int TECHNOLOGY = 2;
// HORZSIZE and VERTSIZE are in millimetres, HORZRES and VERTRES in pixels.
inline constexpr int HORZSIZE = 4;
inline constexpr int VERTSIZE = 6;
inline constexpr int HORZRES = 8;
inline constexpr int VERTRES = 10;
// The colour depth is BITSPIXEL times PLANES, so neither value is enough alone.
inline constexpr int BITSPIXEL = 12;
inline constexpr int PLANES = 14;
inline constexpr int NUMBRUSHES = 16;
inline constexpr int NUMPENS = 18;
inline constexpr int NUMFONTS = 22;
inline constexpr int NUMCOLORS = 24;
inline constexpr int CURVECAPS = 28;
inline constexpr int LINECAPS = 30;
inline constexpr int POLYGONALCAPS = 32;
inline constexpr int TEXTCAPS = 34;
inline constexpr int CLIPCAPS = 36;
inline constexpr int RASTERCAPS = 38;
inline constexpr int ASPECTX = 40;
inline constexpr int ASPECTY = 42;
inline constexpr int ASPECTXY = 44;
// Pixels per logical inch, used to turn points into a font height: 9 points at 96 per inch is 9 *
// 96 / 72 = 12, passed as -12 to ask for the em size.
inline constexpr int LOGPIXELSX = 88;
inline constexpr int LOGPIXELSY = 90;
inline constexpr int SIZEPALETTE = 104;
inline constexpr int NUMRESERVED = 106;
inline constexpr int COLORRES = 108;
// For printers: the whole sheet in device units, including the margins that cannot be printed on.
// PHYSICALOFFSETX and PHYSICALOFFSETY tell where the printable area starts in it.
inline constexpr int PHYSICALWIDTH = 110;
inline constexpr int PHYSICALHEIGHT = 111;
inline constexpr int PHYSICALOFFSETX = 112;
inline constexpr int PHYSICALOFFSETY = 113;
inline constexpr int SCALINGFACTORX = 114;
inline constexpr int SCALINGFACTORY = 115;
inline constexpr int VREFRESH = 116;
// The vertical value comes before the horizontal one, the other way round from HORZRES and
// VERTRES.
inline constexpr int DESKTOPVERTRES = 117;
inline constexpr int DESKTOPHORZRES = 118;
inline constexpr int BLTALIGNMENT = 119;

// TECHNOLOGY values.
inline constexpr int DT_PLOTTER = 0;
inline constexpr int DT_RASDISPLAY = 1;
inline constexpr int DT_RASPRINTER = 2;
inline constexpr int DT_RASCAMERA = 3;
inline constexpr int DT_CHARSTREAM = 4;
inline constexpr int DT_METAFILE = 5;
inline constexpr int DT_DISPFILE = 6;

// RASTERCAPS bits.
inline constexpr int RC_BITBLT = 0x0001;
inline constexpr int RC_BITMAP64 = 0x0008;
inline constexpr int RC_DI_BITMAP = 0x0080;
inline constexpr int RC_PALETTE = 0x0100;
inline constexpr int RC_DIBTODEV = 0x0200;
inline constexpr int RC_STRETCHBLT = 0x0800;
inline constexpr int RC_STRETCHDIB = 0x2000;

int GetDeviceCaps(HDC dc, int index);

// ---- attributes ------------------------------------------------------------

inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;

// A code less one is a truth table of four bits, indexed by 2 * pen + destination. R2_COPYPEN is
// 13, and 12 is binary 1100: set exactly where the pen bit is 1. R2_MASKPEN is 9, and 8 is binary
// 1000: set only where both bits are 1.
inline constexpr int R2_BLACK = 1;
inline constexpr int R2_NOTMERGEPEN = 2;
inline constexpr int R2_MASKNOTPEN = 3;
inline constexpr int R2_NOTCOPYPEN = 4;
inline constexpr int R2_MASKPENNOT = 5;
inline constexpr int R2_NOT = 6;
// Drawing the same shape twice with this mode brings the old pixels back, which suits rubber bands
// and drag outlines.
inline constexpr int R2_XORPEN = 7;
inline constexpr int R2_NOTMASKPEN = 8;
inline constexpr int R2_MASKPEN = 9;
inline constexpr int R2_NOTXORPEN = 10;
inline constexpr int R2_NOP = 11;
inline constexpr int R2_MERGENOTPEN = 12;
inline constexpr int R2_COPYPEN = 13;
inline constexpr int R2_MERGEPENNOT = 14;
inline constexpr int R2_MERGEPEN = 15;
inline constexpr int R2_WHITE = 16;

// ALTERNATE fills what a ray to the outside crosses an odd number of times; WINDING fills where
// the crossings, counted by direction, do not cancel out. They differ where a polygon overlaps
// itself, as in the middle of a five-pointed star.
inline constexpr int ALTERNATE = 1;
inline constexpr int WINDING = 2;

inline constexpr int BLACKONWHITE = 1;
inline constexpr int WHITEONBLACK = 2;
inline constexpr int COLORONCOLOR = 3;
inline constexpr int HALFTONE = 4;

// The attribute setters return the former value, so a caller can put it back afterwards.
COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF GetTextColor(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF GetBkColor(HDC dc);
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
int SetROP2(HDC dc, int rop);
int GetROP2(HDC dc);
int SetPolyFillMode(HDC dc, int mode);
int GetPolyFillMode(HDC dc);
int SetStretchBltMode(HDC dc, int mode);
int GetStretchBltMode(HDC dc);
BOOL SetBrushOrgEx(HDC dc, int x, int y, POINT* previous);
COLORREF SetDCBrushColor(HDC dc, COLORREF color);
COLORREF SetDCPenColor(HDC dc, COLORREF color);

// ---- mapping modes ---------------------------------------------------------

inline constexpr int MM_TEXT = 1;
// A logical unit is 0.1 mm here, 0.01 mm in MM_HIMETRIC, 0.01 inch in MM_LOENGLISH, 0.001 inch in
// MM_HIENGLISH and 1/1440 inch in MM_TWIPS. In these five modes y grows upwards, so positions
// below the origin are negative.
inline constexpr int MM_LOMETRIC = 2;
inline constexpr int MM_HIMETRIC = 3;
inline constexpr int MM_LOENGLISH = 4;
inline constexpr int MM_HIENGLISH = 5;
inline constexpr int MM_TWIPS = 6;
// Both axes keep the same physical scale here, while MM_ANISOTROPIC lets them differ. These two
// modes take their scale from the extents set by the caller.
inline constexpr int MM_ISOTROPIC = 7;
inline constexpr int MM_ANISOTROPIC = 8;

int SetMapMode(HDC dc, int mode);
int GetMapMode(HDC dc);
// Device = (logical - window origin) * viewport extent / window extent + viewport origin. With
// extents 100 and 200, window origin 0 and viewport origin 10, logical 50 lands at 50 * 200 / 100
// + 10 = 110.
BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* previous);
BOOL GetWindowOrgEx(HDC dc, POINT* origin);
BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* previous);
BOOL GetViewportOrgEx(HDC dc, POINT* origin);
BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, POINT* previous);
BOOL OffsetWindowOrgEx(HDC dc, int dx, int dy, POINT* previous);
BOOL SetWindowExtEx(HDC dc, int x, int y, SIZE* previous);
BOOL GetWindowExtEx(HDC dc, SIZE* extent);
// In MM_ISOTROPIC set the window extent first, because the viewport extent is fitted to it to keep
// the two scales equal.
BOOL SetViewportExtEx(HDC dc, int x, int y, SIZE* previous);
BOOL GetViewportExtEx(HDC dc, SIZE* extent);
// Converts the points in place, so the caller's array holds logical units afterwards; LPtoDP goes
// the other way.
BOOL DPtoLP(HDC dc, POINT* points, int count);
BOOL LPtoDP(HDC dc, POINT* points, int count);

// ---- regions and clipping --------------------------------------------------

inline constexpr int ERROR = 0;
inline constexpr int NULLREGION = 1;
inline constexpr int SIMPLEREGION = 2;
inline constexpr int COMPLEXREGION = 3;
inline constexpr int RGN_AND = 1;
inline constexpr int RGN_OR = 2;
inline constexpr int RGN_XOR = 3;
inline constexpr int RGN_DIFF = 4;
inline constexpr int RGN_COPY = 5;

// The right and bottom edges lie outside the region: 0, 0, 10, 10 covers the pixels 0 to 9 each
// way.
HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* rect);
HRGN CreateEllipticRgn(int left, int top, int right, int bottom);
HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode);
BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom);
// dest must be the handle of an existing region, whose old content is replaced; it may also be one
// of the sources. RGN_DIFF takes source2 away from source1, so their order matters there, and
// RGN_COPY uses source1 only.
int CombineRgn(HRGN dest, HRGN source1, HRGN source2, int mode);
int OffsetRgn(HRGN region, int dx, int dy);
int GetRgnBox(HRGN region, RECT* box);
BOOL EqualRgn(HRGN a, HRGN b);
BOOL PtInRegion(HRGN region, int x, int y);
BOOL RectInRegion(HRGN region, const RECT* rect);
BOOL PaintRgn(HDC dc, HRGN region);
BOOL FillRgn(HDC dc, HRGN region, HBRUSH brush);
BOOL FrameRgn(HDC dc, HRGN region, HBRUSH brush, int width, int height);
BOOL InvertRgn(HDC dc, HRGN region);

int SelectClipRgn(HDC dc, HRGN region);
int ExtSelectClipRgn(HDC dc, HRGN region, int mode);
// Answers 1 when the context has a clip region, 0 when it has none and -1 on failure, not one of
// the region kinds. The region passed in must already exist.
int GetClipRgn(HDC dc, HRGN region);
int GetClipBox(HDC dc, RECT* box);
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom);
int OffsetClipRgn(HDC dc, int dx, int dy);
BOOL PtVisible(HDC dc, int x, int y);
BOOL RectVisible(HDC dc, const RECT* rect);

// ---- drawing ---------------------------------------------------------------

BOOL MoveToEx(HDC dc, int x, int y, POINT* previous);
BOOL GetCurrentPositionEx(HDC dc, POINT* position);
// Draws from the current position up to, but not including, the end point, and then moves the
// position there. Connected lines therefore do not paint their joints twice, which would show with
// R2_XORPEN.
BOOL LineTo(HDC dc, int x, int y);
BOOL Polyline(HDC dc, const POINT* points, int count);
// Starts at the current position and leaves it at the last point; Polyline neither reads nor moves
// it.
BOOL PolylineTo(HDC dc, const POINT* points, DWORD count);
BOOL Polygon(HDC dc, const POINT* points, int count);
// points holds the polygons one after another and counts their lengths: counts of 3 and 4 use
// seven points. They are filled as one shape, so an inner polygon can cut a hole.
BOOL PolyPolygon(HDC dc, const POINT* points, const INT* counts, int polygons);
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int width, int height);
// The start and end points need not lie on the ellipse: the rays from its centre through them mark
// where the arc begins and ends.
BOOL Arc(
    HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
BOOL Pie(
    HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
BOOL Chord(
    HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
int FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
BOOL InvertRect(HDC dc, const RECT* rect);
// Drawn by exclusive or, so a second call with the same rectangle removes it.
BOOL DrawFocusRect(HDC dc, const RECT* rect);
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);
BOOL SetPixelV(HDC dc, int x, int y, COLORREF color);
COLORREF GetPixel(HDC dc, int x, int y);

// Raster operations of the block transfers (the operation code in bits 16..23).
inline constexpr DWORD SRCCOPY = 0x00CC0020;
inline constexpr DWORD SRCPAINT = 0x00EE0086;
inline constexpr DWORD SRCAND = 0x008800C6;
inline constexpr DWORD SRCINVERT = 0x00660046;
inline constexpr DWORD SRCERASE = 0x00440328;
inline constexpr DWORD NOTSRCCOPY = 0x00330008;
inline constexpr DWORD NOTSRCERASE = 0x001100A6;
inline constexpr DWORD MERGECOPY = 0x00C000CA;
inline constexpr DWORD MERGEPAINT = 0x00BB0226;
inline constexpr DWORD PATCOPY = 0x00F00021;
inline constexpr DWORD PATPAINT = 0x00FB0A09;
inline constexpr DWORD PATINVERT = 0x005A0049;
inline constexpr DWORD DSTINVERT = 0x00550009;
inline constexpr DWORD BLACKNESS = 0x00000042;
inline constexpr DWORD WHITENESS = 0x00FF0062;

// Has no source context, so only operations without a source make sense, such as PATCOPY,
// PATINVERT, DSTINVERT, BLACKNESS and WHITENESS.
BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);
BOOL BitBlt(
    HDC dest, int x, int y, int width, int height, HDC source, int xSource, int ySource, DWORD rop);
// Widths or heights of opposite sign in source and destination mirror the picture along that axis.
BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int xSource, int ySource,
    int widthSource, int heightSource, DWORD rop);

// ---- fonts and text --------------------------------------------------------

inline constexpr int LF_FACESIZE = 32;
inline constexpr int LF_FULLFACESIZE = 64;

inline constexpr LONG FW_DONTCARE = 0;
inline constexpr LONG FW_THIN = 100;
inline constexpr LONG FW_EXTRALIGHT = 200;
inline constexpr LONG FW_LIGHT = 300;
inline constexpr LONG FW_NORMAL = 400;
inline constexpr LONG FW_MEDIUM = 500;
inline constexpr LONG FW_SEMIBOLD = 600;
inline constexpr LONG FW_BOLD = 700;
inline constexpr LONG FW_EXTRABOLD = 800;
inline constexpr LONG FW_HEAVY = 900;

inline constexpr BYTE ANSI_CHARSET = 0;
inline constexpr BYTE DEFAULT_CHARSET = 1;
inline constexpr BYTE SYMBOL_CHARSET = 2;
inline constexpr BYTE OEM_CHARSET = 255;

inline constexpr BYTE OUT_DEFAULT_PRECIS = 0;
inline constexpr BYTE OUT_TT_PRECIS = 4;
inline constexpr BYTE OUT_TT_ONLY_PRECIS = 7;
inline constexpr BYTE CLIP_DEFAULT_PRECIS = 0;
inline constexpr BYTE DEFAULT_QUALITY = 0;
inline constexpr BYTE DRAFT_QUALITY = 1;
inline constexpr BYTE PROOF_QUALITY = 2;
inline constexpr BYTE ANTIALIASED_QUALITY = 4;

// Pitch sits in the low two bits and family in the high four, and one value of each is joined:
// FIXED_PITCH | FF_MODERN is 0x31. The families are numbers and not flags, so compare after
// masking with 0xF0, as mapFaceName does.
inline constexpr BYTE DEFAULT_PITCH = 0;
inline constexpr BYTE FIXED_PITCH = 1;
inline constexpr BYTE VARIABLE_PITCH = 2;
inline constexpr BYTE FF_DONTCARE = 0x00;
inline constexpr BYTE FF_ROMAN = 0x10;
inline constexpr BYTE FF_SWISS = 0x20;
inline constexpr BYTE FF_MODERN = 0x30;
inline constexpr BYTE FF_SCRIPT = 0x40;
inline constexpr BYTE FF_DECORATIVE = 0x50;

// tmPitchAndFamily bits (TMPF_FIXED_PITCH set means a variable pitch font).
inline constexpr BYTE TMPF_FIXED_PITCH = 0x01;
inline constexpr BYTE TMPF_VECTOR = 0x02;
inline constexpr BYTE TMPF_TRUETYPE = 0x04;

inline constexpr DWORD RASTER_FONTTYPE = 0x0001;
inline constexpr DWORD DEVICE_FONTTYPE = 0x0002;
inline constexpr DWORD TRUETYPE_FONTTYPE = 0x0004;

// realize uses the bytes of this structure as its lookup key, so a new field takes part in sharing
// faces unless realize blanks it.
struct LOGFONTW {
    // Positive asks for a cell height, negative for an em height, and 0 for the default size,
    // which makeFace sets to 12 pixels.
    LONG lfHeight;
    LONG lfWidth;
    // In tenths of a degree, counterclockwise: 900 is text running upwards.
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    WCHAR lfFaceName[LF_FACESIZE];
};

// tmHeight is tmAscent plus tmDescent. The internal leading is part of that height, while the
// external leading is extra space between lines, so the usual line step is tmHeight +
// tmExternalLeading.
struct TEXTMETRICW {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    // makeFace does not set this, so it stays 0 from the metrics' initialisation.
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    WCHAR tmFirstChar;
    WCHAR tmLastChar;
    WCHAR tmDefaultChar;
    WCHAR tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
};

// Extends TEXTMETRICW by inheritance, which lets EnumFontFamiliesExW fill the base part by
// assignment and pass the address as a plain TEXTMETRICW.
struct NEWTEXTMETRICW : TEXTMETRICW {
    DWORD ntmFlags;
    UINT ntmSizeEM;
    UINT ntmCellHeight;
    UINT ntmAvgWidth;
};
struct FONTSIGNATURE {
    DWORD fsUsb[4];
    // One bit per code page, spread over two words; bit 0 of the first is Latin 1, the one
    // EnumFontFamiliesExW sets.
    DWORD fsCsb[2];
};
struct NEWTEXTMETRICEXW {
    // Must stay the first member: a font procedure gets its address and reaches the signature by
    // casting to the whole structure.
    NEWTEXTMETRICW ntmTm;
    FONTSIGNATURE ntmFontSig;
};
struct ENUMLOGFONTEXW {
    // Must stay first for the same reason, since the procedure's font pointer is the address of
    // this member.
    LOGFONTW elfLogFont;
    WCHAR elfFullName[LF_FULLFACESIZE];
    WCHAR elfStyle[LF_FACESIZE];
    WCHAR elfScript[LF_FACESIZE];
};
using FONTENUMPROCW = int (*)(
    const LOGFONTW* font, const TEXTMETRICW* metrics, DWORD fontType, LPARAM data);

HFONT CreateFontIndirectW(const LOGFONTW* font);
HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic,
    DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
    DWORD quality, DWORD pitchAndFamily, LPCWSTR faceName);
BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* metrics);
int GetTextFaceW(HDC dc, int count, LPWSTR faceName);
// Calls the procedure for each family (lfFaceName empty) or for the styles of
// one family; the Windows face names that map to installed faces are listed too.
int EnumFontFamiliesExW(HDC dc, LOGFONTW* font, FONTENUMPROCW procedure, LPARAM data, DWORD flags);

// The alignments are small fields and not single bits: TA_CENTER, 6, contains TA_RIGHT, 2, and
// TA_BASELINE, 24, contains TA_BOTTOM, 8. Mask with 6 or 24 and compare, rather than testing one
// bit.
inline constexpr UINT TA_NOUPDATECP = 0;
inline constexpr UINT TA_UPDATECP = 1;
inline constexpr UINT TA_LEFT = 0;
inline constexpr UINT TA_RIGHT = 2;
inline constexpr UINT TA_CENTER = 6;
inline constexpr UINT TA_TOP = 0;
inline constexpr UINT TA_BOTTOM = 8;
inline constexpr UINT TA_BASELINE = 24;
inline constexpr UINT TA_RTLREADING = 256;

inline constexpr UINT ETO_OPAQUE = 0x0002;
inline constexpr UINT ETO_CLIPPED = 0x0004;
inline constexpr UINT ETO_RTLREADING = 0x0080;

UINT SetTextAlign(HDC dc, UINT align);
UINT GetTextAlign(HDC dc);
// breakExtra is the total to spread over breakCount blanks, not the amount for each: 12 over 4
// widens every blank by 3.
BOOL SetTextJustification(HDC dc, int breakExtra, int breakCount);
int SetTextCharacterExtra(HDC dc, int extra);
int GetTextCharacterExtra(HDC dc);
BOOL TextOutW(HDC dc, int x, int y, LPCWSTR text, int count);
// dx gives the distance from one character cell to the next and replaces the font's own advances,
// so it needs one entry per unit of text.
BOOL ExtTextOutW(
    HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count, const INT* dx);
BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, SIZE* size);
BOOL GetTextExtentPointW(HDC dc, LPCWSTR text, int count, SIZE* size);
// fit receives how many units fit into maxExtent, and dx the running widths rather than single
// ones: three letters of 7 pixels give 7, 14, 21.
BOOL GetTextExtentExPointW(
    HDC dc, LPCWSTR text, int count, int maxExtent, INT* fit, INT* dx, SIZE* size);
// last is included, so widths needs last - first + 1 entries: 26 for the letters from a to z.
BOOL GetCharWidth32W(HDC dc, UINT first, UINT last, INT* widths);
inline BOOL GetCharWidthW(HDC dc, UINT first, UINT last, INT* widths)
{
    return GetCharWidth32W(dc, first, last, widths);
}

// DT_TOP and DT_LEFT are 0 and cannot be tested with &; they apply when no other alignment bit is
// set.
inline constexpr UINT DT_TOP = 0x00000000;
inline constexpr UINT DT_LEFT = 0x00000000;
inline constexpr UINT DT_CENTER = 0x00000001;
inline constexpr UINT DT_RIGHT = 0x00000002;
// Vertical centring and DT_BOTTOM work only together with DT_SINGLELINE.
inline constexpr UINT DT_VCENTER = 0x00000004;
inline constexpr UINT DT_BOTTOM = 0x00000008;
inline constexpr UINT DT_WORDBREAK = 0x00000010;
inline constexpr UINT DT_SINGLELINE = 0x00000020;
inline constexpr UINT DT_EXPANDTABS = 0x00000040;
inline constexpr UINT DT_TABSTOP = 0x00000080;
inline constexpr UINT DT_NOCLIP = 0x00000100;
inline constexpr UINT DT_EXTERNALLEADING = 0x00000200;
// Measures instead of drawing: the rectangle is changed to fit the text and nothing is painted.
inline constexpr UINT DT_CALCRECT = 0x00000400;
// Without this an ampersand underlines the character after it, and two of them show as one.
inline constexpr UINT DT_NOPREFIX = 0x00000800;
inline constexpr UINT DT_INTERNAL = 0x00001000;
inline constexpr UINT DT_EDITCONTROL = 0x00002000;
inline constexpr UINT DT_PATH_ELLIPSIS = 0x00004000;
inline constexpr UINT DT_END_ELLIPSIS = 0x00008000;
// Writes the shortened text back into the caller's buffer, so it needs writable text, which
// DrawTextExW takes and DrawTextW, with its LPCWSTR, does not promise.
inline constexpr UINT DT_MODIFYSTRING = 0x00010000;
inline constexpr UINT DT_RTLREADING = 0x00020000;
inline constexpr UINT DT_WORD_ELLIPSIS = 0x00040000;
inline constexpr UINT DT_NOFULLWIDTHCHARBREAK = 0x00080000;
inline constexpr UINT DT_HIDEPREFIX = 0x00100000;
inline constexpr UINT DT_PREFIXONLY = 0x00200000;

// The caller sets cbSize before the call. uiLengthDrawn goes the other way and receives the number
// of characters processed.
struct DRAWTEXTPARAMS {
    UINT cbSize;
    int iTabLength;
    int iLeftMargin;
    int iRightMargin;
    UINT uiLengthDrawn;
};

int DrawTextW(HDC dc, LPCWSTR text, int count, RECT* rect, UINT format);
int DrawTextExW(HDC dc, LPWSTR text, int count, RECT* rect, UINT format, DRAWTEXTPARAMS* params);

// ---- bitmaps ---------------------------------------------------------------

inline constexpr DWORD BI_RGB = 0;
inline constexpr DWORD BI_RLE8 = 1;
inline constexpr DWORD BI_RLE4 = 2;
inline constexpr DWORD BI_BITFIELDS = 3;
inline constexpr UINT DIB_RGB_COLORS = 0;
// The colour table then holds 16-bit indexes into the selected palette instead of RGBQUAD entries,
// so its size in bytes differs.
inline constexpr UINT DIB_PAL_COLORS = 1;
inline constexpr DWORD CBM_INIT = 4;

struct BITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits;
};
// Blue comes first in memory, the reverse of COLORREF and PALETTEENTRY, so convert field by field.
struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};
// Rows are padded to four bytes: 3 pixels of 24 bits take 9 bytes and are stored in 12. A positive
// biHeight means the bottom row comes first and a negative one the top row, so use the absolute
// value for sizes.
struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    // 0 stands for the full table at depths up to 8 bits: 256 entries at 8 bits per pixel.
    DWORD biClrUsed;
    DWORD biClrImportant;
};
struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    // The first entry of a table that runs on past the structure. A 256-colour header needs 40 +
    // 256 * 4 = 1064 bytes, so sizeof is not enough to allocate or copy one.
    RGBQUAD bmiColors[1];
};
struct DIBSECTION {
    BITMAP dsBm;
    BITMAPINFOHEADER dsBmih;
    DWORD dsBitfields[3];
    HANDLE dshSection;
    DWORD dsOffset;
};

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
HBITMAP CreateBitmapIndirect(const BITMAP* bitmap);
HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
    const BITMAPINFO* info, UINT usage);
// bits receives the address of the pixels, which live as long as the bitmap and must not be freed
// separately. Call GdiFlush before touching them directly after drawing.
HBITMAP CreateDIBSection(
    HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset);
int GetDIBits(
    HDC dc, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, BITMAPINFO* info, UINT usage);
int SetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, const void* bits,
    const BITMAPINFO* info, UINT usage);
int StretchDIBits(HDC dc, int x, int y, int width, int height, int xSource, int ySource,
    int widthSource, int heightSource, const void* bits, const BITMAPINFO* info, UINT usage,
    DWORD rop);
int SetDIBitsToDevice(HDC dc, int x, int y, DWORD width, DWORD height, int xSource, int ySource,
    UINT startScan, UINT lines, const void* bits, const BITMAPINFO* info, UINT usage);
LONG GetBitmapBits(HBITMAP bitmap, LONG size, LPVOID bits);
LONG SetBitmapBits(HBITMAP bitmap, DWORD size, const void* bits);
BOOL GdiFlush();

// ---- palettes --------------------------------------------------------------

struct PALETTEENTRY {
    BYTE peRed;
    BYTE peGreen;
    BYTE peBlue;
    BYTE peFlags;
};
struct LOGPALETTE {
    WORD palVersion;
    WORD palNumEntries;
    // Also the start of a longer array: with 4 bytes before it, 256 entries take 4 + 256 * 4 =
    // 1028 bytes.
    PALETTEENTRY palPalEntry[1];
};

HPALETTE CreatePalette(const LOGPALETTE* palette);
HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL background);
// Acts on the palette selected into the context, so SelectPalette has to come first.
UINT RealizePalette(HDC dc);
UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries);
UINT GetNearestPaletteIndex(HPALETTE palette, COLORREF color);

// ---- icons and images ------------------------------------------------------

struct ICONINFO {
    BOOL fIcon;
    DWORD xHotspot;
    DWORD yHotspot;
    HBITMAP hbmMask;
    HBITMAP hbmColor;
};

inline constexpr UINT DI_MASK = 0x0001;
inline constexpr UINT DI_IMAGE = 0x0002;
// DI_MASK and DI_IMAGE together, 1 | 2 = 3.
inline constexpr UINT DI_NORMAL = 0x0003;
inline constexpr UINT DI_COMPAT = 0x0004;
inline constexpr UINT DI_DEFAULTSIZE = 0x0008;

HICON CreateIconIndirect(ICONINFO* info);
BOOL GetIconInfo(HICON icon, ICONINFO* info);
BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT step,
    HBRUSH flickerFree, UINT flags);
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);
BOOL DestroyIcon(HICON icon);

inline constexpr UINT IMAGE_BITMAP = 0;
inline constexpr UINT IMAGE_ICON = 1;
inline constexpr UINT IMAGE_CURSOR = 2;
inline constexpr UINT LR_DEFAULTCOLOR = 0x0000;
inline constexpr UINT LR_MONOCHROME = 0x0001;
inline constexpr UINT LR_LOADFROMFILE = 0x0010;
inline constexpr UINT LR_DEFAULTSIZE = 0x0040;
// The grey shades of a bitmap's colour table become the system's 3D colours.
inline constexpr UINT LR_LOADMAP3DCOLORS = 0x1000;
inline constexpr UINT LR_CREATEDIBSECTION = 0x2000;
inline constexpr UINT LR_SHARED = 0x8000;

// Loads a bitmap (.bmp) or an icon or cursor (.ico, .cur) from a file
// (LR_LOADFROMFILE; the name is a path), or a bitmap resource of the
// instance's module by number (MAKEINTRESOURCEW).  Module resources hold no
// icons or cursors.
HANDLE LoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int width, int height, UINT flags);
// As LoadImageW, a name in the ANSI code page.
HANDLE LoadImageA(HINSTANCE instance, LPCSTR name, UINT type, int width, int height, UINT flags);
// A cursor file (.cur), or the first frame of an animated cursor (.ani), at
// the system cursor size.
HCURSOR LoadCursorFromFileW(LPCWSTR name);
// The bitmap resource of the instance's module by number (with no instance
// also the system bitmaps of system_bitmaps.h); null with
// ERROR_RESOURCE_NAME_NOT_FOUND when there is none.
HBITMAP LoadBitmapW(HINSTANCE instance, LPCWSTR name);

// ---- metafiles -------------------------------------------------------------

// Windows metafiles (records of 16-bit words after an 18-byte header) and
// enhanced metafiles (records of 32-bit values after an EMR_HEADER record),
// played into a device context through the drawing calls of this layer.
// Records that no call of this layer draws are skipped and counted
// (GetMetafileSkippedRecords).

struct METAHEADER {
    WORD mtType;
    WORD mtHeaderSize;
    WORD mtVersion;
    // Counts 16-bit words, as mtMaxRecord does: 50 means 100 bytes.
    DWORD mtSize;
    WORD mtNoObjects;
    DWORD mtMaxRecord;
    WORD mtNoParameters;
};
struct METARECORD {
    // Includes this field and rdFunction, so the smallest record is 3 words. One with two
    // parameters has 5, and the next record starts 10 bytes on.
    DWORD rdSize;  // in 16-bit words
    WORD rdFunction;
    WORD rdParm[1];
};
struct HANDLETABLE {
    // An open-ended table: its real length is the objects count passed beside it to the procedure
    // and to PlayMetaFileRecord.
    HGDIOBJ objectHandle[1];
};
using MFENUMPROC = int (*)(
    HDC dc, HANDLETABLE* table, METARECORD* record, int objects, LPARAM data);

struct ENHMETAHEADER {
    DWORD iType;
    DWORD nSize;
    RECTL rclBounds;  // device units of the reference device
    RECTL rclFrame;   // .01 millimetres
    DWORD dSignature;
    DWORD nVersion;
    // In bytes, unlike the word counts of METAHEADER, and for the whole metafile including this
    // header.
    DWORD nBytes;
    DWORD nRecords;
    WORD nHandles;
    WORD sReserved;
    DWORD nDescription;
    DWORD offDescription;
    DWORD nPalEntries;
    SIZEL szlDevice;
    SIZEL szlMillimeters;
};
inline constexpr DWORD ENHMETA_SIGNATURE = 0x464D4520;

// A metafile made from its bytes (header and records); null when they are
// not a metafile whose records lie inside them.
HMETAFILE SetMetaFileBitsEx(UINT size, const BYTE* data);
UINT GetMetaFileBitsEx(HMETAFILE metafile, UINT size, LPVOID data);
BOOL DeleteMetaFile(HMETAFILE metafile);
BOOL PlayMetaFile(HDC dc, HMETAFILE metafile);
BOOL PlayMetaFileRecord(HDC dc, HANDLETABLE* table, const METARECORD* record, UINT objects);
// The procedure plays a record itself, with PlayMetaFileRecord, if it wants it drawn; returning 0
// ends the enumeration.
BOOL EnumMetaFile(HDC dc, HMETAFILE metafile, MFENUMPROC procedure, LPARAM data);

HENHMETAFILE GetEnhMetaFileW(LPCWSTR file);
HENHMETAFILE SetEnhMetaFileBits(UINT size, const BYTE* data);
UINT GetEnhMetaFileBits(HENHMETAFILE metafile, UINT size, LPBYTE data);
UINT GetEnhMetaFileHeader(HENHMETAFILE metafile, UINT size, ENHMETAHEADER* header);
BOOL DeleteEnhMetaFile(HENHMETAFILE metafile);
// Plays the picture scaled from its frame onto the rectangle (logical units).
BOOL PlayEnhMetaFile(HDC dc, HENHMETAFILE metafile, const RECT* rect);

// The records that the last playing of a metafile of either kind skipped.
UINT GetMetafileSkippedRecords(HGDIOBJ metafile);

// ---- pictures --------------------------------------------------------------

// Writes the picture of a window (with its children, as last drawn) or of a
// bitmap as a PNG file at a POSIX path.  FALSE with the last error set when
// the handle is bad or the file cannot be written.
BOOL WriteWindowPng(HWND window, const char* path);
BOOL WriteBitmapPng(HBITMAP bitmap, const char* path);
