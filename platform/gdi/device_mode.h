#pragma once
// DEVMODEW: the settings of a device (paper, orientation, copies, quality,
// colour, duplex, scale), which the printers keep, their properties dialog
// edits and a printer device context is made with.

#include "platform/base/types.h"

inline constexpr int CCHDEVICENAME = 32;
inline constexpr int CCHFORMNAME = 32;

struct DEVMODEW {
    WCHAR dmDeviceName[CCHDEVICENAME];
    WORD dmSpecVersion;
    WORD dmDriverVersion;
    WORD dmSize;
    WORD dmDriverExtra;
    DWORD dmFields;
    short dmOrientation;
    short dmPaperSize;
    short dmPaperLength;  // tenths of a millimetre
    short dmPaperWidth;
    short dmScale;  // percent
    short dmCopies;
    short dmDefaultSource;
    short dmPrintQuality;  // dots per inch, or one of the DMRES_* values
    short dmColor;
    short dmDuplex;
    short dmYResolution;  // dots per inch
    short dmTTOption;
    short dmCollate;
    WCHAR dmFormName[CCHFORMNAME];
    WORD dmLogPixels;
    DWORD dmBitsPerPel;
    DWORD dmPelsWidth;
    DWORD dmPelsHeight;
    DWORD dmDisplayFlags;
    DWORD dmDisplayFrequency;
};

inline constexpr WORD DM_SPECVERSION = 0x0401;

// dmFields: which fields hold a setting.
inline constexpr DWORD DM_ORIENTATION = 0x00000001;
inline constexpr DWORD DM_PAPERSIZE = 0x00000002;
inline constexpr DWORD DM_PAPERLENGTH = 0x00000004;
inline constexpr DWORD DM_PAPERWIDTH = 0x00000008;
inline constexpr DWORD DM_SCALE = 0x00000010;
inline constexpr DWORD DM_COPIES = 0x00000100;
inline constexpr DWORD DM_DEFAULTSOURCE = 0x00000200;
inline constexpr DWORD DM_PRINTQUALITY = 0x00000400;
inline constexpr DWORD DM_COLOR = 0x00000800;
inline constexpr DWORD DM_DUPLEX = 0x00001000;
inline constexpr DWORD DM_YRESOLUTION = 0x00002000;
inline constexpr DWORD DM_COLLATE = 0x00008000;

inline constexpr short DMORIENT_PORTRAIT = 1;
inline constexpr short DMORIENT_LANDSCAPE = 2;

inline constexpr short DMPAPER_LETTER = 1;
inline constexpr short DMPAPER_TABLOID = 3;
inline constexpr short DMPAPER_LEDGER = 4;
inline constexpr short DMPAPER_LEGAL = 5;
inline constexpr short DMPAPER_STATEMENT = 6;
inline constexpr short DMPAPER_EXECUTIVE = 7;
inline constexpr short DMPAPER_A3 = 8;
inline constexpr short DMPAPER_A4 = 9;
inline constexpr short DMPAPER_A5 = 11;
inline constexpr short DMPAPER_B4 = 12;
inline constexpr short DMPAPER_B5 = 13;
inline constexpr short DMPAPER_ENV_10 = 20;
inline constexpr short DMPAPER_ENV_DL = 27;
inline constexpr short DMPAPER_USER = 256;  // the size is in dmPaperLength and dmPaperWidth

inline constexpr short DMBIN_AUTO = 7;

inline constexpr short DMRES_DRAFT = -1;
inline constexpr short DMRES_LOW = -2;
inline constexpr short DMRES_MEDIUM = -3;
inline constexpr short DMRES_HIGH = -4;

inline constexpr short DMCOLOR_MONOCHROME = 1;
inline constexpr short DMCOLOR_COLOR = 2;

inline constexpr short DMDUP_SIMPLEX = 1;
inline constexpr short DMDUP_VERTICAL = 2;
inline constexpr short DMDUP_HORIZONTAL = 3;

inline constexpr short DMCOLLATE_FALSE = 0;
inline constexpr short DMCOLLATE_TRUE = 1;
