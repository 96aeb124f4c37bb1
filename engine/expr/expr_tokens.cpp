// Scanning an expression text into tokens: names (with dotted parts), runs
// of operator characters, numbers, strings with "~" escapes, "#" column
// numbers, dates, times and datetimes, parentheses and the end.

#include "engine/expr/expr_tokens.h"

#include "platform/base/wide_string.h"
#include "runtime/values/date_time.h"

namespace {

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

bool isLetter(char16_t c)
{
    if (c < 128)
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    return IsCharAlphaW(c);
}

bool isHex(char16_t c)
{
    return isDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

int hexValue(char16_t c) { return isDigit(c) ? c - u'0' : (c | 0x20) - u'a' + 10; }

// Characters that end a run of operator characters.
bool endsOperator(char16_t c)
{
    return isLetter(c) || isDigit(c) || c == u' ' || c == u',' || c == u'.' || c == u'(' ||
        c == u')' || c == u'{' || c == u'}' || c == u'\'' || c == u'"' || c == u'\n' ||
        c == u'\r' || c == u'\t' || c == 0;
}

}  // namespace

RFExprTokens::RFExprTokens(const char16_t* text)
    : text_(text ? text : u""), length_(std::char_traits<char16_t>::length(text_))
{
}

int16_t RFExprTokens::peekKind()
{
    if (pending_.empty()) {
        pending_.emplace_back();
        scan(pending_.back());
    }
    return pending_.back().kind;
}

bool RFExprTokens::get(int16_t kind, std::u16string& text)
{
    if (peekKind() != kind)
        return false;
    text = std::move(pending_.back().text);
    pending_.pop_back();
    return true;
}

bool RFExprTokens::get(int16_t kind)
{
    if (peekKind() != kind)
        return false;
    pending_.pop_back();
    return true;
}

void RFExprTokens::pushBack(int16_t kind, std::u16string text)
{
    pending_.push_back({kind, std::move(text)});
}

void RFExprTokens::scan(RFExprToken& token)
{
    token.text.clear();
    for (;;) {
        const char16_t c = at(pos_);
        if (c == u' ' || c == u'\t' || c == u'\r' || c == u'\n') {
            ++pos_;
            continue;
        }
        if (c == u'/' && at(pos_ + 1) == u'*') {
            size_t end = pos_ + 2;
            while (end < length_ && !(text_[end] == u'*' && at(end + 1) == u'/'))
                ++end;
            if (end >= length_) {
                pos_ = length_;
                token.kind = RF_TOKEN_ERROR;
                return;
            }
            pos_ = end + 2;
            continue;
        }
        if (c == u'/' && at(pos_ + 1) == u'/') {
            while (pos_ < length_ && text_[pos_] != u'\n')
                ++pos_;
            continue;
        }
        break;
    }
    const char16_t c = at(pos_);
    if (c == 0) {
        token.kind = RF_TOKEN_END;
        return;
    }
    if (isLetter(c)) {
        size_t end = pos_ + 1;
        for (;;) {
            const char16_t d = at(end);
            if (isLetter(d) || isDigit(d) || d == u'_' || d == u'#' || d == u'$')
                ++end;
            else if (d == u'.' && (isLetter(at(end + 1)) || isDigit(at(end + 1))))
                ++end;
            else if (d == u':' && at(end + 1) == u':')
                end += 2;
            else
                break;
        }
        token.text.assign(text_ + pos_, end - pos_);
        token.kind = RF_TOKEN_NAME;
        pos_ = end;
        return;
    }
    if (isDigit(c) || (c == u'.' && isDigit(at(pos_ + 1)))) {
        scanNumber(token);
        return;
    }
    switch (c) {
    case u'"':
    case u'\'':
        ++pos_;
        scanString(token, c);
        return;
    case u'.':
        token.kind = RF_TOKEN_DOT;
        break;
    case u'(':
        token.kind = RF_TOKEN_LPAREN;
        break;
    case u')':
        token.kind = RF_TOKEN_RPAREN;
        break;
    case u':':
        token.kind = RF_TOKEN_COLON;
        break;
    case u'{':
    case u'}':
        token.kind = c == u'{' ? 13 : 14;
        break;
    case u'=':
        token.kind = RF_TOKEN_OPERATOR;
        break;
    case u'#': {
        size_t end = pos_ + 1;
        while (isDigit(at(end)))
            ++end;
        token.kind = end > pos_ + 1 ? RF_TOKEN_NUMBERREF : RF_TOKEN_ERROR;
        token.text.assign(text_ + pos_ + 1, end - pos_ - 1);
        pos_ = end;
        return;
    }
    default: {
        size_t end = pos_ + 1;
        while (!endsOperator(at(end)) &&
            !(at(end) == u'/' && (at(end + 1) == u'/' || at(end + 1) == u'*')))
            ++end;
        token.text.assign(text_ + pos_, end - pos_);
        token.kind = RF_TOKEN_OPERATOR;
        pos_ = end;
        return;
    }
    }
    token.text.assign(1, c);
    ++pos_;
}

void RFExprTokens::scanNumber(RFExprToken& token)
{
    const size_t start = pos_;
    size_t end = pos_;
    while (isDigit(at(end)))
        ++end;
    const size_t digits = end - start;
    if (digits == 4 && at(end) == u'-' && isDigit(at(end + 1))) {
        pos_ = start;
        if (scanDateTime(token))
            return;
    }
    if (digits >= 1 && digits <= 2 && at(end) == u':' && isDigit(at(end + 1))) {
        pos_ = start;
        if (scanDateTime(token))
            return;
    }
    bool real = false;
    if (at(end) == u'.') {
        real = true;
        ++end;
        while (isDigit(at(end)))
            ++end;
    }
    token.kind = real ? RF_TOKEN_REAL : RF_TOKEN_INTEGER;
    const char16_t c = at(end);
    if ((c == u'd' || c == u'D') && (real || !isLetter(at(end + 1)))) {
        ++end;
        token.kind = RF_TOKEN_DECIMAL;
    } else if (c == u'e' || c == u'E') {
        ++end;
        if (at(end) == u'+' || at(end) == u'-')
            ++end;
        if (!isDigit(at(end))) {
            token.kind = RF_TOKEN_ERROR;
        } else {
            while (isDigit(at(end)))
                ++end;
            token.kind = RF_TOKEN_REAL;
        }
    }
    token.text.assign(text_ + start, end - start);
    pos_ = end;
}

// A date "yyyy-mm-dd", optionally followed by a blank and a time, or a time
// "h:mm:ss" with an optional fraction.  False when the text is not one
// (nothing consumed).
bool RFExprTokens::scanDateTime(RFExprToken& token)
{
    const size_t start = pos_;
    size_t p = start;
    auto two = [&](size_t i) { return isDigit(at(i)) && isDigit(at(i + 1)); };
    bool date = false, time = false;
    if (isDigit(at(p)) && two(p) && two(p + 2) && at(p + 4) == u'-') {
        if (!(two(p + 5) && at(p + 7) == u'-' && two(p + 8)))
            return false;
        date = true;
        p += 10;
        if (at(p) == u' ' && two(p + 1) && at(p + 3) == u':')
            ++p;
    }
    if (!date || at(p - 1) == u' ') {
        size_t h = p;
        while (isDigit(at(h)) && h - p < 2)
            ++h;
        if (h > p && at(h) == u':' && two(h + 1) && at(h + 3) == u':' && two(h + 4)) {
            time = true;
            p = h + 6;
            if (at(p) == u'.' || at(p) == u':') {
                ++p;
                while (isDigit(at(p)))
                    ++p;
            }
        } else if (date) {
            --p;  // the blank belongs to what follows
        } else {
            return false;
        }
    }
    const std::u16string text(text_ + start, p - start);
    ShDateTime value{};
    const int kind = date && time ? DT_KIND_DATETIME : (date ? DT_KIND_DATE : DT_KIND_TIME);
    token.kind = dtParse(&value, text.c_str(), kind) == DT_OK
        ? (date && time ? RF_TOKEN_DATETIME : (date ? RF_TOKEN_DATE : RF_TOKEN_TIME))
        : RF_TOKEN_ERROR;
    token.text = text;
    pos_ = p;
    return true;
}

void RFExprTokens::scanString(RFExprToken& token, char16_t close)
{
    token.kind = RF_TOKEN_STRING;
    for (;;) {
        const char16_t c = at(pos_);
        if (c == 0) {
            token.kind = RF_TOKEN_ERROR;
            return;
        }
        ++pos_;
        if (c == close)
            return;
        if (c != u'~') {
            token.text.push_back(c);
            continue;
        }
        const char16_t e = at(pos_);
        int value = -1;
        switch (e) {
        case u'"':
        case u'\'':
        case u'~':
        case u'?':
        case u'\\':
            token.text.push_back(e);
            ++pos_;
            continue;
        case u'a':
            value = 7;
            break;
        case u'b':
            value = 8;
            break;
        case u'f':
            value = 12;
            break;
        case u'n':
            value = 10;
            break;
        case u'r':
            value = 13;
            break;
        case u't':
            value = 9;
            break;
        case u'v':
            value = 11;
            break;
        default:
            break;
        }
        if (value >= 0) {
            token.text.push_back(static_cast<char16_t>(value));
            ++pos_;
            continue;
        }
        if (e == u'0' || e == u'1' || e == u'2') {
            if (!isDigit(at(pos_ + 1)) || !isDigit(at(pos_ + 2))) {
                token.kind = RF_TOKEN_ERROR;
                return;
            }
            value = (e - u'0') * 100 + (at(pos_ + 1) - u'0') * 10 + (at(pos_ + 2) - u'0');
            pos_ += 3;
        } else if (e == u'h' || e == u'H') {
            if (!isHex(at(pos_ + 1)) || !isHex(at(pos_ + 2))) {
                token.kind = RF_TOKEN_ERROR;
                return;
            }
            value = hexValue(at(pos_ + 1)) * 16 + hexValue(at(pos_ + 2));
            pos_ += 3;
        } else if (e == u'o' || e == u'O') {
            for (int i = 1; i <= 3; ++i)
                if (at(pos_ + i) < u'0' || at(pos_ + i) > u'7') {
                    token.kind = RF_TOKEN_ERROR;
                    return;
                }
            value = (at(pos_ + 1) - u'0') * 64 + (at(pos_ + 2) - u'0') * 8 + (at(pos_ + 3) - u'0');
            pos_ += 4;
        } else {
            token.text.push_back(u'~');
            continue;
        }
        if (value < 1 || value > 255) {
            token.kind = RF_TOKEN_ERROR;
            return;
        }
        token.text.push_back(static_cast<char16_t>(value));
    }
}
