// The engine's fuzz targets register the engine and the save-as layer (which
// makes the reports' screen renderers) once before the first input, as every
// program that uses the engine does; the fuzzer and the replay
// driver both call this first.

#include "engine/api/engine_registration.h"

#include "export/export_registration.h"

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
    rfRegisterDefinitionClasses();
    rfRegisterExport();
    return 0;
}
