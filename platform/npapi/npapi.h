#pragma once
// The browser plug-in interface: the types, codes and the two function
// tables that a browser and a plug-in exchange, declared from the published
// layout of the interface (field order and widths; pointers are native).
// The browser fills its table and hands it to NP_Initialize; the plug-in
// fills its own in NP_GetEntryPoints.

#include <cstddef>
#include <cstdint>

using NPError = int16_t;
using NPReason = int16_t;
using NPBool = uint8_t;
using NPMIMEType = char*;

// Results.
inline constexpr NPError NPERR_NO_ERROR = 0;
inline constexpr NPError NPERR_GENERIC_ERROR = 1;
inline constexpr NPError NPERR_INVALID_INSTANCE_ERROR = 2;
inline constexpr NPError NPERR_INVALID_FUNCTABLE_ERROR = 3;
inline constexpr NPError NPERR_MODULE_LOAD_FAILED_ERROR = 4;
inline constexpr NPError NPERR_OUT_OF_MEMORY_ERROR = 5;
inline constexpr NPError NPERR_INVALID_PLUGIN_ERROR = 6;
inline constexpr NPError NPERR_INVALID_PLUGIN_DIR_ERROR = 7;
inline constexpr NPError NPERR_INCOMPATIBLE_VERSION_ERROR = 8;
inline constexpr NPError NPERR_INVALID_PARAM = 9;
inline constexpr NPError NPERR_INVALID_URL = 10;
inline constexpr NPError NPERR_FILE_NOT_FOUND = 11;
inline constexpr NPError NPERR_NO_DATA = 12;
inline constexpr NPError NPERR_STREAM_NOT_SEEKABLE = 13;

// Why a stream ended.
inline constexpr NPReason NPRES_DONE = 0;
inline constexpr NPReason NPRES_NETWORK_ERR = 1;
inline constexpr NPReason NPRES_USER_BREAK = 2;

// How a plug-in wants a stream's data.
inline constexpr uint16_t NP_NORMAL = 1;
inline constexpr uint16_t NP_SEEK = 2;
inline constexpr uint16_t NP_ASFILE = 3;
inline constexpr uint16_t NP_ASFILEONLY = 4;

// Embedding modes of an instance.
inline constexpr uint16_t NP_EMBED = 1;
inline constexpr uint16_t NP_FULL = 2;

// The interface version: major in the high byte, minor in the low one.
inline constexpr uint16_t NP_VERSION_MAJOR = 0;
inline constexpr uint16_t NP_VERSION_MINOR = 9;

// One plug-in instance: the plug-in's private data and the browser's.
struct NPP_t {
    void* pdata;
    void* ndata;
};
using NPP = NPP_t*;

struct NPStream {
    void* pdata;  // the plug-in's
    void* ndata;  // the browser's
    const char* url;
    uint32_t end;
    uint32_t lastmodified;
    void* notifyData;
    const char* headers;
};

struct NPByteRange {
    int32_t offset;
    uint32_t length;
    NPByteRange* next;
};

struct NPSavedData {
    int32_t len;
    void* buf;
};

struct NPRect {
    uint16_t top;
    uint16_t left;
    uint16_t bottom;
    uint16_t right;
};

enum NPWindowType : int32_t { NPWindowTypeWindow = 1, NPWindowTypeDrawable = 2 };

// The window the browser gives an instance: on this platform the window
// handle of the instance's area of the page.
struct NPWindow {
    void* window;
    int32_t x;
    int32_t y;
    uint32_t width;
    uint32_t height;
    NPRect clipRect;
    NPWindowType type;
};

struct NPPrint {
    uint16_t mode;
    void* print;
};

// The browser's services, in the published order.
using NPN_GetURLProc = NPError (*)(NPP instance, const char* url, const char* target);
using NPN_PostURLProc = NPError (*)(
    NPP instance, const char* url, const char* target, uint32_t len, const char* buf, NPBool file);
using NPN_RequestReadProc = NPError (*)(NPStream* stream, NPByteRange* ranges);
using NPN_NewStreamProc = NPError (*)(
    NPP instance, NPMIMEType type, const char* target, NPStream** stream);
using NPN_WriteProc = int32_t (*)(NPP instance, NPStream* stream, int32_t len, void* buffer);
using NPN_DestroyStreamProc = NPError (*)(NPP instance, NPStream* stream, NPReason reason);
using NPN_StatusProc = void (*)(NPP instance, const char* message);
using NPN_UserAgentProc = const char* (*)(NPP instance);
using NPN_MemAllocProc = void* (*)(uint32_t size);
using NPN_MemFreeProc = void (*)(void* ptr);
using NPN_MemFlushProc = uint32_t (*)(uint32_t size);
using NPN_ReloadPluginsProc = void (*)(NPBool reloadPages);
using NPN_GetJavaEnvProc = void* (*)();
using NPN_GetJavaPeerProc = void* (*)(NPP instance);
using NPN_GetURLNotifyProc = NPError (*)(
    NPP instance, const char* url, const char* target, void* notifyData);
