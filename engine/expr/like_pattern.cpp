// LIKE pattern compile and match.  With the pattern split at "%", the first
// segment must match at the start of the text, the last at its end, and each
// segment between at its leftmost place after the previous one: taking the
// leftmost place never loses a match, so no backtracking is needed.

#include "engine/expr/like_pattern.h"

namespace {

inline constexpr char16_t kAnyOne = 0;

bool segmentAt(const std::u16string& segment, const char16_t* text)
{
    for (size_t i = 0; i < segment.size(); ++i)
        if (segment[i] != kAnyOne && segment[i] != text[i])
            return false;
    return true;
}

}  // namespace

bool rfLikeCompile(RFLikePattern* out, const char16_t* pattern, char16_t escape)
{
    out->segments.assign(1, std::u16string());
    bool afterPercent = false;
    for (const char16_t* p = pattern; *p; ++p) {
        char16_t c = *p;
        if (c == escape) {
            if (!p[1])
                return false;
            // A literal NUL cannot occur inside a text, so "_" may use it.
            out->segments.back() += *++p;
            afterPercent = false;
        } else if (c == u'%') {
            if (afterPercent)
                return false;
            out->segments.emplace_back();
            afterPercent = true;
        } else {
            out->segments.back() += c == u'_' ? kAnyOne : c;
            afterPercent = false;
        }
    }
    return true;
}

bool rfLikeMatch(const RFLikePattern& pattern, const char16_t* text, size_t length)
{
    const auto& segments = pattern.segments;
    const std::u16string& first = segments.front();
    if (segments.size() == 1)
        return first.size() == length && segmentAt(first, text);
    const std::u16string& last = segments.back();
    if (first.size() + last.size() > length || !segmentAt(first, text) ||
        !segmentAt(last, text + length - last.size()))
        return false;
    size_t at = first.size();
    const size_t end = length - last.size();
    for (size_t i = 1; i + 1 < segments.size(); ++i) {
        const std::u16string& segment = segments[i];
        for (;;) {
            if (at + segment.size() > end)
                return false;
            if (segmentAt(segment, text + at))
                break;
            ++at;
        }
        at += segment.size();
    }
    return true;
}
