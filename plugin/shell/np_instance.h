#pragma once
// One plug-in instance per EMBED element of a page: what the page asked for,
// the files the browser downloads for it, the browser's window, and the
// content (report window or application window) once every awaited file
// has arrived.  The same record serves the three plug-ins.

#include <cstdint>

#include "platform/base/handles.h"
#include "platform/npapi/npapi.h"
#include "plugin/shell/np_module.h"

struct URL_RESULT;

struct VXNPInstance {
    HMODULE runtimeLibrary = nullptr;  // the run time (application-window mode)
    VXNPStartRoutine start = nullptr;
    VXNPStopRoutine stop = nullptr;
    HWND browserWindow = nullptr;
    HWND contentWindow = nullptr;  // set by the start routine
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    uint16_t mode = 0;
    NPP browserInstance = nullptr;
    void* runtimeInstance = nullptr;  // non-null: started
    int32_t startOutputB = 0;
    int32_t startOutputA = 0;
    char* applicationName = nullptr;
    char* objectName = nullptr;  // "OBJECT", "WINDOW" or "REPORTFLOW"
    char* commandLine = nullptr;
    int32_t windowGiven = 0;
    char** files = nullptr;  // downloaded files in order of arrival
    int32_t fileCount = 0;
    int32_t awaitedCount = 0;
    int32_t startArgument = 0;
    int32_t reportMode = 0;
    int32_t wideStrings = 0;
    char** embedNames = nullptr;  // a skipped pair leaves its entries null
    char** embedValues = nullptr;
    int16_t embedCount = 0;
    VXNP_CONTEXT* context = nullptr;
    void* setContextRoutine = nullptr;  // ob_set_session_icontext, kept
    int32_t urlRequestPending = 0;
    URL_RESULT* currentRequest = nullptr;
};

// The callbacks that NP_GetEntryPoints hands out.
NPError NPP_New(NPMIMEType type, NPP instance, uint16_t mode, int16_t argc, char* argn[],
    char* argv[], NPSavedData* saved);
NPError NPP_Destroy(NPP instance, NPSavedData** save);
NPError NPP_SetWindow(NPP instance, NPWindow* window);
NPError NPP_NewStream(
    NPP instance, NPMIMEType type, NPStream* stream, NPBool seekable, uint16_t* stype);
NPError NPP_DestroyStream(NPP instance, NPStream* stream, NPReason reason);
void NPP_StreamAsFile(NPP instance, NPStream* stream, const char* fname);
int32_t NPP_WriteReady(NPP instance, NPStream* stream);
int32_t NPP_Write(NPP instance, NPStream* stream, int32_t offset, int32_t len, void* buffer);
void NPP_Print(NPP instance, NPPrint* platformPrint);
void NPP_URLNotify(NPP instance, const char* url, NPReason reason, void* notifyData);

// What NPP_WriteReady answers: the plug-in takes any amount.
inline constexpr int32_t NP_WRITE_READY = 0x0FFFFFFF;

// Starts the content when the start condition holds.
void npStart(VXNPInstance* instance);
// Calls the start routine with the instance's arguments (wide copies while
// the instance converts strings); the mapped result (0, or -9001 ... -9011).
int32_t npCallStart(VXNPInstance* instance);
// Calls the stop routine and unloads the run time; the stop routine's
// result, -1 without one.
int32_t npStopInstance(VXNPInstance* instance);
