/*
 * Forwards compiles through one function pointer shared by the whole program; rfrInstallCompile
 * has to run before the first rfrCompile for a source to compile.
 */
#include "engine/files/report_file_compile.h"

#include <cstring>

#include "engine/model/definition_classes.h"

namespace {

RFFileCompile g_compile = nullptr;

}  // namespace

void rfrInstallCompile(RFFileCompile compile) { g_compile = compile; }

RFFileCompile rfrCompileEntry() { return g_compile; }

RFReportRecord* rfrCompile(const WCHAR* source, WCHAR* error, void* host, bool trusted)
{
    // The composition root installs the compile with the other folders.
    rfRequireRegistration();
    if (g_compile)
        return g_compile(source, error, host, trusted);
    if (error) {
        // The copy includes the terminator: 25 units, well within the 256 the caller provides.
        static constexpr char16_t kNone[] = u"no compiler is installed";
        std::memcpy(error, kNone, sizeof kNone);
    }
    return nullptr;
}
