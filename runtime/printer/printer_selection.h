#pragma once
// The printer that printing uses: the one the person chose in the Printer
// Setup dialog, else WIN.INI [windows] "device", with the device settings
// made in the printer's properties dialog.  Kept for the whole process.

#include "platform/base/handles.h"
#include "platform/base/types.h"
#include "platform/print/printers.h"

// The longest chosen printer string: device, driver and port with commas.
inline constexpr int kPrinterStringLength = 299;

// Copies the chosen printer (or [windows] "device") into the buffer, cut to
// its length, and points the outputs at its comma-separated parts: device,
// driver, port.  1 when all three exist, else 0.
int prnGetDefaultPrinter(
    LPWSTR* driver, LPWSTR* device, LPWSTR* port, LPWSTR buffer, int bufferLength);
// The same with a buffer of kPrinterStringLength + 1 characters.
int prnSplitDefaultPrinter(LPWSTR* driver, LPWSTR* device, LPWSTR* port, LPWSTR buffer);

// The kept device settings (movable global memory holding a DEVMODEW), or null.
HGLOBAL prnGetGlobalDevMode();

// Keeps a copy of the device settings (null drops them): 1, or 0 when no
// memory is left.
int prnSetGlobalDevMode(const DEVMODEW* devMode);
// Sets the chosen printer ("device,driver,port"); an empty text forgets the
// choice.  0 when the text is longer than kPrinterStringLength.
int prnSetDefaultPrinter(LPCWSTR printer);

// The Printer Setup dialog (template 1001): 1 when the person confirmed a
// printer with OK, else -1.
int prnPrinterSetupDialog(HWND owner);
