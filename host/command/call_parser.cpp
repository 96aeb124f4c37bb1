/*
 * Turns the text of one call into a name and a list of typed arguments. parseCall drives a Reader,
 * a cursor that moves forward over the text, and checks the brackets, commas and end of the text
 * itself. The first step that fails leaves its reason in the error string and the parse returns
 * nothing, so a caller gets a whole call or none.
 */
#include "host/command/call_parser.h"

#include <cctype>
#include <cstdlib>

namespace {

class Reader {
public:
    explicit Reader(const std::string& text) : text_(text) { }

    void skipBlanks()
    {
        while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_])))
            ++pos_;
    }
    bool atEnd() const { return pos_ >= text_.size(); }
    // The zero character stands for the end, so comparing it with an expected bracket, comma or
    // quote fails there without a separate test.
    char peek() const { return atEnd() ? '\0' : text_[pos_]; }
    // Blanks are consumed even when the character does not match; the character itself then stays
    // for the next attempt.
    bool take(char c)
    {
        skipBlanks();
        if (peek() != c)
            return false;
        ++pos_;
        return true;
    }
    std::string name()
    {
        skipBlanks();
        const size_t start = pos_;
        while (!atEnd() && (std::isalnum(static_cast<unsigned char>(peek())) || peek() == '_'))
            ++pos_;
        return text_.substr(start, pos_ - start);
    }
    bool argument(CallArg* arg, std::string* error)
    {
        skipBlanks();
        const char c = peek();
        if (c == '\'' || c == '"')
            return quoted(c, arg, error);
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.') {
            const char* begin = text_.c_str() + pos_;
            char* end = nullptr;
            // strtod takes the longest number it can read, so 1e3 gives 1000, and a lone minus
            // sign gives no progress and fails. Letters left behind, as in 12abc, are refused
            // later, where parseCall wants a comma or bracket.
            arg->number = std::strtod(begin, &end);
            if (end == begin) {
                *error = "bad number";
                return false;
            }
            pos_ += static_cast<size_t>(end - begin);
            arg->text.assign(begin, static_cast<size_t>(end - begin));
            arg->kind = CallArg::Kind::Number;
            return true;
        }
        std::string word = name();
        for (char& ch : word)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        if (word == "null") {
            arg->kind = CallArg::Kind::Null;
            return true;
        }
        *error = word.empty() ? "missing argument" : "unknown word \"" + word + "\"";
        return false;
    }

private:
    bool quoted(char quote, CallArg* arg, std::string* error)
    {
        ++pos_;
        std::string out;
        while (!atEnd()) {
            char c = text_[pos_++];
            if (c == quote) {
                arg->kind = CallArg::Kind::String;
                arg->text = out;
                return true;
            }
            // The character after a tilde is taken without being tested as a closing quote, so
            // 'it~'s' gives it's. A tilde at the very end is kept as it is, and the string then
            // fails as unterminated.
            if (c == '~' && !atEnd()) {
                const char e = text_[pos_++];
                switch (e) {
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                default:
                    out += e;
                    break;
                }
                continue;
            }
            out += c;
        }
        *error = "unterminated string";
        return false;
    }

    // Held by reference: the text must outlive the reader.
    const std::string& text_;
    size_t pos_ = 0;
};

}  // namespace

std::optional<ParsedCall> parseCall(const std::string& text, std::string* error)
{
    Reader reader(text);
    ParsedCall call;
    call.name = reader.name();
    if (call.name.empty() || !reader.take('(')) {
        *error = "expected Name(arguments)";
        return std::nullopt;
    }
    // An empty list is settled before the loop, so Name() has no arguments, while Name(1,) fails
    // with a missing argument.
    if (!reader.take(')')) {
        for (;;) {
            CallArg arg;
            if (!reader.argument(&arg, error))
                return std::nullopt;
            call.args.push_back(arg);
            if (reader.take(')'))
                break;
            if (!reader.take(',')) {
                *error = "expected \",\" or \")\"";
                return std::nullopt;
            }
        }
    }
    reader.skipBlanks();
    if (!reader.atEnd()) {
        *error = "text after the call";
        return std::nullopt;
    }
    return call;
}
