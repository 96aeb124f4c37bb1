/*
 * Loads the run time for an instance, calls its start routine and turns the raw result into a
 * plug-in code. npLoadRuntime fills the record's library handle, context object and routine
 * pointers. npCallStart calls the record's start pointer without a test, so it must be set
 * beforehand. Strings widened for that call live in browser memory and are released before
 * npCallStart returns.
 */
#include "plugin/shell/runtime_start.h"

#include <cstring>

#include "platform/kernel/module.h"
#include "platform/nls/code_pages.h"
#include "plugin/shell/context_object.h"
#include "plugin/shell/np_instance.h"
#include "plugin/shell/runtime_routine.h"
#include "plugin/shell/start_message.h"
#include "runtime/loaders/loader_directory.h"

namespace {

// The run time's field that the plug-in clears after a start.
constexpr size_t kClearedFieldOffset = 468;

// A wide copy in browser memory, sized by the conversion itself; null for
// null text or when it cannot be made.
char16_t* wideCopy(const char* text)
{
    if (!text)
        return nullptr;
    // The length -1 makes the count include the terminator, so "abc" gives 4 units and a request
    // of 8 bytes.
    const int units = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    if (units <= 0)
        return nullptr;
    auto* copy =
        static_cast<char16_t*>(NPN_MemAlloc(static_cast<uint32_t>(units) * sizeof(char16_t)));
    if (copy && MultiByteToWideChar(CP_UTF8, 0, text, -1, copy, units) != units) {
        NPN_MemFree(copy);
        return nullptr;
    }
    return copy;
}

}  // namespace

bool npLoadRuntime(VXNPInstance* record)
{
    record->runtimeLibrary = shLoadOutsideLibrary(u"vxvm110.dll");
    // Made before the library is tested, so the record has its context object even when the load
    // fails.
    record->context = new VXNP_CONTEXT(record);
    record->context->AddRef();
    if (!record->runtimeLibrary) {
        npShowMessage(record->browserWindow, NP_STRING_NO_RUNTIME);
        return false;
    }
    npLookUp(record->runtimeLibrary, "FN_PluginStart", record->start);
    npLookUp(record->runtimeLibrary, "FN_PluginStop", record->stop);
    npLookUp(record->runtimeLibrary, "ob_set_session_icontext", record->setContextRoutine);
    // Only these two routines are required; a missing ob_set_session_icontext leaves a null
    // pointer and the load still succeeds.
    if (!record->start || !record->stop) {
        FreeLibrary(record->runtimeLibrary);
        record->runtimeLibrary = nullptr;
        record->start = nullptr;
        record->stop = nullptr;
        npShowMessage(record->browserWindow, NP_STRING_NO_ROUTINES);
        return false;
    }
    return true;
}

int32_t npMapStartResult(int32_t result)
{
    switch (result) {
    case 0:
        return 0;
    case -4:
        return -9010;
    case -3:
        return -9009;
    case -2:
        return -9004;
    case -1:
        return -9001;
    default:
        return -9011;
    }
}

int32_t npCallStart(VXNPInstance* record)
{
    const void* application = record->applicationName;
    const void* objectName = record->objectName;
    // A missing command line becomes an empty string, while a missing application or object name
    // is passed as null.
    const void* commandLine = record->commandLine ? record->commandLine : "";
    const void* const* libraries = reinterpret_cast<const void* const*>(record->files);
    char16_t** wideLibraries = nullptr;
    char16_t* wide[3] = {};
    if (record->wideStrings) {
        wide[0] = wideCopy(record->applicationName);
        wide[1] = wideCopy(record->objectName);
        wide[2] = wideCopy(record->commandLine ? record->commandLine : "");
        application = wide[0];
        objectName = wide[1];
        commandLine = wide[2];
        // With no files no array is made, and the start routine gets a null list with a count of
        // 0.
        if (record->fileCount > 0) {
            wideLibraries = static_cast<char16_t**>(
                NPN_MemAlloc(sizeof(char16_t*) * static_cast<uint32_t>(record->fileCount)));
            if (wideLibraries)
                for (int32_t i = 0; i < record->fileCount; ++i)
                    wideLibraries[i] = wideCopy(record->files[i]);
        }
        libraries = reinterpret_cast<const void* const*>(wideLibraries);
    }
    // The four output arguments are addresses of record fields, so what the routine stores there
    // outlasts the call and feeds the runtimeInstance test below.
    const int32_t result = record->start(npModule(), application, libraries, record->fileCount,
        record->windowGiven, record->width, record->height, record->startArgument, 0,
        record->browserWindow, objectName, commandLine, &record->startOutputA,
        &record->runtimeInstance, &record->startOutputB, &record->contentWindow, record->context);
    // The copies must live until the start routine returns. For narrow strings these three entries
    // are null, which NPN_MemFree ignores.
    for (char16_t* copy : wide)
        NPN_MemFree(copy);
    if (wideLibraries) {
        for (int32_t i = 0; i < record->fileCount; ++i)
            NPN_MemFree(wideLibraries[i]);
        NPN_MemFree(wideLibraries);
    }
    // Depends on the instance pointer alone, not on the result, so the field is cleared even when
    // a start that reported failure left an instance.
    if (record->runtimeInstance && !npLibrary().secured) {
        int32_t cleared = 0;
        std::memcpy(static_cast<char*>(record->runtimeInstance) + kClearedFieldOffset, &cleared,
            sizeof cleared);
    }
    return npMapStartResult(result);
}
