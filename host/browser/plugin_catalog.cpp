/*
 * Finds the plug-ins in a folder, picks one for a content type or file name, and runs each one's
 * start and shutdown calls. The constructor loads each candidate library and keeps those whose
 * version strings name a content type, which find then searches. A library must be started before
 * its function table is used, and unload shuts down the started ones before it releases them all.
 * The catalog owns the libraries, so pointers from find are good only until unload.
 */
#include "host/browser/plugin_catalog.h"

#include <algorithm>
#include <string_view>

#include <dirent.h>

#include "platform/base/utf.h"

namespace {

std::string lowerCase(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    return text;
}

// Splits at "|" and lowers the case, so "swf|SPL" gives "swf" and "spl". Null text gives no parts,
// and an empty part is dropped only at the end.
std::vector<std::string> alternatives(const char* text)
{
    std::vector<std::string> parts;
    std::string part;
    for (const char* p = text; p && *p; ++p) {
        if (*p == '|') {
            parts.push_back(lowerCase(part));
            part.clear();
        } else {
            part += *p;
        }
    }
    if (!part.empty())
        parts.push_back(lowerCase(part));
    return parts;
}

template <class F>
F entry(HMODULE module, const char* name)
{
    return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

std::string extensionOf(const std::string& fileName)
{
    const size_t dot = fileName.rfind('.');
    const size_t slash = fileName.find_last_of("/\\");
    // A dot before the last slash belongs to a folder name, so "v1.2/movie" has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    return lowerCase(fileName.substr(dot + 1));
}

}  // namespace

PluginCatalog::PluginCatalog(const std::string& folder)
{
    std::vector<std::string> files;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* e = readdir(dir)) {
            const std::string_view name = e->d_name;
            if (name.starts_with("libnp") && name.ends_with(".so"))
                files.emplace_back(name);
        }
        closedir(dir);
    }
    // readdir gives no fixed order. Sorting makes the choice repeatable, as find returns the first
    // match when two plug-ins claim the same type.
    std::sort(files.begin(), files.end());
    for (const std::string& file : files) {
        auto library = std::make_unique<PluginLibrary>();
        // Drops "lib" and ".so": "libnpdemo.so" has 12 characters, and the 6 from position 3 are
        // "npdemo".
        library->name = file.substr(3, file.size() - 6);
        library->module = LoadLibraryW(utf8ToUtf16(folder + "/" + file).c_str());
        const auto* strings = library->module
            ? entry<const VXVersionString*>(library->module, VX_VERSION_STRINGS_SYMBOL)
            : nullptr;
        // The exported symbol is the table itself, which ends at an entry with a null key.
        for (; strings && strings->key; ++strings) {
            if (std::string_view(strings->key) == "MIMEType")
                library->mimeTypes = alternatives(strings->value);
            else if (std::string_view(strings->key) == "FileExtents")
                library->extensions = alternatives(strings->value);
        }
        // A library that failed to load also lands here, as its list stayed empty. Each library
        // kept therefore has a module, which start and unload rely on.
        if (library->mimeTypes.empty()) {
            if (library->module)
                FreeLibrary(library->module);
            continue;
        }
        libraries_.push_back(std::move(library));
    }
}

PluginCatalog::~PluginCatalog()
{
    unload([](const std::string&) {});
}

PluginLibrary* PluginCatalog::find(const std::string& type, const std::string& fileName)
{
    const std::string wanted = lowerCase(type);
    const std::string extension = extensionOf(fileName);
    for (const auto& library : libraries_)
        if (!wanted.empty() &&
            std::find(library->mimeTypes.begin(), library->mimeTypes.end(), wanted) !=
                library->mimeTypes.end())
            return library.get();
    // A given type decides alone: if no plug-in claims it, the extension is not tried. The
    // extension counts only when the type is empty.
    if (!wanted.empty() || extension.empty())
        return nullptr;
    for (const auto& library : libraries_)
        if (std::find(library->extensions.begin(), library->extensions.end(), extension) !=
            library->extensions.end())
            return library.get();
    return nullptr;
}

NPError PluginCatalog::start(PluginLibrary& library, NPNetscapeFuncs* browser,
    const std::function<void(const std::string&)>& log)
{
    // Makes repeated calls harmless, so a caller can start the library before each use and the
    // plug-in is initialized once.
    if (library.started)
        return NPERR_NO_ERROR;
    auto initialize = entry<NP_InitializeFunc>(library.module, "NP_Initialize");
    auto getEntryPoints = entry<NP_GetEntryPointsFunc>(library.module, "NP_GetEntryPoints");
    if (!initialize || !getEntryPoints)
        return NPERR_INVALID_PLUGIN_ERROR;
    NPError result = initialize(browser);
    log("NP_Initialize(" + library.name + ") -> " + std::to_string(result));
    if (result != NPERR_NO_ERROR)
        return result;
    // The table is cleared so that entries the plug-in does not fill stay null, and its size is
    // set before the call for the plug-in to read.
    library.funcs = NPPluginFuncs{};
    library.funcs.size = sizeof(NPPluginFuncs);
    result = getEntryPoints(&library.funcs);
    log("NP_GetEntryPoints(" + library.name + ") -> " + std::to_string(result) + ", version " +
        std::to_string(library.funcs.version));
    library.started = result == NPERR_NO_ERROR;
    return result;
}

void PluginCatalog::unload(const std::function<void(const std::string&)>& log)
{
    for (const auto& library : libraries_) {
        // Only a library whose start succeeded gets NP_Shutdown, and it must come before
        // FreeLibrary, which may unmap the plug-in's code.
        if (library->started) {
            auto shutdown = entry<NP_ShutdownFunc>(library->module, "NP_Shutdown");
            const NPError result = shutdown ? shutdown() : NPERR_INVALID_PLUGIN_ERROR;
            log("NP_Shutdown(" + library->name + ") -> " + std::to_string(result));
            library->started = false;
        }
        FreeLibrary(library->module);
    }
    // Emptying the list makes a second unload do nothing, as when the destructor follows an
    // explicit call.
    libraries_.clear();
}
