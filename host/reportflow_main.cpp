// The `reportflow` command: report sources checked, written back, described
// and modified through the engine's text entry points.

#include <iostream>
#include <string>
#include <vector>

#include "engine/api/engine_registration.h"
#include "graph/graph_module.h"
#include "host/command/reportflow_command.h"
#include "platform/kernel/module.h"

int main(int argc, char** argv)
{
    rfRegisterDefinitionClasses();
    std::vector<std::string> args(argv + 1, argv + argc);
    bgrInit(GetModuleHandleW(nullptr));
    const int result = reportflowCommand(args, std::cout, std::cerr);
    bgrTerm();
    return result;
}
