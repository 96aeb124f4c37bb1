#pragma once
// A plug-in library loaded from the build, with its entry points, and a
// browser for the tests that records what the plug-in asks of it.

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "platform/kernel/module.h"
#include "platform/npapi/npapi.h"

namespace vx::test {

struct PluginUnderTest {
    // The plug-in of the build, or its copy in another directory.
    explicit PluginUnderTest(const char* name, const std::string& directory = VX_PLUGIN_DIR)
    {
        const std::string path = directory + "/lib" + name + ".so";
        module = LoadLibraryW(std::u16string(path.begin(), path.end()).c_str());
        initialize = entry<NP_InitializeFunc>("NP_Initialize");
        getEntryPoints = entry<NP_GetEntryPointsFunc>("NP_GetEntryPoints");
        shutdown = entry<NP_ShutdownFunc>("NP_Shutdown");
    }
    ~PluginUnderTest()
    {
        if (module)
            FreeLibrary(module);
    }
    PluginUnderTest(const PluginUnderTest&) = delete;
    PluginUnderTest& operator=(const PluginUnderTest&) = delete;

    template <class F>
    F entry(const char* name) const
    {
        return module ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)))
                      : nullptr;
    }

    // The registration entry `key`, or empty.
    std::string registration(const char* key) const
    {
        const auto* strings = reinterpret_cast<const VXVersionString*>(
            reinterpret_cast<void*>(GetProcAddress(module, VX_VERSION_STRINGS_SYMBOL)));
        for (; strings && strings->key; ++strings)
            if (std::string(strings->key) == key)
                return strings->value;
        return {};
    }

    HMODULE module = nullptr;
    NP_InitializeFunc initialize = nullptr;
    NP_GetEntryPointsFunc getEntryPoints = nullptr;
    NP_ShutdownFunc shutdown = nullptr;
};

// The browser side for one test at a time: memory that it counts, and the
// URL requests and posts it was asked for (answering `fetchResult`).
struct RecordingBrowser {
    RecordingBrowser()
    {
        current() = this;
        table.size = sizeof(NPNetscapeFuncs);
        table.version = (NP_VERSION_MAJOR << 8) | 27;
        table.memalloc = [](uint32_t size) -> void* {
            ++current()->blocks;
            return std::malloc(size ? size : 1);
        };
        table.memfree = [](void* p) {
            --current()->blocks;
            std::free(p);
        };
        table.geturl = [](NPP, const char* url, const char* target) -> NPError {
            current()->requests.push_back(
                std::string(url) + (target ? std::string(" ") + target : ""));
            return current()->fetchResult;
        };
        table.posturlnotify = [](NPP, const char* url, const char*, uint32_t len, const char* buf,
                                  NPBool, void*) -> NPError {
            current()->posts.push_back(std::string(url) + " " + std::string(buf, len));
            return current()->fetchResult;
        };
    }
    ~RecordingBrowser() { current() = nullptr; }
    static RecordingBrowser*& current()
    {
        static RecordingBrowser* browser = nullptr;
        return browser;
    }

    NPNetscapeFuncs table{};
    long blocks = 0;  // blocks the plug-in holds
    NPError fetchResult = NPERR_NO_ERROR;
    std::vector<std::string> requests;
    std::vector<std::string> posts;
};

}  // namespace vx::test
