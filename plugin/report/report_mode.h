#pragma once
// The report mode of the report plug-in: the report of a page shown in a
// report window inside the browser's window, without any run time.

#include "plugin/shell/np_module.h"

// The start routine of report mode, with the run time's arguments: the
// report named by the object name from the listed object libraries, else
// the first file as a report file with its rows; 0, or -2 on any failure.
int32_t RF_PluginStart(HINSTANCE module, const void* application, const void* const* libraries,
    int32_t libraryCount, int32_t windowGiven, int32_t width, int32_t height, int32_t startArgument,
    int32_t zero, HWND browserWindow, const void* objectName, const void* commandLine,
    int32_t* outputA, void** runtimeInstance, int32_t* outputB, HWND* contentWindow,
    VXNP_CONTEXT* context);

// Destroys the report window (which frees the report); 0.
VX_EXPORT int32_t RF_PluginStop(
    void** runtimeInstance, int32_t* outputA, int32_t* outputB, HWND* contentWindow);
