// Script bodies in CDATA sections; see the header.

#include "web/xhtml/cdata_sections.h"

namespace {

constexpr std::u16string_view kCDataEnd = u"]]>";
// Where a "]]>" is cut: after its "]]".
constexpr size_t kCDataCut = 2;

}  // namespace

std::vector<std::u16string_view> rfXhtmlCDataPieces(std::u16string_view body)
{
    std::vector<std::u16string_view> pieces;
    size_t start = 0;
    for (size_t end = body.find(kCDataEnd); end != std::u16string_view::npos;
         end = body.find(kCDataEnd, end + 1)) {
        pieces.push_back(body.substr(start, end + kCDataCut - start));
        start = end + kCDataCut;
    }
    pieces.push_back(body.substr(start));
    return pieces;
}
