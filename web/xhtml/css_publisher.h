#pragma once
// RFCSSPublisher: writes the style-rule document of an XHTML page as CSS,
// one line per rule ("sel1,sel2{prop:value;...}" and CR LF), in UTF-8, into
// the page's CSS file; a text above the split size is cut at the first line
// end after its first third, and the rest goes into the second CSS file, so
// that the page links both.  A rule without selectors writes nothing.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/types.h"

struct IXmlDOMDocument;

// Message numbers of a failed publish.
inline constexpr int32_t RF_MSG_CSS_OPEN_FAILED =
    14139;                                               // "Error opening CSS file for publishing."
inline constexpr int32_t RF_MSG_CSS_DOM_FAILED = 14140;  // "DOM exception formatting CSS to file."

// The size above which the CSS goes into two files.
inline constexpr size_t RF_CSS_SPLIT_SIZE = 0x2C000;

class RFCSSPublisher {
public:
    // S_OK, or E_FAIL with errorCode() set; `split` tells whether the rules
    // went into two files.
    HRESULT publish(IXmlDOMDocument* rules, std::u16string_view path,
        std::u16string_view secondPath, bool& split);
    int32_t errorCode() const { return error_; }

    // The CSS text of the rules (UTF-8); false when the document cannot be
    // read, with what was formatted so far.
    static bool format(IXmlDOMDocument* rules, std::string& css);
    // Where a CSS text is cut: after the first line feed at or after a
    // third of it; npos when there is none before its end.
    static size_t splitPoint(std::string_view css);

private:
    int32_t error_ = 0;
};
