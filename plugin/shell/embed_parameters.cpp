/*
 * Checks the EMBED parameters and turns them into the instance record. npCheckEmbedArgs only looks
 * at the lengths and changes nothing, so it can refuse a page before a record exists;
 * npParseEmbedArgs then copies the pairs, picks out the names it knows and asks the browser for
 * each library. The number of downloads it leaves in awaitedCount decides later when npStart may
 * go ahead.
 */
#include "plugin/shell/embed_parameters.h"

#include <algorithm>
#include <cstring>

#include <strings.h>

#include "plugin/shell/np_instance.h"

namespace {

// Names compare without regard to case (ASCII letters only).
bool named(const char* name, const char* wanted) { return strcasecmp(name, wanted) == 0; }

// "LIBRARY" and anything after it ("LIBRARY1", "LIBRARY_2").
bool isLibrary(const char* name) { return strncasecmp(name, "LIBRARY", 7) == 0; }

bool isSpace(char c)
{
    // A fixed set, independent of the C locale that the report module changes, and open to bytes
    // above 127, which isspace does not accept as a negative char.
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// A size: white space, an optional sign, then the leading digits (anything
// may follow, such as a unit); 0 without digits.  Kept within 0 to
// NP_MAX_EMBED_SIZE.
int32_t readSize(const char* text)
{
    while (isSpace(*text))
        ++text;
    const bool negative = *text == '-';
    if (*text == '+' || *text == '-')
        ++text;
    int32_t value = 0;
    // The limit is applied at each digit, so the product stays far inside 32 bits: "1234567" gives
    // 12345, then 32767, then 327677 cut to 32767 again.
    for (; *text >= '0' && *text <= '9'; ++text)
        value = std::min(value * 10 + (*text - '0'), NP_MAX_EMBED_SIZE);
    return negative ? 0 : value;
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
    // The old copy goes first, so a repeated parameter leaves the last value. OBJECT, WINDOW and
    // REPORTFLOW share objectName, and the last of them wins too.
    NPN_MemFree(field);
    field = copyText(value);
}

}  // namespace

bool npIsReportType(const char* type)
{
    // The whole type must match, so one with parameters after it does not count; null gives false.
    return type &&
        (named(type, "application/reportflow11") || named(type, "application/reportflow"));
}

NPEmbedFault npCheckEmbedArgs(int16_t argc, char* const argn[], char* const argv[])
{
    for (int i = 0; i < argc; ++i) {
        const char* name = argn ? argn[i] : nullptr;
        const char* value = argv ? argv[i] : nullptr;
        // strnlen stops after 4097 bytes, however long the text: 4096 passes, 4097 is refused. The
        // message shows just the first 40 characters of such a name.
        if (name && strnlen(name, NP_MAX_PARAMETER_LENGTH + 1) > NP_MAX_PARAMETER_LENGTH)
            return {NP_MESSAGE_TOO_LONG, std::string(name, 40) + "...", {}};
        if (name && value && strnlen(value, NP_MAX_PARAMETER_LENGTH + 1) > NP_MAX_PARAMETER_LENGTH)
            return {NP_MESSAGE_TOO_LONG, name, {}};
    }
    return {};
}

// The record is overwritten without freeing what it held, so it must not own memory yet. On the
// early returns it is still usable, with no parameters.
int32_t npParseEmbedArgs(VXNPInstance* instance, NPP_t* browserInstance, uint16_t mode,
    int16_t argc, char* const argn[], char* const argv[], NPEmbedFault& fault)
{
    *instance = VXNPInstance{};
    // One download is counted from the start, before any library: two accepted LIBRARY parameters
    // make 3.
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
    // Skipped pairs keep their null entries, which the later freeing and the "Keyword" service
    // rely on.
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
            // A null target makes the browser send the file to this instance as a stream. Only an
            // accepted request is counted, since a refused one would never bring the count down.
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
            // A percentage leaves the field as it was; NPP_SetWindow later supplies the real size
            // in pixels.
            if (!std::strchr(value, '%'))
                (named(name, "WIDTH") ? instance->width : instance->height) = readSize(value);
        } else if (named(name, "TYPE")) {
            if (npIsReportType(value))
                instance->reportMode = 1;
        }
    }
    return 0;
}
