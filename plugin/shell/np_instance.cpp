/*
 * Implements the browser's per-instance calls around one record, kept in the instance's pdata from
 * NPP_New to NPP_Destroy. Before the start, streams are taken as files and collected in the
 * record; npStart runs once enough files are there, tried both when a file arrives and when the
 * browser gives a window. Once runtimeInstance is set, streams carry answers to the application's
 * own URL requests instead and feed a URL_RESULT. npStopInstance undoes the start, and the
 * record's memory is freed after it.
 */
#include "plugin/shell/np_instance.h"

#include <cstring>

#include "platform/kernel/module.h"
#include "platform/ui/message_box.h"
#include "platform/window/window.h"
#include "plugin/shell/context_object.h"
#include "plugin/shell/embed_parameters.h"
#include "plugin/shell/runtime_start.h"
#include "plugin/shell/start_message.h"
#include "plugin/shell/url_result.h"

namespace {

// The instance must not be null. The result is null before NPP_New has succeeded and after
// NPP_Destroy.
VXNPInstance* recordOf(NPP instance) { return static_cast<VXNPInstance*>(instance->pdata); }

// RF_PluginStart does not set runtimeInstance, so a report shown in report mode does not count as
// started here.
bool started(const VXNPInstance* record) { return record->runtimeInstance != nullptr; }

URL_RESULT* requestOf(NPStream* stream)
{
    return stream ? static_cast<URL_RESULT*>(stream->pdata) : nullptr;
}

bool isLibraryFile(const char* path)
{
    const char* dot = std::strrchr(path, '.');
    if (!dot)
        return false;
    // Only the four characters from the last dot are compared, without regard to case.
    return strncasecmp(dot, ".vxy", 4) == 0 || strncasecmp(dot, ".vxl", 4) == 0;
}

void freeList(char**& list, int32_t count)
{
    if (!list)
        return;
    // Entries may be null for skipped pairs. The count must be the one the list was made with; a
    // list already freed is null and is left alone.
    for (int32_t i = 0; i < count; ++i)
        NPN_MemFree(list[i]);
    NPN_MemFree(list);
    list = nullptr;
}

void freeText(char*& text)
{
    NPN_MemFree(text);
    text = nullptr;
}

// Adds a downloaded file to the list; the list stays as it was when the
// larger one cannot be had.
void addFile(VXNPInstance* record, const char* path)
{
    const size_t length = std::strlen(path);
    char* copy = static_cast<char*>(NPN_MemAlloc(static_cast<uint32_t>(length + 1)));
    const uint32_t bytes = sizeof(char*) * static_cast<uint32_t>(record->fileCount + 1);
    // The array grows by one entry per file. Both allocations are made before the record is
    // touched, which is what keeps the old list whole on failure.
    char** list = copy ? static_cast<char**>(NPN_MemAlloc(bytes)) : nullptr;
    if (!list) {
        NPN_MemFree(copy);
        return;
    }
    std::memcpy(copy, path, length + 1);
    for (int32_t i = 0; i < record->fileCount; ++i)
        list[i] = record->files[i];
    list[record->fileCount] = copy;
    // Only the old array is freed: its strings now belong to the new one.
    NPN_MemFree(record->files);
    record->files = list;
    ++record->fileCount;
}

void npFreeInstance(VXNPInstance* record)
{
    // Stopping comes first, because the context released there reads embedNames and embedValues
    // when asked for "Keyword".
    npStopInstance(record);
    freeList(record->files, record->fileCount);
    record->fileCount = 0;
    freeText(record->objectName);
    freeText(record->commandLine);
    freeText(record->applicationName);
    freeList(record->embedNames, record->embedCount);
    freeList(record->embedValues, record->embedCount);
    // Both lists share this count, so it is cleared only after the second is freed.
    record->embedCount = 0;
    if (record->currentRequest) {
        record->currentRequest->Release();
        record->currentRequest = nullptr;
    }
}

}  // namespace

