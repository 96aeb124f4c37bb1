/*
 * Turns the registry tree into its file text and back. Going out, text() writes the signature and
 * walks the roots depth first, a key's values before its sub-keys, because a value line belongs to
 * the nearest header above it. Coming in, parse() remembers the key of the last header and adds
 * the value lines that follow to it. The helpers for names, quoted text and data come in pairs,
 * one writing and one reading, so a change to one side needs the same change in the other, or
 * files already written stop reading back.
 */
#include "platform/settings/registry_tree.h"

#include "platform/base/utf.h"

namespace vx::settings {
namespace {

constexpr std::string_view kSignature = "VX-REGISTRY 1";
// The position here is the index given to RegistryTree::root(), and headers must match the text
// exactly, with regard to case.
const char* const kRootNames[RegistryTree::kRoots] = {
    "HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE", "HKEY_USERS"};

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The value of a run of hexadecimal digits (up to eight), or none when one
// of them is no digit.
std::optional<uint32_t> hexNumber(std::string_view digits)
{
    uint32_t v = 0;
    for (char c : digits) {
        const int d = hexValue(c);
        if (d < 0)
            return std::nullopt;
        v = v << 4 | static_cast<uint32_t>(d);
    }
    return v;
}

// Writes the low `digits` hexadecimal digits of the value, highest first and padded with zeros:
// 0x2a with 8 digits gives 0000002a. hexNumber() reads it back.
void appendHex(std::string& out, unsigned value, int digits)
{
    static const char kDigits[] = "0123456789abcdef";
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
        out.push_back(kDigits[(value >> shift) & 0xF]);
}

// Key names: "%", "\\" (the path separator) and characters below 0x20 as
// %XX, the rest as UTF-8.
std::string encodeName(std::u16string_view name)
{
    std::string utf8 = utf16ToUtf8(name);
    std::string out;
    for (char c : utf8) {
        auto b = static_cast<unsigned char>(c);
        // An unescaped backslash would split the name in two when keyOfHeader() cuts the path, and
        // a line feed would end the header line. The name "50%" is written as 50%25.
        if (b < 0x20 || c == '%' || c == '\\') {
            out.push_back('%');
            appendHex(out, b, 2);
        } else {
            out.push_back(c);
        }
    }
    return out;
}

// Undoes encodeName(). The bytes are gathered first and converted as a whole, since one character
// may take several UTF-8 bytes.
std::optional<std::u16string> decodeName(std::string_view text)
{
    std::string utf8;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            utf8.push_back(text[i]);
            continue;
        }
        const std::optional<uint32_t> byte =
            i + 2 < text.size() ? hexNumber(text.substr(i + 1, 2)) : std::nullopt;
        if (!byte)
            return std::nullopt;
        utf8.push_back(static_cast<char>(*byte));
        i += 2;
    }
    std::u16string name;
    if (!::utf8ToUtf16(utf8, name, true))
        return std::nullopt;
    return name;
}

std::string quote(std::u16string_view text)
{
    std::string out = "\"";
    for (size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        bool pair = isHighSurrogate(c) && i + 1 < text.size() && isLowSurrogate(text[i + 1]);
        if (pair) {
            ::utf16ToUtf8(text.substr(i, 2), out);
            ++i;
        } else if (c == u'\\' || c == u'"') {
            out.push_back('\\');
            out.push_back(static_cast<char>(c));
        } else if (c == u'\n') {
            out += "\\n";
        } else if (c == u'\r') {
            out += "\\r";
        } else if (c == u'\t') {
            out += "\\t";
        } else if (c == 0) {
            out += "\\0";
        } else if (c < 0x20 || c == 0x7F || isSurrogate(c)) {
            out += "\\u";
            appendHex(out, c, 4);
        } else {
            ::utf16ToUtf8(text.substr(i, 1), out);
        }
    }
    out.push_back('"');
    return out;
}

// Reads a quoted text at `pos` and moves `pos` past it.
std::optional<std::u16string> unquote(std::string_view line, size_t& pos)
{
    if (pos >= line.size() || line[pos] != '"')
        return std::nullopt;
    std::u16string out;
    std::string run;
    auto flush = [&] {
        bool ok = ::utf8ToUtf16(run, out, true);
        run.clear();
        return ok;
    };
    for (++pos; pos < line.size(); ++pos) {
        char c = line[pos];
        if (c == '"') {
            ++pos;
            if (!flush())
                return std::nullopt;
            return out;
        }
        if (c != '\\') {
            run.push_back(c);
            continue;
        }
        // The text before the escape must be in `out` before the escaped unit is added, or the
        // order would change. A backslash at the end of the line is damage.
        if (++pos >= line.size() || !flush())
            return std::nullopt;
        switch (line[pos]) {
        case '\\':
            out.push_back(u'\\');
            break;
        case '"':
            out.push_back(u'"');
            break;
        case 'n':
            out.push_back(u'\n');
            break;
        case 'r':
            out.push_back(u'\r');
            break;
        case 't':
            out.push_back(u'\t');
            break;
        case '0':
            out.push_back(0);
            break;
        case 'u': {
            const std::optional<uint32_t> unit =
                pos + 4 < line.size() ? hexNumber(line.substr(pos + 1, 4)) : std::nullopt;
            if (!unit)
                return std::nullopt;
            out.push_back(static_cast<char16_t>(*unit));
            pos += 4;
            break;
        }
        default:
            return std::nullopt;
        }
    }
    return std::nullopt;
}

