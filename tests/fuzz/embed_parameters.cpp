// The EMBED parameters of a plug-in instance: the input is name and value
// texts separated by NUL bytes (a value "\x01" stands for a missing one).
// The parameters are checked and read into an instance as NPP_New does;
// every copy the record holds is within the allowed length, and tearing the
// instance down gives back every block of the browser's memory.

#include "plugin/shell/embed_parameters.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "plugin/shell/np_instance.h"

namespace {

long g_blocks = 0;

void* memAlloc(uint32_t size)
{
    ++g_blocks;
    return std::malloc(size ? size : 1);
}

void memFree(void* block)
{
    --g_blocks;
    std::free(block);
}

NPError getURL(NPP, const char* url, const char*)
{
    return url && std::strstr(url, "..") ? NPERR_INVALID_URL : NPERR_NO_ERROR;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static NPNetscapeFuncs table = [] {
        NPNetscapeFuncs t{};
        t.size = sizeof t;
        t.memalloc = memAlloc;
        t.memfree = memFree;
        t.geturl = getURL;
        return t;
    }();
    npSetBrowser(&table);
    std::vector<std::string> texts(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            texts.emplace_back();
        else
            texts.back() += static_cast<char>(data[i]);
    }
    std::vector<char*> names, values;
    for (size_t i = 0; i + 1 < texts.size() && names.size() < 64; i += 2) {
        names.push_back(texts[i].data());
        values.push_back(texts[i + 1] == "\x01" ? nullptr : texts[i + 1].data());
    }
    const auto argc = static_cast<int16_t>(names.size());
    const NPEmbedFault fault = npCheckEmbedArgs(argc, names.data(), values.data());
    if (fault.message)
        return 0;
    VXNPInstance record;
    NPP_t npp{};
    NPEmbedFault refused;
    npParseEmbedArgs(&record, &npp, NP_EMBED, argc, names.data(), values.data(), refused);
    for (char* text : {record.objectName, record.commandLine, record.applicationName})
        if (text && std::strlen(text) > NP_MAX_PARAMETER_LENGTH)
            std::abort();
    if (record.width < 0 || record.width > NP_MAX_EMBED_SIZE || record.height < 0 ||
        record.height > NP_MAX_EMBED_SIZE)
        std::abort();
    // NPP_Destroy frees the record it finds in browser memory.
    npp.pdata = new (memAlloc(sizeof(VXNPInstance))) VXNPInstance(record);
    NPP_Destroy(&npp, nullptr);
    if (g_blocks != 0)
        std::abort();
    return 0;
}
