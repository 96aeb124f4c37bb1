/*
 * Turns action names into RFWebActionId values and back through one table, in which a name's index
 * is its enumerator's value. A new name has to keep the table sorted and the enum in step with it.
 */
#include "web/context/web_action_names.h"

#include <algorithm>
#include <array>
#include <string>

#include "platform/base/ascii_case.h"

namespace {

// Sorted, upper case: the order of RFWebActionId.
constexpr std::array<std::u16string_view, 22> kNames = {u"APPENDROW", u"CURRENTCOL", u"CURRENTROW",
    u"DELETEROW", u"INSERTROW", u"MODIFYROW", u"PAGEFIRST", u"PAGELAST", u"PAGENEXT", u"PAGEPRIOR",
    u"QUERY", u"QUERYCLEAR", u"QUERYMODEON", u"QUERYSORT", u"QUERYSORTON", u"RETRIEVE", u"ROW",
    u"SELECTROW", u"SORT", u"SORTSTRING", u"UNMODIFYROW", u"UPDATE"};

// The longest name, so a longer text is no name without being compared.
constexpr size_t kLongestName = 11;

}  // namespace

RFWebActionId rfWebActionId(std::u16string_view name)
{
    if (name.empty() || name.size() > kLongestName)
        return RFWebActionId::None;
    std::u16string upper(name);
    for (char16_t& c : upper)
        c = vx::asciiUpper(c);
    // This finds the first name not below the text, which may be a different one: ROWS lands on
    // SELECTROW and is refused by the comparison that follows.
    const auto at = std::lower_bound(kNames.begin(), kNames.end(), std::u16string_view(upper));
    if (at == kNames.end() || *at != upper)
        return RFWebActionId::None;
    return static_cast<RFWebActionId>(at - kNames.begin());
}

std::u16string_view rfWebActionName(RFWebActionId id)
{
    const auto n = static_cast<int32_t>(id);
    // None is -1, so the range is tested while the number is still signed.
    return n >= 0 && n < static_cast<int32_t>(kNames.size()) ? kNames[static_cast<size_t>(n)]
                                                             : std::u16string_view();
}
