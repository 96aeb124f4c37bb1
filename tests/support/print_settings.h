#pragma once
// A scratch directory that a printing test's settings point into while it
// lives: the configuration directory, WIN.INI (so the platform's own
// printers are the printers) and the print output folder ("printed").

#include <cstdlib>
#include <string>

#include "tests/support/scratch_directory.h"

class PrintSettings {
public:
    explicit PrintSettings(const std::string& prefix) : dir_(prefix)
    {
        setenv("XDG_CONFIG_HOME", dir_.path().c_str(), 1);
        setenv("VX_WININI", dir_.native("win.ini").c_str(), 1);
        setenv("VX_PRINT_DIR", dir_.native("printed").c_str(), 1);
    }
    ~PrintSettings() { unsetenv("VX_PRINT_DIR"); }
    PrintSettings(const PrintSettings&) = delete;
    PrintSettings& operator=(const PrintSettings&) = delete;

    const std::string& path() const { return dir_.path(); }
    std::string native(const std::string& name = "") const { return dir_.native(name); }

private:
    ScratchDirectory dir_;
};
