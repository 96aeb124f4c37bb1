/*
 * Pulls the EMBED elements out of HTML text in one forward pass, without building a tree. readPage
 * moves a Cursor through the text, passes over comments whole so that elements inside them do not
 * count, and hands the cursor to readAttributes at each element. The cursor never goes back, and
 * it carries the line number that elements and faults are given. An element that cannot be read is
 * left out of the result and leaves a fault instead.
 */
#include "host/browser/page_reader.h"

#include <algorithm>

namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

bool sameNoCase(std::string_view a, std::string_view b)
{
    // The sizes are compared first because std::equal reads as many characters from b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
        return lower(x) == lower(y);
    });
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// The text of the page, read from the front; it counts lines as it goes.
class Cursor {
public:
    explicit Cursor(std::string_view text) : text_(text) { }
    bool done() const { return at_ >= text_.size(); }
    char peek() const { return done() ? '\0' : text_[at_]; }
    // Does not check for the end, so callers test done() first. Each newline has to pass through
    // here for line_ to stay right, which is why the skipping methods call it too.
    char take()
    {
        const char c = text_[at_++];
        if (c == '\n')
            ++line_;
        return c;
    }
    bool startsWith(std::string_view s) const
    {
        return text_.size() - at_ >= s.size() && sameNoCase(text_.substr(at_, s.size()), s);
    }
    void skip(size_t n)
    {
        for (size_t i = 0; i < n && !done(); ++i)
            take();
    }
    void skipSpace()
    {
        while (!done() && isSpace(peek()))
            take();
    }
    // Skips past `end`; false when the page ends first.
    bool skipPast(std::string_view end)
    {
        while (!done()) {
            if (startsWith(end)) {
                skip(end.size());
                return true;
            }
            take();
        }
        return false;
    }
    int line() const { return line_; }

private:
    std::string_view text_;
    size_t at_ = 0;
    int line_ = 1;
};

bool nameChar(char c)
{
    return !isSpace(c) && c != '>' && c != '/' && c != '=' && c != '"' && c != '\'';
}

// Reads the attributes up to the element's ">"; false when the page ends
// before it.
bool readAttributes(Cursor& in, PageEmbed& embed, std::vector<PageFault>& faults)
{
    bool tooMany = false;
    for (;;) {
        in.skipSpace();
        if (in.done())
            return false;
        if (in.peek() == '>') {
            in.take();
            break;
        }
        // Steps over one stray character. Without this a "/" would stop the loop for good, since
        // the name loop below takes nothing from it.
        if (in.peek() == '/' || !nameChar(in.peek())) {
            in.take();
            continue;
        }
        std::string name;
        while (!in.done() && nameChar(in.peek()))
            name += in.take();
        in.skipSpace();
        std::optional<std::string> value;
        if (in.peek() == '=') {
            in.take();
            in.skipSpace();
            std::string text;
            const char quote = in.peek();
            if (quote == '"' || quote == '\'') {
                in.take();
                // Inside quotes a ">" is part of the value, so a missing closing quote runs on to
                // the end of the page.
                while (!in.done() && in.peek() != quote)
                    text += in.take();
                if (in.done())
                    return false;
                in.take();
            } else {
                // An unquoted value keeps its slashes: "src=a/b" gives "a/b", and "src=a/>" gives
                // "a/".
                while (!in.done() && !isSpace(in.peek()) && in.peek() != '>')
                    text += in.take();
            }
            value = std::move(text);
        }
        // Attributes past the limit are dropped but still parsed, so that the cursor ends up
        // behind the element's ">".
        if (embed.attributes.size() < PAGE_MAX_ATTRIBUTES)
            embed.attributes.emplace_back(std::move(name), std::move(value));
        else
            tooMany = true;
    }
    if (tooMany)
        faults.push_back({embed.line,
            "the EMBED element has more than " + std::to_string(PAGE_MAX_ATTRIBUTES) +
                " attributes"});
    return !tooMany;
}

}  // namespace

std::optional<std::string> PageEmbed::attribute(std::string_view name) const
{
    // A missing name and a name written without "=" both give nullopt, while src="" gives an empty
    // string.
    for (const auto& [n, v] : attributes)
        if (sameNoCase(n, name))
            return v;
    return std::nullopt;
}

PageReading readPage(std::string_view html)
{
    PageReading reading;
    Cursor in(html);
    while (!in.done()) {
        if (in.startsWith("<!--")) {
            const int line = in.line();
            // The search starts at the comment's own "<", so "<!-->" counts as closed.
            if (!in.skipPast("-->"))
                reading.faults.push_back({line, "a comment is not closed"});
            continue;
        }
        if (in.startsWith("<embed")) {
            const int line = in.line();
            in.skip(6);
            if (!in.done() && !isSpace(in.peek()) && in.peek() != '>' && in.peek() != '/')
                continue;  // another element whose name begins "embed"
            PageEmbed embed;
            embed.line = line;
            // readAttributes adds a fault itself for too many attributes but not when the page
            // ends; an unchanged count tells the second case.
            const size_t faults = reading.faults.size();
            if (!readAttributes(in, embed, reading.faults)) {
                if (reading.faults.size() == faults)
                    reading.faults.push_back({line, "the EMBED element is not closed"});
                continue;
            }
            reading.embeds.push_back(std::move(embed));
            continue;
        }
        in.take();
    }
    return reading;
}
