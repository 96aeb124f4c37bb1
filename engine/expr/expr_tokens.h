#pragma once
// The token stream of one expression text, as the compiler reads it: the
// next token is taken only when it is of the kind asked for, and tokens the
// compiler does not use are pushed back.  Token kinds are those of the
// source tokenizer of the definition model.

#include <cstdint>
#include <string>
#include <vector>

inline constexpr int16_t RF_TOKEN_NAME = 0;
inline constexpr int16_t RF_TOKEN_OPERATOR = 1;
inline constexpr int16_t RF_TOKEN_INTEGER = 3;
inline constexpr int16_t RF_TOKEN_REAL = 4;
inline constexpr int16_t RF_TOKEN_DECIMAL = 5;
inline constexpr int16_t RF_TOKEN_STRING = 6;
inline constexpr int16_t RF_TOKEN_DOT = 7;
inline constexpr int16_t RF_TOKEN_COLON = 8;
inline constexpr int16_t RF_TOKEN_LPAREN = 9;
inline constexpr int16_t RF_TOKEN_RPAREN = 10;
inline constexpr int16_t RF_TOKEN_END = 12;
inline constexpr int16_t RF_TOKEN_NUMBERREF = 15;
inline constexpr int16_t RF_TOKEN_DATE = 16;
inline constexpr int16_t RF_TOKEN_TIME = 17;
inline constexpr int16_t RF_TOKEN_DATETIME = 18;
inline constexpr int16_t RF_TOKEN_ERROR = 19;

struct RFExprToken {
    int16_t kind = RF_TOKEN_END;
    std::u16string text;
};

class RFExprTokens {
public:
    explicit RFExprTokens(const char16_t* text);

    // Takes the next token when it is of `kind`; otherwise false and the
    // token stays next.
    bool get(int16_t kind, std::u16string& text);
    bool get(int16_t kind);
    // Puts a taken token back; the last one put back is seen first.
    void pushBack(int16_t kind, std::u16string text);
    // The kind of the next token.
    int16_t peekKind();
    // The position just after the last character scanned.
    size_t position() const { return pos_; }

private:
    void scan(RFExprToken& token);
    void scanNumber(RFExprToken& token);
    void scanString(RFExprToken& token, char16_t close);
    bool scanDateTime(RFExprToken& token);
    char16_t at(size_t i) const { return i < length_ ? text_[i] : 0; }

    const char16_t* text_;
    size_t length_;
    size_t pos_ = 0;
    std::vector<RFExprToken> pending_;  // pushed back and scanned ahead, top last
};
