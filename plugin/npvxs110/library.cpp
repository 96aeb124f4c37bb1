// The secured application-window plug-in: the shell without the report mode.  Loading it
// only keeps its module handle; unloading does nothing.

#include "platform/npapi/npapi.h"
#include "plugin/shell/library_module.h"
#include "plugin/shell/np_module.h"

namespace {

constexpr VXNPLibrary kLibrary{1001, nullptr, nullptr, true, true};

__attribute__((constructor)) void attach() { npSetModule(npOwnModule(&kLibrary), &kLibrary); }

}  // namespace

VX_EXPORT const VXVersionString VX_VersionStrings[] = {
    {"MIMEType", "application/vnd.veltraxsuite11-s"},
    {"FileExtents", "vxy"},
    {"FileOpenName", "VeltraxSuite Dynamic Library (*.vxy)"},
    {"FileVersion", "11.0.0.3521"},
    {"ProductVersion", "11.0.0.3521"},
    {nullptr, nullptr},
};
