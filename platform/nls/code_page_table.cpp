#include "platform/nls/code_page_table.h"

#include <atomic>
#include <bit>
#include <cerrno>
#include <iterator>
#include <memory>
#include <mutex>

#include <iconv.h>

namespace vx::nls {
namespace {

struct Known {
    UINT codePage;
    const char* iconvName;
};

const Known kKnown[] = {
    {437, "CP437"},
    {850, "CP850"},
    {874, "CP874"},
    {932, "CP932"},
    {936, "CP936"},
    {949, "CP949"},
    {950, "BIG5"},
    {1250, "CP1250"},
    {1251, "CP1251"},
    {1252, "CP1252"},
    {1253, "CP1253"},
    {1254, "CP1254"},
    {1255, "CP1255"},
    {1256, "CP1256"},
    {1257, "CP1257"},
    {1258, "CP1258"},
    {10000, "MACINTOSH"},
    {20127, "ASCII"},
    {28591, "ISO-8859-1"},
};

const char* utf16Name()
{
    return std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";
}

enum class Outcome { Unit, Incomplete, Invalid };

// Converts the bytes to exactly one UTF-16 unit.
Outcome convertOne(iconv_t cd, const char* bytes, size_t count, char16_t& unit)
{
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char16_t out[4];
    char* in = const_cast<char*>(bytes);
    size_t inLeft = count;
    char* outPtr = reinterpret_cast<char*>(out);
    size_t outLeft = sizeof out;
    size_t r = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    if (r == static_cast<size_t>(-1))
        return errno == EINVAL ? Outcome::Incomplete : Outcome::Invalid;
    // Stateful converters (1258) hold a base letter back until they know no
    // combining mark follows.
    iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
    if (sizeof out - outLeft != sizeof(char16_t))
        return Outcome::Invalid;
    unit = out[0];
    return Outcome::Unit;
}

}  // namespace

const char* iconvNameOf(UINT codePage)
{
    for (const Known& k : kKnown) {
        if (k.codePage == codePage)
            return k.iconvName;
    }
    return nullptr;
}

bool CodePageTable::build(UINT codePage, const char* iconvName)
{
    iconv_t cd = iconv_open(utf16Name(), iconvName);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    codePage_ = codePage;
    if (codePage == 932)
        defaultUnicode_ = 0x30FB;
    const bool windowsAnsi = codePage >= 1250 && codePage <= 1258;
    for (int b = 0; b < 256; ++b) {
        char byte = static_cast<char>(b);
        char16_t unit = kUnmapped;
        Outcome o = convertOne(cd, &byte, 1, unit);
        single_[b] = o == Outcome::Unit ? unit : kUnmapped;
        lead_[b] = o == Outcome::Incomplete;
        // The Windows ANSI code pages give the bytes 80 to 9F that they leave
        // unassigned the C1 control of the same number.
        if (windowsAnsi && o == Outcome::Invalid && b >= 0x80 && b <= 0x9F)
            single_[b] = static_cast<char16_t>(b);
        doubleByte_ = doubleByte_ || lead_[b];
        singleOrDefault_[b] = single_[b] == kUnmapped ? defaultUnicode_ : single_[b];
        everySingleMapped_ = everySingleMapped_ && single_[b] != kUnmapped;
    }
    if (doubleByte_) {
        pairs_.assign(65536, kUnmapped);
        for (int l = 0; l < 256; ++l) {
            if (!lead_[l])
                continue;
            for (int t = 0x30; t < 256; ++t) {
                char bytes[2] = {static_cast<char>(l), static_cast<char>(t)};
                char16_t unit;
                if (convertOne(cd, bytes, 2, unit) == Outcome::Unit)
                    pairs_[l << 8 | t] = unit;
            }
        }
    }
    iconv_close(cd);

    // Single bytes take precedence over pairs, lower byte values over higher
    // ones, so that every mapped character converts back to its first form.
    reverse_.assign(65536, kNoBytes);
    for (int b = 0; b < 256; ++b) {
        if (single_[b] != kUnmapped && reverse_[single_[b]] == kNoBytes)
            reverse_[single_[b]] = static_cast<uint16_t>(b);
    }
    for (size_t i = 0; i < pairs_.size(); ++i) {
        if (pairs_[i] != kUnmapped && reverse_[pairs_[i]] == kNoBytes)
            reverse_[pairs_[i]] = static_cast<uint16_t>(i);
    }
    return true;
}

const CodePageTable* CodePageTable::get(UINT codePage)
{
    // One place per known code page.  A table is built once, under the lock,
    // and never freed: a built one is read without taking the lock, as every
    // conversion asks for its table.
    static std::mutex lock;
    static std::atomic<const CodePageTable*> built[std::size(kKnown)];
    static bool tried[std::size(kKnown)];
    size_t index = 0;
    while (index < std::size(kKnown) && kKnown[index].codePage != codePage)
        ++index;
    if (index == std::size(kKnown))
        return nullptr;
    if (const CodePageTable* table = built[index].load(std::memory_order_acquire))
        return table;
    std::lock_guard guard(lock);
    if (const CodePageTable* table = built[index].load(std::memory_order_relaxed))
        return table;
    if (tried[index])
        return nullptr;
    tried[index] = true;
    std::unique_ptr<CodePageTable> table(new CodePageTable);
    if (!table->build(codePage, kKnown[index].iconvName))
        return nullptr;
    built[index].store(table.get(), std::memory_order_release);
    return table.release();
}

}  // namespace vx::nls
