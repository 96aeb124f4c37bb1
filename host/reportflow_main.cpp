// The `reportflow` command: report sources checked, written back, described
// and modified through the engine's text entry points.

#include <iostream>
#include <string>
#include <vector>

#include "host/command/reportflow_command.h"

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    return reportflowCommand(args, std::cout, std::cerr);
}
