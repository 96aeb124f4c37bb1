#pragma once
// What one loaded plug-in library keeps for the whole process: the
// browser's function table, its own module handle, and the description of
// the library (the three plug-ins share this code and differ only in what
// `VXNPLibrary` says).

#include <cstdint>

#include "platform/base/handles.h"
#include "platform/base/types.h"
#include "platform/npapi/npapi.h"

struct VXNPInstance;
struct VXNP_CONTEXT;

// The start routine of either mode, with the run time's seventeen
// arguments: module handle, application name, library list, library count,
// window-given flag, width, height, start argument, 0, browser window,
// object name, command line, start output A, run-time instance, start
// output B, content window, context object.  The strings are wide
// (char16_t) while the instance converts them, narrow otherwise.
using VXNPStartRoutine = int32_t (*)(HINSTANCE module, const void* application,
    const void* const* libraries, int32_t libraryCount, int32_t windowGiven, int32_t width,
    int32_t height, int32_t startArgument, int32_t zero, HWND browserWindow, const void* objectName,
    const void* commandLine, int32_t* outputA, void** runtimeInstance, int32_t* outputB,
    HWND* contentWindow, VXNP_CONTEXT* context);
// The stop routine: run-time instance, start output A, start output B,
// content window.
using VXNPStopRoutine = int32_t (*)(
    void** runtimeInstance, int32_t* outputA, int32_t* outputB, HWND* contentWindow);

// What sets one plug-in library apart from the others.
struct VXNPLibrary {
    UINT firstString;  // number of the first line of its messages (1 or 1001)
    // The report mode's routines (null in the application-window plug-ins,
    // where a request for report mode finds no start routine).
    VXNPStartRoutine reportStart;
    VXNPStopRoutine reportStop;
    // The secured plug-in: the flag it sets in the objects it hands the run
    // time, and it leaves the run-time instance's field after the start.
    bool secured;
    // The stop routine is called only with a run-time instance and start
    // output B (the application-window plug-ins); else whenever present.
    bool stopNeedsInstance;
};

// Kept at load: the module handle and the library's description.
void npSetModule(HINSTANCE module, const VXNPLibrary* library);
HINSTANCE npModule();
const VXNPLibrary& npLibrary();

// The browser's table kept by NP_Initialize (null before and after).
const NPNetscapeFuncs* npBrowser();
void npSetBrowser(const NPNetscapeFuncs* browser);

// The browser's services through the kept table; each does nothing (null,
// or NPERR_INVALID_FUNCTABLE_ERROR) without a table.
void* NPN_MemAlloc(uint32_t size);
void NPN_MemFree(void* ptr);
NPError NPN_GetURL(NPP instance, const char* url, const char* target);
NPError NPN_PostURLNotify(NPP instance, const char* url, const char* target, uint32_t len,
    const char* buf, NPBool file, void* notifyData);
