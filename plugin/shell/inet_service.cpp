/*
 * Carries the application's web requests to the browser and the answers back. GetURL and PostURL
 * first record a URL_RESULT as the instance's current request, which NPP_NewStream attaches to the
 * stream that opens for it. DeliverData then passes the data, or the content of a downloaded file,
 * to the routine "InternetData" and lets go of the request. The file and routine calls come from
 * the run-time library, which must stay loaded while this object is in use.
 */
#include "plugin/shell/inet_service.h"

#include <cstring>

#include "plugin/shell/np_instance.h"
#include "plugin/shell/runtime_routine.h"
#include "plugin/shell/url_result.h"

VXNP_INET::VXNP_INET(VXNPInstance* instance) : instance(instance)
{
    HMODULE library = instance->runtimeLibrary;
    // A pointer may stay null if its export is absent, so DeliverData tests each one before
    // calling it.
    npLookUp(library, "osFileOpenRead", fileOpenRead);
    npLookUp(library, "osFileRead", fileRead);
    npLookUp(library, "osFileSize", fileSize);
    npLookUp(library, "osFileOpenNew", fileOpenNew);
    npLookUp(library, "osFileWrite", fileWrite);
    npLookUp(library, "osFileClose", fileClose);
    npLookUp(library, "rtRoutineExecByName", execByName);
    npLookUp(library, "rtReturnValGet", returnValue);
    npLookUp(library, "ob_inet_binary_arg", binaryArgument);
}

HRESULT VXNP_INET::QueryInterface(REFIID, void** out)
{
    if (out)
        *out = nullptr;
    return E_NOINTERFACE;
}

ULONG VXNP_INET::AddRef() { return ++references; }

ULONG VXNP_INET::Release()
{
    // As the count starts at 0, whoever creates the object has to take the first reference.
    if (references > 0 && --references == 0)
        Destroy();
    return 0;
}

void VXNP_INET::Destroy() { delete this; }

URL_RESULT* VXNP_INET::newRequest(void* session, const char* url, void* reference)
{
    // While this is set, a null window passed to NPP_SetWindow does not close the content window.
    instance->urlRequestPending = 1;
    auto* request = new URL_RESULT(url, session, reference, this);
    request->AddRef();
    // This drops just the instance's reference to the older request; a stream still reading it
    // holds its own.
    if (instance->currentRequest)
        instance->currentRequest->Release();
    instance->currentRequest = request;
    return request;
}

HRESULT VXNP_INET::GetURL(void* session, const char* url, void* reference)
{
    // The request is recorded before the browser is asked, so it is in place when the stream
    // opens.
    newRequest(session, url, reference);
    NPN_GetURL(instance->browserInstance, url, nullptr);
    return 0;
}

HRESULT VXNP_INET::PostURL(void* session, const char* url, const void* data, uint32_t length,
    const char* header, void* reference)
{
    newRequest(session, url, reference);
    const size_t headerLength = header ? std::strlen(header) : 0;
    if (!data)
        length = 0;
    // Keeps the sum within 32 bits: a length of 4294967290 leaves room for a header of 5 bytes,
    // and one of 6 is refused.
    if (headerLength > UINT32_MAX - length)
        return E_FAIL;
    const uint32_t total = static_cast<uint32_t>(headerLength) + length;
    // An empty post still asks for one byte, so a null answer can only mean failure.
    char* buffer = static_cast<char*>(NPN_MemAlloc(total ? total : 1));
    if (!buffer)
        return E_FAIL;
    if (headerLength)
        std::memcpy(buffer, header, headerLength);
    if (length)
        std::memcpy(buffer + headerLength, data, length);
    // The browser takes the header and the body from one buffer. Nothing is put between them, so
    // the header must bring its own closing blank line.
    const NPError posted =
        NPN_PostURLNotify(instance->browserInstance, url, nullptr, total, buffer, 0, nullptr);
    NPN_MemFree(buffer);
    return posted == NPERR_NO_ERROR ? 0 : E_FAIL;
}

HRESULT VXNP_INET::OpenHyperlink(void*, const char* url)
{
    // With the target "_top" the page itself is replaced and no stream comes back, so no request
    // is recorded.
    NPN_GetURL(instance->browserInstance, url, "_top");
    return 0;
}

HRESULT VXNP_INET::DeliverData(const char*, const void* data, uint32_t length, const char* path,
    void* reference, URL_IRESULT* result)
{
    HRESULT answer = E_FAIL;
    char* fileData = nullptr;
    bool readable = true;
    if (path) {
        readable = false;
        // A missing export counts like a failed open; the routine is then not run and the answer
        // stays E_FAIL.
        const intptr_t file = fileOpenRead ? fileOpenRead(path) : -1;
        if (file != -1 && fileSize && fileRead && fileClose) {
            readable = true;
            const int32_t size = fileSize(file);
            // A file takes the place of data passed in. An empty one still counts as read and is
            // delivered with length 0.
            data = nullptr;
            length = 0;
            if (size > 0) {
                // The extra byte holds a closing zero that length does not count.
                fileData = static_cast<char*>(NPN_MemAlloc(static_cast<uint32_t>(size) + 1));
                if (fileData) {
                    const int32_t read = fileRead(file, fileData, static_cast<uint32_t>(size));
                    length = read > 0 ? static_cast<uint32_t>(read) : 0;
                    fileData[length] = '\0';
                    data = fileData;
                }
            }
            fileClose(file);
        }
    }
    if (readable && binaryArgument && execByName) {
        VXRuntimeValue argument{};
        binaryArgument(instance->runtimeInstance, &argument, data, data ? length : 0);
        if (execByName(reference, "InternetData", 1, &argument) == 0) {
            VXRuntimeValue returned{};
            if (returnValue)
                returnValue(reference, &returned);
            answer = 0;
        }
    }
    NPN_MemFree(fileData);
    // The routine may have started a new request, which then is the current one and must stay. The
    // pointer is cleared before the Release, which may delete the object.
    if (result && instance->currentRequest == result) {
        instance->currentRequest = nullptr;
        result->Release();
    }
    return answer;
}