bool parseDecimalType(std::string_view s, DWORD& type)
{
    // Ten digits are enough for 4294967295 and keep the 64-bit sum from overflowing before the
    // range check.
    if (s.empty() || s.size() > 10)
        return false;
    uint64_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + static_cast<uint64_t>(c - '0');
    }
    if (v > 0xFFFFFFFFu)
        return false;
    type = static_cast<DWORD>(v);
    return true;
}

// Reads "kind(T):" and the data after it.
bool parseData(std::string_view spec, RegistryValue& value)
{
    if (spec.substr(0, 6) == "dword:") {
        std::string_view digits = spec.substr(6);
        // Exactly eight digits are required, so a line cut short is refused rather than read as a
        // smaller number.
        const std::optional<uint32_t> number =
            digits.size() == 8 ? hexNumber(digits) : std::nullopt;
        if (!number)
            return false;
        const uint32_t v = *number;
        value.type = 4;
        value.data = {static_cast<BYTE>(v), static_cast<BYTE>(v >> 8), static_cast<BYTE>(v >> 16),
            static_cast<BYTE>(v >> 24)};
        return true;
    }
    bool isText = spec.substr(0, 4) == "str(";
    bool isHex = spec.substr(0, 4) == "hex(";
    size_t close = spec.find("):");
    if ((!isText && !isHex) || close == std::string_view::npos ||
        !parseDecimalType(spec.substr(4, close - 4), value.type))
        return false;
    std::string_view body = spec.substr(close + 2);
    value.data.clear();
    if (isText) {
        size_t pos = 0;
        std::optional<std::u16string> text = unquote(body, pos);
        if (!text || pos != body.size())
            return false;
        for (char16_t unit : *text) {
            value.data.push_back(static_cast<BYTE>(unit & 0xFF));
            value.data.push_back(static_cast<BYTE>(unit >> 8));
        }
        // The terminator that writeValue() leaves out of the quotes is put back, so "A" becomes
        // the bytes 41 00 00 00.
        value.data.push_back(0);
        value.data.push_back(0);
        return true;
    }
    for (size_t i = 0; i < body.size();) {
        const std::optional<uint32_t> byte =
            i + 1 < body.size() ? hexNumber(body.substr(i, 2)) : std::nullopt;
        if (!byte)
            return false;
        value.data.push_back(static_cast<BYTE>(*byte));
        i += 2;
        // Steps over the comma between two bytes; another character there is damage. No bytes at
        // all is a valid, empty value.
        if (i < body.size() && body[i++] != ',')
            return false;
    }
    return true;
}

// Tells whether the data can be written as quoted text and come back byte for byte: a string type,
// whole 16-bit units and a NUL unit last. The bytes 41 00 of type 1 lack the terminator and are
// written as hex(1):41,00 instead.
bool isTextForm(const RegistryValue& value)
{
    const auto& d = value.data;
    return (value.type == 1 || value.type == 2 || value.type == 7) && d.size() >= 2 &&
        d.size() % 2 == 0 && d[d.size() - 1] == 0 && d[d.size() - 2] == 0;
}

void writeValue(std::string& out, const RegistryValue& value)
{
    out += value.name.empty() ? std::string("@") : quote(value.name);
    out.push_back('=');
    if (value.type == 4 && value.data.size() == 4) {
        uint32_t v = value.data[0] | value.data[1] << 8 | value.data[2] << 16 |
            static_cast<uint32_t>(value.data[3]) << 24;
        out += "dword:";
        appendHex(out, v, 8);
    } else if (isTextForm(value)) {
        std::u16string text;
        // Stops before the last unit, the terminator; NUL units inside, as in a multi-string, stay
        // and are quoted as \0.
        for (size_t i = 0; i + 2 < value.data.size(); i += 2)
            text.push_back(static_cast<char16_t>(value.data[i] | value.data[i + 1] << 8));
        out += "str(" + std::to_string(value.type) + "):" + quote(text);
    } else {
        out += "hex(" + std::to_string(value.type) + "):";
        for (size_t i = 0; i < value.data.size(); ++i) {
            if (i)
                out.push_back(',');
            appendHex(out, value.data[i], 2);
        }
    }
    out.push_back('\n');
}

