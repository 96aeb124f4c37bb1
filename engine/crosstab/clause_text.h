#pragma once
// A control clause as the syntax writer writes it ("text(band=header
// x=\"4\" text=\"Year\" ... )"), taken apart into its attributes so that a
// generated copy can change some of them and be written again.  Values
// given here are escaped in full when the clause is written ("~" before
// every "~" and double quote, "~r", "~n" and "~t" for line ends and tabs),
// so outside text placed in a clause is only ever a value.

#include <cstdint>
#include <string>
#include <vector>

class RFClauseText {
public:
    explicit RFClauseText(const std::u16string& clause);

    // The clause keyword ("text", "column", ...).
    const std::u16string& Keyword() const { return keyword_; }
    // An attribute's value, unquoted and unescaped; empty when absent.
    std::u16string Get(const std::u16string& key) const;
    bool Has(const std::u16string& key) const;
    int32_t GetNumber(const std::u16string& key, int32_t fallback) const;
    // Sets an attribute (appended when absent): `quoted` writes the value as
    // an escaped string, else as it is (a name or a number).
    void Set(const std::u16string& key, const std::u16string& value, bool quoted = true);
    void SetNumber(const std::u16string& key, int32_t value);
    void Remove(const std::u16string& key);
    // The clause written again.
    std::u16string Text() const;

private:
    struct Attribute {
        std::u16string key;
        std::u16string raw;  // as written: quoted and escaped, or bare
    };
    const Attribute* Find(const std::u16string& key) const;
    std::u16string keyword_;
    std::vector<Attribute> attributes_;
};

// A text as the source syntax's string: in double quotes, escaped in full.
std::u16string rfQuoteClauseText(const std::u16string& text);

// The text with every word beginning with "@" (up to the next blank or the
// end) replaced by `replacement`; the blank that ends a word stays.
std::u16string rfExpandAtReferences(const std::u16string& replacement, const std::u16string& text);

// An expression with every whole-word use of `name` outside string
// literals (compared without case) replaced by `replacement`.
std::u16string rfRenameInExpression(const std::u16string& expression, const std::u16string& name,
    const std::u16string& replacement);
