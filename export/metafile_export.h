#pragma once
// The whole report, every row, as one picture: an enhanced metafile painted
// by the report's paint entry on an enhanced-metafile DC as tall as the
// report, saved as it is or converted into a placeable Windows metafile.

#include <array>
#include <cstdint>

#include "platform/gdi/gdi.h"

class RFSaveAsRequest;
struct RFReportRecord;
struct RFObjectRecord;

// The description of the metafiles the report writes: the application
// text, an empty title and the closing zero.
inline constexpr WCHAR kRFMetafileDescription[] = u"VeltraxSuite Reportflow Enhanced Metafile\0\0";

// The placeable header written before a Windows metafile's records.
inline constexpr uint32_t kRFPlaceableKey = 0x9AC6CDD7u;
inline constexpr size_t kRFPlaceableHeaderSize = 22;
inline constexpr int16_t kRFPlaceableUnitsPerInch = 1000;

// The header for an enhanced metafile's frame (.01 mm): its width and
// height (32767 when larger or negative), the units per inch, and the XOR
// of the ten words before the checksum.
std::array<BYTE, kRFPlaceableHeaderSize> rfPlaceableHeader(const RECTL& frame);

// Saves codes 13 (Windows metafile) and 21 (enhanced metafile) of the
// request: the primary buffer's row count, or -1 when the picture cannot be
// made or written (the file at the path is then left as it was).
int32_t rfSaveAsMetafile(RFSaveAsRequest* request);

// The report of a report window painted whole into an enhanced metafile;
// a non-zero width and height replace the picture's computed extent.  The
// view is put back as it was.  Null without a report, or when the picture
// would be larger than 32767 pixels either way.
HENHMETAFILE rfRenderWindowEnhMetafile(HWND window, int32_t width, int32_t height);

// The visitor that finds a graph control sized to the window: 1, with its
// height in pixels in *(int32_t*)height, else 0.
int32_t rfFillsWindowHeight(RFReportRecord* report, RFObjectRecord* control, void* height);
