/*
 * Holds three process-wide pointers (module handle, library description, browser table) and sends
 * memory and URL requests on through the browser's table. The pointers are borrowed, not copied,
 * so what they point to must outlive their use here. The setters store what they get without a
 * test, and a null description falls back to kNoLibrary.
 */
#include "plugin/shell/np_module.h"

namespace {

HINSTANCE g_module = nullptr;
const VXNPLibrary* g_library = nullptr;
const NPNetscapeFuncs* g_browser = nullptr;

// Until a library names itself: the application-window plug-ins' form.
constexpr VXNPLibrary kNoLibrary{1001, nullptr, nullptr, false, true};

}  // namespace

void npSetModule(HINSTANCE module, const VXNPLibrary* library)
{
    g_module = module;
    g_library = library;
}

HINSTANCE npModule() { return g_module; }
const VXNPLibrary& npLibrary() { return g_library ? *g_library : kNoLibrary; }
const NPNetscapeFuncs* npBrowser() { return g_browser; }

void npSetBrowser(const NPNetscapeFuncs* browser) { g_browser = browser; }

void* NPN_MemAlloc(uint32_t size)
{
    return g_browser && g_browser->memalloc ? g_browser->memalloc(size) : nullptr;
}

void NPN_MemFree(void* ptr)
{
    // A null pointer is dropped here, so callers can release copies that were never made.
    if (g_browser && g_browser->memfree && ptr)
        g_browser->memfree(ptr);
}

NPError NPN_GetURL(NPP instance, const char* url, const char* target)
{
    if (!g_browser || !g_browser->geturl)
        return NPERR_INVALID_FUNCTABLE_ERROR;
    return g_browser->geturl(instance, url, target);
}

NPError NPN_PostURLNotify(NPP instance, const char* url, const char* target, uint32_t len,
    const char* buf, NPBool file, void* notifyData)
{
    if (!g_browser || !g_browser->posturlnotify)
        return NPERR_INVALID_FUNCTABLE_ERROR;
    return g_browser->posturlnotify(instance, url, target, len, buf, file, notifyData);
}