// Writes the key and then, recursively, its sub-keys. The roots pass `header` as false, so a root
// without values gets no line; a sub-key gets its header even when empty, since that line is what
// records that it exists.
void writeKey(std::string& out, const RegistryKey& key, const std::string& path, bool header)
{
    // Returning here leaves out the whole branch below a volatile key.
    if (key.isVolatile)
        return;
    if (header || !key.values.empty())
        out += "[" + path + "]\n";
    for (const RegistryValue& value : key.values)
        writeValue(out, value);
    for (const auto& [name, child] : key.children)
        writeKey(out, *child, path + "\\" + encodeName(name), true);
}

// The key a header line "[ROOT\\path]" names, made when missing; null when
// the line is damaged.
RegistryKey* keyOfHeader(RegistryTree& tree, std::string_view line)
{
    if (line.back() != ']')
        return nullptr;
    // The path ends at the last character of the line and not at the first "]", so a key name may
    // contain one.
    std::string_view path = line.substr(1, line.size() - 2);
    size_t cut = path.find('\\');
    std::string_view rootText = path.substr(0, cut);
    RegistryKey* key = nullptr;
    for (int r = 0; r < RegistryTree::kRoots; ++r) {
        if (rootText == kRootNames[r])
            key = &tree.root(r);
    }
    if (!key)
        return nullptr;
    // Every name is checked before any key is made.
    std::vector<std::u16string> names;
    while (cut != std::string_view::npos) {
        size_t next = path.find('\\', cut + 1);
        std::optional<std::u16string> name = decodeName(path.substr(
            cut + 1, next == std::string_view::npos ? std::string_view::npos : next - cut - 1));
        if (!name || name->empty())
            return nullptr;
        names.push_back(std::move(*name));
        cut = next;
    }
    for (std::u16string& name : names) {
        // The map compares without regard to case, so a header that differs only in case leads to
        // the same key, under the spelling met first.
        auto& slot = key->children[std::move(name)];
        if (!slot)
            slot = std::make_unique<RegistryKey>();
        key = slot.get();
    }
    return key;
}

// Reads a value line: "@" or a quoted name, "=", and the data.
bool parseValue(std::string_view line, RegistryValue& value)
{
    size_t pos = 0;
    if (line.front() == '@') {
        // The default value keeps an empty name, which is how writeValue() knows to write "@".
        pos = 1;
    } else {
        std::optional<std::u16string> name = unquote(line, pos);
        if (!name)
            return false;
        value.name = std::move(*name);
    }
    return pos < line.size() && line[pos] == '=' && parseData(line.substr(pos + 1), value);
}

}  // namespace

// An empty name finds the default value. The pointer lasts until `values` next grows or loses an
// entry.
RegistryValue* RegistryKey::findValue(std::u16string_view name)
{
    for (RegistryValue& value : values) {
        if (nls::equalNoCase(value.name, name))
            return &value;
    }
    return nullptr;
}

// Empties the roots in place, so a reference from root() stays good while pointers to the keys
// below dangle.
void RegistryTree::clear()
{
    for (RegistryKey& root : roots_) {
        root.children.clear();
        root.values.clear();
    }
}

std::string RegistryTree::text() const
{
    std::string out(kSignature);
    out.push_back('\n');
    for (int r = 0; r < kRoots; ++r)
        writeKey(out, roots_[static_cast<size_t>(r)], kRootNames[r], false);
    return out;
}

// An empty text gives an empty tree, while a text of blank lines and comments alone gives none, as
// no signature was seen. When none is returned, *damagedLines is left untouched.
std::optional<RegistryTree> RegistryTree::parse(std::string_view text, bool* damagedLines)
{
    RegistryTree tree;
    RegistryKey* current = nullptr;
    bool signed_ = false;
    bool damaged = false;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        std::string_view line =
            text.substr(start, (end == std::string_view::npos ? text.size() : end) - start);
        start = end == std::string_view::npos ? text.size() : end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // Comments and blank lines are skipped before the signature too; they are not kept, so
        // text() does not write them back.
        if (line.empty() || line.front() == ';' || line.front() == '#')
            continue;
        if (!signed_) {
            if (line != kSignature)
                return std::nullopt;
            signed_ = true;
            continue;
        }
        if (line.front() == '[') {
            current = keyOfHeader(tree, line);
            damaged |= current == nullptr;
            continue;
        }
        // A value under no key, or under a damaged header, is lost with it.
        RegistryValue value;
        if (!current || !parseValue(line, value)) {
            damaged = true;
            continue;
        }
        // A repeated name takes the later data but keeps the place of the first, and with it the
        // order of the values.
        if (RegistryValue* existing = current->findValue(value.name))
            *existing = std::move(value);
        else
            current->values.push_back(std::move(value));
    }
    if (!signed_ && !text.empty())
        return std::nullopt;
    if (damagedLines)
        *damagedLines = damaged;
    return tree;
}

}  // namespace vx::settings
