#pragma once
// The printers of the platform: the entries of WIN.INI [devices] ("name=
// driver,port[,port...]"), or, while that section is empty, two printers of
// the platform's own: one writing PDF files and one writing PostScript
// files.  [windows] "device" ("name,driver,port") names the default printer.
// Printer handles, the printers' device settings (DEVMODEW) with the
// printer properties dialog, and what the printers can do.

#include "platform/base/handles.h"
#include "platform/base/types.h"
#include "platform/gdi/device_mode.h"

// DocumentPropertiesW modes.
inline constexpr DWORD DM_OUT_BUFFER = 2;
inline constexpr DWORD DM_IN_PROMPT = 4;
inline constexpr DWORD DM_IN_BUFFER = 8;

inline constexpr DWORD PRINTER_ENUM_DEFAULT = 0x00000001;
inline constexpr DWORD PRINTER_ENUM_LOCAL = 0x00000002;
inline constexpr DWORD PRINTER_ENUM_CONNECTIONS = 0x00000004;
inline constexpr DWORD PRINTER_ATTRIBUTE_DEFAULT = 0x00000004;
inline constexpr DWORD PRINTER_ATTRIBUTE_LOCAL = 0x00000040;

struct PRINTER_INFO_4W {
    LPWSTR pPrinterName;
    LPWSTR pServerName;
    DWORD Attributes;
};

struct PRINTER_INFO_5W {
    LPWSTR pPrinterName;
    LPWSTR pPortName;
    DWORD Attributes;
    DWORD DeviceNotSelectedTimeout;
    DWORD TransmissionRetryTimeout;
};

struct PRINTER_DEFAULTSW {
    LPWSTR pDatatype;
    DEVMODEW* pDevMode;
    DWORD DesiredAccess;
};

// Levels 4 and 5.  A buffer too small fails with ERROR_INSUFFICIENT_BUFFER
// and the bytes needed in *needed; other levels fail with ERROR_INVALID_LEVEL.
BOOL EnumPrintersW(DWORD flags, LPWSTR name, DWORD level, BYTE* buffer, DWORD bufferSize,
    DWORD* needed, DWORD* returned);
// ERROR_INVALID_PRINTER_NAME for a name the printer list does not hold.
BOOL OpenPrinterW(LPWSTR name, HANDLE* printer, PRINTER_DEFAULTSW* defaults);
BOOL ClosePrinter(HANDLE printer);

// Mode 0 answers the size of the printer's device settings; otherwise IDOK
// (IDCANCEL when the person cancelled the properties dialog of DM_IN_PROMPT)
// or a negative number on failure.  DM_IN_BUFFER merges the fields that
// `input` marks in dmFields into the printer's defaults; DM_OUT_BUFFER
// writes the result.
LONG DocumentPropertiesW(
    HWND owner, HANDLE printer, LPWSTR deviceName, DEVMODEW* output, DEVMODEW* input, DWORD mode);

inline constexpr WORD DC_PAPERS = 2;
inline constexpr WORD DC_PAPERSIZE = 3;
inline constexpr WORD DC_DUPLEX = 7;
inline constexpr WORD DC_SIZE = 8;
inline constexpr WORD DC_PAPERNAMES = 16;
inline constexpr WORD DC_ORIENTATION = 17;
inline constexpr WORD DC_COPIES = 18;
inline constexpr WORD DC_COLLATE = 22;

// Papers (WORD numbers), paper sizes (POINT, tenths of a millimetre), paper
// names (64 characters each), the landscape rotation (90), the most copies,
// duplex and collation (1: made) and the size of the device settings; -1 for an unknown printer or
// capability.  A null output answers only the count.
int DeviceCapabilitiesW(
    LPCWSTR device, LPCWSTR port, WORD capability, LPWSTR output, const DEVMODEW* devMode);
