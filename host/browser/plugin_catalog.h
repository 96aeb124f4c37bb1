#pragma once
// The plug-in libraries beside the program: each one loaded once, with the
// content types and file extensions its registration declares, its entry
// points started when it is first used and shut down when the catalog goes.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/kernel/module.h"
#include "platform/npapi/npapi.h"

struct PluginLibrary {
    std::string name;  // "nprfe110"
    HMODULE module = nullptr;
    std::vector<std::string> mimeTypes;  // lower case
    std::vector<std::string> extensions;
    NPPluginFuncs funcs{};
    bool started = false;
};

class PluginCatalog {
public:
    // Looks at the libraries "libnp*.so" in `folder`.
    explicit PluginCatalog(const std::string& folder);
    ~PluginCatalog();
    PluginCatalog(const PluginCatalog&) = delete;
    PluginCatalog& operator=(const PluginCatalog&) = delete;

    // The library for a content type, else for a file's extension; null.
    PluginLibrary* find(const std::string& type, const std::string& fileName);
    // Starts a library's entry points with the browser's table (once):
    // NP_Initialize's or NP_GetEntryPoints' error, or 0.
    NPError start(PluginLibrary& library, NPNetscapeFuncs* browser,
        const std::function<void(const std::string&)>& log);
    // Shuts every started library down and unloads them all.
    void unload(const std::function<void(const std::string&)>& log);

private:
    std::vector<std::unique_ptr<PluginLibrary>> libraries_;
};