NPError NPP_New(
    NPMIMEType, NPP instance, uint16_t mode, int16_t argc, char* argn[], char* argv[], NPSavedData*)
{
    if (!instance)
        return NPERR_INVALID_INSTANCE_ERROR;
    // The check runs before anything is allocated or downloaded, so a refused page leaves pdata
    // untouched.
    const NPEmbedFault fault = npCheckEmbedArgs(argc, argn, argv);
    if (fault.message) {
        npShowMessage(nullptr, fault.message, {fault.name, fault.value});
        return NPERR_INVALID_PARAM;
    }
    auto* record = static_cast<VXNPInstance*>(NPN_MemAlloc(sizeof(VXNPInstance)));
    if (!record) {
        MessageBoxW(nullptr, u"Error in VXNETSCAPEPLUGIN::Create", u"VeltraxSuite NPP_New", MB_OK);
        return NPERR_GENERIC_ERROR;
    }
    // NPN_MemAlloc gives raw memory, so the record is constructed in place; NPP_Destroy matches
    // this with an explicit destructor call and NPN_MemFree.
    new (record) VXNPInstance{};
    NPEmbedFault refused;
    npParseEmbedArgs(record, instance, mode, argc, argn, argv, refused);
    instance->pdata = record;
    // A library the browser will not fetch is reported; the instance starts
    // with the files that do arrive.
    if (refused.message)
        npShowMessage(nullptr, refused.message, {refused.name});
    return NPERR_NO_ERROR;
}

NPError NPP_Destroy(NPP instance, NPSavedData**)
{
    if (!instance)
        return NPERR_INVALID_INSTANCE_ERROR;
    VXNPInstance* record = recordOf(instance);
    if (!record)
        return NPERR_NO_ERROR;
    npFreeInstance(record);
    record->~VXNPInstance();
    NPN_MemFree(record);
    // With pdata cleared, a late call for this instance finds no record and returns early.
    instance->pdata = nullptr;
    return NPERR_NO_ERROR;
}

NPError NPP_SetWindow(NPP instance, NPWindow* window)
{
    if (!instance)
        return NPERR_INVALID_INSTANCE_ERROR;
    VXNPInstance* record = recordOf(instance);
    if (!record)
        return NPERR_GENERIC_ERROR;
    // A null window means the browser has taken its window away. A pending URL request spares the
    // content window, but only once: the flag is cleared here, so the next null window closes it.
    if (!window || !window->window) {
        if (record->contentWindow && !record->urlRequestPending) {
            SendMessageW(record->contentWindow, WM_CLOSE, 0, 0);
            record->contentWindow = nullptr;
        }
        record->urlRequestPending = 0;
        return NPERR_NO_ERROR;
    }
    record->x = window->x;
    record->y = window->y;
    // Sizes beyond a window's reach are not taken.
    if (window->width && window->width <= static_cast<uint32_t>(NP_MAX_EMBED_SIZE))
        record->width = static_cast<int32_t>(window->width);
    if (window->height && window->height <= static_cast<uint32_t>(NP_MAX_EMBED_SIZE))
        record->height = static_cast<int32_t>(window->height);
    // The start routine uses this as the parent window and reads the sizes set above, so they are
    // stored before npStart. A width or height of 0 keeps the value from the EMBED parameters.
    record->browserWindow = static_cast<HWND>(window->window);
    if (!record->contentWindow)
        npStart(record);
    return NPERR_NO_ERROR;
}

NPError NPP_NewStream(NPP instance, NPMIMEType type, NPStream* stream, NPBool, uint16_t* stype)
{
    if (!instance)
        return NPERR_INVALID_INSTANCE_ERROR;
    VXNPInstance* record = recordOf(instance);
    if (!record || !stream)
        return NPERR_GENERIC_ERROR;
    if (npIsReportType(type))
        record->reportMode = 1;
    if (started(record)) {
        // The stream is tied to the request current at this moment, so a later GetURL can replace
        // currentRequest without mixing up the data.
        stream->pdata = record->currentRequest;
        if (record->currentRequest)
            record->currentRequest->AddRef();  // the stream holds its own request
        if (stype)
            *stype = NP_NORMAL;
    } else {
        stream->pdata = nullptr;
        // The browser saves the stream to a file and hands over its path in NPP_StreamAsFile.
        if (stype)
            *stype = NP_ASFILE;
    }
    return NPERR_NO_ERROR;
}

int32_t NPP_WriteReady(NPP instance, NPStream*)
{
    if (!instance)
        return NPERR_INVALID_INSTANCE_ERROR;
    return recordOf(instance) ? NP_WRITE_READY : NPERR_GENERIC_ERROR;
}