using NPN_PostURLNotifyProc = NPError (*)(NPP instance, const char* url, const char* target,
    uint32_t len, const char* buf, NPBool file, void* notifyData);
using NPN_GetValueProc = NPError (*)(NPP instance, int32_t variable, void* value);
using NPN_SetValueProc = NPError (*)(NPP instance, int32_t variable, void* value);
using NPN_InvalidateRectProc = void (*)(NPP instance, NPRect* rect);
using NPN_InvalidateRegionProc = void (*)(NPP instance, void* region);
using NPN_ForceRedrawProc = void (*)(NPP instance);

struct NPNetscapeFuncs {
    uint16_t size;
    uint16_t version;
    NPN_GetURLProc geturl;
    NPN_PostURLProc posturl;
    NPN_RequestReadProc requestread;
    NPN_NewStreamProc newstream;
    NPN_WriteProc write;
    NPN_DestroyStreamProc destroystream;
    NPN_StatusProc status;
    NPN_UserAgentProc uagent;
    NPN_MemAllocProc memalloc;
    NPN_MemFreeProc memfree;
    NPN_MemFlushProc memflush;
    NPN_ReloadPluginsProc reloadplugins;
    NPN_GetJavaEnvProc getJavaEnv;
    NPN_GetJavaPeerProc getJavaPeer;
    NPN_GetURLNotifyProc geturlnotify;
    NPN_PostURLNotifyProc posturlnotify;
    NPN_GetValueProc getvalue;
    NPN_SetValueProc setvalue;
    NPN_InvalidateRectProc invalidaterect;
    NPN_InvalidateRegionProc invalidateregion;
    NPN_ForceRedrawProc forceredraw;
};

// The plug-in's callbacks, in the published order.
using NPP_NewProc = NPError (*)(NPMIMEType type, NPP instance, uint16_t mode, int16_t argc,
    char* argn[], char* argv[], NPSavedData* saved);
using NPP_DestroyProc = NPError (*)(NPP instance, NPSavedData** save);
using NPP_SetWindowProc = NPError (*)(NPP instance, NPWindow* window);
using NPP_NewStreamProc = NPError (*)(
    NPP instance, NPMIMEType type, NPStream* stream, NPBool seekable, uint16_t* stype);
using NPP_DestroyStreamProc = NPError (*)(NPP instance, NPStream* stream, NPReason reason);
using NPP_StreamAsFileProc = void (*)(NPP instance, NPStream* stream, const char* fname);
using NPP_WriteReadyProc = int32_t (*)(NPP instance, NPStream* stream);
using NPP_WriteProc = int32_t (*)(
    NPP instance, NPStream* stream, int32_t offset, int32_t len, void* buffer);
using NPP_PrintProc = void (*)(NPP instance, NPPrint* platformPrint);
using NPP_HandleEventProc = int16_t (*)(NPP instance, void* event);
using NPP_URLNotifyProc = void (*)(
    NPP instance, const char* url, NPReason reason, void* notifyData);
using NPP_GetValueProc = NPError (*)(NPP instance, int32_t variable, void* value);
using NPP_SetValueProc = NPError (*)(NPP instance, int32_t variable, void* value);

struct NPPluginFuncs {
    uint16_t size;
    uint16_t version;
    NPP_NewProc newp;
    NPP_DestroyProc destroy;
    NPP_SetWindowProc setwindow;
    NPP_NewStreamProc newstream;
    NPP_DestroyStreamProc destroystream;
    NPP_StreamAsFileProc asfile;
    NPP_WriteReadyProc writeready;
    NPP_WriteProc write;
    NPP_PrintProc print;
    NPP_HandleEventProc event;
    NPP_URLNotifyProc urlnotify;
    void* javaClass;
    NPP_GetValueProc getvalue;
    NPP_SetValueProc setvalue;
};

// The smallest tables a plug-in takes: the browser's must reach its last
// service that plug-ins call (posturlnotify), the plug-in's the entry after
// urlnotify.  In the published 32-bit layout these are 68 and 52 bytes.
inline constexpr uint16_t NP_MIN_BROWSER_TABLE_SIZE =
    offsetof(NPNetscapeFuncs, posturlnotify) + sizeof(NPN_PostURLNotifyProc);
inline constexpr uint16_t NP_MIN_PLUGIN_TABLE_SIZE =
    offsetof(NPPluginFuncs, javaClass) + sizeof(void*);

// The library's entry points, looked up by name.
using NP_InitializeFunc = NPError (*)(NPNetscapeFuncs* browser);
using NP_GetEntryPointsFunc = NPError (*)(NPPluginFuncs* plugin);
using NP_ShutdownFunc = NPError (*)();

// The registration a plug-in library declares (the entries "MIMEType",
// "FileExtents" and "FileOpenName" of its version information): a table of
// key and value pairs ended by a null key, exported under this name.
struct VXVersionString {
    const char* key;
    const char* value;
};
inline constexpr const char* VX_VERSION_STRINGS_SYMBOL = "VX_VersionStrings";
