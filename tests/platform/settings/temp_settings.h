/*
 * Gives each settings test files of its own: SetUp redirects the environment before the test body
 * runs, and the helpers work on raw bytes under the same root.
 */
#pragma once
// A temporary configuration directory for a test: XDG_CONFIG_HOME, VX_WININI
// and VX_REGISTRY_FILE point into it while the fixture lives.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/scratch_directory.h"

class TempSettings : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("XDG_CONFIG_HOME", root_.c_str(), 1);
        setenv("VX_WININI", (root_ + "/win.ini").c_str(), 1);
        setenv("VX_REGISTRY_FILE", (root_ + "/registry.txt").c_str(), 1);
    }
    std::string path(const std::string& name) const { return root_ + "/" + name; }
    std::u16string widePath(const std::string& name) const
    {
        // Widens byte by byte, which suits ASCII paths only.
        std::string p = path(name);
        return std::u16string(p.begin(), p.end());
    }
    void writeFile(const std::string& name, const std::string& bytes) const
    {
        std::filesystem::create_directories(std::filesystem::path(path(name)).parent_path());
        std::ofstream(path(name), std::ios::binary) << bytes;
    }
    std::string readFile(const std::string& name) const
    {
        // A file that cannot be opened reads as empty text.
        std::ifstream in(path(name), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // Must stay declared before root_, whose initializer calls it.
    ScratchDirectory scratch_{"vx-settings"};
    std::string root_ = scratch_.path();
};
