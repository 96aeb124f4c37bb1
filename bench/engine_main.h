#pragma once
// The main of the benchmarks that use the engine: it registers the engine
// and the save-as layer before the benchmarks run, as every program that
// uses the engine does.

#include <benchmark/benchmark.h>

#include "engine/api/engine_registration.h"
#include "export/export_registration.h"

inline int benchEngineMain(int argc, char** argv)
{
    rfRegisterDefinitionClasses();
    rfRegisterExport();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
