/*
 * Turns environment variables into the heap's settings. Each reader fetches the text through one
 * lookup helper, parses it and writes its target only when the text is usable, so a field's
 * default survives a missing or malformed variable. Sizes are parsed strictly, decimals leniently,
 * and flags by first letter. The last two functions bypass the settings object and look up their
 * variable on each call.
 */
#include "runtime/memory/heap_settings.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <optional>

#include <strings.h>

#include "platform/base/error_codes.h"
#include "platform/kernel/environment.h"
#include "platform/kernel/system_info.h"

namespace {

// The user half of a 48-bit address space: no region can be larger.
constexpr uint64_t kAddressSpace = uint64_t{1} << 47;

std::optional<std::string> variable(const char* name)
{
    char small[256];
    DWORD n = GetEnvironmentVariableA(name, small, sizeof small);
    // Zero means either unset or set to nothing; the last error tells them apart, and only the
    // second yields a value.
    if (n == 0)
        return GetLastError() == ERROR_SUCCESS ? std::optional<std::string>("") : std::nullopt;
    if (n < sizeof small)
        return std::string(small, n);
    std::string big(n, '\0');
    // When the buffer is too small, n counts the terminator, so a buffer of n bytes suffices. If
    // the value vanished or grew between the two calls, it counts as unset.
    DWORD m = GetEnvironmentVariableA(name, big.data(), n);
    if (m == 0 || m >= n)
        return std::nullopt;
    big.resize(m);
    return big;
}

void readSize(const char* name, size_t* value)
{
    std::optional<std::string> text = variable(name);
    size_t parsed = 0;
    if (text && parseHeapSize(text->c_str(), &parsed))
        *value = parsed;
}

void readDecimal(const char* name, long* value)
{
    std::optional<std::string> text = variable(name);
    if (!text)
        return;
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(text->c_str(), &end, 10);
    // Only the start must be a number: "12x" gives 12, while text without digits or out of range
    // for a long keeps the default.
    if (end != text->c_str() && errno == 0)
        *value = v;
}

void readFlag(const char* name, uint32_t bit, uint32_t* flags)
{
    std::optional<std::string> text = variable(name);
    if (!text)
        return;
    // A variable that is set but doesn't start with t clears the bit, so "1" switches off even a
    // flag that is on by default.
    if (heapFlagValue(text->c_str()))
        *flags |= bit;
    else
        *flags &= ~bit;
}

}  // namespace

bool heapFlagValue(const char* text) { return text && (text[0] == 't' || text[0] == 'T'); }

bool parseHeapSize(const char* text, size_t* out)
{
    if (!text || *text < '0' || *text > '9')
        return false;
    uint64_t value = 0;
    const char* p = text;
    for (; *p >= '0' && *p <= '9'; ++p) {
        if (__builtin_mul_overflow(value, uint64_t{10}, &value) ||
            __builtin_add_overflow(value, static_cast<uint64_t>(*p - '0'), &value))
            return false;
    }
    unsigned shift = 0;
    switch (*p) {
    case '\0':
        break;
    case 'K':
    case 'k':
        shift = 10;
        ++p;
        break;
    case 'M':
    case 'm':
        shift = 20;
        ++p;
        break;
    case 'G':
    case 'g':
        shift = 30;
        ++p;
        break;
    default:
        return false;
    }
    // Comparing against the shifted limit keeps the final shift from overflowing: with G the limit
    // is 131072, so "131072G" passes and "131073G" fails. Trailing text such as "4KB" is refused
    // too.
    if (*p != '\0' || value > (kAddressSpace >> shift))
        return false;
    *out = static_cast<size_t>(value << shift);
    return true;
}

HeapSettings HeapSettings::fromEnvironment()
{
    HeapSettings s;
    if (std::optional<std::string> name = variable("VX_HEAP_LOGFILENAME"))
        s.logFileName = *name;
    if (std::optional<std::string> overwrite = variable("VX_HEAP_LOGFILE_OVERWRITE"))
        s.logOverwrite = heapFlagValue(overwrite->c_str());
    readSize("VX_MEMLOW_WARNING_THRESHOLD", &s.memLowThreshold);
    readSize("VX_POOL_THRESHOLD", &s.poolThreshold);
    readFlag("VX_HEAP_DEBUG", kHeapDebug, &s.flags);
    readFlag("VX_HEAP_CHECK", kHeapCheck, &s.flags);
    readFlag("VX_HEAP_TRACE", kHeapTrace, &s.flags);
    readFlag("VX_HEAP_SHOW_FULL_PATH", kHeapFullPath, &s.flags);
    readFlag("VX_HEAP_CHECK_GUARD_SUFFIX", kHeapGuardCheck, &s.flags);
    readSize("VX_HEAP_SIZE", &s.heapSize);
    readDecimal("VX_HEAP_MP_MAX_SLOT", &s.maxSlot);
    readDecimal("VX_HEAP_MP_MAX_SIZE", &s.mpMaxSize);
    readDecimal("VX_HEAP_ALLOC_INIT", &s.allocInit);
    readDecimal("VX_HEAP_FREE_FILL", &s.freeFill);
    readDecimal("VX_HEAP_CHECK_INTERVAL", &s.checkInterval);
    return s;
}

size_t HeapSettings::defaultRetainedLimit()
{
    constexpr size_t kMost = size_t{1} << 30;
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    if (!GlobalMemoryStatusEx(&status) || status.ullTotalPhys == 0)
        return kMost;
    // With 4 GB of memory this gives 512 MB; from 8 GB up the 1 GB cap applies.
    return static_cast<size_t>(std::min<uint64_t>(kMost, status.ullTotalPhys / 8));
}

bool heapResetBuddy()
{
    std::optional<std::string> text = variable("VX_HEAP_RESET_BUDDY");
    // Stricter than the other flags: only the whole word "true" or "t" counts, in either case.
    return text && (strcasecmp(text->c_str(), "true") == 0 || strcasecmp(text->c_str(), "t") == 0);
}

long heapPrintSizeIndex()
{
    long index = -1;
    readDecimal("VX_HEAP_PRINT_SIZEINDEX", &index);
    return index;
}
