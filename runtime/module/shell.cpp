/*
 * Tests the system's major version; a failed query counts as old.
 */
#include "runtime/module/shell.h"

#include "platform/display/system_metrics.h"

bool shNewShell()
{
    OSVERSIONINFOW version{};
    version.dwOSVersionInfoSize = sizeof version;
    return GetVersionExW(&version) && version.dwMajorVersion > 3;
}
