#pragma once
// The registry as a tree of keys with typed values, and its text file:
//
//   VX-REGISTRY 1
//   [HKEY_CURRENT_USER\Software\Kelvra]
//   "InitPath"=str(1):"/home/user/reports/"
//   "Count"=dword:0000002a
//   @=hex(3):01,02,ff
//
// A header names a key by its root and path (characters below 0x20, "%" and
// "\\" written as %XX); "@" is the key's default value; "str(T)" holds UTF-16 text
// ended by one NUL unit (escapes \\ \" \n \r \t \0 \uXXXX), "dword" a REG_DWORD
// of 4 bytes, "hex(T)" any bytes.  Volatile keys are not written.

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/types.h"
#include "platform/nls/case_fold.h"

namespace vx::settings {

struct RegistryValue {
    std::u16string name;
    DWORD type = 0;
    std::vector<BYTE> data;
};

struct RegistryKey {
    std::map<std::u16string, std::unique_ptr<RegistryKey>, nls::LessNoCase> children;
    std::vector<RegistryValue> values;  // in the order they were first set
    bool isVolatile = false;

    RegistryValue* findValue(std::u16string_view name);
};

class RegistryTree {
public:
    static constexpr int kRoots = 4;  // classes root, current user, local machine, users

    RegistryKey& root(int index) { return roots_[static_cast<size_t>(index)]; }
    void clear();

    // The tree of the file text, or none when the text is no registry file
    // (its first line is not the signature).  A damaged line is skipped (a
    // damaged key header with the values under it) and sets *damagedLines.
    static std::optional<RegistryTree> parse(std::string_view text, bool* damagedLines = nullptr);
    std::string text() const;

private:
    std::array<RegistryKey, kRoots> roots_;
};

}  // namespace vx::settings
