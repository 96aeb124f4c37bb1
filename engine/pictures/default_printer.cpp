/*
 * Tests whether the default printer can be used by splitting its name into driver, device and port
 * and trying to create a DC from them.
 */
#include "engine/pictures/default_printer.h"

#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_owners.h"
#include "platform/print/printer_dc.h"
#include "runtime/printer/printer_selection.h"

bool osCheckDefaultPrinter()
{
    WCHAR buffer[kPrinterStringLength + 1] = {};
    LPWSTR driver = nullptr, device = nullptr, port = nullptr;
    if (!prnSplitDefaultPrinter(&driver, &device, &port, buffer))
        return false;
    const vx::gdi::PrinterDc dc(CreateDCW(driver, device, port, nullptr));
    return dc != nullptr;
}
