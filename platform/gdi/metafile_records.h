/*
 * Names the numbers that mark records in the two metafile formats, so that code writing records
 * and code reading them back agree on the same values. The META_ values are 16-bit words for the
 * older format and the EMR_ values are 32-bit numbers for the enhanced one. The two sets are not
 * interchangeable: a polygon is 0x0324 in the first and 3 in the second. The values are part of
 * the stored file formats, so changing one would make existing metafiles play wrongly. As inline
 * constexpr values they serve as case labels and may be included from several sources without
 * duplicate definitions.
 */
#pragma once
// Record numbers of Windows metafiles (function words) and of enhanced
// metafiles (record types), as their players and recorders use them.

#include "platform/base/types.h"

namespace vx::gdi {

// The low byte identifies the function and the high byte nominally counts its 16-bit parameter
// words: META_LINETO, 0x0213, is function 0x13 with two words, y and x. Zero marks the end of the
// records.
inline constexpr WORD META_EOF = 0x0000;
inline constexpr WORD META_REALIZEPALETTE = 0x0035;
inline constexpr WORD META_SAVEDC = 0x001E;
inline constexpr WORD META_SETBKMODE = 0x0102;
inline constexpr WORD META_SETMAPMODE = 0x0103;
inline constexpr WORD META_SETROP2 = 0x0104;
inline constexpr WORD META_SETPOLYFILLMODE = 0x0106;
inline constexpr WORD META_SETSTRETCHBLTMODE = 0x0107;
inline constexpr WORD META_SETTEXTCHAREXTRA = 0x0108;
inline constexpr WORD META_RESTOREDC = 0x0127;
inline constexpr WORD META_INVERTREGION = 0x012A;
inline constexpr WORD META_PAINTREGION = 0x012B;
inline constexpr WORD META_SELECTCLIPREGION = 0x012C;
inline constexpr WORD META_SELECTOBJECT = 0x012D;
inline constexpr WORD META_SETTEXTALIGN = 0x012E;
inline constexpr WORD META_DIBCREATEPATTERNBRUSH = 0x0142;
inline constexpr WORD META_DELETEOBJECT = 0x01F0;
inline constexpr WORD META_CREATEPATTERNBRUSH = 0x01F9;
// A COLORREF fills two parameter words, hence the high byte 2 here and in META_SETTEXTCOLOR.
inline constexpr WORD META_SETBKCOLOR = 0x0201;
inline constexpr WORD META_SETTEXTCOLOR = 0x0209;
inline constexpr WORD META_SETTEXTJUSTIFICATION = 0x020A;
inline constexpr WORD META_SETWINDOWORG = 0x020B;
inline constexpr WORD META_SETWINDOWEXT = 0x020C;
inline constexpr WORD META_SETVIEWPORTORG = 0x020D;
inline constexpr WORD META_SETVIEWPORTEXT = 0x020E;
inline constexpr WORD META_OFFSETWINDOWORG = 0x020F;
inline constexpr WORD META_OFFSETVIEWPORTORG = 0x0211;
inline constexpr WORD META_LINETO = 0x0213;
inline constexpr WORD META_MOVETO = 0x0214;
inline constexpr WORD META_OFFSETCLIPRGN = 0x0220;
inline constexpr WORD META_FILLREGION = 0x0228;
inline constexpr WORD META_SELECTPALETTE = 0x0234;
// The high byte is 0 although the record carries a whole palette, so a record's length must come
// from its stored size and not from this number.
inline constexpr WORD META_CREATEPALETTE = 0x00F7;
inline constexpr WORD META_CREATEPENINDIRECT = 0x02FA;
inline constexpr WORD META_CREATEFONTINDIRECT = 0x02FB;
inline constexpr WORD META_CREATEBRUSHINDIRECT = 0x02FC;
// The high byte stays 3 however many points follow; the point count is in the record's data.
inline constexpr WORD META_POLYGON = 0x0324;
inline constexpr WORD META_POLYLINE = 0x0325;
inline constexpr WORD META_SCALEWINDOWEXT = 0x0410;
inline constexpr WORD META_SCALEVIEWPORTEXT = 0x0412;
inline constexpr WORD META_EXCLUDECLIPRECT = 0x0415;
inline constexpr WORD META_INTERSECTCLIPRECT = 0x0416;
inline constexpr WORD META_ELLIPSE = 0x0418;
inline constexpr WORD META_RECTANGLE = 0x041B;
// Four words: two for the colour and one each for y and x.
inline constexpr WORD META_SETPIXEL = 0x041F;
inline constexpr WORD META_FRAMEREGION = 0x0429;
inline constexpr WORD META_TEXTOUT = 0x0521;
inline constexpr WORD META_POLYPOLYGON = 0x0538;
inline constexpr WORD META_ROUNDRECT = 0x061C;
inline constexpr WORD META_PATBLT = 0x061D;
inline constexpr WORD META_CREATEREGION = 0x06FF;
inline constexpr WORD META_ARC = 0x0817;
inline constexpr WORD META_PIE = 0x081A;
inline constexpr WORD META_CHORD = 0x0830;
inline constexpr WORD META_DIBBITBLT = 0x0940;
inline constexpr WORD META_EXTTEXTOUT = 0x0A32;
inline constexpr WORD META_DIBSTRETCHBLT = 0x0B41;
inline constexpr WORD META_SETDIBTODEV = 0x0D33;
inline constexpr WORD META_STRETCHDIB = 0x0F43;

// An enhanced metafile starts with this record. The numbers rise from here with gaps (5 has no
// name, for instance), so a reader can meet types that match none of these constants.
inline constexpr DWORD EMR_HEADER = 1;
inline constexpr DWORD EMR_POLYBEZIER = 2;
inline constexpr DWORD EMR_POLYGON = 3;
inline constexpr DWORD EMR_POLYLINE = 4;
inline constexpr DWORD EMR_POLYLINETO = 6;
inline constexpr DWORD EMR_POLYPOLYLINE = 7;
inline constexpr DWORD EMR_POLYPOLYGON = 8;
inline constexpr DWORD EMR_SETWINDOWEXTEX = 9;
inline constexpr DWORD EMR_SETWINDOWORGEX = 10;
inline constexpr DWORD EMR_SETVIEWPORTEXTEX = 11;
inline constexpr DWORD EMR_SETVIEWPORTORGEX = 12;
inline constexpr DWORD EMR_SETBRUSHORGEX = 13;
// The end marker is 14, not 0 as in the older format, and higher numbers are ordinary records, so
// the end has to be tested by equality.
inline constexpr DWORD EMR_EOF = 14;
inline constexpr DWORD EMR_SETPIXELV = 15;
inline constexpr DWORD EMR_SETMAPMODE = 17;
inline constexpr DWORD EMR_SETBKMODE = 18;
inline constexpr DWORD EMR_SETPOLYFILLMODE = 19;
inline constexpr DWORD EMR_SETROP2 = 20;
inline constexpr DWORD EMR_SETSTRETCHBLTMODE = 21;
inline constexpr DWORD EMR_SETTEXTALIGN = 22;
inline constexpr DWORD EMR_SETTEXTCOLOR = 24;
inline constexpr DWORD EMR_SETBKCOLOR = 25;
inline constexpr DWORD EMR_OFFSETCLIPRGN = 26;
inline constexpr DWORD EMR_MOVETOEX = 27;
inline constexpr DWORD EMR_EXCLUDECLIPRECT = 29;
inline constexpr DWORD EMR_INTERSECTCLIPRECT = 30;
inline constexpr DWORD EMR_SCALEVIEWPORTEXTEX = 31;
inline constexpr DWORD EMR_SCALEWINDOWEXTEX = 32;
inline constexpr DWORD EMR_SAVEDC = 33;
inline constexpr DWORD EMR_RESTOREDC = 34;
// The record names its object by an index into the metafile's object table, or by
// ENHMETA_STOCK_OBJECT plus a stock index: NULL_BRUSH, stock index 5, is written as 0x80000005.
inline constexpr DWORD EMR_SELECTOBJECT = 37;
inline constexpr DWORD EMR_CREATEPEN = 38;
inline constexpr DWORD EMR_CREATEBRUSHINDIRECT = 39;
inline constexpr DWORD EMR_DELETEOBJECT = 40;
inline constexpr DWORD EMR_ELLIPSE = 42;
inline constexpr DWORD EMR_RECTANGLE = 43;
inline constexpr DWORD EMR_ROUNDRECT = 44;
inline constexpr DWORD EMR_ARC = 45;
inline constexpr DWORD EMR_CHORD = 46;
inline constexpr DWORD EMR_PIE = 47;
inline constexpr DWORD EMR_SELECTPALETTE = 48;
inline constexpr DWORD EMR_CREATEPALETTE = 49;
inline constexpr DWORD EMR_REALIZEPALETTE = 52;
inline constexpr DWORD EMR_LINETO = 54;
inline constexpr DWORD EMR_FILLRGN = 71;
inline constexpr DWORD EMR_FRAMERGN = 72;
inline constexpr DWORD EMR_INVERTRGN = 73;
inline constexpr DWORD EMR_PAINTRGN = 74;
inline constexpr DWORD EMR_EXTSELECTCLIPRGN = 75;
inline constexpr DWORD EMR_BITBLT = 76;
inline constexpr DWORD EMR_STRETCHBLT = 77;
inline constexpr DWORD EMR_SETDIBITSTODEVICE = 80;
inline constexpr DWORD EMR_STRETCHDIBITS = 81;
inline constexpr DWORD EMR_EXTCREATEFONTINDIRECTW = 82;
inline constexpr DWORD EMR_EXTTEXTOUTW = 84;
// Names ending in 16 store coordinates as 16-bit values where EMR_POLYGON and its relatives use 32
// bits: four points take 16 bytes instead of 32.
inline constexpr DWORD EMR_POLYGON16 = 86;
inline constexpr DWORD EMR_POLYLINE16 = 87;
inline constexpr DWORD EMR_POLYLINETO16 = 89;
inline constexpr DWORD EMR_POLYPOLYLINE16 = 90;
inline constexpr DWORD EMR_POLYPOLYGON16 = 91;
inline constexpr DWORD EMR_CREATEDIBPATTERNBRUSHPT = 94;
inline constexpr DWORD EMR_EXTCREATEPEN = 95;

// Stock objects in an enhanced metafile: this bit and the stock index.
inline constexpr DWORD ENHMETA_STOCK_OBJECT = 0x80000000u;

}  // namespace vx::gdi
