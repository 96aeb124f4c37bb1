#pragma once
// The mapping table of one multibyte code page, built once from the system's
// iconv converters: the UTF-16 unit of every single byte and of every lead and
// trail byte pair, and the reverse mapping.

#include <array>
#include <vector>

#include "platform/base/types.h"

namespace vx::nls {

class CodePageTable {
public:
    static constexpr char16_t kUnmapped = 0xFFFF;  // a noncharacter, never a mapping
    static constexpr uint16_t kNoBytes = 0xFFFF;   // 0xFF is never a lead byte

    // The table of a supported code page (already resolved: not CP_ACP etc.,
    // not UTF-8), or null.  Built on first use; shared and read-only after.
    static const CodePageTable* get(UINT codePage);

    UINT codePage() const { return codePage_; }
    bool isDoubleByte() const { return doubleByte_; }
    bool isLeadByte(BYTE b) const { return lead_[b]; }
    char16_t single(BYTE b) const { return single_[b]; }
    // The unit of every single byte, an unmapped one as defaultUnicode().
    const char16_t* singleOrDefault() const { return singleOrDefault_.data(); }
    // Whether every single byte has a character.
    bool everySingleMapped() const { return everySingleMapped_; }
    char16_t pair(BYTE lead, BYTE trail) const
    {
        return pairs_.empty() ? kUnmapped : pairs_[lead << 8 | trail];
    }
    // The bytes of a unit: 0x00XX for a single byte, lead << 8 | trail for a
    // pair, kNoBytes when the code page lacks the character.
    uint16_t bytes(char16_t unit) const { return reverse_[unit]; }
    // What an undefined byte sequence becomes.
    char16_t defaultUnicode() const { return defaultUnicode_; }

private:
    CodePageTable() = default;
    bool build(UINT codePage, const char* iconvName);

    UINT codePage_ = 0;
    bool doubleByte_ = false;
    char16_t defaultUnicode_ = u'?';
    std::array<char16_t, 256> single_{};
    std::array<char16_t, 256> singleOrDefault_{};
    bool everySingleMapped_ = true;
    std::array<bool, 256> lead_{};
    std::vector<char16_t> pairs_;    // 65536 entries for double-byte pages
    std::vector<uint16_t> reverse_;  // 65536 entries
};

// The iconv name of a supported code page (resolved), or null.
const char* iconvNameOf(UINT codePage);

}  // namespace vx::nls
