#include "plugin/shell/embed_parameters.h"

#include <cstring>

#include <strings.h>

#include "plugin/shell/np_instance.h"

namespace {

// Names compare without regard to case (ASCII letters only).
bool named(const char* name, const char* wanted) { return strcasecmp(name, wanted) == 0; }

// "LIBRARY" and anything after it ("LIBRARY1", "LIBRARY_2").
bool isLibrary(const char* name) { return strncasecmp(name, "LIBRARY", 7) == 0; }

// The parameters that the instance reads (the others are only kept).
bool isKnown(const char* name)
{
    for (const char* known : {"COMMANDPARM", "OBJECT", "WINDOW", "REPORTFLOW", "MACHINECODE",
             "APPLICATION", "WIDTH", "HEIGHT", "TYPE"})
        if (named(name, known))
            return true;
    return isLibrary(name);
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// A size: white space, an optional "+", digits, then anything (a unit or
// "%").  Nothing for a text without digits, a sign "-" or a size above the
// limit.
bool readSize(const char* text, int32_t& size)
{
    while (isSpace(*text))
        ++text;
    if (*text == '+')
        ++text;
    if (*text < '0' || *text > '9')
        return false;
    int32_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        value = value * 10 + (*text - '0');
        if (value > NP_MAX_EMBED_SIZE)
            return false;
    }
    size = value;
    return true;
}

// A copy in browser memory, or null.
char* copyText(const char* text)
{
    const size_t length = std::strlen(text);
    char* copy = static_cast<char*>(NPN_MemAlloc(static_cast<uint32_t>(length + 1)));
    if (copy)
        std::memcpy(copy, text, length + 1);
    return copy;
}

void replace(char*& field, const char* value)
{
    NPN_MemFree(field);
    field = copyText(value);
}

}  // namespace

bool npIsReportType(const char* type)
{
    return type &&
        (named(type, "application/reportflow11") || named(type, "application/reportflow"));
}

NPEmbedFault npCheckEmbedArgs(int16_t argc, char* const argn[], char* const argv[])
{
    for (int i = 0; i < argc; ++i) {
        const char* name = argn ? argn[i] : nullptr;
        const char* value = argv ? argv[i] : nullptr;
        if (!name || !*name)
            continue;
        const size_t nameLength = strnlen(name, NP_MAX_PARAMETER_LENGTH + 1);
        if (nameLength > NP_MAX_PARAMETER_LENGTH)
            return {NP_MESSAGE_TOO_LONG, std::string(name, 40) + "...", {}};
        if (!value) {
            if (isKnown(name))
                return {NP_MESSAGE_NO_VALUE, name, {}};
            continue;
        }
        if (strnlen(value, NP_MAX_PARAMETER_LENGTH + 1) > NP_MAX_PARAMETER_LENGTH)
            return {NP_MESSAGE_TOO_LONG, name, {}};
        int32_t size = 0;
        if ((named(name, "WIDTH") || named(name, "HEIGHT")) && *value && !readSize(value, size))
            return {NP_MESSAGE_NOT_A_SIZE, name, value};
    }
    return {};
}

int32_t npParseEmbedArgs(VXNPInstance* instance, NPP_t* browserInstance, uint16_t mode,
    int16_t argc, char* const argn[], char* const argv[], NPEmbedFault& fault)
{
    *instance = VXNPInstance{};
    instance->awaitedCount = 1;
    instance->wideStrings = 1;
    instance->browserInstance = browserInstance;
    instance->mode = mode;
    if (argc <= 0 || !argn || !argv)
        return 0;
    const size_t bytes = sizeof(char*) * static_cast<size_t>(argc);
    instance->embedNames = static_cast<char**>(NPN_MemAlloc(static_cast<uint32_t>(bytes)));
    instance->embedValues = static_cast<char**>(NPN_MemAlloc(static_cast<uint32_t>(bytes)));
    if (!instance->embedNames || !instance->embedValues) {
        NPN_MemFree(instance->embedNames);
        NPN_MemFree(instance->embedValues);
        instance->embedNames = instance->embedValues = nullptr;
        return 0;
    }
    std::memset(instance->embedNames, 0, bytes);
    std::memset(instance->embedValues, 0, bytes);
    instance->embedCount = argc;
    for (int i = 0; i < argc; ++i) {
        const char* name = argn[i];
        const char* value = argv[i];
        if (!name || !*name || !value || !*value)
            continue;
        instance->embedNames[i] = copyText(name);
        instance->embedValues[i] = copyText(value);
        if (isLibrary(name)) {
            const NPError fetched = NPN_GetURL(browserInstance, value, nullptr);
            if (fetched == NPERR_NO_ERROR)
                ++instance->awaitedCount;
            else if (!fault.message)
                fault = {NP_MESSAGE_NOT_FETCHED, value, {}};
        } else if (named(name, "COMMANDPARM")) {
            replace(instance->commandLine, value);
        } else if (named(name, "OBJECT")) {
            replace(instance->objectName, value);
        } else if (named(name, "WINDOW")) {
            replace(instance->objectName, value);
            instance->windowGiven = 1;
        } else if (named(name, "REPORTFLOW")) {
            replace(instance->objectName, value);
            instance->reportMode = 1;
        } else if (named(name, "APPLICATION")) {
            replace(instance->applicationName, value);
        } else if (named(name, "WIDTH") || named(name, "HEIGHT")) {
            int32_t size = 0;
            if (!std::strchr(value, '%') && readSize(value, size))
                (named(name, "WIDTH") ? instance->width : instance->height) = size;
        } else if (named(name, "TYPE")) {
            if (npIsReportType(value))
                instance->reportMode = 1;
        }
    }
    return 0;
}
