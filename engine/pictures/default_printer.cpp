#include "engine/pictures/default_printer.h"

#include "platform/gdi/gdi.h"
#include "platform/print/printer_dc.h"
#include "runtime/printer/printer_selection.h"

bool osCheckDefaultPrinter()
{
    WCHAR buffer[kPrinterStringLength + 1] = {};
    LPWSTR driver = nullptr, device = nullptr, port = nullptr;
    if (!prnSplitDefaultPrinter(&driver, &device, &port, buffer))
        return false;
    HDC dc = CreateDCW(driver, device, port, nullptr);
    if (!dc)
        return false;
    DeleteDC(dc);
    return true;
}
