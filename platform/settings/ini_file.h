#pragma once
// The text of an ini file as lines: "[section]" headers, "key=value" lines,
// comments (";") and blank lines.  Lookups follow the platform's rules:
// section and key names compare without regard to case, names and values are
// trimmed of blanks and tabs, and the first of duplicate names wins.  Changes
// keep every untouched line as it was.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vx::settings {

class IniFile {
public:
    // Splits the text (line ends LF or CR LF) into lines.
    static IniFile parse(std::u16string_view text);

    // The text again: each line with the end it was read with, lines added
    // with the first line's end (LF for a new file).
    std::u16string text() const;

    std::vector<std::u16string> sectionNames() const;
    bool hasSection(std::u16string_view section) const;
    // The key names of the section in file order (lines without "=" too).
    std::vector<std::u16string> keyNames(std::u16string_view section) const;
    // The section's lines "key=value" (or the bare name of a line without
    // "="), trimmed, in file order.
    std::vector<std::u16string> sectionLines(std::u16string_view section) const;
    // The trimmed value of the key; none when the key is missing or its line
    // has no "=".
    std::optional<std::u16string> value(std::u16string_view section, std::u16string_view key) const;

    // Sets the key's value, adding the key at the end of its section or the
    // section at the end of the file.
    void setValue(std::u16string_view section, std::u16string_view key, std::u16string_view value);
    // Removes the key's line; false when it was not there.
    bool removeKey(std::u16string_view section, std::u16string_view key);
    // Removes the section's header and lines; false when it was not there.
    bool removeSection(std::u16string_view section);

private:
    enum class Kind { Other, Section, Key };
    struct Line {
        Kind kind = Kind::Other;
        std::u16string raw;
        std::u16string name;    // section or key name, trimmed
        std::u16string value;   // key value, trimmed
        bool hasValue = false;  // the key line holds "="
        std::u16string end;     // the line's end as read ("" for a last line without one)
    };

    std::u16string_view newLineEnd() const { return crlf_ ? u"\r\n" : u"\n"; }

    // Index of the first header of the section, or npos.
    size_t findSection(std::u16string_view section) const;
    // Index one past the last line of the section that starts at `header`.
    size_t sectionEnd(size_t header) const;
    size_t findKey(size_t header, std::u16string_view key) const;
    // The key lines of the first section of that name, in file order.
    std::vector<const Line*> keyLines(std::u16string_view section) const;

    Line classify(std::u16string raw) const;

    std::vector<Line> lines_;
    bool crlf_ = false;
};

}  // namespace vx::settings
