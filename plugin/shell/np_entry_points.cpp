// The library's exported entry points: the browser hands over its function
// table, takes the plug-in's, and says goodbye.

#include "platform/npapi/npapi.h"
#include "plugin/shell/np_instance.h"
#include "plugin/shell/np_module.h"

VX_EXPORT NPError NP_Initialize(NPNetscapeFuncs* browser)
{
    if (!browser)
        return NPERR_INVALID_FUNCTABLE_ERROR;
    if ((browser->version >> 8) > NP_VERSION_MAJOR)
        return NPERR_INCOMPATIBLE_VERSION_ERROR;
    if (browser->size < NP_MIN_BROWSER_TABLE_SIZE)
        return NPERR_INVALID_FUNCTABLE_ERROR;
    npSetBrowser(browser);
    return NPERR_NO_ERROR;
}

VX_EXPORT NPError NP_GetEntryPoints(NPPluginFuncs* plugin)
{
    if (!plugin || plugin->size < NP_MIN_PLUGIN_TABLE_SIZE)
        return NPERR_INVALID_FUNCTABLE_ERROR;
    plugin->version = (NP_VERSION_MAJOR << 8) | NP_VERSION_MINOR;
    plugin->newp = NPP_New;
    plugin->destroy = NPP_Destroy;
    plugin->setwindow = NPP_SetWindow;
    plugin->newstream = NPP_NewStream;
    plugin->destroystream = NPP_DestroyStream;
    plugin->asfile = NPP_StreamAsFile;
    plugin->writeready = NPP_WriteReady;
    plugin->write = NPP_Write;
    plugin->print = NPP_Print;
    plugin->event = nullptr;  // windowed: the window gets its own messages
    plugin->urlnotify = NPP_URLNotify;
    return NPERR_NO_ERROR;
}

VX_EXPORT NPError NP_Shutdown()
{
    npSetBrowser(nullptr);
    return NPERR_NO_ERROR;
}

// The legacy exit procedure.
VX_EXPORT void WEP(int32_t) { }
