// The report plug-in: the shell with the report mode and the whole engine.
// Loading it registers the engine, starts the shared services, the graph
// engine and the report module; unloading stops them again.

#include "engine/api/engine_registration.h"
#include "engine/window/report_window.h"
#include "graph/graph_module.h"
#include "platform/npapi/npapi.h"
#include "plugin/report/report_mode.h"
#include "plugin/report/report_module.h"
#include "plugin/shell/library_module.h"
#include "plugin/shell/np_module.h"
#include "runtime/startup/shared_services.h"

namespace {

constexpr VXNPLibrary kLibrary{1, RF_PluginStart, RF_PluginStop, false, false};

__attribute__((constructor)) void attach()
{
    const HINSTANCE module = npOwnModule(&kLibrary);
    npSetModule(module, &kLibrary);
    rfRegisterDefinitionClasses();
    shInit(module);
    bgrInit(module);
    rfModuleInit(module);
}

__attribute__((destructor)) void detach()
{
    shTerm(0);
    bgrTerm();
    rfUnregisterWindowClasses();
}

}  // namespace

VX_EXPORT const VXVersionString VX_VersionStrings[] = {
    {"MIMEType", "application/reportflow11|application/reportflow"},
    {"FileExtents", "rfr|rfr"},
    {"FileOpenName", "Reportflow (*.rfr)|Reportflow (*.rfr)"},
    {"FileVersion", "11.0.0.3521"},
    {"ProductVersion", "11.0.0.3521"},
    {nullptr, nullptr},
};
