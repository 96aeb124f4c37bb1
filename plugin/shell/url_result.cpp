/*
 * Gathers the bytes of one URL request in a growing buffer and passes them to the inet object on
 * completion. AppendData extends the buffer, Complete hands it over, and the last Release runs
 * Destroy, which deletes the object. The count starts at zero, so AddRef must come before a
 * Release can have effect.
 */
#include "plugin/shell/url_result.h"

#include <cstdlib>
#include <cstring>

#include "plugin/shell/inet_service.h"
#include "plugin/shell/runtime_routine.h"
#include "runtime/loaders/loader_directory.h"

URL_RESULT::URL_RESULT(const char* url, void* session, void* reference, VXNP_INET* inet)
    : url(url ? url : ""), reference(reference), inet(inet), session(session)
{
    runtimeLibrary = shLoadOutsideLibrary(u"vxvm110.dll");
    npLookUp(runtimeLibrary, "ob_insert_instance_ref", insertReference);
    npLookUp(runtimeLibrary, "ob_clear_instance_ref", clearReference);
    if (insertReference)
        insertReference(session, reference, &this->reference);
    inet->AddRef();
}

HRESULT URL_RESULT::QueryInterface(REFIID, void** out)
{
    if (out)
        *out = nullptr;
    return E_NOINTERFACE;
}

ULONG URL_RESULT::AddRef() { return ++references; }

ULONG URL_RESULT::Release()
{
    if (references > 0 && --references == 0)
        Destroy();
    return 0;
}

HRESULT URL_RESULT::AppendData(const void* bytes, uint32_t count)
{
    if (!bytes || count == 0)
        return 0;
    // Keeps the length from wrapping: at UINT32_MAX - 10, a count of 11 is refused.
    if (count > UINT32_MAX - length)
        return E_FAIL;
    // A failed realloc leaves the old block intact, so the bytes gathered earlier stay in data.
    char* grown = static_cast<char*>(std::realloc(data, static_cast<size_t>(length) + count));
    if (!grown)
        return E_FAIL;
    std::memcpy(grown + length, bytes, count);
    data = grown;
    length += count;
    return 0;
}

HRESULT URL_RESULT::Complete(const char* path)
{
    if (!reference)
        return E_FAIL;
    return inet->DeliverData(url.c_str(), data, length, path, reference, this);
}

HRESULT URL_RESULT::Nothing() { return 0; }

void URL_RESULT::Destroy()
{
    std::free(data);
    // Must precede FreeLibrary, since the routine lies in that library.
    if (clearReference)
        clearReference(session, &reference);
    if (runtimeLibrary)
        FreeLibrary(runtimeLibrary);
    inet->Release();
    delete this;
}