int32_t NPP_Write(NPP instance, NPStream* stream, int32_t, int32_t len, void* buffer)
{
    if (!instance)
        return NPERR_INVALID_INSTANCE_ERROR;
    VXNPInstance* record = recordOf(instance);
    if (!record)
        return NPERR_GENERIC_ERROR;
    // Bytes of a stream without a request are dropped, as such a stream is taken as a whole file.
    // Returning len tells the browser they were used, so it carries on.
    if (started(record) && requestOf(stream) && len > 0 && buffer)
        requestOf(stream)->AppendData(buffer, static_cast<uint32_t>(len));
    return len;
}

NPError NPP_DestroyStream(NPP instance, NPStream* stream, NPReason)
{
    if (!instance)
        return NPERR_INVALID_INSTANCE_ERROR;
    VXNPInstance* record = recordOf(instance);
    if (!record || !stream)
        return NPERR_GENERIC_ERROR;
    // Reached with a request only if NPP_StreamAsFile has not finished it already. The null path
    // stands for data gathered through NPP_Write, and the Release gives back the reference taken
    // in NPP_NewStream.
    if (URL_RESULT* request = requestOf(stream)) {
        if (started(record))
            request->Complete(nullptr);
        request->Release();
    }
    stream->pdata = nullptr;
    return NPERR_NO_ERROR;
}

void NPP_StreamAsFile(NPP instance, NPStream* stream, const char* fname)
{
    if (!instance || !recordOf(instance) || !fname)
        return;
    VXNPInstance* record = recordOf(instance);
    if (started(record)) {
        if (URL_RESULT* request = requestOf(stream)) {
            request->Complete(fname);
            // The data are delivered: the stream's end completes nothing more.
            request->Release();
            stream->pdata = nullptr;
        }
        return;
    }
    if (!record->wideStrings && isLibraryFile(fname))
        record->wideStrings = 1;
    addFile(record, fname);
    --record->awaitedCount;
    // With two libraries the count starts at 3; the first file makes it 2 and the second 1, which
    // allows the start. Without libraries it goes from 1 to 0 with the first file.
    if (record->awaitedCount <= 1)
        npStart(record);
}

void NPP_Print(NPP, NPPrint*) { }

void NPP_URLNotify(NPP, const char*, NPReason, void*) { }

void npStart(VXNPInstance* record)
{
    // With a file in hand one download may still be outstanding; with none, the start waits for
    // the count to reach 0. A call that comes too early is harmless, as a later file or window
    // tries again.
    if (record->fileCount > 0 ? record->awaitedCount > 1 : record->awaitedCount > 0)
        return;
    const VXNPLibrary& library = npLibrary();
    // Report mode uses the routines built into the library and loads no run time. The secured
    // library has none, so report mode there ends in the message below.
    if (record->reportMode) {
        record->start = library.reportStart;
        record->stop = library.reportStop;
    } else if (!npLoadRuntime(record)) {
        return;
    }
    if (!record->start || !record->stop) {
        npShowMessage(record->browserWindow, NP_STRING_NO_ROUTINES);
        return;
    }
    const int32_t result = npCallStart(record);
    if (result >= 0)
        return;
    // Any other negative result, such as the -2 of RF_PluginStart, gets the general message.
    npShowMessage(record->browserWindow,
        result == -9010       ? NP_STRING_BAD_VERSION
            : result == -9009 ? NP_STRING_NO_WINDOW
                              : NP_STRING_UNEXPECTED);
}

int32_t npStopInstance(VXNPInstance* record)
{
    int32_t result = -1;
    // A library with stopNeedsInstance set skips the stop routine unless the start left both
    // values. The report library leaves it unset, since its report mode has no run-time instance.
    if (npLibrary().stopNeedsInstance && (!record->runtimeInstance || !record->startOutputB)) {
        result = 0;
    } else if (record->stop) {
        // The routine gets the addresses of the fields so that it can clear them, as RF_PluginStop
        // does with contentWindow.
        result = record->stop(&record->runtimeInstance, &record->startOutputA,
            &record->startOutputB, &record->contentWindow);
    }
    // Both may point into the library freed next, so they are cleared after the stop has run. A
    // second call then finds nothing to stop or free.
    record->start = nullptr;
    record->stop = nullptr;
    if (record->runtimeLibrary) {
        FreeLibrary(record->runtimeLibrary);
        record->runtimeLibrary = nullptr;
    }
    if (record->context) {
        // The context was handed to the run time, so it is kept until the stop routine has
        // returned.
        record->context->Release();
        record->context = nullptr;
    }
    return result;
}
