/*
 * Holds an ini file as a list of classified lines, so that an edit touches its own line and the
 * rest goes back out as read. parse() cuts the text into lines, classify() gives each its kind,
 * name and value, and text() joins them again. Lookups go in two steps: findSection() finds a
 * header, then findKey() or keyLines() scan from there up to sectionEnd(). Edits use the same
 * searches and build new lines through classify(), so that an added line is found like one that
 * was read.
 */
#include "platform/settings/ini_file.h"

#include "platform/nls/case_fold.h"

namespace vx::settings {
namespace {

// The "not found" index of findSection() and findKey(). Adding 1 to it wraps to 0, so callers test
// for it before they use it as a header.
constexpr size_t npos = static_cast<size_t>(-1);

// The result points into the caller's text and lives no longer than that text does.
std::u16string_view trim(std::u16string_view s)
{
    while (!s.empty() && (s.front() == u' ' || s.front() == u'\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == u' ' || s.back() == u'\t'))
        s.remove_suffix(1);
    return s;
}

}  // namespace

// Sorts one line, given without its line end, by its first character that is no blank. The end is
// set to the file's usual one, which suits an added line; parse() and setValue() put the real end
// over it.
IniFile::Line IniFile::classify(std::u16string raw) const
{
    Line line;
    line.end = newLineEnd();
    std::u16string_view body = trim(raw);
    if (body.empty() || body.front() == u';') {
        // Blank lines and comments keep just their raw text, so lookups pass over them while
        // text() still writes them.
        line.kind = Kind::Other;
    } else if (body.front() == u'[') {
        line.kind = Kind::Section;
        // The name ends at the first "]" and text after that is ignored: "[ ports ] x" gives
        // "ports". Without a "]" the rest of the line is the name.
        size_t close = body.find(u']');
        line.name = trim(body.substr(
            1, close == std::u16string_view::npos ? std::u16string_view::npos : close - 1));
    } else {
        line.kind = Kind::Key;
        // The first "=" parts name and value, so "a = b=c" has the name "a" and the value "b=c". A
        // ";" further along the line is plain text.
        size_t eq = body.find(u'=');
        if (eq == std::u16string_view::npos) {
            // hasValue stays false here, which lets value() tell a bare name from "name=" with an
            // empty value.
            line.name = body;
        } else {
            line.name = trim(body.substr(0, eq));
            line.value = trim(body.substr(eq + 1));
            line.hasValue = true;
        }
    }
    // The raw text is moved last because body is a view into it; the name and value above are
    // already copies.
    line.raw = std::move(raw);
    return line;
}

IniFile IniFile::parse(std::u16string_view text)
{
    IniFile file;
    size_t start = 0;
    // Text that ends in a line end yields no extra empty line: "a=1\r\nb=2" and "a=1\r\nb=2\r\n"
    // both give two lines, the last one with an empty end in the first case.
    while (start < text.size()) {
        size_t end = text.find(u'\n', start);
        size_t next = end == std::u16string_view::npos ? text.size() : end + 1;
        std::u16string_view raw =
            text.substr(start, (end == std::u16string_view::npos ? text.size() : end) - start);
        std::u16string_view lineEnd = end == std::u16string_view::npos ? u"" : u"\n";
        // A CR counts as part of the line end just before an LF; elsewhere it stays in the line's
        // text. The first line alone decides which end added lines get, so this test must come
        // before that line is stored.
        if (!lineEnd.empty() && !raw.empty() && raw.back() == u'\r') {
            raw.remove_suffix(1);
            lineEnd = u"\r\n";
            if (file.lines_.empty())
                file.crlf_ = true;
        }
        file.lines_.push_back(file.classify(std::u16string(raw)));
        file.lines_.back().end = lineEnd;
        start = next;
    }
    return file;
}

std::u16string IniFile::text() const
{
    std::u16string out;
    for (size_t i = 0; i < lines_.size(); ++i) {
        const Line& line = lines_[i];
        out += line.raw;
        // Each line keeps its own end; one that had none gets the file's
        // once a line follows it.  A line whose text ends in CR ends CR LF,
        // so that its CR is not read as part of the line end.
        std::u16string_view end = line.end;
        // With "b=2" added to "[x]\na=1", the line "a=1" had no end and gets "\n" here, so the two
        // do not run together.
        if (end.empty() && i + 1 < lines_.size())
            end = newLineEnd();
        if (end == u"\n" && !line.raw.empty() && line.raw.back() == u'\r')
            end = u"\r\n";
        out += end;
    }
    return out;
}

std::vector<std::u16string> IniFile::sectionNames() const
{
    std::vector<std::u16string> names;
    for (const Line& line : lines_) {
        if (line.kind != Kind::Section)
            continue;
        // Names that differ in case are one section, listed once in the spelling of its first
        // header.
        bool seen = false;
        for (const auto& n : names)
            seen = seen || nls::equalNoCase(n, line.name);
        if (!seen)
            names.push_back(line.name);
    }
    return names;
}

size_t IniFile::findSection(std::u16string_view section) const
{
    // The first header of that name wins, so the lines under a later header of the same name are
    // not seen by lookups or edits.
    std::u16string_view wanted = trim(section);
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (lines_[i].kind == Kind::Section && nls::equalNoCase(lines_[i].name, wanted))
            return i;
    }
    return npos;
}

bool IniFile::hasSection(std::u16string_view section) const { return findSection(section) != npos; }

size_t IniFile::sectionEnd(size_t header) const
{
    // The header must be a valid index. The last section runs to the end of the file.
    size_t i = header + 1;
    while (i < lines_.size() && lines_[i].kind != Kind::Section)
        ++i;
    return i;
}

size_t IniFile::findKey(size_t header, std::u16string_view key) const
{
    std::u16string_view wanted = trim(key);
    size_t end = sectionEnd(header);
    for (size_t i = header + 1; i < end; ++i) {
        if (lines_[i].kind == Kind::Key && nls::equalNoCase(lines_[i].name, wanted))
            return i;
    }
    return npos;
}

std::vector<const IniFile::Line*> IniFile::keyLines(std::u16string_view section) const
{
    // The pointers go into lines_, so they hold only until the next change to the file.
    std::vector<const Line*> keys;
    size_t header = findSection(section);
    if (header == npos)
        return keys;
    for (size_t i = header + 1, end = sectionEnd(header); i < end; ++i) {
        if (lines_[i].kind == Kind::Key)
            keys.push_back(&lines_[i]);
    }
    return keys;
}

std::vector<std::u16string> IniFile::keyNames(std::u16string_view section) const
{
    // A key that occurs twice in the section is listed twice, though value() answers the first.
    std::vector<std::u16string> names;
    for (const Line* line : keyLines(section))
        names.push_back(line->name);
    return names;
}

std::vector<std::u16string> IniFile::sectionLines(std::u16string_view section) const
{
    std::vector<std::u16string> out;
    // The line is put together from its trimmed parts: " a = 1 " comes out as "a=1".
    for (const Line* line : keyLines(section))
        out.push_back(line->hasValue ? line->name + u"=" + line->value : line->name);
    return out;
}

std::optional<std::u16string> IniFile::value(
    std::u16string_view section, std::u16string_view key) const
{
    size_t header = findSection(section);
    if (header == npos)
        return std::nullopt;
    size_t at = findKey(header, key);
    // A line "key=" answers an empty string, not none, so callers can tell an empty value from a
    // missing one.
    if (at == npos || !lines_[at].hasValue)
        return std::nullopt;
    return lines_[at].value;
}

void IniFile::setValue(
    std::u16string_view section, std::u16string_view key, std::u16string_view value)
{
    size_t header = findSection(section);
    if (header == npos) {
        // The header goes in before its key, both at the end of the file; text() ends the former
        // last line if it had no end.
        lines_.push_back(classify(u"[" + std::u16string(trim(section)) + u"]"));
        lines_.push_back(classify(std::u16string(trim(key)) + u"=" + std::u16string(value)));
        return;
    }
    size_t at = findKey(header, key);
    if (at != npos) {
        // The line keeps its end and its key's spelling, but not its spacing: setting "KEY" to 2
        // over "Key = 1" writes "Key=2". The end is taken out first, as the new line replaces the
        // whole entry.
        std::u16string lineEnd = std::move(lines_[at].end);
        lines_[at] = classify(lines_[at].name + u"=" + std::u16string(value));
        lines_[at].end = std::move(lineEnd);
        return;
    }
    // After the section's last non-blank line, so blank lines that part it
    // from the next section stay where they are.
    size_t insert = sectionEnd(header);
    // Comments count as text here, so a new key goes after them. The lower bound keeps it below
    // the header when the section holds nothing but blank lines.
    while (insert > header + 1 && trim(lines_[insert - 1].raw).empty())
        --insert;
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insert),
        classify(std::u16string(trim(key)) + u"=" + std::u16string(value)));
}

bool IniFile::removeKey(std::u16string_view section, std::u16string_view key)
{
    size_t header = findSection(section);
    if (header == npos)
        return false;
    size_t at = findKey(header, key);
    if (at == npos)
        return false;
    // Only the first line of that name goes; a duplicate further down would answer from then on.
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(at));
    return true;
}

bool IniFile::removeSection(std::u16string_view section)
{
    size_t header = findSection(section);
    if (header == npos)
        return false;
    // Comments and blank lines up to the next header go along with the section.
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(header),
        lines_.begin() + static_cast<std::ptrdiff_t>(sectionEnd(header)));
    return true;
}

}  // namespace vx::settings
